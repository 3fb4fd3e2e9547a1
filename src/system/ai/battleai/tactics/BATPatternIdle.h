#pragma once
// CBATPatternIdle: finds work for an idle army: a merge with a neighbour, guards left where it
// stands, a new target, a part sent to reinforce the own location that is worst guarded; and
// when nothing else fits it is parked as a standby army at the defence point.

#include "system/ai/battleai/tactics/BATPatternBase.h"

class CBATPatternIdle final : public CBATPatternBase
{
public:
    // The own location short of guards most, and by how many forms.
    struct SReinforcement
    {
        int nVL = -1;
        int nShortage = 0;
    };

    using CBATPatternBase::CBATPatternBase;

    // True whenever applicable: the army always gets some outcome.
    bool Handle(CAISeregBase* pSereg) override;
    bool IsApplicable(CAISeregBase* pSereg) override;

    SReinforcement FindVLToReinforce() const;
    // The new reinforcing army split off the army, or null.
    CVLTamadoSereg* ReinforceVL(CAISeregBase* pSereg);

private:
    bool LeaveGuardHere(CAISeregBase* pSereg);
};
