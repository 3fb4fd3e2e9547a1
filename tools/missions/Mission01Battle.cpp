// Mission 01's battle: the human's knights with the main hero far in the south-east, the allied
// mercenaries "Szovetseges" in the middle, the computer's two village defenders in the east and
// the watchtower (VL 0) in the north-west; the main objective and the side objective of kind 29
// (kill the village defenders).

#include "tools/missions/MissionBattles.h"

MissionData::SBattle MakeMission01Battle()
{
    MissionData::SBattle battle;
    battle.sName = "Mission01";
    battle.nMission = 1;
    battle.pszScript = "SOTID_MISSION01_LOADER";
    MissionData::SForm knights{"Knights", "c_cavalry", 12, 6000, -6000};
    knights.pszHero = "gpC_Hadrel";
    MissionData::SForm ally{"Szovetseges", "c_cavalry", 12, 0, 0};
    ally.bHumanControl = false;
    battle.aPlayers = {{"Crusaders", false, {knights, ally}},
                       {"Seljuks", true, {{"Falu_vedo1", "c_seljuk_warriors", 12, 4500, 3500},
                                          {"Falu_vedo2", "c_seljuk_warriors", 12, 4800, 5023}}}};
    battle.aVictoryLocations = {{0, -5000, 6000}};
    battle.aObjectives = {{0, 0}};
    battle.aSideObjectives = {29};
    battle.pszMainHeroForm = "Knights";
    return battle;
}
