/*
 * Ties the shared form objective to the captives: construction opens it, and each step lets
 * RunFormObjective judge it.
 */
#include "system/scripting/scripts/mission03/Mission03ObjRescuePrisoner.h"

#include "system/scripting/scripts/mission03/Mission03Objectives.h"
#include "system/scripting/scripts/mission03/Mission03Values.h"

namespace
{
// With false, the form's death fails the objective and its rout accomplishes it.
const Mission03::SFormObjective RULE = {3, Mission03::PRISONER_PLAYER, Mission03::PRISONERS_FORM, false, "", 2553, "Rescue prisoner objective accomplished", 2559, "Rescue prisoner objective failed"};
} // namespace

CScriptMission03ObjRescuePrisoner::CScriptMission03ObjRescuePrisoner()
{
    Mission03::OpenFormObjective(RULE);
}

bool CScriptMission03ObjRescuePrisoner::Run()
{
    return Mission03::RunFormObjective(RULE);
}
