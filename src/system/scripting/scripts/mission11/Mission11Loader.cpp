/*
 * One call of Run does the whole set-up and then ends the script, since every path returns false.
 * The mission's scripts and the difficulty are added first, so they are there even when a missing
 * entry or location cuts the rest short.
 */
#include "system/scripting/scripts/mission11/Mission11Loader.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/gamedata/MissionObjective.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission11/Mission11Names.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
constexpr int LOCATION_POINTS = 5;
constexpr int TEXT_TIME_UNTIL_THE_FORT_FALLS = 1939;
// The location's marker stands 111 east and 500 north of it.
constexpr float MARKER_OFFSET_X = 111.0f;
constexpr float MARKER_OFFSET_Y = 500.0f;

void TuneTheAIs()
{
    // The loop covers all players and passes over those without an AI.
    for (int i = 0; gpCore && i < gpCore->GetPlayerCount(); ++i)
        if (CLevel0AI* pAI = GetLevel0AI(i))
        {
            pAI->KeepAllVLs();
            pAI->SetGuardingFormsMaxRatios(0.7f, 0.5f);
            pAI->SetCautionBaseValue(0.4f);
        }
}

// The entries take their markers as an array, so a single point is wrapped in one.
AArray<D3DXVECTOR2> OnePoint(float x, float y)
{
    AArray<D3DXVECTOR2> aPoints;
    aPoints.Add(D3DXVECTOR2(x, y));
    return aPoints;
}
} // namespace

bool CScriptMission11Loader::Run()
{
    AddScripts({SOTID_MISSION11_WIN, SOTID_MISSION11_ASSASSINS, SOTID_MISSION11_SPY,
                SOTID_MISSION11_BESIEGERS, SOTID_MISSION11_BODYGUARDS, SOTID_MISSION11_CAMP,
                SOTID_MISSION11_CATAPULT, SOTID_MISSION11_CATAPULT_GUARDS, SOTID_MISSION11_OBJ_FIND_SPIES,
                SOTID_MISSION11_OBJ_KILL_INJURED, SOTID_MISSION11_OBJ_KILL_SPIES});
    AddDifficultyScript({COMPUTER_PLAYER});
    CMissionObjective* pCatapultEntry = GetMissionEntry(0);
    CMissionObjective* pLocationEntry = GetMissionEntry(1);
    // Entry 1 is tested for both: where it exists entry 0 does too, and that one is used below
    // without a test of its own.
    if (!pLocationEntry)
    {
        ScriptLog("Objective count is less then 2");
        return false;
    }
    CVictoryLocationBase* pLocation = GetVictoryLocation(0);
    if (!pLocation)
    {
        ScriptLog("Can't get VL, or objective count is less then 2, script aborted");
        return false;
    }
    pLocation->AddVictoryPoints(LOCATION_POINTS);
    TuneTheAIs();
    // Without the trebuchet entry 0 gets no marker, and the set-up goes on.
    if (const CForm* pCatapult = FindForm(Mission11::CREW_PLAYER, Mission11::CATAPULT))
        pCatapultEntry->SetWorldPoints(OnePoint(pCatapult->GetPosition().x, pCatapult->GetPosition().y));
    const VECTOR vLocation = GetLocationPosition(pLocation);
    // A location at (1000, 2000) gets its marker at (1111, 2500).
    pLocationEntry->SetWorldPoints(OnePoint(vLocation.x + MARKER_OFFSET_X, vLocation.y + MARKER_OFFSET_Y));
    ReleaseCameraLeash();
    if (IsBattleCoreCurrent())
    {
        // The clock shown uses the same 600000 ms, ten minutes, that the win script compares with
        // the game time, so a change to the constant moves both.
        StartBattleCountdown(FORT_COUNTDOWN_MS, TEXT_TIME_UNTIL_THE_FORT_FALLS, true);
        SetWeather(0, 0, 0);
    }
    return false;
}
