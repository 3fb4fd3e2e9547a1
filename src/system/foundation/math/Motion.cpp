/*
 * Scales a move's delta once, at construction, by speed over length, so that stepping only
 * multiplies by elapsed time.
 */
#include "system/foundation/math/Motion.h"

#include <cmath>

namespace
{
// Below this length a move counts as no move at all.
constexpr float DEGENERATE_LENGTH = 1e-10f;

float SpeedFactor(float fSpeed, float fLength)
{
    return fLength < DEGENERATE_LENGTH ? 0.0f : fSpeed / fLength;
}
} // namespace

SPositionDir SPositionDir::MoveAlong(float t, const SMotionSegment& segment, bool& bArrived) const
{
    // A speed of 0 gives this factor too, so such a move also yields its destination at once.
    if (segment.m_fSpeedFactor == 0.0f)
    {
        bArrived = true;
        return segment.m_destination;
    }
    bArrived = false;
    SPositionDir result = *this;
    const VECTOR& d = segment.m_vDelta;
    const float f = segment.m_fSpeedFactor;
    result.m_vPosition += VECTOR(d.x * f * t, d.y * f * t, d.z * f * t);
    return result;
}

SMotionSegment::SMotionSegment(const VECTOR& vFrom, const SPositionDir& destination, float fSpeed)
    : m_destination(destination)
{
    m_destination.m_vPosition.z = 0.0f;
    m_vDelta = m_destination.m_vPosition - vFrom;
    // The subtraction left minus the start's height here; cleared, the mover keeps its own height.
    m_vDelta.z = 0.0f;
    // Delta (3, 4) at speed 10 gives 10 / 5 = 2, so t = 0.5 covers it exactly.
    m_fSpeedFactor = SpeedFactor(fSpeed, std::sqrt(m_vDelta.x * m_vDelta.x + m_vDelta.y * m_vDelta.y));
}

// The destination keeps its default, the origin with a zero direction, which MoveAlong returns for
// a degenerate delta.
SMotionSegment::SMotionSegment(const VECTOR& vDelta, float fSpeed) : m_vDelta(vDelta)
{
    m_fSpeedFactor = SpeedFactor(fSpeed, m_vDelta.Length());
}
