// The move step's distances and unit vectors: the bits of the library's root of the same sums,
// whatever the points, the extremes and no number included.

#include "system/forces/units/UnitShared.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
std::uint32_t Bits(float f)
{
    std::uint32_t n = 0;
    std::memcpy(&n, &f, sizeof(n));
    return n;
}

float GroundByLibrary(const VECTOR& a, const VECTOR& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The XY unit vector with the library's root.
VECTOR UnitXYByLibrary(const VECTOR& v)
{
    const float flLength = std::sqrt(v.x * v.x + v.y * v.y);
    if (flLength < 1e-10f)
        return VECTOR();
    return VECTOR(v.x / flLength, v.y / flLength, 0.0f);
}

// Whether two vectors have the same bits in x, y and z.
bool SameBits(const VECTOR& a, const VECTOR& b)
{
    return Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y) && Bits(a.z) == Bits(b.z);
}
} // namespace

TEST(UnitSharedTest, DistancesHaveTheBitsOfTheLibraryRoot)
{
    constexpr float INF = std::numeric_limits<float>::infinity();
    constexpr float NAN_F = std::numeric_limits<float>::quiet_NaN();
    constexpr float TINY = std::numeric_limits<float>::denorm_min();
    constexpr float HUGE_F = std::numeric_limits<float>::max();
    // Nought both ways, the smallest steps, sums that overflow, an infinity, no number, and
    // plain places on and off a slope.
    const struct
    {
        VECTOR a;
        VECTOR b;
    } aCases[] = {
        {VECTOR(0.0f, 0.0f, 0.0f), VECTOR(0.0f, 0.0f, 0.0f)},
        {VECTOR(-0.0f, -0.0f, -0.0f), VECTOR(0.0f, 0.0f, 0.0f)},
        {VECTOR(TINY, 0.0f, 0.0f), VECTOR(0.0f, -TINY, TINY)},
        {VECTOR(1e-20f, 3e-20f, 0.0f), VECTOR(0.0f, 0.0f, 2e-20f)},
        {VECTOR(HUGE_F, 0.0f, 0.0f), VECTOR(-HUGE_F, 1.0f, 0.0f)},
        {VECTOR(3e19f, 4e19f, 0.0f), VECTOR(0.0f, 0.0f, 0.0f)},
        {VECTOR(INF, 0.0f, 0.0f), VECTOR(0.0f, 0.0f, 0.0f)},
        {VECTOR(INF, 0.0f, 0.0f), VECTOR(INF, 0.0f, 0.0f)},
        {VECTOR(NAN_F, 1.0f, 0.0f), VECTOR(0.0f, 0.0f, 0.0f)},
        {VECTOR(1.0f, 2.0f, NAN_F), VECTOR(0.0f, 0.0f, 0.0f)},
        {VECTOR(812.25f, 640.5f, 3.0f), VECTOR(811.9f, 641.125f, 2.75f)},
        {VECTOR(-15.3f, 7.77f, -1.0f), VECTOR(19.1f, -0.01f, 4.5f)},
    };
    for (const auto& c : aCases)
    {
        EXPECT_EQ(Bits(Distance2D(c.a, c.b)), Bits(GroundByLibrary(c.a, c.b)))
            << c.a.x << ", " << c.a.y << " to " << c.b.x << ", " << c.b.y;
        EXPECT_EQ(Bits(Distance3D(c.a, c.b)), Bits((c.b - c.a).Length()))
            << c.a.x << ", " << c.a.y << ", " << c.a.z << " to " << c.b.x << ", " << c.b.y << ", " << c.b.z;
        EXPECT_TRUE(SameBits(UnitXY(c.b - c.a), UnitXYByLibrary(c.b - c.a)))
            << c.a.x << ", " << c.a.y << " to " << c.b.x << ", " << c.b.y;
    }
    // A walk over places of a battle's size, each step's distances against the library's.
    std::uint32_t nState = 99u;
    const auto next = [&nState] {
        nState = nState * 1664525u + 1013904223u;
        return static_cast<float>(nState >> 8) * 0.0001f - 800.0f;
    };
    for (int i = 0; i < 20000; ++i)
    {
        const VECTOR a(next(), next(), next() * 0.01f);
        const VECTOR b(a.x + next() * 0.001f, a.y + next() * 0.001f, next() * 0.01f);
        ASSERT_EQ(Bits(Distance2D(a, b)), Bits(GroundByLibrary(a, b))) << "step " << i;
        ASSERT_EQ(Bits(Distance3D(a, b)), Bits((b - a).Length())) << "step " << i;
        ASSERT_TRUE(SameBits(UnitXY(b - a), UnitXYByLibrary(b - a))) << "step " << i;
    }
}
