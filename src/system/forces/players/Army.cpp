/*
 * Runs one army as a group of up to 16 forms: it takes orders, lays out a slot for each form,
 * sends the forms there and advances its own state once per game step. ExecuteCommand dispatches
 * an order to a handler, which sets facing, turns the slot offsets, orders the forms to their
 * cells and leaves the order at the front of m_CmdStack. Update then reads the state and that
 * front order to move, wait, pursue or rearrange. Form i belongs to slot i throughout, so the form
 * list and both offset tables must be kept in step. Saving writes indexes in place of pointers.
 */
#include "system/forces/players/Army.h"

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/core/CoreFrameServices.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/players/PlayerShared.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/Logger.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/time/TimeLog.h"

#include <cmath>
#include <type_traits>

namespace
{
// The result points into the representative unit itself, so it should be used at once and not
// stored. It is null for a missing form and for one without such a unit, and the callers treat
// that as no match.
const CEgysegtulajdonsag* RepresentativeRecord(const CForm* pForm, bool bBase)
{
    const CUnit* pUnit = pForm ? pForm->GetRepresentativeUnit() : nullptr;
    if (!pUnit)
        return nullptr;
    return bBase ? &pUnit->m_BaseProperties : &pUnit->m_Properties;
}

bool IsMissileForm(const CForm* pForm)
{
    const CEgysegtulajdonsag* pRecord = RepresentativeRecord(pForm, false);
    return pRecord && pRecord->m_nFightKind == ArmyArrangement::UNIT_KIND_MISSILE;
}

// Category bits of exactly shooters.
constexpr UINT SHOOTER_CATEGORY = 16;

// The whole category value is compared, not one bit: 16 is a shooter, 17 is not.
bool IsShooterForm(const CForm* pForm)
{
    const CEgysegtulajdonsag* pRecord = RepresentativeRecord(pForm, false);
    return pRecord && pRecord->m_eCategory == SHOOTER_CATEGORY;
}

bool NamesArmy(const CCommandItem& item, const CArmy* pArmy)
{
    return item.pSourceArmy == pArmy || item.pTargetArmy == pArmy;
}

// Queued orders naming a removed army would reach freed memory when their frame comes.
void RemoveQueuedOrdersNaming(const CArmy* pArmy)
{
    // Relies on gpCore being present; ExecuteDestroy tests it before calling.
    ChanneledQueue& queue = gpCore->GetCommandQueue();
    // The k-th live item from the head; a removal brings the next one to the same place.
    for (int k = 0; k < queue.GetCount();)
    {
        // The queue is a ring: with head 6 and capacity 8, the item at k = 3 lies in slot 1.
        const int nSlot = (queue.GetHead() + k) % queue.GetCapacity();
        if (NamesArmy(queue.GetItemAt(nSlot), pArmy))
            queue.RemoveAt(nSlot);
        else
            ++k;
    }
}

// The tuning values, with their usual values while no constant table is loaded.
float ConstFloat(int nIndex, float fUsual)
{
    return gpConstArray ? gpConstArray->GetFloat(nIndex) : fUsual;
}
int ConstInt(int nIndex, int nUsual)
{
    return gpConstArray ? gpConstArray->GetInt(nIndex) : nUsual;
}
unsigned ConstUInt(int nIndex, unsigned nUsual)
{
    return gpConstArray ? gpConstArray->GetUInt(nIndex) : nUsual;
}
float XSpace()
{
    return ConstFloat(BATTLE_ARMY_REARRANGE_XSPACE, 1.1f);
}
float YSpace()
{
    return ConstFloat(BATTLE_ARMY_REARRANGE_YSPACE, 1.0f);
}
float ReducedEngageFactor()
{
    return ConstFloat(ARMY_CSOKKENTETT_CSAPATAAR_RANGE_SZORZO, 0.1f);
}

// The form's engagement settings as its attack rules define them, written here through the
// form's fields until the form offers its own setters.
void SetFormHold(CForm* pForm, bool bHold)
{
    // Releasing takes effect in every core type, while arming is refused during deployment and
    // then leaves the flag as it was.
    if (!bHold)
    {
        pForm->m_bAutoEngage = false;
        return;
    }
    // Deployment does not arm automatic engagement.
    if (gpCoreFrameServices && gpCoreFrameServices->GetCoreType() == ICoreFrameServices::CORE_TYPE_DEPLOY)
        return;
    // The check timer starts afresh so that the first check comes a full period after arming.
    // Without a clock the form is still armed.
    if (CTimeLog* pClock = Clock())
        pClock->Reset(pForm->m_tAAR);
    else if (CLogger* pLogger = gpCore ? gpCore->GetLogger() : nullptr)
        pLogger->Log(LOG_KERNEL, 0, "gpCore->GetTimeLog() == NULL.");
    pForm->m_bAutoEngage = true;
}

void SetFormTimedEngageRadius(CForm* pForm, float fFactor)
{
    if (CTimeLog* pClock = Clock())
    {
        pClock->Reset(pForm->m_tTimedAAR, ConstUInt(FORM_TIMED_AAR_TIME, 5));
        pClock->Reset(pForm->m_tAAR);
    }
    pForm->m_bAutoEngage = true;
    // The factor applies to the base radius, not the current one, so repeated extensions do not
    // add up: base 400 and factor 1.4 give 560 each time.
    pForm->m_nEngageRadius = static_cast<int>(static_cast<float>(pForm->m_nBaseEngageRadius) * fFactor);
}

VECTOR Flat(const VECTOR& v)
{
    return VECTOR(v.x, v.y, 0.0f);
}

float GroundDistance(const VECTOR& a, const VECTOR& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

int NextArmyId()
{
    // Ids start at 0 and follow the order of construction; the counter runs on for the life of the
    // process.
    static int s_nNextId = 0;
    return s_nNextId++;
}
} // namespace

CArmy::CArmy()
    : m_nId(NextArmyId()),
      m_nFormLimit(static_cast<BYTE>(ConstInt(ARMY_FORMLIMITMIN_DEFAULT_VALUE, 10))),
      m_nAutoAttackRange(ConstInt(ARMY_AUTOATTACKRANGE, 2000)),
      m_nAutoAttackPeriod(ConstUInt(ARMY_AARCHECKTIME_MSEC, 2000))
{
    // Each timer gets an id of its own, registered with the clock before any restart or query uses
    // it. Without a clock the slots keep their defaults from the class.
    if (CTimeLog* pClock = Clock())
        for (DWORD* pSlot : {&m_nAutoAttackTimer, &m_nRearrangeTimer, &m_nAutoRearrangeTimer, &m_nSpareTimer,
                             &m_nRetargetTimer})
        {
            *pSlot = pClock->GetNewID();
            pClock->Add(*pSlot);
        }
}

// The moving body's hooks

int CArmy::GetSpeedBonusPercent()
{
    // Also guards the division below. The mean is a whole number cut towards zero: 10 and 15 give
    // 12.
    if (m_aForms.GetCount() == 0)
        return 0;
    int nSum = 0;
    for (CForm* pForm : m_aForms)
        nSum += pForm->GetSpeedBonusPercent();
    return nSum / m_aForms.GetCount();
}

float CArmy::GetTurnInterval()
{
    return ConstFloat(ARMY_KET_FORDULAS_KOZOTTI_IDO_MSEC, 0.0f);
}

float CArmy::GetMinDistanceForTurnWhileMoving()
{
    return ConstFloat(ARMY_MINIMALIS_TAVOLSAG_A_FORDULASKOR_HALADASHOZ, 1000.0f);
}

float CArmy::GetMaxAngleForTurnWhileMoving()
{
    return ConstFloat(ARMY_MAXIMALIS_ELFORDULASI_SZOG_HALADASHOZ, 0.785398f);
}

// Forms

int CArmy::AddForm(CForm* pForm)
{
    if (!pForm)
        return -1;
    // A form belongs to one army at a time. Adding it again to its own army returns its present
    // index and changes nothing; a form of another army is refused until that army lets it go.
    if (pForm->GetArmy())
        return pForm->GetArmy() == this ? IndexOfForm(pForm) : -1;
    // The slot tables end at 16.
    if (m_aForms.GetCount() >= MAX_FORMS)
        return -1;
    if (IsMissileForm(pForm))
        ++m_nMissileForms;
    m_aForms.Add(pForm);
    pForm->SetArmy(this);
    // The army marches at the pace of its slowest form.
    const float fSpeed = pForm->GetUnitSpeed();
    // The first form sets the speed whatever the old value was, later ones can just lower it:
    // speeds 5, 3, 4 leave 5, then 3, then 3. Removing a form does not raise it again.
    if (fSpeed < GetBaseSpeed() || m_aForms.GetCount() == 1)
        SetBaseSpeed(fSpeed);
    return m_aForms.GetCount() - 1;
}

void CArmy::AddForms(const AArray<CForm*>& aForms)
{
    // Forms that AddForm refuses are passed over without notice, and the rest still join.
    for (CForm* pForm : aForms)
        AddForm(pForm);
}

bool CArmy::SetForms(const AArray<CForm*>& aForms)
{
    // A list that is too long is refused before anything changes. Otherwise the missile count is
    // rebuilt from zero, since the old one described the replaced forms.
    if (aForms.GetCount() > MAX_FORMS)
        return false;
    m_aForms = aForms;
    m_nMissileForms = 0;
    for (const CForm* pForm : m_aForms)
        if (IsMissileForm(pForm))
            ++m_nMissileForms;
    return true;
}

void CArmy::RemoveFormAt(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_aForms.GetCount())
        return;
    if (CForm* pForm = m_aForms[nIndex])
    {
        if (IsMissileForm(pForm))
            --m_nMissileForms;
        // Without this AddForm would go on refusing the form in any other army.
        pForm->SetArmy(nullptr);
    }
    // Later forms move down one index while the slot tables stay as they are: after form 3 leaves,
    // the former form 4 owns slot 3.
    m_aForms.RemoveAt(nIndex);
}

void CArmy::RemoveForm(CForm* pForm)
{
    const int nIndex = IndexOfForm(pForm);
    if (nIndex >= 0)
        RemoveFormAt(nIndex);
}

void CArmy::RemoveAllForms()
{
    for (CForm* pForm : m_aForms)
        if (pForm)
            pForm->SetArmy(nullptr);
    m_aForms.RemoveAll();
    m_nMissileForms = 0;
}

void CArmy::PruneForms()
{
    // Backwards, because RemoveFormAt shifts the later entries and a forward loop would skip the
    // one after each removal.
    for (int i = m_aForms.GetCount() - 1; i >= 0; --i)
    {
        const CForm* pForm = m_aForms[i];
        if (!pForm || pForm->IsDead() || pForm->GetState() == CForm::STATE_ROUTED)
            RemoveFormAt(i);
    }
    // This is how a beaten army ends: Update tests for the dead state right after pruning.
    if (m_aForms.GetCount() == 0)
        SetState(STATE_DEAD);
}

int CArmy::IndexOfForm(const CForm* pForm) const
{
    for (int i = 0; i < m_aForms.GetCount(); ++i)
        if (m_aForms[i] == pForm)
            return i;
    return -1;
}

VECTOR CArmy::GetSlotOffset(int i) const
{
    // The tables are valid up to the number of forms; an index beyond it yields the zero offset,
    // the army's centre.
    return i >= 0 && i < GetFormCount() ? m_aTurnedSlotOffset[i] : VECTOR();
}

VECTOR CArmy::GetBaseSlotOffset(int i) const
{
    return i >= 0 && i < GetFormCount() ? m_aSlotOffset[i] : VECTOR();
}

VECTOR CArmy::GetFormsCentre() const
{
    VECTOR vSum;
    int nLiving = 0;
    for (const CForm* pForm : m_aForms)
    {
        if (!pForm || pForm->IsDead())
            continue;
        vSum += pForm->GetPosition();
        ++nLiving;
    }
    // With no living form there is nothing to average, and the army's own position avoids a
    // division by zero.
    if (nLiving == 0)
        return GetPosition();
    const float fCount = static_cast<float>(nLiving);
    return VECTOR(vSum.x / fCount, vSum.y / fCount, vSum.z / fCount);
}

// Queries and settings

bool CArmy::AreAllFormsDead() const
{
    // An army without forms counts as all dead.
    for (const CForm* pForm : m_aForms)
        if (pForm && !pForm->IsDead())
            return false;
    return true;
}

bool CArmy::AreAllFormsReady() const
{
    // A form holds the army back while it is neither idle nor arrived. Missing forms do not count,
    // so an empty army is ready.
    for (const CForm* pForm : m_aForms)
        if (pForm && !pForm->IsIdleState() && !pForm->IsArrived())
            return false;
    return true;
}

bool CArmy::IsAnyFormMissileAttacked() const
{
    for (const CForm* pForm : m_aForms)
        if (pForm && pForm->GetFlag(CForm::FLAG_MISSILE_ATTACKED))
            return true;
    return false;
}

void CArmy::SetHoldAndEngage(bool bHold, float fFactor)
{
    for (CForm* pForm : m_aForms)
    {
        // Shooters keep both their engagement flag and their radius.
        if (IsShooterForm(pForm))
            continue;
        SetFormHold(pForm, bHold);
        // Scaling starts from the base radius, so a later call with factor 1 restores the full
        // range after a reduced one.
        pForm->m_nEngageRadius = static_cast<int>(static_cast<float>(pForm->m_nBaseEngageRadius) * fFactor);
    }
}

void CArmy::ExtendEngageRadius(float fFactor)
{
    // Unlike SetHoldAndEngage this includes the shooters.
    for (CForm* pForm : m_aForms)
        SetFormTimedEngageRadius(pForm, fFactor);
}

void CArmy::HoldMissileForms()
{
    for (CForm* pForm : m_aForms)
        SetFormHold(pForm, IsMissileForm(pForm));
}

void CArmy::SetFormsFlag4(bool bValue)
{
    for (CForm* pForm : m_aForms)
        pForm->SetFlag(CForm::FLAG_HIDING_ALLOWED, bValue);
}

void CArmy::SetFormsEngageRadius(int nRadius)
{
    for (CForm* pForm : m_aForms)
    {
        // Both values are set, so later factors work from the new radius: after 300, a factor of
        // 0.1 gives 30.
        pForm->m_nEngageRadius = nRadius;
        pForm->m_nBaseEngageRadius = nRadius;
    }
}

void CArmy::SetAutoAttack(bool bOn)
{
    // Switching on what is already on must not restart the timer, or repeated stop orders would
    // keep postponing the next search for enemies.
    if (bOn == m_bAutoAttack)
        return;
    m_bAutoAttack = bOn;
    if (bOn)
        RestartTimer(m_nAutoAttackTimer);
}

void CArmy::ReportFormSpeed(float fSpeed)
{
    if (fSpeed < 0.0f)
        return;
    // A negative stored value means that nothing has been reported yet. Reports of 4, 6 and 3
    // leave 4, 4 and 3.
    if (m_fSlowestFormSpeed < 0.0f || fSpeed < m_fSlowestFormSpeed)
        m_fSlowestFormSpeed = fSpeed;
}

DWORD CArmy::TimerValue(DWORD nSlot) const
{
    CTimeLog* pClock = Clock();
    DWORD nValue = 0;
    // A missing clock, a stopped timer and a failed query all read as 0 elapsed, so callers
    // waiting for a period see it as not yet over.
    if (!pClock || pClock->IsStopped(nSlot) || !pClock->QueryRunTime(nSlot, nValue))
        return 0;
    return nValue;
}

bool CArmy::IsTimerRunning(DWORD nSlot) const
{
    CTimeLog* pClock = Clock();
    return pClock && !pClock->IsStopped(nSlot);
}

void CArmy::RestartTimer(DWORD nSlot)
{
    if (CTimeLog* pClock = Clock())
        pClock->Reset(nSlot);
}

bool CArmy::QueueRouteRequest(const VECTOR& vGoal, const VECTOR& vDirection, int nWidth, int nNarrowWidth)
{
    if (!gpCore)
        return false;
    // The request carries this army's pointer, which is why ExecuteDestroy has to drop it before
    // the army goes away.
    gpCore->AddArmyPathSReq(this, vGoal, vDirection, nWidth, nNarrowWidth);
    return true;
}

void CArmy::DropRouteRequest()
{
    if (gpCore)
        gpCore->RemoveArmyPathSReq(this);
}

// Arrangement

void CArmy::TurnSlotOffsets()
{
    // The turned table is derived from the base offsets and the facing. It must be renewed after
    // either changes and before SendFormsToSlots, which reads the turned table.
    ArmyArrangement::TurnSlotOffsets(m_aSlotOffset, m_aTurnedSlotOffset, GetFormCount(), GetDirection());
}

namespace
{
void DescribeForms(const AArray<CForm*>& aForms, bool bBaseRecords, ArmyArrangement::SFormInfo* aInfo)
{
    for (int i = 0; i < aForms.GetCount() && i < ArmyArrangement::MAX_FORMS; ++i)
    {
        CForm* pForm = aForms[i];
        // Each entry is reset first, so a missing form leaves defaults at its index and the other
        // entries still match their forms. A form without a representative unit gets its size and
        // position but no kind or class.
        aInfo[i] = ArmyArrangement::SFormInfo();
        if (!pForm)
            continue;
        aInfo[i].nSize = pForm->GetSize();
        aInfo[i].vPosition = pForm->GetPosition();
        if (const CEgysegtulajdonsag* pRecord = RepresentativeRecord(pForm, bBaseRecords))
        {
            aInfo[i].nUnitKind = static_cast<int>(pRecord->m_nFightKind);
            aInfo[i].nUnitClass = static_cast<int>(pRecord->m_nBattleRole);
        }
    }
}
} // namespace

void CArmy::AssignSlotsByDistance()
{
    ArmyArrangement::SFormInfo aInfo[MAX_FORMS];
    DescribeForms(m_aForms, false, aInfo);
    // Changes the base offsets, so the caller has to turn them again afterwards.
    ArmyArrangement::AssignSlotsByDistance(aInfo, GetFormCount(), GetPosition(), m_aSlotOffset);
}

void CArmy::Rearrange(unsigned nKind, float fXSpace, float fYSpace, bool bPushOrder, bool bArrangeNow)
{
    using namespace ArmyArrangement;
    const int nForms = GetFormCount();
    // Without bArrangeNow the slots stay as laid out; the call then just renews the radius and, if
    // asked, pushes the order.
    if (bArrangeNow)
    {
        // An army with missile forms does not take the semicircle; the replaced kind is also the
        // one stored and put into the order below.
        if (nKind == KIND_SEMICIRCLE && m_nMissileForms > 0)
            nKind = KIND_CURRENT;
        m_nArrangement = nKind;
        // The lines, the ring and the semicircle measure their forms in the formation they set.
        if (nKind == KIND_LINES || nKind == KIND_RING || nKind == KIND_SEMICIRCLE)
            SetArrangementFormations(nKind);
        SFormInfo aInfo[MAX_FORMS];
        // The two grids read the units' base records, the other kinds their current ones.
        DescribeForms(m_aForms, nKind == KIND_GRID_10x2 || nKind == KIND_GRID_6x3, aInfo);
        SSpacing spacing;
        spacing.fXSpace = fXSpace;
        spacing.fYSpace = fYSpace;
        spacing.fLineSizeFactor = ConstFloat(ARMY_MERETSZORZO, 1.4f);
        spacing.fSemicircleSizeFactor = ConstFloat(ARMY_FELKOR_MERETSZORZO, 1.4f);
        LayOutSlots(nKind, aInfo, nForms, GetPosition(), GetDirection(), spacing, m_nSlotMode, m_aSlotOffset);
        TurnSlotOffsets();
        // The current arrangement is the opposite case: it is measured in the formations the forms
        // already hold, and these change afterwards.
        if (nKind == KIND_CURRENT)
            SetArrangementFormations(nKind);
        if (m_nSlotMode == SLOT_MODE_BY_DISTANCE)
        {
            // Handing out slots by distance rewrites the base offsets, which makes the table
            // turned just above stale.
            AssignSlotsByDistance();
            TurnSlotOffsets();
        }
    }
    SFormInfo aSizes[MAX_FORMS];
    // Described anew because the formations may have changed since the first description, and the
    // radius should match the sizes the forms have now.
    DescribeForms(m_aForms, false, aSizes);
    m_nRadius = ComputeRadius(aSizes, m_aSlotOffset, nForms);
    if (bPushOrder)
    {
        CCommandItem item = CCommandItem::Make(CT_SEREGREARRANGE, m_pPlayer, this);
        item.nSeregType = nKind;
        // At the front of the stack this order tells UpdateWaiting to end in the idle state
        // instead of marching on.
        m_CmdStack.push_front(item);
        SetState(STATE_WAITING);
        RestartTimer(m_nRearrangeTimer);
    }
}

void CArmy::SetArrangementFormations(unsigned nKind)
{
    constexpr int FORMATION_BLOCK = 0;
    constexpr int FORMATION_SHIELD_WALL = 2;
    for (CForm* pForm : m_aForms)
        if (pForm && !pForm->IsDead())
        {
            // The shield wall needs both the lines arrangement and a form capable of it. In other
            // cases the form goes back to the block, which also undoes an earlier wall.
            const bool bWall = nKind == ArmyArrangement::KIND_LINES && pForm->CanUseFormation(FORMATION_SHIELD_WALL);
            pForm->Rearrange(bWall ? FORMATION_SHIELD_WALL : FORMATION_BLOCK, true);
        }
}

void CArmy::SendFormsToSlots(const VECTOR& vCentre, bool bRunning, bool bAttack, bool /*bFollow*/)
{
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    if (!pNet)
        return;
    MovementVertex* pLastCell = nullptr;
    AArray<CForm*> aAside;
    const auto send = [&](CForm* pForm, MovementVertex* pCell)
    {
        CCommandItem item = pForm->OrderToItself(bAttack ? CT_FORMATTACKPOS : CT_FORMMOVE);
        item.aTargetPlaces.Add(pCell);
        item.fRunning = bRunning;
        item.vDirection = VECTOR();
        // Every peer's army makes the same orders in the same step, so they are not sent.
        gpCore->AddSimulationCommand(item, __FILE__, __LINE__);
        pForm->m_vMoveStart = pForm->GetPosition();
    };
    for (int i = 0; i < GetFormCount(); ++i)
    {
        MovementVertex* pCell = pNet->GetCell(vCentre + m_aTurnedSlotOffset[i]);
        // A slot outside the net falls back to the last cell found. Forms that come before any
        // found cell are set aside until one is known: if only slot 2 has a cell, form 3 gets it
        // at once, then forms 0 and 1. When no slot has a cell, no order goes out.
        if (!pCell)
            pCell = pLastCell;
        if (!pCell)
        {
            aAside.Add(m_aForms[i]);
            continue;
        }
        pLastCell = pCell;
        send(m_aForms[i], pCell);
    }
    if (pLastCell)
        for (CForm* pForm : aAside)
            send(pForm, pLastCell);
}

// Orders

void CArmy::ExecuteCommand(CCommandItem item, const char* pszFile, int nLine, bool bClearStack)
{
    item.Log(gpCore ? gpCore->GetLogger() : nullptr, false, pszFile, nLine);
    if (m_nState == STATE_DEAD)
        return;
    // The move and attack handlers set the flag again from their order. A rearrangement keeps it,
    // so forms going to new slots use the pace the army had.
    if (item.cmdType != CT_SEREGREARRANGE)
        m_bRunning = false;
    if (bClearStack)
    {
        // The order was taken by value, so it survives this even if the caller passed an entry of
        // the stack.
        m_CmdStack.clear();
        for (CForm* pForm : m_aForms)
            pForm->m_CmdStack.clear();
    }

    switch (item.cmdType)
    {
    case CT_SEREGCREATE:
        ExecuteCreate(item);
        break;
    case CT_SEREGDESTROY:
        ExecuteDestroy();
        break;
    case CT_SEREGMOVE:
        ExecuteMove(item);
        break;
    case CT_SEREGSTOP:
        ExecuteStop();
        break;
    case CT_SEREGHOLD:
        ExecuteHold();
        break;
    case CT_SEREGATTACKPOS:
    {
        // An attack without a place passes a null goal: the army takes up its engagement settings
        // but does not march.
        const MovementVertex* pPlace = item.aTargetPlaces.GetAtOrNull(0);
        const VECTOR vGoal = pPlace ? Flat(pPlace->GetPosition()) : VECTOR();
        ExecuteAttack(item, pPlace ? &vGoal : nullptr);
        break;
    }
    case CT_SEREGATTACKSEREG:
    {
        m_pTargetArmy = item.pTargetArmy;
        // The goal is where the target stands now; the pointer is kept so that ExecuteDestroy can
        // clear it when the target goes.
        const VECTOR vGoal = m_pTargetArmy ? Flat(m_pTargetArmy->GetPosition()) : VECTOR();
        ExecuteAttack(item, m_pTargetArmy ? &vGoal : nullptr);
        break;
    }
    case CT_SEREGATTACKFORM:
    {
        const CForm* pTarget = item.aTargetForms.GetAtOrNull(0);
        const VECTOR vGoal = pTarget ? Flat(pTarget->GetPosition()) : VECTOR();
        ExecuteAttack(item, pTarget ? &vGoal : nullptr);
        break;
    }
    case CT_SEREGREARRANGE:
        ExecuteRearrange(item);
        break;
    case CT_SEREGEXPANDAAR:
        ExtendEngageRadius(ConstFloat(ARMY_MEGNOVELT_CSAPATAAR_RANGE_SZORZO, 1.4f));
        m_bAttackOrder = false;
        break;
    default:
        break;
    }
}

void CArmy::ExecuteCreate(const CCommandItem& item)
{
    // Too many forms void the whole order, before any form has joined.
    if (item.aTargetForms.GetCount() > MAX_FORMS)
        return;
    for (CForm* pForm : item.aTargetForms)
    {
        // A missing form ends the list; those after it are not added.
        if (!pForm)
            break;
        AddForm(pForm);
    }
    m_sName = item.sName;
    // A zero position means that none was given, and the army then stands at the centre of the
    // forms just added.
    if (item.posOrient.m_vPosition == VECTOR())
        SetPosition(GetFormsCentre());
    else
        SetPositionDir(item.posOrient);
    // Its own placement as target gives a new army no way to go.
    SetTarget(GetPositionDir());
    if (item.vDirection.x == 0.0f && item.vDirection.y == 0.0f)
    {
        // The mean facing of the forms; with none the army faces +y.
        const int nForms = GetFormCount();
        VECTOR vFacing(0.0f, 1.0f, 0.0f);
        if (nForms > 0)
        {
            VECTOR vSum;
            for (const CForm* pForm : m_aForms)
                vSum += pForm->GetDirection();
            // Forms facing (1, 0) and (0, 1) give an army facing of (0.5, 0.5).
            vFacing =
                VECTOR(vSum.x / static_cast<float>(nForms), vSum.y / static_cast<float>(nForms), vSum.z);
        }
        SetFacing(vFacing);
    }
    else
        SetFacing(item.vDirection);
    // Must come before Rearrange, which reads the mode while laying out the slots.
    m_nSlotMode = item.nSpecialArrangement;
    Rearrange(item.nSeregType, XSpace(), YSpace(), true, true);
    if (item.fSendFormsToPlaceWhenArmyCreated)
        SendFormsToSlots(GetPosition(), m_bRunning, false, false);
    SetHoldAndEngage(true, ReducedEngageFactor());
}

void CArmy::RemoveStackedOrdersNaming(const CArmy* pArmy)
{
    std::erase_if(m_CmdStack, [pArmy](const CCommandItem& item) { return NamesArmy(item, pArmy); });
}

void CArmy::ExecuteDestroy()
{
    // The forms are let go first, so none keeps a pointer to an army about to be deleted.
    RemoveAllForms();
    SetState(STATE_DEAD);
    DropRouteRequest();
    if (!gpCore)
        return;
    // Its player deletes it next: every army of every player forgets it, its own player's
    // included, and no queued or stacked order may still name it.
    for (int p = 0; p < gpCore->GetPlayerCount(); ++p)
    {
        const CPlayer* pPlayer = gpCore->GetPlayer(p);
        for (int a = 0; pPlayer && a < pPlayer->GetArmyCount(); ++a)
        {
            CArmy* pOther = pPlayer->GetArmy(a);
            if (!pOther || pOther == this)
                continue;
            // An attacker of this army loses its target and is placed at the centre of its own
            // forms.
            if (pOther->m_pTargetArmy == this)
            {
                pOther->m_pTargetArmy = nullptr;
                pOther->SetPosition(pOther->GetFormsCentre());
            }
            pOther->RemoveStackedOrdersNaming(this);
        }
    }
    RemoveQueuedOrdersNaming(this);
}

void CArmy::ExecuteMove(const CCommandItem& item)
{
    // These three steps take effect even when the order names no place; the army then keeps its
    // state and its older orders.
    m_pTargetArmy = nullptr;
    SetAutoAttack(false);
    SetHoldAndEngage(false, 1.0f);
    const MovementVertex* pPlace = item.aTargetPlaces.GetAtOrNull(0);
    if (!pPlace)
        return;
    const VECTOR vGoal = Flat(pPlace->GetPosition());
    SetTargetPosition(vGoal);
    // Facing, turned offsets and the orders to the forms depend on each other in this sequence;
    // sending first would use slots turned for the old direction.
    SetFacing(vGoal - GetPosition());
    TurnSlotOffsets();
    m_bRunning = item.fRunning;
    SendFormsToSlots(vGoal, m_bRunning, false, false);
    m_CmdStack.push_front(item);
    SetState(STATE_MOVING);
}

void CArmy::ExecuteStop()
{
    m_pTargetArmy = nullptr;
    // A stopped army looks for enemies by itself again, with its forms engaging at reduced range.
    SetAutoAttack(true);
    SetHoldAndEngage(true, ReducedEngageFactor());
    RestartTimer(m_nAutoRearrangeTimer);
    TurnSlotOffsets();
    SetState(STATE_IDLE);
    DropRouteRequest();
}

void CArmy::ExecuteHold()
{
    m_pTargetArmy = nullptr;
    SetAutoAttack(false);
    // A holding army does not look for enemy armies; its missile forms stay armed, the others are
    // released.
    HoldMissileForms();
    RestartTimer(m_nAutoRearrangeTimer);
    SetState(STATE_HOLDING);
}

void CArmy::ExecuteAttack(const CCommandItem& item, const VECTOR* pGoal)
{
    // Auto-attack goes off so that the search for the nearest enemy cannot replace the ordered
    // target on the march.
    SetAutoAttack(false);
    SetHoldAndEngage(true, ReducedEngageFactor());
    if (!pGoal)
        return;
    SetTargetPosition(*pGoal);
    m_bRunning = item.fRunning;
    SetFacing(*pGoal - GetPosition());
    TurnSlotOffsets();
    m_bAttackOrder = true;
    SendFormsToSlots(*pGoal, m_bRunning, true, false);
    m_CmdStack.push_front(item);
    SetState(STATE_MOVING);
}

void CArmy::ExecuteRearrange(const CCommandItem& item)
{
    SetAutoAttack(false);
    SetHoldAndEngage(false, 1.0f);
    // A zero direction means that the army keeps its facing. A new one has to be set before
    // Rearrange, which lays out and turns the slots by it.
    if (item.vDirection.x != 0.0f || item.vDirection.y != 0.0f)
        SetFacing(item.vDirection);
    Rearrange(item.nSeregType, XSpace(), YSpace(), true, true);
    SendFormsToSlots(GetPosition(), m_bRunning, false, false);
}

// Game step

void CArmy::Update()
{
    // Comes first, so the rest of the step sees no dead or routed form.
    PruneForms();
    if (m_nState == STATE_DEAD)
        return;
    CTimeLog* pClock = Clock();
    const float fFrameTime = pClock ? static_cast<float>(pClock->GetFrameStep()) : 0.0f;
    switch (m_nState)
    {
    case STATE_IDLE:
        CheckAutoAttack();
        CheckAutoRearrange();
        break;
    case STATE_HOLDING:
        CheckAutoRearrange();
        break;
    case STATE_MOVING:
        UpdateMoving(fFrameTime);
        break;
    case STATE_WAITING:
        UpdateWaiting(fFrameTime);
        break;
    default:
        break;
    }
}

void CArmy::UpdateMoving(float fFrameTime)
{
    CheckAutoAttack();
    // An auto-attack may have ended the move.
    if (m_nState != STATE_MOVING)
        return;
    if (!m_CmdStack.empty() && m_CmdStack.front().cmdType == CT_SEREGATTACKFORM)
        FollowTarget();
    // Move works on a copy. When it reports the step done, the function returns before writing the
    // copy back, so the army's placement stays as it was.
    SPositionDir placement = GetPositionDir();
    bool bTurned = false;
    const int nResult = Move(fFrameTime, placement, bTurned, false);
    if (nResult == MOVE_STEP_DONE)
    {
        SetState(STATE_WAITING);
        return;
    }
    if (nResult == MOVE_ARRIVED)
    {
        m_bArrived = true;
        SetState(STATE_IDLE);
        DropRouteRequest();
    }
    SetPositionDir(placement);
    // Tested after the arrival, so an army that turned in its last step waits first and does not
    // go straight to idle.
    if (bTurned)
    {
        m_fWaitTime = ConstFloat(ARMY_VARAKOZASI_IDO_FORDULASKOR, 0.0f);
        m_bTurned = true;
        SetState(STATE_WAITING);
    }
}

void CArmy::UpdateWaiting(float fFrameTime)
{
    m_fWaitTime -= fFrameTime;
    // The wait ends when the forms are ready or the time runs out, whichever comes first: a wait
    // of 300 with steps of 50 lasts six updates at most.
    if (!AreAllFormsReady() && m_fWaitTime > 0.0f)
        return;
    // The army rests when it has arrived with no steps and no orders left, or when a rearrangement
    // is the front order; otherwise it resumes the march.
    if (GetStepCount() == 0 && m_bArrived && m_CmdStack.empty())
    {
        SetState(STATE_IDLE);
        DropRouteRequest();
    }
    else if (!m_CmdStack.empty() && m_CmdStack.front().cmdType == CT_SEREGREARRANGE)
    {
        SetState(STATE_IDLE);
        DropRouteRequest();
    }
    else
        SetState(STATE_MOVING);
}

void CArmy::CheckAutoAttack()
{
    if (!m_bAutoAttack || TimerValue(m_nAutoAttackTimer) < m_nAutoAttackPeriod || !m_pPlayer)
        return;
    CArmy* pNearest = nullptr;
    // The search starts from the range itself, so with 2000 an army at exactly 2000 is not chosen
    // and one at 1999 is.
    float fNearest = static_cast<float>(m_nAutoAttackRange);
    for (int e = 0; e < m_pPlayer->GetEnemyCount(); ++e)
    {
        const CPlayer* pEnemy = m_pPlayer->GetEnemy(e);
        for (int a = 0; pEnemy && a < pEnemy->GetArmyCount(); ++a)
        {
            CArmy* pArmy = pEnemy->GetArmy(a);
            if (!pArmy)
                continue;
            // Strictly nearer wins, so on equal distance the first found stays.
            const float fDistance = GroundDistance(pArmy->GetPosition(), GetPosition());
            if (fDistance < fNearest)
            {
                fNearest = fDistance;
                pNearest = pArmy;
            }
        }
    }
    // Restarted even when no enemy was found, so the armies are scanned once per period and not in
    // every step.
    RestartTimer(m_nAutoAttackTimer);
    if (!pNearest)
        return;
    CCommandItem item = CCommandItem::Make(CT_SEREGATTACKSEREG, m_pPlayer, this);
    item.pTargetArmy = pNearest;
    // The stack is kept, so the attack goes on top of the older orders. Its handler turns
    // auto-attack off, which stops further searches until something such as a stop order turns it
    // on.
    ExecuteCommand(item, __FILE__, __LINE__, false);
}

void CArmy::CheckAutoRearrange()
{
    if (!IsTimerRunning(m_nAutoRearrangeTimer) ||
        TimerValue(m_nAutoRearrangeTimer) <= ConstUInt(ARMY_AUTO_REARRANGE_TIME_MSEC, 20000))
        return;
    RestartTimer(m_nAutoRearrangeTimer);
    // The slots are not laid out again: the radius is renewed, the order is pushed and the army
    // waits, after which UpdateWaiting returns it to idle.
    Rearrange(m_nArrangement, XSpace(), YSpace(), true, false);
}

void CArmy::FollowTarget()
{
    if (TimerValue(m_nRetargetTimer) <= ConstUInt(ARMY_AUTOMATIC_RETARGET_TIME_MSEC, 3000))
        return;
    // The caller has made sure that the stack is not empty.
    const CCommandItem& current = m_CmdStack.front();
    // The army target is the one kept by the army itself, which a removed army clears.
    VECTOR vTarget;
    bool bHasTarget = false;
    if (current.cmdType == CT_SEREGATTACKSEREG && m_pTargetArmy)
    {
        vTarget = m_pTargetArmy->GetPosition();
        bHasTarget = true;
    }
    else if (current.cmdType == CT_SEREGATTACKFORM && current.aTargetForms.GetAtOrNull(0))
    {
        vTarget = current.aTargetForms[0]->GetPosition();
        bHasTarget = true;
    }
    const VECTOR& vAim = GetTargetPositionDir().m_vPosition;
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    // The positions are compared exactly, so a target that has not moved since the last aim costs
    // no new route and no new orders.
    if (bHasTarget && pNet && (vTarget.x != vAim.x || vTarget.y != vAim.y))
    {
        _goto(pNet->GetCell(vTarget), VECTOR(), 0.0f, true);
        SetFacing(vTarget - GetPosition());
        TurnSlotOffsets();
        SendFormsToSlots(vTarget, m_bRunning, true, true);
    }
    RestartTimer(m_nRetargetTimer);
}

void CArmy::UtKereses(const VECTOR& vDestination, const VECTOR& vSecondPoint, int nParam1, int nParam2)
{
    SPositionDir goal;
    goal.m_vPosition = vDestination;
    // The second point travels in the direction field, as the base class takes a single placement.
    goal.m_vDirection = vSecondPoint;
    IMovingUnit::UtKereses(goal, static_cast<float>(nParam1), static_cast<float>(nParam2));
}

// Persistence

void CArmy::Serialize(CSLBuffer& buffer)
{
    try
    {
        IMovingUnit::Serialize(buffer);
        SerializeFields(buffer);
    }
    catch (int nCheck)
    {
        // The number thrown names the failed field: a broken form list ends as "Army::13". Texts
        // from the base class pass through unchanged below.
        CString sText;
        sText.Format("Army::%d", nCheck);
        throw sText;
    }
    catch (const CString&)
    {
        throw;
    }
    catch (...)
    {
        throw CString("Unexpected exception in CArmy::Serialize");
    }
}

void CArmy::SerializeFields(CSLBuffer& buffer)
{
    const bool bStoring = buffer.IsStoring();
    const auto value = [&](auto& field, int nCheck)
    {
        using T = std::remove_reference_t<decltype(field)>;
        bool bOk = false;
        if constexpr (std::is_same_v<T, bool>)
            bOk = bStoring ? buffer.PutBool(field) : buffer.GetBool(field);
        else if constexpr (std::is_same_v<T, float>)
            bOk = bStoring ? buffer.PutFloat(field) : buffer.GetFloat(field);
        else if constexpr (std::is_same_v<T, int>)
            bOk = bStoring ? buffer.PutInt(field) : buffer.GetInt(field);
        else if constexpr (std::is_same_v<T, BYTE>)
            bOk = bStoring ? buffer.PutByte(field) : buffer.GetByte(field);
        else if constexpr (std::is_same_v<T, CString>)
            bOk = bStoring ? buffer.PutString(field) : buffer.GetString(field);
        else
        {
            // Enums and other 32-bit fields are saved as UINT; a field of another size stops the
            // build instead of being cut.
            static_assert(sizeof(T) == sizeof(UINT));
            UINT n = static_cast<UINT>(field);
            bOk = bStoring ? buffer.PutUInt(n) : buffer.GetUInt(n);
            field = static_cast<T>(n);
        }
        // Failures count when loading; a failed write is not reported here.
        if (!bOk && !bStoring)
            throw nCheck;
    };
    const auto block = [&](auto* pData, UINT nSize, int nCheck)
    {
        if (bStoring)
            buffer.PutBlock(pData, nSize);
        else if (!buffer.GetBlock(pData, nSize))
            throw nCheck;
    };

    // The sequence and the types below are the save's layout. Moving, adding or retyping a field
    // makes existing saves unreadable, unless the save version is tested as for the extra bool
    // further down.
    value(m_nIndex, 1);
    value(m_sName, 2);
    value(m_bRunning, 3);
    value(m_nArrangement, 4);
    value(m_nSlotMode, 5);
    // Loaded into copies, so a short save leaves the army's slots as they were.
    VECTOR aSlots[MAX_FORMS];
    VECTOR aTurned[MAX_FORMS];
    std::copy(m_aSlotOffset, m_aSlotOffset + MAX_FORMS, aSlots);
    std::copy(m_aTurnedSlotOffset, m_aTurnedSlotOffset + MAX_FORMS, aTurned);
    // The vectors are written as raw memory, so a change in their size would change the format.
    static_assert(sizeof(VECTOR) == 12 && sizeof(SPositionDir) == 24, "the save's block sizes");
    for (VECTOR& v : aSlots)
        block(&v, sizeof(VECTOR), 6);
    for (VECTOR& v : aTurned)
        block(&v, sizeof(VECTOR), 7);
    value(m_nFormLimit, 8);
    block(&m_Home, sizeof(SPositionDir), 9);
    value(m_bAttackOrder, 10);

    // A pointer means nothing in a later run, so the target goes out as army and player index.
    // Loading keeps the pair in m_TargetArmyIndex and leaves m_pTargetArmy alone.
    SArmyPlayerIndex target = bStoring ? MakeArmyPlayerIndex(m_pTargetArmy) : SArmyPlayerIndex();
    value(target.m_nArmy, 11);
    value(target.m_nPlayer, 11);
    value(m_nRadius, 12);

    AArray<SFormPlayerIndex> aForms =
        bStoring ? MakeFormPlayerIndexArray(m_aForms) : AArray<SFormPlayerIndex>();
    if (bStoring)
        aForms.Serialize(buffer);
    // The slot tables hold 16 forms; a longer list is a broken save.
    else if (!aForms.Load(buffer) || aForms.GetCount() > MAX_FORMS)
        throw 13;

    value(m_nState, 14);
    value(m_bAutoAttack, 15);
    value(m_nAutoAttackRange, 16);
    // The timer fields hold the clock's slot ids, not elapsed times.
    value(m_nAutoAttackTimer, 17);
    value(m_nAutoAttackPeriod, 18);
    value(m_nRearrangeTimer, 19);
    value(m_nAutoRearrangeTimer, 20);
    value(m_nRetargetTimer, 21);
    value(m_nSpareTimer, 22);
    value(m_fSlowestFormSpeed, 23);
    if (bStoring)
        return;
    const int nVersion = gpCore ? gpCore->GetSaveVersion() : CCore::SAVE_VERSION;
    if (nVersion >= EXTRA_BOOL_FIRST_VERSION && nVersion <= EXTRA_BOOL_LAST_VERSION)
    {
        // Saves in this version range hold one more bool. It must be read, though not used, or
        // whatever follows would be read from the wrong place.
        bool bDropped = false;
        value(bDropped, 24);
    }
    // Taken over last, once all reads have succeeded.
    m_TargetArmyIndex = target;
    m_aLoadedForms = aForms;
    std::copy(aSlots, aSlots + MAX_FORMS, m_aSlotOffset);
    std::copy(aTurned, aTurned + MAX_FORMS, m_aTurnedSlotOffset);
}

void CArmy::SerializeCmdStack(CSLBuffer& buffer)
{
    try
    {
        if (buffer.IsStoring())
        {
            // The stack is saved as marker, count, orders and marker; the closing marker reveals a
            // reader that has lost its place.
            WriteSerializeMarker(buffer);
            buffer.PutUInt(static_cast<UINT>(m_CmdStack.size()));
            for (CCommandItem& item : m_CmdStack)
                item.Serialize(buffer);
            WriteSerializeMarker(buffer);
            return;
        }
        CHECK_SERIALIZE_MARKER(buffer);
        UINT nCount = 0;
        if (!buffer.GetUInt(nCount))
            throw static_cast<int>(__LINE__);
        std::deque<CCommandItem> stack;
        for (UINT i = 0; i < nCount; ++i)
        {
            // Each item takes at least its two markers: a count past the data is a broken save.
            if (buffer.GetRemainingBits() < 64)
                throw static_cast<int>(__LINE__);
            CCommandItem item;
            item.Serialize(buffer);
            stack.push_back(item);
        }
        CHECK_SERIALIZE_MARKER(buffer);
        // The loaded orders replace the old ones after the closing marker has matched, so a broken
        // save leaves the present stack whole.
        m_CmdStack = std::move(stack);
    }
    catch (int nCheck)
    {
        CString sText;
        sText.Format("Army::%d (ArmyIndex: %d)", nCheck, m_nIndex);
        throw sText;
    }
    catch (const CString&)
    {
        throw;
    }
    catch (...)
    {
        throw CString("Unexpected exception in CArmy::SerializeCmdStack");
    }
}
