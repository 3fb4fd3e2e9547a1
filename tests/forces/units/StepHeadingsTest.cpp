// The kept headings of soldiers' steps: every answer has the bits of the heading worked out
// afresh, whoever asks, however the owners' slots coincide, for every kind of float.

#include "system/forces/units/StepHeadings.h"

#include "system/foundation/math/Transcendental.h"

#include <gtest/gtest.h>

#include <bit>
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

// Owners laid out as soldiers' records are, one record's size apart.
const void* Owner(int i)
{
    static std::vector<unsigned char> aRecords(static_cast<size_t>(20000) * 1792);
    return aRecords.data() + static_cast<size_t>(i) * 1792;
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
