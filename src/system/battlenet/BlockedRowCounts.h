#pragma once
// CBlockedRowCounts: a search's running counts of blocked cells along rows of the net, so that
// whether a run of a row holds one is a subtraction (entry c less entry b is the number of
// blocked cells in columns b to c - 1). A row is counted only over the columns a search has asked
// for, grown at either end as it asks for more: a search ends a few rings out, far short of the
// net's width. Only the rows a search reaches take room, and the counts go with the search.

#include <cstddef>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class CBlockedRowCounts
{
public:
    CBlockedRowCounts(int nWidth, int nHeight) : m_nWidth(nWidth), m_nHeight(nHeight) {}

    // The row's counts with entries nFirst to nEnd made (0 <= nFirst <= nEnd <= the width);
    // isBlocked(c) tells whether the row's cell in column c counts. Each row has a block of its
    // own, so a counted row is never copied.
    template <typename TBlocked> const int* Row(int nRow, int nFirst, int nEnd, TBlocked isBlocked)
    {
        return Row(nRow, nFirst, nEnd, isBlocked, nullptr);
    }
#if defined(__SSE2__)
    // The same, with isBlockedFour(c) telling the cells of columns c to c + 3 as four ints of 1
    // or 0, so that a row is counted rightward four cells a step: each step's counts are the
    // running count before it plus the step's own running sums.
    template <typename TBlocked, typename TBlockedFour>
    const int* Row(int nRow, int nFirst, int nEnd, TBlocked isBlocked, TBlockedFour isBlockedFour)
#else
    template <typename TBlocked, typename TBlockedFour>
    const int* Row(int nRow, int nFirst, int nEnd, TBlocked isBlocked, TBlockedFour)
#endif
    {
        if (m_aRows.empty())
            m_aRows.resize(static_cast<size_t>(m_nHeight));
        SRow& row = m_aRows[static_cast<size_t>(nRow)];
        if (row.aCounts.empty())
        {
            row.aCounts.resize(static_cast<size_t>(m_nWidth) + 1);
            row.nFirst = nFirst;
            row.nEnd = nFirst;
        }
        int* pCounts = row.aCounts.data();
        // Leftward each entry is the one after less its column's cell; the origin stays where
        // the row was first asked, so that the entries made before keep their values.
        for (int c = row.nFirst; c > nFirst; --c)
            pCounts[c - 1] = pCounts[c] - (isBlocked(c - 1) ? 1 : 0);
        int c = row.nEnd;
#if defined(__SSE2__)
        if constexpr (!std::is_null_pointer_v<TBlockedFour>)
            for (; c + 4 <= nEnd; c += 4)
            {
                __m128i vSums = isBlockedFour(c);
                vSums = _mm_add_epi32(vSums, _mm_slli_si128(vSums, 4));
                vSums = _mm_add_epi32(vSums, _mm_slli_si128(vSums, 8));
                vSums = _mm_add_epi32(vSums, _mm_set1_epi32(pCounts[c]));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pCounts + c + 1), vSums);
            }
#endif
        for (; c < nEnd; ++c)
            pCounts[c + 1] = pCounts[c] + (isBlocked(c) ? 1 : 0);
        row.nFirst = nFirst < row.nFirst ? nFirst : row.nFirst;
        row.nEnd = nEnd > row.nEnd ? nEnd : row.nEnd;
        return pCounts;
    }

    // The row's counts when entries nFirst to nEnd are made already, else null: most asks of a
    // search fall on counts made for the candidates before, and are answered without the set-up
    // of a count.
    const int* Counted(int nRow, int nFirst, int nEnd) const
    {
        if (m_aRows.empty())
            return nullptr;
        const SRow& row = m_aRows[static_cast<size_t>(nRow)];
        return !row.aCounts.empty() && row.nFirst <= nFirst && nEnd <= row.nEnd ? row.aCounts.data() : nullptr;
    }

private:
    struct SRow
    {
        std::vector<int> aCounts; // empty until first asked for
        int nFirst = 0;           // the entries made, nFirst to nEnd
        int nEnd = 0;
    };
    int m_nWidth;
    int m_nHeight;
    std::vector<SRow> m_aRows; // per row of the net
};
