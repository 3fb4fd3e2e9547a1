/*
 * The constructor opens the objective, and each step keeps its marker on the bodyguard until he is
 * dead, which accomplishes it. Nothing here fails the objective.
 */
#include "system/scripting/scripts/mission11/Mission11ObjKillInjured.h"

#include "system/campaign/objectives/Objective.h"
#include "system/forces/forms/Form.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission11/Mission11Names.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_GUARD_KILLED = 2926;
} // namespace

CScriptMission11ObjKillInjured::CScriptMission11ObjKillInjured()
{
    OpenObjective(OBJECTIVE_KIND);
}

bool CScriptMission11ObjKillInjured::Run()
{
    CObjective* pObjective = GetObjective(OBJECTIVE_KIND);
    if (!pObjective)
        return false;
    const CForm* pGuard = FindForm(COMPUTER_PLAYER, Mission11::BODYGUARD);
    // The guard is expected from the first step, so his absence ends the script and leaves the
    // objective's state as it was.
    if (!pGuard)
    {
        ScriptLog("Can't get bodyguard form, script aborted");
        return false;
    }
    SetObjectivePoint(pObjective, pGuard->GetPosition());
    if (!pGuard->IsDead())
        return true;
    ShowMessage(TEXT_GUARD_KILLED);
    ScriptLog("Kill injured objective accomplished");
    pObjective->SetState(CObjective::STATE_ACCOMPLISHED);
    return false;
}
