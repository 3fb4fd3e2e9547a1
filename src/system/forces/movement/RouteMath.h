#pragma once
// Small arithmetic shared by the moving body, the route graph and the path finder: the ground
// distance between two net cells and a truncation to int that stays defined for any float.

#include "system/battlenet/MovementVertex.h"

#include <cmath>

// The ground-plane distance between the cells' x and y; 0 when either is missing.
inline float Distance2D(const SHaloCell* pA, const SHaloCell* pB)
{
    if (!pA || !pB)
        return 0.0f;
    const float dx = static_cast<float>(pA->x) - static_cast<float>(pB->x);
    const float dy = static_cast<float>(pA->y) - static_cast<float>(pB->y);
    return std::sqrt(dx * dx + dy * dy);
}

// Toward zero; values past the int range are held at its ends and NaN gives 0.
inline int TruncateToInt(float f)
{
    if (!(f == f))
        return 0;
    if (f >= 2147483520.0f)
        return 2147483647;
    if (f <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<int>(f);
}
