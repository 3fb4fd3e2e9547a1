/*
 * Follows the governor's form and hero at each step, moves the objective's marker along with him,
 * and ends when his fate sets the objective's state. The script keeps no data of its own, so it
 * has nothing to save.
 */
#include "system/scripting/scripts/mission13/Mission13ObjDefendGovernor.h"

#include "system/campaign/objectives/Objective.h"
#include "system/forces/forms/Form.h"
#include "system/forces/units/Hero.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission13/Mission13Names.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_GOVERNOR_SAFE = 3090;
constexpr int TEXT_GOVERNOR_DEAD = 3089;
} // namespace

CScriptMission13ObjDefendGovernor::CScriptMission13ObjDefendGovernor()
{
    if (CObjective* pObjective = GetObjective(Mission13::GOVERNOR_KIND))
        pObjective->SetState(0);
}

bool CScriptMission13ObjDefendGovernor::Run()
{
    CObjective* pObjective = GetObjective(Mission13::GOVERNOR_KIND);
    if (!pObjective)
        return false;
    const CForm* pGovernor = FindForm(HUMAN_PLAYER, Mission13::GOVERNOR);
    // No governor on the field decides nothing, so the script goes on waiting.
    if (!pGovernor)
        return true;
    const CHero* pHero = pGovernor->GetHero();
    if (!pHero)
    {
        ScriptLog("Governor hero not found, script aborted");
        return false;
    }
    // A routed form counts as a rescue only while the hero lives; if he is dead, the test below
    // fails the objective even if his form has routed.
    if (pHero->IsAlive() && pGovernor->GetState() == CForm::STATE_ROUTED)
    {
        ShowMessage(TEXT_GOVERNOR_SAFE);
        ScriptLog("Defend Governor objective accomplished");
        pObjective->SetState(CObjective::STATE_ACCOMPLISHED);
        return false;
    }
    if (!pHero->IsAlive())
    {
        ShowMessage(TEXT_GOVERNOR_DEAD);
        ScriptLog("Defend Governor objective failed");
        pObjective->SetState(CObjective::STATE_FAILED);
        return false;
    }
    SetObjectivePoint(pObjective, pGovernor->GetPosition());
    return true;
}
