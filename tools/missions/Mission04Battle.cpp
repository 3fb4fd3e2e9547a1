// Mission 04's battle, the siege camp's defence: the human's knights with the main hero and
// the hero form "Gostav" inside the camp (VL 0) in the west; the computer's first army in the
// east; player 2, Belmarch's side, with one form far in the south-west; the main objective's
// two entries and the side objectives of kinds 6 (kill Belmarch) and 8 (kill the leader).

#include "tools/missions/MissionBattles.h"

MissionData::SBattle MakeMission04Battle()
{
    MissionData::SBattle battle;
    battle.sName = "Mission04";
    battle.nMission = 4;
    MissionData::SForm knights{"Knights", "c_cavalry", 12, -3000, 0};
    knights.pszHero = "gpC_Hadrel";
    MissionData::SForm gostav{"Gostav", "c_foot_knights", 12, -3300, 300};
    gostav.pszHero = "gpC_Fenwald";
    battle.aPlayers = {{"Crusaders", false, {knights, gostav}},
                       {"Seljuks",
                        true,
                        {{"Army1", "c_seljuk_warriors", 12, 5000, 0, false},
                         {"Army2", "c_seljuk_archers", 12, 5300, 300, false}}},
                       {"Ordovans", false, {{"Ordovan", "c_foot_knights", 12, -7000, -7500, false}}}};
    battle.aVictoryLocations = {{0, -3000, 200}};
    return battle;
}
