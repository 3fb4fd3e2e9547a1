// Scenario 3's battle: victory location 0 in the south, held by the human's four forms, archers
// among them, with the third player's garrison of three forms beside them; two computer forms in
// the far north-east. The waves appear at the south-west, south and east edges and gather in the
// north-west.

#include "tools/missions/MissionBattles.h"

MissionData::SBattle MakeScenario3Battle()
{
    MissionData::SBattle battle;
    battle.sName = "Scenario3";
    battle.nMission = 103;
    // The scenario's forms appear and flee close to the edges, whole formations about them: the
    // field reaches beyond them so that every soldier stands on the net.
    battle.nHalfSize = 10000;
    MissionData::SPlayer human{"Crusaders", false, {}, {1}};
    human.aForms.push_back({"Knights", "c_cavalry", 6, -600, -4000});
    human.aForms.push_back({"Sergeants", "c_cavalry", 6, -200, -4000});
    human.aForms.push_back({"Archers", "c_archers", 12, 200, -4000, true, nullptr, "fal"});
    human.aForms.push_back({"Squires", "c_cavalry", 6, 600, -4000});
    MissionData::SPlayer computer{"Seljuks", true, {}, {0, 2}};
    for (const char* pszName : {"Scouts", "Riders"})
    {
        MissionData::SForm form{pszName, "c_seljuk_warriors", 6, pszName[0] == 'S' ? 6000 : 6400, 7400};
        form.bHumanControl = false;
        computer.aForms.push_back(form);
    }
    MissionData::SPlayer garrison{"Garrison", true, {}, {1}};
    for (int i = 0; i < 3; ++i)
    {
        MissionData::SForm form{i == 0 ? "Garrison 0" : i == 1 ? "Garrison 1" : "Garrison 2", "c_spearmen", 8,
                                2200 + 300 * i, -4000};
        form.bHumanControl = false;
        garrison.aForms.push_back(form);
    }
    battle.aPlayers = {human, computer, garrison};
    battle.aVictoryLocations = {{0, 0, -3000}};
    return battle;
}
