/*
 * Judges scenario 3 pass by pass: Run tests the two defeats before the victory and returns true
 * while neither side has won. The wave flag defined here is set elsewhere, read by Run, saved by
 * Serialize and cleared by the destructor.
 */
#include "system/scripting/scripts/scenario3/Scenario3Win.h"

#include "system/campaign/MissionManager.h"
#include "system/gamedata/MissionDesc.h"
#include "system/gamedata/MissionObjective.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/scenario3/Scenario3Values.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

bool gbLastWaveAppeared = false;

namespace
{
constexpr int PLACE = 0;
constexpr int STATE_RUNNING = 0;
} // namespace

CScriptScenario3Win::CScriptScenario3Win()
{
    const CMissionDesc* pDesc = gpMissionManager ? gpMissionManager->GetMissionDesc() : nullptr;
    if (pDesc && pDesc->GetObjectiveCount() == 1)
        GetMainObjective()->SetState(STATE_RUNNING);
}

CScriptScenario3Win::~CScriptScenario3Win()
{
    // The flag is global and outlives the script, so a later game would otherwise start with the
    // last wave already counted.
    gbLastWaveAppeared = false;
}

bool CScriptScenario3Win::Run()
{
    if (!CheckObjectiveCount())
        return false;
    const CVictoryLocationBase* pPlace = GetVictoryLocation(PLACE);
    if (!pPlace)
    {
        ScriptLog("Can't get VL, script aborted");
        return false;
    }
    if (AreAllFormsDead(GetPlayer(HUMAN_PLAYER), true))
        DeclareDefeat("Human has lost( eliminated )");
    else if (pPlace->GetOwner() && pPlace->GetOwner() == GetPlayer(COMPUTER_PLAYER))
        DeclareDefeat("Human has lost( lost VL )");
    else if (!gbLastWaveAppeared || !AreAllFormsDead(GetPlayer(COMPUTER_PLAYER), false))
        return true;
    else
        DeclareVictory("Human has won( last wave appeared and AI is eliminated ) ");
    return false;
}

void CScriptScenario3Win::Serialize(CSLBuffer& buffer)
{
    SerializeBool(buffer, gbLastWaveAppeared);
}
