#pragma once
// CBATPatternWait: ends the wait of a location attacker that got no help in front of its target;
// the army is reset to idle and the location's plan cleared so that others may take it up.

#include "system/ai/battleai/tactics/BATPatternBase.h"

class CBATPatternWait final : public CBATPatternBase
{
public:
    using CBATPatternBase::CBATPatternBase;

    bool Handle(CAISeregBase* pSereg) override;
    bool IsApplicable(CAISeregBase* pSereg) override;
};
