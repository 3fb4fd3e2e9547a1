// The form's orders: its stack of pending commands, the turning of the front command into a
// state, a target and a route, and the orders a form gives itself (following its army,
// automatic engagement, missile retargeting, chasing, counter-attacks).

#include "system/forces/forms/Form.h"

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/core/CoreFrameServices.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/forms/FormShared.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/forces/units/WeaponFields.h"
#include "system/foundation/Logger.h"
#include "system/foundation/ShellServices.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Geometry.h"
#include "system/foundation/sound/QBSoundManager.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/UnitTexts.h"

#include <cmath>

namespace
{
// The sound that acknowledges an attack on a place by the local player's form.
constexpr LONG SOUND_ATTACK_PLACE = 43;
// The line that a form's own orders name as their origin.
constexpr int SELF_ORDER_LINE = 1;

// False without a core or a player, so a form that belongs to nobody is not taken for a local one.
bool IsLocal(const CForm& form)
{
    return gpCore && form.GetPlayer() && form.GetPlayer()->GetIndex() == gpCore->GetLocalPlayerIndex();
}

// Empty when the form has no representative unit, so the log lines can ask it of a form in any
// condition.
CString TemplateNameOf(const CForm& form)
{
    const CUnit* pRep = form.GetRepresentativeUnit();
    return pRep ? GetUnitTypeTemplateName(static_cast<int>(pRep->m_Properties.m_eType)) : CString();
}

// The test is exact. In an order's vDirection, zero stands for "no facing given" and leaves the
// form's facing as it is.
bool IsZero(const VECTOR& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// Both results stay -1 without a battle net. They serve the log lines alone, so -1, -1 in the log
// need not mean a bad order.
void ColumnRowOf(const MovementVertex* pCell, int& nColumn, int& nRow)
{
    nColumn = nRow = -1;
    if (C_Halo* pNet = BattleNet())
        pNet->GetCellColRow(pCell, nColumn, nRow);
}
} // namespace

// The representative unit decides for the whole form; without one the form counts as no shooter.
bool CForm::IsShooterForm() const
{
    const CUnit* pRep = GetRepresentativeUnit();
    return pRep && pRep->m_Properties.m_nFightKind == 2;
}

// The form's own position becomes its target, so nothing of the earlier route is left to walk. It
// leaves the command stack alone, which callers empty themselves.
void CForm::StopWhereItStands()
{
    m_stepnum = 0;
    SetTarget(m_Pos);
}

// Taking an order

CCommandItem CForm::OrderToItself(ULONG nType)
{
    return CCommandItem::Make(nType, m_pPlayer, this);
}

// Puts the order on top of the stack, after the checks that may refuse it; a refused order leaves
// stack, target and enemy untouched. Without bClear the older orders stay beneath and are taken up
// again once this one is popped. With bClear the item must not refer into m_CmdStack, which is
// emptied before the push.
void CForm::ExecuteCommand(const CCommandItem& item, const char* pszFile, int nLine, bool bClear, bool bNow)
{
    item.Log(gpCore ? gpCore->GetLogger() : nullptr, false, pszFile, nLine);
    // A form that is breaking camp takes no order at all. The order is logged by then, so the log
    // also shows refused ones.
    if (m_nState == STATE_BREAKING_CAMP)
        return;
    const bool bHuman = IsHuman(*this);
    if (bHuman && (item.cmdType == CT_FORMMOVE || item.cmdType == CT_FORMSTOP || item.cmdType == CT_FORMATTACKPOS))
        CoreLog(LOG_KERNEL, 0, "ExecuteCommand() Form: %d, tipus: %s, cmdType: %s, m_CmdStack.size: %d", m_nIndex,
                TemplateNameOf(*this).GetString(), item.GetTypeName().GetString(), static_cast<int>(m_CmdStack.size()));
    if (item.cmdType == CT_FORMATTACKFORM || item.cmdType == CT_FORMAUTOATTACKFORM)
    {
        // The first target alone is looked at. This test has to come before the clearing below, or
        // an order against a dead form would cost the form its present orders.
        const CForm* pTarget = item.aTargetForms.GetCount() > 0 ? item.aTargetForms[0] : nullptr;
        if (!pTarget || pTarget->IsDead())
            return;
    }
    // A rearrangement does not replace the present orders but goes on top of them: a form on
    // [MOVE] gets [REARRANGE, MOVE], turns, pops the first and takes the move up again.
    if (bClear && item.cmdType != CT_FORMREARRANGE)
    {
        if (bHuman)
            CoreLog(LOG_KERNEL, 0, "ExecuteCommand()ClearStack Form: %d, tipus: %s, cmdType: %s, m_CmdStack.size: %d",
                    m_nIndex, TemplateNameOf(*this).GetString(), item.GetTypeName().GetString(),
                    static_cast<int>(m_CmdStack.size()));
        m_CmdStack.clear();
        StopWhereItStands();
        SetEnemy(nullptr);
    }
    m_CmdStack.push_front(item);
    if (bNow)
        GetNextCommand();
}

// Does nothing on an empty stack; ChaseEnemy pops without looking first.
void CForm::PopCommand()
{
    if (!m_CmdStack.empty())
        m_CmdStack.pop_front();
}

// Starts the front order. Orders that last, such as a move, a successful attack, a timed hold or a
// freeze, stay at the front while the form's state carries them out; those done at once are
// popped, and the call goes on to the next. [REARRANGE, MOVE] thus ends in STATE_MOVING with
// [MOVE] left.
void CForm::GetNextCommand()
{
    // An idle form goes through the switch too, with a default-made command, so there is a front
    // to read below.
    if (m_CmdStack.empty())
        m_CmdStack.push_front(CCommandItem());
    // A copy, not a reference: several cases pop the front and read the item's fields afterwards.
    const CCommandItem item = m_CmdStack.front();
    CoreLog(LOG_KERNEL, 0, "GetNextCommand() Player: %d, Form: %d, cmdType: %s, m_CmdStack.size: %d",
            m_pPlayer ? m_pPlayer->GetIndex() : -1, m_nIndex, item.GetTypeName().GetString(),
            static_cast<int>(m_CmdStack.size()));
    if (IsHuman(*this) && (item.cmdType == CT_FORMMOVE || item.cmdType == CT_FORMATTACKPOS) &&
        item.aTargetPlaces.GetCount() > 0)
    {
        int nColumn = -1;
        int nRow = -1;
        ColumnRowOf(item.aTargetPlaces[0], nColumn, nRow);
        CoreLog(LOG_KERNEL, 0, "  Location: %d, %d", nColumn, nRow);
    }
    const bool bShooter = IsShooterForm();
    // A rearrangement happens in the midst of other orders, so it takes the form out of no group
    // attack and does not stop its running.
    if (item.cmdType != CT_FORMREARRANGE)
    {
        if (m_pPlayer)
            m_pPlayer->RemoveFromMultiFormAttacks(this);
        SetFlag(FLAG_RUN, false);
    }
    // An order that may not be followed now is dropped, and the form stays in its state. The
    // orders beneath wait for the next call.
    if (!CanWithdraw(item))
    {
        PopCommand();
        return;
    }
    // While a timed hold lasts, a call here drops the front order and starts nothing; state and
    // timer stay as they are.
    if (m_nState == STATE_HOLDING_TIMED)
    {
        PopCommand();
        return;
    }
    // The order is not popped: it must still be at the front when the stack is read again after
    // the camp is broken.
    if (m_nState == STATE_CAMPING)
    {
        BreakCamp();
        return;
    }
    switch (item.cmdType)
    {
    case CT_FORMMOVE:
    case CT_FORMPATROL:
        TakeMoveOrder(item);
        return;
    case CT_FORMSTOP:
        TakeStopOrder();
        break;
    case CT_FORMHOLD:
        SetFlag(FLAG_FROZEN, false);
        if (bShooter && WeaponKindOf(GetRepresentativeUnit()) >= 1 && WeaponKindOf(GetRepresentativeUnit()) <= 3)
            SetHold(true);
        else
            m_bAutoEngage = false;
        RestartAutoRearrange();
        // The hold lasts as a state and a flag, not as an order on the stack. Orders waiting
        // beneath are therefore started at the end of this same call.
        PopCommand();
        SetState(STATE_HOLDING);
        if (gpCore)
            gpCore->RemoveFormPathSReq(this);
        SetFlag(FLAG_HOLDING, true);
        break;
    case CT_FORMHOLDTIME:
        SetFlag(FLAG_HOLDING, false);
        if (bShooter)
            SetHold(true);
        else
            m_bAutoEngage = false;
        // Seconds to milliseconds: 30 becomes 30000. The order stays on the stack, as the return
        // skips both the pop and the next command.
        Restart(m_tHoldTime, item.nSeconds * 1000);
        SetState(STATE_HOLDING_TIMED);
        return;
    case CT_FORMATTACKPOS:
        TakeAttackPlaceOrder(item);
        return;
    case CT_FORMATTACKFORM:
    case CT_FORMATTACKOBJECT:
        SetFlag(FLAG_FROZEN, false);
        SetFlag(FLAG_HOLDING, false);
        [[fallthrough]];
    // Automatic attacks enter here, past the two flag resets: a holding or frozen form that
    // engages by itself keeps its flags, while an ordered attack ends both.
    case CT_FORMAUTOATTACKFORM:
    case CT_FORMAUTOATTACKOBJECT:
        SetMaxSpeed(item.flSpeed);
        // An accepted attack stays at the front, where IsOnAutoAttack looks for it. A refused one
        // is popped, and the form goes on with what lies beneath.
        if (Attack(item))
            return;
        PopCommand();
        break;
    case CT_FORMCAMP:
        TakeCampOrder();
        return;
    case CT_FORMREARRANGE:
        if (!IsZero(item.vDirection))
            SetDirection(item.vDirection);
        PopCommand();
        // The immediate way also makes the present position the initial one; the two ways differ
        // besides in the second argument of Rearrange.
        if (item.fImmediateExecution)
        {
            Rearrange(static_cast<int>(item.nFormType), false);
            SetInitialPosition(m_Pos);
        }
        else
            Rearrange(static_cast<int>(item.nFormType), true);
        break;
    case CT_FORMFREEZE:
        SetFlag(FLAG_HOLDING, false);
        SetFlag(FLAG_FROZEN, true);
        if (bShooter)
            SetHold(true);
        else
            m_bAutoEngage = false;
        RestartAutoRearrange();
        SetState(STATE_FROZEN);
        return;
    case CT_FORMVARFALUP:
        SetFlag(FLAG_HOLDING, false);
        PopCommand();
        StartWallClimb(item.nVarfal);
        break;
    case CT_FORMVARFALOSTROM:
        SetFlag(FLAG_HOLDING, false);
        PopCommand();
        StartWallStorm(item.nVarfal);
        break;
    default:
        // The player carries out uniting, dividing and group moves itself; any other type
        // has no business on a form's stack.
        PopCommand();
        break;
    }
    // The cases that break have popped their order, so the recursion works down the stack until an
    // order lasts. The test for empty keeps it from pushing a default command when the last order
    // is done.
    if (!m_CmdStack.empty())
        GetNextCommand();
}

// A walk keeps its order on the stack until something pops it; an immediate move sets the form
// down and is popped here. Neither starts the next order, since GetNextCommand returns straight
// after this.
void CForm::TakeMoveOrder(const CCommandItem& item)
{
    if (HasBuiltInAbility15() || item.aTargetPlaces.GetCount() == 0 || !item.aTargetPlaces[0])
    {
        PopCommand();
        return;
    }
    SetFlag(FLAG_HOLDING, false);
    SetFlag(FLAG_FROZEN, false);
    SetHold(item.cmdType == CT_FORMPATROL);
    SetMaxSpeed(item.flSpeed);
    ClearUnitPaths();
    MovementVertex* pPlace = item.aTargetPlaces[0];
    if (item.fImmediateExecution)
    {
        // Starts from the present placement, so an order without a direction moves the form and
        // keeps its facing.
        SPositionDir placement(m_Pos);
        placement.m_vPosition = pPlace->GetPosition();
        if (!IsZero(item.vDirection))
            placement.m_vDirection = item.vDirection;
        SetInitialPosition(placement);
        PopCommand();
    }
    else
    {
        _goto(pPlace, VECTOR(), static_cast<float>(GetSize()), false);
        int nColumn = -1;
        int nRow = -1;
        ColumnRowOf(pPlace, nColumn, nRow);
        CoreLog(LOG_KERNEL, 0, "  Goto: %d, %d", nColumn, nRow);
        StaggerUnitStart();
        SetFlag(FLAG_RUN, item.fRunning);
        SetState(STATE_MOVING);
    }
    SetEnemy(nullptr);
    // An attack on a place also runs in STATE_MOVING; this flag tells the two apart, so a plain
    // move has to clear it.
    m_bAttackOrder = false;
}

void CForm::TakeStopOrder()
{
    SetFlag(FLAG_HOLDING, false);
    SetFlag(FLAG_FROZEN, false);
    if (ScreenCoreType() == ICoreFrameServices::CORE_TYPE_BATTLE)
        SetHold(true);
    RestartAutoRearrange();
    // Popped before StepAside, so that an order which that may push is not the one removed;
    // GetNextCommand would then find it on the stack and start it.
    PopCommand();
    SetState(STATE_STANDING);
    if (gpCore)
        gpCore->RemoveFormPathSReq(this);
    if (!HasBuiltInAbility15())
        StepAside(false);
}

// Like a move, but with the hold set, the order's facing passed on to the route and m_bAttackOrder
// raised.
void CForm::TakeAttackPlaceOrder(const CCommandItem& item)
{
    if (item.aTargetPlaces.GetCount() == 0 || !item.aTargetPlaces[0])
    {
        PopCommand();
        // GetNextCommand returns right after this method, so an order without a place has to start
        // the next one itself.
        if (!m_CmdStack.empty())
            GetNextCommand();
        return;
    }
    SetFlag(FLAG_HOLDING, false);
    SetFlag(FLAG_FROZEN, false);
    SetMaxSpeed(item.flSpeed);
    SetHold(true);
    _goto(item.aTargetPlaces[0], item.vDirection, static_cast<float>(GetSize()), false);
    StaggerUnitStart();
    if (IsLocal(*this))
        if (IShellServices* pShell = GetShellServices())
            if (CQBSoundManager* pSounds = pShell->GetSoundManager())
                pSounds->PlaySound(SOUND_ATTACK_PLACE);
    SetState(STATE_MOVING);
    m_bAttackOrder = true;
    SetFlag(FLAG_RUN, item.fRunning);
}

void CForm::TakeCampOrder()
{
    SetFlag(FLAG_HOLDING, false);
    SetFlag(FLAG_FROZEN, false);
    // A form in an army keeps the order waiting, without effect, until its stack is emptied.
    if (m_pArmy)
        return;
    m_aContactForms.RemoveAll();
    SetHold(true);
    SetState(STATE_CAMPING);
    if (CTimeLog* pClock = Clock())
    {
        // A camp countdown still running from before is taken out first, so that the new one
        // starts with its full time.
        pClock->Remove(m_tCamp);
        pClock->AddCountdown(m_tCamp, static_cast<DWORD>(gpConstArray->GetInt(FORM_CAMP_LEULES_IDO_MSEC)));
    }
    // This removes the camp order too: from here on the state alone carries the camp. A later
    // order comes to an otherwise empty stack and first breaks the camp in GetNextCommand.
    m_CmdStack.clear();
    StopWhereItStands();
    for (int i = 0; i < m_Units.GetCount(); ++i)
    {
        CUnit* pUnit = m_Units[i];
        if (!pUnit || !pUnit->IsAlive())
            continue;
        pUnit->SetTargetPosition(GetCampSpot(i));
        pUnit->m_fInPlace = false;
    }
}

// The wait is a base time plus the offset GetBattleCryOffset gives for the spread constant. The
// search timers of RetargetMissiles and CheckAutoEngage are built the same way.
void CForm::RestartAutoRearrange()
{
    Restart(m_tAutoRearrange, gpConstArray->GetInt(FORM_AUTO_REARRANGE_TIME_MSEC) +
                                  GetBattleCryOffset(gpConstArray->GetInt(FORM_AUTO_REARRANGE_TIME_MSEC_PLUSZMINUSZ)));
}

// True when the next command was taken, false when the form steps aside instead; the stack is then
// left for later.
bool CForm::StepAsideOrNextCommand(bool bRunning)
{
    if (StepAside(bRunning))
        return false;
    GetNextCommand();
    return true;
}

// Tries random spots around the soldier and takes the first that lies on a passable cell, near
// enough and free. When the tries run out he keeps his own position, so the result can be used
// without a test.
VECTOR CForm::GetCampSpot(int nUnit)
{
    CUnit* pUnit = GetUnit(nUnit);
    if (!pUnit)
        return GetPosition();
    const float r = gpConstArray->GetFloat(FORM_CAMP_SZORODASI_SUGAR);
    const float s = gpConstArray->GetFloat(FORM_CAMP_SZORODAS_SEGEDSZORZO);
    // Half the side of the square the offsets are drawn from. With r = 100 and s = 0.5 it is 50,
    // and a corner lies about 71 away, within r; with s = 1 a corner lies about 141 away and the
    // distance test below turns it down.
    const int o = static_cast<int>(s * r);
    const int nTries = gpConstArray->GetInt(FORM_CAMP_SZORODAS_PROBALKOZASOK_SZAMA_MAX);
    C_Halo* pNet = BattleNet();
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    for (int i = 0; i < nTries; ++i)
    {
        // Two draws a try, x before y, from the simulation's random numbers. Another number or
        // order of draws would change what later users of the same sequence get.
        const int dx = random.RandRange(RANDOM_SIMULATION, -o, o, __FILE__, __LINE__);
        const int dy = random.RandRange(RANDOM_SIMULATION, -o, o, __FILE__, __LINE__);
        VECTOR vCandidate = pUnit->GetPosition();
        vCandidate.x += static_cast<float>(dx);
        vCandidate.y += static_cast<float>(dy);
        MovementVertex* pCell = pNet ? pNet->GetCellAt(vCandidate.x, vCandidate.y) : nullptr;
        if (!pCell || pCell->GetGroundCode() == TEREPTIPUS_UNIT_AKADALY)
            continue;
        if (C_Halo::GetCellDistance(pUnit->GetCell(), pCell) > r)
            continue;
        if (gpCore && !gpCore->IsPlaceFree(pUnit, vCandidate.x, vCandidate.y, nullptr, nullptr))
            continue;
        return vCandidate;
    }
    return pUnit->GetPosition();
}

// Orders the form gives itself

void CForm::AlignWithArmy()
{
    // Turns the form to its army's facing, then starts the next order if there is one or the form
    // is not standing.
    if (!m_pArmy)
        return;
    const VECTOR& vArmyFacing = m_pArmy->GetDirection();
    if (vArmyFacing.x != GetDirection().x || vArmyFacing.y != GetDirection().y)
    {
        CCommandItem turn = OrderToItself(CT_FORMREARRANGE);
        // Rearrange takes the formation from the order, so the present one is filled in to change
        // the facing alone.
        turn.nFormType = static_cast<UINT>(m_nFormationType);
        turn.vDirection = vArmyFacing;
        // Pushed directly, so the form's other orders remain and follow the turn.
        m_CmdStack.push_front(turn);
    }
    // A standing form with an empty stack is already as it should be; calling on would push a
    // default command onto it.
    if (m_nState != STATE_STANDING || !m_CmdStack.empty())
        GetNextCommand();
}

void CForm::SereghelyreMegyunkHaKell()
{
    C_Halo* pNet = BattleNet();
    // Just an idle form goes to its place in the army: one with an order or an enemy is left to
    // it.
    if (!m_pArmy || !pNet || !m_CmdStack.empty() || m_pEnemy)
        return;
    // A cell's diagonal and 10 more: cells of 30 by 40 give 50 + 10 = 60. A form nearer than that
    // counts as in place and is not sent off again for a small difference.
    const float fThreshold =
        std::sqrt(pNet->GetCellWidth() * pNet->GetCellWidth() + pNet->GetCellDepth() * pNet->GetCellDepth()) + 10.0f;
    VECTOR vPlace = m_pArmy->GetPosition();
    vPlace += m_pArmy->GetSlotOffset(m_pArmy->IndexOfForm(this));
    MovementVertex* pCell = pNet->GetCellAt(vPlace.x, vPlace.y);
    if (!pCell)
    {
        CoreLog(LOG_PATHFINDER, 0,
                "CForm::SereghelyreMegyunkHaKell Ervenytelen helyre kuldtek ezt a csapatot: (%d,%d). Hely: %d, %d.",
                m_pPlayer ? m_pPlayer->GetIndex() : -1, m_nIndex, static_cast<int>(vPlace.x), static_cast<int>(vPlace.y));
        return;
    }
    // The distance is measured to the cell that can be reached, not to the slot itself. Otherwise
    // a form whose slot is blocked would be sent again and again to where it already stands.
    MovementVertex* pReach = FindReachableTargetCell(pCell);
    if (!pReach || pReach->GetGroundCode() == TEREPTIPUS_FORM_AKADALY)
        return;
    if (PointDistance(pReach->GetPosition(), GetPosition()) > fThreshold)
    {
        // A place held by a form this one steps aside from is out of reach like an obstacle:
        // sent back onto it, the form would step aside again at once, for ever.
        const CForm* pHolder = FindOverlappingForm(pReach);
        if (pHolder && pHolder->GetState() != STATE_ROUTED && GivesWayTo(*pHolder))
            return;
        CCommandItem move = OrderToItself(CT_FORMMOVE);
        move.aTargetPlaces.Add(pReach);
        move.vDirection = m_pArmy->GetDirection();
        ExecuteCommand(move, __FILE__, SELF_ORDER_LINE, true, true);
    }
    else if (m_pArmy->GetState() != 2 && ScreenCoreType() != ICoreFrameServices::CORE_TYPE_DEPLOY)
        m_bAutoEngage = true;
}

// True when the chase was carried on; false without an enemy, before the interval is over, or when
// the form gives the chase up.
bool CForm::ChaseEnemy()
{
    if (!m_pEnemy || Elapsed(m_tChase) < static_cast<DWORD>(gpConstArray->GetInt(FORM_AUTOMATIC_RETARGET_TIME_MSEC)))
        return false;
    if (CForm* pTarget = m_pEnemy->GetForm())
    {
        const AArray<CForm*> aAttackers = pTarget->CollectAttackersOf();
        CForm* pFarthest = nullptr;
        float fFarthest = -1.0f;
        for (CForm* pForm : aAttackers)
        {
            const float d = PointDistance(pForm->GetPosition(), pTarget->GetPosition());
            if (d > fFarthest)
            {
                fFarthest = d;
                pFarthest = pForm;
            }
        }
        // Of too many attackers the farthest leaves. With a limit of 3 and attackers at 10, 20, 30
        // and 40, the one at 40 gives up and the rest stay. At equal distances the first listed
        // counts as farthest, so two do not leave for the same surplus.
        if (aAttackers.GetCount() > gpConstArray->GetInt(FORM_LEGFELJEBB_ENNYI_CSAPAT_TAMAD_EGYRE_AUTOMATIKUSAN) &&
            pFarthest == this)
        {
            PopCommand();
            GetNextCommand();
            return false;
        }
    }
    const SPositionDir aim = m_pEnemy->GetAimPoint();
    // A new route is sought when the enemy has moved since the last one, not at each interval.
    if (aim.m_vPosition.x != m_vLastEnemyPos.x || aim.m_vPosition.y != m_vLastEnemyPos.y)
    {
        if (C_Halo* pNet = BattleNet())
            if (MovementVertex* pCell = pNet->GetCellAt(aim.m_vPosition.x, aim.m_vPosition.y))
                _goto(pCell, m_CmdStack.empty() ? VECTOR() : m_CmdStack.front().vDirection,
                      static_cast<float>(GetSize()), false);
        m_vLastEnemyPos = aim.m_vPosition;
    }
    if (CTimeLog* pClock = Clock())
        pClock->Reset(m_tChase);
    return true;
}

// Has the enemy answer this form's attack: the order is made and executed on the enemy, with this
// form as its target. An enemy in a state other than frozen, holding or standing gets no order.
void CForm::OrderCounterAttack()
{
    CForm* pEnemy = m_pEnemy ? m_pEnemy->GetForm() : nullptr;
    if (!pEnemy)
        return;
    const int nKind = WeaponKindOf(GetRepresentativeUnit());
    const bool bRanged = nKind != 0;
    if (bRanged && ((pEnemy->GetPlayer() && pEnemy->GetPlayer()->IsComputer() && !GetFlag(FLAG_MAY_FIGHT_BACK)) ||
                    m_sLabel.Find("Halvard") >= 0))
        return;
    // An enemy already fighting someone is not drawn away from him.
    if (pEnemy->GetEnemy())
        return;
    // Against weapon kind 0 the enemy answers regardless; against others it must be free to engage
    // by itself.
    if (bRanged && (!pEnemy->m_bAutoEngage || !pEnemy->GetFlag(FLAG_FIRE_AT_WILL)))
        return;
    CCommandItem attack = pEnemy->OrderToItself(CT_FORMATTACKFORM);
    attack.aTargetForms.Add(this);
    const int nEnemyState = pEnemy->GetState();
    if (nEnemyState == STATE_FROZEN || nEnemyState == STATE_HOLDING)
    {
        const bool bEnemyShooter = pEnemy->IsShooterForm();
        // A frozen or holding enemy does not leave its place for kind 2, and for kind 1 it does so
        // if it is a shooter itself. Kinds 0 and 3 are answered by both.
        if (nKind == 2 || (nKind == 1 && !bEnemyShooter))
            return;
        // The stack is not cleared: a freeze order still on it lies beneath the attack and takes
        // effect again once that is popped.
        pEnemy->ExecuteCommand(attack, __FILE__, SELF_ORDER_LINE, false, true);
    }
    else if (nEnemyState == STATE_STANDING)
    {
        attack.fRunning = true;
        pEnemy->ExecuteCommand(attack, __FILE__, SELF_ORDER_LINE, true, true);
    }
}

// True when a new attack was ordered. The timer is restarted after the range test, so a form whose
// enemy is in range does not use up its next search.
bool CForm::RetargetMissiles()
{
    if (!m_bAutoTarget)
        return false;
    if (m_pEnemy && PointDistance(m_pEnemy->GetAimPoint().m_vPosition, GetPosition()) < static_cast<float>(m_nRetargetRange))
        return false;
    if (!HasRunOut(m_tMiniAAR))
        return false;
    Restart(m_tMiniAAR, gpConstArray->GetInt(FORM_MINIAAR_TIME_MSEC) +
                            GetBattleCryOffset(gpConstArray->GetInt(FORM_MINIAAR_TIME_MSEC_PLUSZMINUSZ)));
    const bool bSkipMelee = m_nState == STATE_MOVING && m_bSeekFromHold;
    CForm* pFound = FindEnemyInRange(static_cast<float>(m_nRetargetRange), true, nullptr, !bSkipMelee);
    if (pFound && (!m_pEnemy || m_pEnemy->GetForm() != pFound))
    {
        CCommandItem attack = OrderToItself(CT_FORMAUTOATTACKFORM);
        attack.aTargetForms.Add(pFound);
        // The order goes on top without clearing: a form on [MOVE] shoots with [AUTOATTACKFORM,
        // MOVE] and has its move to return to. CheckAutoEngage clears the stack instead.
        ExecuteCommand(attack, __FILE__, SELF_ORDER_LINE, false, true);
        return true;
    }
    return false;
}

// True when an enemy other than the present one was found. With bTestOnly no order is given and
// the enemy is kept, but the timer restarts all the same, so a test puts off the next real search.
bool CForm::CheckAutoEngage(bool bTestOnly)
{
    if (!m_bAutoEngage || !GetFlag(FLAG_FIRE_AT_WILL) || !HasRunOut(m_tAAR))
        return false;
    Restart(m_tAAR, gpConstArray->GetInt(FORM_AAR_TIME_MSEC) +
                        GetBattleCryOffset(gpConstArray->GetInt(FORM_AAR_TIME_MSEC_PLUSZMINUSZ)));
    // A form with a wall's number engages by itself if it is a shooter; the others stay.
    if (m_nWallId != -1 && !IsShooterForm())
        return false;
    // A radius of 200 becomes 100 under FLAG_MELEE_INSTEAD.
    const float fRange = static_cast<float>(m_nEngageRadius) * (GetFlag(FLAG_MELEE_INSTEAD) ? 0.5f : 1.0f);
    int nAttackers = 0;
    CForm* pFound = FindEnemyInRange(fRange, true, &nAttackers, true);
    // When the first search reports attackers, a human's form searches again in the range times
    // the factor, 200 becoming 300 at 1.5, and the second result replaces the first.
    if (pFound && IsHuman(*this) && nAttackers > 0)
        pFound = FindEnemyInRange(fRange * gpConstArray->GetFloat(FORM_AAR_MEGNAGYOBBITAS_SZORZO), true, nullptr, true);
    if (pFound && (!m_pEnemy || m_pEnemy->GetForm() != pFound))
    {
        if (!bTestOnly)
        {
            CCommandItem attack = OrderToItself(CT_FORMAUTOATTACKFORM);
            attack.aTargetForms.Add(pFound);
            attack.fRunning = true;
            ExecuteCommand(attack, __FILE__, SELF_ORDER_LINE, true, true);
        }
        return true;
    }
    // With nobody in range the old enemy is dropped. If the one found is the present enemy,
    // nothing changes and the attack goes on.
    if (!pFound && !bTestOnly)
        SetEnemy(nullptr);
    return false;
}
