/*
 * Opens the objective on construction, then checks on each run whether one of the camp's forms is
 * still active. When it finds none it shows the message, marks the objective accomplished and
 * ends; a missing objective ends it without a message.
 */
#include "system/scripting/scripts/mission06/Mission06ObjEliminateHiddenCamp.h"

#include "system/campaign/objectives/Objective.h"
#include "system/forces/players/Player.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission06/Mission06Names.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_CAMP_WIPED_OUT = 2657;
} // namespace

CScriptMission06ObjEliminateHiddenCamp::CScriptMission06ObjEliminateHiddenCamp()
{
    OpenObjective(Mission06::OBJECTIVE_HIDDEN_CAMP);
}

bool CScriptMission06ObjEliminateHiddenCamp::Run()
{
    CObjective* pObjective = GetObjective(Mission06::OBJECTIVE_HIDDEN_CAMP);
    if (!pObjective)
        return false;
    const CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    // The first active form settles the run: with 13 wiped out and 14 still active, the objective
    // stays open.
    for (int nIndex : Mission06::HIDDEN_CAMP_FORMS)
        if (pComputer && IsFormActive(pComputer->GetForm(nIndex)))
            return true;
    ShowMessage(TEXT_CAMP_WIPED_OUT);
    ScriptLog("Eliminate hidden camp objective accomplished");
    pObjective->SetState(CObjective::STATE_ACCOMPLISHED);
    return false;
}
