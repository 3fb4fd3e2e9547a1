// The player AI's part of deployment placement: a group is measured as an army in the army
// formation the deployment uses, the place nearest the victory locations' centre is searched,
// and the group's army is made there, facing that centre.

#include "system/ai/battleai/Level0AI.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"

namespace
{
constexpr UINT DEPLOY_ARMY_FORMATION = 4;
constexpr UINT DEPLOY_ARRANGEMENT = 2;
} // namespace

bool CLevel0AI::DeployForms(const AArray<CForm*>& aForms, int& nZone, CArmy*& pArmy)
{
    pArmy = nullptr;
    CArmy* pMeasure = CreateDeployArmy(aForms, DEPLOY_ARMY_FORMATION, VECTOR(), VECTOR(), DEPLOY_ARRANGEMENT, false);
    AArray<VECTOR> aPoints;
    aPoints.Add(GetVLCentre());
    const SDeployPosition best = FindDeployPosition(pMeasure, aPoints, DEFAULT_STEP_LIMIT);
    pMeasure->RemoveAllForms();
    nZone = best.nZone;
    if (!best.pCell)
        return false;
    const VECTOR vPlace = best.pCell->GetPosition();
    const VECTOR& vPoint = aPoints[best.nPoint];
    const VECTOR vFacing(vPoint.x - vPlace.x, vPoint.y - vPlace.y, vPoint.z - vPlace.z);
    pArmy = CreateDeployArmy(aForms, DEPLOY_ARMY_FORMATION, vPlace, vFacing, DEPLOY_ARRANGEMENT, true);
    PlaceFormsAt(pArmy);
    AddDeployedForms(pArmy->GetForms());
    return true;
}

void CLevel0AI::PlaceFormsAt(CArmy* pArmy)
{
    const VECTOR& vPosition = pArmy->GetPosition();
    const VECTOR& vFacing = pArmy->GetDirection();
    for (int i = 0; i < pArmy->GetFormCount(); ++i)
    {
        const VECTOR vOffset = pArmy->GetSlotOffset(i);
        pArmy->GetForm(i)->SetInitialPosition(SPositionDir(vPosition.x + vOffset.x, vPosition.y + vOffset.y,
                                                           vPosition.z + vOffset.z, vFacing.x, vFacing.y,
                                                           vFacing.z));
    }
}
