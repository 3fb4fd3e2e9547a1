/*
 * Watches the form that the refugee script stores in gpMission13RelicCarrier. While it is on the
 * field the marker follows it; its death or its rout settles the objective and ends the script.
 */
#include "system/scripting/scripts/mission13/Mission13ObjSeizeArtifact.h"

#include "system/campaign/objectives/Objective.h"
#include "system/forces/forms/Form.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission13/Mission13Names.h"
#include "system/scripting/scripts/mission13/Mission13Values.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_RELIC_SEIZED = 3144;
constexpr int TEXT_RELIC_LOST = 3146;
} // namespace

CScriptMission13ObjSeizeArtifact::CScriptMission13ObjSeizeArtifact()
{
    OpenObjective(Mission13::RELIC_KIND);
}

bool CScriptMission13ObjSeizeArtifact::Run()
{
    CObjective* pObjective = GetObjective(Mission13::RELIC_KIND);
    if (!pObjective)
        return false;
    const CForm* pCarrier = gpMission13RelicCarrier;
    // Stays null until the refugees have appeared and one of them has been drawn as carrier.
    if (!pCarrier)
        return true;
    // Death is tested before rout, so a carrier that is both counts as seized.
    if (pCarrier->IsDead())
    {
        ShowMessage(TEXT_RELIC_SEIZED);
        ScriptLog("Seize artifact objective accomplished");
        pObjective->SetState(CObjective::STATE_ACCOMPLISHED);
        return false;
    }
    if (pCarrier->GetState() == CForm::STATE_ROUTED)
    {
        ShowMessage(TEXT_RELIC_LOST);
        ScriptLog("Seize artifact objective failed");
        pObjective->SetState(CObjective::STATE_FAILED);
        return false;
    }
    SetObjectivePoint(pObjective, pCarrier->GetPosition());
    return true;
}
