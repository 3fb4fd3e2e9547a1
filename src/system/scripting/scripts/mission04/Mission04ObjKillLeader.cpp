/*
 * Follows the computer's form named Mission04::LEADER and settles the kill objective once its hero
 * is dead. Run finds the objective and the form anew each time, so there is nothing to save
 * between runs. Until the death it hands the form's current position to the objective as its
 * marker.
 */
#include "system/scripting/scripts/mission04/Mission04ObjKillLeader.h"

#include "system/campaign/objectives/Objective.h"
#include "system/forces/forms/Form.h"
#include "system/forces/units/Hero.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission04/Mission04Values.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_KILLED = 2556;
} // namespace

CScriptMission04ObjKillLeader::CScriptMission04ObjKillLeader()
{
    OpenObjective(Mission04::OBJECTIVE_KILL_LEADER);
}

bool CScriptMission04ObjKillLeader::Run()
{
    CObjective* pObjective = GetObjective(Mission04::OBJECTIVE_KILL_LEADER);
    if (!pObjective)
        return false;
    const CForm* pLeader = FindForm(COMPUTER_PLAYER, Mission04::LEADER);
    // The leader may not have been placed yet, so a failed lookup means waiting.
    if (!pLeader)
        return true;
    const CHero* pHero = pLeader->GetHero();
    // A form that exists without a hero ends the script, and the objective keeps its state.
    if (!pHero)
    {
        ScriptLog("Can't get leader hero, script aborted");
        return false;
    }
    if (!pHero->IsAlive())
    {
        ShowMessage(TEXT_KILLED);
        ScriptLog("Kill leader objective accomplished");
        pObjective->SetState(CObjective::STATE_ACCOMPLISHED);
        return false;
    }
    AArray<D3DXVECTOR2> aPoints;
    aPoints.Add(D3DXVECTOR2(pLeader->GetPosition().x, pLeader->GetPosition().y));
    pObjective->SetMarkers(aPoints);
    return true;
}
