/*
 * Drives the fog by game time: each of its three steps has a flag that makes it happen once and is
 * saved, so a loaded game repeats none of them.
 */
#include "system/scripting/scripts/scenario4/Scenario4Fog.h"

#include "system/core/Core.h"
#include "system/core/ScriptPresentation.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/scenario4/Scenario4Values.h"

using namespace MissionScript;

namespace
{
constexpr int TEXT_COUNTDOWN = 3421;
constexpr int TEXT_FOG_LIFTED = 3422;
} // namespace

bool CScriptScenario4Fog::Run()
{
    if (!m_bCountdownShown)
    {
        if (!IsBattleCoreCurrent())
            return false;
        StartBattleCountdown(FOG_MS, TEXT_COUNTDOWN, true);
        m_bCountdownShown = true;
    }
    const DWORD nNow = GetGameTime();
    // Clearing starts after 480000 ms and takes 240000, so the weather is fully clear at about
    // 720000, two minutes after the fog has lifted at 600000.
    if (!m_bClearingStarted && nNow > CLEARING_START_MS)
    {
        if (gpScriptPresentation)
            gpScriptPresentation->ChangeWeather(CLEAR_PRESET, CLEARING_MS);
        m_bClearingStarted = true;
    }
    if (!m_bFogLifted && nNow > FOG_MS)
    {
        ShowMessage(TEXT_FOG_LIFTED);
        ScriptLog("Change weather to clear in system");
        if (gpCore)
            gpCore->SetPrecipitation(0);
        // The defenders read this global and release their waiting armies.
        gbFogLifted = true;
        m_bFogLifted = true;
    }
    // The script goes on until both steps are done.
    return !m_bClearingStarted || !m_bFogLifted;
}

void CScriptScenario4Fog::Serialize(CSLBuffer& buffer)
{
    SerializeBool(buffer, m_bClearingStarted);
    SerializeBool(buffer, m_bFogLifted);
    SerializeBool(buffer, m_bCountdownShown);
}
