/*
 * Sets up the battle in a single step: it adds the mission's ten scripts and the difficulty script
 * for the computer, releases the camera leash and starts the storm's weather. Returning false ends
 * it, so the scripts are not added again.
 */
#include "system/scripting/scripts/mission10/Mission10Loader.h"

#include "system/scripting/MissionPatterns.h"

using namespace MissionScript;

namespace
{
constexpr unsigned int STORM_PRECIPITATION = 3;
constexpr unsigned int STORM_WIND = 2;
} // namespace

bool CScriptMission10Loader::Run()
{
    AddScripts({SOTID_MISSION10_WIN, SOTID_MISSION10_SANDSTORM, SOTID_MISSION10_AMBUSH,
                SOTID_MISSION10_AUXILIARY_TROOPS, SOTID_MISSION10_ENEMY_HERO,
                SOTID_MISSION10_TEMPLE_DEFENDERS, SOTID_MISSION10_VL_DEFENDERS,
                SOTID_MISSION10_OBJ_VARANDEL_HERO_SURVIVES, SOTID_MISSION10_OBJ_ALL_FORM_SURVIVE,
                SOTID_MISSION10_OBJ_CAPTURE_TEMPLE});
    AddDifficultyScript({COMPUTER_PLAYER});
    ReleaseCameraLeash();
    SetWeather(STORM_PRECIPITATION, STORM_WIND, 0);
    return false;
}
