/*
 * Opens the watch tower objective when constructed, then polls the shared beacon flag, which the
 * relief force script sets, and marks the objective accomplished.
 */
#include "system/scripting/scripts/mission05/Mission05ObjOccupyWatchTower.h"

#include "system/campaign/objectives/Objective.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission05/Mission05Values.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_FIRE_LIT = 3149;
} // namespace

CScriptMission05ObjOccupyWatchTower::CScriptMission05ObjOccupyWatchTower()
{
    OpenObjective(Mission05::OBJECTIVE_WATCHTOWER);
}

bool CScriptMission05ObjOccupyWatchTower::Run()
{
    CObjective* pObjective = GetObjective(Mission05::OBJECTIVE_WATCHTOWER);
    // The objective is looked up anew on each call; if it is gone, the script ends without a
    // message.
    if (!pObjective)
        return false;
    if (!gbMission05BeaconLit)
        return true;
    ShowMessage(TEXT_FIRE_LIT);
    ScriptLog("Occupy watchtower objective accomplished");
    pObjective->SetState(CObjective::STATE_ACCOMPLISHED);
    return false;
}
