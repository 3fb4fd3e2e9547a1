#pragma once
// CBATPatternCombine: merges an idle, retreating or standby army into a close neighbour that
// moves alike, or sends it to help the neighbour's fight when that fight goes well enough.

#include "system/ai/battleai/tactics/BATPatternBase.h"

class CBATPatternCombine final : public CBATPatternBase
{
public:
    using CBATPatternBase::CBATPatternBase;

    bool Handle(CAISeregBase* pSereg) override;
    bool IsApplicable(CAISeregBase* pSereg) override;

    // Whether the army may be merged into the other one: near enough, few enough forms together,
    // and of a like kind (standby with standby) or a like size and speed.
    bool CanCombine(const CAISeregBase* pSereg, const CAISeregBase* pOther) const;

private:
    bool JoinOrMerge(CAISeregBase* pSereg, CAISeregBase* pOther);
};
