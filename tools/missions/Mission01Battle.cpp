// Mission 01's battle: the human's knights with the main hero far in the south-east, the allied
// mercenaries "Szovetseges" in the middle, the computer's two village defenders in the east and
// the watchtower (VL 0) in the north-west; the main objective and the side objective of kind 29
// (kill the village defenders).

#include "tools/missions/MissionBattles.h"

namespace
{
constexpr int FIRST_INVADER = 8;
constexpr int INVADERS = 5;
constexpr unsigned FIRST_ATTACK_MS = 185000; // the invasion appears after the take-over
constexpr unsigned ATTACK_PERIOD_MS = 15000;
} // namespace

MissionData::SBattle MakeMission01Battle()
{
    MissionData::SBattle battle;
    battle.sName = "Mission01";
    battle.nMission = 1;
    MissionData::SForm knights{"Knights", "c_cavalry", 12, 6000, -6000};
    knights.pszHero = "gpC_Hadrel";
    MissionData::SForm ally{"Szovetseges", "c_cavalry", 12, 0, 0};
    ally.bHumanControl = false;
    battle.aPlayers = {{"Crusaders", false, {knights, ally}},
                       {"Seljuks", true, {{"Falu_vedo1", "c_seljuk_warriors", 12, 4500, 3500},
                                          {"Falu_vedo2", "c_seljuk_warriors", 12, 4800, 5023}}}};
    battle.aVictoryLocations = {{0, -5000, 6000}};
    // The human's orders after the demo battle: the knights ride to the mercenaries, which makes
    // them the human's, then both attack the invasion army's forms (the computer's forms 8 to
    // 12, after the village's two and the three ambushes' six) one after the other.
    battle.aOrders = {{500, 0, 500, 0}};
    for (int i = 0; i < INVADERS; ++i)
        for (int nForm : {0, 1})
            battle.aOrders.push_back({FIRST_ATTACK_MS + static_cast<unsigned>(i) * ATTACK_PERIOD_MS, nForm, 0, 0,
                                      FIRST_INVADER + i});
    return battle;
}
