// Mission 10's battle: the village (victory location 0) east of the middle; the human's knights
// with the main hero in the south and scouts by three of the ambushers; the computer's hero
// "Hos" (form 0) on his road in the north-east, the guard tower's defenders (1 to 3) by the
// village, the ten ambushers (4 to 13) across the middle and the temple's defenders (14 to 16)
// in the north-west; both entries of the mission description and the side objectives of kinds
// 23, 24 and 25. The lost troops and the Varandel Hero are placed by the scripts.

#include "tools/missions/MissionBattles.h"

MissionData::SBattle MakeMission10Battle()
{
    MissionData::SBattle battle;
    battle.sName = "Mission10";
    battle.nMission = 10;
    MissionData::SForm knights{"Knights", "c_cavalry", 8, 0, -6000};
    knights.pszHero = "gpC_Hadrel";
    MissionData::SForm hos{"Hos", "c_cavalry", 8, 2000, 4000, false};
    hos.pszHero = "gpC_Seljuk_infantry_hero";
    MissionData::SPlayer fatamids{"Fatamids", true, {hos}};
    for (int i = 1; i < 4; ++i)
        fatamids.aForms.push_back({"Tower", "c_seljuk_warriors", 4, 1600 + 400 * i, 1000, false});
    for (int i = 4; i < 14; ++i)
        fatamids.aForms.push_back({"Ambusher", "c_seljuk_warriors", 4, -2400 + 400 * i, -3000, false});
    for (int i = 14; i < 17; ++i)
        fatamids.aForms.push_back({"Temple", "c_seljuk_warriors", 4, -5100 + 300 * (i - 14), 4763, false});
    battle.aPlayers = {{"Crusaders", false, {knights, {"Scouts", "c_cavalry", 8, -600, -3300}}}, fatamids};
    battle.aVictoryLocations = {{0, 2000, 0}};
    return battle;
}
