/*
 * Does all its work in one call of Run and keeps no state between calls, so there is nothing to
 * save; the false it returns ends the script.
 */
#include "system/scripting/scripts/scenario4/Scenario4Loader.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/scripting/MissionPatterns.h"

using namespace MissionScript;

namespace
{
constexpr float CAUTION = 0.2f;
constexpr unsigned FOG = 2;
} // namespace

bool CScriptScenario4Loader::Run()
{
    AddScripts({SOTID_SCENARIO4_WIN, SOTID_SCENARIO4_FOG, SOTID_SCENARIO4_WATCHTOWERS, SOTID_SCENARIO4_DEFENDERS,
                SOTID_SCENARIO4_SOLVANE, SOTID_SCENARIO4_HALVARD});
    AddDifficultyScript({COMPUTER_PLAYER});
    // Without a computer AI this step is skipped and the weather is still set.
    if (CLevel0AI* pAI = GetLevel0AI(COMPUTER_PLAYER))
        pAI->SetCautionBaseValue(CAUTION);
    SetWeather(FOG, 0, 0);
    return false;
}
