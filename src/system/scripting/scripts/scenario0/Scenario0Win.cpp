/*
 * Opens the main objective when constructed, then tests defeat before victory on each step, so a
 * human whose last form falls as the location becomes his still loses.
 */
#include "system/scripting/scripts/scenario0/Scenario0Win.h"

#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

CScriptScenario0Win::CScriptScenario0Win()
{
    OpenMainObjective();
}

bool CScriptScenario0Win::Run()
{
    if (!CheckObjectiveCount())
        return false;
    if (AreAllFormsDead(GetPlayer(HUMAN_PLAYER), true))
    {
        DeclareDefeat("Human has lost( eliminated )");
        return false;
    }
    const CVictoryLocationBase* pLocation = GetVictoryLocation(0);
    if (!pLocation)
    {
        ScriptLog("Can't get VL, script aborted");
        return false;
    }
    // An unowned location gives null, which must not match a missing human player.
    if (pLocation->GetOwner() && pLocation->GetOwner() == GetPlayer(HUMAN_PLAYER))
    {
        DeclareVictory("Human has occupied VL");
        return false;
    }
    return true;
}
