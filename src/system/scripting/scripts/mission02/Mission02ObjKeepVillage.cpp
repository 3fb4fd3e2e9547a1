/*
 * Derives the objective's state and marker at each step from the village's present owner, so the
 * state can change back and forth and the script has nothing of its own to save.
 */
#include "system/scripting/scripts/mission02/Mission02ObjKeepVillage.h"

#include "system/campaign/objectives/Objective.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/scripts/mission02/Mission02Names.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

CScriptMission02ObjKeepVillage::CScriptMission02ObjKeepVillage()
{
    OpenObjective(Mission02::OBJECTIVE_KEEP_VILLAGE);
}

bool CScriptMission02ObjKeepVillage::Run()
{
    const CVictoryLocationBase* pVillage = GetVictoryLocation(Mission02::VILLAGE);
    CObjective* pObjective = GetObjective(Mission02::OBJECTIVE_KEEP_VILLAGE);
    if (!pVillage || !pObjective)
        return false;
    // A village without an owner is not held; the first test also keeps a null owner from matching
    // a null human player.
    const bool bHeld = pVillage->GetOwner() && pVillage->GetOwner() == GetPlayer(HUMAN_PLAYER);
    pObjective->SetState(bHeld ? 0 : 1);
    AArray<D3DXVECTOR2> aPoints;
    aPoints.Add(MarkerAt(pVillage));
    pObjective->SetMarkers(aPoints);
    return true;
}
