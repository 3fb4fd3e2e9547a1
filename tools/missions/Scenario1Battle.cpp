// Scenario 1's battle: three victory locations in the east, the human's seven forms near them
// (the archers among them), the column of his forms 7 to 16 (archers last) in the north-west,
// near the map's west edge it marches to, and the computer's forms far in the north-east.

#include "tools/missions/MissionBattles.h"

MissionData::SBattle MakeScenario1Battle()
{
    MissionData::SBattle battle;
    battle.sName = "Scenario1";
    battle.nMission = 101;
    MissionData::SPlayer human{"Crusaders", false, {}};
    const char* const apszForms[] = {"Knights", "Sergeants", "Squires", "Lancers", "Riders", "Guards"};
    for (int i = 0; i < 6; ++i)
        human.aForms.push_back({apszForms[i], "c_cavalry", 6, 1000 + 400 * i, -4000});
    human.aForms.push_back({"Archers", "c_archers", 6, 3400, -4000, true, nullptr, "fal"});
    const char* const apszColumn[] = {"Column 7",  "Column 8",  "Column 9",  "Column 10", "Column 11",
                                      "Column 12", "Column 13", "Column 14", "Column 15", "Column archers"};
    for (int i = 0; i < 10; ++i)
    {
        MissionData::SForm form{apszColumn[i], i == 9 ? "c_archers" : "c_cavalry", 6, -5000 + 150 * i, 4100};
        form.bHumanControl = false;
        if (i == 9)
            form.pszFormation = "fal";
        human.aForms.push_back(form);
    }
    MissionData::SPlayer computer{"Seljuks", true, {}};
    for (int i = 0; i < 4; ++i)
        computer.aForms.push_back({i == 0 ? "Raiders" : i == 1 ? "Warriors" : i == 2 ? "Horsemen" : "Spears",
                                   "c_seljuk_warriors", 8, 5000 + 500 * i, 7000});
    battle.aPlayers = {human, computer};
    battle.aVictoryLocations = {{0, 2000, 0}, {0, 4000, 2000}, {0, 4000, -2000}};
    return battle;
}
