/*
 * Waits for the sunset counter to start and then to pass dusk, acts once and ends. The wait is
 * read afresh from the shared counter in each step, so the script has nothing of its own to save.
 */
#include "system/scripting/scripts/mission12/Mission12Night.h"

#include "system/core/ScriptPresentation.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission12/Mission12Values.h"

using namespace MissionScript;

namespace
{
constexpr DWORD DUSK_MS = 1260000;
constexpr int TEXT_DUSK = 3160;
constexpr int NIGHT_PRESET = 3;
// Dusk at 1260000 ms plus these 300000 ms gives 1560000, which is SUNSET_MS, so the three values
// belong together.
constexpr DWORD NIGHTFALL_MS = 300000;
} // namespace

bool CScriptMission12Night::Run()
{
    if (giMission12SunsetTimer == NO_COUNTER)
        return true;
    DWORD nElapsed = 0;
    if (!QueryCounter(giMission12SunsetTimer, nElapsed))
    {
        ScriptLog("Can't get timer, script aborted");
        return false;
    }
    if (nElapsed <= DUSK_MS)
        return true;
    ScriptLog("Changing weather to night");
    ShowMessage(TEXT_DUSK);
    if (gpScriptPresentation)
        gpScriptPresentation->ChangeWeather(NIGHT_PRESET, NIGHTFALL_MS);
    return false;
}
