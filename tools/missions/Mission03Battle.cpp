// Mission 03's battle, the night raid: the human's raiders in the south with the main hero;
// the camp of the computer around its banner (VL 0) in the form order the mission counts on:
// 0 the leader and 8 the champion (hero forms), 1 and 2 the leader's guard, 3 to 7 and 9 the
// watches (3 and 4 close together), 10 to 12 the patrols at the start of their rounds and 13
// the prisoners' guard; player 2's captives beside the camp; the main objective and the side
// objectives of kinds 3 (rescue), 4 (champion) and 5 (leader).

#include "tools/missions/MissionBattles.h"

MissionData::SBattle MakeMission03Battle()
{
    MissionData::SBattle battle;
    battle.sName = "Mission03";
    battle.nMission = 3;
    MissionData::SForm raiders{"Raiders", "c_cavalry", 12, 0, -7000};
    raiders.pszHero = "gpC_Hadrel";
    MissionData::SForm leader{"Leader", "c_seljuk_swordsmen", 12, 0, 2000, false};
    leader.pszHero = "gpC_Infantry_captain";
    MissionData::SForm champion{"Champion", "c_seljuk_swordsmen", 12, 0, 3000, false};
    champion.pszHero = "gpC_Tervik";
    battle.aPlayers = {
        {"Raiders", false, {raiders, {"Scouts", "c_cavalry", 12, -7000, -7000}}},
        {"Camp",
         true,
         {leader,
          {"Guard1", "c_seljuk_warriors", 12, 400, 2000, false},
          {"Guard2", "c_seljuk_warriors", 12, -400, 2000, false},
          {"Watch3", "c_seljuk_warriors", 12, 3000, -3000, false},
          {"Watch4", "c_seljuk_warriors", 12, 3300, -3000, false},
          {"Watch5", "c_seljuk_warriors", 12, -3000, -3000, false},
          {"Watch6", "c_seljuk_warriors", 12, -3000, 4000, false},
          {"Watch7", "c_seljuk_warriors", 12, 3000, 4000, false},
          champion,
          {"Watch9", "c_seljuk_warriors", 12, 6000, 0, false},
          {"Patrol10", "c_seljuk_warriors", 12, -6927, 473, false},
          {"Patrol11", "c_seljuk_warriors", 12, 5135, -3396, false},
          {"Patrol12", "c_seljuk_warriors", 12, 0, -5000, false},
          {"PrisonGuard", "c_seljuk_warriors", 12, -2000, 1000, false}}},
        {"Captives", false, {{"Prisoners", "c_seljuk_spearmen", 12, -3600, 1000, false}}}};
    battle.aVictoryLocations = {{0, 0, 1000}};
    return battle;
}
