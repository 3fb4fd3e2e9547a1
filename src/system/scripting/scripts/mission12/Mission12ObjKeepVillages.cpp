/*
 * Ties the shared keep-objective step to the pair of villages: the constructor opens the
 * objective, and Run returns the shared step's result, so a failure there ends this script.
 */
#include "system/scripting/scripts/mission12/Mission12ObjKeepVillages.h"

#include "system/scripting/MissionPatterns.h"
#include "system/scripting/scripts/mission12/Mission12KeepObjective.h"

using namespace MissionScript;

namespace
{
// Locations 2 and 3, then the text shown on failure; the order is that of SKeepObjective.
const Mission12::SKeepObjective OBJECTIVE = {CScriptMission12ObjKeepVillages::OBJECTIVE_KIND, 2, 3, 3152,
                                             "Keep village objective failed"};
} // namespace

CScriptMission12ObjKeepVillages::CScriptMission12ObjKeepVillages()
{
    OpenObjective(OBJECTIVE_KIND);
}

bool CScriptMission12ObjKeepVillages::Run()
{
    return Mission12::RunKeepObjective(OBJECTIVE, m_bMarkersSet);
}
