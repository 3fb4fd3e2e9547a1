#pragma once
// CBlockedRowCounts: a search's running counts of blocked cells along rows of the net, counted
// at a row's first use (entry c of a row is the number of blocked cells before column c), so
// that whether a run of a row holds one is a subtraction. Only the rows a search reaches take
// room, and the counts go with the search.

#include <cstddef>
#include <vector>

class CBlockedRowCounts
{
public:
    CBlockedRowCounts(int nWidth, int nHeight) : m_nWidth(nWidth), m_nHeight(nHeight) {}

    // The row's counts, m_nWidth + 1 of them; isBlocked(c) tells whether the row's cell in
    // column c counts. The pointer holds until the next row is counted.
    template <typename TBlocked> const int* Row(int nRow, TBlocked isBlocked)
    {
        if (m_aSlots.empty())
            m_aSlots.assign(static_cast<size_t>(m_nHeight), -1);
        const size_t nStride = static_cast<size_t>(m_nWidth) + 1;
        int& nSlot = m_aSlots[static_cast<size_t>(nRow)];
        if (nSlot >= 0)
            return &m_aCounts[static_cast<size_t>(nSlot) * nStride];
        nSlot = static_cast<int>(m_aCounts.size() / nStride);
        m_aCounts.resize(m_aCounts.size() + nStride);
        int* pRow = &m_aCounts[static_cast<size_t>(nSlot) * nStride];
        pRow[0] = 0;
        for (int c = 0; c < m_nWidth; ++c)
            pRow[c + 1] = pRow[c] + (isBlocked(c) ? 1 : 0);
        return pRow;
    }

private:
    int m_nWidth;
    int m_nHeight;
    std::vector<int> m_aSlots; // per row of the net: its place among the counted rows, or -1
    std::vector<int> m_aCounts;
};
