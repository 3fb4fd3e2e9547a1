/*
 * Keeps the objective's marker on the prisoners' form until that form is dead, then fails the
 * objective and ends. The objective and the form are both looked up anew in each step, so no
 * pointer outlives a step.
 */
#include "system/scripting/scripts/mission12/Mission12ObjRescuePrisoner.h"

#include "system/campaign/objectives/Objective.h"
#include "system/forces/forms/Form.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission12/Mission12Names.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_PRISONERS_KILLED = 3081;
} // namespace

CScriptMission12ObjRescuePrisoner::CScriptMission12ObjRescuePrisoner()
{
    // The objective may be absent; then nothing is opened and the first Run ends the script.
    if (CObjective* pObjective = GetObjective(OBJECTIVE_KIND))
        pObjective->SetState(0);
}

bool CScriptMission12ObjRescuePrisoner::Run()
{
    CObjective* pObjective = GetObjective(OBJECTIVE_KIND);
    if (!pObjective)
        return false;
    const CForm* pPrisoners = FindForm(Mission12::PRISONER_PLAYER, Mission12::PRISONERS);
    // A form that cannot be found ends the script but leaves the objective as it is; only a form
    // that is found dead fails it.
    if (!pPrisoners)
    {
        ScriptLog("Can't get prisoner form, script aborted");
        return false;
    }
    if (!pPrisoners->IsDead())
    {
        SetObjectivePoint(pObjective, pPrisoners->GetPosition());
        return true;
    }
    ClearObjectivePoints(pObjective);
    ScriptLog("Prisoner has been killed, objective failed");
    ShowMessage(TEXT_PRISONERS_KILLED);
    pObjective->SetState(CObjective::STATE_FAILED);
    return false;
}
