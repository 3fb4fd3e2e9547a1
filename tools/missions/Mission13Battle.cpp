// Mission 13's battle: the pass (victory location 0) in the south of the middle; the human's
// knights with the main hero and three more forms before it (the third wave goes for the
// human's forms 0 to 3); the computer's first wave, eight forms, in the north, and an onlooker
// in the north-east corner, not the computer's to command, whom no wave takes; the main
// objective and the side objectives of kinds 33 (the governor), 34 (the enemy leader) and 35
// (the relic).

#include "tools/missions/MissionBattles.h"

MissionData::SBattle MakeMission13Battle()
{
    MissionData::SBattle battle;
    battle.sName = "Mission13";
    battle.nMission = 13;
    MissionData::SForm knights{"Knights", "c_cavalry", 8, 0, -4000};
    knights.pszHero = "gpC_Hadrel";
    MissionData::SPlayer fatimids{"Fatimids", true, {}};
    for (int i = 0; i < 8; ++i)
        fatimids.aForms.push_back({"Vanguard", "c_seljuk_warriors", 8, -2800 + 800 * i, 6000});
    fatimids.aForms.push_back({"Onlooker", "c_seljuk_warriors", 4, 7000, 7000, false});
    battle.aPlayers = {{"Crusaders",
                        false,
                        {knights,
                         {"Footmen", "c_cavalry", 8, -1000, -4000},
                         {"Archers", "c_cavalry", 8, 1000, -4000},
                         {"Squires", "c_cavalry", 8, 2000, -4000}}},
                       fatimids};
    battle.aVictoryLocations = {{0, 0, -5000}};
    return battle;
}
