/*
 * Ties the shared form objective to the champion: construction opens it, and each step lets
 * RunFormObjective judge it.
 */
#include "system/scripting/scripts/mission03/Mission03ObjKillChampion.h"

#include "system/scripting/scripts/mission03/Mission03Objectives.h"
#include "system/scripting/scripts/mission03/Mission03Values.h"

namespace
{
// With true, the hero's death accomplishes the objective and the form's rout fails it.
const Mission03::SFormObjective RULE = {4, Mission03::CAMP_PLAYER, Mission03::CHAMPION_FORM, true, " Kill champion objective failed - no hero", 2558, "Kill champion objective accomplished", 2746, "Kill champion objective failed"};
} // namespace

CScriptMission03ObjKillChampion::CScriptMission03ObjKillChampion()
{
    Mission03::OpenFormObjective(RULE);
}

bool CScriptMission03ObjKillChampion::Run()
{
    return Mission03::RunFormObjective(RULE);
}
