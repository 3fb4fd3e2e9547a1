// The kept headings: the newest ones in their order, in the record or past it on the heap.

#include "system/forces/units/KeptHeadings.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<float> Values(const CKeptHeadings& kept) { return std::vector<float>(kept.begin(), kept.end()); }
} // namespace

TEST(KeptHeadingsTest, KeepsTheNewestInTheirOrderWhateverTheCount)
{
    // Counts within the record, at its size and past it; the list stays the last nKept values.
    for (const int nKept : {1, 3, CKeptHeadings::IN_PLACE, CKeptHeadings::IN_PLACE + 1, 40})
    {
        CKeptHeadings kept;
        std::vector<float> expected;
        for (int i = 0; i < 100; ++i)
        {
            const float flHeading = 0.01f * static_cast<float>(i);
            kept.Record(flHeading, nKept);
            expected.push_back(flHeading);
            if (static_cast<int>(expected.size()) > nKept)
                expected.erase(expected.begin());
            ASSERT_EQ(Values(kept), expected) << nKept << " kept, step " << i;
        }
        EXPECT_EQ(kept.GetCount(), nKept);
    }
}

TEST(KeptHeadingsTest, ALongListShrinksWhenFewerAreKeptAndNoneAtZero)
{
    CKeptHeadings kept;
    for (int i = 0; i < 30; ++i)
        kept.Add(static_cast<float>(i));
    ASSERT_EQ(kept.GetCount(), 30);
    EXPECT_EQ(kept[29], 29.0f);
    // Kept at four from now on: the oldest go at once, and the rest move up.
    kept.Record(30.0f, 4);
    EXPECT_EQ(Values(kept), (std::vector<float>{27.0f, 28.0f, 29.0f, 30.0f}));
    kept.Record(31.0f, 4);
    EXPECT_EQ(Values(kept), (std::vector<float>{28.0f, 29.0f, 30.0f, 31.0f}));
    kept.Record(32.0f, 0);
    EXPECT_EQ(kept.GetCount(), 0);
    EXPECT_EQ(kept.begin(), kept.end());
    kept.Record(1.5f, -2);
    EXPECT_EQ(kept.GetCount(), 0);
    kept.Record(2.5f, 2);
    EXPECT_EQ(Values(kept), (std::vector<float>{2.5f}));
}
