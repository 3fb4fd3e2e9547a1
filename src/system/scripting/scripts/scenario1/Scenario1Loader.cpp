/*
 * Prepares the scenario in a single step and ends by returning false, so the victory points are
 * added to each location just once.
 */
#include "system/scripting/scripts/scenario1/Scenario1Loader.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/gamedata/MissionObjective.h"
#include "system/scripting/MissionPatterns.h"
#include "system/spells/victory/VictoryLocationBase.h"

using namespace MissionScript;

namespace
{
constexpr int VICTORY_POINTS = 5;
constexpr float CAUTION = 0.6f;
} // namespace

bool CScriptScenario1Loader::Run()
{
    AddScripts({SOTID_SCENARIO1_WIN, SOTID_SCENARIO1_REINFORCEMENT});
    AddDifficultyScript({COMPUTER_PLAYER});
    ApplyToLevel0AIs([](CLevel0AI& ai) {
        ai.KeepAllVLs();
        ai.SetGuardingFormsMaxRatios(1.0f, 1.0f);
        ai.SetRangeFightEnabled(true);
        ai.SetCautionBaseValue(CAUTION);
    });
    AArray<D3DXVECTOR2> aMarkers;
    // Without a core no points are given and the objective receives an empty marker list.
    if (gpCore)
        for (CVictoryLocationBase* pLocation : gpCore->GetVictoryLocations())
        {
            pLocation->AddVictoryPoints(VICTORY_POINTS);
            aMarkers.Add(MarkerAt(pLocation));
        }
    if (CPlayer* pHuman = GetPlayer(HUMAN_PLAYER))
        for (int i = 0; i < pHuman->GetFormCount(); ++i)
        {
            CForm* pForm = pHuman->GetForm(i);
            // CScriptScenario1Reinforcement sets the fight-back flag on a form when it hands it to
            // the human, so an archer without the flag is not yet his to command; the other
            // archers keep their flag 14 as it is.
            if (!pForm->GetFlag(CForm::FLAG_MAY_FIGHT_BACK) && IsArcherForm(pForm))
                pForm->SetFlag14(false);
        }
    if (CMissionObjective* pObjective = GetMainObjective())
        pObjective->SetWorldPoints(aMarkers);
    ReleaseCameraLeash();
    SetWeather(0, 0, 0);
    return false;
}
