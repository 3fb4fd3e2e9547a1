/*
 * Does the whole setup in one run and then ends, so it saves nothing. It registers the mission's
 * scripts first and then adjusts the difficulty, camera, forms and weather. A missing mercenary
 * side or trebuchet skips only its own settings; the rest is still done.
 */
#include "system/scripting/scripts/mission08/Mission08Loader.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission08/Mission08Names.h"

using namespace MissionScript;

namespace
{
constexpr int CATAPULT_ENGAGE_RADIUS = 5000;
constexpr unsigned RAIN = 2;
} // namespace

bool CScriptMission08Loader::Run()
{
    AddScripts({SOTID_MISSION08_FOG, SOTID_MISSION08_MERCENARIES, SOTID_MISSION08_SENTINELS, SOTID_MISSION08_CATAPULT,
                SOTID_MISSION08_GOSTAV, SOTID_MISSION08_MAINARMY, SOTID_MISSION08_ALARM, SOTID_MISSION08_SELJUK_NPC,
                SOTID_MISSION08_WIN, SOTID_MISSION08_OBJ_KILL_SELJUKNPC, SOTID_MISSION08_OBJ_KILL_MERCENARIES,
                SOTID_MISSION08_OBJ_GOSTAV_SURVIVES});
    AddDifficultyScript({COMPUTER_PLAYER, Mission08::MERCENARY_PLAYER});
    ReleaseCameraLeash();
    if (const CPlayer* pMercenaries = GetPlayer(Mission08::MERCENARY_PLAYER))
        for (int i = 0; i < pMercenaries->GetFormCount(); ++i)
        {
            pMercenaries->GetForm(i)->SetFlag16(true);
            // The mercenaries have this wide radius from the outset, whereas the trebuchet's
            // guards get the same value only when they are alarmed.
            pMercenaries->GetForm(i)->SetEngageRadius(Mission08::ALERT_ENGAGE_RADIUS);
        }
    if (CForm* pCatapult = FindForm(COMPUTER_PLAYER, Mission08::CATAPULT))
    {
        pCatapult->SetFlag14(true);
        pCatapult->SetEngageRadius(CATAPULT_ENGAGE_RADIUS);
    }
    else
        ScriptLog("Can't get catapult form");
    // Outside the branches above, so the rain is set with or without a trebuchet.
    SetWeather(RAIN, 0, 0);
    return false;
}
