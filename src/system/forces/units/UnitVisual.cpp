// The visual update of a soldier after the simulation has moved it: the movement animation for
// the form's situation, a facing that turns no faster than the turning speed, the position,
// and for riders a tilt that follows the slope.

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/units/RenderUnit.h"
#include "system/forces/units/Unit.h"
#include "system/forces/units/WeaponFields.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Atan2Memo.h"
#include "system/foundation/math/Geometry.h"
#include "system/foundation/math/Numbers.h"
#include "system/foundation/math/Transcendental.h"
#include "system/foundation/math/TurnAroundZ.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace
{
constexpr int ANIM_UNDER_FIRE_IDLE = 34;
constexpr int ANIM_RIDER_TURN = 21;

C_Halo* VisualNet()
{
    return gpCore ? gpCore->GetBattleNet() : nullptr;
}

float GroundHeight(float x, float y, float flFallback)
{
    C_Halo* pNet = VisualNet();
    return pNet ? pNet->GetHeight(x, y) : flFallback;
}

// The serial a height read now is kept with (no net's without one).
std::uint32_t VisualGroundSerial()
{
    const C_Halo* pNet = VisualNet();
    return pNet ? pNet->GetGroundSerial() : 0;
}

// Under this bound a turning speed, a speed factor and a frame time multiply to a number (below
// 1e36), never to a NaN, so that a wanted turn of zero is no turn whatever speed applies.
constexpr float TURN_TERM_BOUND = 1e12f;

// False for a NaN and the infinities too.
bool IsTurnTermBounded(float f)
{
    return std::fabs(f) < TURN_TERM_BOUND;
}

// The bits of a float's magnitude: for two of them the integer order is the order of the
// magnitudes, and a NaN's are above every other's.
std::uint32_t MagnitudeBits(float f)
{
    return std::bit_cast<std::uint32_t>(f) & 0x7fffffffu;
}

// The table's part of the bound test: worked out again for each stamp of the table, read from
// the game step's thread, and kept as the bound's bits a frame time's magnitude must keep
// under: none is under zero's, so one compare asks both.
std::uint64_t gnTurnTermsStamp = 0;
std::uint32_t gnDtBound = 0;

// Out of line: a new stamp comes once in a battle, and the update asks at every call.
[[gnu::noinline]] void RefreshTurnTermsBound()
{
    gnTurnTermsStamp = gpConstArray->GetStamp();
    bool bBounded = true;
    for (const int nIndex :
         {UNIT_JELENTOS_IRANYVALTOZAS_SZOGE, UNIT_JELENTOS_IRANYVALTOZAS_SZOGE_CSATABAN,
          UNIT_LOVASOK_JELENTOS_IRANYVALTOZAS_SZOGE, UNIT_LOVASOK_JELENTOS_IRANYVALTOZAS_SZOGE_CSATABAN,
          UNIT_GYALOGOS_GYORSULAS_FORDULOSZOG_SZORZO, UNIT_LOVASOK_GYORSULAS_FORDULOSZOG_SZORZO})
        bBounded = bBounded && IsTurnTermBounded(gpConstArray->GetFloat(nIndex));
    gnDtBound = bBounded ? MagnitudeBits(TURN_TERM_BOUND) : 0u;
}

// Whether the frame time and every turning speed and speed factor of the table are under the
// bound.
bool AreTurnTermsBounded(float flDt)
{
    if (gpConstArray->GetStamp() != gnTurnTermsStamp) [[unlikely]]
        RefreshTurnTermsBound();
    return MagnitudeBits(flDt) < gnDtBound;
}

// The movement animation for the form's situation. Asked at every visual update: made part of it.
[[gnu::always_inline]] inline void SelectMoveKind(const CForm* pForm, int& nKind)
{
    if (nKind < ANIM_IDLE || nKind > ANIM_RUN || !pForm)
        return;
    if (pForm->GetState() == CForm::STATE_FIGHTING)
    {
        static constexpr int kFighting[3] = {ANIM_ATTACK_IDLE, ANIM_ATTACK_WALK, ANIM_ATTACK_RUN};
        nKind = kFighting[nKind];
    }
    else if (pForm->GetFlag(CForm::FLAG_MISSILE_ATTACKED))
    {
        static constexpr int kUnderFire[3] = {ANIM_UNDER_FIRE_IDLE, ANIM_WALK_UNDER_FIRE, ANIM_RUN_UNDER_FIRE};
        nKind = kUnderFire[nKind];
    }
}

bool IsNaNVector2D(const VECTOR& v)
{
    return std::isnan(v.x) || std::isnan(v.y);
}

// Whether a float is other than a zero of either sign (a NaN is): one test of its magnitude,
// with no float compare and no unordered case.
bool IsNonZero(float f)
{
    return MagnitudeBits(f) != 0;
}

// Whether x or y is other than a zero of either sign (a NaN is): one test of both magnitudes.
bool IsNonZero2D(const VECTOR& v)
{
    return (MagnitudeBits(v.x) | MagnitudeBits(v.y)) != 0;
}

bool SameBits2D(const VECTOR& a, const VECTOR& b)
{
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y);
}

// The wrapped angle from the heading to the wanted facing, a tiny one taken as none. None is
// noted with the pairs the two memos then hold: a soldier who stands a tiny turn off his form's
// direction asks for the same pairs step after step.
float TurnAngle(CAtan2Memo& wantedAngle, CAtan2Memo& headingAngle, bool& fNoTurnKept, const VECTOR& vWanted,
                const VECTOR& vHeading)
{
    // A moving soldier wants his own heading, so that is asked first: the difference of an angle
    // with itself is zero (a NaN's is not).
    if (SameBits2D(vWanted, vHeading) && !IsNaNVector2D(vWanted))
        return 0.0f;
    if (fNoTurnKept && wantedAngle.Holds(vWanted.y, vWanted.x) && headingAngle.Holds(vHeading.y, vHeading.x))
        return 0.0f;
    if (vWanted.x == 0.0f && vWanted.y == 0.0f)
        return 0.0f;
    const float flDifference = wantedAngle.Get(vWanted.y, vWanted.x) - headingAngle.Get(vHeading.y, vHeading.x);
    // The wrap gives back a difference within a half turn (or a NaN) as it is: a standing
    // soldier's is mostly a tiny one, so the call is made only beyond.
    const float flAngle = std::fabs(flDifference) > PI ? WrapAngle(flDifference) : flDifference;
    fNoTurnKept = static_cast<int>(flAngle * 100.0f) == 0;
    return fNoTurnKept ? 0.0f : flAngle;
}

// The filter's answer for Attack Idle (fitted to the time left before the next blow, or no
// request), then the plain request it lets through, unless the render unit knows it to change
// nothing (a fighter's queue full of waits).
[[gnu::noinline]] void FilterAndRequest(CUnit& unit, int nKind)
{
    if (!unit.FilterAnimation(nKind, false))
        return;
    if (IRenderUnit* pRenderUnit = unit.GetRenderUnit(); pRenderUnit && !pRenderUnit->IsPlainRequestQuiet(nKind))
        pRenderUnit->PlayAnimation(nKind);
}

// Whether the filter lets Attack Idle through unchanged once the render unit is known not to
// wait: for a soldier without an enemy of his own, or one catching up away from his place. It
// then neither asks the attack interval nor fits a wait.
bool IsAttackIdlePassed(const CUnit& unit)
{
    return !unit.GetEnemy() || (!unit.IsInPlace() && unit.IsCatchingUp());
}

// A standing soldier's plain request through the filter, which passes every standing kind but
// Attack Idle unchanged (a walk is never asked here) and stops Attack Idle at once, with nothing
// done, while the render unit waits: only then is the filter not asked, nor where it is known to
// pass Attack Idle. A request the render unit knows to change nothing is left out. Out of line,
// so that the update's other paths keep their registers; its common paths end in tail calls.
[[gnu::noinline]] void RequestStandingKind(CUnit& unit, int nKind)
{
    IRenderUnit* pRenderUnit = unit.GetRenderUnit();
    if (nKind == ANIM_ATTACK_IDLE)
    {
        if (pRenderUnit && pRenderUnit->IsInAnimationClass(AC_WAITING, false))
            return;
        if (!IsAttackIdlePassed(unit))
        {
            FilterAndRequest(unit, nKind);
            return;
        }
    }
    if (pRenderUnit && !pRenderUnit->IsPlainRequestQuiet(nKind))
        pRenderUnit->PlayAnimation(nKind);
}

// Whether a standing soldier's request is known to change nothing without the call: Attack Idle
// while the render unit waits, which the filter stops, or another kind the render unit knows to
// be quiet, which the filter passes.
bool IsStandingRequestQuiet(const IRenderUnit* pRenderUnit, int nKind)
{
    return pRenderUnit &&
           (nKind == ANIM_ATTACK_IDLE ? pRenderUnit->IsKnownWaiting() : pRenderUnit->IsPlainRequestQuiet(nKind));
}

// The cosines and sines of the turns made lately, by the turn's bits: the soldiers of a form turn
// by the same step, their turning speed times the frame time, step after step. The update turns
// by no zero, so an empty place (zero bits) holds no turn. Read from the game step's thread.
struct SKeptTurn
{
    std::uint32_t nBits = 0;
    CTurnAroundZ turn;
};

constexpr int KEPT_TURN_BITS = 6;
SKeptTurn gaKeptTurns[1 << KEPT_TURN_BITS];

SKeptTurn& KeptTurnPlace(std::uint32_t nBits)
{
    return gaKeptTurns[(nBits * 0x9E3779B1u) >> (32 - KEPT_TURN_BITS)];
}

// The turn worked out and kept in its place. Out of line, so that the kept turn's path calls
// nothing.
[[gnu::noinline]] const CTurnAroundZ& KeepTurn(std::uint32_t nBits)
{
    SKeptTurn& kept = KeptTurnPlace(nBits);
    kept = {nBits, CTurnAroundZ(std::bit_cast<float>(nBits))};
    return kept.turn;
}

// RotateAroundZ by an angle other than a zero. Out of line and of the same form, so that the
// update's code around it stays as it was.
[[gnu::noinline]] VECTOR& TurnAroundZ(VECTOR& v, float flTurn)
{
    const std::uint32_t nBits = std::bit_cast<std::uint32_t>(flTurn);
    const SKeptTurn& kept = KeptTurnPlace(nBits);
    v = (kept.nBits == nBits ? kept.turn : KeepTurn(nBits))(v);
    return v;
}

// This frame's turn towards the angle at the turning speed of the unit's kind and situation.
float TurnStep(const CForm& form, bool bFoot, bool bAccelerating, float flAngle, float flDt)
{
    const bool bBattle = form.GetFlag(CForm::FLAG_MELEE_FIGHTING) || form.GetFlag(CForm::FLAG_SHOOTING);
    const float flSpeed = gpConstArray->GetFloat(
        bFoot ? (bBattle ? UNIT_JELENTOS_IRANYVALTOZAS_SZOGE_CSATABAN : UNIT_JELENTOS_IRANYVALTOZAS_SZOGE)
              : (bBattle ? UNIT_LOVASOK_JELENTOS_IRANYVALTOZAS_SZOGE_CSATABAN
                         : UNIT_LOVASOK_JELENTOS_IRANYVALTOZAS_SZOGE));
    float flTurn = flSpeed * flDt * (flAngle < 0.0f ? -1.0f : 1.0f);
    if (bAccelerating)
        flTurn = flTurn * gpConstArray->GetFloat(bFoot ? UNIT_GYALOGOS_GYORSULAS_FORDULOSZOG_SZORZO
                                                       : UNIT_LOVASOK_GYORSULAS_FORDULOSZOG_SZORZO);
    if (std::fabs(flTurn) >= std::fabs(flAngle))
        flTurn = flAngle;
    return flTurn;
}
} // namespace

// The height under the soldier's own position: the move step's snap to the ground has mostly
// read it already, and a soldier who stands still asks for it again. The net answers the same
// for the same point while its ground serial is unchanged.
float CUnit::VisualGroundHeight(float x, float y, float flFallback)
{
    C_Halo* pNet = VisualNet();
    return pNet ? KeptGroundHeight(*pNet, x, y) : flFallback;
}

// The height at the last position, from what the last update read where it read it there.
float CUnit::LastVisualGroundHeight(const SVisualGround& last, float x, float y, float flFallback)
{
    C_Halo* pNet = VisualNet();
    if (pNet && last.nSerial != 0 && last.nSerial == pNet->GetGroundSerial() &&
        last.nX == std::bit_cast<std::uint32_t>(x) && last.nY == std::bit_cast<std::uint32_t>(y))
        return last.fHeight;
    return pNet ? pNet->GetHeight(x, y) : flFallback;
}

void CUnit::SelectMoveAnimation(int& nKind) const { SelectMoveKind(m_pForm, nKind); }

void CUnit::UpdateVisual(float flDt, bool bNudge)
{
    if (!m_pForm)
        return;
    CForm& form = *m_pForm;
    const int nState = form.GetState();
    if (nState == CForm::STATE_CAMPING && m_fInPlace && bNudge)
        return;

    VECTOR p = m_Pos.m_vPosition;
    const bool bFoot = IsOnFoot();
    p.z = VisualGroundHeight(p.x, p.y, p.z);
    const float flGround = p.z;
    if (bNudge)
    {
        // A standing soldier still counts as moved, so that its render unit follows it.
        VECTOR vBack = form.GetDirection();
        vBack *= 0.001f;
        p -= vBack;
    }
    const VECTOR vDelta = p - m_vLastPosition;
    const bool bMoved = IsNonZero2D(vDelta);
    const bool bHasEnemy = form.GetEnemy() != nullptr;

    VECTOR vWanted = m_Pos.m_vDirection;
    auto chooseFacing = [&]
    {
        if (IsNonZero(m_flKnockdownTimer))
            return;
        if (m_fFaceOutward)
        {
            vWanted = m_Pos.m_vPosition - form.GetPosition();
            vWanted.z = 0.0f;
        }
        else
            vWanted = form.GetDirection();
    };

    if (nState != CForm::STATE_HOLDING_TIMED)
    {
        if (!bMoved || form.IsWaitingForRoute())
        {
            chooseFacing();
            if (nState != CForm::STATE_MOVING && nState != CForm::STATE_CAMPING && !m_fTurnPending)
            {
                int nKind = ANIM_IDLE;
                const SWeaponDesc* pWeapon = GetCurrentWeapon();
                if (form.m_aContactForms.GetCount() > 0)
                    nKind = ANIM_LET;
                else if (bHasEnemy && pWeapon && WeaponKind(*pWeapon) != WEAPON_KIND_MELEE)
                    nKind = ANIM_SHOOT_IDLE;
                else if (bHasEnemy)
                    nKind = ANIM_ATTACK_IDLE;
                SelectMoveKind(m_pForm, nKind);
                if (!IsNonZero(m_flKnockdownTimer) && !IsStandingRequestQuiet(m_pRenderUnit, nKind))
                    RequestStandingKind(*this, nKind);
                m_dwMoveMode = 0;
                m_flTimeSinceStep += flDt;
            }
        }
        else if (!m_fTurnPending)
        {
            int nKind = form.IsRunning() ? ANIM_RUN : ANIM_WALK;
            SelectMoveKind(m_pForm, nKind);
            // The filter passes every walk and run kind but a fighter's plain walk, which the
            // selection has already made his attack walk, so it is not asked. A request the
            // render unit knows to change nothing is left out.
            if (m_pRenderUnit && !m_pRenderUnit->IsForcedRequestQuiet(nKind))
                m_pRenderUnit->ForceAnimation(nKind);
        }
    }
    if (IsNonZero(m_flKnockdownTimer))
    {
        chooseFacing();
        int nKind = ANIM_IDLE;
        SelectMoveKind(m_pForm, nKind);
        if (FilterAnimation(nKind, false) && m_pRenderUnit)
            m_pRenderUnit->ForceAnimation(nKind);
        m_dwMoveMode = 0;
        m_flTimeSinceStep += flDt;
    }
    if (nState == CForm::STATE_REFORMING && form.IsTurned() && !form.IsTurnedAtOnce())
        vWanted = m_Pos.m_vDirection;

    // Turning, no faster than the turning speed of the unit's kind and situation.
    const float flAngle = TurnAngle(m_WantedAngle, m_HeadingAngle, m_fNoTurnKept, vWanted, m_Pos.m_vDirection);
    // No turn is wanted: with bounded terms the step is that zero, and the form's flags that
    // choose the speed need not be read.
    const float flTurn = (flAngle == 0.0f && AreTurnTermsBounded(flDt))
                             ? flAngle
                             : TurnStep(form, bFoot, m_fAccelerating, flAngle, flDt);
    if (flTurn != 0.0f)
    {
        VECTOR vDirection = m_Pos.m_vDirection;
        TurnAroundZ(vDirection, flTurn);
        SetDirection(vDirection);
    }

    const float flFacing = m_HeadingAngle.Get(m_Pos.m_vDirection.y, m_Pos.m_vDirection.x, m_fNoTurnKept) + HALF_PI;

    // The tilt reads only the net and the unit's own slope ring, so the render unit is handed
    // the position, the heading and the facing after it, in one call for a moved soldier.
    float flTilt = 0.0f;
    if (!bFoot && bMoved)
    {
        // Without the nudge p is where the ground's height was just read.
        const float flHere = bNudge ? GroundHeight(p.x, p.y, p.z) : p.z;
        const float flRise =
            flHere - LastVisualGroundHeight(m_VisualGround, m_vLastPosition.x, m_vLastPosition.y, m_vLastPosition.z);
        const float flRun = std::sqrt(vDelta.x * vDelta.x + vDelta.y * vDelta.y);
        // On level ground the angle is the rise's own zero: the run is never negative.
        m_SlopeRing.Push(-(flRise == 0.0f && !std::isnan(flRun) ? flRise : SimMath::atan2(flRise, flRun)));
        float flSum = 0.0f;
        m_SlopeRing.VisitNewestFirst([&flSum](float flSlope) { flSum += flSlope; });
        flTilt = flSum / static_cast<float>(m_SlopeRing.GetCount());
    }
    // Only a rider's tilt reads the ground again, at the next update; a soldier's kind never
    // changes. The last position is read no more here, so the render unit is handed it: p need
    // not be kept on the stack.
    if (!bFoot)
        m_VisualGround = {VisualGroundSerial(), std::bit_cast<std::uint32_t>(m_Pos.m_vPosition.x),
                          std::bit_cast<std::uint32_t>(m_Pos.m_vPosition.y), flGround};
    m_vLastPosition = p;
    if (m_pRenderUnit && (!bHasEnemy || bMoved))
    {
        const VECTOR vFacing(flTilt, 0.0f, flFacing);
        auto show = [&]
        {
            return bMoved ? m_pRenderUnit->PlaceAndFaceInPlace(m_vLastPosition, m_Pos.m_vDirection, vFacing)
                          : m_pRenderUnit->SetDirectionInPlace(vFacing);
        };
        // Only a rider's contact points follow a change of facing, so a soldier on foot's
        // answer is not worked out.
        if (bFoot)
            show();
        else if (show())
            UpdateContactPoints();
    }
    if (bHasEnemy && !bFoot && bMoved && flTurn != 0.0f && m_pRenderUnit &&
        m_flTimeSinceStep > gpConstArray->GetFloat(UNIT_LOVAS_HELYBENFORDUL_ANIMACIOVAL_ENNYI_IDO_UTAN_SEC))
        m_pRenderUnit->ForceAnimation(ANIM_RIDER_TURN);
    m_fTurnPending = false;
}
