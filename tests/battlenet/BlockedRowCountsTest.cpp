#include "system/battlenet/BlockedRowCounts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

// Rows asked for over columns that grow at either end, one column or many at a time, in any
// order of rows: every difference of two entries made is the plain count of the blocked cells
// between them, and no cell is asked about twice.
TEST(BlockedRowCountsTest, EntriesMadeAtEitherEndCountTheCellsBetween)
{
    std::mt19937 random(24);
    for (const int nWidth : {1, 2, 7, 64, 321})
    {
        constexpr int HEIGHT = 5;
        std::vector<std::vector<bool>> aBlocked(HEIGHT, std::vector<bool>(static_cast<size_t>(nWidth)));
        for (auto& row : aBlocked)
            for (size_t c = 0; c < row.size(); ++c)
                row[c] = random() % 3u == 0;
        std::vector<std::vector<int>> aAsked(HEIGHT, std::vector<int>(static_cast<size_t>(nWidth)));
        CBlockedRowCounts counts(nWidth, HEIGHT);
        std::vector<int> aFirst(HEIGHT, -1);
        std::vector<int> aEnd(HEIGHT, -1);
        std::uniform_int_distribution<int> anyRow(0, HEIGHT - 1);
        std::uniform_int_distribution<int> anyEntry(0, nWidth);
        for (int nAsk = 0; nAsk < 200; ++nAsk)
        {
            const int nRow = anyRow(random);
            int nFirst = anyEntry(random);
            int nEnd = anyEntry(random);
            if (nFirst > nEnd)
                std::swap(nFirst, nEnd);
            // Mostly a step beside what was made, as a ring search asks.
            if (aFirst[nRow] >= 0 && random() % 2u == 0)
            {
                nFirst = std::max(0, aFirst[nRow] - static_cast<int>(random() % 3u));
                nEnd = std::min(nWidth, aEnd[nRow] + static_cast<int>(random() % 3u));
            }
            const int* pCounts = counts.Row(nRow, nFirst, nEnd, [&](int c) {
                ++aAsked[static_cast<size_t>(nRow)][static_cast<size_t>(c)];
                return aBlocked[static_cast<size_t>(nRow)][static_cast<size_t>(c)];
            });
            aFirst[nRow] = aFirst[nRow] < 0 ? nFirst : std::min(aFirst[nRow], nFirst);
            aEnd[nRow] = std::max(aEnd[nRow], nEnd);
            for (int b = aFirst[nRow]; b <= aEnd[nRow]; ++b)
            {
                int nPlain = 0;
                for (int c = b; c <= aEnd[nRow]; ++c)
                {
                    ASSERT_EQ(pCounts[c] - pCounts[b], nPlain)
                        << "width " << nWidth << ", row " << nRow << ", entries " << b << " to " << c;
                    nPlain += c < nWidth && aBlocked[static_cast<size_t>(nRow)][static_cast<size_t>(c)] ? 1 : 0;
                }
            }
        }
        for (const auto& row : aAsked)
            for (const int nTimes : row)
                EXPECT_LE(nTimes, 1) << "width " << nWidth;
    }
}
