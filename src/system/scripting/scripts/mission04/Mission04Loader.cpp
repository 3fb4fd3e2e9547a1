/*
 * Does its work in a single Run and returns false, so nothing needs saving.
 */
#include "system/scripting/scripts/mission04/Mission04Loader.h"

#include "system/scripting/MissionPatterns.h"
#include "system/scripting/scripts/mission04/Mission04Values.h"

using namespace MissionScript;

bool CScriptMission04Loader::Run()
{
    // The objective scripts are added without asking which objectives the campaign set. The one
    // for Belmarch's survival ends itself on its first Run if its objective is missing.
    AddScripts({SOTID_MISSION04_WIN, SOTID_MISSION04_LEADER, SOTID_MISSION04_BELMARCH, SOTID_MISSION04_BELMARCHENEMY,
                SOTID_MISSION04_INVADINGARMIES, SOTID_MISSION04_OBJ_KILLBELMARCH, SOTID_MISSION04_OBJ_KILLLEADER,
                SOTID_MISSION04_OBJ_BELMARCHSURVIVES});
    AddDifficultyScript({COMPUTER_PLAYER, Mission04::HERO_PLAYER});
    ReleaseCameraLeash();
    SetWeather(0, 0, 0);
    return false;
}
