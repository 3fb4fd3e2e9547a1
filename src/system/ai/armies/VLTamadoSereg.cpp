/*
 * Leads an army to a victory location, directly or over waypoints, and decides on the way whether
 * to wait for help, keep the place or count it as taken. AttackVL wipes the rival goals, and Go
 * picks the marching state from the supporting and reinforcing flags. StepState serves a running
 * fight first, then the army being supported, and only then the state's own step. A target of -1
 * means no location; Go and the marching steps answer it by turning idle, which ends the task. The
 * stored need links the steps: StepTowardVL sets it before waiting, StepWaiting recomputes it, and
 * StepAttacking holds the army while it is not zero.
 */
#include "system/ai/armies/VLTamadoSereg.h"

#include "system/ai/armies/SeregKindCasts.h"
#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/BattleAIFightHelper.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/ai/battleai/tactics/BattleAITacticBase.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/QBException.h"
#include "system/spells/victory/VictoryLocationBase.h"

#include <algorithm>

namespace
{
const char* const SOURCE = "System/Ai/Seregek/VLTamadoSereg";
const char* const BASE_SOURCE = "System/Ai/Seregek/AISeregBase";
// Below this a need counts as none.
constexpr float NO_NEED = 0.1f;

// Gives null before the core exists as well as for an index without a location, so callers test
// one result for both.
CVictoryLocationBase* LocationAt(int nVL)
{
    return gpCore ? gpCore->GetVictoryLocations().GetAtOrNull(nVL) : nullptr;
}
} // namespace

CVLTamadoSereg::CVLTamadoSereg(int nId, CLevel0AI* pAI) : CTamadoSereg(nId, pAI) {}

CVLTamadoSereg::CVLTamadoSereg(int nId, CLevel0AI* pAI, const AArray<CForm*>& aForms)
    : CTamadoSereg(nId, pAI, aForms)
{
}

CVLTamadoSereg::CVLTamadoSereg(int nId, CLevel0AI* pAI, CArmy* pArmy) : CTamadoSereg(nId, pAI, pArmy) {}

// Tasks

void CVLTamadoSereg::AttackVL(int nVL)
{
    // With no cell and cell mode, HasAttackTask is false, and that is what sends StepAttacking and
    // GetTargetCell on to the location instead of the base's march. The need is zeroed because any
    // other value would hold the army in StepAttacking.
    m_nState = STATE_INIT;
    m_bIdle = false;
    m_nTargetVL = nVL;
    m_aWaypoints.RemoveAll();
    StoreNeed(0.0f);
    m_pTargetCell = nullptr;
    m_nAttackMode = ATTACK_TARGET_CELL;
    // Both importances share one constant slot, so both read the same value.
    const bool bUnguarded = GetAI()->CanTakeVL(nVL, true);
    SetImportance(gpConstArray->GetInt(bUnguarded ? BATTLEAI_IMPORTANCE_ATTACKENEMYVL_UNGUARDED
                                                  : BATTLEAI_IMPORTANCE_ATTACKENEMYVL_GUARDED));
}

void CVLTamadoSereg::SupportVL(int nVL)
{
    AttackVL(nVL);
    // Go reads this flag to enter STATE_SUPPORTING_VL, where the army stays with a location its
    // player owns as long as enemies are near it.
    m_bSupportingVL = true;
}

void CVLTamadoSereg::ReinforceVL(int nVL)
{
    AttackVL(nVL);
    m_bReinforcingVL = true;
}

void CVLTamadoSereg::AttackVLByRoute(int nVL, const AArray<D3DXVECTOR2>& aWayPoints)
{
    m_nAttackMode = ATTACK_TARGET_CELL;
    m_pTargetCell = nullptr;
    AttackVL(nVL);
    // The route is copied only after AttackVL, which empties the waypoint list.
    m_aWaypoints = aWayPoints;
}

bool CVLTamadoSereg::IsWithinDistanceOfVL(float fDistance) const
{
    if (m_nTargetVL < 0)
        return false;
    // An army keeping its location counts as there at any distance.
    if (m_nState == STATE_KEEPING)
        return true;
    return GetDistanceSqToVL(m_nTargetVL) < fDistance * fDistance;
}

bool CVLTamadoSereg::IsNearTargetVL() const
{
    // This test reads the CLOSE constant, while IsCloseToTargetVL reads the MIDDLE one; choose
    // between them by the constant rather than by the word in the name.
    return IsWithinDistanceOfVL(gpConstArray->GetFloat(BATTLEAI_VL_DISTANCE_CLOSE));
}

bool CVLTamadoSereg::IsCloseToTargetVL() const
{
    return IsWithinDistanceOfVL(gpConstArray->GetFloat(BATTLEAI_VL_DISTANCE_MIDDLE));
}

float CVLTamadoSereg::GetDistanceToTarget()
{
    const MovementVertex* pCell = GetTargetCell(false);
    if (!pCell)
        throw SQBException(BASE_SOURCE, 1906);
    // The result is a squared distance: 2000 units come back as 4000000. Compare it with a squared
    // limit, as StepSupporting does.
    return DistanceSq2D(GetPosition(), pCell->GetPosition());
}

CVictoryLocationBase* CVLTamadoSereg::TargetLocationOrThrow(int nLine) const
{
    // For callers that cannot go on without the location; nLine goes into the exception and tells
    // which of them failed.
    CVictoryLocationBase* pLocation = LocationAt(m_nTargetVL);
    if (!pLocation)
        throw SQBException(SOURCE, nLine);
    return pLocation;
}

bool CVLTamadoSereg::IsAIPlayer(const CPlayer* pPlayer) const
{
    // No player at all counts as not the AI's, so a location without an owner or a capturer fails
    // this test.
    return pPlayer && pPlayer == GetAI()->GetPlayer();
}

MovementVertex* CVLTamadoSereg::GetCellAtNextStop() const
{
    C_Halo* pNet = BattleNet();
    // The first waypoint is always the current stop; DropWaypoint moves the next one into its
    // place, and the location itself follows when the list is empty.
    if (m_aWaypoints.GetCount() > 0)
        return pNet ? pNet->GetCellAt(m_aWaypoints[0].x, m_aWaypoints[0].y) : nullptr;
    const VECTOR vLocation = PositionOf(*TargetLocationOrThrow(__LINE__));
    return pNet ? pNet->GetCell(vLocation) : nullptr;
}

void CVLTamadoSereg::GoToVL()
{
    if (m_nTargetVL < 0)
    {
        m_bIdle = true;
        return;
    }
    MovementVertex* pCell = GetCellAtNextStop();
    if (!pCell)
        throw SQBException(SOURCE, __LINE__);
    AttackToPos(pCell, m_bRun, true);
}

void CVLTamadoSereg::WaitForVL()
{
    GetAI()->LogSeregNumber(GetID(), "will wait for VL", m_nTargetVL);
    Halt();
    m_nState = STATE_WAITING;
}

void CVLTamadoSereg::KeepVL()
{
    GetAI()->LogSeregNumber(GetID(), "will keep VL", m_nTargetVL);
    // No halt is given here, unlike in WaitForVL: a march order still under way runs on while the
    // state changes.
    m_nState = STATE_KEEPING;
}

void CVLTamadoSereg::Occupied()
{
    if (m_nTargetVL < 0)
    {
        m_bIdle = true;
        return;
    }
    // Logged before the target is cleared, or the line would show -1. StepTowardVL also comes here
    // when the tactic has detached a guard, before the location belongs to the player.
    GetAI()->LogSeregNumber(GetID(), "has occupied( or will occupy very soon ) VL", m_nTargetVL);
    m_nTargetVL = -1;
    m_bIdle = true;
    GetAI()->UpdateVPRatio();
    TacticAfterOccupation();
}

// The tactic

bool CVLTamadoSereg::TacticDetachesGuard()
{
    CBattleAITacticBase* pTactic = GetAI()->GetTactic();
    return pTactic && pTactic->DetachVLGuard(this);
}

// A location gained may turn the tactic defensive, and moves the point it defends.
void CVLTamadoSereg::TacticAfterOccupation()
{
    CBattleAITacticBase* pTactic = GetAI()->GetTactic();
    if (!pTactic)
        return;
    pTactic->UpdateMode();
    if (pTactic->GetMode() == CBattleAITacticBase::MODE_DEFENSIVE)
        pTactic->CalcDefensePoint();
}

// Slots

MovementVertex* CVLTamadoSereg::GetTargetCell(bool bFlag)
{
    // Retreat, a target cell and a chase outrank the location, and the base resolves them.
    if (IsRetreating() || HasAttackTask())
        return CTamadoSereg::GetTargetCell(bFlag);
    if (m_nTargetVL < 0)
        return CAISeregBase::GetTargetCell(bFlag);
    C_Halo* pNet = BattleNet();
    // With bFlag the answer is the location itself even when waypoints remain; without it, the
    // first waypoint stands for the target, so turning and distance checks refer to the current
    // leg.
    if (bFlag || m_aWaypoints.GetCount() == 0)
    {
        const VECTOR vLocation = PositionOf(*TargetLocationOrThrow(77));
        return pNet ? pNet->GetCell(vLocation) : nullptr;
    }
    return pNet ? pNet->GetCellAt(m_aWaypoints[0].x, m_aWaypoints[0].y) : nullptr;
}

void CVLTamadoSereg::Reset()
{
    CTamadoSereg::Reset();
    m_nTargetVL = -1;
}

void CVLTamadoSereg::Go()
{
    // Supporting wins when both flags are set. These two states go straight to the location and
    // skip the check for a cell or a chase.
    if (m_bSupportingVL)
        m_nState = STATE_SUPPORTING_VL;
    else if (m_bReinforcingVL)
        m_nState = STATE_REINFORCING_VL;
    else
    {
        m_nState = STATE_ATTACKING;
        if (HasAttackTask())
        {
            CTamadoSereg::Go();
            return;
        }
    }
    GoToVL();
}

void CVLTamadoSereg::StepState()
{
    // A fight comes before the supported army, so that StepSupporting cannot pull the army into
    // another fight or halt it in the middle of this one.
    if (m_nState == STATE_FIGHTING)
    {
        StepFighting();
        return;
    }
    if (CAISeregBase* pSupported = GetSupportedSereg())
        if (StepSupporting(*pSupported))
            return;
    switch (m_nState)
    {
    case STATE_INIT:
        StepInit();
        break;
    case STATE_ATTACKING:
        StepAttacking();
        break;
    case STATE_WAITING:
        StepWaiting();
        break;
    case STATE_KEEPING:
        StepKeeping();
        break;
    case STATE_ROTATING:
        StepRotating();
        break;
    case STATE_SUPPORTING_VL:
        StepSupportingVL();
        break;
    case STATE_REINFORCING_VL:
        StepReinforcingVL();
        break;
    default:
        break;
    }
}

// Travelling with a supported army: into its fight, away when it retreats or keeps its location
// or needs no more help, and a halt once both stand together near the target.
bool CVLTamadoSereg::StepSupporting(CAISeregBase& supported)
{
    CBattleAIFightCommander* pCommander = GetFightCommander();
    // A fight number of 0 or more means the supported army is fighting. Returning true from any
    // branch ends the whole step, while false lets the army's own state run.
    if (supported.GetFightID() >= 0)
    {
        pCommander->JoinArmyToFight(supported.GetFightID(), this);
        return true;
    }
    if (supported.IsRetreating())
    {
        LogSereg("supported sereg is retreating");
        FinishSupporting();
        return true;
    }
    // Squared once and used for both tests below: a range of 1500 gives 2250000, compared with
    // squared distances.
    const float fLimit = gpConstArray->GetFloat(BATTLEAI_COMBINESEREG_RANGE);
    const float fLimitSq = fLimit * fLimit;
    if (DistanceSq2D(supported.GetPosition(), GetPosition()) <= fLimitSq)
    {
        if (supported.IsAnyFormUnderAttack(true) || IsAnyFormUnderAttack(true))
        {
            LogSereg("supported sereg reached, attacking");
            AArray<CForm*> aEnemies;
            supported.GetEnemyFormsInReach(false, aEnemies);
            m_nFightID = pCommander->StartFight(&supported, &aEnemies);
            // A negative number means no fight was started; the army then goes on to the halting
            // test below.
            if (m_nFightID >= 0)
            {
                Fight();
                return true;
            }
        }
        if (GetDistanceToTarget() < fLimitSq)
        {
            if (IsMoving())
            {
                LogSereg("supported sereg reached, halting");
                Halt();
                SetFormsFlag14(true, true);
            }
            // Reported as handled even when the army already stands, so that its own state does
            // not order it onward while it waits beside the other.
            return true;
        }
    }
    const auto* pVLAttacker = AsVLAttackerSereg(&supported);
    if (pVLAttacker && pVLAttacker->IsOccupying())
    {
        LogSereg("supported VLTamadoSereg is keeping");
        FinishSupporting();
        return true;
    }
    // A guard with a need of -500 and a supporter of strength 300 gives -200, so the help ends; a
    // need of -200 gives 100, and the army stays.
    if (GetSeregKind(&supported) == SEREG_KIND_GUARD &&
        supported.ComputeNeed() + GetStrength(true, true) < 0.0f)
    {
        LogSereg("support no longer needed");
        FinishSupporting();
        return true;
    }
    return false;
}

// States

void CVLTamadoSereg::StepAttacking()
{
    if (CheckFight())
    {
        Fight();
        return;
    }
    if (HasAttackTask())
    {
        // The base's step asks CheckFight once more before it looks at turning and arrival.
        CTamadoSereg::StepAttacking();
        return;
    }
    if (m_nTargetVL < 0)
    {
        m_bIdle = true;
        return;
    }
    if (CanRotateHere())
    {
        Rotate();
        return;
    }
    // A need left over from waiting, even a small negative one, holds the army to fights and
    // turning until a new task clears it.
    if (GetNeed() != 0.0f)
        return;
    StepTowardVL();
}

void CVLTamadoSereg::StepTowardVL()
{
    // The order of the checks matters: ownership ends the task, a capture under way keeps the army
    // there, and only then are waiting, detaching a guard and marching on considered.
    const CVictoryLocationBase* pLocation = TargetLocationOrThrow(__LINE__);
    if (IsAIPlayer(pLocation->GetOwner()))
    {
        Occupied();
        return;
    }
    if (IsAIPlayer(pLocation->GetCapturingPlayer()))
    {
        KeepVL();
        return;
    }
    if (IsCloseToTargetVL() && !IsBrave())
    {
        // StepAttacking lets only a need of zero through to here, so the maximum acts as a floor:
        // a computed need of -3 is stored as 0 and does not hold the army at the next step.
        StoreNeed(std::max(GetVLDefenseNeed(m_nTargetVL), GetNeed()));
        if (GetNeed() > NO_NEED)
        {
            WaitForVL();
            return;
        }
    }
    // The tactic is asked last because its answer may detach forms; the cheaper conditions must
    // hold first, among them a second form to march on with.
    if (IsNearTargetVL() && GetFormCount() >= 2 && GetAI()->CanTakeVL(m_nTargetVL, true) &&
        TacticDetachesGuard())
    {
        Occupied();
        return;
    }
    if (HasReachedTarget())
    {
        // Reaching a waypoint ends one leg, and Go then orders the next. With no waypoint left the
        // location itself was the goal, so Go repeats the order toward it.
        if (m_aWaypoints.GetCount() > 0)
        {
            LogSereg("has reached current waypoint");
            DropWaypoint();
        }
        else
            LogSereg("has stopped moving unexpectedly(1)");
        Go();
        return;
    }
    if (IsMostlyIdle())
    {
        LogSereg("has stopped moving unexpectedly(2)");
        // An army stuck on the way to a waypoint gives it up and heads for the next stop, rather
        // than trying the same point again.
        if (m_aWaypoints.GetCount() > 0)
            DropWaypoint();
        Go();
        return;
    }
    UpdateRun();
}

void CVLTamadoSereg::DropWaypoint()
{
    // The list must not be empty here, as both callers check. Clearing m_bRotated allows one turn
    // for each leg of the route.
    m_aWaypoints.RemoveAt(0);
    m_bRotated = false;
}

void CVLTamadoSereg::StepWaiting()
{
    if (CheckFight())
    {
        Fight();
        SetSupportedSereg(nullptr);
        return;
    }
    if (GetSupportedSereg())
    {
        Go();
        return;
    }
    const char* pszText = "stops waiting and attacks VL(support)";
    // A single supporter is enough to march without computing the need again.
    if (GetSupporterCount() == 0)
    {
        // Called only for its exception: a missing location is reported before its defense need is
        // computed.
        TargetLocationOrThrow(714);
        StoreNeed(GetVLDefenseNeed(m_nTargetVL));
        // At exactly NO_NEED a waiting army stays, while StepTowardVL starts waiting only above
        // it, so the limit itself changes neither state.
        if (GetNeed() >= NO_NEED)
            return;
        pszText = "stops waiting and attacks VL";
    }
    GetAI()->LogSeregNumber(GetID(), pszText, m_nTargetVL);
    Go();
}

void CVLTamadoSereg::StepKeeping()
{
    // Three outcomes follow when no fight is found: owned by the AI's player ends the task, still
    // being captured by it changes nothing, and anything else sends the army marching again.
    const CVictoryLocationBase* pLocation = TargetLocationOrThrow(757);
    if (CheckFight())
    {
        Fight();
        return;
    }
    if (IsAIPlayer(pLocation->GetOwner()))
        Occupied();
    else if (!IsAIPlayer(pLocation->GetCapturingPlayer()))
        Go();
}

void CVLTamadoSereg::StepSupportingVL()
{
    if (CheckFight())
    {
        Fight();
        return;
    }
    if (m_nTargetVL < 0)
    {
        m_bIdle = true;
        return;
    }
    if (CanRotateHere())
    {
        Rotate();
        return;
    }
    const CVictoryLocationBase* pLocation = TargetLocationOrThrow(599);
    if (!IsAIPlayer(pLocation->GetOwner()))
    {
        // Lost meanwhile: the army attacks it instead, and the step goes on.
        m_bSupportingVL = false;
        // StepInit ends in Go, which reads the supporting flag, so the flag has to be false before
        // this call.
        StepInit();
    }
    AArray<CForm*> aEnemies;
    GetFightCommander()->GetCandidateFormsNearPoint(
        PositionOf(*pLocation), gpConstArray->GetInt(BATTLEAI_STRENGTH_RATIO_ARRIVETIME_MEDIUMSEREG), false,
        aEnemies);
    // Nobody left to defend against: the support is over, wherever the army stands.
    if (aEnemies.GetCount() == 0)
    {
        m_bIdle = true;
        m_nState = STATE_INIT;
        return;
    }
    UpdateRun();
    if (HasReachedTarget() || !IsMostlyIdle())
        return;
    // An idle army short of its target may still stand at the location. If a location found around
    // it has the same net index, it is in place and needs no new order.
    for (int nNear : GetAI()->GetVLsNear(GetPosition(), pLocation->GetRadius()))
        if (const CVictoryLocationBase* pNear = LocationAt(nNear))
            if (pNear->GetNetIndex() == pLocation->GetNetIndex())
                return;
    LogSereg("has stopped moving unexpectedly(3)");
    Go();
}

void CVLTamadoSereg::StepReinforcingVL()
{
    // Turning is tried before fighting here, the reverse of the other marching states;
    // StepRotating still checks for a fight, and its Go returns to this state through the
    // reinforcing flag.
    if (CanRotateHere())
    {
        Rotate();
        return;
    }
    if (CheckFight())
    {
        Fight();
        return;
    }
    // Without a location, or on arrival, the reinforcement is done.
    if (m_nTargetVL < 0 || HasReachedTarget())
    {
        m_bIdle = true;
        return;
    }
    if (IsMostlyIdle())
    {
        LogSereg("has stopped moving unexpectedly(4)");
        Go();
    }
}

void CVLTamadoSereg::LeaveFight()
{
    m_nFightID = -1;
    m_bBrave = false;
    m_bRotated = false;
    // Reset drops the location, so unlike the base army this one does not resume its march after a
    // fight. Unless it chases an enemy group, a later Go finds no goal and marks it idle.
    Reset();
}

void CVLTamadoSereg::StepFighting()
{
    CBattleAIFightCommander* pCommander = GetFightCommander();
    if (pCommander->IsFightOver(m_nFightID))
    {
        LogSereg("finished fighting");
        LeaveFight();
        return;
    }
    AArray<CForm*> aForms;
    GetForms(aForms);
    // While the commander does not release the forms, the army stays in the fight and asks again
    // at the next step.
    if (!pCommander->ReleaseFormsFromFight(m_nFightID, aForms))
        return;
    GetAI()->LogSeregNumber(GetID(), "leaves fight", m_nFightID);
    // Both the log line and this call need the fight's number, which LeaveFight sets to -1.
    IgnoreFight(m_nFightID);
    LeaveFight();
}
