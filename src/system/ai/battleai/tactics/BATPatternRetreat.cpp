/*
 * Handles armies that ask to retreat or are already retreating. A new request is met by a merge,
 * by joining a nearby fight that needs help, or by a retreat target; an army that finds none of
 * these, and the main army from the start, is made brave and has to stand. A running retreat is
 * checked again on later calls and may change to a nearer target. The searches go through the
 * army's own list of target kinds and accept only points that pass the safety test against the
 * known enemy groups.
 */
#include "system/ai/battleai/tactics/BATPatternRetreat.h"

#include "system/ai/armies/AISeregBase.h"
#include "system/ai/armies/OrzoSereg.h"
#include "system/ai/armies/SeregKindCasts.h"
#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/BattleAIFightHelper.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/ai/battleai/tactics/BATPatternCombine.h"
#include "system/ai/battleai/tactics/BATPatternSet.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/QBException.h"
#include "system/spells/victory/VictoryLocationBase.h"

namespace
{
const char* const SOURCE = "System/Ai/BattleAI/Tactics/BATPatternRetreat";
// A retreating army next to a fight that goes at least this well stays out of it.
constexpr float FIGHT_NEEDS_HELP_RATIO = 1.5f;
constexpr float NEAR_FIGHT_RADIUS = 5000.0f;
// The near search's limit: 4000 units.
constexpr float NEAR_TARGET_LIMIT_SQ = 16000000.0f;
// A point this close to a threatening group's centre (3500 units) is never safe.
constexpr float ENEMY_CLOSE_SQ = 12250000.0f;

VECTOR Minus(const VECTOR& a, const VECTOR& b)
{
    return VECTOR(a.x - b.x, a.y - b.y, a.z - b.z);
}

// The kind is left unset here; FindNearRetreatTarget and FindAnyRetreatTarget fill it in, since
// they know which entry of the army's list led to the point.
SRetreatTarget Target(MovementVertex* pCell, const CString& sName, float fDistanceSq)
{
    SRetreatTarget target;
    target.pCell = pCell;
    target.sName = sName;
    target.fDistanceSq = fDistanceSq;
    return target;
}

// The candidate replaces the best so far when it is the first or strictly nearer; either way it
// must be safe.
bool Better(const SRetreatTarget& best, float fDistanceSq)
{
    // A missing cell marks "nothing found yet", so the distance of an empty target is not read. On
    // a tie the earlier candidate stays.
    return !best.pCell || fDistanceSq < best.fDistanceSq;
}
} // namespace

bool CBATPatternRetreat::IsApplicable(CAISeregBase* pSereg)
{
    if (!pSereg)
        throw SQBException(SOURCE, 20);
    // An army that others are supporting stays, and so does one that was made brave. This is what
    // keeps MakeBrave's decision from being undone by the next request.
    if (pSereg->IsMarkedForDeletion() || pSereg->GetSupporterCount() > 0 || pSereg->IsBrave())
        return false;
    // A guard may run only from a location that the AI allows to be left; a guard army without a
    // location is not held back.
    if (const auto* pGuard = AsGuardSereg(pSereg))
        if (pGuard->GetVL() >= 0 && !GetAI()->IsVLLeavable(pGuard->GetVL()))
            return false;
    return pSereg->IsRetreatRequested() || pSereg->IsRetreating();
}

bool CBATPatternRetreat::Handle(CAISeregBase* pSereg)
{
    if (!IsApplicable(pSereg))
        return false;
    return pSereg->IsRetreating() ? HandleRunning(pSereg) : HandleRequest(pSereg);
}

bool CBATPatternRetreat::MakeBrave(CAISeregBase* pSereg, const char* pszWhy) const
{
    GetAI()->LogSereg(pSereg->GetID(), pszWhy);
    pSereg->BeBrave();
    // The false goes straight back through Handle, telling the caller that the army got no retreat
    // and is still open for other work.
    return false;
}

bool CBATPatternRetreat::HandleRequest(CAISeregBase* pSereg)
{
    GetAI()->LogSereg(pSereg->GetID(), "is handled by retreat pattern");
    if (pSereg->IsMainSereg())
        return MakeBrave(pSereg, "Main sereg does not retreat");
    if (CBATPatternCombine* pCombine = GetSet()->GetCombinePattern(); pCombine && pCombine->Handle(pSereg))
        return true;
    CBattleAIFightCommander* pCommander = GetAI()->GetFightCommander();
    const int nFight = pCommander ? pCommander->FindNearestFight(pSereg->GetPosition(), NEAR_FIGHT_RADIUS) : -1;
    // Without a commander nFight is -1, so this first test also protects the calls through
    // pCommander.
    if (nFight >= 0 && !pSereg->IsFightIgnored(nFight) &&
        pCommander->GetFightStrengthRatio(nFight) < FIGHT_NEEDS_HELP_RATIO)
    {
        // MakeVLTamadoSereg hands back the army to work with from here on, so the log, the fight
        // and the bravery all use pJoiner.
        CVLTamadoSereg* pJoiner = MakeVLTamadoSereg(pSereg);
        GetAI()->LogSeregNumber(pJoiner->GetID(), "will join fight", nFight);
        pCommander->JoinArmyToFight(nFight, pJoiner);
        // Being brave keeps the joiner from being picked up by this pattern again and pulled out
        // of the fight it was just sent to.
        pJoiner->BeBrave();
        return true;
    }
    const SRetreatTarget target = FindTarget(pSereg);
    if (target.eKind == AI_RETREAT_TARGET_NONE)
        return MakeBrave(pSereg, "is forced to be brave( no retreat target found )");
    GetAI()->LogSeregText(pSereg->GetID(), "will retreat to", target.sName);
    pSereg->SetRetreatTarget(target);
    // The plan for the location the army belonged to is dropped. A reinforce or support plan left
    // standing would make the idle pattern's FindVLToReinforce pass the location over.
    const int nVL = GetSeregVL(pSereg);
    if (nVL >= 0 && nVL < VLPlans().GetCount())
        VLPlans()[nVL].nKind = VLPLAN_NOPLAN;
    return true;
}

bool CBATPatternRetreat::HandleRunning(CAISeregBase* pSereg)
{
    // An inactive army counts as handled, and its present target stays as it is.
    if (!pSereg->IsActive())
        return true;
    GetAI()->LogSereg(pSereg->GetID(), "is handled by retreat pattern");
    // With the enemy this close the retreat is given up before a new search is made.
    if (pSereg->IsEnemyNear(gpConstArray->GetInt(BATTLEAI_ARRIVETIME_VERYCLOSE), false))
        return MakeBrave(pSereg, "is forced to be brave( enemy is too close )");
    const SRetreatTarget target = FindTarget(pSereg);
    if (target.eKind == AI_RETREAT_TARGET_NONE)
        return MakeBrave(pSereg, "is forced to be brave( no retreat target found )");
    const SRetreatTarget current = pSereg->GetRetreatTargetCopy();
    // Targets are compared by cell, so the same place found under another name or kind still
    // counts as verified.
    if (target.pCell == current.pCell)
    {
        GetAI()->LogSereg(pSereg->GetID(), "retreat target verified");
        return true;
    }
    if (!current.pCell)
        throw SQBException(SOURCE, 178);
    // Both sides are squared distances from the army. With the old target 3000 away (9000000) a
    // new one at 2000 (4000000) replaces it, while one at 3500 (12250000) does not. An equal
    // distance keeps the old target, which avoids pointless turning.
    if (DistanceSq2D(current.pCell->GetPosition(), pSereg->GetPosition()) > target.fDistanceSq)
    {
        GetAI()->LogSeregText(pSereg->GetID(), "will retreat to", target.sName);
        pSereg->SetRetreatTarget(target);
    }
    else
        GetAI()->LogSereg(pSereg->GetID(), "could have a better retreat target, but it's too far");
    return true;
}

SRetreatTarget CBATPatternRetreat::FindTarget(CAISeregBase* pSereg) const
{
    // The first pass accepts only victory locations nearer than 4000 units. The second has no
    // distance limit and also knows the meeting point and other armies, so a close location beats
    // those even if they stand earlier in the army's list.
    const SRetreatTarget target = FindNearRetreatTarget(pSereg, NEAR_TARGET_LIMIT_SQ);
    return target.eKind == AI_RETREAT_TARGET_NONE ? FindAnyRetreatTarget(pSereg) : target;
}

AArray<CBATPatternRetreat::SEnemySeregTestData> CBATPatternRetreat::BuildEnemyGroupData(
    const CAISeregBase* pSereg) const
{
    AArray<SEnemySeregTestData> aData;
    const float fCaution = GetAI()->GetCaution();
    const float fOwn = pSereg->GetStrength(true, true);
    const int nComposition = pSereg->GetComposition();
    for (const CSeregTest& group : GetAI()->GetEnemySeregTests())
    {
        if (group.GetFormCount() == 0)
            continue;
        SEnemySeregTestData data;
        // Caution enters squared. With caution 1.5 an enemy group of 100 weighs 225; against an
        // own strength of 200 the threat is 25 and the group counts, although it is half as
        // strong. With caution 1 the result is -100 and IsSafeRetreatPoint ignores the group.
        data.fThreat = fCaution * fCaution * group.GetStrength(true, true, nComposition) - fOwn;
        data.vCentre = group.GetCentre();
        // The offset points from the army to the group, the same way round as the direction to a
        // retreat point, so the two headings can be compared directly.
        data.vOffset = Minus(data.vCentre, pSereg->GetPosition());
        data.fDistanceSq = DistanceSq2D(pSereg->GetPosition(), data.vCentre);
        aData.Add(data);
    }
    return aData;
}

bool CBATPatternRetreat::IsSafeRetreatPoint(const CAISeregBase* pSereg, const VECTOR& vPoint,
                                            const AArray<SEnemySeregTestData>& aEnemies) const
{
    const float fMaxAngle = gpConstArray->GetFloat(FORM_KEEPATRANGE_MINIMALIS_SZOGKULONBSEG_MENEKULESHEZ);
    const VECTOR vDirection = Minus(vPoint, pSereg->GetPosition());
    const float fPointDistanceSq = DistanceSq2D(pSereg->GetPosition(), vPoint);
    for (const SEnemySeregTestData& enemy : aEnemies)
    {
        // A threat of exactly 0 still counts; just the groups weaker than the army are passed
        // over.
        if (enemy.fThreat < 0.0f)
            continue;
        // This refuses a way that leads up to or past the group. With an enemy 5000 ahead, a point
        // 6000 away on the same heading fails here.
        if (GetHeadingDifference(vDirection, enemy.vOffset) <= fMaxAngle && fPointDistanceSq >= enemy.fDistanceSq)
            return false;
        // The heading test lets a point short of the enemy through. One 4000 away on the line to
        // an enemy at 5000 is 1000 from its centre and fails here, while one 1000 away keeps 4000
        // between them and passes.
        if (DistanceSq2D(vPoint, enemy.vCentre) <= ENEMY_CLOSE_SQ)
            return false;
    }
    return true;
}

SRetreatTarget CBATPatternRetreat::FindOwnVLTarget(const CAISeregBase* pSereg, UINT nPlanKind,
                                                   const AArray<SEnemySeregTestData>& aEnemies) const
{
    SRetreatTarget best;
    const auto* pGuard = AsGuardSereg(pSereg);
    // The army's present place is ruled out only in the search among unplanned locations. In the
    // searches for reinforced or guarded ones nHere is -1, which matches no index, so the army may
    // choose to stay at such a location unless it is its own guard post.
    const int nHere = nPlanKind == VLPLAN_NOPLAN ? GetVLAtSereg(pSereg) : -1;
    for (int nVL = 0; nVL < VLPlans().GetCount(); ++nVL)
    {
        const CVictoryLocationBase* pLocation = gpCore->GetVictoryLocations().GetAtOrNull(nVL);
        if (!pLocation)
            throw SQBException(SOURCE, 453);
        if (pLocation->GetOwner() != GetAI()->GetPlayer() || VLPlans()[nVL].nKind != nPlanKind)
            continue;
        if ((pGuard && pGuard->GetVL() == nVL) || nVL == nHere)
            continue;
        const VECTOR vPosition = PositionOf(*pLocation);
        const float fDistanceSq = DistanceSq2D(pSereg->GetPosition(), vPosition);
        // The distance is tested first, which saves the walk through the enemy groups for
        // locations that could not win anyway. An unsafe location leaves the best so far
        // untouched.
        if (!Better(best, fDistanceSq) || !IsSafeRetreatPoint(pSereg, vPosition, aEnemies))
            continue;
        CString sName;
        sName.Format("VL%d", nVL);
        // Without a battle net the cell is null, which Better and the callers read as no target.
        best = Target(BattleNet() ? BattleNet()->GetCell(vPosition) : nullptr, sName, fDistanceSq);
    }
    return best;
}

SRetreatTarget CBATPatternRetreat::FindForeignVLTarget(const CAISeregBase* pSereg,
                                                       const AArray<SEnemySeregTestData>& aEnemies) const
{
    SRetreatTarget best;
    const int nHere = GetVLAtSereg(pSereg);
    for (int nVL = 0; nVL < VLPlans().GetCount(); ++nVL)
    {
        const CVictoryLocationBase* pLocation = gpCore->GetVictoryLocations().GetAtOrNull(nVL);
        if (!pLocation)
            throw SQBException(SOURCE, 521);
        // Whatever does not belong to the AI's player counts as foreign, and the plan kind plays
        // no part. CanLeaveVL is asked about the candidate, not about the place where the army
        // stands.
        if (pLocation->GetOwner() == GetAI()->GetPlayer() || nVL == nHere || !pSereg->CanLeaveVL(nVL))
            continue;
        const VECTOR vPosition = PositionOf(*pLocation);
        const float fDistanceSq = DistanceSq2D(pSereg->GetPosition(), vPosition);
        if (!Better(best, fDistanceSq) || !IsSafeRetreatPoint(pSereg, vPosition, aEnemies))
            continue;
        CString sName;
        sName.Format("VL%d", nVL);
        best = Target(BattleNet() ? BattleNet()->GetCell(vPosition) : nullptr, sName, fDistanceSq);
    }
    return best;
}

SRetreatTarget CBATPatternRetreat::FindSeregTarget(CAISeregBase* pSereg, bool bMainOnly,
                                                   const AArray<SEnemySeregTestData>& aEnemies) const
{
    SRetreatTarget best;
    C_Halo* pNet = BattleNet();
    // This cell is the starting point for the distances below. The throw also covers a missing
    // battle net, so pNet can be used without a test inside the loop.
    const MovementVertex* pHere = pNet ? pNet->GetCell(pSereg->GetPosition()) : nullptr;
    if (!pHere)
        throw SQBException(SOURCE, 407);
    for (CAISeregBase* pOther : Seregs())
    {
        // An army given up in this step has no forms and stands nowhere.
        if (pOther == pSereg || pOther->IsMarkedForDeletion() || (bMainOnly && !pOther->IsMainSereg()))
            continue;
        MovementVertex* pHeading = pOther->GetTargetCell(true);
        if (!pHeading)
            throw SQBException(SOURCE, 371);
        MovementVertex* pUnder = pNet->GetCell(pOther->GetPosition());
        if (!pUnder)
            throw SQBException(SOURCE, 407);
        // An army offers two points, the cell it is heading for and the cell it stands on. The
        // heading comes first and Better is strict, so at equal distance the heading wins.
        const struct
        {
            MovementVertex* pCell;
            const char* pszFormat;
        } candidates[] = {{pHeading, "Sereg%d( target )"}, {pUnder, "Sereg%d"}};
        for (const auto& candidate : candidates)
        {
            const float fDistanceSq = CellDistanceSq(pHere, candidate.pCell);
            if (!Better(best, fDistanceSq) ||
                !IsSafeRetreatPoint(pSereg, candidate.pCell->GetPosition(), aEnemies))
                continue;
            CString sName;
            // The format comes from the table above, so an entry there must take exactly one
            // integer.
            sName.Format(candidate.pszFormat, pOther->GetID());
            best = Target(candidate.pCell, sName, fDistanceSq);
        }
    }
    return best;
}

SRetreatTarget CBATPatternRetreat::FindMeetingPointTarget(const CAISeregBase* pSereg,
                                                          const AArray<SEnemySeregTestData>& aEnemies) const
{
    C_Halo* pNet = BattleNet();
    if (!pNet)
        return SRetreatTarget();
    // The side is turned into a flag, so sides other than 0 share one retreat point.
    const VECTOR vPoint = pNet->GetRetreatPoint(GetAI()->GetSide() != 0);
    MovementVertex* pCell = pNet->GetCell(vPoint);
    if (!pCell || !IsSafeRetreatPoint(pSereg, vPoint, aEnemies))
        return SRetreatTarget();
    return Target(pCell, "MeetingPoint", DistanceSq2D(pSereg->GetPosition(), vPoint));
}

SRetreatTarget CBATPatternRetreat::FindVLTargetOfKind(const CAISeregBase* pSereg, EAI_RETREAT_TARGET eKind,
                                                      const AArray<SEnemySeregTestData>& aEnemies) const
{
    switch (eKind)
    {
    case AI_RETREAT_TARGET_OWN_VL_PLANNED:
    {
        // A reinforced location goes before a guarded one even when the guarded one is nearer; the
        // second search runs only if the first finds no cell.
        const SRetreatTarget reinforced = FindOwnVLTarget(pSereg, VLPLAN_REINFORCE, aEnemies);
        return reinforced.pCell ? reinforced : FindOwnVLTarget(pSereg, VLPLAN_GUARD, aEnemies);
    }
    case AI_RETREAT_TARGET_OWN_VL:
        return FindOwnVLTarget(pSereg, VLPLAN_NOPLAN, aEnemies);
    case AI_RETREAT_TARGET_FOREIGN_VL:
        return FindForeignVLTarget(pSereg, aEnemies);
    default:
        // Kinds that are not locations give an empty target, so the near search simply moves on to
        // the next kind.
        return SRetreatTarget();
    }
}

SRetreatTarget CBATPatternRetreat::FindNearRetreatTarget(CAISeregBase* pSereg, float fLimitSq) const
{
    const AArray<SEnemySeregTestData> aEnemies = BuildEnemyGroupData(pSereg);
    // The order of the list is the order of preference. If the first kind has a point 3900 away
    // and the second one at 1000, the first is taken; a point at exactly 4000 is refused, as the
    // limit is strict.
    for (EAI_RETREAT_TARGET eKind : pSereg->GetRetreatTargetKinds())
    {
        SRetreatTarget target = FindVLTargetOfKind(pSereg, eKind, aEnemies);
        if (target.pCell && target.fDistanceSq < fLimitSq)
        {
            target.eKind = eKind;
            return target;
        }
    }
    return SRetreatTarget();
}

SRetreatTarget CBATPatternRetreat::FindAnyRetreatTarget(CAISeregBase* pSereg) const
{
    const AArray<SEnemySeregTestData> aEnemies = BuildEnemyGroupData(pSereg);
    for (EAI_RETREAT_TARGET eKind : pSereg->GetRetreatTargetKinds())
    {
        SRetreatTarget target;
        switch (eKind)
        {
        case AI_RETREAT_TARGET_MEETING_POINT:
            target = FindMeetingPointTarget(pSereg, aEnemies);
            break;
        case AI_RETREAT_TARGET_SEREG:
            target = FindSeregTarget(pSereg, false, aEnemies);
            break;
        case AI_RETREAT_TARGET_MAIN_SEREG:
            target = FindSeregTarget(pSereg, true, aEnemies);
            break;
        // The stop entry ends the search, so kinds listed after it are not tried. The target goes
        // back without a cell and with its default kind, like the empty result at the end, and the
        // stop kind itself is not reported.
        case AI_RETREAT_TARGET_STOP:
            target.sName = "No target found";
            return target;
        default:
            target = FindVLTargetOfKind(pSereg, eKind, aEnemies);
            break;
        }
        if (target.pCell)
        {
            // The kind is set once a cell is certain, because the callers judge success by the
            // kind and not by the cell.
            target.eKind = eKind;
            return target;
        }
    }
    return SRetreatTarget();
}
