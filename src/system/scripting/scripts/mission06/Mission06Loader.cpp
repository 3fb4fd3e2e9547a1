/*
 * Registers the mission's scripts and the difficulty first, then tunes the computer's AI, the
 * camera and the weather, all in a single pass. Both exits return false, so the setup is not
 * repeated.
 */
#include "system/scripting/scripts/mission06/Mission06Loader.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"

using namespace MissionScript;

bool CScriptMission06Loader::Run()
{
    AddScripts({SOTID_MISSION06_WIN, SOTID_MISSION06_VILLAGE, SOTID_MISSION06_VARANDEL_CAMP,
                SOTID_MISSION06_MORVAHS_RELATIVE, SOTID_MISSION06_HIDDEN_CAMP, SOTID_MISSION06_MAIN_ARMY,
                SOTID_MISSION06_TRAP, SOTID_MISSION06_OBJ_KILL_MORVAHS_RELATIVE, SOTID_MISSION06_OBJ_ELIMINATE_VILLAGE,
                SOTID_MISSION06_OBJ_ELIMINATE_HIDDEN_CAMP, SOTID_MISSION06_AMBUSH_1, SOTID_MISSION06_AMBUSH_2,
                SOTID_MISSION06_AMBUSH_3});
    AddDifficultyScript({COMPUTER_PLAYER});
    CLevel0AI* pAI = GetLevel0AI(COMPUTER_PLAYER);
    // The scripts are already added at this point; a missing AI skips only the orders, the camera
    // release and the weather below.
    if (!pAI)
    {
        ScriptLog("Cannot get AI, script aborted");
        return false;
    }
    pAI->SetStayPut(true);
    pAI->SetCautionBaseValue(0.4f);
    ReleaseCameraLeash();
    SetWeather(0, 0, 0);
    return false;
}
