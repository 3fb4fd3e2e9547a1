/*
 * Does all its work in a single step and returns false on either path, so it does not run again.
 * The main objective is checked first, and without one no other script is added.
 */
#include "system/scripting/scripts/mission13/Mission13Loader.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/campaign/MissionManager.h"
#include "system/gamedata/MissionDesc.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"

using namespace MissionScript;

bool CScriptMission13Loader::Run()
{
    if (!GetMainObjective())
    {
        ScriptLog("Mission objective count is less then 1, script aborted");
        return false;
    }
    AddScripts({SOTID_MISSION13_INVASION_ARMIES, SOTID_MISSION13_GOVERNOR, SOTID_MISSION13_LEADER,
                SOTID_MISSION13_REFUGEES, SOTID_MISSION13_WIN, SOTID_MISSION13_OBJ_DEFEND_GOVERNOR,
                SOTID_MISSION13_OBJ_SEIZE_ARTIFACT, SOTID_MISSION13_OBJ_KILL_LEADER});
    AddDifficultyScript({COMPUTER_PLAYER});
    // Without an AI only these two settings are skipped; the rest of the setup still goes ahead.
    if (CLevel0AI* pAI = GetLevel0AI(COMPUTER_PLAYER))
    {
        pAI->SetCautionBaseValue(0.4f);
        pAI->SetRangeFightEnabled(false);
    }
    ReleaseCameraLeash();
    SetMainObjectivePoints(GetVictoryLocationPoints(100.0f, 500.0f));
    gpMissionManager->GetMissionDesc()->SetMapInfos(AArray<SMapInfo>());
    SetWeather(0, 0, 0);
    return false;
}
