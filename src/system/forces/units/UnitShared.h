#pragma once
// The small helpers that the unit's move step files share: ground distance and the game time.
// Private to this folder: only its own files include it.

#include "system/core/Core.h"
#include "system/foundation/time/TimeLog.h"
#include "platform/d3d9/Math.h"

#include <cmath>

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
    const float flLength = std::sqrt(v.x * v.x + v.y * v.y);
    if (flLength < 1e-10f)
        return VECTOR();
    return VECTOR(v.x / flLength, v.y / flLength, 0.0f);
}

inline DWORD GameTime()
{
    const CTimeLog* pClock = gpCore ? gpCore->GetTimeLog() : nullptr;
    return pClock ? pClock->GetGameTime() : 0;
}
