/*
 * Watches for the first dead human form that the mission manager does not count as map-provided,
 * and then fails the objective and ends. The constructor puts the objective in state 0. Run keeps
 * no state of its own: it scans the forms afresh, so there is nothing to save.
 */
#include "system/scripting/scripts/mission10/Mission10ObjAllFormSurvive.h"

#include "system/campaign/MissionManager.h"
#include "system/campaign/objectives/Objective.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_A_UNIT_WAS_LOST = 2868;
} // namespace

CScriptMission10ObjAllFormSurvive::CScriptMission10ObjAllFormSurvive()
{
    if (CObjective* pObjective = GetObjective(OBJECTIVE_KIND))
        pObjective->SetState(0);
}

bool CScriptMission10ObjAllFormSurvive::Run()
{
    CObjective* pObjective = GetObjective(OBJECTIVE_KIND);
    if (!pObjective)
        return false;
    const CPlayer* pHuman = GetPlayer(HUMAN_PLAYER);
    // Without a human player the loop is skipped, and the script goes on waiting with the
    // objective unchanged.
    for (int i = 0; pHuman && i < pHuman->GetFormCount(); ++i)
    {
        const CForm* pForm = pHuman->GetForm(i);
        if (pForm->IsDead() && !gpMissionManager->IsMapProvidedForm(pForm))
        {
            ShowMessage(TEXT_A_UNIT_WAS_LOST);
            ScriptLog("All forms survive objective failed");
            pObjective->SetState(CObjective::STATE_FAILED);
            return false;
        }
    }
    return true;
}
