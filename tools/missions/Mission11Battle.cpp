// Mission 11's battle: the human's knights with the main hero in the south-west and riders near
// the trebuchet in the south-east; the computer's trebuchet guards (forms 0 to 4) and camp (5 to
// 8) south-west of the middle, the besiegers (9 to 15) in the north-east and the noble's guard
// "Sebesult_testorsege" in the west; the spies' player (2) without forms, since the spy script
// places the spy; the trebuchet "Katapult" of the crew (player 3); victory location 0 in the
// middle; both entries of the mission description and the side objectives of kinds 26, 27 and
// 28.

#include "tools/missions/MissionBattles.h"

MissionData::SBattle MakeMission11Battle()
{
    MissionData::SBattle battle;
    battle.sName = "Mission11";
    battle.nMission = 11;
    MissionData::SForm knights{"Knights", "c_cavalry", 8, -6000, -6000};
    knights.pszHero = "gpC_Hadrel";
    MissionData::SPlayer fatamids{"Fatamids", true, {}};
    for (int i = 0; i < 9; ++i)
        fatamids.aForms.push_back(
            {"Guard", "c_cavalry", 4, -2000 + 400 * (i % 5), -1000 - 400 * (i / 5), false});
    for (int i = 9; i < 16; ++i)
        fatamids.aForms.push_back({"Besieger", "c_cavalry", 4, 4000 + 400 * (i - 9), 7000, false});
    fatamids.aForms.push_back({"Sebesult_testorsege", "c_cavalry", 8, -6000, 2000});
    battle.aPlayers = {{"Crusaders", false, {knights, {"Riders", "c_cavalry", 8, 3500, -6000}}},
                       fatamids,
                       {"Spies", true, {}},
                       {"Crew", true, {{"Katapult", "c_cavalry", 8, 5000, -5000}}}};
    battle.aVictoryLocations = {{0, 0, 0}};
    return battle;
}
