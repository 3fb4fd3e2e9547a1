// Mission 02's battle: the papal delegation (player 2, the human's side) north of its road to
// the crossing; the monastery, the village and the tower (VL 0 to 2) away from the human's
// forms; the computer's ambush group (its forms 0 to 2) near the goal and its scouts (3 and 4)
// in the north-east; the find-renegades and keep-the-village side objectives.

#include "tools/missions/MissionBattles.h"

MissionData::SBattle MakeMission02Battle()
{
    MissionData::SBattle battle;
    battle.sName = "Mission02";
    battle.nMission = 2;
    MissionData::SForm knights{"Knights", "c_cavalry", 12, -3000, -500};
    knights.pszHero = "gpC_Hadrel";
    battle.aPlayers = {{"Crusaders",
                        false,
                        {knights, {"Squires", "c_cavalry", 12, -2500, -500}, {"Sergeants", "c_cavalry", 12, -2000, -500}},
                        {1}},
                       {"Seljuks",
                        true,
                        {{"Papait tamado 2_1", "c_seljuk_warriors", 12, 4500, -7800},
                         {"Papait tamado 2_2", "c_seljuk_warriors", 12, 4900, -7800},
                         {"Papait tamado 2_3", "c_seljuk_warriors", 12, 5300, -7800},
                         {"Acsorgo1", "c_seljuk_warriors", 12, 6000, 3000},
                         {"Acsorgo2", "c_seljuk_warriors", 12, 6400, 3000}},
                        {0, 2}},
                       {"Legate", true, {{"Papal delegation", "c_cavalry", 12, -6431, 6000}}, {1}}};
    battle.aVictoryLocations = {{0, -2000, 2000}, {0, 2000, 0}, {0, 0, -3000}};
    return battle;
}
