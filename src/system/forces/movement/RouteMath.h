#pragma once
// Small arithmetic shared by the moving body, the route graph and the path finder: the ground
// distance between two net cells and a truncation to int that stays defined for any float.

#include "system/battlenet/MovementVertex.h"
#include "system/foundation/math/Numbers.h"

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

