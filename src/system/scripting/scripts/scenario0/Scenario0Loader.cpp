/*
 * Prepares the scenario in a single step: Run returns false at its end, so the victory points are
 * added to each location just once.
 */
#include "system/scripting/scripts/scenario0/Scenario0Loader.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/core/Core.h"
#include "system/gamedata/MissionObjective.h"
#include "system/scripting/MissionPatterns.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
constexpr int VICTORY_POINTS = 10;
constexpr float CAUTION = 0.4f;
} // namespace

bool CScriptScenario0Loader::Run()
{
    AddScripts({SOTID_SCENARIO0_WIN, SOTID_SCENARIO0_DEFENDERS, SOTID_SCENARIO0_REINFORCEMENT,
                SOTID_SCENARIO0_AMBUSHERS});
    AddDifficultyScript({COMPUTER_PLAYER});
    ApplyToLevel0AIs([](CLevel0AI& ai) {
        ai.KeepAllVLs();
        ai.SetGuardingFormsMaxRatios(1.0f, 1.0f);
        ai.SetRangeFightEnabled(true);
        ai.SetCautionBaseValue(CAUTION);
    });
    AArray<D3DXVECTOR2> aMarkers;
    // Markers are gathered in the order of the locations; without a core the list stays empty and
    // the objective is given that empty list.
    if (gpCore)
        for (CVictoryLocationBase* pLocation : gpCore->GetVictoryLocations())
        {
            pLocation->AddVictoryPoints(VICTORY_POINTS);
            aMarkers.Add(MarkerAt(pLocation));
        }
    ReleaseCameraLeash();
    if (CMissionObjective* pObjective = GetMainObjective())
        pObjective->SetWorldPoints(aMarkers);
    SetWeather(0, 0, 0);
    return false;
}
