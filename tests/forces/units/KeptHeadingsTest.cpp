// The kept headings: the newest ones in their order, in the record or past it on the heap.

#include "system/forces/units/KeptHeadings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
std::vector<float> Values(const CKeptHeadings& kept) { return std::vector<float>(kept.begin(), kept.end()); }

// Whole numbers below a range in a fixed order, the same on every run.
class CFixedWalk
{
public:
    explicit CFixedWalk(std::uint32_t nSeed) : m_nState(nSeed) {}
    std::uint32_t operator()(std::uint32_t nRange)
    {
        m_nState = m_nState * 1664525u + 1013904223u;
        return (m_nState >> 8) % nRange;
    }

private:
    std::uint32_t m_nState;
};

// Whether any kept heading lies farther than flMost from flHeading, each read in turn.
bool AnyFartherByWalk(const CKeptHeadings& kept, float flHeading, float flMost)
{
    for (int i = 0; i < kept.GetCount(); ++i)
        if (std::fabs(flHeading - kept[i]) > flMost)
            return true;
    return false;
}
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

TEST(KeptHeadingsTest, AWalkOfChangingCountsKeepsWhatAPlainListKeeps)
{
    // The kept count changes now and then, mostly within the record, so one heading out and one
    // in alternates with larger drops and with values left behind past the count.
    CKeptHeadings kept;
    std::vector<float> expected;
    CFixedWalk next(2024u);
    int nKept = 10;
    for (int i = 0; i < 3000; ++i)
    {
        if (next(25) == 0)
            nKept = static_cast<int>(next(CKeptHeadings::IN_PLACE + 3));
        const float flHeading = static_cast<float>(next(1000)) * 0.00628f;
        kept.Record(flHeading, nKept);
        if (nKept <= 0)
            expected.clear();
        else
        {
            while (static_cast<int>(expected.size()) >= nKept)
                expected.erase(expected.begin());
            expected.push_back(flHeading);
        }
        ASSERT_EQ(Values(kept), expected) << nKept << " kept, step " << i;
    }
}

TEST(KeptHeadingsTest, TheFartherTestAgreesWithAPlainWalkOverEveryKeptHeading)
{
    // Counts from none to past the record, so that values left behind past the count and the
    // heap's list are both met; bounds at a kept difference exactly, just below it, below zero,
    // past any difference, and not a number.
    CKeptHeadings kept;
    CFixedWalk next(77u);
    int nKept = 10;
    int nFarther = 0;
    int nWithin = 0;
    for (int i = 0; i < 4000; ++i)
    {
        if (next(30) == 0)
            nKept = static_cast<int>(next(CKeptHeadings::IN_PLACE + 6));
        kept.Record(static_cast<float>(next(10000)) * 0.000628f, nKept);
        const float flHeading = next(8) == 0 ? kept[0] : static_cast<float>(next(10000)) * 0.000628f;
        const float flSome = kept.GetCount() > 0 ? std::fabs(flHeading - kept[static_cast<int>(
                                                                 next(static_cast<std::uint32_t>(kept.GetCount())))])
                                                 : 0.1f;
        for (const float flMost : {flSome, std::nextafter(flSome, 0.0f), 0.0f, -0.5f, 0.02f, 0.3f, 7.0f,
                                   std::numeric_limits<float>::quiet_NaN()})
        {
            const bool bFarther = kept.AnyFartherThan(flHeading, flMost);
            ASSERT_EQ(bFarther, AnyFartherByWalk(kept, flHeading, flMost))
                << "step " << i << ", " << kept.GetCount() << " kept, bound " << flMost;
            ++(bFarther ? nFarther : nWithin);
        }
        ASSERT_FALSE(kept.AnyFartherThan(std::numeric_limits<float>::quiet_NaN(), 1.0f));
    }
    EXPECT_GT(nFarther, 1000);
    EXPECT_GT(nWithin, 1000);
}

TEST(KeptHeadingsTest, WhatIsKnownOfTheNewestAnswersAsAPlainWalkWhateverCameBetween)
{
    // The walk's headings are mostly the newest again, its bounds are few and include nought,
    // one below it and not a number, and its writes mix recording within a bound just found to
    // hold with plain records, additions and emptying, within the record and on the heap.
    CKeptHeadings kept;
    CFixedWalk next(4242u);
    const float afBounds[] = {0.05f, 0.3f, 0.0f, -0.0f, -0.1f, std::numeric_limits<float>::quiet_NaN()};
    int nKept = 8;
    // The bound of the last write, when it recorded within one; how often the newest was asked
    // of it again right after.
    const float* pWithin = nullptr;
    int nAskedAgain = 0;
    for (int i = 0; i < 6000; ++i)
    {
        if (next(40) == 0)
            nKept = static_cast<int>(next(CKeptHeadings::IN_PLACE + 8));
        const bool bAgain = kept.GetCount() > 0 && next(4) != 0;
        const float flNew = static_cast<float>(next(64)) * 0.01f + (next(9) == 0 ? 3.0f : 0.0f);
        const float flHeading = bAgain ? kept[kept.GetCount() - 1] : flNew;
        const float* pMost = &afBounds[next(3) == 0 && pWithin ? pWithin - afBounds : next(6)];
        nAskedAgain += bAgain && pMost == pWithin ? 1 : 0;
        const bool bFarther = kept.AnyFartherThan(flHeading, *pMost);
        ASSERT_EQ(bFarther, AnyFartherByWalk(kept, flHeading, *pMost)) << "step " << i << ", " << kept.GetCount() << " kept";
        pWithin = nullptr;
        switch (next(10))
        {
        case 0:
            kept.Add(flHeading + 2.0f);
            break;
        case 1:
            kept.Record(flHeading + 1.0f, nKept);
            break;
        case 2:
            if (next(10) == 0)
                kept.RemoveAll();
            break;
        default:
            if (bFarther)
                kept.Record(flHeading, nKept);
            else
            {
                kept.RecordWithin(flHeading, nKept, *pMost);
                pWithin = pMost;
            }
        }
    }
    EXPECT_GT(nAskedAgain, 200);
}
