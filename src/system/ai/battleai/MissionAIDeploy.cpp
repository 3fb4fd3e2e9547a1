// Deployment placement: a group of forms is measured as an army, the deployment zones of the
// AI's zone array are sampled for the free cell nearest to the points it should stand by, and
// the army is made there facing them.

#include "system/ai/battleai/MissionAI.h"

#include "system/ai/battleai/BattleAIFightHelper.h"
#include "system/battlenet/DeployZone.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/core/commands/CommandItem.h"
#include "system/core/commands/CommandTypes.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/BoundBox.h"
#include "system/foundation/math/Geometry.h"
#include "system/foundation/math/Numbers.h"
#include "system/foundation/math/Transcendental.h"
#include "system/gamedata/QBException.h"

#include <algorithm>
#include <cmath>

namespace
{
const char* const SOURCE = "System/Ai/BattleAI/MissionAI";
constexpr int CREATE_SOURCE_LINE = 390;

// The unit-template kind value by which a group's forms are ordered for its army.
int KindValueOf(const CForm* pForm)
{
    // A null form or one without a representative unit gets -1, which puts it among the last
    // group.
    const CUnit* pRep = pForm ? pForm->GetRepresentativeUnit() : nullptr;
    return pRep ? static_cast<int>(pRep->m_Properties.m_nFightKind) : -1;
}

// Kind value 0 first, then kind value 2, then all others, each group in list order.
AArray<CForm*> OrderForArmy(const AArray<CForm*>& aForms)
{
    // Kind values 2, 5, 0, 2 come out as 0, 2, 2, 5. The last loop takes exactly what the first
    // passes left, so each entry is added once.
    AArray<CForm*> aOrdered;
    for (int nKind : {0, 2})
        for (CForm* pForm : aForms)
            if (KindValueOf(pForm) == nKind)
                aOrdered.Add(pForm);
    for (CForm* pForm : aForms)
        if (KindValueOf(pForm) != 0 && KindValueOf(pForm) != 2)
            aOrdered.Add(pForm);
    return aOrdered;
}

VECTOR FlatDifference(const VECTOR& vTo, const VECTOR& vFrom)
{
    return VECTOR(vTo.x - vFrom.x, vTo.y - vFrom.y, 0.0f);
}
} // namespace

// Fills a creation command and has the new army execute it directly, so the army is ready on
// return. bImmediate only travels in the command; ExecuteCommand is called either way. The AI must
// have a player.
CArmy* CMissionAI::CreateDeployArmy(const AArray<CForm*>& aForms, UINT nFormation, const VECTOR& vPlace,
                                    const VECTOR& vFacing, UINT nArrangement, bool bImmediate)
{
    CCommandItem item = CCommandItem::Make(CT_SEREGCREATE, m_pPlayer);
    item.aTargetForms = OrderForArmy(aForms);
    item.posOrient = SPositionDir(vPlace.x, vPlace.y, vPlace.z, vFacing.x, vFacing.y, vFacing.z);
    item.vDirection = vFacing;
    item.nSeregType = nFormation;
    item.nSpecialArrangement = nArrangement;
    item.fImmediateExecution = bImmediate;
    CArmy* pArmy = m_pPlayer->CreateArmy();
    item.pSourceArmy = pArmy;
    pArmy->ExecuteCommand(item, SOURCE, CREATE_SOURCE_LINE, false);
    // The new army's orders were carried out at once and may have changed its forms' weapons.
    CFightValueScope::Forget();
    return pArmy;
}

CArmy* CMissionAI::CreateDeployArmyDefault(const AArray<CForm*>& aForms, UINT nFormation, UINT nArrangement,
                                           bool bImmediate)
{
    return CreateDeployArmy(aForms, nFormation, VECTOR(), VECTOR(), nArrangement, bImmediate);
}

// One result is carried through all zones, so a later zone wins only with a strictly nearer cell.
// Without a net, points or a fitting cell, pCell stays null and nZone -1, which callers must
// check.
CMissionAI::SDeployPosition CMissionAI::FindDeployPosition(CArmy* pArmy, AArray<VECTOR> aPoints, int nStepLimit)
{
    SDeployPosition best;
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    if (!pNet)
        return best;
    if (nStepLimit == DEFAULT_STEP_LIMIT)
        nStepLimit = gpConstArray->GetInt(BATTLEAI_DEPLOY_PONTVIZSGALAT_LEPESSZAM);
    for (int z = 0; z < pNet->GetDeployZoneCount(m_nDeployZoneArray); ++z)
        SearchDeployZone(z, pArmy, aPoints, nStepLimit, best);
    return best;
}

// The step s thins out both the cells and the rows. With 5000 cells and a limit of 3, 5000 / 1000
// gives 5, cut to 3, so every third cell is looked at; 800 cells give 0, raised to 1.
void CMissionAI::SearchDeployZone(int nZone, CArmy* pArmy, const AArray<VECTOR>& aPoints, int nStepLimit,
                                  SDeployPosition& best)
{
    C_Halo* pNet = gpCore->GetBattleNet();
    CDeployZone* pZone = pNet->GetDeployZone(m_nDeployZoneArray, nZone);
    const int n = pZone ? pZone->GetPointCount() : 0;
    if (n == 0)
        return;
    // A zone of under 1000 cells is sampled cell by cell: a step of 0 would never move on.
    const int s = std::max(1, std::min(n / 1000, nStepLimit));
    // The row being sampled, with -1 for none yet, so the first cell's row is accepted.
    int nCurrentRow = -1;
    for (int j = 0; j < n; j += s)
    {
        MovementVertex* pCell = pNet->GetCellByIndex(pZone->GetPoint(j).m_nCell);
        int nColumn = 0;
        int nRow = 0;
        if (!pNet->GetCellColRow(pCell, nColumn, nRow))
            throw SQBException(SOURCE, 583);
        if (nRow != nCurrentRow)
        {
            // With s at 3 and row 10 current, cells of rows 11 and 12 are passed over and row 13
            // becomes current. A row below the current one is passed over too, so the zone's
            // points need to come in rising row order to be covered.
            if (nCurrentRow != -1 && nRow < nCurrentRow + s)
                continue;
            nCurrentRow = nRow;
        }
        const VECTOR vPosition = pCell->GetPosition();
        gpCore->AddMarkedPoint(vPosition);
        float fDistanceSq = -1.0f;
        const int nPoint = FindNearestPoint(vPosition, aPoints, fDistanceSq);
        // The distance test comes before the costlier CanPlaceArmyAt, and a cell that cannot
        // improve the result is dropped here. On equal distance the earlier cell stays.
        if (nPoint < 0 || (best.pCell && fDistanceSq >= best.fDistanceSq))
            continue;
        if (CanPlaceArmyAt(pZone, pArmy, pCell, aPoints[nPoint]))
            best = {pCell, nZone, fDistanceSq, nPoint};
    }
}

bool CMissionAI::CanPlaceArmyAt(CDeployZone* pZone, CArmy* pArmy, MovementVertex* pCell, const VECTOR& vTarget)
{
    C_Halo* pNet = gpCore->GetBattleNet();
    const VECTOR vCell = pCell->GetPosition();
    // Base slots are laid out for an army facing negative y: for such a target atan2 gives minus a
    // quarter turn, the sum is 0 and the offsets stay as they are. A target along positive x turns
    // them by a quarter.
    const float fAngle = SimMath::atan2(vTarget.y - vCell.y, vTarget.x - vCell.x) + HALF_PI;
    AArray<MovementVertex*> aCells;
    for (int i = 0; i < pArmy->GetFormCount(); ++i)
    {
        VECTOR vOffset = pArmy->GetBaseSlotOffset(i);
        RotateAroundZ(vOffset, fAngle);
        // The coordinates are cut toward zero before the lookup, so 112.9 becomes 112. One slot
        // off the net refuses the whole place before any form's box is touched.
        MovementVertex* pFormCell = pNet->GetCellAt(std::trunc(vCell.x + vOffset.x), std::trunc(vCell.y + vOffset.y));
        if (!pFormCell)
            return false;
        aCells.Add(pFormCell);
    }
    const VECTOR vFacing = FlatDifference(vTarget, vCell);
    for (int i = 0; i < pArmy->GetFormCount(); ++i)
    {
        int nIndex = -1;
        // Each form's cell has to lie in this same zone; a cell of a neighbouring zone refuses the
        // place. The forms are checked against those already deployed, not against each other.
        if (!pNet->GetCellIndexOf(aCells[i], nIndex) || !pZone->ContainsCell(nIndex) ||
            !IsDeployPlaceFree(pZone, pArmy->GetForm(i), aCells[i], vFacing))
            return false;
    }
    return true;
}

bool CMissionAI::IsDeployPlaceFree(CDeployZone* pZone, CForm* pForm, MovementVertex* pCell, const VECTOR& vFacing)
{
    // The form's radius in the formation it keeps: the room a cell gives must hold it.
    const int nPoint = pZone->IndexOfCell(pCell);
    const int nRadius = pForm->GetFormationRadius(pForm->GetFormationType());
    // A room equal to the radius is enough: radius 120 fits 120 but not 119.5. A cell outside the
    // zone has no point index and is refused as well.
    if (nPoint < 0 || pZone->GetPointRoom(nPoint) < static_cast<float>(nRadius))
        return false;
    pForm->UpdateBoundBox(pCell->GetPosition(), vFacing);
    bool bFree = true;
    const CBoundBox* pBox = pForm->GetBoundBox();
    // A form already on the deployed list is not compared with itself, and a missing box counts as
    // no overlap.
    for (const CForm* pPlaced : m_aDeployedForms)
        if (pBox && pPlaced != pForm && pPlaced->GetBoundBox() && pBox->Intersects(*pPlaced->GetBoundBox()))
        {
            bFree = false;
            break;
        }
    // The loop above ends with break instead of returning, so this update runs whether or not an
    // overlap was found.
    pForm->UpdateBoundBoxAt(&vFacing);
    return bFree;
}

// Call this once the forms stand at their final places, as DeployForms does after PlaceFormsAt:
// the boxes updated here are what IsDeployPlaceFree tests later groups against.
void CMissionAI::AddDeployedForms(const AArray<CForm*>& aForms)
{
    for (CForm* pForm : aForms)
    {
        pForm->UpdateBoundBoxAt(nullptr);
        m_aDeployedForms.Add(pForm);
    }
}
