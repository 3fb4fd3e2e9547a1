/*
 * Sets the battle up in a single Run that keeps no state of its own, so Serialize stays empty and
 * the false at the end finishes the script.
 */
#include "system/scripting/scripts/mission01/Mission01Loader.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/scripting/MissionPatterns.h"

using namespace MissionScript;

bool CScriptMission01Loader::Run()
{
    AddScripts({SOTID_MISSION01_WIN, SOTID_MISSION01_ALLY, SOTID_MISSION01_AMBUSHERS, SOTID_MISSION01_INVASION_ARMY,
                SOTID_MISSION01_VILLAGERS, SOTID_MISSION01_OBJ_KILL_VILLAGERS});
    AddDifficultyScript({COMPUTER_PLAYER});
    // A computer player without this AI misses only the tuning; the camera and weather follow
    // either way.
    if (CLevel0AI* pAI = GetLevel0AI(COMPUTER_PLAYER))
    {
        pAI->SetCautionBaseValue(0.4f);
        pAI->SetRangeFightEnabled(false);
    }
    ReleaseCameraLeash();
    SetWeather(0, 0, 0);
    return false;
}
