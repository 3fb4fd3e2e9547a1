// A battle's save holds its players, their AI and its scripts, not its field: the demo battle,
// both sides under their AI with armies and fights going, saved mid-battle and loaded over
// another battle on the demo's field, goes on there with its armies, fights and script, and that
// battle's own save then loads back to it as it stood. A mission's battle, on a field of another
// net, refuses the demo's save, and its own save brings it back.

#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/tactics/BattleAITacticBase.h"
#include "system/core/Core.h"
#include "system/forces/players/Player.h"
#include "system/scripting/ScriptingModule.h"
#include "tests/support/ScriptBattle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
struct SSavedBattle
{
    std::vector<BYTE> aSave;
    DWORD nRealMs = 0;
    int nScripts = 0;
    int nArmies = 0;
    int nFights = 0;
};

// Armies and fights of every computer player's AI: none when a player has no AI.
int CountArmiesAndFights(CScriptBattle& battle, int& nFights)
{
    int nArmies = 0;
    nFights = 0;
    for (int p = 0; p < battle.Core().GetPlayerCount(); ++p)
        if (const auto* pAI = dynamic_cast<const CLevel0AI*>(battle.Player(p)->GetAI()))
        {
            nFights += static_cast<int>(pAI->GetFightCommander()->GetFights().size());
            nArmies += pAI->GetTactic() ? pAI->GetTactic()->GetSeregCount() : 0;
        }
    return nArmies;
}
} // namespace

TEST(SaveAcrossBattles, TheDemoBattleSavedMidBattleLoadsOverAnotherOnItsFieldAndAMissionsBattleRefusesIt)
{
    SSavedBattle demo;
    {
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartBattle("Demo"));
        // Saved once the AIs hold a fight: on the demo field, wide enough for forms of their
        // real sizes, the sides meet some way into the battle.
        constexpr DWORD LATEST_MS = 240000;
        for (DWORD nMs = 20000; nMs <= LATEST_MS && demo.nFights == 0; nMs += 2000)
        {
            battle.RunUntil(nMs);
            demo.nArmies = CountArmiesAndFights(battle, demo.nFights);
        }
        demo.aSave = battle.Save();
        demo.nRealMs = battle.RealMs();
        demo.nScripts = battle.Core().GetScriptingModule().GetScriptCount();
        ASSERT_FALSE(demo.aSave.empty());
        ASSERT_GT(demo.nArmies, 0);
        ASSERT_GT(demo.nFights, 0);
    }
    {
        // Another battle on the demo's field, a little way in: the save's cells are its cells.
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartBattle("Demo"));
        battle.RunUntil(5000);
        const std::vector<BYTE> aOwn = battle.Save();
        const std::uint64_t nOwnHash = battle.Hash();
        ASSERT_TRUE(battle.Load(demo.aSave, demo.nRealMs)) << battle.Log();
        EXPECT_EQ(battle.Core().GetScriptingModule().GetScriptCount(), demo.nScripts);
        int nFights = 0;
        EXPECT_EQ(CountArmiesAndFights(battle, nFights), demo.nArmies);
        EXPECT_EQ(nFights, demo.nFights);
        battle.RunFrames(20);
        EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_RUNNING);
        ASSERT_TRUE(battle.Load(aOwn, battle));
        EXPECT_EQ(battle.Hash(), nOwnHash);
    }
    // A mission's battle keeps its own field, whose net is another: the demo's armies aim at
    // cells it does not have, so the load is refused, and the mission's own save brings it back.
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission03"));
    battle.RunUntil(5000);
    const std::vector<BYTE> aMission = battle.Save();
    const std::uint64_t nMissionHash = battle.Hash();
    EXPECT_FALSE(battle.Load(demo.aSave, demo.nRealMs));
    EXPECT_NE(battle.Log().find("Serialization error"), std::string::npos);
    ASSERT_TRUE(battle.Load(aMission, battle));
    EXPECT_EQ(battle.Hash(), nMissionHash);
}
