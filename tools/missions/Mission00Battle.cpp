// Mission 00's battle, the training ground: the human's knights with the main hero, archers and
// squires in the south, the squires below the pass; the computer's ford form and hidden form on
// the way, the pass form at the pass (VL 0) and the height's archers above it; the village
// (VL 1) in the east, where the recapturers come from.

#include "tools/missions/MissionBattles.h"

MissionData::SBattle MakeMission00Battle()
{
    MissionData::SBattle battle;
    battle.sName = "Mission00";
    battle.nMission = 0;
    MissionData::SForm knights{"Knights", "c_cavalry", 12, -1000, -6000};
    knights.pszHero = "gpC_Hadrel";
    battle.aPlayers = {{"Crusaders",
                        false,
                        {knights, {"Archers", "c_archers", 12, 0, -6000, true, nullptr, "fal"},
                         {"Squires", "c_cavalry", 12, -4000, 200}}},
                       {"Seljuks",
                        true,
                        {{"Gazlo csapat", "c_seljuk_warriors", 12, -1000, -3000},
                         {"Rejtozo csapat", "c_seljuk_warriors", 12, -3000, -3500},
                         {"Hago csapat", "c_seljuk_warriors", 12, -4000, 2600},
                         {"Magaslat csapat", "c_seljuk_archers", 12, -5500, 3000, true, nullptr, "fal"}}}};
    battle.aVictoryLocations = {{0, -4000, 2000}, {0, 2000, -1000}};
    return battle;
}
