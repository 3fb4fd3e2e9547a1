/*
 * Releases guard armies from locations the AI says may be left. Handle first looks for a fight to
 * join, then, with a victory-point ratio below 0.7, offers the army to the target pattern, and
 * otherwise splits off the forms the location does not want and puts them on standby. The guard
 * pattern decides which forms are kept, so both patterns share one measure of a sufficient guard.
 */
#include "system/ai/battleai/tactics/BATPatternLeaveVL.h"

#include "system/ai/armies/OrzoSereg.h"
#include "system/ai/armies/SeregKindCasts.h"
#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/tactics/BATPatternGuardVL.h"
#include "system/ai/battleai/tactics/BATPatternSet.h"
#include "system/ai/battleai/tactics/BATPatternSetTarget.h"
#include "system/gamedata/QBException.h"

namespace
{
const char* const SOURCE = "System/Ai/BattleAI/Tactics/BATPatternLeaveVL";
constexpr float FIGHT_NEEDS_HELP_RATIO = 1.5f;
constexpr float NEAR_FIGHT_RADIUS = 4000.0f;
constexpr float FAR_FIGHT_RADIUS = 6000.0f;
// Below these victory-point ratios a guard goes to the last fight or to a new target.
constexpr float ARMAGEDDON_VP_RATIO = 1.2f;
constexpr float LOSING_VP_RATIO = 0.7f;
} // namespace

bool CBATPatternLeaveVL::IsApplicable(CAISeregBase* pSereg)
{
    if (GetAI()->GetStayPut())
        return false;
    // The stay-put test comes first, so a null army throws only when the AI is free to move.
    if (!pSereg)
        throw SQBException(SOURCE, 24);
    if (pSereg->IsMarkedForDeletion())
        return false;
    const auto* pGuard = AsGuardSereg(pSereg);
    return pGuard && !pGuard->IsFighting() && !pGuard->IsAmbushing() && pGuard->GetVL() >= 0 && !pGuard->IsVLLost();
}

int CBATPatternLeaveVL::FindFightToJoin(const COrzoSereg* pGuard) const
{
    const CBattleAIFightCommander* pCommander = GetAI()->GetFightCommander();
    if (!pCommander)
        return -1;
    // Just the nearest fight in the radius is judged. If its strength ratio is 1.5 or more the
    // result is -1, even when a fight further out is going badly.
    auto nearWell = [&](float fRadius)
    {
        const int nFight = pCommander->FindNearestFight(pGuard->GetPosition(), fRadius);
        return nFight >= 0 && pCommander->GetFightStrengthRatio(nFight) < FIGHT_NEEDS_HELP_RATIO ? nFight : -1;
    };
    if (const int nFight = nearWell(NEAR_FIGHT_RADIUS); nFight >= 0)
        return nFight;
    // Past the near radius a guard is released only for the sake of a last fight: the ratio must
    // be below 1.2 and such a fight must exist. A needy fight 5500 away is then preferred, and
    // without one the last fight is taken at whatever distance.
    if (GetAI()->GetVPRatio() >= ARMAGEDDON_VP_RATIO || pGuard->IsVLLost())
        return -1;
    const int nArmageddon = pCommander->FindArmageddonFight();
    if (nArmageddon < 0)
        return -1;
    const int nFight = nearWell(FAR_FIGHT_RADIUS);
    return nFight >= 0 ? nFight : nArmageddon;
}

AArray<CForm*> CBATPatternLeaveVL::GetSurplusGuards(COrzoSereg* pGuard) const
{
    AArray<CForm*> aSurplus;
    const CBATPatternGuardVL* pGuardVL = GetSet()->GetGuardVLPattern();
    if (!pGuardVL || pGuard->GetVL() < 0 || pGuard->GetFormCount() == 0)
        return aSurplus;
    AArray<CForm*> aKept;
    // The guard army is put through the same choice as an army leaving a guard. With 6 plain foot
    // forms and 2 wanted, 2 are kept and 4 are surplus; if the wanted number covers the army,
    // nothing is.
    pGuardVL->ChooseGuardForms(pGuard, pGuard->GetVL(), pGuardVL->GetGuardsWanted(pGuard->GetVL()), aKept);
    if (aKept.GetCount() >= pGuard->GetFormCount())
        return aSurplus;
    AArray<CForm*> aForms;
    pGuard->GetForms(aForms);
    for (CForm* pForm : aForms)
        if (!aKept.Contains(pForm))
            aSurplus.Add(pForm);
    return aSurplus;
}

bool CBATPatternLeaveVL::Handle(CAISeregBase* pSereg)
{
    if (!IsApplicable(pSereg))
        return false;
    auto* pGuard = AsGuardSereg(pSereg);
    if (!pGuard)
        throw SQBException(SOURCE, 57);
    if (!GetAI()->IsVLLeavable(pGuard->GetVL()))
        return false;
    if (const int nFight = FindFightToJoin(pGuard); nFight >= 0)
    {
        GetAI()->LogSeregNumber(pGuard->GetID(), "will join fight", nFight);
        // The commander needs no null test here, because FindFightToJoin gives -1 without one.
        GetAI()->GetFightCommander()->JoinArmyToFight(nFight, MakeVLTamadoSereg(pGuard));
        return true;
    }
    if (GetAI()->GetVPRatio() < LOSING_VP_RATIO)
    {
        CVLTamadoSereg* pAttacker = MakeVLTamadoSereg(pGuard);
        CBATPatternSetTarget* pSetTarget = GetSet()->GetSetTargetPattern();
        if (pSetTarget && pSetTarget->Handle(pAttacker))
            return true;
    }
    const AArray<CForm*> aSurplus = GetSurplusGuards(pGuard);
    if (aSurplus.GetCount() == 0)
        return false;
    GetAI()->LogSereg(pGuard->GetID(), "is splitted");
    pGuard->RemoveForms(aSurplus);
    // A location that wants no guard makes the whole army surplus, which leaves it empty.
    if (pGuard->GetFormCount() == 0)
        pGuard->MarkForDeletion();
    CreateKeszenletiSereg(aSurplus);
    return true;
}
