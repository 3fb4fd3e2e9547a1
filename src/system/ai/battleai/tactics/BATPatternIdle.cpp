/*
 * Gives an idle army something to do by trying other patterns in a fixed order: merging, leaving
 * guards where it stands, taking a target, reinforcing a location of its own side, and at last
 * standby. A step ends the chain when it has dealt with the whole army; guard and reinforcement
 * splits that leave forms behind let the rest go on to the next step. FindVLToReinforce and
 * ReinforceVL rely on the guard pattern for the numbers wanted, the budget and the choice of
 * forms.
 */
#include "system/ai/battleai/tactics/BATPatternIdle.h"

#include "platform/mfc/String.h"
#include "system/ai/armies/KeszenletiSereg.h"
#include "system/ai/armies/SeregKindCasts.h"
#include "system/ai/armies/TamadoSereg.h"
#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/BattleAIFightHelper.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/ai/battleai/tactics/BATPatternCombine.h"
#include "system/ai/battleai/tactics/BATPatternGuardVL.h"
#include "system/ai/battleai/tactics/BATPatternSet.h"
#include "system/ai/battleai/tactics/BATPatternSetTarget.h"
#include "system/ai/battleai/tactics/BattleAITacticBase.h"
#include "system/core/Core.h"
#include "system/gamedata/QBException.h"
#include "system/spells/victory/VictoryLocationBase.h"

#include <algorithm>

namespace
{
const char* const SOURCE = "System/Ai/BattleAI/Tactics/BATPatternIdle";
} // namespace

bool CBATPatternIdle::IsApplicable(CAISeregBase* pSereg)
{
    if (GetAI()->GetStayPut() || !pSereg)
        return false;
    const auto* pAttacker = AsAttackerSereg(pSereg);
    return pSereg->IsIdle() && !(pAttacker && pAttacker->IsInFightState());
}

bool CBATPatternIdle::LeaveGuardHere(CAISeregBase* pSereg)
{
    const int nHere = GetVLAtSereg(pSereg);
    // A location already planned for guarding gets no further guard from here.
    if (nHere < 0 || (nHere < VLPlans().GetCount() && VLPlans()[nHere].nKind == VLPLAN_GUARD))
        return false;
    CBATPatternGuardVL* pGuard = GetSet()->GetGuardVLPattern();
    // True means that the whole army went into the guard. If forms remain the result is false
    // although a guard was split off, and Handle goes on with the rest.
    return pGuard && pGuard->LeaveGuard(pSereg, nHere) && pSereg->IsMarkedForDeletion();
}

bool CBATPatternIdle::Handle(CAISeregBase* pSereg)
{
    if (!IsApplicable(pSereg))
        return false;
    if (CBATPatternCombine* pCombine = GetSet()->GetCombinePattern(); pCombine && pCombine->Handle(pSereg))
        return true;
    if (LeaveGuardHere(pSereg))
        return true;
    if (CBATPatternSetTarget* pSetTarget = GetSet()->GetSetTargetPattern(); pSetTarget && pSetTarget->Handle(pSereg))
        return true;
    // ReinforceVL does its split as part of this condition. An army with forms left over fails the
    // last test and falls through to standby, so the mark must be tested after the call.
    if (pSereg->GetComposition() != FORMS_COMPOSITION_CAVALRY && ReinforceVL(pSereg) &&
        pSereg->IsMarkedForDeletion())
        return true;
    MakeKeszenletiSereg(pSereg)->Wake();
    return true;
}

CBATPatternIdle::SReinforcement CBATPatternIdle::FindVLToReinforce() const
{
    SReinforcement best;
    int nBestScore = 0;
    const CBATPatternGuardVL* pGuard = GetSet()->GetGuardVLPattern();
    const CBattleAITacticBase* pTactic = GetSet()->GetTactic();
    const int nCount = gpCore ? gpCore->GetVictoryLocations().GetCount() : 0;
    for (int nVL = 0; nVL < nCount; ++nVL)
    {
        const CVictoryLocationBase* pLocation = gpCore->GetVictoryLocations().GetAtOrNull(nVL);
        if (!pLocation)
            throw SQBException(SOURCE, 152);
        // With a tactic the owner it expects decides, so a location can count as own or foreign
        // ahead of its present state.
        const CPlayer* pOwner = pTactic ? pTactic->GetExpectedVLOwner(pLocation) : pLocation->GetOwner();
        const UINT nPlan = nVL < VLPlans().GetCount() ? VLPlans()[nVL].nKind : VLPLAN_NOPLAN;
        if (!pGuard || pOwner != GetAI()->GetPlayer() || nPlan == VLPLAN_REINFORCE || nPlan == VLPLAN_SUPPORT)
            continue;
        const int nWanted = pGuard->GetGuardsWanted(nVL);
        const int nGuards = pGuard->CountGuards(nVL);
        if (nWanted < nGuards)
            continue;
        // An unguarded location scores double: wanting 2 with none there gives 4 and beats one
        // that wants 5 and has 2, which gives 3. Equal scores keep the lower index. A fully
        // guarded location can be the first best with score 0; its shortage of 0 then makes
        // ReinforceVL stop.
        const int nScore = nGuards == 0 ? 2 * nWanted : nWanted - nGuards;
        if (best.nVL < 0 || nScore > nBestScore)
        {
            best = {nVL, nWanted - nGuards};
            nBestScore = nScore;
        }
    }
    return best;
}

CVLTamadoSereg* CBATPatternIdle::ReinforceVL(CAISeregBase* pSereg)
{
    if (!pSereg)
        throw SQBException(SOURCE, 100);
    const SReinforcement target = FindVLToReinforce();
    CBATPatternGuardVL* pGuard = GetSet()->GetGuardVLPattern();
    if (target.nVL < 0 || target.nShortage <= 0 || !pGuard)
        return nullptr;
    // The shortage is cut to the guard budget, so a spent budget sends nobody from an army that
    // has forms.
    const int nCount = std::min(target.nShortage, pGuard->GetGuardBudget());
    AArray<CForm*> aChosen;
    pGuard->ChooseGuardForms(pSereg, target.nVL, nCount, aChosen);
    if (aChosen.GetCount() == 0)
        return nullptr;
    pSereg->RemoveForms(aChosen);
    if (pSereg->GetFormCount() == 0)
        pSereg->MarkForDeletion();
    CVLTamadoSereg* pReinforcement = CreateVLTamadoSereg(aChosen);
    pReinforcement->ReinforceVL(target.nVL);
    CString sLine;
    // Format takes variable arguments, so the form list goes in as a plain character pointer; the
    // temporary string behind it lives until the call ends.
    sLine.Format("Sereg %d reinforces VL %d with forms %s", pReinforcement->GetID(), target.nVL,
                 FormatFormIds(aChosen).GetString());
    GetAI()->Log(sLine);
    return pReinforcement;
}
