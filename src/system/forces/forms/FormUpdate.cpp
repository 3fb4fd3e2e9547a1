// The form's state machine, run once per game step: its periodic checks, the steps of its
// soldiers, the end of the orders that run over time, the start and end of fights, and the
// winding down of a form whose last soldier fell.

#include "system/forces/forms/Form.h"

#include "platform/engine/Engine.h"
#include "physics/PhysicsHandler.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/core/CoreFrameServices.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/forms/FormLivingUnits.h"
#include "system/forces/forms/FormShared.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/RenderUnit.h"
#include "system/forces/units/Unit.h"
#include "system/forces/units/WeaponFields.h"
#include "system/foundation/Logger.h"
#include "system/foundation/ShellServices.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Geometry.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/FormationLayout.h"
#include "system/gamedata/UnitTexts.h"
#include "system/spells/MagicStore.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace
{
// Sound modes of a form.
constexpr int SOUND_IDLE = 1;
constexpr int SOUND_WALK = 2;
constexpr int SOUND_RUN = 3;
constexpr int SOUND_FIGHT = 4;
constexpr int SOUND_BATTLE_CRY = 5;
// A camping soldier's resting pose and the animation it sits down with.
constexpr DWORD UNIT_POSE_RESTING = 3;
constexpr ANIMTYPE ANIMATION_REST = 32;

// A counter that exists and is stopped; one look-up by number, where asking whether it exists
// first searched the clock's whole map of counters.
bool IsStopped(DWORD tId)
{
    CTimeLog* pClock = Clock();
    const STimeCounter* pCounter = pClock ? pClock->GetCounter(tId) : nullptr;
    return pCounter && pCounter->m_bStopped;
}

// A point counts as known once x or y is at least 0.1 away from zero; z is not looked at. So
// (0.05, 0.05) is unknown and (0, -3) is known, and a point at the origin stands for one not
// chosen yet.
bool IsKnown(const VECTOR& v)
{
    return std::fabs(v.x) >= 0.1f || std::fabs(v.y) >= 0.1f;
}
} // namespace

// The checks before the switch may change the state, and the switch reads it only after them, so
// such a change already decides which branch runs in this step. A form with no living soldier
// leaves early and gets none of them.
void CForm::Update()
{
    const float fFrameMs = static_cast<float>(Clock() ? Clock()->GetFrameStep() : 0);
    const float fFrameSec = fFrameMs * 0.001f;

    // Tested every step, so a run that is ordered again while the vigour is too low, by
    // UpdateCharge for instance, lasts no longer than the next step.
    if (GetFlag(FLAG_RUN) && GetVigourPercent() < gpConstArray->GetInt(FORM_NEM_SZALAD_MORALSZAZALEK_ALATT))
        m_Flags[FLAG_RUN] = false;
    UpdateBoundBoxAt(nullptr);
    m_bLiving = m_nLivingUnits >= 1;
    if (!m_bLiving)
    {
        UpdateDeadForm();
        return;
    }

    UpdateLightPosition();
    if (HasRunOut(m_tVisibility))
    {
        Restart(m_tVisibility, gpConstArray->GetInt(FORM_DETERMINE_VISIBILITY_STATUS_TIME_MSEC) +
                                   GetBattleCryOffset(gpConstArray->GetInt(FORM_DETERMINE_VISIBILITY_STATUS_TIME_MSEC_PLUSZMINUSZ)));
        UpdateVisibility();
    }
    if (m_nState == STATE_ROUTED && !m_bSoundsReleased)
    {
        ReleaseSounds();
        m_bSoundsReleased = true;
    }
    if (GetDirection().x == 0.0f && GetDirection().y == 0.0f)
    {
        CoreLog(LOG_KERNEL, 0, "Form orient is (0, 0)! Player %d, form %d.", m_pPlayer ? m_pPlayer->GetIndex() : -1,
                m_nIndex);
        SetDirection(VECTOR(0.0f, 1.0f, 0.0f));
    }
    UpdateHidingBonus();
    ExpireAttackedFlags();
    SnapToGround();
    UpdateEngageTimers();
    UpdateFormationBonus();
    UpdateSoundMode();
    UpdateStateChange();
    // The soldiers of a fighting form are stepped by FightUnits, reached through UpdateFighting in
    // the switch below.
    if (m_nState != STATE_FIGHTING)
        StepUnits(fFrameSec);
    if (m_pArmy)
    {
        const int nArmyState = m_pArmy->GetState();
        if (nArmyState == 0 || nArmyState == 1 || nArmyState == 4)
            SereghelyreMegyunkHaKell();
        else if (nArmyState == 3)
            SetState(STATE_MOVING);
    }
    PruneContactForms();
    m_fReloadClock += fFrameMs;
    if (m_nState == STATE_STANDING || m_nState == STATE_REFORMING || m_nState == STATE_MOVING ||
        m_nState == STATE_FIGHTING)
        KeepTheRange();
    UpdateSpecialGround();

    switch (m_nState)
    {
    case STATE_FROZEN:
        AutoRearrange();
        if (IsShooterForm())
            CheckAutoEngage(false);
        break;
    case STATE_HOLDING:
        AutoRearrange();
        CheckAutoEngage(false);
        RetargetMissiles();
        break;
    case STATE_HOLDING_TIMED:
        UpdateHoldingTimed();
        break;
    case STATE_STANDING:
        SetFlag(FLAG_RUN, false);
        CheckAutoEngage(false);
        RetargetMissiles();
        AutoRearrange();
        if (m_pArmy)
            AlignWithArmy();
        break;
    case STATE_REFORMING:
        UpdateReforming(fFrameMs);
        break;
    case STATE_CAMPING:
        UpdateCamping();
        break;
    case STATE_BREAKING_CAMP:
        if (m_bCampBreakPending == 1 && HasRunOut(m_tCampBreak))
        {
            m_bCampBreakPending = 0;
            // The form is put to standing before the next order is taken up, so that a state set
            // by that order is not overwritten.
            SetState(STATE_STANDING);
            if (gpCore)
                gpCore->RemoveFormPathSReq(this);
            GetNextCommand();
        }
        break;
    case STATE_MOVING:
        // A true answer means the march step ran to its end with an enemy set, so reach is tested
        // from the new position in this same step and not one step later.
        if (UpdateMoving(fFrameMs) && m_pEnemy)
            UpdateFighting(fFrameSec);
        break;
    case STATE_FIGHTING:
        UpdateFighting(fFrameSec);
        break;
    case STATE_ROUTED:
        UpdateRouted();
        break;
    default:
        break;
    }
}

// Runs again at every step for as long as nobody lives. The test on m_nOutcome guards the outcome
// and the removal of the physics objects, and the id of -1 guards the removal of the light; the
// other calls are simply repeated.
void CForm::UpdateDeadForm()
{
    if (m_nOutcome == 0)
    {
        SetOutcome(1);
        RemoveFormPhysicsObjects(this);
    }
    ClearMagic();
    ReleaseSounds();
    UpdateVisibility();
    if (m_nLightId >= 0)
    {
        if (C_Engine* pEngine = Engine())
            pEngine->RemoveLight(m_nLightId);
        m_nLightId = -1;
    }
}

void CForm::UpdateLightPosition()
{
    C_Engine* pEngine = Engine();
    if (m_nLightId < 0 || !pEngine)
        return;
    // The light is read back first and only its position changed, so its colour, range and other
    // settings go back as they were. Without a net the ground height counts as 0.
    D3DLIGHT9Ext light;
    if (!pEngine->GetLight(m_nLightId, light))
        return;
    const C_Halo* pNet = BattleNet();
    light.Position.x = GetPosition().x;
    light.Position.y = GetPosition().y;
    light.Position.z = (pNet ? pNet->GetHeightClamped(GetPosition().x, GetPosition().y) : 0.0f) +
                       gpConstArray->GetFloat(CSAPATFENY_MAGASSAG);
    pEngine->SetLight(m_nLightId, light);
    pEngine->SetLightEnabled(m_nLightId, true);
}

void CForm::UpdateEngageTimers()
{
    if (HasRunOut(m_tTimedAAR))
    {
        // On the deploy screen automatic engaging is not switched on, yet the timer is used up all
        // the same: the lines below run on every screen.
        if (ScreenCoreType() != ICoreFrameServices::CORE_TYPE_DEPLOY)
        {
            Restart(m_tAAR, 0);
            m_bAutoEngage = true;
        }
        // Worked out from the base radius and not from the present one, so repeated firings do not
        // add up: a base of 100 and a factor of 0.5 give 50 every time, not 50 and then 25. The
        // cast drops any fraction.
        if (m_pArmy)
            m_nEngageRadius = static_cast<int>(static_cast<float>(m_nBaseEngageRadius) *
                                               gpConstArray->GetFloat(ARMY_CSOKKENTETT_CSAPATAAR_RANGE_SZORZO));
        // Restarting and then stopping leaves the counter with its full time but not running, so
        // it waits for something to start it. The withdrawal counter below is left the same way.
        Restart(m_tTimedAAR, gpConstArray->GetInt(FORM_TIMED_AAR_TIME));
        if (CTimeLog* pClock = Clock())
            pClock->Stop(m_tTimedAAR);
    }
    if (HasRunOut(m_tWithdrawal))
    {
        SetFlag(FLAG_WITHDRAWAL, false);
        Restart(m_tWithdrawal, gpConstArray->GetInt(FORM_CSAPATKIVONAS_HATAS_IDEJE_MSEC));
        if (CTimeLog* pClock = Clock())
            pClock->Stop(m_tWithdrawal);
    }
}

void CForm::RestartBattleCry()
{
    Restart(m_tBattleCry, gpConstArray->GetInt(FORM_BATTLE_HARCI_KIALTAS_TIME_MSEC) +
                              GetBattleCryOffset(gpConstArray->GetInt(FORM_BATTLE_HARCI_KIALTAS_TIME_MSEC_PLUSZMINUSZ)));
}

void CForm::UpdateSoundMode()
{
    switch (m_nState)
    {
    case STATE_REFORMING:
    case STATE_MOVING:
        SetSoundMode(GetFlag(FLAG_RUN) ? SOUND_RUN : SOUND_WALK);
        break;
    case STATE_FIGHTING:
        // A shooting form keeps the mode it had. For the others this also ends the battle cry:
        // UpdateFighting sets that mode later in a step, and the next step's call puts the
        // fighting sound back.
        if (!GetFlag(FLAG_SHOOTING))
            SetSoundMode(SOUND_FIGHT);
        if (IsStopped(m_tBattleCry))
            RestartBattleCry();
        break;
    case STATE_BREAKING_CAMP:
        break;
    default:
        SetSoundMode(SOUND_IDLE);
        break;
    }
}

// Compares with the state seen at the last call. A change made later in the step, in the switch of
// Update, is therefore noticed only at the next step, and the time in the state starts from zero
// there.
void CForm::UpdateStateChange()
{
    if (m_nState != m_nLastState)
    {
        m_nStateTime = 0;
        if (m_nState == STATE_STANDING)
            m_fSlopeFactor = 1.0f;
        if (m_nState == STATE_MOVING)
        {
            // A march taken up again after a reform keeps its two counters running. Were they
            // reset each time, a form that turned more often than the intervals would never come
            // to its periodic rearranging or resuming in UpdateMoving.
            if (m_nLastState != STATE_REFORMING)
                if (CTimeLog* pClock = Clock())
                {
                    pClock->Reset(m_tMoveCheckA);
                    pClock->Reset(m_tMoveCheckB);
                }
            ClearUnitPaths();
        }
    }
    m_nLastState = m_nState;
}

// These are hints for the cache and change no result. The bounds keep the look-ahead inside the
// row: in a row of 8, entry 4 fetches for entry 7, and the look six ahead, at 10, is left out.
void CForm::PrefetchRowAhead(const CSlotLookup& slots, const int* pRow, int nEntry, int nRowLength)
{
    // As a pass in unit order does: the record six entries on, the render unit three on, as far
    // as the row goes.
    if (nEntry + 3 < nRowLength)
        if (const CUnit* pNear = slots.Peek(pRow[nEntry + 3]))
        {
            CUnit::PrefetchRenderUnit(pNear->GetRenderUnit());
            pNear->PrefetchKeptHeadings();
        }
    if (nEntry + 6 < nRowLength)
        if (const CUnit* pFar = slots.Peek(pRow[nEntry + 6]))
            pFar->PrefetchStepFields();
}

void CForm::PrefetchStepsAhead(const CSlotLookup::SStep* pSteps, std::size_t nSteps, std::size_t k)
{
    // As a pass in unit order does: the record six steps on, the render unit three on.
    if (k + 3 < nSteps)
    {
        const CUnit* pNear = pSteps[k + 3].pUnit;
        CUnit::PrefetchRenderUnit(pNear->GetRenderUnit());
        pNear->PrefetchKeptHeadings();
    }
    if (k + 6 < nSteps)
        pSteps[k + 6].pUnit->PrefetchStepFields();
}

// Calls visit for the living soldiers in the order of the formation's rows. The quick way goes
// through a ready list of steps; without one, or once a visit has made the list out of date,
// VisitRowsFrom reads the rows themselves.
template <typename VISIT>
void CForm::VisitUnitsInRowOrder(VISIT visit)
{
    CSlotLookup& slots = m_SlotLookup.ForWalk(*this);
    // The entries that hold a soldier, read once for the formation and the table: until a visit
    // changes either, the walk of the rows would find the same soldiers in the same order.
    const SFormationLayout* pFormation = m_pFormation;
    const std::vector<CSlotLookup::SStep>* pSteps = slots.StepsFor(*pFormation);
    if (!pSteps)
    {
        VisitRowsFrom(slots, 0, 0, visit);
        return;
    }
    // The steps are made again only at a walk's start, and no visit walks its own form's rows:
    // their list stays as read here.
    const CSlotLookup::SStep* const pStep = pSteps->data();
    const std::size_t nSteps = pSteps->size();
    for (std::size_t k = 0; k < nSteps; ++k)
    {
        PrefetchStepsAhead(pStep, nSteps, k);
        const CSlotLookup::SStep step = pStep[k];
        // Asked just before the visit and not when the list was made, since an earlier visit in
        // this same walk may have killed him.
        if (!step.pUnit->IsAlive())
            continue;
        visit(step.nSlot, step.pUnit);
        // The walk goes on just past the entry visited: after a change at row 2, entry 5 it
        // resumes at row 2, entry 6 of the formation now in force. A soldier whose new place lies
        // earlier is not looked for again, and one whose new place lies later can be visited a
        // second time.
        if (m_pFormation != pFormation || !slots.StepsStillFor(*pFormation))
        {
            VisitRowsFrom(slots, step.nRow, step.nEntry + 1, visit);
            return;
        }
    }
}

// Starts at entry e0 of row r0, with 0, 0 for the whole table. A row that begins with END_OF_ROW
// ends the table, while the same mark further along ends only that row.
template <typename VISIT>
void CForm::VisitRowsFrom(CSlotLookup& slots, int r0, int e0, VISIT visit)
{
    // Only a visit runs anything: until the next one the form's formation and the slot table
    // stay as they were when last read, so the row is read again, and the table asked again,
    // only after a visit.
    bool bAnswered = false;
    for (int r = r0; r < SFormationLayout::MAX_TABLE_ROWS; ++r)
    {
        const int* pRow = m_pFormation->m_aRowTable[r];
        // A walk taken up after a visit in its row has passed the row's start.
        if ((r != r0 || e0 == 0) && pRow[0] == SFormationLayout::END_OF_ROW)
            break;
        // The row's length for the prefetches only: a visit may change the form's formation, so
        // the entries are read from the form's table as the walk goes.
        int nLength = 0;
        while (nLength < SFormationLayout::MAX_ROW_ENTRIES && pRow[nLength] != SFormationLayout::END_OF_ROW)
            ++nLength;
        for (int e = r == r0 ? e0 : 0; e < SFormationLayout::MAX_ROW_ENTRIES; ++e)
        {
            const int nSlot = pRow[e];
            if (nSlot == SFormationLayout::END_OF_ROW)
                break;
            PrefetchRowAhead(slots, pRow, e, nLength);
            CUnit* pUnit = slots.AtInWalk(nSlot, bAnswered);
            if (pUnit && pUnit->IsAlive())
            {
                visit(nSlot, pUnit);
                bAnswered = false;
                // When a visit has changed the formation, the row and entry numbers are kept and
                // the reading goes on from the new table at the next entry.
                pRow = m_pFormation->m_aRowTable[r];
            }
        }
    }
}

void CForm::StepUnits(float fFrameSec)
{
    if (m_Units.GetCount() == 0 || !m_pFormation)
        return;
    const bool bStill = m_nState == STATE_REFORMING || m_nState == STATE_STANDING;
    VisitUnitsInRowOrder([&](int nSlot, CUnit* pUnit) {
        // In a standing or reforming form a soldier who has reached his place is left where he is,
        // unless m_bTurnedAtOnce is set, which makes everyone step until UpdateReforming clears
        // it. Both ways end in UpdateVisual, so those at rest are still animated.
        if (!bStill || !pUnit->m_fInPlace || m_bTurnedAtOnce)
        {
            // The exit is chosen by UpdateRouted, which runs later in the step, so in the first
            // step of a rout the soldiers still go to their old targets. Soldiers in camp, in a
            // timed hold or following someone also keep the target they have: a slot position
            // would pull a resting soldier away from the spot RestUnit gave him.
            if (m_nState == STATE_ROUTED)
            {
                if (IsKnown(m_vRoutExit))
                    pUnit->SetTargetPosition(m_vRoutExit);
            }
            else if (m_nState != STATE_BREAKING_CAMP && m_nState != STATE_CAMPING &&
                     m_nState != STATE_HOLDING_TIMED && !pUnit->m_pFollowedUnit)
                pUnit->SetTargetPosition(GetPosition() + GetSlotPosition(nSlot));
            pUnit->UnitMoveStep(fFrameSec);
        }
        else
            pUnit->m_fMoving = false;
        pUnit->UpdateVisual(fFrameSec, false);
    });
}

void CForm::PruneContactForms()
{
    // Walked from the back, so that RemoveAt shifts only entries already looked at.
    for (int i = m_aContactForms.GetCount() - 1; i >= 0; --i)
    {
        const CForm* pOther = m_aContactForms[i];
        bool bNear = false;
        for (int u = 0; pOther && !bNear && u < pOther->GetUnitCount(); ++u)
        {
            const CUnit* pUnit = pOther->GetUnit(u);
            // One living soldier close enough to this form's cell keeps the contact. A null entry,
            // or a form with nobody alive, never gets here with a true answer and is taken off the
            // list.
            bNear = pUnit && pUnit->IsAlive() &&
                    C_Halo::GetCellDistance(pUnit->GetCell(), GetCell()) <= static_cast<float>(m_nSize);
        }
        if (!bNear)
            m_aContactForms.RemoveAt(i);
    }
}

// On TEREPTIPUS_VAROS ground the form takes formation 0, and on a cell flagged as a bypass road
// formation 10, each with its own field for the formation to go back to. A form in 4 that enters
// such ground keeps 4 in m_nSavedFormationB and is put back into 4 on leaving. One that was
// already in 0 saves nothing, so it stays in 0 afterwards.
void CForm::UpdateSpecialGround()
{
    const MovementVertex* pCell = GetCell();
    if (!pCell)
        return;
    if (pCell->GetGroundCode() == TEREPTIPUS_VAROS)
    {
        if (m_nFormationType != 0)
        {
            // Saved before Rearrange, which is asked to change the very type being saved.
            m_nSavedFormationB = m_nFormationType;
            Rearrange(0, true);
        }
    }
    else if (m_nFormationType == 0 && m_nSavedFormationB != FORMATION_NONE)
    {
        // Copied and cleared first, so that the saved type is already used up when Rearrange runs.
        const int nSaved = m_nSavedFormationB;
        m_nSavedFormationB = FORMATION_NONE;
        Rearrange(nSaved, true);
    }
    if (pCell->flags & MovementVertex::FLAG_BYPASS_ROAD)
    {
        if (m_nFormationType != 10)
        {
            m_nSavedFormationA = m_nFormationType;
            Rearrange(10, true);
        }
    }
    else if (m_nFormationType == 10 && m_nSavedFormationA != FORMATION_NONE)
    {
        const int nSaved = m_nSavedFormationA;
        m_nSavedFormationA = FORMATION_NONE;
        Rearrange(nSaved, true);
    }
}

// States

void CForm::UpdateHoldingTimed()
{
    // With no order on the stack the hold goes on even after its time is up. The stack can
    // therefore be empty further down only because the hold itself was just popped, and then the
    // form closes up where it is.
    if (!HasRunOut(m_tHoldTime) || m_CmdStack.empty())
        return;
    if (m_CmdStack.front().cmdType == CT_FORMHOLDTIME)
        PopCommand();
    if (!m_CmdStack.empty())
    {
        // The next order is not dropped as a timed hold's would be.
        m_nState = STATE_STANDING;
        GetNextCommand();
    }
    else
        ReformInPlace();
}

void CForm::UpdateReforming(float fFrameMs)
{
    // The reform ends when all the living are in place or the time is used up, whichever comes
    // first. A wait of 500 ms at 40 ms a step runs out at the 13th step, when 20 ms becomes -20; a
    // wait of 0 ends at the first.
    m_fWaitTime -= fFrameMs;
    bool bAllInPlace = true;
    for (const CUnit* pUnit : m_Units)
        if (pUnit && pUnit->IsAlive() && !pUnit->m_fInPlace)
            bAllInPlace = false;
    if (!bAllInPlace && m_fWaitTime > 0.0f)
        return;
    m_bTurnedAtOnce = false;
    m_bWaitDone = false;
    // Steps left on the path, a goal not reached or an order waiting each send the form back to
    // moving. Only with none of these does it settle into holding or standing.
    if (m_stepnum > 0 || !m_bArrived || !m_CmdStack.empty())
    {
        SetState(STATE_MOVING);
        return;
    }
    SetState(GetFlag(FLAG_HOLD_AFTER_REFORM) ? STATE_HOLDING : STATE_STANDING);
    if (gpCore)
        gpCore->RemoveFormPathSReq(this);
    m_bAutoEngage = true;
    for (CUnit* pUnit : m_Units)
        if (pUnit)
            pUnit->SetTargetPosition(GetPosition() + GetSlotPosition(pUnit->GetSlotIndex()));
}

// The target is his own position, so that nothing draws him off while he rests. The resting pose
// also serves as the mark by which UpdateCamping passes him over, so the animation is started once
// and not at every step.
void CForm::RestUnit(CUnit* pUnit)
{
    pUnit->SetTargetPosition(pUnit->GetPosition());
    pUnit->m_fInPlace = true;
    pUnit->m_dwMoveMode = UNIT_POSE_RESTING;
    if (IRenderUnit* pRender = pUnit->GetRenderUnit())
        pRender->PlayAnimation(ANIMATION_REST);
}

void CForm::UpdateCamping()
{
    CTimeLog* pClock = Clock();
    if (pClock && pClock->Exists(m_tCamp))
    {
        // Read once for the whole pass, so that the soldiers and the removal of the counter go by
        // the same answer. While time is left only those who have reached their places sit down;
        // when it is up the rest sit down wherever they are, and with the counter gone the pass is
        // not made again.
        const bool bDone = HasRunOut(m_tCamp);
        for (CUnit* pUnit : m_Units)
        {
            if (!pUnit || !pUnit->IsAlive() || pUnit->m_dwMoveMode == UNIT_POSE_RESTING)
                continue;
            if (bDone || !!pUnit->m_fInPlace)
                RestUnit(pUnit);
        }
        if (bDone)
            pClock->Remove(m_tCamp);
    }
    CheckAutoEngage(false);
}

// One step of the march. Every early return answers false, which keeps Update from going on to
// UpdateFighting; the last line answers true only with an enemy still set.
bool CForm::UpdateMoving(float fFrameMs)
{
    if (!CheckAutoEngage(false))
        RetargetMissiles();
    // CheckAutoEngage may have taken the form out of the march, and then nothing below applies to
    // it.
    if (m_nState != STATE_MOVING)
        return false;
    if (m_nWallId >= 0 && gpCore)
    {
        // The coordinates are compared exactly, so this holds only for a form standing on that
        // very point. It then stays in STATE_MOVING without taking a step.
        const auto it = gpCore->GetVarfalMap().Find(m_nWallId);
        if (it != gpCore->GetVarfalMap().end() && it->second.avPoints[0].x == GetPosition().x &&
            it->second.avPoints[0].y == GetPosition().y)
            return false;
    }
    if (GetFlag(FLAG_HOLDING))
    {
        m_nState = m_pEnemy && m_bAttackOrder ? STATE_FIGHTING : STATE_HOLDING;
        return false;
    }
    if (Elapsed(m_tMoveCheckA) > static_cast<DWORD>(gpConstArray->GetInt(FORM_REARRANGE_MOVE_TIME_MSEC)))
    {
        Clock()->Reset(m_tMoveCheckA);
        Rearrange(m_nFormationType, true);
    }
    if (Elapsed(m_tMoveCheckB) > static_cast<DWORD>(gpConstArray->GetInt(FORM_CHECK_STEPS_IN_MOVE_TIME_MSEC)))
    {
        Clock()->Reset(m_tMoveCheckB);
        ResumeOrder();
    }
    // Nobody counts as in place during a march. Otherwise a reform begun on the way would find
    // everyone already in place and end at its first step.
    for (CUnit* pUnit : m_Units)
        if (pUnit)
            pUnit->m_fInPlace = false;

    // CT_COUNT stands for an empty stack, since it is neither of the two attack orders tested
    // next.
    const ULONG nFront = m_CmdStack.empty() ? CT_COUNT : m_CmdStack.front().cmdType;
    if (nFront == CT_FORMATTACKFORM || nFront == CT_FORMAUTOATTACKFORM)
    {
        if (m_pEnemy && m_pEnemy->IsDestroyed())
        {
            FinishFight(true);
            return false;
        }
        ChaseEnemy();
        if (!m_CmdStack.empty() && m_CmdStack.front().aTargetForms.GetCount() > 0 && m_CmdStack.front().aTargetForms[0])
            UpdateCharge(PointDistance(m_CmdStack.front().aTargetForms[0]->GetPosition(), GetPosition()));
        // The chase or the charge may have changed the state, for instance to fighting once the
        // enemy is within attack distance. The form must not then be moved on along its old path.
        if (m_nState != STATE_MOVING)
            return false;
    }

    SPositionDir placement;
    bool bTurned = false;
    const int nResult = Move(fFrameMs, placement, bTurned, true);
    if (nResult == MOVE_STEP_DONE)
    {
        SetState(STATE_REFORMING);
        return false;
    }
    if (nResult == MOVE_ARRIVED)
        Arrive();
    // The position only: turning has set the heading already, and an order taken up on
    // arrival may have turned the form since.
    SetPosition(placement.m_vPosition);
    RefreshAllDistances();
    UpdateGroundSound(GetCell() ? GetCell()->GetGroundCode() : GROUND_NONE);
    if (m_bAttackOrder && m_pEnemy && IsEnemyInAttackDistance())
    {
        SetState(STATE_FIGHTING);
        // Drops the rest of the path. If the enemy later gets out of reach, FollowEnemyOutOfReach
        // finds no steps left and asks for a new way to where he is then.
        m_stepnum = 0;
        return false;
    }
    if (!m_pEnemy && nResult == MOVE_ARRIVED)
    {
        if (m_nState == STATE_STANDING)
            StepAside(false);
        else
            StepAsideOrNextCommand(false);
    }
    if (bTurned)
    {
        // UpdateReforming counts this wait down and then sends the form on, as its path is not
        // finished. With a constant of 0 there is no pause and the march goes on at the next step.
        m_fWaitTime = gpConstArray->GetFloat(FORM_VARAKOZASI_IDO_FORDULASKOR);
        if (m_fWaitTime != 0.0f)
            SetState(STATE_REFORMING);
        m_bTurned = true;
        return false;
    }
    return m_pEnemy != nullptr;
}

// Works through the thresholds of the approach, with d the distance to the target form. The run
// flag is only ever set here; UpdateFighting clears it when the melee begins.
void CForm::UpdateCharge(float d)
{
    const CUnit* pRep = GetRepresentativeUnit();
    const float fRunFrom = pRep && pRep->m_Properties.m_nFightKind == 0
                               ? gpConstArray->GetFloat(FORM_TAVOLSAG_AHONNAN_ATTACK_ESETEN_ELKEZDENEK_FUTNI_LOVAS)
                               : gpConstArray->GetFloat(FORM_TAVOLSAG_AHONNAN_ATTACK_ESETEN_ELKEZDENEK_FUTNI);
    if (d < fRunFrom)
        SetFlag(FLAG_RUN, true);
    if (d >= gpConstArray->GetFloat(ARMY_OSSZEFUTAS))
        return;
    const float r = GetAttackDistance();
    // Within attack distance the fight starts at once, and the sound and animation steps below are
    // skipped.
    if (d <= r)
    {
        SetState(STATE_FIGHTING);
        return;
    }
    if (d < r + gpConstArray->GetFloat(FORM_OSSZEFUTAS_ELOTT_ILYEN_TAVOLSAGGAL_INDUL_A_HANG) && !m_bChargeSoundDone)
    {
        SetSoundMode(SOUND_RUN);
        m_bChargeSoundDone = true;
    }
    // The animation is wanted only in the band between two distances. With r = 100 and margins of,
    // say, 60 and 20, it is wanted at 150 but no longer at 115; at 170 the flag is left as it was.
    if (d < r + gpConstArray->GetFloat(FORM_OSSZEFUTAS_ELOTT_ENNYIVEL_KEZD_A_ZART_TOMB_ROHAM_ANIMACIOT_JATSZANI) &&
        m_nFormationType == 0)
        m_bChargeAnimWanted =
            !(d < r + gpConstArray->GetFloat(FORM_OSSZEFUTAS_ELOTT_ENNYIVEL_KEZD_A_ZART_TOMB_ROHAMATTACKOT_JATSZANI));
}

// Stops the form before any order is looked at, so that GetNextCommand at the end starts from a
// standing form and its choice of state stands.
void CForm::Arrive()
{
    m_bArrived = true;
    SetState(STATE_STANDING);
    if (gpCore)
        gpCore->RemoveFormPathSReq(this);
    if ((!m_pArmy || m_pArmy->GetState() != 2) && ScreenCoreType() == ICoreFrameServices::CORE_TYPE_BATTLE)
        m_bAutoEngage = true;
    if (m_CmdStack.empty())
        return;
    VECTOR vFacing;
    const CCommandItem& front = m_CmdStack.front();
    if (front.cmdType == CT_FORMMOVE)
    {
        if (m_pPlayer && !m_pPlayer->IsComputer())
        {
            int nColumn = -1;
            int nRow = -1;
            if (C_Halo* pNet = BattleNet(); pNet && front.aTargetPlaces.GetCount() > 0)
                pNet->GetCellColRow(front.aTargetPlaces[0], nColumn, nRow);
            const CUnit* pRep = GetRepresentativeUnit();
            CoreLog(LOG_KERNEL, 0,
                    "Refresh()FormStop Form: %d, tipus: %s, cmdType: %s, m_CmdStack.size: %d, Position: X: %d; Y: %d",
                    m_nIndex,
                    pRep ? GetUnitTypeTemplateName(static_cast<int>(pRep->m_Properties.m_eType)).GetString() : "",
                    front.GetTypeName().GetString(), static_cast<int>(m_CmdStack.size()), nColumn, nRow);
        }
        // Copied before the pop, because front refers to the very item that PopCommand takes off
        // the stack.
        vFacing = front.vDirection;
        PopCommand();
    }
    else if (front.cmdType == CT_FORMATTACKPOS)
        PopCommand();
    // A zero vector means that no facing was asked for. Otherwise the turn goes in as an order of
    // its own ahead of the rest, with the formation unchanged, so the form faces the right way
    // before its next order begins.
    if (vFacing.x != 0.0f || vFacing.y != 0.0f || vFacing.z != 0.0f)
    {
        CCommandItem turn = OrderToItself(CT_FORMREARRANGE);
        turn.nFormType = static_cast<UINT>(m_nFormationType);
        turn.vDirection = vFacing;
        m_CmdStack.push_front(turn);
    }
    GetNextCommand();
}

// First the shooters' targets are renewed, then reach is tested, then the fight is opened if it is
// new, and last the soldiers act by weapon kind. The enemy is tested more than once because the
// calls between, such as RetargetMissiles and OrderCounterAttack, may change or end him.
void CForm::UpdateFighting(float fFrameSec)
{
    CUnit* pRep = GetRepresentativeUnit();
    if (!pRep)
        return;
    if (!m_pEnemy)
    {
        FinishFight(true);
        return;
    }
    if (!GetFlag(FLAG_SHOOTING) && HasRunOut(m_tBattleCry))
    {
        RestartBattleCry();
        SetSoundMode(SOUND_BATTLE_CRY);
    }
    const int nKind = WeaponKindOf(pRep);
    if (!GetFlag(FLAG_FROZEN) && (nKind == 1 || nKind == 3))
    {
        // A computer player's form that lacks FLAG_MAY_FIGHT_BACK tries SwitchArcherTarget first
        // and retargets only if that fails. All other forms retarget straight away.
        if (!(m_pPlayer && m_pPlayer->IsComputer() && !GetFlag(FLAG_MAY_FIGHT_BACK) && SwitchArcherTarget()))
            RetargetMissiles();
        // nKind was read before this, so whatever AssignWeapons changes, the present step is
        // finished under the old kind.
        if (m_pEnemy && PointDistance(m_pEnemy->GetAimPoint().m_vPosition, GetPosition()) <=
                            gpConstArray->GetFloat(FORM_HA_ENNEL_KOZELEBB_AZ_ELLENSEG_AKKOR_IJASZOK_TORREL_TAMADNAK))
            AssignWeapons(false);
    }
    if (!m_pEnemy || m_pEnemy->IsDestroyed() || !m_pEnemy->HasMorale())
    {
        FinishFight(false);
        return;
    }
    const float d = PointDistance(m_pEnemy->GetAimPoint().m_vPosition, GetPosition());
    const float r = GetAttackDistance();
    bool bInReach = false;
    switch (nKind)
    {
    case 1:
        bInReach = std::max(r, GetMissileRange()) >= d;
        break;
    case 2:
    {
        const float fRange = GetMissileRange();
        // Kind 2 has a least range as well as a greatest: with a range of 400 and a minimum of 25
        // percent, an enemy nearer than 100 ends the fight.
        if (d < fRange * static_cast<float>(gpConstArray->GetInt(BATTLE_FORM_SHOOTING_ATTACK_RANGE_MIN_PERCENT)) * 0.01f)
        {
            FinishFight(true);
            return;
        }
        // Nothing changed since: with no spell anywhere no event answers, and the range is the same.
        bInReach = std::max(r, CMagicStore::GetSpellCount() == 0 ? fRange : GetMissileRange()) >= d;
        break;
    }
    case 3:
        bInReach = IsEnemyInShootingRange();
        break;
    default:
        bInReach = r >= d;
        break;
    }
    if (m_bInMelee)
    {
        // Keeps the smallest distance of this melee, so the test below holds only while the enemy
        // is as near as he has ever been. After 50 and 45 the value is 45; at 48 this rule no
        // longer helps, and the answer of the weapon's reach stands.
        m_fMeleeStartDistance = std::min(m_fMeleeStartDistance, d);
        if (d <= m_fMeleeStartDistance)
            bInReach = true;
    }
    if (!bInReach)
    {
        FollowEnemyOutOfReach();
        return;
    }
    OrderCounterAttack();
    // Clearing a soldier who follows no one changes nothing: most of them, every step. Only the
    // living are walked, in the list's order; the fallen met on the way are left behind for the
    // next walk of the living.
    CFormLivingUnits& living = CFormLivingUnits::Of(*this);
    std::vector<CUnit*>& aLiving = living.Candidates();
    CUnit** const pLiving = aLiving.data();
    const std::size_t nAll = aLiving.size();
    // Up to the first of the fallen every soldier keeps his place in the list.
    std::size_t i = 0;
    for (; i < nAll; ++i)
    {
        CUnit* pUnit = pLiving[i];
        if (!pUnit->IsAlive())
            break;
        if (pUnit->m_pFollowedUnit)
            pUnit->ClearFollowedUnit();
    }
    std::size_t nKept = i;
    for (; i < nAll; ++i)
    {
        CUnit* pUnit = pLiving[i];
        if (!pUnit->IsAlive())
            continue;
        // Moves the living up over the gaps without changing their order: from A, a fallen one, B,
        // C the list becomes A, B, C and Keep gets 3. The write position is always behind the read
        // position, so no entry is lost before it is read.
        pLiving[nKept++] = pUnit;
        if (pUnit->m_pFollowedUnit)
            pUnit->ClearFollowedUnit();
    }
    living.Keep(nKept);
    if (!m_bInMelee)
    {
        // Everything in this block is done once, at the start of a melee. Clearing the two marks
        // lets the radius bonuses further down be given again in the new fight.
        m_fMediumBonusDone = 0.0f;
        m_fSmallBonusDone = 0.0f;
        for (CUnit* pUnit : m_Units)
            if (pUnit && pUnit->IsAlive())
                pUnit->SetWaitAccumulator(0.0f);
        SetFlag(FLAG_MELEE_UNDER_WAY, true);
        OrderCounterAttack();
        m_nStateTime = 0;
        m_bInMelee = true;
        SetFlag(FLAG_RUN, false);
        m_stepnum = 0;
        // Must start from the present distance; a smaller value left from an earlier fight would
        // make the nearness rule above fail.
        m_fMeleeStartDistance = d;
    }
    if (!m_pEnemy || m_pEnemy->IsDestroyed() || !m_pEnemy->HasMorale())
    {
        FinishFight(false);
        return;
    }
    if (!GetFlag(FLAG_FROZEN))
    {
        // Each bonus is given at most once in a melee, and the two add up. A form worn down from
        // 20 to 10 and then to 4 gets the medium and then the small one; one that falls from 20 to
        // 4 between two steps gets only the small one.
        if (m_nLivingUnits < 5 && m_fSmallBonusDone == 0.0f)
        {
            SetFightRadius(m_fFightRadius + m_fRadiusBonusSmall);
            m_fSmallBonusDone = 1.0f;
        }
        else if (m_nLivingUnits >= 5 && m_nLivingUnits < 15 && m_fMediumBonusDone == 0.0f)
        {
            SetFightRadius(m_fFightRadius + m_fRadiusBonusMedium);
            m_fMediumBonusDone = 1.0f;
        }
    }
    switch (nKind)
    {
    case 1:
    case 2:
    case 3:
        // Besides marking the form, this flag keeps UpdateSoundMode from setting the fighting
        // sound and stops the battle cry in later steps.
        SetFlag(FLAG_SHOOTING, true);
        SetFlag(FLAG_MELEE_FIGHTING, false);
        if (nKind == 1)
            ArrowVolley(fFrameSec, pRep);
        else if (nKind == 2)
            KatapultHarc(fFrameSec, pRep);
        else
            LinearShooting(fFrameSec, pRep);
        break;
    default:
        SetFlag(FLAG_SHOOTING, false);
        // A frozen form keeps its enemy and its state, but its soldiers take no fighting step.
        if (GetFlag(FLAG_FROZEN))
        {
            SetFlag(FLAG_MELEE_FIGHTING, false);
            break;
        }
        SetFlag(FLAG_MELEE_FIGHTING, true);
        FightUnits(fFrameSec);
        break;
    }
}

// BeginFightPass and EndFightPass enclose the whole walk. The test for a formation stands before
// the first of them, so that a pass once begun is always ended.
void CForm::FightUnits(float fFrameSec)
{
    if (!m_pFormation)
        return;
    CUnit::BeginFightPass();
    VisitUnitsInRowOrder([fFrameSec](int, CUnit* pUnit) {
        pUnit->FightStep(fFrameSec, true);
        pUnit->UpdateVisual(fFrameSec, false);
    });
    CUnit::EndFightPass();
}

// Decides what a fighting form does when the enemy is too far away. Forms bound to their place go
// to holding; the others pursue, on the path they have if steps are left on it, or else on a new
// one to the enemy's present aim point.
void CForm::FollowEnemyOutOfReach()
{
    if (GetFlag(FLAG_FROZEN) || GetFlag(FLAG_HOLDING))
    {
        SetState(STATE_HOLDING);
        return;
    }
    // Returns without a change of state, so the form stays in the fight and tests its reach again
    // at the next step.
    if (HasBuiltInAbility15())
        return;
    if (m_pPlayer && m_pPlayer->IsComputer() && m_bSeekFromHold && GetFlag(FLAG_MAY_FIGHT_BACK))
    {
        SetState(STATE_STANDING);
        return;
    }
    m_bAttackOrder = true;
    if (m_stepnum > 0)
    {
        SetState(STATE_MOVING);
        return;
    }
    SetHold(false);
    if (C_Halo* pNet = BattleNet(); pNet && m_pEnemy)
    {
        const VECTOR vAim = m_pEnemy->GetAimPoint().m_vPosition;
        if (MovementVertex* pCell = pNet->GetCellAt(vAim.x, vAim.y))
            _goto(pCell, VECTOR(), static_cast<float>(GetSize()), false);
    }
    SetState(STATE_MOVING);
}

void CForm::UpdateRouted()
{
    C_Halo* pNet = BattleNet();
    // The exit is chosen once and then kept, so the soldiers do not change direction on the way
    // even if the other exit becomes nearer.
    if (!IsKnown(m_vRoutExit) && pNet)
    {
        // The nearest way off the field; the earlier one on a tie.
        float fBest = -1.0f;
        for (int i = 0; i < 2; ++i)
        {
            const VECTOR vExit = pNet->GetRetreatPoint(i == 1);
            const float d = PointDistance(vExit, GetPosition());
            if (fBest < 0.0f || d < fBest)
            {
                fBest = d;
                m_vRoutExit = vExit;
            }
        }
        // IsStopped answers true only when there is a clock, so the pointer needs no test of its
        // own here.
        if (IsStopped(m_tRout))
            Clock()->StartAgain(m_tRout);
    }
    // The constant is in seconds and the elapsed time in milliseconds: a value of 30 is compared
    // as 30000. Once it has passed, every soldier still alive is killed, however far he is from
    // the exit.
    const bool bTimeUp =
        static_cast<float>(Elapsed(m_tRout)) >
        gpConstArray->GetFloat(FORM_ENNYI_MASODPERC_UTAN_MINDENKEPP_MEGHALNAK_A_MENEKULO_EGYSEGEK) * 1000.0f;
    const float fGone = gpConstArray->GetFloat(FORM_KIJARATTOL_ILYEN_TAVOLSAGRA_MAR_ELTUNNEK_AZ_EGYSEGEK);
    for (int i = 0; i < m_Units.GetCount(); ++i)
    {
        CUnit* pUnit = m_Units[i];
        if (pUnit && pUnit->IsAlive() && (bTimeUp || PointDistance(pUnit->GetPosition(), m_vRoutExit) <= fGone))
            pUnit->Kill();
    }
}
