#pragma once
// SPositionDir: a place with a facing; SMotionSegment: one straight move at constant speed
// toward a destination. A mover steps along a segment with SPositionDir::MoveAlong and decides
// itself when it has arrived.

#include "system/foundation/math/Vector.h"

#include <cmath>

struct SMotionSegment;

// The root of a sum of squares, which is never below nought. std::sqrt's bits, without its
// error path for an argument below nought: the processor's root gives the same for nought,
// for every number above, for the infinity and for no number.
inline float RootOfSquares(float flSquares)
{
#if defined(__SSE2__)
    __asm__("sqrtss %0, %0" : "+x"(flSquares));
    return flSquares;
#else
    return std::sqrt(flSquares);
#endif
}

struct SPositionDir
{
    VECTOR m_vPosition;
    VECTOR m_vDirection{0.0f, 1.0f, 0.0f};

    SPositionDir() = default;
    SPositionDir(float x, float y, float z) : m_vPosition(x, y, z) {}
    SPositionDir(float x, float y, float z, float dx, float dy, float dz)
        : m_vPosition(x, y, z), m_vDirection(dx, dy, dz)
    {
    }

    VECTOR& GetPosition() { return m_vPosition; }
    const VECTOR& GetPosition() const { return m_vPosition; }
    VECTOR& GetDirection() { return m_vDirection; }
    const VECTOR& GetDirection() const { return m_vDirection; }
    void SetDirection(const VECTOR& v) { m_vDirection = v; }

    bool operator==(const SPositionDir& other) const
    {
        return m_vPosition == other.m_vPosition && m_vDirection == other.m_vDirection;
    }
    bool operator!=(const SPositionDir& other) const { return !(*this == other); }

    // Where this origin is after moving t along the segment. t is not clamped: past the
    // segment's length the mover runs on. Arrival is reported only for a degenerate segment,
    // which yields its destination at once.
    inline SPositionDir MoveAlong(float t, const SMotionSegment& segment, bool& bArrived) const;
};

struct SMotionSegment
{
    SPositionDir m_destination{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float m_fSpeedFactor = 0.0f; // speed divided by the delta's length, 0 for a degenerate move
    VECTOR m_vDelta;

    SMotionSegment() = default;
    // A move in the ground plane from a position to a destination, whose height becomes 0.
    SMotionSegment(const VECTOR& vFrom, const SPositionDir& destination, float fSpeed)
        : SMotionSegment(vFrom, destination, fSpeed, GroundLength(vFrom, destination.m_vPosition))
    {
    }
    // The same move when its caller has the ground length already: fGroundLength must be
    // GroundLength(vFrom, destination's position).
    SMotionSegment(const VECTOR& vFrom, const SPositionDir& destination, float fSpeed, float fGroundLength)
        : m_destination(destination)
    {
        m_destination.m_vPosition.z = 0.0f;
        m_vDelta = m_destination.m_vPosition - vFrom;
        m_vDelta.z = 0.0f;
        m_fSpeedFactor = SpeedFactor(fSpeed, fGroundLength);
    }
    // A move along a given vector, height included.
    SMotionSegment(const VECTOR& vDelta, float fSpeed) : m_vDelta(vDelta)
    {
        m_fSpeedFactor = SpeedFactor(fSpeed, m_vDelta.Length());
    }

    // The length in the ground plane from one point to another; either way round gives the
    // same bits, since a difference and its negation square alike.
    static float GroundLength(const VECTOR& vFrom, const VECTOR& vTo)
    {
        const float dx = vTo.x - vFrom.x;
        const float dy = vTo.y - vFrom.y;
        return RootOfSquares(dx * dx + dy * dy);
    }

    // The way moved after a time t along a segment that goes somewhere.
    VECTOR OffsetAt(float t) const
    {
        const float f = m_fSpeedFactor;
        return VECTOR(m_vDelta.x * f * t, m_vDelta.y * f * t, m_vDelta.z * f * t);
    }

private:
    // Below this length a move counts as no move at all.
    static constexpr float DEGENERATE_LENGTH = 1e-10f;
    static float SpeedFactor(float fSpeed, float fLength)
    {
        return fLength < DEGENERATE_LENGTH ? 0.0f : fSpeed / fLength;
    }
};

SPositionDir SPositionDir::MoveAlong(float t, const SMotionSegment& segment, bool& bArrived) const
{
    if (segment.m_fSpeedFactor == 0.0f)
    {
        bArrived = true;
        return segment.m_destination;
    }
    bArrived = false;
    SPositionDir result = *this;
    result.m_vPosition += segment.OffsetAt(t);
    return result;
}

// Where MoveAlong leads from vFrom after a time t, in the ground plane alone: the same x and y,
// without the rest of the placement. A segment that goes nowhere leads to its destination.
inline VECTOR ProbePlace(const VECTOR& vFrom, const SMotionSegment& segment, float t)
{
    if (segment.m_fSpeedFactor == 0.0f)
        return VECTOR(segment.m_destination.m_vPosition.x, segment.m_destination.m_vPosition.y, 0.0f);
    const VECTOR vOffset = segment.OffsetAt(t);
    return VECTOR(vFrom.x + vOffset.x, vFrom.y + vOffset.y, 0.0f);
}
