#pragma once
// The five process-wide id counters of the physics elements: a new element takes its counter's
// value and moves it on; an id loaded from a file raises its counter above it, so that no later
// element of that sort gets an id already in use.

#include <cstdint>

inline std::int32_t gNextPhysicsMaterialId = 0;
inline std::int32_t gNextPhysicsActorId = 0;
inline std::int32_t gNextPhysicsJointId = 0;
inline std::int32_t gNextPhysicsShapeId = 0;
inline std::int32_t gNextPhysicsClothId = 0;

inline std::int32_t TakePhysicsId(std::int32_t& nCounter)
{
    return nCounter++;
}

// No file of ours holds ids near this; a forged one that did would run a counter past the int's
// range after a few new elements, so it keeps the counter where it stood.
inline constexpr std::int32_t MAX_RAISING_PHYSICS_ID = 1 << 30;

inline void RaisePhysicsId(std::int32_t& nCounter, std::int32_t nLoaded)
{
    if (nLoaded >= nCounter && nLoaded < MAX_RAISING_PHYSICS_ID)
        nCounter = nLoaded + 1;
}

