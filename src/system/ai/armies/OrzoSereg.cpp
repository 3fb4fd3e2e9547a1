/*
 * Ties an army to one victory location and steps it through taking, guarding or ambushing there.
 * StepInit looks at the owner: a location held by someone else is attacked first through the
 * keeping state, while an owned one goes to TakeUpGuard, which picks open guard or ambush. That
 * choice lives in m_bAmbush, which decides what the march does and whether arrival leads to
 * guarding or hiding. A finished fight runs StepInit again, so ownership is judged afresh each
 * time. The steps that need the location fetch it through LocationOrThrow, so m_nVL must be valid
 * before the machine runs.
 */
#include "system/ai/armies/OrzoSereg.h"

#include "system/ai/AISaveShared.h"
#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/BattleAIFightHelper.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/core/commands/CommandItem.h"
#include "system/forces/forms/Form.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/QBException.h"
#include "system/spells/victory/VictoryLocationBase.h"

#include <cmath>

namespace
{
using ai_save::Require;

const char* const SOURCE = "System/Ai/Seregek/OrzoSereg";
// Saves before this version carry two floats and an int after the cover counter.
constexpr int VERSION_NO_GUARD_EXTRAS = 4;
// A need below this counts as none when a hiding army decides whether to strike or to report.
constexpr float NO_NEED = 0.1f;
// Within 300 units of its guard position the army needs no move order.
constexpr float AT_GUARD_POSITION_SQ = 90000.0f;
// A form within 100 units of the spot in front of an archer already covers it.
constexpr float COVERING_SQ = 10000.0f;
// Shooters: an army with one never hides for an ambush.
constexpr UINT CATEGORY_SHOOTERS = 16;
constexpr FORMTYPE AMBUSH_FORMATION = 10;
constexpr FORMTYPE FALLBACK_AMBUSH_FORMATION = 0;
// Indexed by m_nState, so the order must follow EState.
const char* const STATE_NAMES[] = {"Init", "Keeping", "Moving", "Ambushing", "Guarding", "Hiding", "Fighting"};

// Whether the hold and fire-at-will settings are switched off for guards; the slot is shared
// with a float of the fight code, so the catalogue decides what this reads.
bool IsAutoAttackDisabled()
{
    return gpConstArray->GetInt(BATTLEAI_DISABLE_AAR_FOR_ORZOSEREG) == 1;
}
} // namespace

COrzoSereg::COrzoSereg(int nId, CLevel0AI* pAI)
    : CAISeregBase(nId, pAI),
      m_nCoverRefreshMultiplier(gpConstArray->GetInt(BATTLEAI_ORZOSEREG_COVERARCHERS_REFRESHMULTIPLIER))
{
    SetFormsFlag14(false, false);
    if (IsAutoAttackDisabled())
        SetFormsHold(false);
}

COrzoSereg::COrzoSereg(int nId, CLevel0AI* pAI, const AArray<CForm*>& aForms, int nVL)
    : CAISeregBase(nId, pAI, aForms), m_nVL(nVL),
      m_nCoverRefreshMultiplier(gpConstArray->GetInt(BATTLEAI_ORZOSEREG_COVERARCHERS_REFRESHMULTIPLIER))
{
    if (IsAutoAttackDisabled())
        ApplyFormSettings();
}

void COrzoSereg::ApplyFormSettings()
{
    SetFormsHold(false);
    SetFormsFlag14(false, false);
}

CVictoryLocationBase* COrzoSereg::LocationOrThrow(int nLine) const
{
    // A missing core and an index without a location end in the same throw; nLine tells which
    // caller asked.
    CVictoryLocationBase* pLocation = gpCore ? gpCore->GetVictoryLocations().GetAtOrNull(m_nVL) : nullptr;
    if (!pLocation)
        throw SQBException(SOURCE, nLine);
    return pLocation;
}

bool COrzoSereg::IsVLLost() const
{
    // An army without a location has nothing to lose, so the index is tested before the AI is
    // asked.
    return m_nVL >= 0 && GetAI()->CanEnemyReachVL(m_nVL);
}

// Slots

CString COrzoSereg::GetStateText() const
{
    // The range test keeps an unknown state number, such as one from a record, from reading past
    // the table.
    const char* pszState = m_nState <= STATE_FIGHTING ? STATE_NAMES[m_nState] : "";
    CString sInner;
    if (IsRetreating())
        sInner.Format("Retreating to %s", GetRetreatTargetCopy().sName.GetString());
    else if (IsIdle())
        sInner = "Idle";
    else if (m_nState == STATE_FIGHTING)
    {
        const CBattleAIFightCommander* pCommander = GetFightCommander();
        sInner.Format("%s in %d( %s )", pszState, m_nFightID,
                      pCommander ? pCommander->GetFightStatusText(m_nFightID).GetString() : "");
    }
    else
        sInner.Format("%s VL%d", pszState, m_nVL);
    CString sText;
    sText.Format("Orzo[ %s ]", sInner.GetString());
    return sText;
}

MovementVertex* COrzoSereg::GetTargetCell(bool bFlag)
{
    if (IsRetreating() || m_nVL < 0)
        return CAISeregBase::GetTargetCell(bFlag);
    const CVictoryLocationBase* pLocation = LocationOrThrow(106);
    C_Halo* pNet = BattleNet();
    if (!pNet)
        return nullptr;
    // The same preference for the guard point as in GoToGuardPos; the two must agree, or the
    // reported target would differ from where the army marches.
    return pNet->GetCell(pLocation->HasGuardPoint() ? pLocation->GetGuardPoint() : PositionOf(*pLocation));
}

void COrzoSereg::Reset()
{
    m_nState = STATE_INIT;
    CAISeregBase::Reset();
}

void COrzoSereg::Fight()
{
    m_nState = STATE_FIGHTING;
    LeaveSupportedSereg();
}

void COrzoSereg::StepState()
{
    // A state set inside a step is acted on at the next call, except that a finished fight runs
    // StepInit at once.
    switch (m_nState)
    {
    case STATE_INIT:
        StepInit();
        break;
    case STATE_KEEPING:
        StepKeeping();
        break;
    case STATE_MOVING:
        StepMoving();
        break;
    case STATE_AMBUSHING:
        StepAmbushing();
        break;
    case STATE_GUARDING:
        StepGuarding();
        break;
    case STATE_HIDING:
        StepHiding();
        break;
    case STATE_FIGHTING:
        StepFighting();
        break;
    default:
        break;
    }
}

// The states

void COrzoSereg::StepInit()
{
    ClearTasks();
    // A new start drops an earlier ambush plan; TakeUpGuard decides again from the present forms
    // and guard points.
    m_bAmbush = false;
    Regroup(false);
    const CVictoryLocationBase* pLocation = LocationOrThrow(213);
    if (pLocation->GetOwner() != GetAI()->GetPlayer())
    {
        StartKeeping();
        return;
    }
    TakeUpGuard();
}

void COrzoSereg::TakeUpGuard()
{
    const CVictoryLocationBase* pLocation = LocationOrThrow(213);
    // Each form needs a hiding place of its own: three forms with two guard points guard openly,
    // with three points they may hide.
    if (CanAmbush() && pLocation->GetGuardPointCount() >= GetFormCount())
    {
        LogSereg("is preparing an ambush");
        // Only provisional, as GoToGuardPos replaces it with whether the forms could really be
        // sent to their places.
        m_bAmbush = true;
    }
    GoToGuardPos();
}

void COrzoSereg::StepKeeping()
{
    if (CheckFight())
    {
        Fight();
        return;
    }
    // Until the location belongs to the AI's player the army stays in this state; then it goes on
    // to guard without another pass through StepInit.
    if (LocationOrThrow(486)->GetOwner() == GetAI()->GetPlayer())
        TakeUpGuard();
}

void COrzoSereg::StepMoving()
{
    if (CheckFight())
    {
        Fight();
        return;
    }
    // Arrival is judged by idle forms and not by distance. This also covers an army that was near
    // enough to get no move order: its forms are idle, so it passes straight on.
    if (AreAllFormsIdle())
        ReachGuardPos();
}

void COrzoSereg::StepAmbushing()
{
    LogSereg("is ambushing");
    SetFormsFlag14(true, true);
    // The fight is started directly here, without CheckFight. A negative number means none began,
    // so the army goes back to hiding and StepHiding judges the situation anew.
    m_nFightID = GetFightCommander()->StartFight(this);
    if (m_nFightID < 0)
        m_nState = STATE_HIDING;
    else
        Fight();
}

void COrzoSereg::StepGuarding()
{
    if (CheckFight())
    {
        Fight();
        return;
    }
    // With a multiplier of 4 the counter runs 1, 2, 3, 0, so the archers are covered on every
    // fourth step. The multiplier must not be zero.
    m_nCoverCounter = (m_nCoverCounter + 1) % m_nCoverRefreshMultiplier;
    if (m_nCoverCounter == 0)
        CoverArchers();
}

void COrzoSereg::StepHiding()
{
    const float fNeed = ComputeNeed();
    // An enemy this close, or an attack on the army, settles the step: it reports its need or
    // tries to fight, and returns before the ambush is considered.
    if (IsEnemyNear(gpConstArray->GetInt(BATTLEAI_ARRIVETIME_VERYCLOSE), false) || IsAnyFormUnderAttack(true) ||
        IsAnyFormUnderAttack(false))
    {
        // A need of 0.25 is stored for others to answer; one of 0.05 is small enough for the army
        // to try the fight itself.
        if (fNeed >= NO_NEED)
            StoreNeed(fNeed);
        else if (CheckFight())
            Fight();
        return;
    }
    const CVictoryLocationBase* pLocation = LocationOrThrow(547);
    const float fVLNeed = GetVLDefenseNeed(m_nVL);
    // Half the configured time, in whole numbers: 25 gives 12.
    const int nWatch = gpConstArray->GetInt(BATTLEAI_STRENGTH_RATIO_ARRIVETIME_SMALLSEREG) / 2;
    // The ambush waits until some enemy form can reach the location within that time.
    if (!GetFightCommander()->AnyEnemyFormCanReach(PositionOf(*pLocation), nWatch, false))
        return;
    // Strikes only when the location's defence needs no help; otherwise the army stays hidden and
    // passes the need on.
    if (fVLNeed < NO_NEED)
        SpringAmbush();
    else
        StoreNeed(fVLNeed);
}

void COrzoSereg::StepFighting()
{
    if (!GetFightCommander()->IsFightOver(m_nFightID))
        return;
    LogSereg("finished fighting");
    // The location may have changed hands during the fight, so the owner is checked again and a
    // lost one is taken back first.
    StepInit();
}

// Moves

void COrzoSereg::StartKeeping()
{
    m_nState = STATE_KEEPING;
    const CVictoryLocationBase* pLocation = LocationOrThrow(320);
    GetAI()->LogSeregNumber(GetID(), "is keeping VL", m_nVL);
    C_Halo* pNet = BattleNet();
    // Heads for the location itself and not its guard point, since the aim here is to take it.
    MoveToPos(pNet ? pNet->GetCell(PositionOf(*pLocation)) : nullptr, true, false);
}

void COrzoSereg::GoToGuardPos()
{
    // Set before the early return below, so an army already in place still goes through StepMoving
    // and ReachGuardPos.
    m_nState = STATE_MOVING;
    if (m_nVL < 0)
        throw SQBException(SOURCE, 240);
    const CVictoryLocationBase* pLocation = LocationOrThrow(247);
    if (m_bAmbush)
    {
        // If hiding fails the flag drops, and ReachGuardPos then leads to plain guarding.
        m_bAmbush = HideAtAmbushPlaces();
        SetAmbushFormations();
        return;
    }
    const VECTOR vTarget = pLocation->HasGuardPoint() ? pLocation->GetGuardPoint() : PositionOf(*pLocation);
    // At 200 units the square is 40,000, below 90,000, so no order is given.
    if (DistanceSq2D(GetPosition(), vTarget) < AT_GUARD_POSITION_SQ)
        return;
    C_Halo* pNet = BattleNet();
    MoveToPos(pNet ? pNet->GetCell(vTarget) : nullptr, true, false);
}

void COrzoSereg::ReachGuardPos()
{
    BreakUpArmy();
    // The flag set on the way decides here: hiding waits for a moment to strike, guarding looks
    // after the archers.
    if (m_bAmbush)
    {
        LogSereg("has prepared for ambushing");
        SetFormsFlag14(false, true);
        m_nState = STATE_HIDING;
        return;
    }
    LogSereg("has reached guarding position");
    m_nState = STATE_GUARDING;
}

void COrzoSereg::SpringAmbush()
{
    m_nState = STATE_AMBUSHING;
    const CVictoryLocationBase* pLocation = LocationOrThrow(338);
    C_Halo* pNet = BattleNet();
    MovementVertex* pCell = pNet ? pNet->GetCell(PositionOf(*pLocation)) : nullptr;
    if (!pCell)
        throw SQBException(SOURCE, 345);
    // The forms are sent at the location, and the next StepAmbushing starts the fight.
    AttackToPos(pCell, true, true);
}

bool COrzoSereg::CanAmbush() const
{
    if (!GetAI()->AreTrapsEnabled())
        return false;
    AArray<CForm*> aForms;
    GetForms(aForms);
    for (const CForm* pForm : aForms)
    {
        const CUnit* pRep = pForm->GetRepresentativeUnit();
        // One such form is enough to rule out the ambush for the whole army. A form without a
        // representative unit is passed over and does not count against it.
        if (pRep && pRep->m_Properties.m_eCategory == CATEGORY_SHOOTERS)
            return false;
    }
    return true;
}

bool COrzoSereg::HideAtAmbushPlaces()
{
    return MoveToPosBreakUpArmies(LocationOrThrow(285)->GetGuardPoints(), true);
}

void COrzoSereg::SetAmbushFormations()
{
    AArray<CForm*> aForms;
    GetForms(aForms);
    for (CForm* pForm : aForms)
    {
        const AArray<FORMTYPE> aAllowed = pForm->GetAllowedFormations();
        FORMTYPE nFormation = AMBUSH_FORMATION;
        if (!aAllowed.Contains(AMBUSH_FORMATION))
        {
            // A form allowed neither formation keeps the one it has.
            if (!aAllowed.Contains(FALLBACK_AMBUSH_FORMATION))
                continue;
            nFormation = FALLBACK_AMBUSH_FORMATION;
        }
        CCommandItem item = CCommandItem::Make(CT_FORMREARRANGE, GetAI()->GetPlayer(), pForm);
        item.nFormType = static_cast<UINT>(nFormation);
        item.fRunning = true;
        item.vDirection = VECTOR();
        if (gpCore)
            gpCore->AddCommand(item, SOURCE, __LINE__);
    }
}

void COrzoSereg::CoverArchers()
{
    const AArray<CForm*> aArchers = GetShooterForms();
    // This list is used up as the loop runs, so a form covers at most one archer form in a pass.
    AArray<CForm*> aCandidates = GetNonShooterForms();
    if (aArchers.GetCount() == 0 || aCandidates.GetCount() == 0)
        return;
    // No enemy form in sight: nothing to cover against now.
    const MovementVertex* pEnemy = GetNearestEnemyFormCell();
    if (!pEnemy)
        return;
    // Measured from the army's position: beyond 3000 units the melee forms stay where they are.
    if (DistanceSq2D(GetPosition(), pEnemy->GetPosition()) > m_fCoverDistance * m_fCoverDistance)
        return;
    C_Halo* pNet = BattleNet();
    for (CForm* pArcher : aArchers)
    {
        if (aCandidates.GetCount() == 0)
            break;
        VECTOR vToward(pEnemy->GetPosition().x - pArcher->GetPosition().x,
                       pEnemy->GetPosition().y - pArcher->GetPosition().y,
                       pEnemy->GetPosition().z - pArcher->GetPosition().z);
        const float fLength = std::sqrt(vToward.x * vToward.x + vToward.y * vToward.y + vToward.z * vToward.z);
        // Places the spot two form sizes from the archers toward the enemy. With a size of 50 and
        // an enemy offset of (300, 0, 400) the length is 500 and the scale 0.2, giving (60, 0,
        // 80), which is 100 units away. A zero length gives scale 0 and avoids the division.
        const float fScale = fLength > 0.0f ? 2.0f * static_cast<float>(pArcher->GetSize()) / fLength : 0.0f;
        const VECTOR vSpot(pArcher->GetPosition().x + vToward.x * fScale, pArcher->GetPosition().y + vToward.y * fScale,
                           pArcher->GetPosition().z + vToward.z * fScale);
        MovementVertex* pSpot = pNet ? pNet->GetCell(vSpot) : nullptr;
        // A missing net also ends here, so pNet can be used without a test further down.
        if (!pSpot)
            throw SQBException(SOURCE, 417);
        bool bCovered = false;
        for (int i = 0; i < aCandidates.GetCount(); ++i)
            if (DistanceSq2D(aCandidates[i]->GetPosition(), vSpot) < COVERING_SQ)
            {
                // A form already at the spot is taken off the list, or it could be sent away to
                // cover another archer form. The loop stops at once because the removal shifts the
                // indices.
                aCandidates.RemoveAt(i);
                bCovered = true;
                break;
            }
        // An archer form close to the spot counts as cover too, so no melee form is spent on it.
        for (const CForm* pOther : aArchers)
            bCovered = bCovered || DistanceSq2D(pOther->GetPosition(), vSpot) < COVERING_SQ;
        if (bCovered)
            continue;
        // Takes the first form left, not the nearest. If the spot has no room for its size it
        // stays on the list for the next archer form.
        CForm* pCoverer = aCandidates[0];
        if (pNet->IsFormObstacleWithin(pSpot, pCoverer->GetSize()))
            continue;
        MoveFormAlongRoute(pCoverer, pSpot, true);
        aCandidates.RemoveAt(0);
    }
}

// The fight check: a guard fights only what it shoots at or what shoots at it; a threat it is
// too weak for becomes its need, which the support pattern answers.
bool COrzoSereg::CheckFight()
{
    // A fight already joined keeps its answer, without testing the forms again.
    if (m_nFightID >= 0)
        return true;
    if (IsAnyFormShooting())
        return JoinNewFight();
    const float r0 = GetStrengthRatio(false, false, true, true);
    if (IsAnyFormUnderAttack(true))
        return JoinNewFight();
    // With a caution of 1.2 and a strength ratio of 0.8 the army counts itself too weak and stores
    // its need. It still returns false, so the caller goes on with its own state.
    if (IsEnemyNear(gpConstArray->GetInt(BATTLEAI_ARRIVETIME_SHORT), false) && GetAI()->GetCaution() > r0)
        StoreNeed(ComputeNeed());
    return false;
}

void COrzoSereg::Serialize(CSLBuffer& buffer)
{
    CAISeregBase::Serialize(buffer);
    GuardSerialize(
        "OrzoSereg", "COrzoSereg::Serialize",
        [&]
        {
            if (buffer.IsStoring())
            {
                WriteSerializeMarker(buffer);
                // The cover distance and the refresh multiplier are not written; a loaded army has
                // the values from its construction.
                buffer.PutInt(m_nVL);
                buffer.PutUInt(m_nState);
                buffer.PutInt(m_nCoverCounter);
                buffer.PutBool(m_bAmbush);
                WriteSerializeMarker(buffer);
                return;
            }
            Require(CheckSerializeMarker(buffer), 704);
            // The reads must keep the order of the writes above, and the chain stops at the first
            // one that fails.
            Require(buffer.GetInt(m_nVL) && buffer.GetUInt(m_nState) && buffer.GetInt(m_nCoverCounter),
                    __LINE__);
            if (ai_save::LoadedVersion() < VERSION_NO_GUARD_EXTRAS)
            {
                float fSkipped = 0.0f;
                int nSkipped = 0;
                // These old values are read only to move past them, so that the ambush flag is
                // found in its place.
                Require(buffer.GetFloat(fSkipped) && buffer.GetFloat(fSkipped) && buffer.GetInt(nSkipped),
                        __LINE__);
            }
            Require(buffer.GetBool(m_bAmbush), __LINE__);
            Require(CheckSerializeMarker(buffer), 725);
        });
}
