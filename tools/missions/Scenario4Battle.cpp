// Scenario 4's battle: the road from the south-west corner to the meeting point north of the
// middle; the human's messenger "Temrik" and three forms to lie in ambush in the south-east; the
// computer's forms 0 to 4 in the north; the watch towers (victory locations 0 and 1) in the west
// and the east with their beacons; the net's terrain points near the edges for the flights.

#include "tools/missions/MissionBattles.h"

MissionData::SBattle MakeScenario4Battle()
{
    MissionData::SBattle battle;
    battle.sName = "Scenario4";
    battle.nMission = 104;
    // The scenario's forms appear and flee close to the edges, whole formations about them: the
    // field reaches beyond them so that every soldier stands on the net.
    battle.nHalfSize = 10000;
    MissionData::SPlayer human{"Crusaders", false, {}};
    human.aForms.push_back({"Temrik", "c_cavalry", 6, 6500, -6500});
    human.aForms.push_back({"Knights", "c_cavalry", 6, 5500, -6500});
    human.aForms.push_back({"Archers", "c_archers", 12, 6000, -6500, true, nullptr, "fal"});
    human.aForms.push_back({"Sergeants", "c_cavalry", 6, 5000, -6500});
    MissionData::SPlayer computer{"Fatimids", true, {}};
    for (int i = 0; i < 5; ++i)
    {
        static const char* const NAMES[] = {"Guard 0", "Guard 1", "Guard 2", "Guard 3", "Guard 4"};
        MissionData::SForm form{NAMES[i], "c_seljuk_warriors", 6, -600 + 300 * i, 7000};
        form.bHumanControl = false;
        computer.aForms.push_back(form);
    }
    battle.aPlayers = {human, computer};
    battle.aVictoryLocations = {{0, -6000, 3000}, {0, 6000, 3000}};
    battle.aMapObjects = {{"Marker_Jelzotuz_2", -6000, 3100}, {"Marker_Jelzotuz", 6000, 3100}};
    battle.aNetPoints = {{-7000, 7500}, {7000, 7500}, {-7500, 0}, {7500, 0}, {0, -7500}};
    return battle;
}
