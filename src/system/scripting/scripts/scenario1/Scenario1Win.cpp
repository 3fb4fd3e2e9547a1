/*
 * Looks for defeat first and victory second on each step, so when both sides are wiped out in the
 * same step the human loses.
 */
#include "system/scripting/scripts/scenario1/Scenario1Win.h"

#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptingUtil.h"

using namespace MissionScript;

bool CScriptScenario1Win::Run()
{
    if (!CheckObjectiveCount())
        return false;
    if (AreAllFormsDead(GetPlayer(HUMAN_PLAYER), true))
    {
        DeclareDefeat("Human has lost( eliminated )");
        return false;
    }
    if (OwnsAllVictoryLocations(HUMAN_PLAYER) || AreAllFormsDead(GetPlayer(COMPUTER_PLAYER), false))
    {
        DeclareVictory("Human has occupied all VLs or AI is eliminated");
        return false;
    }
    return true;
}
