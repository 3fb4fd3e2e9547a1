/*
 * Opens the objective on construction and, on each run, sets the marker before it tests the
 * village's forms. When no active form is found it shows the message, marks the objective
 * accomplished and ends. A missing objective ends it silently.
 */
#include "system/scripting/scripts/mission06/Mission06ObjEliminateVillage.h"

#include "system/campaign/objectives/Objective.h"
#include "system/forces/players/Player.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission06/Mission06Names.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_VILLAGE_SLAIN = 2656;
const D3DXVECTOR2 VILLAGE(-3000.0f, -5000.0f);
} // namespace

CScriptMission06ObjEliminateVillage::CScriptMission06ObjEliminateVillage()
{
    OpenObjective(Mission06::OBJECTIVE_VILLAGE);
}

bool CScriptMission06ObjEliminateVillage::Run()
{
    CObjective* pObjective = GetObjective(Mission06::OBJECTIVE_VILLAGE);
    if (!pObjective)
        return false;
    AArray<D3DXVECTOR2> aMarker;
    aMarker.Add(VILLAGE);
    pObjective->SetMarkers(aMarker);
    const CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    // One active form is enough to go on waiting: with 15 and 16 slain and 17 active, the loop
    // returns true at its third step.
    for (int nIndex : Mission06::VILLAGE_FORMS)
        if (pComputer && IsFormActive(pComputer->GetForm(nIndex)))
            return true;
    ShowMessage(TEXT_VILLAGE_SLAIN);
    ScriptLog("Eliminate village objective accomplished");
    pObjective->SetState(CObjective::STATE_ACCOMPLISHED);
    return false;
}
