// The kept turn about the vertical: the bits of RotateAroundZ for the same angle, whatever the
// vector, and no turn at all when made without an angle.

#include "system/foundation/math/TurnAroundZ.h"

#include "system/foundation/math/Geometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
// Copies the float's bytes into an integer, so the comparison tells -0.0f from 0.0f and can match
// a NaN with the same NaN; == on floats does neither.
std::uint32_t Bits(float f)
{
    std::uint32_t n = 0;
    std::memcpy(&n, &f, sizeof(n));
    return n;
}

void ExpectSameBits(const VECTOR& a, const VECTOR& b)
{
    EXPECT_EQ(Bits(a.x), Bits(b.x));
    EXPECT_EQ(Bits(a.y), Bits(b.y));
    EXPECT_EQ(Bits(a.z), Bits(b.z));
}
} // namespace

TEST(TurnAroundZTest, GivesTheBitsOfRotateAroundZ)
{
    // An infinite angle has no defined sine or cosine, yet its results can still be compared,
    // because the check looks at bits and not at values.
    const float angles[] = {0.0f, -0.0f, 0.392699f, -1.178097f, HALF_PI, -HALF_PI, PI, 3.14159274f,
                            1e-7f, -1000.0f, 2.74889f, std::numeric_limits<float>::infinity()};
    // 3e-41f lies below the smallest normal float, about 1.2e-38, so a denormal goes through the
    // turn as well. Components of 1e38f turn to at most about 1.41e38, still under the float limit
    // of about 3.4e38.
    const VECTOR vectors[] = {VECTOR(60.0f, 0.0f, 3.0f),    VECTOR(-3.5f, 7.25f, 0.0f), VECTOR(0.0f, -0.0f, -0.0f),
                              VECTOR(1e6f, -2e5f, 1.0f),    VECTOR(1e-30f, 3e-41f, 0.0f),
                              VECTOR(-1e38f, 1e38f, 0.0f)};
    for (const float flAngle : angles)
    {
        const CTurnAroundZ turn(flAngle);
        for (const VECTOR& v : vectors)
        {
            // RotateAroundZ turns its argument in place, so it gets a copy and v stays whole for
            // turn(v).
            VECTOR vPlain = v;
            RotateAroundZ(vPlain, flAngle);
            SCOPED_TRACE(testing::Message() << "angle " << flAngle << " vector " << v.x << ", " << v.y);
            ExpectSameBits(turn(v), vPlain);
        }
    }
}

TEST(TurnAroundZTest, MadeWithoutAnAngleLeavesAVectorAsItIs)
{
    const CTurnAroundZ none;
    for (const VECTOR& v : {VECTOR(60.0f, -2.5f, 3.0f), VECTOR(-0.0f, 0.0f, -0.0f), VECTOR(1e-41f, -1e30f, 0.0f)})
        ExpectSameBits(none(v), v);
}
