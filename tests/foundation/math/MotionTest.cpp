// A segment's probes in the ground plane against the full step along it.

#include "system/foundation/math/Motion.h"

#include <gtest/gtest.h>

#include <cmath>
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
} // namespace

// A direction test's probes without the rest of the placement: the x and y MoveAlong gives, bit
// for bit, along a random walk of places, directions, speeds and probe counts, and at the edges
// (a direction too short to go anywhere, a speed of zero, a place off the origin by far).
TEST(MotionTest, ProbePlacesAreThoseOfMoveAlong)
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

// A segment made with the ground length its caller measured the other way round (from the
// goal back to the mover, as the arrival test does) is the segment of a fresh measure, bit for
// bit: over random places, heights and speeds, with goals on, beside and far from the mover.
TEST(MotionTest, SegmentOfAKnownGroundLengthIsTheFreshOne)
{
    std::uint32_t nState = 777u;
    const auto next = [&nState](float flSpread)
    {
        nState = nState * 1664525u + 1013904223u;
        return (static_cast<float>(nState >> 8) / 16777216.0f - 0.5f) * flSpread;
    };
    const float aflReach[] = {0.0f, 1e-12f, 1e-5f, 0.3f, 40.0f, 3e4f};
    for (int i = 0; i < 3000; ++i)
    {
        const VECTOR vFrom(next(2e4f), next(2e4f), next(50.0f));
        const float flReach = aflReach[i % 6];
        const SPositionDir goal(vFrom.x + next(flReach), vFrom.y + next(flReach), next(50.0f), next(2.0f),
                                next(2.0f), 0.0f);
        const float flSpeed = std::fabs(next(400.0f));
        const float dxBack = vFrom.x - goal.m_vPosition.x;
        const float dyBack = vFrom.y - goal.m_vPosition.y;
        const float flBack = std::sqrt(dxBack * dxBack + dyBack * dyBack);
        const SMotionSegment known(vFrom, goal, flSpeed, flBack);
        const float dx = goal.m_vPosition.x - vFrom.x;
        const float dy = goal.m_vPosition.y - vFrom.y;
        const float flFresh = std::sqrt(dx * dx + dy * dy);
        ASSERT_EQ(Bits(SMotionSegment::GroundLength(vFrom, goal.m_vPosition)), Bits(flFresh)) << i;
        const float flFactor = flFresh < 1e-10f ? 0.0f : flSpeed / flFresh;
        ASSERT_EQ(Bits(known.m_fSpeedFactor), Bits(flFactor)) << i;
        ASSERT_EQ(Bits(known.m_vDelta.x), Bits(dx)) << i;
        ASSERT_EQ(Bits(known.m_vDelta.y), Bits(dy)) << i;
        ASSERT_EQ(Bits(known.m_vDelta.z), Bits(0.0f)) << i;
        ASSERT_EQ(Bits(known.m_destination.m_vPosition.z), Bits(0.0f)) << i;
        const SMotionSegment plain(vFrom, goal, flSpeed);
        const SPositionDir from(vFrom.x, vFrom.y, vFrom.z);
        bool bKnownEnd = false;
        bool bPlainEnd = false;
        const SPositionDir a = from.MoveAlong(0.05f, known, bKnownEnd);
        const SPositionDir b = from.MoveAlong(0.05f, plain, bPlainEnd);
        ASSERT_EQ(bKnownEnd, bPlainEnd) << i;
        ASSERT_EQ(Bits(a.m_vPosition.x), Bits(b.m_vPosition.x)) << i;
        ASSERT_EQ(Bits(a.m_vPosition.y), Bits(b.m_vPosition.y)) << i;
        ASSERT_EQ(Bits(a.m_vPosition.z), Bits(b.m_vPosition.z)) << i;
    }
}

// The ground length is the library's root of the same sum, bit for bit, at the sums' extremes:
// nought, the smallest steps, sums that overflow, an infinity and no number.
TEST(MotionTest, GroundLengthHasTheBitsOfTheLibraryRoot)
{
    constexpr float INF = std::numeric_limits<float>::infinity();
    constexpr float NAN_F = std::numeric_limits<float>::quiet_NaN();
    constexpr float TINY = std::numeric_limits<float>::denorm_min();
    constexpr float HUGE_F = std::numeric_limits<float>::max();
    const struct
    {
        VECTOR vFrom;
        VECTOR vTo;
    } aCases[] = {
        {VECTOR(0.0f, 0.0f, 0.0f), VECTOR(0.0f, 0.0f, 5.0f)},
        {VECTOR(-0.0f, 0.0f, 0.0f), VECTOR(0.0f, -0.0f, 0.0f)},
        {VECTOR(TINY, 0.0f, 0.0f), VECTOR(0.0f, TINY, 0.0f)},
        {VECTOR(1e-20f, 0.0f, 0.0f), VECTOR(0.0f, 3e-20f, 0.0f)},
        {VECTOR(std::numeric_limits<float>::min(), 0.0f, 0.0f), VECTOR(0.0f, 0.0f, 0.0f)},
        {VECTOR(HUGE_F, 0.0f, 0.0f), VECTOR(-HUGE_F, 0.0f, 0.0f)},
        {VECTOR(3e19f, 0.0f, 0.0f), VECTOR(0.0f, 4e19f, 0.0f)},
        {VECTOR(INF, 2.0f, 0.0f), VECTOR(0.0f, 0.0f, 0.0f)},
        {VECTOR(INF, 0.0f, 0.0f), VECTOR(INF, 0.0f, 0.0f)},
        {VECTOR(1.0f, NAN_F, 0.0f), VECTOR(0.0f, 0.0f, 0.0f)},
        {VECTOR(640.5f, 812.25f, 0.0f), VECTOR(641.125f, 811.9f, 3.0f)},
    };
    for (const auto& c : aCases)
    {
        const float dx = c.vTo.x - c.vFrom.x;
        const float dy = c.vTo.y - c.vFrom.y;
        EXPECT_EQ(Bits(SMotionSegment::GroundLength(c.vFrom, c.vTo)), Bits(std::sqrt(dx * dx + dy * dy)))
            << c.vFrom.x << ", " << c.vFrom.y << " to " << c.vTo.x << ", " << c.vTo.y;
    }
}
