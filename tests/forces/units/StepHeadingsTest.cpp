// The kept headings of soldiers' steps: every answer has the bits of the heading worked out
// afresh, whoever asks, however the owners' slots coincide, for every kind of float.

#include "system/forces/units/StepHeadings.h"

#include "system/foundation/math/Transcendental.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace
{
int g_nWorkedOut = 0;

float Heading(float x, float y)
{
    ++g_nWorkedOut;
    return SimMath::atan2(y, x);
}

struct SCountedHeading
{
    float operator()(float x, float y) const { return Heading(x, y); }
};
using CHeadings = CStepHeadings<SCountedHeading>;

std::uint32_t Bits(float f)
{
    return std::bit_cast<std::uint32_t>(f);
}

// Owners numbered in a row, as soldiers' records are, from a start of no round size.
std::size_t Owner(int i)
{
    return std::size_t{0x2a5f3c1} + static_cast<std::size_t>(i);
}
} // namespace

// The zero steps of both signs, which the fresh slots' step resembles in all but the sign bits,
// and the specials: each is its own heading.
TEST(StepHeadingsTest, SignedZerosAndSpecialsGetTheirOwnHeadings)
{
    CHeadings headings;
    const float fInf = std::numeric_limits<float>::infinity();
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float fTiny = std::numeric_limits<float>::denorm_min();
    const struct
    {
        float x;
        float y;
    } kSteps[] = {{0.0f, 0.0f}, {-0.0f, 0.0f}, {0.0f, -0.0f}, {-0.0f, -0.0f}, {fTiny, 0.0f}, {0.0f, -fTiny},
                  {fInf, 1.0f}, {-fInf, fInf}, {fNaN, 1.0f},  {1.0f, fNaN},   {-1.0f, 0.0f}, {-1.0f, -0.0f}};
    for (int nRound = 0; nRound < 3; ++nRound)
        for (const auto& step : kSteps)
        {
            const float flKept = headings.Heading(Owner(0), step.x, step.y);
            EXPECT_EQ(Bits(flKept), Bits(Heading(step.x, step.y))) << step.x << ", " << step.y;
        }
}

// Many more owners than slots, each mostly making his last step again: every answer is the
// fresh one, and the steps made again are mostly answered from the slots.
TEST(StepHeadingsTest, RandomRoundsGiveTheFreshHeadings)
{
    CHeadings headings;
    std::mt19937 random(1609);
    std::uniform_real_distribution<float> along(-3.0f, 3.0f);
    for (const int nOwners : {40, 300, 20000})
    {
        std::vector<float> aX(static_cast<size_t>(nOwners), 0.0f);
        std::vector<float> aY(static_cast<size_t>(nOwners), 0.0f);
        int nAsked = 0;
        int nWrong = 0;
        g_nWorkedOut = 0;
        for (int nRound = 0; nRound < 30; ++nRound)
            for (int i = 0; i < nOwners; ++i)
            {
                const size_t n = static_cast<size_t>(i);
                if (random() % 10u < 4u)
                {
                    aX[n] = along(random);
                    aY[n] = random() % 7u == 0 ? -aX[n] : along(random);
                }
                const float flKept = headings.Heading(Owner(i), aX[n], aY[n]);
                ++nAsked;
                nWrong += Bits(flKept) != Bits(SimMath::atan2(aY[n], aX[n])) ? 1 : 0;
            }
        EXPECT_EQ(nWrong, 0) << nOwners << " owners";
        // Six steps in ten are made again; few owners have a slot each.
        if (nOwners <= 300)
        {
            EXPECT_LT(g_nWorkedOut, nAsked / 2) << nOwners << " owners";
        }
    }
}

// As many owners numbered in a row as there are slots, each making his last step again: none
// loses his step to another, so no heading is worked out again after the first round.
TEST(StepHeadingsTest, OwnersNumberedInARowKeepTheirStepsWhileTheyFit)
{
    CHeadings headings;
    constexpr int OWNERS = 1 << CHeadings::SLOT_BITS;
    const auto stepOf = [](int i) { return static_cast<float>(i % 97) * 0.03125f - 1.5f; };
    g_nWorkedOut = 0;
    for (int nRound = 0; nRound < 4; ++nRound)
        for (int i = 0; i < OWNERS; ++i)
        {
            const float x = stepOf(i);
            const float y = stepOf(i / 97 + 1);
            EXPECT_EQ(Bits(headings.Heading(Owner(i), x, y)), Bits(SimMath::atan2(y, x))) << i;
        }
    // The fresh slots hold the zero step, which no owner here makes.
    EXPECT_EQ(g_nWorkedOut, OWNERS);
}
