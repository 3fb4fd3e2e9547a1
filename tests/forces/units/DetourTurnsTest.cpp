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
