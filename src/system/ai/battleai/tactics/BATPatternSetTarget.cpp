/*
 * Turns an army without a goal into an attacker by trying three goals in turn: a location, a
 * nearby fight, the strongest enemy. Handle lets ChooseVLTarget rate the locations through RateVL,
 * where a low rating wins, and stops at the first goal that gives an order. Orders go to the
 * location attacker that MakeVLTamadoSereg returns, not to the army passed in. A location attack
 * also marks the shared location plan, which keeps the next army from choosing the same location.
 */
#include "system/ai/battleai/tactics/BATPatternSetTarget.h"

#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/BattleAIFightHelper.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/ai/battleai/TravelEstimates.h"
#include "system/ai/battleai/tactics/BATPatternSet.h"
#include "system/ai/battleai/tactics/BATPatternSupport.h"
#include "system/ai/battleai/tactics/BattleAITacticBase.h"
#include "system/battlenet/Halo.h"
#include "system/battlenet/NetRecords.h"
#include "system/core/Core.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/QBException.h"
#include "system/spells/victory/VictoryLocationBase.h"

#include <cmath>

namespace
{
const char* const SOURCE = "System/Ai/BattleAI/Tactics/BATPatternSetTarget";
constexpr float FIGHT_NEEDS_HELP_RATIO = 1.5f;
constexpr float MAIN_FIGHT_RADIUS = 4000.0f;
constexpr float FIGHT_RADIUS = 8000.0f;
// A main army below this endurance does not go after the enemy's strongest group.
constexpr int FRESH_ENDURANCE = 75;
} // namespace

bool CBATPatternSetTarget::IsApplicable(CAISeregBase* pSereg)
{
    if (!pSereg)
        throw SQBException(SOURCE, 18);
    return !pSereg->IsMarkedForDeletion();
}

bool CBATPatternSetTarget::IsRouteNarrow(const CAISeregBase* pSereg, const VECTOR& vTarget) const
{
    // One bottleneck anywhere on the route is enough to call it narrow.
    return GetRouteBottlenecks(pSereg->GetPosition(), vTarget, static_cast<float>(pSereg->GetMaxFormRadius(false)),
                               static_cast<float>(pSereg->GetMaxFormRadius(true)))
               .GetCount() > 0;
}

// The rating starts as the arrival time and is scaled step by step. An arrival time of 90 at a
// location nobody holds or is capturing becomes 60, with no enemy near it 40, and with two victory
// points 20 for an ordinary army. The main army ignores points and goes by importance instead.
float CBATPatternSetTarget::RateVL(CAISeregBase* pSereg, const CVictoryLocationBase* pLocation)
{
    if (!pSereg || !pLocation)
        throw SQBException(SOURCE, 194);
    const bool bDefensive = GetTacticMode() == CBattleAITacticBase::MODE_DEFENSIVE;
    const VECTOR vLocation = PositionOf(*pLocation);
    const float fTime =
        CalcFightTime(pSereg->GetMeanSpeed(), pSereg->GetMeanMaxEndurance(), pSereg->GetEndurancePercent(),
                      std::sqrt(DistanceSq2D(pSereg->GetPosition(), vLocation)));
    // This time serves twice: as the longest march a defensive tactic accepts, and as the reach
    // within which enemy forms count as defenders of the location.
    const int nDefenseTime = gpConstArray->GetInt(BATTLEAI_ARRIVETIME_VLDEFENSE);
    if (bDefensive && fTime > static_cast<float>(nDefenseTime))
        return UNUSABLE;
    float r = fTime;
    if (!pLocation->GetOwner() && !pLocation->GetCapturingPlayer())
        r = fTime * 2.0f / 3.0f;
    AArray<CForm*> aEnemies;
    if (CBattleAIFightCommander* pCommander = GetAI()->GetFightCommander())
        pCommander->GetCandidateFormsNearPoint(vLocation, nDefenseTime, true, aEnemies);
    const int nEnemyComposition = GetFormsComposition(aEnemies);
    const float fEnemy = GetFormsStrength(aEnemies, true, true, pSereg->GetComposition());
    const float fOwn = pSereg->GetStrengthAgainst(true, true, nEnemyComposition);
    const float c = GetAI()->GetCaution();
    const float b = r;
    // With caution 1 and an own strength of 100, an enemy of 40 gives the 0.8 factor, one of 70
    // leaves the rating as it is, and one of 120 makes the location depend on help. A defensive
    // tactic accepts only the first of these.
    if (fEnemy < 0.1f)
        r = b * 2.0f / 3.0f;
    else if (c * fEnemy * 2.0f < fOwn)
        r = b * 0.8f;
    else
    {
        if (bDefensive)
            return UNUSABLE;
        if (c * fEnemy > fOwn)
        {
            const CBATPatternSupport* pSupport = GetSet()->GetSupportPattern();
            float fHelp = 0.0f;
            // Without a support pattern the help stays 0, so an enemy stronger than the army rules
            // the location out.
            if (pSupport)
                for (const SSupportingFormData& candidate : pSupport->CollectSupportersForSereg(
                         pSereg, pSupport->GetSupportTime(pSereg), nEnemyComposition, true, vLocation))
                    fHelp += candidate.fStrength;
            // Help has to close the gap: with caution 1, 120 against 100 needs more than 20 from
            // supporters, and the location then costs half as much again.
            if (c * fEnemy >= fHelp + fOwn)
                return UNUSABLE;
            r = b * 1.5f;
        }
    }
    // A location worth no points rates no better than an unusable one.
    if (!pSereg->IsMainSereg())
        return pLocation->GetVictoryPoints() > 0 ? r / static_cast<float>(pLocation->GetVictoryPoints()) : UNUSABLE;
    // Plans share their index with the core's location list. A location missing from either counts
    // as unimportant, which the main army does not take.
    const int nVL = gpCore->GetVictoryLocations().Find(const_cast<CVictoryLocationBase*>(pLocation));
    const UINT nImportance = nVL >= 0 && nVL < VLPlans().GetCount() ? VLPlans()[nVL].nImportance : VL_IMPORTANCE_NEG;
    if (nImportance == VL_IMPORTANCE_CRU)
        return r * (1.0f / 3.0f);
    if (nImportance == VL_IMPORTANCE_VIT)
        return r * 0.5f;
    return UNUSABLE;
}

int CBATPatternSetTarget::ChooseVLTarget(CAISeregBase* pSereg)
{
    if (!pSereg)
        throw SQBException(SOURCE, 132);
    const bool bMain = pSereg->IsMainSereg();
    int nBest = -1;
    float fBest = 0.0f;
    for (int nVL = 0; nVL < VLPlans().GetCount(); ++nVL)
    {
        const CVictoryLocationBase* pLocation = gpCore->GetVictoryLocations().GetAtOrNull(nVL);
        if (!pLocation)
            throw SQBException(SOURCE, 144);
        if (pLocation->GetOwner() == GetAI()->GetPlayer() || VLPlans()[nVL].nKind != VLPLAN_NOPLAN)
            continue;
        // A smaller importance value means a more important location. The route is examined last,
        // after the cheaper test has thinned out the locations.
        if (bMain && (VLPlans()[nVL].nImportance > VL_IMPORTANCE_VIT || IsRouteNarrow(pSereg, PositionOf(*pLocation))))
            continue;
        const float fRating = RateVL(pSereg, pLocation);
        // The first location rated is taken whatever its rating, so an unusable one can lead for a
        // while; the limit at the end rejects it. On equal ratings the lower index stays.
        if (nBest < 0 || fRating < fBest)
        {
            nBest = nVL;
            fBest = fRating;
        }
    }
    return nBest >= 0 && fBest <= ACCEPTABLE ? nBest : -1;
}

void CBATPatternSetTarget::AttackAlong(CVLTamadoSereg* pSereg, int nVL, const SHidedPathToVL* pPath)
{
    // A path whose kind shuts this army out is dropped, not the attack: an army of three forms
    // offered a large-army path takes the ordinary way.
    const bool bOffPath = pPath && ((pPath->m_nExtra == MAIN_ONLY_PATH_KIND && pSereg->IsMainSereg()) ||
                                    (pPath->m_nExtra == LARGE_ARMY_PATH_KIND &&
                                     pSereg->GetFormCount() < LARGE_ARMY_FORMS));
    if (pPath && !bOffPath)
    {
        GetAI()->LogSeregNumber(pSereg->GetID(), "will attack on hidden path VL", nVL);
        pSereg->AttackVLByRoute(nVL, pPath->m_aPoints);
    }
    else
    {
        GetAI()->LogSeregNumber(pSereg->GetID(), "will attack VL", nVL);
        pSereg->AttackVL(nVL);
    }
    if (nVL < VLPlans().GetCount())
        VLPlans()[nVL].nKind = VLPLAN_ATTACK;
}

void CBATPatternSetTarget::OrderAttackVL(CVLTamadoSereg* pSereg, int nVL)
{
    if (nVL < 0)
        throw SQBException(SOURCE, 323);
    const int nHere = GetVLAtSereg(pSereg);
    C_Halo* pNet = BattleNet();
    // The path depends on the location the army stands at. Away from any location, or without the
    // battle net, there is none and the attack goes the ordinary way.
    const SHidedPathToVL* pPath = nHere >= 0 && pNet ? pNet->FindHiddenPath(nVL, nHere) : nullptr;
    AttackAlong(pSereg, nVL, pPath);
}

void CBATPatternSetTarget::AttackVL(CAISeregBase* pSereg, int nVL)
{
    if (!pSereg || nVL < 0)
        throw SQBException(SOURCE, 376);
    CVLTamadoSereg* pAttacker = MakeVLTamadoSereg(pSereg);
    // When no attacker can be made, the location's plan stays untouched and other armies can still
    // choose it.
    if (!pAttacker)
        return;
    C_Halo* pNet = BattleNet();
    const int nGroup = pAttacker->GetHiddenPathGroup();
    // Here the path is found by side and deployment group, not by the army's present location as
    // in OrderAttackVL.
    const SHidedPathToVL* pPath =
        nGroup >= 0 && pNet ? pNet->FindHiddenPathVia(static_cast<int>(GetAI()->GetSide()), nVL, nGroup) : nullptr;
    AttackAlong(pAttacker, nVL, pPath);
}

void CBATPatternSetTarget::JoinFight(CAISeregBase* pSereg, int nFight)
{
    CVLTamadoSereg* pJoiner = MakeVLTamadoSereg(pSereg);
    GetAI()->LogSeregNumber(pJoiner->GetID(), "will join fight", nFight);
    GetAI()->GetFightCommander()->JoinArmyToFight(nFight, pJoiner);
}

bool CBATPatternSetTarget::AttackStrongestEnemy(CAISeregBase* pSereg)
{
    // The margin on top of caution asks for clear superiority: with caution 1 and an enemy
    // strength of 100, the AI needs more than 125.
    if (GetTacticMode() == CBattleAITacticBase::MODE_DEFENSIVE || GetAI()->GetVPRatio() >= 1.25f ||
        !pSereg->IsMainSereg() || pSereg->GetEndurancePercent() <= FRESH_ENDURANCE ||
        (GetAI()->GetCaution() + 0.25f) * GetAI()->GetEnemyStrength() >= GetAI()->GetOwnStrength())
        return false;
    // With no enemy group in sight there is nothing to attack.
    if (GetAI()->GetEnemySeregTests().GetCount() == 0)
        return false;
    MovementVertex* pCell = GetAI()->GetStrongestEnemySeregCell();
    // Enemy groups are known at this point, so a missing cell is an error and not an empty result.
    if (!pCell)
        throw SQBException(SOURCE, 98);
    if (IsRouteNarrow(pSereg, pCell->GetPosition()))
        return false;
    CVLTamadoSereg* pAttacker = MakeVLTamadoSereg(pSereg);
    GetAI()->LogSereg(pAttacker->GetID(), "will attack strongest enemy");
    pAttacker->AttackSereg(CTamadoSereg::ATTACK_STRONGEST);
    return true;
}

bool CBATPatternSetTarget::Handle(CAISeregBase* pSereg)
{
    if (!IsApplicable(pSereg))
        return false;
    const int nVL = ChooseVLTarget(pSereg);
    if (nVL != -1)
    {
        OrderAttackVL(MakeVLTamadoSereg(pSereg), nVL);
        return true;
    }
    CBattleAIFightCommander* pCommander = GetAI()->GetFightCommander();
    const float fRadius = pSereg->IsMainSereg() ? MAIN_FIGHT_RADIUS : FIGHT_RADIUS;
    const int nFight = pCommander ? pCommander->FindNearestFight(pSereg->GetPosition(), fRadius) : -1;
    if (nFight >= 0 && !pSereg->IsFightIgnored(nFight))
    {
        // A nearby fight that is going well enough ends the search: the army gets no order and the
        // strongest enemy is not considered. With no fight in range, or one the army ignores, that
        // last goal is still tried.
        if (pCommander->GetFightStrengthRatio(nFight) >= FIGHT_NEEDS_HELP_RATIO)
            return false;
        JoinFight(pSereg, nFight);
        return true;
    }
    return AttackStrongestEnemy(pSereg);
}
