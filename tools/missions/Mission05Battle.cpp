// Mission 05's battle, the allied camp's defence: the human's knights with the main hero in
// the south; the computer's forms in the order the mission counts on: 0 to 7 the named road,
// ford and tower footmen and the road archers, 8 and 9 the watch tower's guards, 10 to 12 the
// leader's army (10 the leader, a hero form of another hero than the Fatamid leader the scripts bring), 13 to 24 the main army in four waves of four,
// then the ford archers; player 2's allied camp with its two named footmen and the allied hero
// (form 2); a location at the camp; the main objective's three entries and the side objectives
// of kinds 9 (the allied hero lives), 10 (the watch tower) and 11 (the Fatamid leader).

#include "tools/missions/MissionBattles.h"

#include <string>

MissionData::SBattle MakeMission05Battle()
{
    MissionData::SBattle battle;
    battle.sName = "Mission05";
    battle.nMission = 5;
    MissionData::SForm knights{"Knights", "c_cavalry", 12, 2000, -7000};
    knights.pszHero = "gpC_Hadrel";
    MissionData::SForm leader{"Leader", "c_seljuk_swordsmen", 12, 5000, -5000, false};
    leader.pszHero = "gpC_Seljuk_spearmen_hero";
    MissionData::SForm ally{"AllyHero", "c_foot_knights", 12, -1800, 2400, false};
    ally.pszHero = "gpC_Orlec";
    static const char* const MAIN_ARMY[] = {"Main13", "Main14", "Main15", "Main16", "Main17", "Main18",
                                            "Main19", "Main20", "Main21", "Main22", "Main23", "Main24"};
    std::vector<MissionData::SForm> aEnemy = {
        {"Ut_gyalogos_1", "c_seljuk_warriors", 12, -6000, 2500, false},
        {"Ut_gyalogos_2", "c_seljuk_warriors", 12, -6000, 2800, false},
        {"Gazlo_gyalogos_1", "c_seljuk_warriors", 12, -4200, -6000, false},
        {"Gazlo_gyalogos_2", "c_seljuk_warriors", 12, -3900, -6000, false},
        {"Ortorony_1", "c_seljuk_warriors", 12, -1500, -4600, false},
        {"Ortorony_2", "c_seljuk_warriors", 12, -1500, -4300, false},
        {"Ut_ijasz_1", "c_seljuk_archers", 12, -6000, 1000, false},
        {"Ut_ijasz_2", "c_seljuk_archers", 12, -6300, 1000, false},
        {"TowerGuard8", "c_seljuk_warriors", 12, -5400, -4500, false},
        {"TowerGuard9", "c_seljuk_warriors", 12, -5500, -4700, false},
        leader,
        {"LeaderGuard11", "c_seljuk_warriors", 12, 5300, -5000, false},
        {"LeaderGuard12", "c_seljuk_warriors", 12, 4700, -5000, false}};
    for (int i = 0; i < 12; ++i)
        aEnemy.push_back({MAIN_ARMY[i], "c_seljuk_warriors", 12, 3000 + 400 * (i % 4), 3000 + 400 * (i / 4), false});
    aEnemy.push_back({"Gazlo_ijasz_1", "c_seljuk_archers", 12, -4500, -5600, false});
    aEnemy.push_back({"Gazlo_ijasz_2", "c_seljuk_archers", 12, -4200, -5600, false});
    battle.aPlayers = {{"Crusaders", false, {knights}},
                       {"Seljuks", true, aEnemy},
                       {"Varandels",
                        false,
                        {{"Ordovan_gyalogos_1", "c_foot_knights", 12, -2000, 2000, false},
                         {"Ordovan_gyalogos_2", "c_foot_knights", 12, -1600, 2000, false},
                         ally}}};
    battle.aVictoryLocations = {{0, -1898, 2080}};
    return battle;
}
