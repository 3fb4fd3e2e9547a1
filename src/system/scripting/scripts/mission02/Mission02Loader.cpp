/*
 * Prepares the battle in one step, in two parts. The named forms come first and depend on nothing
 * else, so they get their engage radii even when the battle has too few victory locations. The
 * count of locations then guards all that follows: the extra victory point, the tuning of the
 * computer's AI, the other scripts, the camera and the weather.
 */
#include "system/scripting/scripts/mission02/Mission02Loader.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission02/Mission02Names.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
constexpr int NEEDED_LOCATIONS = 3;
constexpr int SCOUT_ENGAGE_RADIUS = 3500;
constexpr int WAITING_ENGAGE_RADIUS = 0;
constexpr float GUARDING_RATIO = 0.6f;
constexpr float CAUTION = 0.4f;

// The scouts take on enemies far around; the ambushers wait until ordered. None changes when
// one is missing.
void SetUpNamedForms()
{
    // The names are looked up in this one step only, so a form placed later in the battle keeps
    // the radius it came with.
    CForm* apScouts[] = {FindForm(COMPUTER_PLAYER, Mission02::SCOUT_1), FindForm(COMPUTER_PLAYER, Mission02::SCOUT_2)};
    CForm* apAmbushers[] = {FindForm(COMPUTER_PLAYER, Mission02::AMBUSHER_1),
                            FindForm(COMPUTER_PLAYER, Mission02::AMBUSHER_2),
                            FindForm(COMPUTER_PLAYER, Mission02::AMBUSHER_3)};
    for (const CForm* pForm : apScouts)
        if (!pForm)
        {
            ScriptLog("A form is not found");
            return;
        }
    for (const CForm* pForm : apAmbushers)
        if (!pForm)
        {
            ScriptLog("A form is not found");
            return;
        }
    for (CForm* pForm : apScouts)
        pForm->SetEngageRadius(SCOUT_ENGAGE_RADIUS);
    for (CForm* pForm : apAmbushers)
        pForm->SetEngageRadius(WAITING_ENGAGE_RADIUS);
}
} // namespace

bool CScriptMission02Loader::Run()
{
    SetUpNamedForms();
    // Index 2 is used below without a null test, so at least three locations must exist; with two,
    // the function stops here.
    if (!gpCore || gpCore->GetVictoryLocations().GetCount() < NEEDED_LOCATIONS)
        return false;
    GetVictoryLocation(2)->AddVictoryPoints(1);
    // Only the tuning depends on this AI; the scripts are added with or without it.
    if (CLevel0AI* pAI = GetLevel0AI(COMPUTER_PLAYER))
    {
        pAI->KeepAllVLs();
        pAI->SetGuardingFormsMaxRatios(GUARDING_RATIO, GUARDING_RATIO);
        pAI->SetCautionBaseValue(CAUTION);
    }
    // The delegation's script stands first in the list; its constructor resets the shared values
    // that the objective scripts read.
    AddScripts({SOTID_MISSION02_PAPALDELEGATION, SOTID_MISSION02_PAPALDELEGATIONATTACKERS, SOTID_MISSION02_RENEGADES,
                SOTID_MISSION02_VILLAGEATTACKERS, SOTID_MISSION02_OBJ_KEEPVILLAGE, SOTID_MISSION02_OBJ_FINDRENEGADES,
                SOTID_MISSION02_OBJ_KILLRENEGADES});
    AddDifficultyScript({COMPUTER_PLAYER});
    ReleaseCameraLeash();
    SetWeather(0, 0, 0);
    return false;
}
