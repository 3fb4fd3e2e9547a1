/*
 * Sets scenario 3 up in one pass and then ends: it adds the other scripts and the difficulty,
 * tunes the AIs, marks the victory locations, and frees the camera. It keeps no state.
 */
#include "system/scripting/scripts/scenario3/Scenario3Loader.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/gamedata/MissionObjective.h"
#include "system/scripting/MissionPatterns.h"

using namespace MissionScript;

namespace
{
constexpr float CAUTION = 0.6f;
constexpr float MARKER_OFFSET_X = 100.0f;
constexpr float MARKER_OFFSET_Y = 500.0f;
} // namespace

bool CScriptScenario3Loader::Run()
{
    AddScripts({SOTID_SCENARIO3_WIN, SOTID_SCENARIO3_GATHERING_ARMIES, SOTID_SCENARIO3_DEFENDERS});
    AddDifficultyScript({COMPUTER_PLAYER});
    ApplyToLevel0AIs([](CLevel0AI& ai) {
        ai.SetCautionBaseValue(CAUTION);
        ai.SetRangeFightEnabled(false);
    });
    // Without a main objective only the markers are left out; the camera and weather are still
    // set.
    if (CMissionObjective* pObjective = GetMainObjective())
        pObjective->SetWorldPoints(GetVictoryLocationPoints(MARKER_OFFSET_X, MARKER_OFFSET_Y));
    ReleaseCameraLeash();
    SetWeather(0, 0, 0);
    return false;
}
