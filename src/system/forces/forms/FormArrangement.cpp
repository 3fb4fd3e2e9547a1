// How a form takes a formation and stands: the slot offsets of a formation, the re-forming
// state, the placement at its start, soldiers moving up into fallen comrades' slots, stepping
// aside from another form's place, and the form's bounding box.

#include "system/forces/forms/Form.h"

#include "system/battlenet/Halo.h"
#include "system/battlenet/SceneNet.h"
#include "system/core/Core.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/forms/FormShared.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/RenderUnit.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/Logger.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/BoundBox.h"
#include "system/foundation/math/Geometry.h"
#include "system/foundation/math/Numbers.h"
#include "system/foundation/math/Transcendental.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/FormationLayout.h"

#include <cmath>
#include <cstring>

namespace
{
// Rearrange refuses a type outside 0 to 12 before it reaches the formation tables.
constexpr int FORMATION_TYPES = 13;
// Animation kind 1 is a one-shot move; its remaining length delays a soldier moving up.
constexpr EAnimationClass ANIMATION_CLASS_ONE_SHOT = AC_WAITING;
constexpr ANIMTYPE ANIMATION_MOVE_UP = 33;

// The on-screen message list belongs to the battle screens; the log keeps the line.
void ShowMessage(const CString& sText)
{
    CoreLog(LOG_KERNEL, 0, "%s", sText.GetString());
}

// The form's slot offsets less c, the centre offset of its soldiers' slots in its formation.
void MoveSlotsOffCentre(CForm& form, const VECTOR& c)
{
    if (!form.m_pFormation || (c.x == 0.0f && c.y == 0.0f && c.z == 0.0f))
        return;
    // The loop stops at the smaller of capacity and MAX_UNITS, so a formation with more slots than
    // the array holds cannot write past its end.
    for (int h = 0; h < form.m_pFormation->m_nCapacity && h < CForm::MAX_UNITS; ++h)
        form.m_aSlotOffset[h] -= c;
}

// The form's slot offsets from the formation's table, at the size multiplier m and the form's
// spacings, less c as MoveSlotsOffCentre takes it off; the offsets keep their own when the
// formation has no table. One pass: c is worked out from the table, not from the offsets.
void SetSlotOffsetsOffCentre(CForm& form, const SSlotOffset* pOffsets, float m, const VECTOR& c)
{
    if (!form.m_pFormation)
        return;
    const bool bOffCentre = c.x != 0.0f || c.y != 0.0f || c.z != 0.0f;
    const float fSpacingA = form.m_fSpacingA;
    const float fSpacingB = form.m_fSpacingB;
    for (int h = 0; h < form.m_pFormation->m_nCapacity && h < CForm::MAX_UNITS; ++h)
    {
        VECTOR& vOffset = form.m_aSlotOffset[h];
        if (pOffsets)
        {
            // With m 1.5, a lateral value of 2 and a spacing A of 40, x becomes 120 before the
            // centre is taken off. The table gives x and y only; z is not written here.
            vOffset.x = m * pOffsets[h].m_fLateral * fSpacingA;
            vOffset.y = m * pOffsets[h].m_fForward * fSpacingB;
        }
        if (bOffCentre)
            vOffset -= c;
    }
}
} // namespace

// Returns 0 when the chosen variant is outside the formation table and 1 in every other case, also
// when no free place was found. The slots, the size and the box are settled first; only then is a
// place looked for that has room for the new size.
int CForm::Rearrange(int nType, bool bRotate)
{
    // Type 10 skips the permission check. Any other type the form may not use is replaced by the
    // first allowed one, or by 0 when the list is empty.
    if (nType != 10 && !CanUseFormation(nType))
    {
        const AArray<FORMTYPE> aAllowed = GetAllowedFormations();
        nType = aAllowed.GetCount() > 0 ? static_cast<int>(aAllowed[0]) : 0;
    }
    const int t = ChooseFormationVariant(nType);
    // Compared before m_nFormationType is overwritten below. The variant counts, not the type
    // asked for: asking for the same type still counts as a change when another variant is chosen.
    const bool bChanged = t != m_nFormationType;
    // Remembers whether the form was under way before anything changed. That decides below whether
    // room is sought around its own cell or around the end of its path.
    const bool bHadSteps = bChanged && GetRemainingStepCount() != 0;
    m_nFormationType = t;
    if (t < 0 || t >= FORMATION_TYPES)
        return 0;
    const float m = GetFormationSizeMultiplier(static_cast<FORMTYPE>(t));
    m_pFormation = GetFormationRecord(t);
    // The size is measured from the centre the slots are moved about: it is worked out once,
    // from the formation's table and the living soldiers' slots, not from the form's offsets.
    const CKeptFormationShape::SShape shape = GetFormationShape(t);
    const VECTOR vCentre = shape.vCentre;
    SetSlotOffsetsOffCentre(*this, GetFormationSlotOffsets(static_cast<FORMTYPE>(t)), m, vCentre);
    m_nSize = m_Units.GetCount() > 0 ? shape.nRadius : 0;
    m_fMediumBonusDone = 0.0f;
    m_fSmallBonusDone = 0.0f;
    SetFightRadius(GetFormationApproachFactor());

    // Without bRotate only the offsets change; m_aSlotPos keeps the places turned earlier, and no
    // soldier is told that he is out of place.
    if (bRotate)
    {
        // The angle is that of the heading against the x axis, so a form facing along +x has angle
        // 0 and its slots stay as the offsets give them.
        const CTurnAroundZ turn(SimMath::atan2(GetDirection().y, GetDirection().x));
        for (int i = 0; i < m_Units.GetCount() && i < MAX_UNITS; ++i)
        {
            const VECTOR vTurned = turn(m_aSlotOffset[i]);
            // A soldier loses his in-place flag only if his slot really moved, so re-forming to
            // the same shape and heading leaves those already standing right alone.
            if (!(vTurned == m_aSlotPos[i]))
            {
                m_aSlotPos[i] = vTurned;
                if (m_Units[i])
                    m_Units[i]->m_fInPlace = false;
            }
        }
        if (OnTurnedAtOnce())
        {
            m_bWaitDone = true;
            m_fTurnTimer = 0.0f;
            m_fWaitTime = gpConstArray->GetFloat(FORM_VARAKOZASI_IDO_ALAKZATVALTAS_UTANI_ATRENDEZODESKOR);
            // Only states from STATE_FROZEN to STATE_STANDING go over to re-forming; a form in any
            // other state keeps it, though its wait time has been set.
            if (m_nState >= STATE_FROZEN && m_nState <= STATE_STANDING)
            {
                SetState(STATE_REFORMING);
                m_bTurned = m_bTurnedAtOnce = true;
            }
        }
    }
    UpdateBoundBoxAt(nullptr);

    C_Halo* pNet = BattleNet();
    // A form that keeps its formation needs no new place, so the search for room is left out.
    if (!bChanged || !pNet)
        return 1;
    if (!bHadSteps)
    {
        // A null result, or the form's own cell, means there is nowhere to go and the form stays
        // where it is.
        MovementVertex* pFree = pNet->FindFreeCellNear(GetCell(), static_cast<float>(GetSize()), true);
        if (pFree && pFree != GetCell())
            _goto(pFree, VECTOR(), static_cast<float>(GetSize()), false);
        return 1;
    }
    // Counted afresh, because the state change and the other calls above lie between the first
    // reading and this one. With 4 steps remaining, index 3 is read as the end of the path.
    const int nRemaining = GetRemainingStepCount();
    if (nRemaining <= 0)
        return 1;
    const SPositionDir step = GetStep(nRemaining - 1);
    MovementVertex* pLast = pNet->GetCell(step.m_vPosition);
    if (!pLast)
        return 1;
    // If the path ends on a bypass road cell, the radius of formation 10 stands in for the present
    // size. The search and the order to go there use the same width.
    const float w = (pLast->flags & MovementVertex::FLAG_BYPASS_ROAD) ? static_cast<float>(GetFormationRadius(10))
                                                                       : static_cast<float>(GetSize());
    MovementVertex* pFree = pNet->FindFreeCellNear(pLast, w, true);
    if (pFree && pFree != pLast)
    {
        CString sText;
        if (IsHuman(*this))
        {
            sText.Format("Rearrange!!!  target:%d, %d, %d uj:%d, %d, %d", pLast->x, pLast->y, pLast->height, pFree->x,
                         pFree->y, pFree->height);
            ShowMessage(sText);
        }
        _goto(pFree, VECTOR(), w, false);
        if (IsHuman(*this))
        {
            sText.Format("GOTO!!!  target:%d, %d, %d ", pFree->x, pFree->y, pFree->height);
            ShowMessage(sText);
        }
    }
    return 1;
}

// Changes m_aSlotOffset only. The turned places in m_aSlotPos follow when Rearrange with bRotate
// or SetInitialPosition turns the offsets again.
void CForm::RecentreSlots()
{
    if (m_pFormation)
        MoveSlotsOffCentre(*this, GetFormationCentreOffset(m_pFormation));
}

// Puts form and soldiers straight onto their places without any walking. The slot offsets must
// have been set before, as they are only turned here, not worked out. Returns the form's size.
int CForm::SetInitialPosition(const SPositionDir& placement)
{
    SetPosition(placement.m_vPosition);
    SetDirection(placement.m_vDirection);
    if (IsHuman(*this))
        CoreLog(LOG_KERNEL, 0, "SetInitialPosition() Form: %d, m_TargetPos: X: %f; Y: %f", m_nIndex,
                static_cast<double>(placement.m_vPosition.x), static_cast<double>(placement.m_vPosition.y));
    SetTarget(placement);
    SetState(STATE_STANDING);
    const float fAngle = SimMath::atan2(placement.m_vDirection.y, placement.m_vDirection.x);
    const CTurnAroundZ turn(fAngle);
    // The slots are turned to the new heading before the soldiers are placed, since the next loop
    // puts each one at his slot.
    for (int i = 0; i < m_Units.GetCount() && i < MAX_UNITS; ++i)
        m_aSlotPos[i] = turn(m_aSlotOffset[i]);
    for (CUnit* pUnit : m_Units)
    {
        if (!pUnit)
            continue;
        SPositionDir unitPlacement(placement);
        // A form placed at (100, 200) puts a soldier whose slot position is (-30, 10) at (70,
        // 210). His target is set to the same place, so he has no way left to go.
        unitPlacement.m_vPosition = placement.m_vPosition + GetSlotPosition(pUnit->GetSlotIndex());
        pUnit->SetPositionDir(unitPlacement);
        pUnit->SetTarget(unitPlacement);
        if (IRenderUnit* pRender = pUnit->GetRenderUnit())
        {
            SPositionDir shown(unitPlacement);
            VECTOR vYaw(0.0f, 0.0f, fAngle + HALF_PI);
            shown.m_vDirection = vYaw;
            PlaceRenderUnit(*pRender, unitPlacement);
        }
    }
    RefreshFormationRecord();
    return m_nSize;
}

// Forces the re-forming state whatever state the form was in, where Rearrange does so only if the
// turn is reported as done at once and the state lies in its range. That is why the timer, the
// wait and the flags are set again after the call.
void CForm::ReformInPlace()
{
    Rearrange(m_nFormationType, true);
    for (CUnit* pUnit : m_Units)
        if (pUnit)
        {
            pUnit->ClearSteps();
            pUnit->m_fInPlace = false;
        }
    m_fTurnTimer = 0.0f;
    m_fWaitTime = gpConstArray->GetFloat(FORM_VARAKOZASI_IDO_ALAKZATVALTAS_UTANI_ATRENDEZODESKOR);
    SetState(STATE_REFORMING);
    m_bTurned = m_bTurnedAtOnce = true;
}

// Acts only when the form's own clock is a countdown that has run out, that is, not stopped and at
// 0. A missing clock or counter means nothing happens.
void CForm::AutoRearrange()
{
    CTimeLog* pClock = gpCore ? gpCore->GetTimeLog() : nullptr;
    const STimeCounter* pCounter = pClock ? pClock->GetCounter(m_tAutoRearrange) : nullptr;
    if (!pCounter || !pCounter->m_bCountdown || pCounter->m_bStopped || pCounter->m_nValue != 0)
        return;
    // Restarted before the soldiers are looked at, so a full period passes until the next check
    // even if nobody is on his way to a slot.
    RestartAutoRearrange();
    // One living soldier still going to his slot is enough to re-form the whole form.
    for (const CUnit* pUnit : m_Units)
        if (pUnit && pUnit->IsAlive() && pUnit->m_fGoingToSlot)
        {
            Rearrange(m_nFormationType, true);
            return;
        }
}

void CForm::ClearUnitPaths()
{
    for (CUnit* pUnit : m_Units)
        if (pUnit && pUnit->IsAlive())
            pUnit->ClearSteps();
}

// Moving up into fallen soldiers' slots

void CForm::RefillSlot(CUnit* pFallen, int nChainIndex)
{
    if (!pFallen || !m_pFormation)
        return;
    // A form whose fight radius is above this value lets nobody move up. The loop tests it again
    // at each step, together with whether the form is dead.
    const float fMaxRadius = gpConstArray->GetFloat(FORM_HA_ENNEL_NAGYOBB_AZ_ELTAVOLODAS_ERTEKE_AKKOR_NINCS_HARCBAN_MOZGAS);
    // Each step moves the fallen soldier one row back, so the chain ends after the last row.
    for (int nGuard = 0; nGuard <= SFormationLayout::MAX_TABLE_ROWS && !IsDead() && m_fFightRadius <= fMaxRadius;
         ++nGuard)
    {
        // The slot is looked up anew each round, because MoveUpInto swaps slots and the fallen
        // soldier now holds the one his replacement left.
        const auto it = m_pFormation->m_mapSlotToRow.Find(pFallen->GetSlotIndex());
        if (it == m_pFormation->m_mapSlotToRow.end())
            return;
        const int b = it->second.m_nRow;
        // In a formation of 4 rows the last is row 3: nobody stands behind it, so a gap that has
        // got there stays open.
        if (b >= m_pFormation->m_nRowCount - 1)
            return;
        CUnit* pReplacement = nullptr;
        // The nearest row behind that has a fit soldier supplies him; rows without one are passed
        // over, so the gap can move back several rows at once.
        for (int nRow = b + 1; !pReplacement && nRow < m_pFormation->m_nRowCount; ++nRow)
            pReplacement = FindRefillCandidate(pFallen, nRow);
        if (!pReplacement)
        {
            // When nobody behind can come, a gap in the front row is filled from the front row
            // itself. This happens once and ends the chain, as the gap has only moved along the
            // row.
            if (b == 0)
                if (CUnit* pFront = FindRefillCandidate(pFallen, 0))
                    MoveUpInto(pFallen, pFront, nChainIndex);
            return;
        }
        MoveUpInto(pFallen, pReplacement, nChainIndex);
        ++nChainIndex;
    }
}

// Gives the nearest soldier of the row who is alive, not already catching up, idle long enough and
// within the allowed distance, or null. Of two equally near, the one earlier in the row table
// wins.
CUnit* CForm::FindRefillCandidate(CUnit* pFallen, int nRow)
{
    if (!pFallen || !m_pFormation || nRow < 0 || nRow >= SFormationLayout::MAX_TABLE_ROWS)
        return nullptr;
    const float fIdle = gpConstArray->GetFloat(UNIT_ENNYI_TETLENSEG_UTAN_INDUL_EL_MASIK_FORMACIOBELI_HELYRE);
    const float fMax = gpConstArray->GetFloat(UNIT_FELTOLTES_MAXIMALIS_TAVOLSAG_AHOVA_ELINDUL);
    CUnit* pBest = nullptr;
    float fBest = 0.0f;
    for (int e = 0; e < SFormationLayout::MAX_ROW_ENTRIES; ++e)
    {
        const int nSlot = m_pFormation->m_aRowTable[nRow][e];
        if (nSlot == SFormationLayout::END_OF_ROW)
            break;
        CUnit* pUnit = FindUnitBySlot(nSlot);
        // The fallen soldier is left out by name because the front row may be searched while his
        // own slot is in it.
        if (!pUnit || pUnit == pFallen || !pUnit->IsAlive() || pUnit->m_fCatchingUp || pUnit->m_flIdleTime < fIdle)
            continue;
        const float d = PointDistance(pUnit->GetPosition(), pFallen->GetPosition());
        if (d > fMax)
            continue;
        if (!pBest || d < fBest)
        {
            pBest = pUnit;
            fBest = d;
        }
    }
    return pBest;
}

// Swaps the slots of the two and sends the living one to the gap, leaving his position to the
// fallen soldier. RefillSlot relies on this: the next search looks behind the slot just left and
// measures its distances from there.
void CForm::MoveUpInto(CUnit* pFallen, CUnit* pUnit, int nChainIndex)
{
    const int nSlot = pUnit->GetSlotIndex();
    pUnit->SetSlotIndex(pFallen->GetSlotIndex());
    pFallen->SetSlotIndex(nSlot);
    pFallen->SetPosition(pUnit->GetPosition());
    // Must follow the swap, since the target is worked out from the slot index the soldier has
    // just been given.
    pUnit->SetTargetPosition(GetPosition() + GetSlotPosition(pUnit->GetSlotIndex()));
    pUnit->m_fCatchingUp = true;
    pUnit->m_fGoingToSlot = true;
    pUnit->m_fInPlace = false;
    pUnit->m_flIdleTime = 0.0f;
    pUnit->m_flTimeSinceStep = 0.0f;
    // Later links of the chain start later: with a wait of 0.5 seconds the first goes at once, the
    // second after 0.5 and the fourth after 1.5.
    pUnit->m_flWaitTimer = gpConstArray->GetFloat(UNIT_VARAKOZASI_IDO_FELTOLTES_ELOTT_SEC) * static_cast<float>(nChainIndex);
    // A soldier in the middle of a one-shot animation gets a wait that replaces the one above, not
    // one added to it. The duration comes in milliseconds: 1200 becomes 1.2 seconds.
    if (IRenderUnit* pRender = pUnit->GetRenderUnit())
        if (pRender->IsInAnimationClass(ANIMATION_CLASS_ONE_SHOT, false))
            pUnit->m_flWaitTimer = static_cast<float>(pRender->GetAnimationDurationMs(ANIMATION_MOVE_UP)) * 0.001f;
}

// Stepping aside

bool CForm::StepAside(bool bRunning)
{
    // The box is put on the form's cell first, because FindOverlappingForm uses the stored box
    // when it is asked about that cell.
    UpdateBoundBox(GetCell() ? GetCell()->GetPosition() : GetPosition(), GetDirection());
    CForm* pOther = FindOverlappingForm(GetCell());
    if (pOther && pOther->GetState() != STATE_ROUTED)
    {
        // If this form does not give way, the other is asked to step aside. That one has no army
        // then, so its own GivesWayTo holds and the request goes no further. The result is still
        // false, as this form did not move.
        if (GivesWayTo(*pOther))
        {
            C_Halo* pNet = BattleNet();
            const float R = static_cast<float>(GetSize()) + gpConstArray->GetFloat(FORM_HELYKERESES_TAVOLSAG);
            const int nDivisions = gpConstArray->GetInt(FORM_HELYKERESES_FELKOR_OSZTAS);
            for (int i = 0; pNet && i < nDivisions; ++i)
                for (int nSign = -1; nSign <= 1; nSign += 2)
                {
                    VECTOR vWay = GetDirection();
                    vWay.z = 0.0f;
                    // Each i adds 15 degrees, tried on the negative side first: i = 2 tries -30
                    // and then +30. For i = 0 both signs give straight ahead. The first place that
                    // is free wins, so small turns are preferred.
                    RotateAroundZ(vWay, static_cast<float>(nSign * i) * (PI / 6.0f) * 0.5f);
                    const float fLength = std::sqrt(vWay.x * vWay.x + vWay.y * vWay.y);
                    if (fLength <= 0.0f)
                        continue;
                    // Scales the heading's flat length to R, so each place tried lies equally far
                    // from the form whatever length the heading had.
                    vWay *= R / fLength;
                    const VECTOR vPlace = GetPosition() + vWay;
                    MovementVertex* pCell = pNet->GetCellAt(vPlace.x, vPlace.y);
                    if (!pCell || FindOverlappingForm(pCell))
                        continue;
                    CCommandItem move = OrderToItself(CT_FORMMOVE);
                    move.aTargetPlaces.Add(pCell);
                    move.fRunning = bRunning;
                    ExecuteCommand(move, __FILE__, __LINE__, false, true);
                    UpdateBoundBox(GetPosition(), GetDirection());
                    return true;
                }
        }
        else
            pOther->StepAside(bRunning);
    }
    // Undoes the shift to the cell centre made for the test, so the box lies around the form's
    // real position again.
    UpdateBoundBox(GetPosition(), GetDirection());
    return false;
}

// False only if this form belongs to an army and the other has none, stands and has no orders
// waiting. Such an idle form outside any army has to make room itself.
bool CForm::GivesWayTo(const CForm& other) const
{
    return !m_pArmy || other.GetArmy() || other.GetState() != STATE_STANDING || !other.m_CmdStack.empty();
}

// Returns the first form found in player and form order, not the nearest. For the form's own cell
// the stored box is taken as it is; for another cell a box is built there with the present
// footprint and heading.
CForm* CForm::FindOverlappingForm(MovementVertex* pCell)
{
    if (!pCell || !gpCore)
        return nullptr;
    CBoundBox testBox;
    if (pCell == GetCell() && m_pBoundBox)
        testBox = *m_pBoundBox;
    else
    {
        float fFrontage = 0.0f;
        float fDepth = 0.0f;
        GetFootprint(fFrontage, fDepth);
        testBox.Set(pCell->GetPosition(), VECTOR(fFrontage * 0.5f, fDepth * 0.5f, 30.0f), GetDirection(), true);
    }
    const float fNear = gpConstArray->GetFloat(FORM_EGYMASBANALLAS_KOZEPPONTOK_TAVOLSAGA_MAX);
    CForm* pEnemy = m_pEnemy ? m_pEnemy->GetForm() : nullptr;
    for (int p = 0; p < gpCore->GetPlayerCount(); ++p)
    {
        CPlayer* pPlayer = gpCore->GetPlayer(p);
        for (int f = 0; pPlayer && f < pPlayer->GetFormCount(); ++f)
        {
            CForm* pForm = pPlayer->GetForm(f);
            if (!pForm || pForm == this || pForm->IsDead() || pForm == pEnemy)
                continue;
            // Opponents are no obstacle in either direction: neither the form this one is set
            // against nor a form set against this one counts.
            if (pForm->GetEnemy() && pForm->GetEnemy()->GetForm() == this)
                continue;
            if (m_pArmy && pForm->GetArmy() == m_pArmy)
                continue;
            // Forms that are moving or re-forming do not stay where they are now, so their present
            // place does not block.
            if (pForm->GetState() == STATE_REFORMING || pForm->GetState() == STATE_MOVING)
                continue;
            const bool bBoxes = pForm->m_pBoundBox && testBox.Intersects(*pForm->m_pBoundBox);
            // The distance between centres also catches a form without a box, and one whose box
            // just misses the tested one.
            if (bBoxes || PointDistance(pForm->GetPosition(), pCell->GetPosition()) < fNear)
                return pForm;
        }
    }
    return nullptr;
}

// Bounding box

void CForm::UpdateBoundBox(const VECTOR& vPosition, const VECTOR& vDirection)
{
    // The box is about to be set from other inputs than those remembered. Without this,
    // UpdateBoundBoxAt could find its old inputs unchanged and leave the wrong box in place.
    m_BoundBoxInputs.bKept = false;
    if (IsDead() || !m_pBoundBox)
        return;
    float fFrontage = 0.0f;
    float fDepth = 0.0f;
    GetFootprint(fFrontage, fDepth);
    // Set takes half extents: a frontage of 200 and a depth of 80 give 100 and 40.
    m_pBoundBox->Set(vPosition, VECTOR(fFrontage * 0.5f, fDepth * 0.5f, 30.0f), vDirection, true);
}

// Places the box around the form's centre, facing pDirection or, when that is null, the form's own
// heading. The work is skipped if nothing it depends on has changed since the last call.
void CForm::UpdateBoundBoxAt(const VECTOR* pDirection)
{
    // The centre walks the living, so it is asked for only when a box is there to place.
    if (IsDead() || !m_pBoundBox)
        return;
    VECTOR vCentre = GetCentre();
    // The box reads only these and the ground of the two nets; compared by their bits, as a
    // heading of -0 turns another way than one of +0.
    const VECTOR& vDirection = pDirection ? *pDirection : GetDirection();
    C_Halo* pNet = BattleNet();
    const C_Halo* pSceneNet = GetSceneNet();
    float fFrontage = 0.0f;
    float fDepth = 0.0f;
    GetFootprint(fFrontage, fDepth);
    SBoundBoxInputs inputs;
    inputs.afValues = {vCentre.x, vCentre.y, vCentre.z, vDirection.x, vDirection.y, fFrontage, fDepth};
    // The ground serials stand for the terrain: a changed serial forces a new box even if the form
    // has not moved. A net that is absent counts as 0.
    inputs.nBattleNetSerial = pNet ? pNet->GetGroundSerial() : 0;
    inputs.nSceneNetSerial = pSceneNet ? pSceneNet->GetGroundSerial() : 0;
    inputs.bKept = true;
    const SBoundBoxInputs& kept = m_BoundBoxInputs;
    if (kept.bKept && kept.nBattleNetSerial == inputs.nBattleNetSerial && kept.nSceneNetSerial == inputs.nSceneNetSerial &&
        std::memcmp(kept.afValues.data(), inputs.afValues.data(), sizeof(inputs.afValues)) == 0)
        return;
    // The height is read only after the comparison. The remembered inputs hold the centre's z from
    // before this line, so the next call compares like with like.
    if (pNet)
        vCentre.z = pNet->GetHeightClamped(vCentre.x, vCentre.y);
    m_pBoundBox->Set(vCentre, VECTOR(fFrontage * 0.5f, fDepth * 0.5f, 30.0f), vDirection, true);
    m_BoundBoxInputs = inputs;
}
