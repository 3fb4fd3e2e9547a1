// The detour search's kept turns: the bits of a turn made afresh, in the search's order, for
// whatever angle and multiples the constants give.

#include "system/forces/units/DetourTurns.h"

#include "system/foundation/math/Geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
std::uint32_t Bits(float f)
{
    std::uint32_t n = 0;
    std::memcpy(&n, &f, sizeof(n));
    return n;
}

// The turns as the search made them before it kept them.
std::vector<VECTOR> TurnedAfresh(const VECTOR& v, float flAngle, int nFirst, int nLast)
{
    std::vector<VECTOR> turned;
    for (int k = nFirst; k <= nLast; ++k)
        for (const float flSign : {1.0f, -1.0f})
        {
            VECTOR vTry = v;
            RotateAroundZ(vTry, flSign * static_cast<float>(k) * flAngle);
            turned.push_back(vTry);
        }
    return turned;
}
} // namespace

TEST(DetourTurnsTest, TurnsGiveTheBitsOfATurnMadeAfresh)
{
    struct SRange
    {
        float flAngle;
        int nFirst;
        int nLast;
    };
    const SRange ranges[] = {
        {0.392699f, 3, 7}, {-0.392699f, 3, 7}, {0.392699f, -2, 2}, {0.0f, 0, 1},
        {-0.0f, 1, 1},     {1e-7f, 1, 3},      {3.14159274f, 1, 4}, {1000.0f, 5, 9},
        {HALF_PI, 1, 1}, // the quarter turns either way of a step aside
    };
    const VECTOR vectors[] = {VECTOR(60.0f, 0.0f, 0.0f), VECTOR(-3.5f, 7.25f, 0.0f), VECTOR(0.0f, -0.0f, 0.0f),
                              VECTOR(-0.0f, 0.0f, 0.0f), VECTOR(1e6f, -2e5f, 0.0f),  VECTOR(1e-30f, 3e-41f, 0.0f)};
    CDetourTurns turns;
    // Each range twice over, so a kept table is read as well as a new one made.
    for (int nRound = 0; nRound < 2; ++nRound)
        for (const SRange& range : ranges)
        {
            const std::vector<CTurnAroundZ>* pTurns = turns.For(range.flAngle, range.nFirst, range.nLast);
            ASSERT_NE(pTurns, nullptr);
            for (const VECTOR& v : vectors)
            {
                const std::vector<VECTOR> expected = TurnedAfresh(v, range.flAngle, range.nFirst, range.nLast);
                ASSERT_EQ(pTurns->size(), expected.size());
                for (size_t i = 0; i < expected.size(); ++i)
                {
                    const VECTOR vTurned = (*pTurns)[i](v);
                    EXPECT_EQ(Bits(vTurned.x), Bits(expected[i].x)) << range.flAngle << " turn " << i;
                    EXPECT_EQ(Bits(vTurned.y), Bits(expected[i].y)) << range.flAngle << " turn " << i;
                    EXPECT_EQ(Bits(vTurned.z), Bits(v.z));
                }
            }
        }
}

TEST(DetourTurnsTest, MultiplesFromTheConstantsAreBounded)
{
    CDetourTurns turns;
    const float flAngle = 0.392699f;
    // An empty range has no turns; the most multiples kept make two turns each.
    ASSERT_NE(turns.For(flAngle, 5, 4), nullptr);
    EXPECT_TRUE(turns.For(flAngle, 5, 4)->empty());
    ASSERT_NE(turns.For(flAngle, 0, CDetourTurns::MOST_KEPT - 1), nullptr);
    EXPECT_EQ(turns.For(flAngle, 0, CDetourTurns::MOST_KEPT - 1)->size(), 2u * CDetourTurns::MOST_KEPT);
    // More than that, or a range as wide as an int, is left to the search to turn one by one.
    EXPECT_EQ(turns.For(flAngle, 0, CDetourTurns::MOST_KEPT), nullptr);
    EXPECT_EQ(turns.For(flAngle, INT_MIN, INT_MAX), nullptr);
    // A range that ends at the largest int is made without running past it.
    const std::vector<CTurnAroundZ>* pTop = turns.For(flAngle, INT_MAX - 1, INT_MAX);
    ASSERT_NE(pTop, nullptr);
    EXPECT_EQ(pTop->size(), 4u);
    // A NaN angle from a file is kept like any other and turns as a turn made afresh does.
    const float flNaN = std::numeric_limits<float>::quiet_NaN();
    const std::vector<CTurnAroundZ>* pNaN = turns.For(flNaN, 1, 1);
    ASSERT_NE(pNaN, nullptr);
    const VECTOR v(2.0f, 1.0f, 0.0f);
    const std::vector<VECTOR> expected = TurnedAfresh(v, flNaN, 1, 1);
    ASSERT_EQ(pNaN->size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Bits((*pNaN)[i](v).x), Bits(expected[i].x));
}

// A direction test's probes without the rest of the placement: the x and y MoveAlong gives, bit
// for bit, along a random walk of places, directions, speeds and probe counts, and at the edges
// (a direction too short to go anywhere, a speed of zero, a place off the origin by far).
TEST(DetourTurnsTest, ProbePlacesAreThoseOfMoveAlong)
{
    struct SCase
    {
        VECTOR vFrom;
        VECTOR vDirection;
        float flSpeed;
    };
    std::vector<SCase> cases = {
        {VECTOR(300.0f, 100.0f, 2.5f), VECTOR(60.0f, 0.0f, 0.0f), 55.0f},
        {VECTOR(300.0f, 100.0f, -0.0f), VECTOR(1e-11f, 0.0f, 0.0f), 55.0f},
        {VECTOR(7.0f, 9.0f, 0.0f), VECTOR(-3.0f, 4.0f, 0.0f), 0.0f},
        {VECTOR(0.0f, -0.0f, 0.0f), VECTOR(0.0f, 0.0f, 0.0f), 80.0f},
        {VECTOR(1e6f, 3e5f, 11.0f), VECTOR(-1e-3f, 2e-3f, 0.0f), 120.0f},
        {VECTOR(12.5f, 4000.75f, 0.0f), VECTOR(2e4f, -3e4f, 0.0f), 1e-30f},
    };
    // A deterministic walk: each case steps from the last by a scrambled amount.
    std::uint32_t nState = 12345u;
    const auto next = [&nState](float flSpread) {
        nState = nState * 1664525u + 1013904223u;
        return (static_cast<float>(nState >> 8) / 16777216.0f - 0.5f) * flSpread;
    };
    VECTOR vFrom(500.0f, 500.0f, 0.0f);
    for (int i = 0; i < 400; ++i)
    {
        vFrom = VECTOR(vFrom.x + next(40.0f), vFrom.y + next(40.0f), next(10.0f));
        cases.push_back({vFrom, VECTOR(next(200.0f), next(200.0f), 0.0f), std::fabs(next(300.0f))});
    }
    for (const SCase& c : cases)
    {
        SPositionDir from(c.vFrom.x, c.vFrom.y, c.vFrom.z, 0.0f, 1.0f, 0.0f);
        SPositionDir goal = from;
        goal.m_vPosition += c.vDirection;
        const SMotionSegment segment(from.m_vPosition, goal, c.flSpeed);
        for (int nProbe = 1; nProbe <= 5; ++nProbe)
        {
            const float t = static_cast<float>(nProbe) * 0.1f;
            bool bEnd = false;
            const VECTOR vPlain = from.MoveAlong(t, segment, bEnd).m_vPosition;
            const VECTOR vProbe = ProbePlace(from.m_vPosition, segment, t);
            EXPECT_EQ(Bits(vProbe.x), Bits(vPlain.x)) << c.vFrom.x << ", " << c.vFrom.y << " probe " << nProbe;
            EXPECT_EQ(Bits(vProbe.y), Bits(vPlain.y)) << c.vFrom.x << ", " << c.vFrom.y << " probe " << nProbe;
        }
    }
}
