// Scenario 4 driven on its test battle by stepping the game: the set-up, the fog's timeline, the
// watch towers' alarm with its beacon, the defenders' armies, the verdicts, and the envoy and the
// emir riding out on time.

#include "engine/effects/EffectManager.h"
#include "engine/scene/HeadlessScriptPresentation.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/MissionDesc.h"
#include "system/gamedata/MissionObjective.h"
#include "system/scripting/scripts/scenario4/Scenario4Defenders.h"
#include "system/scripting/scripts/scenario4/Scenario4Fog.h"
#include "system/scripting/scripts/scenario4/Scenario4Halvard.h"
#include "system/scripting/scripts/scenario4/Scenario4Solvane.h"
#include "system/scripting/scripts/scenario4/Scenario4Values.h"
#include "system/scripting/scripts/scenario4/Scenario4Win.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "tests/scripting/MissionTestSupport.h"

#include <gtest/gtest.h>

namespace
{
int Shown(CScriptBattle& battle, int nText)
{
    return CountOf(battle.Presentation().GetBattleCore().GetRequests(),
                   "ShowMessage " + std::to_string(nText) + " 15000 53");
}

void RunToNextPass(CScriptBattle& battle)
{
    CTimeLog& clock = *battle.Core().GetTimeLog();
    DWORD nBefore = 0;
    clock.QueryRunTime(CCore::CORE_SCRIPTINGMODULE_SLOT, nBefore);
    for (int i = 0; i < 100; ++i)
    {
        battle.RunFrames(1);
        DWORD nNow = 0;
        clock.QueryRunTime(CCore::CORE_SCRIPTINGMODULE_SLOT, nNow);
        if (nNow < nBefore)
            return;
        nBefore = nNow;
    }
}

int ObjectiveState(CScriptBattle& battle)
{
    return battle.MissionManager().GetMissionDesc()->GetObjective(0)->GetState();
}
} // namespace

TEST(Scenario4, TheLoaderAddsTheScriptsInOrderAndSetsTheCautionAndTheFog)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario4"));
    EXPECT_EQ(FirstMissing(battle.Log(), {"Script SOTID_SCENARIO4_LOADER added", "Script SOTID_SCENARIO4_WIN added",
                                          "Script SOTID_SCENARIO4_FOG added",
                                          "Script SOTID_SCENARIO4_WATCHTOWERS added",
                                          "Script SOTID_SCENARIO4_DEFENDERS added",
                                          "Script SOTID_SCENARIO4_SOLVANE added",
                                          "Script SOTID_SCENARIO4_HALVARD added",
                                          "Script SOTID_GENERAL_DIFFICULTY_LEVEL added",
                                          "Script deleted, name: SOTID_SCENARIO4_LOADER"}),
              "");
    EXPECT_EQ(battle.Core().GetPrecipitation(), 2u);
    EXPECT_EQ(battle.Core().GetWind(), 0u);
    EXPECT_EQ(battle.Core().GetTimeOfDay(), 0u);
    EXPECT_EQ(ObjectiveState(battle), CMissionObjective::STATE_OPEN);
    // The five old forms and the two new ones at guard posts, all waiting in armies.
    RunToNextPass(battle);
    EXPECT_EQ(CountOf(battle.Presentation().GetBattleCore().GetRequests(), "StartCountdown 600000 3421"), 1);
    auto* pDefenders = FindScript<CScriptScenario4Defenders>(battle, SOTID_SCENARIO4_DEFENDERS);
    ASSERT_NE(pDefenders, nullptr);
    EXPECT_TRUE(pDefenders->IsInitialised());
    ASSERT_EQ(battle.Player(1)->GetFormCount(), 7);
    for (int i = 5; i < 7; ++i)
    {
        const CForm* pForm = battle.Player(1)->GetForm(i);
        EXPECT_EQ(pForm->GetName(), "fatamida") << i;
        bool bOnPost = false;
        for (const VECTOR& vPost : pDefenders->GetGuardPositions())
            bOnPost = bOnPost || DistanceSq2D(vPost, pForm->GetPosition()) < 1.0f;
        EXPECT_TRUE(bOnPost) << i;
    }
    int nWaiting = 0;
    for (const CArmyLink& army : pDefenders->GetWaitingArmies())
        nWaiting += static_cast<const CArmy*>(army)->GetFormCount();
    EXPECT_EQ(nWaiting, 7);
}

TEST(Scenario4, TheFogClearsAfterEightMinutesAndLiftsAfterTenReleasingTheDefenders)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario4"));
    StopTheComputersAIs(battle);
    battle.RunUntil(470000);
    EXPECT_TRUE(battle.Presentation().GetWeather().GetChanges().empty());
    battle.RunUntil(490000);
    EXPECT_EQ(battle.Presentation().GetWeather().GetChanges(), std::vector<std::string>{"ChangeTo 1 240000"});
    EXPECT_FALSE(gbFogLifted);
    EXPECT_EQ(battle.Core().GetPrecipitation(), 2u);
    battle.RunUntil(603000);
    EXPECT_TRUE(gbFogLifted);
    EXPECT_EQ(battle.Core().GetPrecipitation(), 0u);
    EXPECT_EQ(Shown(battle, 3422), 1);
    EXPECT_NE(battle.Log().find("Change weather to clear in system"), std::string::npos);
    EXPECT_EQ(FindScript<CScriptScenario4Fog>(battle, SOTID_SCENARIO4_FOG), nullptr);
    auto* pDefenders = FindScript<CScriptScenario4Defenders>(battle, SOTID_SCENARIO4_DEFENDERS);
    ASSERT_NE(pDefenders, nullptr);
    EXPECT_EQ(pDefenders->GetWaitingArmies().GetCount(), 0);
}

TEST(Scenario4, TheAlarmBeforeTheEmirLosesTenSecondsLaterWithTheBeaconLit)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario4"));
    StopTheComputersAIs(battle);
    CEffectManager& effects = battle.Presentation().GetEffectManager();
    for (int i = 0; i < 6; ++i)
        effects.AddTemplate(new CEffectTemplate());
    RunToNextPass(battle);
    battle.Core().GetVictoryLocations()[1]->SetOwner(battle.Player(1));
    RunToNextPass(battle);
    RunToNextPass(battle);
    EXPECT_TRUE(gbWatchTowerAlarm);
    EXPECT_EQ(FindScript<IScriptBase>(battle, SOTID_SCENARIO4_WATCHTOWERS), nullptr);
    EXPECT_EQ(CountOf(effects.GetCalls(), "CreateInstance 5 0 -1 2"), 1);
    EXPECT_NE(battle.Log().find("Beacon effect played succesfully"), std::string::npos);
    EXPECT_EQ(Shown(battle, 3419), 1);
    EXPECT_EQ(ObjectiveState(battle), CMissionObjective::STATE_FAILED);
    EXPECT_FALSE(battle.Player(1)->HasWon());
    const DWORD nAlarmAt = battle.GameTime();
    battle.RunUntil(nAlarmAt + 9000);
    EXPECT_FALSE(battle.Player(1)->HasWon());
    battle.RunUntil(nAlarmAt + 13000);
    EXPECT_TRUE(battle.Player(1)->HasWon());
    EXPECT_FALSE(battle.Player(0)->HasWon());
    EXPECT_NE(battle.Log().find("Human lost( Lose Timer )"), std::string::npos);
    EXPECT_EQ(Shown(battle, 2545), 1);
}

TEST(Scenario4, TheHumanEliminatedLosesAtOnce)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario4"));
    RunToNextPass(battle);
    for (int i = 0; i < battle.Player(0)->GetFormCount(); ++i)
        KillForm(battle.Player(0)->GetForm(i));
    RunToNextPass(battle);
    EXPECT_TRUE(battle.Player(1)->HasWon());
    EXPECT_NE(battle.Log().find("Human lost( eliminatedr )"), std::string::npos);
    EXPECT_EQ(ObjectiveState(battle), CMissionObjective::STATE_FAILED);
}

TEST(Scenario4, TheEnvoyAndTheEmirRideOutOnTimeAndTheEmirsDeathWins)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario4"));
    StopTheComputersAIs(battle);
    battle.RunUntil(655000);
    EXPECT_EQ(battle.Player(1)->FindFormByName("Solvane"), nullptr);
    battle.RunUntil(663000);
    auto* pEnvoy = FindScript<CScriptScenario4Solvane>(battle, SOTID_SCENARIO4_SOLVANE);
    ASSERT_NE(pEnvoy, nullptr);
    EXPECT_EQ(pEnvoy->GetStage(), CScriptScenario4Solvane::STAGE_WALKING);
    ASSERT_NE(battle.Player(1)->FindFormByName("Solvane"), nullptr);
    EXPECT_EQ(Shown(battle, 3424), 1);
    battle.RunUntil(715000);
    EXPECT_EQ(battle.Player(1)->FindFormByName("Halvard"), nullptr);
    battle.RunUntil(723000);
    auto* pEmir = FindScript<CScriptScenario4Halvard>(battle, SOTID_SCENARIO4_HALVARD);
    ASSERT_NE(pEmir, nullptr);
    EXPECT_EQ(pEmir->GetStage(), CScriptScenario4Halvard::STAGE_FIRST_WAYPOINT);
    ASSERT_NE(pEmir->GetColumn(), nullptr);
    EXPECT_EQ(pEmir->GetColumn()->GetFormCount(), 4);
    EXPECT_EQ(pEmir->GetRoad().GetCount(), 4);
    EXPECT_EQ(Shown(battle, 3425), 1);
    KillForm(battle.Player(1)->FindFormByName("Halvard"));
    RunToNextPass(battle);
    EXPECT_TRUE(battle.Player(0)->HasWon());
    EXPECT_FALSE(battle.Player(1)->HasWon());
    EXPECT_NE(battle.Log().find("Human won( Halvard is dead )"), std::string::npos);
    EXPECT_EQ(ObjectiveState(battle), CMissionObjective::STATE_ACCOMPLISHED);
}
