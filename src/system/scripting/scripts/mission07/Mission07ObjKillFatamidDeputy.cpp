/*
 * Keeps the objective's markers on the envoy for as long as CollectEnvoyMarker reports him
 * standing, and closes it on the first run that finds him down. Run builds the marker list anew
 * each time, so no state is carried over or saved.
 */
#include "system/scripting/scripts/mission07/Mission07ObjKillFatamidDeputy.h"

#include "system/campaign/objectives/Objective.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission07/Mission07EnvoyMarker.h"
#include "system/scripting/scripts/mission07/Mission07Names.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_ENVOY_KILLED = 2721;
} // namespace

CScriptMission07ObjKillFatamidDeputy::CScriptMission07ObjKillFatamidDeputy()
{
    OpenObjective(Mission07::OBJECTIVE_KILL_ENVOY);
}

bool CScriptMission07ObjKillFatamidDeputy::Run()
{
    CObjective* pObjective = GetObjective(Mission07::OBJECTIVE_KILL_ENVOY);
    if (!pObjective)
        return false;
    AArray<D3DXVECTOR2> aMarker;
    const bool bStanding = Mission07::CollectEnvoyMarker(aMarker);
    // The markers are replaced before the standing test, so the closing run updates them too.
    pObjective->SetMarkers(aMarker);
    if (bStanding)
        return true;
    ShowMessage(TEXT_ENVOY_KILLED);
    ScriptLog("Kill fatamid deputy objective accomplished");
    pObjective->SetState(CObjective::STATE_ACCOMPLISHED);
    return false;
}
