#pragma once
// CBATPatternLeaveVL: lets a guard army leave its post when its location is not threatened: to
// join a fight near it that needs help, to take a new target when the AI is losing on victory
// points, or to hand the forms its location does not need back as a standby army.

#include "system/ai/battleai/tactics/BATPatternBase.h"

class COrzoSereg;

class CBATPatternLeaveVL final : public CBATPatternBase
{
public:
    using CBATPatternBase::CBATPatternBase;

    // True when the army got a new task.
    bool Handle(CAISeregBase* pSereg) override;
    bool IsApplicable(CAISeregBase* pSereg) override;

    // The fight the guard army should join, or -1.
    int FindFightToJoin(const COrzoSereg* pGuard) const;
    // The forms beyond those the location wants as its guard, in the army's order.
    AArray<CForm*> GetSurplusGuards(COrzoSereg* pGuard) const;
};
