// Pi and its multiples, and the one float-to-int conversion of the battle's rules: toward zero,
// held at the int range's ends, NaN to 0, and exact for the largest float that still fits.

#include "system/foundation/math/Numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <numbers>

namespace
{
struct STruncation
{
    float fValue;
    int nExpected;
};

TEST(Numbers, TruncateToIntGoesTowardZeroAndHoldsAtTheEnds)
{
    const float fInfinity = std::numeric_limits<float>::infinity();
    const STruncation cases[] = {
        {0.0f, 0},
        {1.9f, 1},
        {-1.9f, -1},
        {2147483520.0f, 2147483520},
        {2147483648.0f, INT_MAX},
        {fInfinity, INT_MAX},
        {-2147483648.0f, INT_MIN},
        {-2147483904.0f, INT_MIN},
        {-fInfinity, INT_MIN},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const STruncation& c : cases)
        EXPECT_EQ(TruncateToInt(c.fValue), c.nExpected) << c.fValue;
}

// Replays hang on these being the nearest floats to the exact values.
TEST(Numbers, PiAndItsMultiplesAreTheNearestFloats)
{
    EXPECT_EQ(PI, static_cast<float>(std::numbers::pi));
    EXPECT_EQ(TWO_PI, static_cast<float>(2.0 * std::numbers::pi));
    EXPECT_EQ(HALF_PI, static_cast<float>(std::numbers::pi / 2.0));
    EXPECT_EQ(TWO_OVER_PI, static_cast<float>(2.0 / std::numbers::pi));
    EXPECT_EQ(DEGREES_TO_RADIANS, static_cast<float>(std::numbers::pi / 180.0));
}
} // namespace
