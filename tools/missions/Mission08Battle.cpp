// Mission 08's battle: the human's knights with the main hero, the count "Cadrin" and the knight
// "Gostav" in the south-west, a troop of scouts in the south-east; the computer's sentinels
// (forms 0 to 9: a pair, a lone watcher near the signal post, a group of three, the noble
// "Seljuk_NPC" among them, and a pair), the trebuchet "Katapult" (10) with its two guards (11,
// 12), its main army (13 to 20) in the north-west; the rebel mercenaries (the third side) in the
// south; the enemy commander's place (VL 0) in the middle. The two main objectives and the side
// objectives of kinds 18 (the noble), 19 (the mercenaries) and 20 (the knight).

#include "tools/missions/MissionBattles.h"

MissionData::SBattle MakeMission08Battle()
{
    MissionData::SBattle battle;
    battle.sName = "Mission08";
    battle.nMission = 8;
    MissionData::SForm knights{"Knights", "c_cavalry", 12, -5000, -5000};
    knights.pszHero = "gpC_Hadrel";
    MissionData::SForm cadrin{"Cadrin", "c_vassals", 8, -5400, -5000};
    cadrin.pszHero = "gpC_Cadrin";
    MissionData::SForm gostav{"Gostav", "c_cavalry", 6, -4600, -5000};
    MissionData::SForm noble{"Seljuk_NPC", "c_seljuk_warriors", 4, 6000, 6000};
    noble.pszHero = "gpC_Bakhtal";
    MissionData::SPlayer enemy{"Seljuks", true, {}};
    enemy.aForms = {{"", "c_seljuk_warriors", 4, 0, 4000},
                    {"", "c_seljuk_warriors", 4, 300, 4000},
                    {"", "c_seljuk_warriors", 4, 5131, -1737},
                    {"", "c_seljuk_warriors", 4, -3000, 4000},
                    {"", "c_seljuk_warriors", 4, -3300, 4000},
                    {"", "c_seljuk_warriors", 4, -3000, 4300},
                    {"", "c_seljuk_warriors", 4, -6500, 1000},
                    noble,
                    {"", "c_seljuk_warriors", 4, 7000, 2000},
                    {"", "c_seljuk_warriors", 4, 7300, 2000},
                    {"Katapult", "c_archers", 4, 3300, -1400},
                    {"", "c_seljuk_warriors", 4, 3500, -1100},
                    {"", "c_seljuk_warriors", 4, 3100, -1100}};
    for (int i = 0; i < 8; ++i)
        enemy.aForms.push_back({"", "c_seljuk_warriors", 4, -6000 + 400 * (i % 4), 6500 + 400 * (i / 4)});
    battle.aPlayers = {{"Crusaders",
                        false,
                        {knights, cadrin, gostav, {"Scouts", "c_cavalry", 6, 5131, -4500}}},
                       enemy,
                       {"Mercenaries",
                        true,
                        {{"", "c_seljuk_warriors", 4, 0, -7000}, {"", "c_seljuk_warriors", 4, 300, -7000}}}};
    battle.aVictoryLocations = {{0, -2000, -2000}};
    return battle;
}
