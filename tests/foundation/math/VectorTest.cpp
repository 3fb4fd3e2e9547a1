/*
 * Checks the vector arithmetic and the straight-line movement built on it. A motion segment is
 * made from a start, a destination and a speed, or from a bare delta and a speed, and keeps the
 * delta with a factor of speed divided by length. MoveAlong then adds time times factor times
 * delta to a position and reports through a flag whether the mover has arrived. The cases fix what
 * happens to height, to direction and to segments without length.
 */
#include "system/foundation/math/Motion.h"

#include <gtest/gtest.h>

#include <type_traits>

TEST(VectorTest, ArithmeticAndPerpendiculars)
{
    // Traced: (1,2,3) plus (1,1,1) is (2,3,4), less (0,1,0) is (2,2,4), and doubled is (4,4,8).
    VECTOR v(1, 2, 3);
    v += VECTOR(1, 1, 1);
    v -= VECTOR(0, 1, 0);
    v *= 2.0f;
    EXPECT_EQ(v, VECTOR(4, 4, 8));
    EXPECT_EQ(v + VECTOR(1, 0, 0), VECTOR(5, 4, 8));
    EXPECT_EQ(v - VECTOR(1, 0, 0), VECTOR(3, 4, 8));
    EXPECT_EQ(-v, VECTOR(-4, -4, -8));
    EXPECT_NE(v, VECTOR(4, 4, 8.5f));

    // The 9 shows that a perpendicular writes x and y alone: left of (1,2) is (-2,1), right is
    // (2,-1), and neither the source's z of 5 nor a zero gets in.
    VECTOR w(0, 0, 9);
    w.SetPerpendicularLeft(VECTOR(1, 2, 5));
    EXPECT_EQ(w, VECTOR(-2, 1, 9));
    w.SetPerpendicularRight(VECTOR(1, 2, 5));
    EXPECT_EQ(w, VECTOR(2, -1, 9));
    // Turning a vector into its own perpendicular reads it before writing.
    w = VECTOR(1, 2, 3);
    w.SetPerpendicularLeft(w);
    EXPECT_EQ(w, VECTOR(-2, 1, 3));
    w.SetNegative(VECTOR(1, -2, 3));
    EXPECT_EQ(w, VECTOR(-1, 2, -3));

    const D3DXVECTOR2 ground = CopyVector2(VECTOR(7, 8, 9));
    EXPECT_EQ(ground, D3DXVECTOR2(7, 8));
}

TEST(VectorTest, LengthAndNormalize)
{
    VECTOR v(3, 0, 4);
    EXPECT_FLOAT_EQ(v.Length(), 5.0f);
    v.Normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    // A zero vector has no length to divide by; it must stay zero, as a NaN component would fail
    // this comparison.
    VECTOR zero;
    zero.Normalize();
    EXPECT_EQ(zero, VECTOR());
    // Stored raw as 12 bytes in saves and arrays.
    static_assert(sizeof(VECTOR) == 12 && std::is_trivially_copyable_v<VECTOR>);
}

TEST(MotionTest, PositionDirDefaultsFaceAlongY)
{
    EXPECT_EQ(SPositionDir().GetDirection(), VECTOR(0, 1, 0));
    const SPositionDir placed(1, 2, 3);
    EXPECT_EQ(placed.GetPosition(), VECTOR(1, 2, 3));
    EXPECT_EQ(placed.GetDirection(), VECTOR(0, 1, 0));
    const SPositionDir both(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(both.GetDirection(), VECTOR(4, 5, 6));
    EXPECT_NE(both, placed);
}

TEST(MotionTest, SegmentMovesInTheGroundPlane)
{
    const SPositionDir origin(0, 0, 5);
    // The ground delta (3,4) has length 5, so the factor is 10 / 5 = 2. The destination's height
    // of 9 is dropped to 0 in both the delta and the stored destination.
    const SMotionSegment segment(origin.GetPosition(), SPositionDir(3, 4, 9, 1, 0, 0), 10.0f);
    EXPECT_EQ(segment.m_vDelta, VECTOR(3, 4, 0));
    EXPECT_FLOAT_EQ(segment.m_fSpeedFactor, 2.0f);
    EXPECT_EQ(segment.m_destination.GetPosition(), VECTOR(3, 4, 0));

    bool bArrived = true;
    // 0.1 * 2 = 0.2 of the delta is added: (0.6, 0.8). The height stays at the mover's own 5,
    // because the delta's z is 0.
    const SPositionDir moved = origin.MoveAlong(0.1f, segment, bArrived);
    EXPECT_FALSE(bArrived);
    EXPECT_FLOAT_EQ(moved.GetPosition().x, 0.6f);
    EXPECT_FLOAT_EQ(moved.GetPosition().y, 0.8f);
    EXPECT_EQ(moved.GetPosition().z, 5.0f);
    EXPECT_EQ(moved.GetDirection(), origin.GetDirection());

    // t is not clamped: the mover runs past the destination.
    const SPositionDir past = origin.MoveAlong(1.0f, segment, bArrived);
    // 1.0 * 2 makes two whole deltas, so x is 6 where the destination has 3. Passing the
    // destination does not set the flag.
    EXPECT_FLOAT_EQ(past.GetPosition().x, 6.0f);
    EXPECT_FALSE(bArrived);
}

TEST(MotionTest, DegenerateSegmentArrivesAtOnce)
{
    const SPositionDir origin(2, 3, 1);
    // Only the height differs, 1 against 50, so the ground delta is zero and the factor becomes 0
    // instead of a division by zero. MoveAlong then hands back the stored destination, height 0
    // and its direction included.
    const SMotionSegment vertical(origin.GetPosition(), SPositionDir(2, 3, 50, 0, -1, 0), 10.0f);
    EXPECT_EQ(vertical.m_fSpeedFactor, 0.0f);
    bool bArrived = false;
    const SPositionDir result = origin.MoveAlong(0.5f, vertical, bArrived);
    EXPECT_TRUE(bArrived);
    EXPECT_EQ(result, SPositionDir(2, 3, 0, 0, -1, 0));

    const SMotionSegment none;
    EXPECT_EQ(none.m_destination, SPositionDir(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(none.m_vDelta, VECTOR());
}

TEST(MotionTest, DeltaSegmentKeepsHeight)
{
    // The length here counts z too: (0,3,4) gives 5 and a factor of 2.
    const SMotionSegment segment(VECTOR(0, 3, 4), 10.0f);
    EXPECT_EQ(segment.m_vDelta, VECTOR(0, 3, 4));
    EXPECT_FLOAT_EQ(segment.m_fSpeedFactor, 2.0f);
    EXPECT_EQ(segment.m_destination, SPositionDir(0, 0, 0, 0, 0, 0));
    // A length of 1e-11 counts as none; dividing by it would give a factor of 1e12.
    EXPECT_EQ(SMotionSegment(VECTOR(0, 0, 1e-11f), 10.0f).m_fSpeedFactor, 0.0f);
    bool bArrived = true;
    // 0.25 * 2 = half the delta: y is 1 + 1.5 and z is 1 + 2, so this kind of segment does change
    // height.
    const SPositionDir moved = SPositionDir(1, 1, 1).MoveAlong(0.25f, segment, bArrived);
    EXPECT_FLOAT_EQ(moved.GetPosition().y, 2.5f);
    EXPECT_FLOAT_EQ(moved.GetPosition().z, 3.0f);
}
