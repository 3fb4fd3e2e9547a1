/*
 * Sets the battle up in a single step and ends, as each path through Run returns false. The entry
 * check comes before everything else, so a mission without a second entry gets neither the other
 * scripts nor any of the settings.
 */
#include "system/scripting/scripts/mission12/Mission12Loader.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission12/Mission12Names.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
constexpr int LOCATION_POINTS = 5;
} // namespace

bool CScriptMission12Loader::Run()
{
    // Entries count from 0, so index 1 is the second one; the win script needs both.
    if (!GetMissionEntry(1))
    {
        ScriptLog("Mission objective count is less then 2, script aborted");
        return false;
    }
    AddScripts({SOTID_MISSION12_WIN, SOTID_MISSION12_PRISONER, SOTID_MISSION12_ATTACKERS,
                SOTID_MISSION12_NIGHT, SOTID_MISSION12_OBJ_KEEP_VILLAGES,
                SOTID_MISSION12_OBJ_KEEP_TENTANDMOSQUE, SOTID_MISSION12_OBJ_RESCUE_PRISONER});
    AddDifficultyScript({COMPUTER_PLAYER});
    for (int i = 0; i < gpCore->GetPlayerCount(); ++i)
        if (CLevel0AI* pAI = GetLevel0AI(i))
        {
            pAI->SetGuardingFormsMaxRatios(1.0f, 1.0f);
            pAI->SetStayPut(true);
        }
    // The loop stops at the first index without a location, so the locations have to be numbered
    // without gaps.
    for (int i = 0; CVictoryLocationBase* pLocation = GetVictoryLocation(i); ++i)
        pLocation->AddVictoryPoints(LOCATION_POINTS);
    SetMainObjectivePoints(GetVictoryLocationPoints(100.0f, 500.0f));
    ReleaseCameraLeash();
    SetWeather(0, 0, 0);
    // A missing form is passed over here; the scripts that depend on it end themselves.
    if (CForm* pPrisoners = FindForm(Mission12::PRISONER_PLAYER, Mission12::PRISONERS))
    {
        pPrisoners->SetBaseEngageRadius(0);
        pPrisoners->SetEngageRadius(0);
    }
    return false;
}
