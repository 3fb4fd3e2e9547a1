/*
 * Steps through the night in a fixed chain of phases, each waiting for the game clock to pass its
 * own limit, acting once and naming the next phase. The limits count from the start of the game,
 * not from the phase before. The global alarm, shared with the mission's other scripts, silences
 * the dawn messages but not the changes of weather.
 */
#include "system/scripting/scripts/mission03/Mission03Dawn.h"

#include "system/core/Core.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission03/Mission03Values.h"

using namespace MissionScript;

namespace
{
// The numbers are saved and don't follow the order of play, so they must not be renumbered. A
// value with no case, such as 6, makes Run do nothing and return true.
enum : DWORD
{
    PHASE_COUNTDOWN = 0,
    PHASE_FOG = 1,
    PHASE_BRIGHTENING = 2,
    PHASE_SUNRISE = 3,
    PHASE_DONE = 4,
    PHASE_WATCH_THE_SKY = 5,
    PHASE_INTRO = 7,
};
constexpr DWORD NIGHT_MS = 1440000;
constexpr DWORD WATCH_THE_SKY_MS = 60000;
// Serves both as the time when the fog starts and as the second argument of its weather change, so
// a new value alters both.
constexpr DWORD FOG_MS = 480000;
constexpr DWORD BRIGHTENING_MS = 960000;
constexpr DWORD CLEARING_MS = 240000;
constexpr int FOGGY = 5;
constexpr int DUSK = 2;
constexpr int MISSION = 3;
constexpr int TEXT_UNTIL_DAWN = 1938;
constexpr int TEXT_WATCHES_WARNING = 2562;
constexpr int TEXT_WATCH_THE_SKY = 3038;
constexpr int TEXT_DAWN_IS_COMING = 2570;
constexpr int TEXT_SKY_BRIGHTENING = 2571;
constexpr int TEXT_SUN_IS_UP = 3065;
constexpr unsigned int MIST = 2;
constexpr unsigned int DAY = 0;
} // namespace

// Advances at most one phase per call, so a late clock is caught up over several runs. In phase 5
// at 1000000 ms, three runs pass 60000, 480000 and 960000, and the fourth waits, as 1440000 is not
// reached.
bool CScriptMission03Dawn::Run()
{
    switch (m_nPhase)
    {
    case PHASE_COUNTDOWN:
        return RunCountdown();
    case PHASE_INTRO:
        RunIntro();
        return true;
    case PHASE_WATCH_THE_SKY:
        RunWatchTheSky();
        return true;
    case PHASE_FOG:
        RunFog();
        return true;
    case PHASE_BRIGHTENING:
        RunBrightening();
        return true;
    case PHASE_SUNRISE:
        RunSunrise();
        return true;
    case PHASE_DONE:
        return false;
    default:
        return true;
    }
}

bool CScriptMission03Dawn::RunCountdown()
{
    if (!IsBattleCoreCurrent())
        return false;
    gpScriptPresentation->StartCountdown(NIGHT_MS, TEXT_UNTIL_DAWN, true);
    m_nPhase = PHASE_INTRO;
    return true;
}

void CScriptMission03Dawn::RunIntro()
{
    // Holds the intro back until the clock has moved past 1.
    if (GetGameTime() <= 1)
        return;
    SCameraScriptRequest request = MakeIntroRequest(MISSION);
    AddSubtitle(request, 0, TEXT_WATCHES_WARNING);
    PlayCameraScript(request);
    m_nPhase = PHASE_WATCH_THE_SKY;
}

void CScriptMission03Dawn::RunWatchTheSky()
{
    if (GetGameTime() <= WATCH_THE_SKY_MS)
        return;
    ShowMessage(TEXT_WATCH_THE_SKY);
    m_nPhase = PHASE_FOG;
}

void CScriptMission03Dawn::RunFog()
{
    if (GetGameTime() <= FOG_MS)
        return;
    // Without a presentation the weather change is skipped, but the phase still moves on, so the
    // timeline can't get stuck here.
    if (gpScriptPresentation)
        gpScriptPresentation->ChangeWeather(FOGGY, FOG_MS);
    ScriptLog("Change weather to foggy");
    if (!gbMission03GlobalAlarm)
        ShowMessage(TEXT_DAWN_IS_COMING);
    m_nPhase = PHASE_BRIGHTENING;
}

void CScriptMission03Dawn::RunBrightening()
{
    if (GetGameTime() <= BRIGHTENING_MS)
        return;
    if (gpCore)
        gpCore->SetPrecipitation(MIST);
    if (!gbMission03GlobalAlarm)
        ShowMessage(TEXT_SKY_BRIGHTENING);
    m_nPhase = PHASE_SUNRISE;
}

void CScriptMission03Dawn::RunSunrise()
{
    if (GetGameTime() <= NIGHT_MS)
        return;
    if (gpScriptPresentation)
        gpScriptPresentation->ChangeWeather(DUSK, CLEARING_MS);
    if (gpCore)
        gpCore->SetTimeOfDay(DAY);
    // Sunrise raises the alarm itself if nobody has, which also sets off the scripts that wait for
    // it, such as the champion's escape. If it was raised before, the message is left out too.
    if (!gbMission03GlobalAlarm)
    {
        gbMission03GlobalAlarm = true;
        ShowMessage(TEXT_SUN_IS_UP);
    }
    ScriptLog("Change weather to dusk, global alarm( if not yet happened )");
    m_nPhase = PHASE_DONE;
}

void CScriptMission03Dawn::Serialize(CSLBuffer& buffer)
{
    // Two unused fields keep their places in the save: they go out as false and 0, and what is
    // read into them is dropped. Removing them would shift the phase behind them.
    bool bReserved = false;
    DWORD nReserved = 0;
    SerializeBool(buffer, bReserved);
    SerializeULong(buffer, nReserved);
    if (HasField(buffer, VERSION_PHASE))
        SerializeULong(buffer, m_nPhase);
}
