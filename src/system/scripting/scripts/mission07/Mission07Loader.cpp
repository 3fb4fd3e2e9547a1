/*
 * Starts the mission's other scripts, applies the global settings and returns false, so that it
 * runs a single time.
 */
#include "system/scripting/scripts/mission07/Mission07Loader.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/core/Core.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/scripts/mission07/Mission07Names.h"

using namespace MissionScript;

bool CScriptMission07Loader::Run()
{
    // The envoy's script is listed ahead of the find objective, which fails on a step that sees no
    // living envoy form.
    AddScripts({SOTID_MISSION07_WIN, SOTID_MISSION07_CORWYN, SOTID_MISSION07_MAIN_ARMIES, SOTID_MISSION07_SUB_ARMY,
                SOTID_MISSION07_FATAMID_DEPUTY, SOTID_MISSION07_OBJ_FIND_FATAMID_DEPUTY,
                SOTID_MISSION07_OBJ_KILL_FATAMID_DEPUTY, SOTID_MISSION07_OBJ_DEFEND_CORWYN});
    const int nPlayers = gpCore ? gpCore->GetPlayerCount() : 0;
    // Players without an AI are skipped, and without a core the count is 0.
    for (int i = 0; i < nPlayers; ++i)
        if (CLevel0AI* pAI = GetLevel0AI(i))
            pAI->SetCautionBaseValue(0.4f);
    AddDifficultyScript({COMPUTER_PLAYER, Mission07::ENVOY_PLAYER});
    ReleaseCameraLeash();
    SetWeather(0, 0, 0);
    return false;
}
