/*
 * Turns an army into a location attacker, gives it the target and records the attack in that
 * location's plan.
 */
#include "system/ai/battleai/tactics/BATPatterns.h"

#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/gamedata/QBException.h"

void CBATPatternSetTarget::AttackVL(CAISeregBase* pSereg, int nVL)
{
    if (!pSereg || nVL < 0)
        throw SQBException("System/Ai/BattleAI/Tactics/BATPatternSetTarget", 376);
    CVLTamadoSereg* pAttacker = MakeVLTamadoSereg(pSereg);
    if (!pAttacker)
        return;
    GetAI()->LogSeregNumber(pAttacker->GetID(), "will attack VL", nVL);
    pAttacker->AttackVL(nVL);
    // An index beyond the plans still gets its order; no entry is written.
    if (nVL < VLPlans().GetCount())
        VLPlans()[nVL].nKind = VLPLAN_ATTACK;
}
