// Mission 12's battle: five settlements (victory locations 0 to 4; 1 and 4 the tents and the
// mosque, 2 and 3 the villages) round the middle, away from the attackers' start points at the
// map's edges; the human's knights with the main hero in the north; the computer's garrison
// (forms 0 to 11) in the north-west, the three guard posts (12 to 14) and the prisoners' guard
// "Fogolyor" in the west; the prisoners "Fogoly" (player 2) between them; both entries of the
// mission description and the side objectives of kinds 30, 31 and 32.

#include "tools/missions/MissionBattles.h"

MissionData::SBattle MakeMission12Battle()
{
    MissionData::SBattle battle;
    battle.sName = "Mission12";
    battle.nMission = 12;
    MissionData::SForm knights{"Knights", "c_cavalry", 8, -1000, 3000};
    knights.pszHero = "gpC_Hadrel";
    MissionData::SPlayer fatimids{"Fatimids", true, {}};
    for (int i = 0; i < 12; ++i)
        fatimids.aForms.push_back(
            {"Garrison", "c_seljuk_warriors", 4, -7000 + 400 * (i % 4), 7000 - 400 * (i / 4), false});
    fatimids.aForms.push_back({"Post", "c_seljuk_warriors", 4, -6500, -3000, false});
    fatimids.aForms.push_back({"Post", "c_seljuk_warriors", 4, -6000, -3000, false});
    fatimids.aForms.push_back({"Post", "c_seljuk_warriors", 4, -5500, -3000, false});
    fatimids.aForms.push_back({"Fogolyor", "c_seljuk_warriors", 4, -7000, -4000, false});
    battle.aPlayers = {{"Crusaders", false, {knights}},
                       fatimids,
                       {"Prisoners", true, {{"Fogoly", "c_cavalry", 8, -4000, 0, false}}}};
    battle.aVictoryLocations = {
        {0, 0, 0}, {0, -3000, -2000}, {0, 1500, -3000}, {0, 3000, 1500}, {0, 3500, -3500}};
    return battle;
}
