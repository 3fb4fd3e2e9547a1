/*
 * Prepares the mission in a single step and then ends, keeping no state to save. Run adds the
 * other scripts, sets the difficulty for two players, puts a marker on the map, and finishes with
 * the camera and the weather.
 */
#include "system/scripting/scripts/mission09/Mission09Loader.h"

#include "system/campaign/MissionManager.h"
#include "system/gamedata/MissionDesc.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/scripts/mission09/Mission09Names.h"

using namespace MissionScript;

namespace
{
constexpr UINT TEXT_THE_ARMY_GATHERS_HERE = 3181;
constexpr float MARKER_X = 5692.0f;
constexpr float MARKER_Y = -4257.0f;
} // namespace

bool CScriptMission09Loader::Run()
{
    AddScripts({SOTID_MISSION09_WIN, SOTID_MISSION09_ARMYAGAINSTVENETIANS, SOTID_MISSION09_VENETIANARMY,
                SOTID_MISSION09_GATHERINGARMY, SOTID_MISSION09_FATAMIDA,
                SOTID_MISSION09_OBJ_DEFEND_VENETIAN_ARMY, SOTID_MISSION09_OBJ_KILL_FATAMIDA_ARMY,
                SOTID_MISSION09_ASSASSIN_LEADER, SOTID_MISSION09_MOUNTAIN_ROBBERS,
                SOTID_MISSION09_OBJ_KILL_ASSASSIN_LEADER});
    AddDifficultyScript({COMPUTER_PLAYER, Mission09::FATAMID_PLAYER});
    // The manager is tested before it is asked for the description. If either is missing, only the
    // marker is skipped, and the camera and weather are still set.
    if (CMissionDesc* pDesc = gpMissionManager ? gpMissionManager->GetMissionDesc() : nullptr)
    {
        AArray<SMapInfo> aMarkers;
        aMarkers.Add(SMapInfo(0, 0, TEXT_THE_ARMY_GATHERS_HERE, true, MARKER_X, MARKER_Y));
        pDesc->SetMapInfos(aMarkers);
    }
    ReleaseCameraLeash();
    SetWeather(0, 0, 0);
    return false;
}
