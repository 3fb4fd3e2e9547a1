/*
 * Watches the hero of Belmarch's form through the global that his own script sets, and moves the
 * objective's marker along with the form. The objective is looked up afresh in each Run, and the
 * script ends when it is missing or has failed.
 */
#include "system/scripting/scripts/mission04/Mission04ObjBelmarchSurvives.h"

#include "system/campaign/objectives/Objective.h"
#include "system/forces/forms/Form.h"
#include "system/forces/units/Hero.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission04/Mission04Values.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_HERO_DEAD = 2560;
} // namespace

// Resets the state as soon as the script is constructed, before the first Run. A campaign without
// this objective is left alone.
CScriptMission04ObjBelmarchSurvives::CScriptMission04ObjBelmarchSurvives()
{
    if (CObjective* pObjective = GetObjective(Mission04::OBJECTIVE_BELMARCH_SURVIVES))
        pObjective->SetState(0);
}

bool CScriptMission04ObjBelmarchSurvives::Run()
{
    CObjective* pObjective = GetObjective(Mission04::OBJECTIVE_BELMARCH_SURVIVES);
    if (!pObjective)
        return false;
    const CForm* pForm = gpMission04BelmarchForm;
    const CHero* pHero = pForm ? pForm->GetHero() : nullptr;
    // No hero yet is not a death: his form appears only after ten minutes, so the script keeps
    // waiting.
    if (!pHero)
        return true;
    if (!pHero->IsAlive())
    {
        ShowMessage(TEXT_HERO_DEAD);
        pObjective->SetState(CObjective::STATE_FAILED);
        ScriptLog("Defend Belmarch objective failed");
        return false;
    }
    // The list is rebuilt with one point at each Run, so the marker follows the form.
    AArray<D3DXVECTOR2> aPoints;
    aPoints.Add(D3DXVECTOR2(pForm->GetPosition().x, pForm->GetPosition().y));
    pObjective->SetMarkers(aPoints);
    return true;
}
