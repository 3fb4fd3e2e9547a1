// The kept headings: the newest ones in their order, in the record or past it on the heap.

#include "system/forces/units/KeptHeadings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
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

// The kept least and greatest follow every add, record, drop and clear, in the record and on
// the heap: they are what a walk over the list finds, and none while it holds a NaN or an
// infinity.
TEST(KeptHeadingsTest, BoundsAreThoseOfTheListAfterEveryChange)
{
    const float flInf = std::numeric_limits<float>::infinity();
    const float flNaN = std::numeric_limits<float>::quiet_NaN();
    std::uint32_t nSeed = 12345u;
    const auto next = [&nSeed] {
        nSeed = nSeed * 1664525u + 1013904223u;
        return nSeed >> 8;
    };
    for (const int nKept : {1, 2, 3, 10, CKeptHeadings::IN_PLACE, CKeptHeadings::IN_PLACE + 1, 40})
    {
        CKeptHeadings kept;
        for (int i = 0; i < 2000; ++i)
        {
            const std::uint32_t nPick = next() % 100u;
            // Mostly headings in a narrow band (so the oldest is often the least or the
            // greatest), some repeated, now and then one that is not an ordinary number.
            float flHeading = 3.0f + static_cast<float>(next() % 1000u) * 0.0001f;
            if (nPick < 3)
                flHeading = flNaN;
            else if (nPick < 5)
                flHeading = nPick == 3 ? flInf : -flInf;
            else if (nPick < 15 && kept.GetCount() > 0)
                flHeading = kept[kept.GetCount() - 1];
            else if (nPick < 18)
                flHeading = nPick == 15 ? -0.0f : 0.0f;
            if (nPick == 99)
                kept.RemoveAll();
            else if (nPick == 98)
                kept.Add(flHeading);
            else
                kept.Record(flHeading, nKept);

            const std::vector<float> values = Values(kept);
            bool bOrdered = !values.empty();
            for (const float f : values)
                bOrdered = bOrdered && std::isfinite(f);
            float flLeast = -1.0f;
            float flGreatest = -1.0f;
            ASSERT_EQ(kept.GetBounds(flLeast, flGreatest), bOrdered) << nKept << " kept, step " << i;
            if (!bOrdered)
                continue;
            ASSERT_EQ(flLeast, *std::min_element(values.begin(), values.end())) << nKept << " kept, step " << i;
            ASSERT_EQ(flGreatest, *std::max_element(values.begin(), values.end())) << nKept << " kept, step " << i;
        }
    }
}
