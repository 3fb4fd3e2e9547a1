/*
 * Looks through the tactic's army list for a neighbour that an unoccupied army can strengthen. The
 * first neighbour that passes CanCombine settles the matter: if it is in a running fight the army
 * is sent to help there, otherwise its forms move over and the emptied army is marked for
 * deletion. The list is not shortened here, which is why marked armies are skipped on both sides
 * of the pairing.
 */
#include "system/ai/battleai/tactics/BATPatternCombine.h"

#include "platform/mfc/String.h"
#include "system/ai/armies/KeszenletiSereg.h"
#include "system/ai/armies/OrzoSereg.h"
#include "system/ai/armies/SeregKindCasts.h"
#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/QBException.h"

namespace
{
// Above this many forms a merged army grows too unwieldy to move as one.
constexpr int MAX_COMBINED_FORMS = 16;
// A fight at this strength ratio or more needs no help from a neighbour.
constexpr float FIGHT_NEEDS_HELP_RATIO = 1.5f;

bool IsStandby(const CAISeregBase* pSereg)
{
    return AsStandbySereg(pSereg) != nullptr;
}
} // namespace

bool CBATPatternCombine::IsApplicable(CAISeregBase* pSereg)
{
    if (!pSereg)
        throw SQBException("System/Ai/BattleAI/Tactics/BATPatternCombine", 17);
    if (pSereg->IsMarkedForDeletion())
        return false;
    return pSereg->IsIdle() || pSereg->IsRetreatRequested() || pSereg->IsRetreating() || IsStandby(pSereg);
}

// The test is not symmetric: the first army is the one that would give up its forms, and the
// second receives them.
bool CBATPatternCombine::CanCombine(const CAISeregBase* pSereg, const CAISeregBase* pOther) const
{
    const float fRange = gpConstArray->GetFloat(BATTLEAI_COMBINESEREG_RANGE);
    if (DistanceSq2D(pSereg->GetPosition(), pOther->GetPosition()) > fRange * fRange)
        return false;
    // A total of exactly 16 forms is still allowed.
    if (pSereg->GetFormCount() + pOther->GetFormCount() > MAX_COMBINED_FORMS)
        return false;
    // Two standby armies need no likeness in size or speed, so this answer comes before those
    // tests.
    if (IsStandby(pSereg))
        return IsStandby(pOther);
    // The receiver may be larger without limit here but at most two forms smaller: an army of 6
    // joins one of 4, not one of 3.
    if (pOther->GetFormCount() < pSereg->GetFormCount() - 2)
        return false;
    const float fSpeed = pSereg->GetMeanSpeed();
    const float fOtherSpeed = pOther->GetMeanSpeed();
    // With a neighbour of mean speed 20, the army's own mean speed must lie between 15 and 25,
    // both included.
    return fSpeed >= 0.75f * fOtherSpeed && fSpeed <= 1.25f * fOtherSpeed;
}

bool CBATPatternCombine::Handle(CAISeregBase* pSereg)
{
    if (!IsApplicable(pSereg))
        return false;
    for (int i = 0; i < Seregs().GetCount(); ++i)
    {
        CAISeregBase* pOther = Seregs()[i];
        if (pOther == pSereg || pOther->IsMarkedForDeletion() || !CanCombine(pSereg, pOther))
            continue;
        // The answer is final even when it is false: neighbours further down the list are not
        // tried in this call.
        return JoinOrMerge(pSereg, pOther);
    }
    return false;
}

bool CBATPatternCombine::JoinOrMerge(CAISeregBase* pSereg, CAISeregBase* pOther)
{
    CBattleAIFightCommander* pCommander = GetAI()->GetFightCommander();
    const int nFight = pOther->GetFightID();
    if (nFight != -1 && pCommander && !pCommander->IsFightOver(nFight))
    {
        // A neighbour whose fight goes well enough is neither helped nor merged with, so the army
        // is left as it was.
        if (pCommander->GetFightStrengthRatio(nFight) >= FIGHT_NEEDS_HELP_RATIO)
            return false;
        // When the army is not yet an attacker, this empties and marks it and returns a new one.
        // From here on only pHelper may be used for the fight.
        CVLTamadoSereg* pHelper = MakeVLTamadoSereg(pSereg);
        if (!pHelper)
            return false;
        pCommander->JoinArmyToFight(nFight, pHelper);
        // The helper is in the fight now: a retreat it was asked for is served, and asking the
        // retreat pattern again would join it to the same fight at every step.
        pHelper->DropRetreatRequest();
        CString sLine;
        sLine.Format("Fight %d will be supported by sereg %d ", nFight, pHelper->GetID());
        GetAI()->Log(sLine);
        return true;
    }
    // The copy has to be taken before the army is emptied. The army object itself lives on,
    // marked, so its identifier can still be logged below.
    const AArray<CForm*> aForms = pSereg->GetFormsCopy();
    pSereg->RemoveAllForms();
    pOther->AddForms(aForms);
    pSereg->MarkForDeletion();
    CString sLine;
    // Logged after the forms have moved, so the list shows the neighbour with its new forms.
    sLine.Format("Sereg %d is combined to Sereg %d%s", pSereg->GetID(), pOther->GetID(),
                 pOther->GetFormIdsText().GetString());
    GetAI()->Log(sLine);
    if (AsGuardSereg(pOther) || AsVLAttackerSereg(pOther) || IsStandby(pOther))
        pOther->StepInit();
    return true;
}
