/*
 * Runs the fog as a chain of phases, one handler each, with at most one step forward per run:
 * start, intro, fog, lifting, done. The later steps compare the battle's own clock with fixed
 * times rather than counting from the phase before. The last step raises the shared alarm flag
 * that the mission's other scripts wait for. The phase is the only state saved, and its numbers do
 * not follow the running order, so go by the handlers.
 */
#include "system/scripting/scripts/mission08/Mission08Fog.h"

#include "system/core/Core.h"
#include "system/core/ScriptPresentation.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission08/Mission08Names.h"
#include "system/scripting/scripts/mission08/Mission08Values.h"

using namespace MissionScript;

namespace
{
constexpr DWORD FOG_MS = 360000;
constexpr DWORD LIFTING_STARTS_MS = 240000;
constexpr DWORD LIFTING_MS = 240000;
constexpr int CLEAR_PRESET = 1;
constexpr int TEXT_COUNTDOWN = 3426;
constexpr int TEXT_INTRO = 2784;
constexpr int TEXT_INTRO_BANNER = 3048;
constexpr DWORD TEXT_INTRO_BANNER_MS = 12000;
constexpr int TEXT_FOG_LIFTS_SOON = 2794;
constexpr int TEXT_FOG_GONE = 2795;
} // namespace

bool CScriptMission08Fog::Run()
{
    switch (m_nPhase)
    {
    case PHASE_START:
        return RunStart();
    case PHASE_INTRO:
        return RunIntro();
    case PHASE_FOG:
        return RunFog();
    case PHASE_LIFTING:
        return RunLifting();
    // Reached in the run after PHASE_DONE is set; this is where the script ends.
    default:
        return false;
    }
}

bool CScriptMission08Fog::RunStart()
{
    if (!IsBattleCoreCurrent())
        return false;
    gpScriptPresentation->StartCountdown(FOG_MS, TEXT_COUNTDOWN, true);
    m_nPhase = PHASE_INTRO;
    return true;
}

bool CScriptMission08Fog::RunIntro()
{
    // The intro waits until the battle clock has left 0.
    if (GetGameTime() == 0)
        return true;
    SCameraScriptRequest request = MakeIntroRequest(Mission08::MISSION);
    AddSubtitle(request, 0, TEXT_INTRO);
    AddSubtitle(request, TEXT_INTRO_BANNER_MS, TEXT_INTRO_BANNER);
    PlayCameraScript(request);
    m_nPhase = PHASE_FOG;
    return true;
}

bool CScriptMission08Fog::RunFog()
{
    if (GetGameTime() <= LIFTING_STARTS_MS)
        return true;
    // The alarm may have been raised earlier by other means. Then only the message is dropped; the
    // weather still changes and the phase still moves on.
    if (!gbMission08GlobalAlarm)
        ShowMessage(TEXT_FOG_LIFTS_SOON);
    if (gpScriptPresentation)
        gpScriptPresentation->ChangeWeather(CLEAR_PRESET, LIFTING_MS);
    m_nPhase = PHASE_LIFTING;
    return true;
}

bool CScriptMission08Fog::RunLifting()
{
    if (GetGameTime() <= FOG_MS)
        return true;
    if (!gbMission08GlobalAlarm)
        ShowMessage(TEXT_FOG_GONE);
    ScriptLog("Change weather to clear, global alarm");
    if (gpCore)
        gpCore->SetPrecipitation(0);
    // This releases the scripts that hold back until the alarm, such as the main army's and
    // Gostav's. If the flag is already set, setting it again changes nothing.
    gbMission08GlobalAlarm = true;
    m_nPhase = PHASE_DONE;
    return true;
}

void CScriptMission08Fog::Serialize(CSLBuffer& buffer)
{
    SerializeULong(buffer, m_nPhase);
}
