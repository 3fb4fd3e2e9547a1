/*
 * The constructor opens the objective, and each step then moves the marker and checks whether the
 * spy has been found or has died. Either result shows its message, sets the objective's state and
 * ends the script.
 */
#include "system/scripting/scripts/mission11/Mission11ObjFindSpies.h"

#include "system/campaign/objectives/Objective.h"
#include "system/forces/forms/Form.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission11/Mission11Names.h"
#include "system/scripting/scripts/mission11/Mission11SpyMarker.h"

using namespace MissionScript;

namespace
{
constexpr float FIND_RANGE = 500.0f;
constexpr int TEXT_SPIES_FOUND = 2924;
constexpr int TEXT_SPIES_NOT_FOUND = 2925;
} // namespace

CScriptMission11ObjFindSpies::CScriptMission11ObjFindSpies()
{
    OpenObjective(OBJECTIVE_KIND);
}

bool CScriptMission11ObjFindSpies::Run()
{
    CObjective* pObjective = GetObjective(OBJECTIVE_KIND);
    if (!pObjective)
        return false;
    const CForm* pSpy = FindForm(Mission11::SPY_PLAYER, Mission11::SPY);
    // While no spy is placed the script waits, as another script creates him.
    if (!pSpy)
        return true;
    Mission11::GiveSpiesAnEnemy(COMPUTER_PLAYER);
    Mission11::MarkSpy(pObjective, pSpy);
    // Finding is tested before death, so if both hold in one step the objective is accomplished.
    if (IsEnemyNearForm(GetPlayer(HUMAN_PLAYER), pSpy, FIND_RANGE, true, false))
    {
        ShowMessage(TEXT_SPIES_FOUND);
        ScriptLog("Find spies objective accomplished");
        pObjective->SetState(CObjective::STATE_ACCOMPLISHED);
        return false;
    }
    if (IsFormAlive(pSpy))
        return true;
    ShowMessage(TEXT_SPIES_NOT_FOUND);
    ScriptLog("Find spies objective failed");
    pObjective->SetState(CObjective::STATE_FAILED);
    return false;
}
