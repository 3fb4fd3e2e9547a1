#pragma once
// The scene's trigger report, registered by the handler's Init and called back inside the step's
// fetchResults: it turns overlaps with cells, form spheres and level objects into battle events.

#include "platform/physx/NxReports.h"

class TriggerCallback : public NxUserTriggerReport
{
public:
    void onTrigger(NxShape& triggerShape, NxShape& otherShape, NxTriggerStatus status) override;
};

inline TriggerCallback gTriggerCallback;
