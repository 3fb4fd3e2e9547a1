// Scenario 0's battle: victory location 0 in the north guarded by the computer's posted forms
// (its forms 10 to 20, in six groups, form 14 the lookout), its first ambush (21, 22) in the
// east, its second (8, 9) behind the location and eight forms in camp far in the north; the
// human's six forms in the south and six more held back in the south-east for reinforcements.

#include "tools/missions/MissionBattles.h"

#include <string>

namespace
{
// The names outlive the battle description: the tool writes it before it returns.
std::string gasNames[23];

const char* Name(int nIndex, const char* pszPrefix)
{
    gasNames[nIndex] = std::string(pszPrefix) + " " + std::to_string(nIndex);
    return gasNames[nIndex].c_str();
}
} // namespace

MissionData::SBattle MakeScenario0Battle()
{
    MissionData::SBattle battle;
    battle.sName = "Scenario0";
    battle.nMission = 100;
    MissionData::SPlayer human{"Crusaders", false, {}};
    const char* const apszHuman[] = {"Knights", "Sergeants", "Squires", "Lancers", "Riders", "Guards"};
    for (int i = 0; i < 6; ++i)
        human.aForms.push_back({apszHuman[i], "c_cavalry", 6, -2500 + 1000 * i, -3000});
    const char* const apszReserve[] = {"Reserve 1", "Reserve 2", "Reserve 3", "Reserve 4", "Reserve 5", "Reserve 6"};
    for (int i = 0; i < 6; ++i)
    {
        MissionData::SForm reserve{apszReserve[i], "c_cavalry", 6, 2500 + 600 * i, -7000};
        reserve.bHumanControl = false;
        human.aForms.push_back(reserve);
    }
    MissionData::SPlayer computer{"Seljuks", true, {}};
    for (int i = 0; i < 8; ++i)
        computer.aForms.push_back({Name(i, "Camp"), "c_seljuk_warriors", 16, -6000 + 1500 * i, 7000});
    computer.aForms.push_back({Name(8, "Second ambush"), "c_seljuk_warriors", 16, -3000, 5000});
    computer.aForms.push_back({Name(9, "Second ambush"), "c_seljuk_warriors", 16, -2600, 5000});
    const int aGuardPlaces[][2] = {{-2000, 1000}, {-1600, 1000}, {2000, 1000},  {0, 1500},    {400, 1500}, {-4000, 3000},
                                   {-3600, 3000}, {-3200, 3000}, {4000, 3000}, {0, 4500}, {400, 4500}};
    for (int i = 0; i < 11; ++i)
        computer.aForms.push_back({Name(10 + i, "Guard"), "c_seljuk_warriors", 16, aGuardPlaces[i][0], aGuardPlaces[i][1]});
    computer.aForms.push_back({Name(21, "First ambush"), "c_seljuk_warriors", 16, 5000, -1000});
    computer.aForms.push_back({Name(22, "First ambush"), "c_seljuk_warriors", 16, 5400, -1000});
    battle.aPlayers = {human, computer};
    battle.aVictoryLocations = {{0, 0, 3000}};
    return battle;
}
