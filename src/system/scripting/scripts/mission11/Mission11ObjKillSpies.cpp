/*
 * The constructor opens the objective, and each step makes sure the spies have an enemy, updates
 * the marker and looks at the spy's state. A rout fails the objective, death accomplishes it, and
 * both end the script.
 */
#include "system/scripting/scripts/mission11/Mission11ObjKillSpies.h"

#include "system/campaign/objectives/Objective.h"
#include "system/forces/forms/Form.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission11/Mission11Names.h"
#include "system/scripting/scripts/mission11/Mission11SpyMarker.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_SPIES_ESCAPED = 3460;
constexpr int TEXT_SPIES_KILLED = 2927;
} // namespace

CScriptMission11ObjKillSpies::CScriptMission11ObjKillSpies()
{
    OpenObjective(OBJECTIVE_KIND);
}

bool CScriptMission11ObjKillSpies::Run()
{
    CObjective* pObjective = GetObjective(OBJECTIVE_KIND);
    if (!pObjective)
        return false;
    Mission11::GiveSpiesAnEnemy(HUMAN_PLAYER);
    const CForm* pSpy = FindForm(Mission11::SPY_PLAYER, Mission11::SPY);
    if (!pSpy)
        return true;
    Mission11::MarkSpy(pObjective, pSpy);
    // The rout is tested before death. The spy script brings it about by taking 6666 morale from
    // him once he is past the map's edge line.
    if (pSpy->GetState() == CForm::STATE_ROUTED)
    {
        ShowMessage(TEXT_SPIES_ESCAPED);
        ScriptLog("Kill spies objective failed");
        pObjective->SetState(CObjective::STATE_FAILED);
        return false;
    }
    if (!pSpy->IsDead())
        return true;
    ShowMessage(TEXT_SPIES_KILLED);
    ScriptLog("Kill spies objective accomplished");
    pObjective->SetState(CObjective::STATE_ACCOMPLISHED);
    return false;
}
