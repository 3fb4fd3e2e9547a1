/*
 * Sets mission 00 up in one pass: adds its other scripts, makes the computer player's archers
 * hold, then sets camera and weather. Without a computer player only the archers are skipped.
 */
#include "system/scripting/scripts/mission00/Mission00Loader.h"

#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptingUtil.h"

using namespace MissionScript;

bool CScriptMission00Loader::Run()
{
    AddScripts({SOTID_MISSION00_WIN, SOTID_MISSION00_SKIRMISHERS, SOTID_MISSION00_RECAPTURERS,
                SOTID_MISSION00_INDEPENDENT_EVENTINFOS});
    AddDifficultyScript({COMPUTER_PLAYER});
    if (CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER))
        for (int i = 0; i < pComputer->GetFormCount(); ++i)
        {
            CForm* pForm = pComputer->GetForm(i);
            if (IsArcherForm(pForm))
            {
                pForm->SetFlag14(true);
                // Only queued, whereas the flag above is set at once.
                FormHold(pForm);
            }
        }
    ReleaseCameraLeash();
    SetWeather(0, 0, 0);
    // Ends the script, so the set-up is not repeated.
    return false;
}
