/*
 * Frees a waiting location attacker for new work by resetting the army and its target's plan entry
 * together.
 */
#include "system/ai/battleai/tactics/BATPatternWait.h"

#include "system/ai/armies/SeregKindCasts.h"
#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/gamedata/QBException.h"

namespace
{
const char* const SOURCE = "System/Ai/BattleAI/Tactics/BATPatternWait";
}

bool CBATPatternWait::IsApplicable(CAISeregBase* pSereg)
{
    if (!pSereg)
        throw SQBException(SOURCE, 17);
    const auto* pAttacker = AsVLAttackerSereg(pSereg);
    // An army that has supporters or supports another is left waiting, so the reset does not touch
    // such links.
    return pAttacker && pAttacker->IsWaiting() && !pSereg->IsMarkedForDeletion() &&
           pSereg->GetSupporterCount() == 0 && !pSereg->GetSupportedSereg();
}

bool CBATPatternWait::Handle(CAISeregBase* pSereg)
{
    if (!IsApplicable(pSereg))
        return false;
    // Read before Reset, so the plan entry can be found whatever the reset clears.
    const int nVL = static_cast<CVLTamadoSereg*>(pSereg)->GetTargetVL();
    if (nVL < 0)
        throw SQBException(SOURCE, 64);
    GetAI()->LogSereg(pSereg->GetID(), "is set to idle");
    pSereg->Reset();
    if (nVL < VLPlans().GetCount())
        VLPlans()[nVL].nKind = VLPLAN_NOPLAN;
    return true;
}
