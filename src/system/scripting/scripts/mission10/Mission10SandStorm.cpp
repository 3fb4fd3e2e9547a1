/*
 * Clears the storm in two stages told apart by m_nTimer. While it is NO_COUNTER, Run waits for the
 * human to begin capturing the village, then starts a counter and the weather change. After that
 * it measures the elapsed time and raises the shared flag.
 */
#include "system/scripting/scripts/mission10/Mission10SandStorm.h"

#include "system/core/Core.h"
#include "system/core/ScriptPresentation.h"
#include "system/forces/players/Player.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission10/Mission10Values.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
constexpr int CLEAR_PRESET = 1;
} // namespace

CScriptMission10SandStorm::CScriptMission10SandStorm() : m_nTimer(NO_COUNTER) {}

CScriptMission10SandStorm::~CScriptMission10SandStorm()
{
    RemoveCounter(m_nTimer);
}

bool CScriptMission10SandStorm::Run()
{
    if (m_nTimer == NO_COUNTER)
    {
        const CVictoryLocationBase* pVillage = GetVictoryLocation(0);
        if (!pVillage)
        {
            ScriptLog("Can't get VL, script aborted");
            return false;
        }
        // The capturing player is asked for, not the owner, so the clearing starts before the
        // village changes hands.
        if (!pVillage->GetCapturingPlayer() || pVillage->GetCapturingPlayer() != GetPlayer(HUMAN_PLAYER))
            return true;
        m_nTimer = StartCounter();
        if (gpScriptPresentation)
            gpScriptPresentation->ChangeWeather(CLEAR_PRESET, CLEARING_MS);
        gpCore->SetPrecipitation(0);
        gpCore->SetWind(0);
        return true;
    }
    DWORD nElapsed = 0;
    if (!QueryCounter(m_nTimer, nElapsed))
    {
        ScriptLog("Can't get timer, script aborted");
        return false;
    }
    // The comparison is strict: at 30000 ms the storm still counts, at 30001 it is gone.
    if (nElapsed > CLEARING_MS)
    {
        ScriptLog("Sandstorm gone");
        gbMission10SandStormGone = true;
    }
    return true;
}

void CScriptMission10SandStorm::Serialize(CSLBuffer& buffer)
{
    // The counter's id also carries the stage, so a loaded script does not start the clearing
    // twice.
    SerializeULong(buffer, m_nTimer);
}
