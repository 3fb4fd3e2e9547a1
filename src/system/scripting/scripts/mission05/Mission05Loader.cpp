/*
 * Prepares the battle in a single Run, which returns false on both of its paths. It sets the
 * footmen's engage radius, adds the mission's other scripts and the difficulty script, and then,
 * if there is a mission description, marks the watch tower and sets camera and weather.
 */
#include "system/scripting/scripts/mission05/Mission05Loader.h"

#include "system/campaign/MissionManager.h"
#include "system/campaign/objectives/Objective.h"
#include "system/forces/forms/Form.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/scripts/mission05/Mission05Values.h"

using namespace MissionScript;

namespace
{
constexpr int FOOTMEN_ENGAGE_RADIUS = 1600;
struct SFootman
{
    int nPlayer;
    const char* pszName;
};
// Each name is looked up among the forms of the player beside it, so both must match the mission's
// data.
const SFootman FOOTMEN[] = {{COMPUTER_PLAYER, "Ut_gyalogos_1"},      {COMPUTER_PLAYER, "Ut_gyalogos_2"},
                            {COMPUTER_PLAYER, "Gazlo_gyalogos_1"},   {COMPUTER_PLAYER, "Gazlo_gyalogos_2"},
                            {COMPUTER_PLAYER, "Ortorony_1"},         {COMPUTER_PLAYER, "Ortorony_2"},
                            {Mission05::CAMP_PLAYER, "Ordovan_gyalogos_1"},
                            {Mission05::CAMP_PLAYER, "Ordovan_gyalogos_2"}};
} // namespace

bool CScriptMission05Loader::Run()
{
    // A footman that is not found does not stop the loader; the scripts are added all the same.
    SetFootmenEngageRadius();
    AddScripts({SOTID_MISSION05_WIN, SOTID_MISSION05_RESCUEARMY, SOTID_MISSION05_MAINARMY, SOTID_MISSION05_LEADERARMY,
                SOTID_MISSION05_SKIRMISHERS, SOTID_MISSION05_GUARDS, SOTID_MISSION05_FATAMID_ARMY,
                SOTID_MISSION05_OBJ_HEROSURVIVES, SOTID_MISSION05_OBJ_KILLLEADER,
                SOTID_MISSION05_OBJ_OCCUPY_WATCHTOWER});
    AddDifficultyScript({COMPUTER_PLAYER});
    // The scripts are added before this test, so a battle without a mission description still gets
    // them, but not the marker, the camera release or the weather.
    if (!gpMissionManager || !gpMissionManager->GetMissionDesc())
        return false;
    if (CObjective* pTower = GetObjective(Mission05::OBJECTIVE_WATCHTOWER))
    {
        AArray<D3DXVECTOR2> aPoints;
        aPoints.Add(gMission05BeaconPoint);
        pTower->SetMarkers(aPoints);
    }
    ReleaseCameraLeash();
    SetWeather(0, 0, 0);
    return false;
}

void CScriptMission05Loader::SetFootmenEngageRadius()
{
    // Two passes make this all or nothing: if the fifth form is not found, the first four keep
    // their radius too.
    AArray<CForm*> aFootmen;
    for (const SFootman& footman : FOOTMEN)
    {
        CForm* pForm = FindForm(footman.nPlayer, footman.pszName);
        if (!pForm)
        {
            ScriptLog("A footman form is not found");
            return;
        }
        aFootmen.Add(pForm);
    }
    for (CForm* pForm : aFootmen)
        pForm->SetEngageRadius(FOOTMEN_ENGAGE_RADIUS);
}
