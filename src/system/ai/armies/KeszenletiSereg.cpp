/*
 * Steps an army through five states around one standby cell, which StepInit takes from the
 * tactic's defence point and UpdateStandbyPos may later replace. The turning, moving and
 * standing-by steps each begin with CheckFight, so a fight takes precedence over a march or a
 * wait. A march may be broken off for a turn in place, ended early by a close enemy group or
 * redirected when the defence point shifts. StepInit has to come before the other steps, because
 * the march orders use the cell it chose. After a fight the army goes idle until Wake or Reset
 * puts the state back to the start.
 */
#include "system/ai/armies/KeszenletiSereg.h"

#include "system/ai/AISaveShared.h"
#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/BattleAIFightHelper.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/ai/battleai/tactics/BattleAITacticBase.h"
#include "system/battlenet/Halo.h"
#include "system/battlenet/MovementVertex.h"
#include "system/core/Core.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/QBException.h"

namespace
{
using ai_save::Require;
// Passed to the exceptions thrown here together with a number that tells the throwing places
// apart.
const char* const SOURCE = "System/Ai/Seregek/KeszenletiSereg";
// A moving army halts for an enemy group within 4000 units; a standing one ignores a group
// within 5000; it turns toward a group only from about 3464 units on.
constexpr float HALT_DISTANCE_SQ = 16000000.0f;
constexpr float STAND_STILL_DISTANCE_SQ = 25000000.0f;
constexpr float TURN_DISTANCE_SQ = 12000000.0f;
constexpr float CAUTION_MARGIN = 0.3f;
// Indexed by m_nState, so the order must follow EState, with STATE_FIGHTING as the last entry.
const char* const STATE_NAMES[] = {"Init", "Rotating", "Moving", "StandingBy", "Fighting"};

// The versions that changed the record: an int after the state until 73, the counter from 56,
// the rotated flag from 65.
constexpr int VERSION_NO_STATE_EXTRA = 73;
constexpr int VERSION_STANDBY_COUNTER = 56;
constexpr int VERSION_ROTATED_FLAG = 65;
// From this version the standby cell is a block (its size, then its bytes); older saves hold
// the three floats alone.
constexpr int VERSION_STANDBY_CELL_BLOCK = 190;
} // namespace

// The refresh multiplier is read from the constants at construction and is not part of the record,
// so a loaded army uses the current setting rather than the one it was saved with.
CKeszenletiSereg::CKeszenletiSereg(int nId, CLevel0AI* pAI)
    : CAISeregBase(nId, pAI), m_nStandbyRefreshMultiplier(gpConstArray->GetInt(BATTLEAI_STANDBY_REFRESH_MULTIPLIER))
{
}

CKeszenletiSereg::CKeszenletiSereg(int nId, CLevel0AI* pAI, const AArray<CForm*>& aForms)
    : CAISeregBase(nId, pAI, aForms),
      m_nStandbyRefreshMultiplier(gpConstArray->GetInt(BATTLEAI_STANDBY_REFRESH_MULTIPLIER))
{
}

// Slots

CString CKeszenletiSereg::GetStateText() const
{
    // Retreating and idle are tested before the state, since either can hold whatever m_nState
    // says. A number above STATE_FIGHTING would run past the name table, so it gives an empty text
    // instead.
    CString sInner;
    if (IsRetreating())
        sInner.Format("Retreating to %s", GetRetreatTargetCopy().sName.GetString());
    else if (IsIdle())
        sInner = "Idle";
    else if (m_nState == STATE_FIGHTING)
    {
        const CBattleAIFightCommander* pCommander = GetFightCommander();
        sInner.Format("%s in %d( %s )", STATE_NAMES[STATE_FIGHTING], m_nFightID,
                      pCommander ? pCommander->GetFightStatusText(m_nFightID).GetString() : "");
    }
    else
        sInner = m_nState <= STATE_FIGHTING ? STATE_NAMES[m_nState] : "";
    CString sText;
    sText.Format("Keszenleti[ %s ]", sInner.GetString());
    return sText;
}

MovementVertex* CKeszenletiSereg::GetTargetCell(bool bFlag)
{
    // The cell is null until StepInit has run, and after loading a record that holds none.
    if (IsRetreating() || !m_pStandbyCell)
        return CAISeregBase::GetTargetCell(bFlag);
    return m_pStandbyCell;
}

void CKeszenletiSereg::Reset()
{
    // The standby cell and the rotated flag are left alone here, because StepInit sets both again
    // on the next pass.
    m_nState = STATE_INIT;
    CAISeregBase::Reset();
}

void CKeszenletiSereg::Fight()
{
    m_nState = STATE_FIGHTING;
    LeaveSupportedSereg();
}

void CKeszenletiSereg::Wake()
{
    // Gives no order itself: the next StepState finds STATE_INIT and starts a fresh march.
    m_nState = STATE_INIT;
    m_bIdle = false;
}

void CKeszenletiSereg::StepState()
{
    // One state is handled per call, so a state set inside a step is acted on at the next call. A
    // number outside the enum does nothing.
    switch (m_nState)
    {
    case STATE_INIT:
        StepInit();
        break;
    case STATE_ROTATING:
        StepRotating();
        break;
    case STATE_MOVING:
        StepMoving();
        break;
    case STATE_STANDING_BY:
        StepStandingBy();
        break;
    case STATE_FIGHTING:
        StepFighting();
        break;
    default:
        break;
    }
}

// The states

void CKeszenletiSereg::StepInit()
{
    ClearTasks();
    // Allows the new march its one turn in place.
    m_bRotated = false;
    Regroup(false);
    CBattleAITacticBase* pTactic = GetAI()->GetTactic();
    if (pTactic)
        pTactic->CalcDefensePoint();
    C_Halo* pNet = BattleNet();
    // A missing tactic or net ends as a null cell and is caught by the throw below, so after it
    // both pNet and the cell can be used without another test.
    m_pStandbyCell = pTactic && pNet ? pNet->GetCell(pTactic->GetDefensePoint()) : nullptr;
    if (!m_pStandbyCell)
        throw SQBException(SOURCE, 239);
    // The main army does not squeeze through a narrow passage: it stands where it is.
    if (IsMainSereg() && IsRouteNarrow(m_pStandbyCell))
        m_pStandbyCell = pNet->GetCell(GetPosition());
    m_nState = STATE_MOVING;
    AttackToPos(m_pStandbyCell, false, true);
}

void CKeszenletiSereg::StepRotating()
{
    if (CheckFight())
    {
        Fight();
        return;
    }
    // The turn is still under way; the march resumes once most of the army is idle.
    if (!IsMostlyIdle())
        return;
    // Marks the turn as spent. Without it CanRotateHere would agree again and the army would
    // switch between moving and rotating without getting on.
    m_bRotated = true;
    m_nState = STATE_MOVING;
    // Rotate ordered only a turn, so the march to the cell has to be ordered again.
    AttackToPos(m_pStandbyCell, false, true);
}

void CKeszenletiSereg::StepMoving()
{
    if (CheckFight())
    {
        Fight();
        return;
    }
    MovementVertex* pStrongest = nullptr;
    // With no enemy group known the step ends here, and the tests below, arrival included, wait
    // until there is one.
    if (!GetStrongestCell(pStrongest, 309))
        return;
    // At 3800 units the square is 14,440,000, so the army halts, and StandBy also turns it because
    // that is above 12,000,000. At 3000 units the square is 9,000,000: it halts but keeps its
    // facing.
    if (DistanceSq2D(pStrongest->GetPosition(), GetPosition()) < HALT_DISTANCE_SQ)
    {
        Halt();
        StandBy();
        return;
    }
    // Comes before the turn, so that Rotate faces the new cell and not one just given up. The flag
    // is cleared because a new direction deserves a new turn.
    if (UpdateStandbyPos())
    {
        m_bRotated = false;
        GoToStandbyPos();
        return;
    }
    if (CanRotateHere())
    {
        Rotate();
        return;
    }
    // Mostly idle counts as arrival too, so an army that cannot get onto the exact cell does not
    // stay in the moving state.
    if (HasReachedTarget() || IsMostlyIdle())
        StandBy();
}

void CKeszenletiSereg::StepStandingBy()
{
    if (CheckFight())
    {
        Fight();
        return;
    }
    // Counts round so that the costlier checks below run on one step in several: with a multiplier
    // of 5 it goes 1, 2, 3, 4, 0 and passes on every fifth step. The multiplier must not be zero,
    // as it is the divisor.
    m_nStandbyCounter = (m_nStandbyCounter + 1) % m_nStandbyRefreshMultiplier;
    if (m_nStandbyCounter != 0)
        return;
    const CBattleAITacticBase* pTactic = GetAI()->GetTactic();
    if (pTactic && pTactic->GetMode() == CBattleAITacticBase::MODE_OFFENSIVE)
        Reset();
    MovementVertex* pStrongest = nullptr;
    if (!GetStrongestCell(pStrongest, 413))
        return;
    // Tested before UpdateStandbyPos, so with the enemy at 4900 units (24,010,000 squared) the
    // army holds its place even if the defence point has moved.
    if (DistanceSq2D(pStrongest->GetPosition(), GetPosition()) < STAND_STILL_DISTANCE_SQ)
        return;
    if (UpdateStandbyPos())
        GoToStandbyPos();
    else
        RotateSeregTo(pStrongest->GetPosition());
}

void CKeszenletiSereg::StepFighting()
{
    if (!GetFightCommander()->IsFightOver(m_nFightID))
        return;
    LogSereg("finished fighting");
    m_bBrave = false;
    m_nFightID = -1;
    // The state stays at STATE_FIGHTING; Wake clears this flag and sends the machine back to its
    // start.
    m_bIdle = true;
    Regroup(true);
}

// Moves

void CKeszenletiSereg::GoToStandbyPos()
{
    m_nState = STATE_MOVING;
    AttackToPos(m_pStandbyCell, false, true);
}

void CKeszenletiSereg::StandBy()
{
    // Set before the lookup, so the army stands by even when there is no enemy group to face.
    m_nState = STATE_STANDING_BY;
    MovementVertex* pStrongest = nullptr;
    if (!GetStrongestCell(pStrongest, 279))
        return;
    if (DistanceSq2D(pStrongest->GetPosition(), GetPosition()) >= TURN_DISTANCE_SQ)
        RotateSeregTo(pStrongest->GetPosition());
}

void CKeszenletiSereg::Rotate()
{
    const MovementVertex* pTarget = GetTargetCell(true);
    if (!pTarget)
        throw SQBException(SOURCE, 475);
    RotateSeregTo(pTarget->GetPosition());
    // Set only after the order, so a missing target throws with the state unchanged.
    m_nState = STATE_ROTATING;
}

bool CKeszenletiSereg::CanRotateHere()
{
    // A lone form has no army layout to turn, and an army that has already turned does not do so
    // twice.
    if (GetFormCount() < 2 || m_bRotated)
        return false;
    C_Halo* pNet = BattleNet();
    const MovementVertex* pHere = pNet ? pNet->GetCell(GetPosition()) : nullptr;
    if (!pHere)
        throw SQBException(SOURCE, 491);
    // The whole army swings round its centre, so a circle of its current radius must be free of
    // form obstacles.
    return !pNet->IsFormObstacleWithin(pHere, GetCurrentRadius());
}

bool CKeszenletiSereg::UpdateStandbyPos()
{
    CBattleAITacticBase* pTactic = GetAI()->GetTactic();
    if (!pTactic)
        return false;
    pTactic->CalcDefensePoint();
    // Without a defence point the army keeps the cell it has.
    if (!pTactic->HasDefensePoint())
        return false;
    C_Halo* pNet = BattleNet();
    MovementVertex* pNew = pNet ? pNet->GetCell(pTactic->GetDefensePoint()) : nullptr;
    if (!pNew)
        throw SQBException(SOURCE, 365);
    const auto fMax = static_cast<float>(gpConstArray->GetInt(BATTLEAI_STANDBYPOS_MAXDISTANCE));
    // Small shifts are ignored so the army does not keep marching after them: with a limit of
    // 1000, a shift of 900 gives 810,000 against 1,000,000 and changes nothing. The distance is
    // taken from the cell in use, so slow drift adds up until it passes the limit.
    if (m_pStandbyCell && CellDistanceSq(m_pStandbyCell, pNew) <= fMax * fMax)
        return false;
    // The main army refuses a cell behind a narrow passage and stays with its old one.
    if (IsMainSereg() && IsRouteNarrow(pNew))
        return false;
    m_pStandbyCell = pNew;
    return true;
}

bool CKeszenletiSereg::GetStrongestCell(MovementVertex*& pCell, int nLine) const
{
    // An empty list is a normal case and returns false, leaving pCell untouched. Once there are
    // groups, a missing cell is an error, reported with the caller's number.
    if (GetAI()->GetEnemySeregTests().GetCount() == 0)
        return false;
    pCell = GetAI()->GetStrongestEnemySeregCell();
    if (!pCell)
        throw SQBException(SOURCE, nLine);
    return true;
}

bool CKeszenletiSereg::IsRouteNarrow(const MovementVertex* pCell) const
{
    return GetRouteBottlenecks(GetPosition(), pCell->GetPosition(), static_cast<float>(GetMaxFormRadius(false)),
                               static_cast<float>(GetMaxFormRadius(true)))
               .GetCount() > 0;
}

// The fight check with a margin over caution for a far fight; a near enemy too strong to take
// on is only reported.
bool CKeszenletiSereg::CheckFight()
{
    SFightCheckRules rules;
    rules.fCautionMargin = CAUTION_MARGIN;
    return CheckFightBy(rules);
}

void CKeszenletiSereg::Serialize(CSLBuffer& buffer)
{
    CAISeregBase::Serialize(buffer);
    GuardSerialize("KeszenletiSereg", "CKeszenletiSereg::Serialize",
                   [&]
                   {
                       if (buffer.IsStoring())
                       {
                           WriteSerializeMarker(buffer);
                           buffer.PutUInt(m_nState);
                           buffer.PutBool(m_pStandbyCell != nullptr);
                           if (m_pStandbyCell)
                           {
                               // A cell pointer means nothing in another session, so its position
                               // is saved and the cell is looked up again on loading. The flag
                               // before it tells the loader whether a position follows.
                               const VECTOR vCell = m_pStandbyCell->GetPosition();
                               buffer.PutBlock(&vCell, sizeof(VECTOR));
                           }
                           buffer.PutInt(m_nStandbyCounter);
                           buffer.PutBool(m_bRotated);
                           WriteSerializeMarker(buffer);
                           return;
                       }
                       const int nVersion = ai_save::LoadedVersion();
                       Require(CheckSerializeMarker(buffer), 526);
                       Require(buffer.GetUInt(m_nState), __LINE__);
                       if (nVersion < VERSION_NO_STATE_EXTRA)
                       {
                           // Read and dropped, because the fields after it would otherwise be read
                           // from the wrong place.
                           int nSkipped = 0;
                           Require(buffer.GetInt(nSkipped), __LINE__);
                       }
                       bool bHasCell = false;
                       Require(buffer.GetBool(bHasCell), __LINE__);
                       m_pStandbyCell = nullptr;
                       if (bHasCell)
                       {
                           VECTOR vCell;
                           Require(nVersion >= VERSION_STANDBY_CELL_BLOCK ? buffer.GetBlock(&vCell, sizeof(VECTOR))
                                                                          : buffer.GetVector(vCell),
                                   __LINE__);
                           C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
                           // Without a net the cell stays null, and GetTargetCell then falls back
                           // on the base class.
                           m_pStandbyCell = pNet ? pNet->GetCell(vCell) : nullptr;
                       }
                       // Records too old to hold the counter or the flag keep the defaults set
                       // here.
                       m_nStandbyCounter = 0;
                       if (nVersion >= VERSION_STANDBY_COUNTER)
                           Require(buffer.GetInt(m_nStandbyCounter), __LINE__);
                       m_bRotated = false;
                       if (nVersion >= VERSION_ROTATED_FLAG)
                           Require(buffer.GetBool(m_bRotated), __LINE__);
                       Require(CheckSerializeMarker(buffer), 562);
                   });
}
