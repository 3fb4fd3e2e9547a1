#pragma once
// The small helpers that the unit's move step files share: ground distance and the game time.
// Private to this folder: only its own files include it.

#include "system/core/Core.h"
#include "system/foundation/time/TimeLog.h"
#include "platform/d3d9/Math.h"

#include <cmath>

inline float Distance2D(const VECTOR& a, const VECTOR& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

inline DWORD GameTime()
{
    const CTimeLog* pClock = gpCore ? gpCore->GetTimeLog() : nullptr;
    return pClock ? pClock->GetGameTime() : 0;
}
