// Mission 00's battle, the training ground: the human's knights with the main hero, archers and
// squires in the south, the squires below the pass; the computer's ford form and hidden form on
// the way, the pass form at the pass (VL 0) and the height's archers above it; the village
// (VL 1) in the east, where the recapturers come from.

#include "tools/missions/MissionBattles.h"

namespace
{
constexpr int HUMAN_FORMS = 3;
constexpr int COMPUTER_FORMS = 4;
constexpr unsigned FIRST_ORDER_MS = 500;
constexpr unsigned ORDER_PERIOD_MS = 30000;
constexpr unsigned LAST_ORDER_MS = 900000;
constexpr MissionData::SPoint PASS{-4000, 2000};
constexpr MissionData::SPoint VILLAGE{2000, -1000};
constexpr unsigned PASS_FROM_MS = 420000;
// Where the second and third slots wait below the pass, and where they stand on it.
constexpr MissionData::SPoint WAIT_GOALS[HUMAN_FORMS] = {VILLAGE, {-3000, -1000}, {-4000, -500}};
constexpr MissionData::SPoint PASS_GOALS[HUMAN_FORMS] = {VILLAGE, {-3500, 1700}, PASS};
} // namespace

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
    battle.aVictoryLocations = {{0, PASS.x, PASS.y}, {0, VILLAGE.x, VILLAGE.y}};
    // The human's orders, by slot, every 30 s. The knights of the first slot ride for the village
    // (VL 1) from the start. The others attack the computer's first form still standing (orders
    // on fallen forms are dropped, and of the orders at one time the last counts); with none
    // standing they take the pass (VL 0) once the knights can hold the village, so that the
    // human holds both before the recapturers come for the pass.
    for (unsigned nAt = FIRST_ORDER_MS; nAt <= LAST_ORDER_MS; nAt += ORDER_PERIOD_MS)
    {
        battle.aOrders.push_back({nAt, 0, VILLAGE.x, VILLAGE.y});
        for (int nForm = 1; nForm < HUMAN_FORMS; ++nForm)
        {
            const MissionData::SPoint goal = nAt >= PASS_FROM_MS ? PASS_GOALS[nForm] : WAIT_GOALS[nForm];
            battle.aOrders.push_back({nAt, nForm, goal.x, goal.y});
            for (int nTarget = COMPUTER_FORMS - 1; nTarget >= 0; --nTarget)
                battle.aOrders.push_back({nAt, nForm, 0, 0, nTarget});
        }
    }
    return battle;
}
