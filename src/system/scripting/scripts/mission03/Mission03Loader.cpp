/*
 * Does the whole set-up in a single step: every path through Run returns false, so nothing is
 * repeated. The mission's scripts are added first and stay added even if a later part gives up. A
 * missing banner or patrol form stops the remaining set-up, while a missing AI or local player
 * merely skips its own part.
 */
#include "system/scripting/scripts/mission03/Mission03Loader.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission03/Mission03Values.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
constexpr int BANNER_EXTRA_POINTS = 3;
constexpr float CAMP_CAUTION = 0.4f;
constexpr float LIGHT_RANGE = 500.0f;
constexpr float LIGHT_ATTENUATION = 300.0f;
constexpr float LIGHT_SCALE = 1.0f;
constexpr unsigned int NIGHT = 1;
} // namespace

bool CScriptMission03Loader::Run()
{
    AddScripts({SOTID_MISSION03_FLEE, SOTID_MISSION03_DAWN, SOTID_MISSION03_CHAMPION, SOTID_MISSION03_LEADER,
                SOTID_MISSION03_LEADERARMY, SOTID_MISSION03_PATROL, SOTID_MISSION03_SENTINEL,
                SOTID_MISSION03_PRISONER, SOTID_MISSION03_WIN, SOTID_MISSION03_OBJ_KILLCHAMPION,
                SOTID_MISSION03_OBJ_KILLLEADER, SOTID_MISSION03_OBJ_RESCUEPRISONER});
    CVictoryLocationBase* pBanner = GetVictoryLocation(0);
    // Giving up here leaves caution, difficulty, camera, lights and weather untouched.
    if (!pBanner)
    {
        ScriptLog("Can't get VL0, script aborted");
        return false;
    }
    pBanner->AddVictoryPoints(BANNER_EXTRA_POINTS);
    if (CLevel0AI* pAI = GetLevel0AI(Mission03::CAMP_PLAYER))
        pAI->SetCautionBaseValue(CAMP_CAUTION);
    AddDifficultyScript({Mission03::CAMP_PLAYER});
    ReleaseCameraLeash();
    LightRaiders();
    // The weather and the sight ring come after this test, so a camp lacking a patrol form gets
    // neither.
    if (!LightPatrols())
    {
        ScriptLog(" Illegal patrol index ");
        return false;
    }
    SetWeather(0, 0, NIGHT);
    if (IsBattleCoreCurrent())
        gpScriptPresentation->SetSightRingShown(true);
    return false;
}

void CScriptMission03Loader::LightRaiders()
{
    // Lights the local player's forms, not those of a fixed player number. Having no local player
    // is no failure: the set-up goes on without these lights.
    const CPlayer* pLocal = gpCore ? gpCore->GetLocalPlayer() : nullptr;
    if (!pLocal)
        return;
    // An index may hold no form, and inactive forms are passed over, so both are tested before
    // lighting.
    for (int i = 0; i < pLocal->GetFormCount(); ++i)
        if (CForm* pForm = pLocal->GetForm(i); pForm && IsFormActive(pForm))
            pForm->SetLight(0.2f, 0.3f, 0.9f, 1.0f, 0.4f, 0.5f, 1.0f, 1.0f, LIGHT_RANGE, LIGHT_ATTENUATION, LIGHT_SCALE,
                            false);
}

bool CScriptMission03Loader::LightPatrols()
{
    const CPlayer* pCamp = GetPlayer(Mission03::CAMP_PLAYER);
    for (int nIndex : Mission03::PATROL_FORMS)
    {
        // A missing camp player fails at the first index, just as a missing form does. The loop
        // stops there, so forms later in the list stay unlit.
        CForm* pForm = pCamp ? pCamp->GetForm(nIndex) : nullptr;
        if (!pForm)
            return false;
        pForm->SetLight(1.0f, 0.6f, 0.4f, 1.0f, 1.0f, 0.8f, 0.7f, 1.0f, LIGHT_RANGE, LIGHT_ATTENUATION, LIGHT_SCALE, true);
    }
    return true;
}
