/*
 * Keeps one campaign objective in step with the form held in gpMission04BelmarchForm. The
 * constructor opens the objective; each Run looks up objective, form and hero afresh, then either
 * settles the objective and returns false or marks the form's position and returns true. The
 * script has no state of its own, so its Serialize is empty.
 */
#include "system/scripting/scripts/mission04/Mission04ObjKillBelmarch.h"

#include "system/campaign/objectives/Objective.h"
#include "system/forces/forms/Form.h"
#include "system/forces/units/Hero.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission04/Mission04Values.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_KILLED = 2555;
constexpr int TEXT_ESCAPED = 3412;
} // namespace

CScriptMission04ObjKillBelmarch::CScriptMission04ObjKillBelmarch()
{
    OpenObjective(Mission04::OBJECTIVE_KILL_BELMARCH);
}

bool CScriptMission04ObjKillBelmarch::Run()
{
    CObjective* pObjective = GetObjective(Mission04::OBJECTIVE_KILL_BELMARCH);
    if (!pObjective)
        return false;
    const CForm* pForm = gpMission04BelmarchForm;
    const CHero* pHero = pForm ? pForm->GetHero() : nullptr;
    // An empty link or a form without a hero means waiting, with the objective left as it is.
    if (!pHero)
        return true;
    // Death is tested before rout, so a routed form whose hero is dead counts as a kill, not as an
    // escape.
    if (!pHero->IsAlive())
    {
        ShowMessage(TEXT_KILLED);
        ScriptLog("Kill Belmarch objective accomplished");
        pObjective->SetState(CObjective::STATE_ACCOMPLISHED);
        return false;
    }
    if (pForm->GetState() == CForm::STATE_ROUTED)
    {
        ShowMessage(TEXT_ESCAPED);
        ScriptLog("Kill Belmarch objective failed");
        pObjective->SetState(CObjective::STATE_FAILED);
        return false;
    }
    AArray<D3DXVECTOR2> aPoints;
    aPoints.Add(D3DXVECTOR2(pForm->GetPosition().x, pForm->GetPosition().y));
    pObjective->SetMarkers(aPoints);
    return true;
}
