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
    // column c counts. Each row has a block of its own, so a counted row is never copied.
    template <typename TBlocked> const int* Row(int nRow, TBlocked isBlocked)
    {
        if (m_aRows.empty())
            m_aRows.resize(static_cast<size_t>(m_nHeight));
        std::vector<int>& row = m_aRows[static_cast<size_t>(nRow)];
        if (row.empty())
        {
            const int nWidth = m_nWidth;
            row.resize(static_cast<size_t>(nWidth) + 1);
            int* pCounts = row.data();
            int nCount = 0;
            pCounts[0] = 0;
            for (int c = 0; c < nWidth; ++c)
            {
                nCount += isBlocked(c) ? 1 : 0;
                pCounts[c + 1] = nCount;
            }
        }
        return row.data();
    }

private:
    int m_nWidth;
    int m_nHeight;
    std::vector<std::vector<int>> m_aRows; // per row of the net: its counts, empty until counted
};
