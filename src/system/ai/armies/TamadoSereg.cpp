/*
 * Runs the army as a state machine that StepState moves on by one state handler per call. A task
 * sets STATE_INIT, StepInit readies the forms and calls Go, and Go issues the march order and
 * enters STATE_ATTACKING. From there StepAttacking looks for a fight, then for a turn, then for
 * arrival, and both the fight and the turn lead back to Go when they end. A stored target cell
 * outranks the attack mode in Go and in GetTargetCell, so the task methods set the two together.
 * Serialize puts the base's record first and keeps one field order for both directions.
 */
#include "system/ai/armies/TamadoSereg.h"

#include "system/ai/AISaveShared.h"
#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/BattleAIFightHelper.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/QBException.h"

namespace
{
const char* const SOURCE = "System/Ai/Seregek/TamadoSereg";
constexpr int RUN_THRESHOLD_BASE = 100;
constexpr int RUN_THRESHOLD_STEP = 10;
// Closer than 3000 units the army does not bother to turn.
constexpr float NO_TURN_DISTANCE_SQ = 9000000.0f;

constexpr int VERSION_ROTATED_FLAG = 35;
// Both marker checks pass these fixed numbers to Require instead of __LINE__, so the value a bad
// marker reports stays the same when code above it moves.
constexpr int LINE_FIRST_MARKER = 644;
constexpr int LINE_CLOSING_MARKER = 675;

using ai_save::LoadedVersion;
using ai_save::Require;
} // namespace

CTamadoSereg::CTamadoSereg(int nId, CLevel0AI* pAI) : CAISeregBase(nId, pAI)
{
    Construct();
}

CTamadoSereg::CTamadoSereg(int nId, CLevel0AI* pAI, CArmy* pArmy) : CAISeregBase(nId, pAI, pArmy)
{
    Construct();
}

CTamadoSereg::CTamadoSereg(int nId, CLevel0AI* pAI, const AArray<CForm*>& aForms)
    : CAISeregBase(nId, pAI, aForms)
{
    Construct();
}

void CTamadoSereg::Construct()
{
    m_bIdle = true;
    // The value for the default importance.
    m_nRunThreshold = RUN_THRESHOLD_BASE - RUN_THRESHOLD_STEP * DEFAULT_IMPORTANCE;
    SetFormsFlag14(true, true);
    SetFormsHold(true);
}

// Tasks

void CTamadoSereg::SetTargetCell(MovementVertex* pCell)
{
    // StepAttacking nulls the cell on arrival, so an army that has reached a cell can be sent to
    // the same one again.
    if (!pCell || pCell == m_pTargetCell)
        return;
    m_nState = STATE_INIT;
    m_bIdle = false;
    m_pTargetCell = pCell;
    m_nAttackMode = ATTACK_TARGET_CELL;
}

void CTamadoSereg::SetTargetPos(float x, float y)
{
    C_Halo* pNet = BattleNet();
    MovementVertex* pCell = pNet ? pNet->GetCellAt(x, y) : nullptr;
    if (!pCell)
        throw SQBException(SOURCE, 139);
    SetTargetCell(pCell);
}

void CTamadoSereg::AttackSereg(int nMode)
{
    m_nState = STATE_INIT;
    m_bIdle = false;
    m_nAttackMode = nMode;
    // The cell has to go, since Go and GetTargetCell look at it before the mode and would keep the
    // army on its old march.
    m_pTargetCell = nullptr;
    SetImportance(gpConstArray->GetInt(BATTLEAI_IMPORTANCE_ATTACKENEMYSEREGTEST));
}

void CTamadoSereg::FinishSupporting()
{
    LogSereg("finished supporting");
    LeaveSupportedSereg();
    m_bIdle = true;
}

// Running

void CTamadoSereg::SetRun(bool bRun)
{
    // UpdateRun may ask at each step; this return spares the walk over all forms when the pace
    // stays as it is.
    if (m_bRun == bRun)
        return;
    m_bRun = bRun;
    if (CArmy* pArmy = GetArmy())
    {
        pArmy->SetRunning(bRun);
        for (CForm* pForm : pArmy->GetForms())
            if (pForm)
                pForm->SetFlag(CForm::FLAG_RUN, bRun);
    }
    for (CForm* pForm : GetLooseForms())
        if (pForm)
            pForm->SetFlag(CForm::FLAG_RUN, bRun);
}

void CTamadoSereg::UpdateRun()
{
    // Both comparisons are strict, so at exactly the threshold the army keeps its present pace,
    // running or walking.
    const int nEndurance = GetEndurancePercent();
    if (m_bRun && nEndurance < m_nRunThreshold)
        SetRun(false);
    else if (!m_bRun && nEndurance > m_nRunThreshold)
        SetRun(true);
}

bool CTamadoSereg::AttackStrongest()
{
    MovementVertex* pCell = GetAI()->GetStrongestEnemySeregCell();
    if (!pCell)
    {
        m_bIdle = true;
        return false;
    }
    AttackToPos(pCell, m_bRun, true);
    return true;
}

bool CTamadoSereg::AttackNearest()
{
    MovementVertex* pCell = GetNearestEnemySeregTestCell();
    if (!pCell)
    {
        m_bIdle = true;
        return false;
    }
    AttackToPos(pCell, m_bRun, true);
    return true;
}

// Slots

MovementVertex* CTamadoSereg::GetChasedCell() const
{
    // The group's cell is asked for anew on each call and never stored, which is how a chase keeps
    // up with a moving enemy.
    if (m_nAttackMode == ATTACK_STRONGEST)
        return GetAI()->GetStrongestEnemySeregCell();
    if (m_nAttackMode == ATTACK_NEAREST)
        return GetNearestEnemySeregTestCell();
    return nullptr;
}

MovementVertex* CTamadoSereg::GetTargetCell(bool bFlag)
{
    if (IsRetreating())
        return CAISeregBase::GetTargetCell(bFlag);
    if (m_pTargetCell)
        return m_pTargetCell;
    if (MovementVertex* pChased = GetChasedCell())
        return pChased;
    return CAISeregBase::GetTargetCell(bFlag);
}

void CTamadoSereg::Reset()
{
    // The attack mode is left alone: after a reset a chase is still a chase, while a march on a
    // cell has lost its goal.
    m_nState = STATE_INIT;
    m_pTargetCell = nullptr;
    CAISeregBase::Reset();
}

bool CTamadoSereg::IsActive() const
{
    if (!IsChasing() || IsRetreating())
        return CAISeregBase::IsActive();
    const DWORD dwElapsed = ai_save::CurrentGameTime() - m_dwLastUpdate;
    // With a refresh time of 500 and a multiplier of 10 the limit is 5000: an elapsed time of 5000
    // is still too early, 5001 lets the army think. The unsigned subtraction above stays right
    // when the clock wraps around.
    const DWORD dwLimit =
        static_cast<DWORD>(GetRefreshTime()) * static_cast<DWORD>(GetRetreatRefreshMultiplier());
    return dwLimit < dwElapsed;
}

void CTamadoSereg::StepState()
{
    switch (m_nState)
    {
    case STATE_INIT:
        StepInit();
        break;
    case STATE_ATTACKING:
        StepAttacking();
        break;
    case STATE_FIGHTING:
        StepFighting();
        break;
    case STATE_ROTATING:
        StepRotating();
        break;
    // A resting army ends here on each step, until a task puts it back to STATE_INIT.
    default:
        break;
    }
}

void CTamadoSereg::ClearForInit()
{
    ClearTasks();
    m_bRotated = false;
}

void CTamadoSereg::StepInit()
{
    ClearForInit();
    SetBestFormations();
    Regroup(false);
    // Go comes last because it replaces STATE_INIT; the preparation above therefore runs once per
    // task. The call is virtual, so a derived army starts its own kind of march from here.
    Go();
}

void CTamadoSereg::SetImportance(int nImportance)
{
    CAISeregBase::SetImportance(nImportance);
    // An importance of 3 gives 100 - 10 * 3 = 70: the forms run above 70 percent endurance and
    // walk below it. A more important army thus runs on more tired forms.
    m_nRunThreshold = RUN_THRESHOLD_BASE - RUN_THRESHOLD_STEP * nImportance;
}

void CTamadoSereg::Fight()
{
    // StepFighting will ask about m_nFightID, which is not set here, so the fight must be recorded
    // before this call.
    m_nState = STATE_FIGHTING;
    LeaveSupportedSereg();
}

void CTamadoSereg::Go()
{
    m_nState = STATE_ATTACKING;
    // The pace is settled before the order, because m_bRun is handed to the move calls below.
    UpdateRun();
    if (m_pTargetCell)
    {
        // An army that supports another gets a plain move order; only one marching for itself gets
        // the attack-move.
        if (GetSupportedSereg())
            MoveToPos(m_pTargetCell, m_bRun, true);
        else
            AttackToPos(m_pTargetCell, m_bRun, true);
        return;
    }
    if (m_nAttackMode == ATTACK_STRONGEST)
        AttackStrongest();
    else if (m_nAttackMode == ATTACK_NEAREST)
        AttackNearest();
    else
        m_bIdle = true;
}

void CTamadoSereg::Rotate()
{
    const MovementVertex* pCell = GetTargetCell(false);
    if (!pCell)
        throw SQBException(SOURCE, 281);
    RotateSeregTo(pCell->GetPosition());
    m_nState = STATE_ROTATING;
}

void CTamadoSereg::Rest()
{
    m_nState = STATE_RESTING;
    Halt();
}

bool CTamadoSereg::CanRotateHere()
{
    // A single form has no turn to make as an army, and m_bRotated limits the rest to one turn
    // until ClearForInit or the end of a fight clears it.
    if (GetFormCount() < 2 || m_bRotated)
        return false;
    const MovementVertex* pTarget = GetTargetCell(false);
    if (!pTarget)
        throw SQBException(SOURCE, 300);
    // A target offset by 1800 and 2400 units gives 3240000 + 5760000 = 9000000, which is not below
    // the limit, so the army still turns. Nearer than that, the flag is set as if it had turned,
    // and the question is not asked again on this march.
    if (DistanceSq2D(pTarget->GetPosition(), GetPosition()) < NO_TURN_DISTANCE_SQ)
    {
        m_bRotated = true;
        return false;
    }
    C_Halo* pNet = BattleNet();
    const MovementVertex* pHere = pNet ? pNet->GetCell(GetPosition()) : nullptr;
    if (!pHere)
        throw SQBException(SOURCE, 314);
    // An obstacle leaves m_bRotated false, so the turn is tried again at the next step from
    // wherever the army then stands.
    return !pNet->IsFormObstacleWithin(pHere, GetCurrentRadius());
}

// States

void CTamadoSereg::StepAttacking()
{
    if (CheckFight())
    {
        Fight();
        return;
    }
    if (CanRotateHere())
    {
        Rotate();
        return;
    }
    // In cell mode, losing the cell leaves no task, and the next Go marks the army idle.
    if (HasReachedTarget())
        m_pTargetCell = nullptr;
    else if (IsMostlyIdle())
    {
        LogSereg("has stopped moving unexpectedly");
        Go();
        return;
    }
    UpdateRun();
    // The chased group moves; the order follows it. On a cell the army waits for its next task.
    if (m_nAttackMode != ATTACK_TARGET_CELL)
        Go();
}

void CTamadoSereg::StepFighting()
{
    if (!GetFightCommander()->IsFightOver(m_nFightID))
        return;
    LogSereg("finished fighting");
    // The target cell and the mode survive the fight, so Go below resumes the same march. Clearing
    // m_bRotated allows a fresh turn from the new place.
    m_bBrave = false;
    m_nFightID = -1;
    m_bRotated = false;
    Regroup(true);
    Go();
}

void CTamadoSereg::StepRotating()
{
    if (CheckFight())
    {
        Fight();
        return;
    }
    if (!IsMostlyIdle())
        return;
    // Must be set before the march resumes; otherwise StepAttacking would find CanRotateHere true
    // again and start another turn instead of marching.
    m_bRotated = true;
    Go();
}

// The fight check: more willing than the standby army's. It joins an outmatched fight when its
// need is small or it is brave, looks further when an enemy is near but too strong, never joins
// a far fight while supporting, and needs no margin over caution.
bool CTamadoSereg::CheckFight()
{
    SFightCheckRules rules;
    rules.bJoinStrongNearEnemy = true;
    rules.bHoldWhileSupporting = true;
    return CheckFightBy(rules);
}

// State text

CString CTamadoSereg::GetStateText() const
{
    CString sText;
    if (IsRetreating())
        sText.Format("Tamado[ Retreating to %s ]", GetRetreatTargetCopy().sName.GetString());
    else if (IsIdle())
        sText = "Tamado[ Idle ]";
    else if (m_nAttackMode == ATTACK_STRONGEST)
        sText = "Tamado[ Attacking strongest ]";
    else
        sText = "Tamado";
    return sText;
}

// Persistence

void CTamadoSereg::Serialize(CSLBuffer& buffer)
{
    // The base's record comes first in both directions; the two halves below must match each other
    // field by field.
    CAISeregBase::Serialize(buffer);
    if (buffer.IsStoring())
        Store(buffer);
    else
        Load(buffer);
}

void CTamadoSereg::Store(CSLBuffer& buffer) const
{
    WriteSerializeMarker(buffer);
    buffer.PutUInt(static_cast<UINT>(m_nState));
    buffer.PutUInt(static_cast<UINT>(m_nAttackMode));
    buffer.PutBool(m_bRun);
    buffer.PutInt(m_nRunThreshold);
    int nCell = -1;
    const C_Halo* pNet = BattleNet();
    // A cell without an index on the net is stored as no cell, so the flag and the index that
    // follows it always agree.
    const bool bCell = m_pTargetCell && pNet && pNet->GetCellIndexOf(m_pTargetCell, nCell);
    buffer.PutBool(bCell);
    if (bCell)
        buffer.PutInt(nCell);
    buffer.PutBool(m_bRotated);
    WriteSerializeMarker(buffer);
}

void CTamadoSereg::Load(CSLBuffer& buffer)
{
    Require(CheckSerializeMarker(buffer), LINE_FIRST_MARKER);
    UINT nState = 0;
    UINT nMode = 0;
    Require(buffer.GetUInt(nState) && buffer.GetUInt(nMode), __LINE__);
    m_nState = static_cast<int>(nState);
    m_nAttackMode = static_cast<int>(nMode);
    Require(buffer.GetBool(m_bRun) && buffer.GetInt(m_nRunThreshold), __LINE__);
    bool bCell = false;
    Require(buffer.GetBool(bCell), __LINE__);
    m_pTargetCell = nullptr;
    if (bCell)
    {
        int nCell = -1;
        Require(buffer.GetInt(nCell), __LINE__);
        // The battle net has to exist before an army with a target cell is loaded, since without
        // it the check below fails.
        C_Halo* pNet = BattleNet();
        m_pTargetCell = pNet ? pNet->GetCellByIndex(nCell) : nullptr;
        // An index off the net is a broken record, not an army without a target.
        Require(m_pTargetCell != nullptr, __LINE__);
    }
    // Records older than version 35 do not hold this flag, so it keeps false and such an army may
    // turn once more.
    m_bRotated = false;
    if (LoadedVersion() >= VERSION_ROTATED_FLAG)
        Require(buffer.GetBool(m_bRotated), __LINE__);
    Require(CheckSerializeMarker(buffer), LINE_CLOSING_MARKER);
}
