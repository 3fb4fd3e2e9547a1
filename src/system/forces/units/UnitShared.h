#pragma once
// The small helpers that the unit's move step files share: ground distance and the game time.
// Private to this folder: only its own files include it.

#include "system/core/Core.h"
#include "system/foundation/math/Motion.h"
#include "system/foundation/time/TimeLog.h"
#include "platform/d3d9/Math.h"

inline float Distance2D(const VECTOR& a, const VECTOR& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return RootOfSquares(dx * dx + dy * dy);
}

// The length of the vector from a to b, height included, as VECTOR::Length sums it.
inline float Distance3D(const VECTOR& a, const VECTOR& b)
{
    const VECTOR v = b - a;
    return RootOfSquares(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The XY unit vector of a vector; zero for a zero vector.
inline VECTOR UnitXY(const VECTOR& v)
{
    const float flLength = RootOfSquares(v.x * v.x + v.y * v.y);
    if (flLength < 1e-10f)
        return VECTOR();
    return VECTOR(v.x / flLength, v.y / flLength, 0.0f);
}

// The segment of a step from a place along a direction, as the detour's tests make it.
inline SMotionSegment SegmentAlong(const SPositionDir& from, const VECTOR& vDirection, float flSpeed)
{
    SPositionDir goal = from;
    goal.m_vPosition += vDirection;
    return SMotionSegment(from.m_vPosition, goal, flSpeed);
}

inline DWORD GameTime()
{
    const CTimeLog* pClock = gpCore ? gpCore->GetTimeLog() : nullptr;
    return pClock ? pClock->GetGameTime() : 0;
}
