// The float atan2 through its table of kept pairs: whatever pairs share a place in the table and
// whatever order they come in, on any thread, it answers with the bits the function gives.

#include "system/foundation/math/KeptAtan2.h"
#include "system/foundation/math/Transcendental.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <thread>
#include <vector>

namespace
{
struct SPair
{
    float y;
    float x;
};

float FloatOf(std::uint32_t n)
{
    return std::bit_cast<float>(n);
}

// Pairs a key short of either whole float, or with y and x mixed, would take for one another:
// signed zeros, NaNs of either sign and other payloads, the infinities, the smallest subnormal,
// each value as y and as x.
std::vector<SPair> SpecialPairs()
{
    const float fInf = std::numeric_limits<float>::infinity();
    const float afValues[] = {0.0f,           -0.0f,           1.0f,           -1.0f,          FloatOf(1u),
                              FloatOf(0x80000001u), 3.0f,      1e30f,          fInf,           -fInf,
                              FloatOf(0x7fc00000u), FloatOf(0xffc00000u), FloatOf(0x7fc00001u), FloatOf(0x7fa00000u)};
    std::vector<SPair> aPairs;
    for (const float y : afValues)
        for (const float x : afValues)
            aPairs.push_back({y, x});
    return aPairs;
}

// The special pairs, then many more pairs than the table has places, so that every place is
// shared: headings and short steps as soldiers ask for them, each a few times in a row, and
// often one asked a while before again.
std::vector<SPair> AskedPairs()
{
    std::vector<SPair> aPairs = SpecialPairs();
    std::mt19937 random(35);
    std::uniform_real_distribution<float> angle(-4.0f, 4.0f);
    std::uniform_real_distribution<float> length(0.0f, 3.0f);
    std::uniform_int_distribution<int> repeat(0, 3);
    std::uniform_int_distribution<int> back(1, 6000);
    for (int i = 0; i < 40000; ++i)
    {
        const float a = angle(random);
        const float r = length(random);
        const SPair pair{r * SimSinf(a), r * SimCosf(a)};
        for (int n = repeat(random); n >= 0; --n)
            aPairs.push_back(pair);
        const int nBack = back(random);
        if (repeat(random) == 0 && static_cast<int>(aPairs.size()) > nBack)
            aPairs.push_back(aPairs[aPairs.size() - static_cast<std::size_t>(nBack)]);
    }
    const std::vector<SPair> aSpecial = SpecialPairs();
    aPairs.insert(aPairs.end(), aSpecial.rbegin(), aSpecial.rend());
    return aPairs;
}

// How many of the pairs, asked in turn, are answered with other bits than the function's.
int WrongAnswers(const std::vector<SPair>& aPairs)
{
    int nWrong = 0;
    for (const SPair& pair : aPairs)
        nWrong += std::bit_cast<std::uint32_t>(KeptAtan2f(pair.y, pair.x)) !=
                  std::bit_cast<std::uint32_t>(SimAtan2f(pair.y, pair.x));
    return nWrong;
}
} // namespace

TEST(KeptAtan2, GivesTheFunctionsBitsForEveryPairWhateverSharesItsPlace)
{
    const std::vector<SPair> aPairs = AskedPairs();
    EXPECT_EQ(WrongAnswers(aPairs), 0) << "of " << aPairs.size();
    // Asked again, now with the table full of them.
    EXPECT_EQ(WrongAnswers(aPairs), 0) << "of " << aPairs.size();
}

// A thread starts with a table of its own, empty: the zeros' four pairs, first asked there, are
// told apart from the zero pair an empty place stands for.
TEST(KeptAtan2, AFreshThreadsTableAnswersTheSignedZerosAndEveryPair)
{
    std::vector<SPair> aPairs = {{0.0f, -0.0f}, {-0.0f, 0.0f}, {-0.0f, -0.0f}, {0.0f, 0.0f}};
    const std::vector<SPair> aAsked = AskedPairs();
    aPairs.insert(aPairs.end(), aAsked.begin(), aAsked.end());
    int nWrong = -1;
    std::thread thread([&] { nWrong = WrongAnswers(aPairs); });
    thread.join();
    EXPECT_EQ(nWrong, 0) << "of " << aPairs.size();
}
