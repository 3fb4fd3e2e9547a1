// Mission 09's battle: the Venetians (the human's forms 0 and 1, not yet the human's to command)
// in the east with their two attackers, the human's knights with the main hero in the
// south-west and scouts north of the Fatamids; the computer's gathering forms (2 to 7) and more
// raiders in the north, the robbers (15 to 18) in the south, the sheikh "4Veskor" and the
// assassin leader in the west; the Fatamid army (player 2) near its escape point; four victory
// locations; both entries of the mission description and the side objectives of kinds 21, 22
// and 36.

#include "tools/missions/MissionBattles.h"

MissionData::SBattle MakeMission09Battle()
{
    MissionData::SBattle battle;
    battle.sName = "Mission09";
    battle.nMission = 9;
    MissionData::SForm knights{"Knights", "c_cavalry", 8, -6000, -6000};
    knights.pszHero = "gpC_Hadrel";
    MissionData::SForm venetian1{"Venetian1", "c_cavalry", 8, 6000, -2000, false};
    MissionData::SForm venetian2{"Venetian2", "c_cavalry", 8, 6000, -2400, false};
    MissionData::SPlayer sheikh{
        "Sheikh",
        true,
        {{"Attacker1", "c_cavalry", 8, 3000, -2000}, {"Attacker2", "c_cavalry", 8, 3000, -2400}}};
    for (int i = 2; i < 15; ++i)
        sheikh.aForms.push_back({"Raider", "c_cavalry", 4, -4000 + 400 * i, 7000, false});
    for (int i = 15; i < 19; ++i)
        sheikh.aForms.push_back({"Robber", "c_cavalry", 4, -2000 + 400 * (i - 15), -7000});
    MissionData::SForm veskor{"4Veskor", "c_cavalry", 8, -7000, 0};
    veskor.pszHero = "gpC_Seljuk_archers_hero";
    sheikh.aForms.push_back(veskor);
    sheikh.aForms.push_back({"Assassin vezer", "c_cavalry", 8, -7000, 3000});
    battle.aPlayers = {
        {"Crusaders", false, {venetian1, venetian2, knights, {"Scouts", "c_cavalry", 8, 3000, 5000}}},
        sheikh,
        {"Fatamids",
         true,
         {{"Fatamid1", "c_cavalry", 8, 5800, 2400}, {"Fatamid2", "c_cavalry", 8, 6200, 2400}}}};
    battle.aVictoryLocations = {{0, -3000, 3000}, {0, 0, 3000}, {0, 3000, -5000}, {0, -3000, -3000}};
    return battle;
}
