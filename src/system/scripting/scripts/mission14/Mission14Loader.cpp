/*
 * Prepares the mission in a single Run, which returns false on every path and so is not repeated.
 * It checks the objectives and the core first, since later steps use both, then adds the scripts,
 * tunes the computer's AI, raises the locations' points, and sets the markers and the weather
 * last.
 */
#include "system/scripting/scripts/mission14/Mission14Loader.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/core/Core.h"
#include "system/gamedata/MissionObjective.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
constexpr float CAUTION = 0.4f;
constexpr int LOCATION_POINTS = 10;

void TuneTheComputer()
{
    // Without an AI the tuning is skipped and the set-up goes on.
    CLevel0AI* pAI = GetLevel0AI(COMPUTER_PLAYER);
    if (!pAI)
        return;
    pAI->SetStayPut(true);
    pAI->SetCautionBaseValue(CAUTION);
    pAI->SetRangeFightEnabled(true);
    pAI->KeepAllVLs();
    pAI->SetGuardingFormsMaxRatios(1.0f, 1.0f);
}

// Objective 0 marks the main square, objective 1 the other locations.
void PlaceMarkers(const CVictoryLocationBase* pMain)
{
    AArray<D3DXVECTOR2> aMain;
    aMain.Add(MarkerAt(pMain));
    GetMissionEntry(0)->SetWorldPoints(aMain);
    AArray<D3DXVECTOR2> aOthers;
    // Starts at 1 because location 0 has its own marker; with five locations objective 1 gets four
    // points.
    for (int i = 1; i < gpCore->GetVictoryLocations().GetCount(); ++i)
        aOthers.Add(MarkerAt(GetVictoryLocation(i)));
    GetMissionEntry(1)->SetWorldPoints(aOthers);
}
} // namespace

bool CScriptMission14Loader::Run()
{
    // Entry 1 stands for both objectives here, as PlaceMarkers writes to entries 0 and 1 without
    // testing them.
    if (!GetMissionEntry(1))
    {
        ScriptLog("Mission objective count is less then 2, script aborted");
        return false;
    }
    if (!gpCore)
        return false;
    AddScripts({SOTID_MISSION14_WIN, SOTID_MISSION14_BATTLEGROUNDS, SOTID_MISSION14_CATAPULTS,
                SOTID_MISSION14_COUNTERATTACK, SOTID_MISSION14_SKIRMISH, SOTID_MISSION14_TROOP_DIVIDER});
    AddDifficultyScript({COMPUTER_PLAYER});
    TuneTheComputer();
    for (CVictoryLocationBase* pLocation : gpCore->GetVictoryLocations())
        pLocation->AddVictoryPoints(LOCATION_POINTS);
    ReleaseCameraLeash();
    const CVictoryLocationBase* pMain = GetVictoryLocation(0);
    if (!pMain)
    {
        ScriptLog("Can't get VL0, script aborted");
        return false;
    }
    PlaceMarkers(pMain);
    gpCore->SetTimeOfDay(0);
    gpCore->SetPrecipitation(0);
    gpCore->SetWind(0);
    return false;
}
