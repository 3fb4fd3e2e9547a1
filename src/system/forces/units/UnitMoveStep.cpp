// The unit move step: every game step a soldier walks towards its target (its formation place)
// on its own, at a speed that follows its form's, and settles what it meets on the way. A
// blocked soldier escalates, one step at a time, from pushing and trampling to sliding along an
// obstacle, side-stepping, a short grid route and angled detours.

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/movement/GridRouteSearch.h"
#include "system/forces/movement/PathFinder.h"
#include "system/forces/movement/PlacementChecker.h"
#include "system/forces/units/DetourTurns.h"
#include "system/forces/units/FailedDetours.h"
#include "system/forces/units/InPathForms.h"
#include "system/forces/units/KeptBlocker.h"
#include "system/forces/units/RenderUnit.h"
#include "system/forces/units/StepAtDistance.h"
#include "system/forces/units/Unit.h"
#include "system/forces/units/UnitShared.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/constants/StepConstants.h"
#include "system/foundation/math/Geometry.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/foundation/time/TimeLog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace
{
bool SameXY(const VECTOR& a, const VECTOR& b) { return a.x == b.x && a.y == b.y; }

// How many units' followed pointers hold each address; a unit's reset and its end let its own go.
// A unit that goes while others follow it stays counted, which only keeps the kept blocker's
// answer from that address. Never destroyed: units outlive the statics.
std::unordered_map<const CUnit*, int>& FollowerCounts()
{
    static auto* pCounts = new std::unordered_map<const CUnit*, int>;
    return *pCounts;
}

bool SameBits(float a, float b)
{
    std::uint32_t na = 0;
    std::uint32_t nb = 0;
    std::memcpy(&na, &a, sizeof(na));
    std::memcpy(&nb, &b, sizeof(nb));
    return na == nb;
}

bool SameBitsXYZ(const VECTOR& a, const VECTOR& b)
{
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

// The place tests of a blocked soldier's route and detour search: all are made from where it
// stands, no farther off than its steps reach, while nothing else moves.
class CLocalPlaceTestScope
{
public:
    CLocalPlaceTestScope(const CUnit* pUnit, float flRange)
    {
        if (gpCore)
            gpCore->BeginLocalPlaceTests(pUnit, flRange);
    }
    ~CLocalPlaceTestScope()
    {
        if (gpCore)
            gpCore->EndLocalPlaceTests();
    }
    CLocalPlaceTestScope(const CLocalPlaceTestScope&) = delete;
    CLocalPlaceTestScope& operator=(const CLocalPlaceTestScope&) = delete;
};

// Whether some form among the unit's neighbours stands or reforms, so that one of its soldiers
// may be in his path. Asked after every step taken, from one place: made part of it, so that the
// common answer costs no call of the whole look. Only a soldier of another form of his player
// can be in the path of one whose form does not stand: while no such form stands or reforms,
// the neighbours are not looked up.
[[gnu::always_inline]] inline bool AnyFormAroundStandsOrReforms(const CUnit& unit)
{
    // Mostly no form stands at all: told by one count before the soldier's form is read.
    if (CForm::CCountedState::CountStandingOrReforming() == 0)
        return false;
    const CForm* pForm = unit.GetForm();
    if (!gpCore || !pForm ||
        (pForm->GetState() != CForm::STATE_STANDING && pForm->m_nState.CountOthersOfPlayer() == 0))
        return false;
    const CPlacementChecker::SFormGroups* pGroups = nullptr;
    if (!gpCore->GetPlacementChecker()->FindNeighbours(&unit, &pGroups))
        return false;
    return FormsFromFirstStandingOrReforming(*pGroups) != 0;
}

// Whether the search's kept blockers tell that a turn is blocked at its first probe, as the
// direction test's place test would find it. Most turns are: made part of the search's loop,
// with no call.
[[gnu::always_inline]] inline bool FirstProbeKeptBlocked(const SPositionDir& from, const VECTOR& vTry, float flSpeed,
                                                         float flDt, CKeptBlocker& kept)
{
    const VECTOR vFirst = ProbePlace(from.m_vPosition, SegmentAlong(from, vTry, flSpeed), flDt);
    return kept.Blocks(vFirst.x, vFirst.y);
}

// The at-target test of a measured distance, for a unit of the form pForm (or of none). Asked
// twice in every move step and in every try noted in place: made part of each. The move step
// passes the form it holds, so that its tests read no form pointer again.
[[gnu::always_inline]] inline bool AtTargetDistance(const CUnit& unit, const CForm* pForm,
                                                    const SStepConstants& constants, float flDistance,
                                                    bool bRefilling, bool bGivingWay)
{
    const float flRandomTolerance = constants.fStandTolerance * unit.GetPersonalRandom();
    float flTolerance = flRandomTolerance;
    if (bRefilling)
        flTolerance =
            unit.GetBlockCount() <= 1
                ? flRandomTolerance
                : gpConstArray->GetFloat(UNIT_ILYEN_TAVOLSAGBAN_ALLHAT_MEG_A_CELJATOL_MOVEINGTOANOTHERSLOT);
    else if (bGivingWay)
        flTolerance = gpConstArray->GetFloat(UNIT_ILYEN_TAVOLSAGBAN_ALLHAT_MEG_A_CELJATOL_KITERESKOR);
    else if (pForm && pForm->IsMovingState())
        flTolerance = 0.0f;
    return flDistance <= flTolerance;
}
} // namespace

void CUnit::SetGivingWay(bool bGivingWay, CUnit* pUnit)
{
    m_fGoingToSlot = bGivingWay;
    FollowUnit(bGivingWay ? pUnit : nullptr);
}

void CUnit::SetFollowedUnit(CUnit* pUnit) { FollowUnit(pUnit); }

void CUnit::ClearFollowedUnit() { FollowUnit(nullptr); }

void CUnit::FollowUnit(CUnit* pUnit)
{
    if (pUnit == m_pFollowedUnit)
        return;
    std::unordered_map<const CUnit*, int>& counts = FollowerCounts();
    if (m_pFollowedUnit)
        if (const auto it = counts.find(m_pFollowedUnit); it != counts.end() && --it->second == 0)
            counts.erase(it);
    m_pFollowedUnit = pUnit;
    if (pUnit)
        ++counts[pUnit];
}

bool CUnit::MayHaveFollowers() const { return FollowerCounts().count(this) != 0; }

void CUnit::SetSideStep(bool bSideStep, const VECTOR& vSideStep)
{
    m_fSideStep = bSideStep;
    if (!bSideStep)
        return;
    m_vSideStep = vSideStep;
    m_flDetourLeft = gpConstArray->GetFloat(UNIT_MILYEN_TAVOLSAGIG_LEP_UGYANABBA_AZ_IRANYBA_KERULESKOR_MAX);
}

bool CUnit::IsAtTarget(const VECTOR& vPoint, bool bRefilling, bool bGivingWay) const
{
    return AtTargetDistance(*this, m_pForm, GetStepConstants(), Distance2D(GetPosition(), vPoint), bRefilling,
                            bGivingWay);
}

bool CUnit::IsAtTargetDistance(float flDistance, bool bRefilling, bool bGivingWay) const
{
    return AtTargetDistance(*this, m_pForm, GetStepConstants(), flDistance, bRefilling, bGivingWay);
}

// A free step taken from the target's own tolerance tells whether the soldier stays in place.
// Asked only within a move step.
void CUnit::NoteStepInPlace(const SStep& step)
{
    if (step.bFree && AtTargetDistance(*this, m_pForm, StepConstantsAsRead(),
                                       Distance2D(GetPosition(), m_TargetPos.m_vPosition), m_fBlocked, m_fGoingToSlot))
        m_fInPlace = step.bArrived;
}

bool CUnit::IsNearUnitObstacle() const
{
    return m_pCell && (m_pCell->flags & (MovementVertex::FLAG_NEAR_UNIT_OBSTACLE | MovementVertex::FLAG_UNUSED_MARK));
}

void CUnit::Arrive(bool bResetWait)
{
    if (bResetWait)
        m_flWaitAccumulator = 0.0f;
    m_fCatchingUp = false;
    m_fInPlace = true;
    m_fMoving = false;
    SetSideStep(false, VECTOR());
}

void CUnit::UnitMoveStep(float flDt)
{
    if (!m_pForm)
        return;
    CForm& form = *m_pForm;
    m_flTimeSinceStep += flDt;
    if (m_flKnockdownTimer > 0.0f && !m_fGoingToSlot)
    {
        m_flKnockdownTimer = std::max(0.0f, m_flKnockdownTimer - flDt);
        if (m_flKnockdownTimer > 0.0f)
            return;
    }

    const VECTOR& vTarget = m_TargetPos.m_vPosition;
    const int nState = form.GetState();
    if (nState == CForm::STATE_FIGHTING && m_fCatchingUp && !(form.HasHero() && form.GetUnit(0) == this))
    {
        const float dx = vTarget.x - m_Pos.m_vPosition.x;
        const float dy = vTarget.y - m_Pos.m_vPosition.y;
        if (dx * dx + dy * dy >= GetStepConstants().fStragglerLostSq)
        {
            // A straggler left far behind its fighting form is lost.
            Sebez(m_Properties.m_nHitPoints, SEBZES_FALL, nullptr, true);
            return;
        }
    }
    if (nState == CForm::STATE_CAMPING && m_fInPlace)
        return;
    if (m_pRenderUnit && m_pRenderUnit->IsInAnimationClass(AC_CHEERING, false))
        return;

    // The step's one test of the table's stamp: its pieces read the copy as it is here.
    const SStepConstants& constants = GetStepConstants();
    // A soldier with a place in his form stands for the base time and a share, no less than
    // nought, of the random time: a wait short of the base is short of the whole, which then
    // needs no division.
    const auto shortOfStand = [&]
    {
        return m_flWaitAccumulator < constants.fFightStandTime && constants.fFightStandTimeRandom >= 0.0f &&
               m_nUnitIndex >= 0;
    };
    if (nState == CForm::STATE_FIGHTING && !shortOfStand())
    {
        const int nUnits = std::max(form.GetUnitCount(), 1);
        const float flStand =
            constants.fFightStandTime +
            constants.fFightStandTimeRandom * (static_cast<float>(m_nUnitIndex) / static_cast<float>(nUnits));
        if (m_flWaitAccumulator >= flStand && !IsTargetAlongHeadings())
        {
            m_flWaitAccumulator += flDt;
            if (m_flWaitAccumulator - flStand >= gpConstArray->GetFloat(UNIT_HARCBAN_ENNYI_ALLAS_UTAN_UJRA_ELINDUL))
                m_flWaitAccumulator = 0.0f;
            return;
        }
    }

    // Nothing in the step sets another form: the form held is the unit's own at every test.
    if (m_fGoingToSlot && AtTargetDistance(*this, &form, constants, Distance2D(GetPosition(), vTarget), false, true))
    {
        SetGivingWay(false, nullptr);
        SetTargetPosition(GetFormationPlace());
    }
    // Nothing the at-target test reads is written before it is asked again below: a soldier of
    // an idle form not at its place here is not there below either. Nor is the soldier or his
    // target moved before the step's first try, which measures the same ground distance.
    const float flToTarget = Distance2D(GetPosition(), m_TargetPos.m_vPosition);
    const bool bIdle = form.IsIdleOrArrived();
    if (bIdle && AtTargetDistance(*this, &form, constants, flToTarget, m_fBlocked, m_fGoingToSlot))
    {
        m_dwMoveMode = 0;
        return;
    }

    m_fInPlace = false;
    if (m_fBlocked &&
        GameTime() - m_dwLastBlockTime > gpConstArray->GetUInt(UNIT_FELTOLTES_MAXIMALIS_VANDORLASI_IDO_MSEC))
    {
        m_flWaitTimer = gpConstArray->GetFloat(UNIT_VARAKOZASI_IDO_FELTOLTES_ELOTT_SEC) *
                        CRandomGenerator::GetInstance().RandFloatRange(
                            RANDOM_SIMULATION, 1.0f,
                            gpConstArray->GetFloat(UNIT_FELTOLTES_KOZBEN_MEGALLAS_IDOSZORZO_MAXIMUM), __FILE__,
                            __LINE__);
        m_dwLastBlockTime = GameTime();
        return;
    }
    if (!bIdle && AtTargetDistance(*this, &form, constants, flToTarget, m_fBlocked, m_fGoingToSlot))
    {
        m_fInPlace = true;
        m_fMoving = flToTarget != 0.0f;
        m_flWaitAccumulator = 0.0f;
        m_fBlocked = false;
        return;
    }

    m_flTimeSinceStep = 0.0f;
    m_fInPlace = false;
    m_fMoving = true;
    SPositionDir placement;
    bool bArrived = false;
    if (!StepTowardsTarget(flDt, flToTarget, placement, bArrived))
    {
        m_dwMoveMode = 0;
        return;
    }
    VECTOR vStep = placement.m_vPosition - m_Pos.m_vPosition;
    vStep.z = 0.0f;
    const bool bSteady = RecordSteadyHeading(vStep);
    if (!bSteady)
    {
        m_dwMoveMode = 0;
        return;
    }
    if (m_dwMoveMode == 0 && !m_fAccelerating)
    {
        m_fAccelerating = true;
        m_flAccelTime = 0.0f;
        m_flAccelFactor = gpConstArray->GetFloat(IsOnFoot() ? UNIT_GYALOGOS_GYORSULAS_SEBESSEGSZORZO_KEZDOERTEK
                                                            : UNIT_LOVASOK_GYORSULAS_SEBESSEGSZORZO_KEZDOERTEK);
    }
    m_dwMoveMode = 1;
    SetPosition(placement.m_vPosition);

    // A standing soldier of another of the side's forms in the way is pushed aside. A soldier of
    // a standing form finds only his own form's soldiers in the way, so he looks for none; nor
    // does one with no form around that stands or reforms. The neighbours are only read, so the
    // look asks for them again.
    if (m_pForm && m_pForm->GetState() == CForm::STATE_STANDING)
        return;
    if (!AnyFormAroundStandsOrReforms(*this))
        return;
    if (CUnit* pInPath = FindUnitInPath(vStep))
        if (pInPath->GetForm() != m_pForm && pInPath->GetForm() && !pInPath->GetForm()->HasBuiltInAbility15())
            PushAside(flDt, form.GetBaseSpeed(), pInPath, 0);
}

void CUnit::ComputeStepSpeeds(float flDt, float& flS1, float& flS2)
{
    CForm& form = *m_pForm;
    flS1 = form.GetSpeed();
    float flAnimation = form.m_fSlopeFactor;
    if (m_fAccelerating)
    {
        m_flAccelTime += flDt;
        const bool bFoot = IsOnFoot();
        if (m_flAccelTime > gpConstArray->GetFloat(bFoot ? UNIT_GYALOGOS_GYORSULAS_SEBESSEGSZORZO_NOVELES_IDOKOZ_SEC
                                                         : UNIT_LOVASOK_GYORSULAS_SEBESSEGSZORZO_NOVELES_IDOKOZ_SEC))
        {
            m_flAccelTime = 0.0f;
            m_flAccelFactor += gpConstArray->GetFloat(bFoot ? UNIT_GYALOGOS_GYORSULAS_SEBESSEGSZORZO_NOVELES_ERTEK
                                                            : UNIT_LOVASOK_GYORSULAS_SEBESSEGSZORZO_NOVELES_ERTEK);
            if (m_flAccelFactor >= 1.0f)
            {
                m_flAccelFactor = 1.0f;
                m_fAccelerating = false;
            }
        }
        flS1 = flS1 * m_flAccelFactor;
        flAnimation = form.m_fSlopeFactor * m_flAccelFactor;
    }
    const bool bFighting = form.GetState() == CForm::STATE_FIGHTING;
    if (bFighting && (m_fInMelee || m_fEngaged))
    {
        flAnimation = StepConstantsAsRead().fFightSpeedFactor;
        flS1 = form.GetUnitSpeed() * flAnimation;
    }
    PushAnimationSpeed(flAnimation);
    if (m_pRenderUnit)
        m_pRenderUnit->SetAnimationSpeed(GetMeanAnimationSpeed());
    // All three only read: the form's own run flag and state go before the attack test, which
    // asks the enemy out of line.
    const bool bHurry =
        form.IsRunning() || form.GetState() == CForm::STATE_ROUTED || form.IsAttackingOrArmyAttacking();
    flS2 = flS1 * (bHurry ? StepConstantsAsRead().fCatchUpChargeFactor : StepConstantsAsRead().fCatchUpWalkFactor);
    if (!IsOnFoot() && bFighting)
        flS2 = flS2 * 0.7f;
}

void CUnit::PushAnimationSpeed(float flSpeed)
{
    const bool bAlike = m_SpeedRing.GetCount() > 0 && m_SpeedRing.GetAt(0) == flSpeed;
    // A ring full of one value, pushed that value again, stays as it is: the same bits move one
    // place on. Not for nought, whose two signs compare alike but are not the same bits.
    if (bAlike && flSpeed != 0.0f && m_nSpeedsAlike >= m_SpeedRing.GetCapacity())
        return;
    m_nSpeedsAlike = bAlike ? std::min(m_nSpeedsAlike + 1, m_SpeedRing.GetCapacity()) : 1;
    m_SpeedRing.Push(flSpeed);
}

// The mean of the speed ring, newest first. A ring full of one value has the mean it had the
// last time it was full of that value, so a soldier at a steady pace sums it once.
float CUnit::GetMeanAnimationSpeed()
{
    const float flNewest = m_SpeedRing.GetAt(0);
    const bool bSteady = m_SpeedRing.GetCount() == m_SpeedRing.GetCapacity() && m_nSpeedsAlike >= m_SpeedRing.GetCount();
    if (bSteady && flNewest == m_flSteadySpeed)
        return m_flSteadySpeedMean;
    float flSum = 0.0f;
    m_SpeedRing.VisitNewestFirst([&flSum](float flSpeed) { flSum += flSpeed; });
    const float flMean = flSum / static_cast<float>(m_SpeedRing.GetCount());
    if (bSteady)
    {
        m_flSteadySpeed = flNewest;
        m_flSteadySpeedMean = flMean;
    }
    return flMean;
}

// Asked only of a soldier the move step found away from his target, from one place only, so it
// is made part of it. Until a block is settled (a push or a trample, which may move others or
// hurt him) nothing writes what the at-target test reads, so the tries before one go without the
// in-place note, which would change nothing.
[[gnu::always_inline]] inline bool CUnit::StepTowardsTarget(float flDt, float flToTarget,
                                                            SPositionDir& placement, bool& bArrived)
{
    CForm& form = *m_pForm;
    SetStateColour(255, 255, 255, 1.0f, false);
    m_fDetourStep = false;
    SStepInput in;
    in.flDt = flDt;
    in.vTarget = m_TargetPos.m_vPosition;
    in.flDistance = Distance3D(m_Pos.m_vPosition, in.vTarget);
    in.flToTarget = flToTarget;
    ComputeStepSpeeds(flDt, in.flS1, in.flS2);
    bArrived = false;

    if (form.GetState() == CForm::STATE_ROUTED)
        return StepRouted(in, placement, bArrived);

    if (form.IsIdleOrArrived() && form.GetState() != CForm::STATE_FIGHTING &&
        in.flDistance < StepConstantsAsRead().fGiveUpWaitingDistance &&
        !IsPlaceFree(in.vTarget.x, in.vTarget.y, nullptr, nullptr))
    {
        m_fCatchingUp = false;
        m_fInPlace = true;
        m_fMoving = in.flDistance > 0.0f;
        return false;
    }

    // Only a soldier already catching up searches a route; a first blocked try goes straight on
    // to the detour. The blocked step's place answer comes back for the detour to reuse.
    const bool bWasCatchingUp = m_fCatchingUp;
    SKnownPlace known;
    if (bWasCatchingUp ? StepCatchingUp(in, placement, bArrived, known)
                       : StepFirstTry(in, placement, bArrived, known))
        return true;

    const int nDetourSteps = gpConstArray->GetInt(UNIT_KERULES_ENNYI_LEPESRE_ELORE_KELL_JONAK_LENNIE_A_KERULOIRANYNAK);
    const CLocalPlaceTestScope localTests(this, in.flS2 * flDt * static_cast<float>(std::max(nDetourSteps, 1)));
    if (bWasCatchingUp && StepByRouteSearch(in, placement, bArrived, known))
        return true;

    if (std::trunc(m_Pos.m_vPosition.x) == std::trunc(in.vTarget.x) &&
        std::trunc(m_Pos.m_vPosition.y) == std::trunc(in.vTarget.y))
    {
        m_fMoving = false;
        return false;
    }
    return StepByDetour(in, nDetourSteps, placement, known);
}

// A routed soldier runs straight for its place, through everything.
bool CUnit::StepRouted(const SStepInput& in, SPositionDir& placement, bool& bArrived)
{
    if (in.flS1 * in.flDt >= in.flDistance)
    {
        placement = m_TargetPos;
        bArrived = true;
        return true;
    }
    const SMotionSegment segment(m_Pos.m_vPosition, m_TargetPos, in.flS1);
    bool bEnd = false;
    placement = m_Pos.MoveAlong(in.flDt, segment, bEnd);
    return true;
}

bool CUnit::StepFirstTry(const SStepInput& in, SPositionDir& placement, bool& bArrived, SKnownPlace& known)
{
    m_flWaitAccumulator = 0.0f;
    const SStep direct = TryStepAtDistance(in.flDt, m_TargetPos, in.flS1, in.flDistance, in.flToTarget);
    bool bBlocked = !direct.bFree;
    // A free try, or one blocked by no soldier, has no block to settle.
    if (bBlocked && direct.pBlocker)
        ResolveBlock(bBlocked, in.flDt, direct.pBlocker);
    m_fCatchingUp = true;
    SetStateColour(73, 228, 69, 1.0f, false);
    if (bBlocked)
    {
        // Still blocked, the block was not settled, so nothing was pushed or hurt.
        known = SKnownPlace{true, direct.placement.m_vPosition.x, direct.placement.m_vPosition.y, direct.bPlaceFree,
                            direct.pBlocker};
        return false;
    }
    if (direct.bArrived)
    {
        m_fCatchingUp = false;
        m_fInPlace = true;
        m_fMoving = false;
    }
    placement = direct.placement;
    bArrived = direct.bArrived;
    return true;
}

// Asked at every move step of a soldier catching up, from one place only: made part of it.
[[gnu::always_inline]] inline bool CUnit::StepCatchingUp(const SStepInput& in, SPositionDir& placement,
                                                         bool& bArrived, SKnownPlace& known)
{
    if (m_pForm->GetState() == CForm::STATE_FIGHTING)
        m_fEngaged = true;
    m_flWaitAccumulator += in.flDt;
    SMaybeStep direct;
    return StepThroughOthers(in, placement, bArrived, direct) || StepOnSideStep(in, placement, bArrived) ||
           StepOnOrAside(in, placement, bArrived, direct, known);
}

// Left behind long enough, the soldier walks through other soldiers, not obstacles. A pass
// blocked by no soldier changes nothing, and its try is the step straight on: it comes back
// as known.
bool CUnit::StepThroughOthers(const SStepInput& in, SPositionDir& placement, bool& bArrived, SMaybeStep& known)
{
    const float flPassAfter = gpConstArray->GetFloat(m_pForm->GetFlag(CForm::FLAG_WITHDRAWAL)
                                                         ? UNIT_LEMARADT_ENNYI_IDO_UTAN_BARMIN_KERESZTULMEHET_CSAPATKIVONASKOR
                                                         : UNIT_LEMARADT_ENNYI_IDO_UTAN_BARMIN_KERESZTULMEHET);
    // The tests read nothing they change: the soldier's own wait, mostly too short, goes first.
    if (!(m_flWaitAccumulator > flPassAfter) || !gpCore || gpCore->GetTimeMultiplier() != 1.0f)
        return false;
    const SStep pass = TryStepAtDistance(in.flDt, m_TargetPos, in.flS2, in.flDistance, in.flToTarget);
    bool bPassBlocked = !pass.bFree;
    if (bPassBlocked && pass.pBlocker)
        ResolveBlock(bPassBlocked, in.flDt, pass.pBlocker);
    if (bPassBlocked && !pass.pBlocker)
    {
        known.step = pass;
        known.bTried = true;
        return false;
    }
    placement = pass.placement;
    if (SameXY(placement.m_vPosition, in.vTarget))
    {
        Arrive(true);
        bArrived = true;
    }
    return true;
}

bool CUnit::StepOnSideStep(const SStepInput& in, SPositionDir& placement, bool& bArrived)
{
    if (!m_fSideStep)
        return false;
    SPositionDir goal = m_Pos;
    goal.m_vPosition += m_vSideStep;
    const SStep side = TryStepAwayFromTarget(in.flDt, goal, in.flS2, in.flDistance);
    if (!side.bFree)
        return false;
    m_flDetourLeft = std::max(0.0f, m_flDetourLeft - Distance2D(side.placement.m_vPosition, GetPosition()));
    if (m_flDetourLeft == 0.0f)
        SetSideStep(false, VECTOR());
    placement = side.placement;
    if (placement.m_vPosition == in.vTarget)
    {
        Arrive(false);
        bArrived = true;
    }
    return true;
}

// Straight on after pushing the blocker, sliding along an edge, or a step aside near a widened
// obstacle. Asked at every catching-up step from one place only, so it is made part of it.
[[gnu::always_inline]] inline bool CUnit::StepOnOrAside(const SStepInput& in, SPositionDir& placement, bool& bArrived,
                                                        const SMaybeStep& known, SKnownPlace& place)
{
    // A blocked side step changes nothing either, so a known step straight on still holds, and
    // so does the target's distance: no block has been settled yet.
    SStep direct =
        known.bTried ? known.step : StepAtDistance(in.flDt, m_TargetPos, in.flS2, in.flDistance, in.flToTarget);
    bool bBlocked = !direct.bFree;
    CUnit* const pBlocker = direct.pBlocker;
    const bool bPushed = bBlocked && pBlocker && ResolveBlock(bBlocked, in.flDt, pBlocker);
    if (bPushed)
    {
        // The try again gives the first answer unless the settling wrote what it reads. A push
        // only makes soldiers give way and sets their targets: the place test reads neither,
        // but the try lets a blocker through who now gives way to the soldier, and steps
        // towards his own target, which the chain may have pushed him from (it was the step's
        // target until now). A trample that hurt may have killed; it leaves the blocker in the
        // soldier's trample times, which nothing in the step empties.
        if (m_TrampleTimes.GetCount() != 0 || pBlocker == GetGivingWayTo() || pBlocker->GetGivingWayTo() == this ||
            !SameBitsXYZ(m_TargetPos.m_vPosition, in.vTarget))
            direct = TryStep(in.flDt, m_TargetPos, in.flS2, in.flDistance);
        bBlocked = !direct.bFree;
    }
    // Tried steps move no one, and the cell's marks are set at level start: whether the soldier
    // stands near an obstacle holds for the slide and the step aside alike.
    const bool bNearObstacle = IsNearUnitObstacle();
    bool bSlideBlocked = bBlocked;
    SPositionDir slide;
    bool bSlideArrived = false;
    if (bNearObstacle && SlideAlongEdge(in.flDt, in.flS1, bSlideBlocked, slide, bSlideArrived))
    {
        placement = slide;
        bArrived = bSlideArrived;
        return true;
    }
    bool bDirectStep = true;
    if (StepConstantsAsRead().nWatchWidenedObstacles != 0)
    {
        if (!bNearObstacle)
            SetSideStep(false, VECTOR());
        else if (StepAsideOfWidened(in, placement, bArrived, bBlocked, bDirectStep))
            return true;
    }
    if (!bDirectStep || bBlocked || (m_fSideStep && !bPushed))
    {
        // Tried after the last push: what came after it writes nothing a place test reads, only
        // the soldier's own side step, colour and in-place flag.
        place = SKnownPlace{true, direct.placement.m_vPosition.x, direct.placement.m_vPosition.y, direct.bPlaceFree,
                            direct.pBlocker};
        return false;
    }
    placement = direct.placement;
    if (placement.m_vPosition == in.vTarget)
    {
        Arrive(false);
        bArrived = true;
    }
    SetSideStep(false, VECTOR());
    return true;
}

bool CUnit::StepAsideOfWidened(const SStepInput& in, SPositionDir& placement, bool& bArrived, bool& bBlocked,
                               bool& bDirectStep)
{
    int nFree = 0;
    if (!CountFreeSteps(in.vTarget.x - m_Pos.m_vPosition.x, in.vTarget.y - m_Pos.m_vPosition.y, 20.0f, nFree))
        return false;
    const VECTOR vSide = GetSideVector();
    SPositionDir goal = m_TargetPos;
    goal.m_vPosition = m_Pos.m_vPosition + vSide;
    const SStep side = TryStep(in.flDt, goal, in.flS2, vSide.Length());
    if (side.bFree)
    {
        SetSideStep(true, vSide);
        placement = side.placement;
        bArrived = side.bArrived;
        return true;
    }
    SetSideStep(false, VECTOR());
    bBlocked = true;
    bDirectStep = false;
    return false;
}

bool CUnit::StepByRouteSearch(const SStepInput& in, SPositionDir& placement, bool& bArrived, SKnownPlace& known)
{
    const SStepConstants& constants = StepConstantsAsRead();
    if (constants.nUseRouteSearch == 0 || m_flDetourLeft != 0.0f ||
        !(IsNearUnitObstacle() || m_flWaitAccumulator > constants.fRouteSearchAfter))
        return false;
    SPositionDir routed;
    bool bRouteArrived = false;
    if (!FindRouteStep(in, routed, bRouteArrived, known))
        return false;
    VECTOR vTaken = routed.m_vPosition - m_Pos.m_vPosition;
    vTaken.z = 0.0f;
    m_fCatchingUp = !bRouteArrived;
    if (bRouteArrived)
        m_flWaitAccumulator = 0.0f;
    m_fMoving = !bRouteArrived;
    if (gpConstArray->GetInt(UNIT_UTKERESES_HASZNALJON_FIX_IRANYT) != 0)
    {
        if (vTaken.x != 0.0f || vTaken.y != 0.0f)
        {
            m_vFixedDir = vTaken;
            m_flDetourLeft = gpConstArray->GetFloat(UNIT_MILYEN_TAVOLSAGIG_LEP_UGYANABBA_AZ_IRANYBA_KERULESKOR_MAX);
            m_flWaitAccumulator = in.flDt;
        }
    }
    else
        m_flDetourLeft = 0.0f;
    placement = routed;
    bArrived = bRouteArrived;
    return true;
}

// The free step along the grid route to the target that takes the soldier farthest; false when
// the chosen step is blocked or no route is found. A search that tries no step writes nothing a
// place test reads (the path finder keeps only its own graph), so the place answer from before
// it still holds; tried steps note the soldier's in-place flag, and then it is let go. Out of
// line: made part of the route search, which then left the move step, it cost the step more at
// every call than the search saves.
[[gnu::noinline]] bool CUnit::FindRouteStep(const SStepInput& in, SPositionDir& routed, bool& bRouteArrived,
                                            SKnownPlace& known)
{
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    SHaloCell* pTargetCell = pNet ? pNet->GetCellAt(in.vTarget.x, in.vTarget.y) : nullptr;
    if (!m_pCell || !pTargetCell || m_pCell == pTargetCell)
    {
        routed = m_Pos;
        bRouteArrived = true;
        return true;
    }
    SHaloCell** ppRoute = nullptr;
    int nCount = 0;
    bool bRouteBlocked = true;
    CPathFinder finder;
    // From a cell the grid search cannot leave it finds no step to try.
    if (!CGridRouteSearch::CanLeave(*m_pCell))
        return false;
    if (finder.FindGridPath(m_pCell, pTargetCell, ppRoute, nCount) && nCount > 0)
    {
        // Nothing a tried step does changes what another gives, so the chosen one is the step
        // its try gave; only what it says of staying in place is noted again, last.
        known.bKnown = false;
        SStep chosen;
        float flBest = 0.0f;
        for (int i = 0; i < nCount; ++i)
        {
            SPositionDir goal = m_TargetPos;
            goal.m_vPosition = ppRoute[i]->GetPosition();
            const SStep tried = TryStep(in.flDt, goal, in.flS2, in.flDistance);
            const float flMoved = Distance2D(tried.placement.m_vPosition, GetPosition());
            const bool bFarther = tried.bFree && flMoved > flBest;
            if (i == 0 || bFarther)
                chosen = tried;
            if (bFarther)
                flBest = flMoved;
        }
        NoteStepInPlace(chosen);
        bRouteBlocked = !chosen.bFree;
        bRouteArrived = chosen.bArrived;
        routed = chosen.placement;
    }
    delete[] ppRoute;
    return !bRouteBlocked;
}

// The detour: on along the fixed direction of a route step, or the first turn of the target's
// direction, by growing multiples of the detour angle to either side, that stays free for the
// detour's steps.
bool CUnit::StepByDetour(const SStepInput& in, int nDetourSteps, SPositionDir& placement, const SKnownPlace& known)
{
    // A side-step leaves its distance behind without a fixed direction; kept as one, the zero
    // direction would make a free step that goes nowhere and never uses the distance up.
    if (m_flDetourLeft != 0.0f && m_vFixedDir.x == 0.0f && m_vFixedDir.y == 0.0f)
        m_flDetourLeft = 0.0f;
    const bool bFromFixed = m_flDetourLeft != 0.0f;
    SPositionDir first;
    bool bFree = false;
    // The blocker of the step straight on starts the search's kept blocker: nothing since has
    // written what the place test reads. Made only for a search that is made.
    const auto startKept = [&](CKeptBlocker& kept)
    {
        if (known.bKnown && !known.bFree && known.pBlocker)
            kept.Keep(known.pBlocker, known.x, known.y);
    };
    if (bFromFixed)
    {
        CKeptBlocker kept(*this);
        startKept(kept);
        bFree = TestFirstStep(m_vFixedDir, in, first, known, kept);
    }
    else
    {
        // A search asked again as it was, with nothing it rested on changed, finds no turn
        // again, nor its first step towards the target free.
        CFailedDetours& failed = CFailedDetours::OfThisThread();
        const CFailedDetours::SInput input{m_Pos.m_vPosition.x, m_Pos.m_vPosition.y, in.vTarget.x, in.vTarget.y,
                                           in.flS2, in.flDt, nDetourSteps};
        if (!failed.Holds(*this, input))
        {
            CKeptBlocker kept(*this);
            startKept(kept);
            // A turn found free for the detour's steps has its first step free: it is taken
            // without a second test.
            const VECTOR vDirection = FindDetourDirection(in, nDetourSteps, first, bFree, kept);
            if (!bFree)
                bFree = TestFirstStep(vDirection, in, first, known, kept);
            if (!bFree)
                failed.Keep(*this, input, kept);
        }
    }
    if (!bFree)
    {
        SetSideStep(false, VECTOR());
        m_fMoving = true;
        return false;
    }
    placement = first;
    if (bFromFixed)
        m_flDetourLeft = std::max(0.0f, m_flDetourLeft - Distance2D(first.m_vPosition, GetPosition()));
    m_fInPlace = false;
    m_fDetourStep = true;
    m_fMoving = true;
    return true;
}

// The first step along a direction at the catching-up speed, as a direction test of one step
// makes it; a point this step's place test has already answered keeps its answer, since the
// search writes nothing that test reads.
bool CUnit::TestFirstStep(const VECTOR& vDirection, const SStepInput& in, SPositionDir& placement,
                          const SKnownPlace& known, CKeptBlocker& kept)
{
    SPositionDir goal = m_Pos;
    goal.m_vPosition += vDirection;
    const SMotionSegment segment(m_Pos.m_vPosition, goal, in.flS2);
    bool bEnd = false;
    placement = m_Pos.MoveAlong(in.flDt, segment, bEnd);
    if (known.bKnown && SameBits(placement.m_vPosition.x, known.x) && SameBits(placement.m_vPosition.y, known.y))
    {
        // A blocker named was kept when the search began.
        if (!known.bFree && !known.pBlocker)
            kept.NoteUnnamedBlock();
        return known.bFree;
    }
    return IsPlaceFreeInSearch(placement.m_vPosition.x, placement.m_vPosition.y, kept);
}

// The first turn of the target's direction that stays free for the detour's steps, with where
// its first step leads; the target's direction itself when none does. Out of line: made part of
// the move step, the seldom search would take the room the step's own tries are made in.
[[gnu::noinline]] VECTOR CUnit::FindDetourDirection(const SStepInput& in, int nDetourSteps, SPositionDir& first,
                                                    bool& bFound, CKeptBlocker& kept)
{
    VECTOR vBase = in.vTarget - m_Pos.m_vPosition;
    vBase.z = 0.0f;
    bFound = false;
    const float flAngle = gpConstArray->GetFloat(UNIT_KERULES_TOBBSZOROZENDO_SZOG);
    const int nFirst = gpConstArray->GetInt(UNIT_KERULES_MINIMALIS_TOBBSZOROS);
    const int nLast = gpConstArray->GetInt(UNIT_KERULES_MAXIMALIS_TOBBSZOROS);
    const auto tryTurned = [&](const VECTOR& vTry) {
        if (!TestDirection(vTry, nDetourSteps, in.flS2, in.flDt, first, kept))
            return false;
        SetSideStep(true, vTry);
        bFound = true;
        return true;
    };
    // The search's thread keeps its own turns: they are a pure function of the constants.
    thread_local CDetourTurns turns;
    if (const std::vector<CTurnAroundZ>* pTurns = turns.For(flAngle, nFirst, nLast))
    {
        const auto end = pTurns->end();
        for (auto it = pTurns->begin(); it != end; ++it)
        {
            // The turns told blocked in place, with no call between them.
            while (FirstProbeKeptBlocked(m_Pos, (*it)(vBase), in.flS2, in.flDt, kept))
                if (++it == end)
                    return vBase;
            if (const VECTOR vTry = (*it)(vBase); tryTurned(vTry))
                return vTry;
        }
        return vBase;
    }
    for (long long k = nFirst; k <= nLast; ++k)
        for (const float flSign : {1.0f, -1.0f})
        {
            VECTOR vTry = vBase;
            RotateAroundZ(vTry, flSign * static_cast<float>(k) * flAngle);
            if (!FirstProbeKeptBlocked(m_Pos, vTry, in.flS2, in.flDt, kept) && tryTurned(vTry))
                return vTry;
        }
    return vBase;
}
