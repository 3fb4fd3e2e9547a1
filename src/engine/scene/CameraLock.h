#pragma once
// CCameraLock: the terrain's list of camera slots; it adds nothing to its base.

#include "engine/scene/CameraLockBase.h"

class CCameraLock : public CCameraLockBase
{
public:
    ~CCameraLock() override = default;
};
