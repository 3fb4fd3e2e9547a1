/*
 * Ties the shared keep-objective step to one pair of settlements: the constructor opens the
 * objective, and Run passes on the constant record with this script's marker flag.
 */
#include "system/scripting/scripts/mission12/Mission12ObjKeepTentAndMosque.h"

#include "system/scripting/MissionPatterns.h"
#include "system/scripting/scripts/mission12/Mission12KeepObjective.h"

using namespace MissionScript;

namespace
{
// The values follow the order of SKeepObjective: kind, two locations, failure text, failure log.
const Mission12::SKeepObjective OBJECTIVE = {CScriptMission12ObjKeepTentAndMosque::OBJECTIVE_KIND, 1, 4, 3153,
                                             "Keep tent and mosque objective failed"};
} // namespace

CScriptMission12ObjKeepTentAndMosque::CScriptMission12ObjKeepTentAndMosque()
{
    OpenObjective(OBJECTIVE_KIND);
}

bool CScriptMission12ObjKeepTentAndMosque::Run()
{
    return Mission12::RunKeepObjective(OBJECTIVE, m_bMarkersSet);
}
