#pragma once
// Small helpers shared by the moving body, the route graph and the path finder: the ground
// distance between two net cells, the core's battle net and the zero vector test (and, through
// the foundation's numbers, the truncation to int). Private to this folder.

#include "system/battlenet/Halo.h"
#include "system/battlenet/MovementVertex.h"
#include "system/core/Core.h"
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

inline C_Halo* BattleNet()
{
    return gpCore ? gpCore->GetBattleNet() : nullptr;
}

// Every coordinate exactly 0.
inline bool IsZero(const VECTOR& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}
