/*
 * Opens the objective on construction and then watches the relative on each run. While his hero
 * lives the marker is set to his form's position; once he is dead the objective is accomplished
 * and the script ends.
 */
#include "system/scripting/scripts/mission06/Mission06ObjKillMorvahsRelative.h"

#include "system/campaign/objectives/Objective.h"
#include "system/forces/forms/Form.h"
#include "system/forces/units/Hero.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission06/Mission06Names.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_RELATIVE_KILLED = 2658;
} // namespace

CScriptMission06ObjKillMorvahsRelative::CScriptMission06ObjKillMorvahsRelative()
{
    OpenObjective(Mission06::OBJECTIVE_RELATIVE);
}

bool CScriptMission06ObjKillMorvahsRelative::Run()
{
    CObjective* pObjective = GetObjective(Mission06::OBJECTIVE_RELATIVE);
    if (!pObjective)
        return false;
    const CForm* pRelative = FindForm(COMPUTER_PLAYER, Mission06::RELATIVE);
    // A missing form and a form without a hero are treated alike. His death can be read only from
    // the hero object, so without one the script ends and leaves the objective as it was.
    const CHero* pHero = pRelative ? pRelative->GetHero() : nullptr;
    if (!pHero)
    {
        ScriptLog("Morvahs relative not found, script aborted");
        return false;
    }
    if (pHero->IsAlive())
    {
        AArray<D3DXVECTOR2> aMarker;
        aMarker.Add(D3DXVECTOR2(pRelative->GetPosition().x, pRelative->GetPosition().y));
        pObjective->SetMarkers(aMarker);
        return true;
    }
    ShowMessage(TEXT_RELATIVE_KILLED);
    ScriptLog("Kill morvahs relative objective accomplished");
    pObjective->SetState(CObjective::STATE_ACCOMPLISHED);
    return false;
}
