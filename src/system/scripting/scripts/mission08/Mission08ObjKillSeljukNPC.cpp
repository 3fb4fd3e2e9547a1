/*
 * Follows one named form of the computer player and settles an objective by its fate. The
 * constructor opens the objective; each Run then looks up the objective and the form afresh, moves
 * the marker to the form's position and tests for a result. The class therefore keeps no state
 * between steps and has nothing to save.
 */
#include "system/scripting/scripts/mission08/Mission08ObjKillSeljukNPC.h"

#include "system/campaign/objectives/Objective.h"
#include "system/forces/forms/Form.h"
#include "system/forces/units/Hero.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission08/Mission08Names.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_NOBLE_ESCAPED = 2792;
constexpr int TEXT_NOBLE_CAPTURED = 2791;
} // namespace

CScriptMission08ObjKillSeljukNPC::CScriptMission08ObjKillSeljukNPC()
{
    OpenObjective(Mission08::OBJECTIVE_SELJUK_NPC);
}

bool CScriptMission08ObjKillSeljukNPC::Run()
{
    CObjective* pObjective = GetObjective(Mission08::OBJECTIVE_SELJUK_NPC);
    if (!pObjective)
        return false;
    const CForm* pNoble = FindForm(COMPUTER_PLAYER, Mission08::SELJUK_NPC);
    const CHero* pHero = pNoble ? pNoble->GetHero() : nullptr;
    if (!pHero)
    {
        ScriptLog("Can't get seljuk NPC form, script aborted");
        return false;
    }
    AArray<D3DXVECTOR2> aMarker;
    aMarker.Add(D3DXVECTOR2(pNoble->GetPosition().x, pNoble->GetPosition().y));
    pObjective->SetMarkers(aMarker);
    // The rout is tested before the hero, so a form that is routed and whose hero is also dead
    // counts as escaped, and the objective fails.
    if (pNoble->GetState() == CForm::STATE_ROUTED)
    {
        ShowMessage(TEXT_NOBLE_ESCAPED);
        ScriptLog("Kill seljuk npc objective failed");
        pObjective->SetState(CObjective::STATE_FAILED);
        return false;
    }
    if (pHero->IsAlive())
        return true;
    ShowMessage(TEXT_NOBLE_CAPTURED);
    ScriptLog("Kill seljuk npc objective accomplished");
    pObjective->SetState(CObjective::STATE_ACCOMPLISHED);
    return false;
}
