/*
 * Deploys the controlled forms as attacking seregs and gives each its first target among the
 * victory locations. Deployment splits the forms by speed, divides the groups towards a wanted
 * number and creates one sereg for each group placed. Targeting then sorts the locations into a
 * plan and works through it in a fixed order: near locations, the largest sereg, the rest. The
 * steps share the seregs' target locations, by which a later step passes over those already
 * served, and the tactic's mode, which must be settled before the last two steps read it.
 */
#include "system/ai/battleai/tactics/BATAltalanos.h"

#include "system/ai/armies/SeregKindCasts.h"
#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/BattleAIFightHelper.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/ai/battleai/tactics/BATPatterns.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Geometry.h"
#include "system/gamedata/QBException.h"
#include "system/spells/victory/VictoryLocationBase.h"

#include <algorithm>
#include <memory>

namespace
{
const char* const SOURCE = "System/Ai/BattleAI/Tactics/BATAltalanos";
constexpr int UNIT_CLASS_SHOOTER = 2;
constexpr int SECOND_SPLIT_REDUCTION = 3;
constexpr int RETREAT_KEY = 3;
constexpr float NEAR_DEPLOYED = 4500.0f;
constexpr float NEAR_UNDEPLOYED = 2500.0f;
// The square of 4500, because it is compared with a squared distance.
constexpr float PRIMARY_REACH_SQ = 2.025e7f;
// Both factors limit the distance from the own centre divided by that from the enemy centre, so
// smaller values mean locations nearer to us.
constexpr float SECONDARY_FACTOR = 1.75f;
constexpr float DEFENSIVE_FACTOR = 0.8f;

// Never returns null: a missing core or an index without a location throws, with nLine naming the
// place of the call.
CVictoryLocationBase* LocationAt(int nVL, int nLine)
{
    CVictoryLocationBase* pLocation = gpCore ? gpCore->GetVictoryLocations().GetAtOrNull(nVL) : nullptr;
    if (!pLocation)
        throw SQBException(SOURCE, nLine);
    return pLocation;
}

int LocationCount()
{
    return gpCore ? gpCore->GetVictoryLocations().GetCount() : 0;
}

// Victory points count twice: 3 points with distance classes 1 and 2 weigh 9.
int WeightOf(const CVictoryLocationBase& location)
{
    return 2 * location.GetVictoryPoints() + location.GetDistanceClassA() + location.GetDistanceClassB();
}

// The -1 for a form without a representative unit matches no class, so SplitAt judges such a form
// by speed alone.
int UnitClassOf(const CForm* pForm)
{
    const CUnit* pRep = pForm->GetRepresentativeUnit();
    return pRep ? static_cast<int>(pRep->m_Properties.m_nFightKind) : -1;
}

// Overwrites both groups, so it can be called again with another limit. A speed equal to the limit
// is slow, and shooters are slow at any speed.
void SplitAt(const AArray<CForm*>& aForms, float fLimit, CBattleAITacticBase::SFormGroup& fast,
             CBattleAITacticBase::SFormGroup& slow)
{
    fast = CBattleAITacticBase::SFormGroup();
    slow = CBattleAITacticBase::SFormGroup();
    for (CForm* pForm : aForms)
    {
        CBattleAITacticBase::SFormGroup& group =
            pForm->GetUnitSpeed() > fLimit && UnitClassOf(pForm) != UNIT_CLASS_SHOOTER ? fast : slow;
        group.aForms.Add(pForm);
        group.fValue += GetFormFightValue(pForm, true, true);
    }
}

// The first group of at least two forms divided in two and its halves appended; false when
// there is none.
bool DivideFirst(AArray<CBattleAITacticBase::SFormGroup>& aGroups)
{
    for (int i = 0; i < aGroups.GetCount(); ++i)
    {
        if (aGroups[i].aForms.GetCount() < 2)
            continue;
        // Copied before the removal, which drops the group that holds the list.
        const AArray<CForm*> aForms = aGroups[i].aForms;
        aGroups.RemoveAt(i);
        // The halves go to the end, so repeated calls reach the undivided groups before they halve
        // a half again.
        for (const CBattleAITacticBase::SFormGroup& half : CBattleAITacticBase::DivideForms(aForms, 2))
            aGroups.Add(half);
        return true;
    }
    return false;
}
} // namespace

int CBATAltalanos::GetTacticLevel() const
{
    return GetAI()->GetFormCount() < 10 ? 10 : 0;
}

// Deployment

void CBATAltalanos::SplitFastForms(const AArray<CForm*>& aForms, SFormGroup& fast, SFormGroup& slow)
{
    const int nLimit = gpConstArray->GetInt(BATTLEAI_FASTFORMLIMIT);
    SplitAt(aForms, static_cast<float>(nLimit), fast, slow);
    // The lower limit is tried only when nothing passed the first. With a limit of 20, forms above
    // 17 then become the fast ones; the group may still stay empty, for instance when all are
    // shooters.
    if (fast.aForms.GetCount() == 0)
        SplitAt(aForms, static_cast<float>(nLimit - SECOND_SPLIT_REDUCTION), fast, slow);
}

// Forms and locations must both be numerous enough: 13 forms with 6 locations give 4, with 5
// locations 3, and with 3 locations only 2.
int CBATAltalanos::TargetSeregCount(int nForms, int nLocations)
{
    if (nForms > 12 && nLocations > 5)
        return 4;
    if (nForms > 6 && nLocations > 3)
        return 3;
    return 2;
}

// Starts from at most one group of each speed and halves groups until their number reaches the
// target. Fast groups are divided first. For 8 slow forms and 4 locations the target is 3: the one
// group is halved, then one of its halves is halved again.
void CBATAltalanos::PlanDeployGroups(const SFormGroup& fast, const SFormGroup& slow, int nForms,
                                     int nLocations, AArray<SFormGroup>& aFastGroups,
                                     AArray<SFormGroup>& aSlowGroups)
{
    aFastGroups.RemoveAll();
    aSlowGroups.RemoveAll();
    if (fast.aForms.GetCount() > 0)
        aFastGroups.Add(fast);
    if (slow.aForms.GetCount() > 0)
        aSlowGroups.Add(slow);
    const int nTarget = TargetSeregCount(nForms, nLocations);
    while (aFastGroups.GetCount() + aSlowGroups.GetCount() < nTarget)
    {
        if (DivideFirst(aFastGroups))
            continue;
        // Slow groups are divided only when there is no fast one. One fast and 11 slow forms with
        // 4 locations want 3 groups but stay at 2.
        if (aFastGroups.GetCount() > 0)
            break;
        const int nSlow = aSlowGroups.GetCount();
        if ((nForms < 6 && nSlow > 1) || (nForms < 12 && nSlow > 2))
            break;
        // Ends the loop when every group is down to a single form and the target cannot be
        // reached.
        if (!DivideFirst(aSlowGroups))
            break;
    }
}

// Places slow groups before fast ones and stops at the first that cannot be placed; seregs added
// before that stay with the tactic.
bool CBATAltalanos::Deploy(int)
{
    CLevel0AI* pAI = GetAI();
    const int nForms = pAI->GetFormCount();
    if (nForms == 0)
    {
        pAI->Log("Controlled forms is empty!");
        return false;
    }
    SFormGroup fast;
    SFormGroup slow;
    SplitFastForms(pAI->GetControlledForms(), fast, slow);
    AArray<SFormGroup> aFastGroups;
    AArray<SFormGroup> aSlowGroups;
    PlanDeployGroups(fast, slow, nForms, LocationCount(), aFastGroups, aSlowGroups);
    // A group of more forms than an army holds would be placed as an army of none.
    for (const SFormGroup& group : WithinArmySize(aSlowGroups))
        if (!DeployGroup(group, "Slow"))
            return false;
    for (const SFormGroup& group : WithinArmySize(aFastGroups))
        if (!DeployGroup(group, "Fast"))
            return false;
    pAI->Log("Tactic Altalanos has successfully deployed");
    return true;
}

bool CBATAltalanos::DeployGroup(const SFormGroup& group, const char* pszSpeed)
{
    CLevel0AI* pAI = GetAI();
    int nZone = -1;
    CArmy* pArmy = nullptr;
    if (!pAI->DeployForms(group.aForms, nZone, pArmy))
        return false;
    // A reported success must come with an army, since everything below works on it.
    if (!pArmy)
        throw SQBException(SOURCE, 131);
    // The pointer owns the sereg until AddSereg receives it, so an exception during the setup
    // deletes it.
    auto pSereg = std::make_unique<CVLTamadoSereg>(pAI->GetNextSeregId(), pAI);
    pSereg->SetArmy(pArmy);
    pSereg->UpdatePosition();
    pSereg->SetHiddenPathGroup(nZone);
    AArray<EAI_RETREAT_TARGET> aKinds;
    // Without retreat targets under this key the sereg keeps the kinds it was created with.
    if (GetRetreatTargets(RETREAT_KEY, aKinds))
        pSereg->SetRetreatTargetKinds(aKinds);
    CString sLine;
    sLine.Format("%d %s VLTamadoSereg created %s", pSereg->GetID(), pszSpeed,
                 FormatArmyFormIds(pArmy).GetString());
    pAI->Log(sLine);
    pSereg->Regroup(false);
    AddSereg(pSereg.release());
    return true;
}

// First targets

void CBATAltalanos::SetInitialTargets(bool bDeployed)
{
    CLevel0AI* pAI = GetAI();
    PrepareInitialTargets(bDeployed);
    if (pAI->GetOwnFormCount() == 0)
        return;
    pAI->Log("Setting initial targets ");
    // A fixed order that every run and peer shares: creation order.
    std::stable_sort(Seregs().begin(), Seregs().end(),
                     [](const CAISeregBase* a, const CAISeregBase* b) { return a->GetID() < b->GetID(); });
    // Both centres are taken once, so that planning and the later choice of targets compare
    // distances from the same points.
    const VECTOR vEnemy = pAI->GetEnemyFormCentre();
    const VECTOR vOwn = pAI->GetOwnFormCentre();
    // Not const, because SetTargetForLargest changes the secondary list that SetTargetForRemaining
    // then uses.
    SVLTargetPlan plan = PlanVLs(vOwn, vEnemy);
    LogVLPlan(plan);
    // Must come before the target steps: in defensive mode the largest sereg skips the secondary
    // locations and ChooseVLFor narrows its choice.
    CheckDefensiveSwitch(plan.nearMap);
    GuardNearVLs(plan.nearMap);
    SetTargetForLargest(plan.nPrimary, plan.aSecondary);
    SetTargetForRemaining(vOwn, vEnemy, plan.aSecondary, plan.aAccidental);
    pAI->Log("Set initial targets finished ");
}

// Puts each location in at most one place: primary, near, secondary or accidental. Of several
// critical locations the last becomes primary, and a sole location is primary whatever its
// importance. The primary never enters the near map, even with a sereg beside it.
CBATAltalanos::SVLTargetPlan CBATAltalanos::PlanVLs(const VECTOR& vOwn, const VECTOR& vEnemy) const
{
    SVLTargetPlan plan;
    const int nCount = LocationCount();
    const float fNear = GetAI()->IsDeployed() ? NEAR_DEPLOYED : NEAR_UNDEPLOYED;
    for (int i = 0; i < nCount; ++i)
    {
        const VECTOR vLocation = PositionOf(*LocationAt(i, 175));
        // A location without a plan entry counts as VL_IMPORTANCE_NEG and can still become an
        // accidental target.
        const UINT nImportance =
            GetVLPlans().GetCount() > i ? GetVLPlans()[i].nImportance : VL_IMPORTANCE_NEG;
        if (nImportance == VL_IMPORTANCE_CRU || nCount == 1)
        {
            plan.nPrimary = i;
            continue;
        }
        // The map entry comes into being with the first sereg in range, so the count below tells
        // whether there was one.
        for (int s = 0; s < GetSeregCount(); ++s)
            if (DistanceSq2D(GetSereg(s)->GetPosition(), vLocation) < fNear * fNear)
                plan.nearMap[i].Add(GetSereg(s));
        if (plan.nearMap.count(i) > 0)
            continue;
        // At 3000 from our centre and 2000 from the enemy's the ratio is 1.5 and the location is
        // listed; at 4000 and 2000 it is 2 and the location is left out.
        if (PointDistance(vLocation, vOwn) / PointDistance(vLocation, vEnemy) < SECONDARY_FACTOR)
            (nImportance == VL_IMPORTANCE_VIT ? plan.aSecondary : plan.aAccidental).Add(i);
    }
    return plan;
}

void CBATAltalanos::LogVLPlan(const SVLTargetPlan& plan) const
{
    CString sNear = "Near VLs: ";
    for (const auto& [nVL, aSeregs] : plan.nearMap)
    {
        CString sIds;
        for (const CAISeregBase* pSereg : aSeregs)
        {
            CString sId;
            sId.Format("%d ", pSereg->GetID());
            sIds += sId;
        }
        CString sEntry;
        // An entry reads "3( 5 7 )": location 3 with seregs 5 and 7 near it.
        sEntry.Format("%d( %s)  ", nVL, sIds.GetString());
        sNear += sEntry;
    }
    GetAI()->Log(sNear);
    CString sPrimary;
    sPrimary.Format("Primary VL: %d", plan.nPrimary);
    GetAI()->Log(sPrimary);
    auto list = [](const char* pszHead, const AArray<int>& aVLs)
    {
        CString sText = pszHead;
        for (int nVL : aVLs)
        {
            CString sEntry;
            sEntry.Format("%d ", nVL);
            sText += sEntry;
        }
        return sText;
    };
    GetAI()->Log(list("Secondary VLs: ", plan.aSecondary));
    GetAI()->Log(list("Accidental VLs: ", plan.aAccidental));
}

// Compares the victory points of the near locations with those of all locations. With 6 of 10
// points near and a requirement of 50 percent, 0.6 exceeds 0.5 and the mode changes; an exactly
// equal share does not change it.
void CBATAltalanos::CheckDefensiveSwitch(const NearMap& nearMap)
{
    float fTotal = 0.0f;
    for (int i = 0; i < LocationCount(); ++i)
        fTotal += static_cast<float>(LocationAt(i, 304)->GetVictoryPoints());
    float fNear = 0.0f;
    for (const auto& entry : nearMap)
        fNear += static_cast<float>(LocationAt(entry.first, 304)->GetVictoryPoints());
    const float fRequired =
        static_cast<float>(gpConstArray->GetInt(BATTLEAI_DEFENSEMODE_REQUIREMENT_VL_PERCENT)) * 0.01f;
    // Locations worth nothing give no share to defend.
    if (fTotal > 0.0f && fNear / fTotal > fRequired)
    {
        GetAI()->Log("Switching to defensive mode!");
        SetMode(MODE_DEFENSIVE);
    }
}

// Serves each near location once: by a sereg that the guard pattern accepts, otherwise by a form
// detached from the weakest attacker without a target location.
void CBATAltalanos::GuardNearVLs(const NearMap& nearMap)
{
    GetAI()->Log("Guard or occupy near VLs");
    CBATPatternGuardVL* pGuardVL = GetPatterns().GetGuardVLPattern();
    for (const auto& [nVL, aSeregs] : nearMap)
    {
        CAISeregBase* pWeakest = nullptr;
        float fWeakest = 0.0f;
        bool bGuarded = false;
        for (CAISeregBase* pSereg : aSeregs)
        {
            // Asked before the attacker test, so seregs that already have a target or are no
            // attackers can be taken as guards too. The first one accepted ends the search.
            if (pGuardVL && pGuardVL->GetGuardsWanted(nVL) > 0 && pGuardVL->LeaveGuard(pSereg, nVL))
            {
                bGuarded = true;
                break;
            }
            const auto* pAttacker = AsVLAttackerSereg(pSereg);
            if (!pAttacker || pAttacker->GetTargetVL() >= 0)
                continue;
            float fValue = pSereg->GetStrength(true, true);
            // Halving makes cavalry the likelier choice: a cavalry sereg of strength 100 counts as
            // 50 and goes before another of 60.
            if (pSereg->GetComposition() == FORMS_COMPOSITION_CAVALRY)
                fValue *= 0.5f;
            if (!pWeakest || fValue < fWeakest)
            {
                pWeakest = pSereg;
                fWeakest = fValue;
            }
        }
        // Called only for its check, which throws when the index has no location.
        LocationAt(nVL, 362);
        if (bGuarded || !pWeakest)
            continue;
        CBATPatternBase* pFirst = GetPatterns().GetFirstPattern();
        // Only the detached sereg is sent. The weakest one gets no target here, so it stays
        // available to the later steps.
        if (CVLTamadoSereg* pDetached = pFirst ? pFirst->DetachFastestForm(pWeakest) : nullptr)
            AttackVL(pDetached, nVL);
    }
}

// Has no effect when the tactic has no set-target pattern.
void CBATAltalanos::AttackVL(CAISeregBase* pSereg, int nVL)
{
    if (CBATPatternSetTarget* pSetTarget = GetPatterns().GetSetTargetPattern())
        pSetTarget->AttackVL(pSereg, nVL);
}

// A single bottleneck is enough. The answer holds for this sereg only, as it depends on its
// present position and the radii of its forms.
bool CBATAltalanos::HasBottleneck(const CAISeregBase* pSereg, const VECTOR& vTarget) const
{
    const auto fWidth = static_cast<float>(pSereg->GetMaxFormRadius(false));
    const auto fNarrow = static_cast<float>(pSereg->GetMaxFormRadius(true));
    return GetRouteBottlenecks(pSereg->GetPosition(), vTarget, fWidth, fNarrow).GetCount() > 0;
}

// Tries the primary location, then the heaviest secondary one with a clear route, then the centre
// of the locations; if that route is narrow too, the sereg gets no target.
void CBATAltalanos::SetTargetForLargest(int nPrimary, AArray<int>& aSecondary)
{
    CLevel0AI* pAI = GetAI();
    pAI->Log("Set target for Largest sereg");
    CAISeregBase* pLargest = GetLargestSereg();
    auto* pAttacker = AsVLAttackerSereg(pLargest);
    if (!pAttacker || pAttacker->IsMarkedForDeletion() || pAttacker->GetTargetVL() >= 0)
    {
        pAI->Log("No Largest sereg, or Largest sereg attacks a near VL");
        return;
    }
    const int nId = pAttacker->GetID();
    if (nPrimary >= 0)
    {
        const VECTOR vPrimary = PositionOf(*LocationAt(nPrimary, 175));
        // A bottleneck rules out the primary only from 4500 away or more; closer than that the
        // sereg attacks regardless.
        if (!HasBottleneck(pAttacker, vPrimary) ||
            DistanceSq2D(vPrimary, pAttacker->GetPosition()) < PRIMARY_REACH_SQ)
        {
            AttackVL(pAttacker, nPrimary);
            return;
        }
        CString sLine;
        sLine.Format("VL %d( primary ) ignored cause of stricture(s) on the path", nPrimary);
        pAI->LogSereg(nId, sLine);
    }
    if (aSecondary.GetCount() > 0 && GetMode() != MODE_DEFENSIVE)
    {
        int nBest = -1;
        int nBestWeight = 0;
        for (int nVL : aSecondary)
        {
            const CVictoryLocationBase& location = *LocationAt(nVL, 175);
            if (HasBottleneck(pAttacker, PositionOf(location)))
            {
                CString sLine;
                sLine.Format("VL %d ignored cause of stricture(s) on the path", nVL);
                pAI->LogSereg(nId, sLine);
                continue;
            }
            // The comparison is strict, so the first of equally heavy locations is kept.
            if (nBest < 0 || WeightOf(location) > nBestWeight)
            {
                nBest = nVL;
                nBestWeight = WeightOf(location);
            }
        }
        if (nBest >= 0)
        {
            AttackVL(pAttacker, nBest);
            // Removed so that no other sereg is given it as well. The primary that was passed over
            // takes a place in the list, because another sereg may be able to reach it.
            aSecondary.Remove(nBest);
            if (nPrimary >= 0)
                aSecondary.Add(nPrimary);
            return;
        }
    }
    const VECTOR vCentre = pAI->GetVLCentre();
    if (HasBottleneck(pAttacker, vCentre))
    {
        pAI->LogSereg(nId, "attack to VL sulypont canceled cause of sticture(s) on the path");
        pAI->LogSereg(nId, "has no target");
        return;
    }
    pAI->LogSereg(nId, "will attack on VL sulypont( no reasonable target )");
    pAttacker->SetTargetPos(vCentre.x, vCentre.y);
}

int CBATAltalanos::ChooseVLFor(const CAISeregBase* pSereg, const AArray<int>& aList, const VECTOR& vOwn,
                               const VECTOR& vEnemy) const
{
    int nBest = -1;
    float fBest = 0.0f;
    for (int nVL : aList)
    {
        const VECTOR vLocation = PositionOf(*LocationAt(nVL, 175));
        const float f = PointDistance(vLocation, vOwn) / PointDistance(vLocation, vEnemy);
        // Tests the ratio before any doubling, so a location at 0.7 behind a bottleneck stays
        // eligible, at a cost of 1.4.
        if (GetMode() == MODE_DEFENSIVE && !(f < DEFENSIVE_FACTOR))
            continue;
        const float fCost = HasBottleneck(pSereg, vLocation) ? 2.0f * f : f;
        if (nBest < 0 || fCost < fBest)
        {
            nBest = nVL;
            fBest = fCost;
        }
    }
    return nBest;
}

// Removals from the accidental list affect a copy, while those from the secondary list reach the
// caller's plan.
void CBATAltalanos::SetTargetForRemaining(const VECTOR& vOwn, const VECTOR& vEnemy, AArray<int>& aSecondary,
                                          AArray<int> aAccidental)
{
    CLevel0AI* pAI = GetAI();
    pAI->Log("Set target for remaining seregek");
    const CAISeregBase* pLargest = GetLargestSereg();
    // Evaluated afresh in both loops, so a sereg given a location in the first is passed over in
    // the second. The largest is excluded because it has had its turn, even if it ended without a
    // target.
    auto targetless = [&](CAISeregBase* pSereg) -> CVLTamadoSereg*
    {
        auto* pAttacker = AsVLAttackerSereg(pSereg);
        if (!pAttacker || pAttacker->IsMarkedForDeletion() || pAttacker->GetTargetVL() >= 0 ||
            pSereg == pLargest)
            return nullptr;
        return pAttacker;
    };
    for (int i = GetSeregCount() - 1; i >= 0; --i)
    {
        CVLTamadoSereg* pAttacker = targetless(GetSereg(i));
        if (!pAttacker)
            continue;
        // Accidental locations are used only once the secondary list is empty, even if ChooseVLFor
        // rejects every secondary one left.
        AArray<int>* pList = aSecondary.GetCount() > 0    ? &aSecondary
                             : aAccidental.GetCount() > 0 ? &aAccidental
                                                          : nullptr;
        if (!pList)
            continue;
        const int nVL = ChooseVLFor(pAttacker, *pList, vOwn, vEnemy);
        if (nVL < 0)
            continue;
        AttackVL(pAttacker, nVL);
        // Each location goes to one sereg at most, so the lists may run out before the seregs do.
        pList->Remove(nVL);
    }
    const VECTOR vCentre = pAI->GetVLCentre();
    // Whoever is still without a location heads for the centre, here without the bottleneck test
    // that the largest sereg has to pass.
    for (int i = 0; i < GetSeregCount(); ++i)
        if (CVLTamadoSereg* pAttacker = targetless(GetSereg(i)))
        {
            pAttacker->SetTargetPos(vCentre.x, vCentre.y);
            pAI->LogSereg(pAttacker->GetID(), "will attack on VL sulypont");
        }
}
