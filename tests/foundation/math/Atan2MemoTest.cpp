// The kept atan2: whatever order the pairs come in, repeated, alternating or new, it answers with
// the bits the function itself gives.

#include "system/foundation/math/Atan2Memo.h"
#include "system/foundation/math/Transcendental.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
std::uint32_t Bits(float f)
{
    std::uint32_t n = 0;
    std::memcpy(&n, &f, sizeof(n));
    return n;
}

struct SPair
{
    float y;
    float x;
};

std::vector<SPair> SpecialPairs()
{
    const float fInf = std::numeric_limits<float>::infinity();
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float afValues[] = {0.0f, -0.0f, 1.0f, -1.0f, 1e-30f, -3.5f, 1e30f, fInf, -fInf, fNaN};
    std::vector<SPair> aPairs;
    for (const float y : afValues)
        for (const float x : afValues)
            aPairs.push_back({y, x});
    return aPairs;
}
} // namespace

TEST(Atan2Memo, StartsWithTheAngleOfTheZeroPairAndTellsSignedZerosApart)
{
    const SPair aPairs[] = {{0.0f, 0.0f}, {-0.0f, 0.0f}, {0.0f, -0.0f}, {-0.0f, -0.0f}, {0.0f, 0.0f}};
    CAtan2Memo memo;
    for (const SPair& pair : aPairs)
        EXPECT_EQ(Bits(memo.Get(pair.y, pair.x)), Bits(SimMath::atan2(pair.y, pair.x)))
            << pair.y << " " << pair.x;
}

TEST(Atan2Memo, GivesTheFunctionsBitsForEveryPairInAnyOrder)
{
    std::vector<SPair> aPairs = SpecialPairs();
    // Headings as soldiers hold them: unit vectors, each asked for a few times in a row, then
    // one of an earlier few again.
    std::mt19937 random(63);
    std::uniform_real_distribution<float> angle(-4.0f, 4.0f);
    std::uniform_int_distribution<int> repeat(0, 3);
    for (int i = 0; i < 20000; ++i)
    {
        const float a = angle(random);
        const SPair pair{SimMath::sin(a), SimMath::cos(a)};
        for (int r = repeat(random); r >= 0; --r)
            aPairs.push_back(pair);
        if (aPairs.size() > 8 && repeat(random) == 0)
            aPairs.push_back(aPairs[aPairs.size() - 8]);
    }
    CAtan2Memo memo;
    int nWrong = 0;
    for (const SPair& pair : aPairs)
        nWrong += Bits(memo.Get(pair.y, pair.x)) != Bits(SimMath::atan2(pair.y, pair.x));
    EXPECT_EQ(nWrong, 0) << "of " << aPairs.size();
}

// An answer kept for the pair the memo holds ends exactly when the memo takes a new pair, signed
// zeros and NaNs told apart by their bits as the memo itself tells them; the angle stays the
// function's.
TEST(Atan2Memo, ANewPairEndsTheAnswerKeptForTheOldOne)
{
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const SPair aPairs[] = {{0.0f, 0.0f}, {0.0f, 0.0f},  {-0.0f, 0.0f}, {0.6f, 0.8f}, {0.6f, 0.8f},
                            {0.6f, -0.8f}, {fNaN, 1.0f}, {fNaN, 1.0f},  {0.6f, 0.8f}, {0.0f, -0.0f}};
    CAtan2Memo memo;
    SPair held{0.0f, 0.0f};
    for (const SPair& pair : aPairs)
    {
        const bool bSame = Bits(pair.y) == Bits(held.y) && Bits(pair.x) == Bits(held.x);
        EXPECT_EQ(memo.Holds(pair.y, pair.x), bSame) << pair.y << " " << pair.x;
        bool bKept = true;
        EXPECT_EQ(Bits(memo.Get(pair.y, pair.x, bKept)), Bits(SimMath::atan2(pair.y, pair.x)))
            << pair.y << " " << pair.x;
        EXPECT_EQ(bKept, bSame) << pair.y << " " << pair.x;
        EXPECT_TRUE(memo.Holds(pair.y, pair.x)) << pair.y << " " << pair.x;
        held = pair;
    }
}
