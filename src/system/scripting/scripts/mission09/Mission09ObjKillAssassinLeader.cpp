/*
 * Each step looks up the objective and the leader afresh, moves or clears the map point, then
 * tests for death and after it for rout. Returning true keeps the script running; the objective's
 * state is set just before the two deciding ends. Nothing is kept between steps, so there is
 * nothing to save.
 */
#include "system/scripting/scripts/mission09/Mission09ObjKillAssassinLeader.h"

#include "system/campaign/objectives/Objective.h"
#include "system/forces/forms/Form.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission09/Mission09Names.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_ASSASSINS_DESTROYED = 3179;
constexpr int TEXT_ASSASSINS_ESCAPED = 3180;
} // namespace

CScriptMission09ObjKillAssassinLeader::CScriptMission09ObjKillAssassinLeader()
{
    OpenObjective(OBJECTIVE_KIND);
}

bool CScriptMission09ObjKillAssassinLeader::Run()
{
    CObjective* pObjective = GetObjective(OBJECTIVE_KIND);
    if (!pObjective)
        return false;
    const CForm* pLeader = FindForm(COMPUTER_PLAYER, Mission09::ASSASSIN_LEADER);
    if (!pLeader)
    {
        ScriptLog("Can't get assassin leader form, script aborted");
        return false;
    }
    // The point follows the leader only while this flag is set; otherwise it is cleared, so that
    // no old position stays on the map.
    if (pLeader->GetFlag(CForm::FLAG_HIDING_ALLOWED))
        SetObjectivePoint(pObjective, pLeader->GetPosition());
    else
        ClearObjectivePoints(pObjective);
    // Death is tested before rout, so a leader found both dead and routed counts as killed.
    if (pLeader->IsDead())
    {
        ShowMessage(TEXT_ASSASSINS_DESTROYED);
        ScriptLog("Kill assassin leader objective accomplished");
        pObjective->SetState(CObjective::STATE_ACCOMPLISHED);
        return false;
    }
    if (pLeader->GetState() == CForm::STATE_ROUTED)
    {
        ShowMessage(TEXT_ASSASSINS_ESCAPED);
        ScriptLog("Kill assassin leader objective failed");
        pObjective->SetState(CObjective::STATE_FAILED);
        return false;
    }
    return true;
}
