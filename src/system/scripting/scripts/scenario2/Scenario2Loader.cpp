/*
 * Works through the whole setup in a single pass, keeps no state and returns false to end. The
 * core, the tower and both objectives are tested before use, so one that is absent skips its own
 * part and the rest still runs.
 */
#include "system/scripting/scripts/scenario2/Scenario2Loader.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/core/Core.h"
#include "system/gamedata/MissionObjective.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/scripts/scenario2/Scenario2Win.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
constexpr int VICTORY_POINTS = 5;
constexpr float CAUTION = 0.6f;
} // namespace

bool CScriptScenario2Loader::Run()
{
    AddScripts({SOTID_SCENARIO2_WIN, SOTID_SCENARIO2_REINFORCEMENT, SOTID_SCENARIO2_ATTACKERS});
    AddDifficultyScript({COMPUTER_PLAYER});
    ApplyToLevel0AIs([](CLevel0AI& ai) {
        ai.KeepAllVLs();
        ai.SetGuardingFormsMaxRatios(1.0f, 1.0f);
        ai.SetRangeFightEnabled(true);
        ai.SetCautionBaseValue(CAUTION);
    });
    if (gpCore)
        for (CVictoryLocationBase* pLocation : gpCore->GetVictoryLocations())
            pLocation->AddVictoryPoints(VICTORY_POINTS);
    // The index comes from the win script, so the marker and the verdict refer to the same
    // location.
    const CVictoryLocationBase* pTower = GetVictoryLocation(CScriptScenario2Win::TOWER);
    if (CMissionObjective* pHold = GetMissionEntry(0); pHold && pTower)
    {
        AArray<D3DXVECTOR2> aMarker;
        aMarker.Add(MarkerAt(pTower));
        pHold->SetWorldPoints(aMarker);
    }
    if (CMissionObjective* pOthers = GetMissionEntry(1))
    {
        AArray<D3DXVECTOR2> aMarkers;
        // Counts by index because the tower is told apart by its index: with four locations, 0, 2
        // and 3 get markers. Without a core the list stays empty.
        for (int i = 0; gpCore && i < gpCore->GetVictoryLocations().GetCount(); ++i)
            if (i != CScriptScenario2Win::TOWER)
                aMarkers.Add(MarkerAt(GetVictoryLocation(i)));
        pOthers->SetWorldPoints(aMarkers);
    }
    ReleaseCameraLeash();
    if (gpCore)
    {
        gpCore->SetTimeOfDay(0);
        gpCore->SetPrecipitation(0);
        gpCore->SetWind(0);
    }
    return false;
}
