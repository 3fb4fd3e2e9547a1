/*
 * Watches the hero of one of the camp player's forms for the objective that he lives. The
 * constructor resets the objective and each Run either marks his position or, at his death, shows
 * the message, fails the objective and returns false. Survival is never settled as accomplished
 * here.
 */
#include "system/scripting/scripts/mission05/Mission05ObjHeroSurvives.h"

#include "system/campaign/objectives/Objective.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission05/Mission05Values.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_ALLIED_HERO_DEAD = 2629;
} // namespace

CScriptMission05ObjHeroSurvives::CScriptMission05ObjHeroSurvives()
{
    // The objective is reset only if it exists; otherwise the first Run ends the script.
    if (CObjective* pObjective = GetObjective(Mission05::OBJECTIVE_HERO_SURVIVES))
        pObjective->SetState(0);
}

bool CScriptMission05ObjHeroSurvives::Run()
{
    CObjective* pObjective = GetObjective(Mission05::OBJECTIVE_HERO_SURVIVES);
    if (!pObjective)
        return false;
    const CPlayer* pCamp = GetPlayer(Mission05::CAMP_PLAYER);
    // The form is taken by its place among the camp player's forms, not by name, so
    // ALLIED_HERO_FORM depends on their order.
    const CForm* pForm = pCamp ? pCamp->GetForm(Mission05::ALLIED_HERO_FORM) : nullptr;
    const CHero* pHero = pForm ? pForm->GetHero() : nullptr;
    // One null test covers a player, form or hero that is not found. It ends the script without
    // failing the objective.
    if (!pHero)
    {
        ScriptLog("Varandel hero not found");
        return false;
    }
    if (!pHero->IsAlive())
    {
        ShowMessage(TEXT_ALLIED_HERO_DEAD);
        ScriptLog("Varandel hero is dead, objective failed");
        pObjective->SetState(CObjective::STATE_FAILED);
        return false;
    }
    AArray<D3DXVECTOR2> aPoints;
    aPoints.Add(D3DXVECTOR2(pForm->GetPosition().x, pForm->GetPosition().y));
    pObjective->SetMarkers(aPoints);
    return true;
}
