/*
 * Opens the objective when constructed, then looks for the leader at each step, keeps the marker
 * on him and closes the objective once his hero is dead.
 */
#include "system/scripting/scripts/mission13/Mission13ObjKillLeader.h"

#include "system/campaign/objectives/Objective.h"
#include "system/forces/forms/Form.h"
#include "system/forces/units/Hero.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission13/Mission13Names.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_LEADER_KILLED = 3088;
} // namespace

CScriptMission13ObjKillLeader::CScriptMission13ObjKillLeader()
{
    OpenObjective(Mission13::LEADER_KIND);
}

bool CScriptMission13ObjKillLeader::Run()
{
    CObjective* pObjective = GetObjective(Mission13::LEADER_KIND);
    if (!pObjective)
        return false;
    const CForm* pLeader = FindForm(COMPUTER_PLAYER, Mission13::LEADER);
    const CHero* pHero = pLeader ? pLeader->GetHero() : nullptr;
    // Covers both a missing form and a form without a hero. The leader does not come before the
    // second wave, so this has to wait and not end the script.
    if (!pHero)
        return true;
    if (!pHero->IsAlive())
    {
        ShowMessage(TEXT_LEADER_KILLED);
        ScriptLog("Enemy Leader objective accomplished");
        pObjective->SetState(CObjective::STATE_ACCOMPLISHED);
        return false;
    }
    SetObjectivePoint(pObjective, pLeader->GetPosition());
    return true;
}
