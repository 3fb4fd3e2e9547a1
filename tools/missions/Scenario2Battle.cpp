// Scenario 2's battle: the watch tower (victory location 1) in the middle of the field, the
// computer's other two locations in the north with its seventeen guards along the north edge,
// and its forms 17 to 28 waiting in three groups of four between them and the tower; the
// human's four forms, archers among them, in the south.

#include "tools/missions/MissionBattles.h"

#include <string>

namespace
{
// The names outlive the battle description: the tool writes it before it returns.
std::string gasNames[29];

const char* Name(int nIndex, const char* pszPrefix)
{
    gasNames[nIndex] = std::string(pszPrefix) + " " + std::to_string(nIndex);
    return gasNames[nIndex].c_str();
}

MissionData::SForm ComputerForm(int nIndex, const char* pszPrefix, int x, int y)
{
    MissionData::SForm form{Name(nIndex, pszPrefix), "c_seljuk_warriors", 6, x, y};
    form.bHumanControl = false;
    return form;
}
} // namespace

MissionData::SBattle MakeScenario2Battle()
{
    MissionData::SBattle battle;
    battle.sName = "Scenario2";
    battle.nMission = 102;
    MissionData::SPlayer human{"Crusaders", false, {}};
    human.aForms.push_back({"Knights", "c_cavalry", 6, -1000, -3000});
    human.aForms.push_back({"Sergeants", "c_cavalry", 6, -500, -3000});
    human.aForms.push_back({"Archers", "c_archers", 12, 0, -3000, true, nullptr, "fal"});
    human.aForms.push_back({"Squires", "c_cavalry", 6, 500, -3000});
    MissionData::SPlayer computer{"Seljuks", true, {}};
    for (int i = 0; i < 17; ++i)
        computer.aForms.push_back(ComputerForm(i, "Guard", -6400 + 800 * i, 7400));
    const int aGroups[][2] = {{-3000, 2500}, {0, 3000}, {3000, 2500}};
    for (int g = 0; g < 3; ++g)
        for (int k = 0; k < 4; ++k)
            computer.aForms.push_back(
                ComputerForm(17 + 4 * g + k, "Attacker", aGroups[g][0] - 450 + 300 * k, aGroups[g][1]));
    battle.aPlayers = {human, computer};
    battle.aVictoryLocations = {{0, -4000, 6000}, {0, 0, 0}, {0, 4000, 6000}};
    return battle;
}
