// Mission 07's battle: the human's knights with the main hero in the east, the computer's first
// relief army (forms 0 to 11) waiting in the north-west and its three tower guards (forms 12 to
// 14) near the middle, the envoy's side without forms of its own (its script places them); the
// main objective and the side objectives of kinds 15 (kill the envoy), 16 (find him) and 17
// (bring Corwyn to safety).

#include "tools/missions/MissionBattles.h"


MissionData::SBattle MakeMission07Battle()
{
    MissionData::SBattle battle;
    battle.sName = "Mission07";
    battle.nMission = 7;
    MissionData::SForm knights{"Knights", "c_cavalry", 12, 7000, 0};
    knights.pszHero = "gpC_Hadrel";
    MissionData::SPlayer seljuks{"Seljuks", true, {}};
    for (int i = 0; i < 12; ++i)
        seljuks.aForms.push_back({"", "c_seljuk_warriors", 6, -6000 + 400 * (i % 6), 6000 + 400 * (i / 6)});
    seljuks.aForms.push_back({"Tower_guard_1", "c_seljuk_warriors", 6, -1000, 1000});
    seljuks.aForms.push_back({"Tower_guard_2", "c_seljuk_warriors", 6, -1400, 1000});
    seljuks.aForms.push_back({"Tower_guard_3", "c_seljuk_warriors", 6, -1200, 1400});
    battle.aPlayers = {{"Crusaders", false, {knights}}, seljuks, {"Fatamids", true, {}}};
    return battle;
}
