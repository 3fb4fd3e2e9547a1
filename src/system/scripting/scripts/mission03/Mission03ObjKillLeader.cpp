/*
 * Ties the shared form objective to the leader: construction opens it, and each step lets
 * RunFormObjective judge it.
 */
#include "system/scripting/scripts/mission03/Mission03ObjKillLeader.h"

#include "system/scripting/scripts/mission03/Mission03Objectives.h"
#include "system/scripting/scripts/mission03/Mission03Values.h"

namespace
{
// With true, the hero's death accomplishes the objective and the form's rout fails it.
const Mission03::SFormObjective RULE = {5, Mission03::CAMP_PLAYER, Mission03::LEADER_FORM, true, "Kill leader objective failed - no hero", 2552, "Kill leader objective accomplished", 2745, "Kill leader objective failed"};
} // namespace

CScriptMission03ObjKillLeader::CScriptMission03ObjKillLeader()
{
    Mission03::OpenFormObjective(RULE);
}

bool CScriptMission03ObjKillLeader::Run()
{
    return Mission03::RunFormObjective(RULE);
}
