// Scenario 4 driven on its test battle by stepping the game: the set-up, the fog's timeline, the
// watch towers' alarm with its beacon, the defenders' armies, the verdicts, and the envoy and the
// emir riding out on time.

#include "engine/effects/EffectManager.h"
#include "engine/scene/HeadlessScriptPresentation.h"
#include "system/ai/armies/AISeregBase.h"
#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/sound/QBSoundManager.h"
#include "system/foundation/sound/SoundDescriptor.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/MissionDesc.h"
#include "system/gamedata/MissionObjective.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/Patrol.h"
#include "system/scripting/scripts/scenario4/Scenario4Defenders.h"
#include "system/scripting/scripts/scenario4/Scenario4Fog.h"
#include "system/scripting/scripts/scenario4/Scenario4Halvard.h"
#include "system/scripting/scripts/scenario4/Scenario4Solvane.h"
#include "system/scripting/scripts/scenario4/Scenario4Values.h"
#include "system/scripting/scripts/scenario4/Scenario4Win.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "tests/foundation/sound/SoundFixtures.h"
#include "tests/scripting/MissionTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace
{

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
    // The five old forms and the two new ones at guard posts, all waiting in armies: each new
    // form set off from its post to its place in its army, which forms of their real size
    // spread round the army's centre.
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
            bOnPost = bOnPost || DistanceSq2D(vPost, pForm->m_vMoveStart) < 1.0f;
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

namespace
{
CScriptScenario4Halvard* Emir(CScriptBattle& battle)
{
    return FindScript<CScriptScenario4Halvard>(battle, SOTID_SCENARIO4_HALVARD);
}

CScriptScenario4Solvane* Envoy(CScriptBattle& battle)
{
    return FindScript<CScriptScenario4Solvane>(battle, SOTID_SCENARIO4_SOLVANE);
}

CForm* EmirsForm(CScriptBattle& battle)
{
    return battle.Player(1)->FindFormByName("Halvard");
}

// Passes until the test holds, at most the game time given; false when it never did.
template <typename F> bool RunUntilTrue(CScriptBattle& battle, DWORD nLimitMs, F test)
{
    while (!test())
    {
        if (battle.GameTime() > nLimitMs)
            return false;
        RunToNextPass(battle);
    }
    return true;
}

// With the computer's AI running, its defenders would take a tower once the fog lifts and the
// alarm would end the scenario: they are wiped out in the first pass.
void WipeOutTheDefenders(CScriptBattle& battle)
{
    RunToNextPass(battle);
    for (int i = 0; i < battle.Player(1)->GetFormCount(); ++i)
        KillForm(battle.Player(1)->GetForm(i));
}

// One battle saved a moment after the scripts' given time, loaded once per case; the battle
// saved from is gone before (one battle at a time).
class Scenario4Saved : public testing::Test
{
protected:
    void SaveAt(DWORD nGameMs, bool bStopAIs)
    {
        CScriptBattle source;
        ASSERT_TRUE(source.StartMission("Scenario4"));
        if (bStopAIs)
            StopTheComputersAIs(source);
        else
            WipeOutTheDefenders(source);
        source.RunUntil(nGameMs);
        m_save = source.Save();
        ASSERT_FALSE(m_save.empty());
        m_nSavedAt = source.RealMs();
    }
    void Load(CScriptBattle& battle)
    {
        ASSERT_TRUE(battle.StartMission("Scenario4"));
        ASSERT_TRUE(battle.Load(m_save, m_nSavedAt));
    }

    std::vector<BYTE> m_save;
    DWORD m_nSavedAt = 0;
};
} // namespace

TEST_F(Scenario4Saved, TheEmirsEscapeOrRoutLosesTenSecondsLaterEvenIfHeDiesThen)
{
    SaveAt(723000, true);
    enum EOutcome
    {
        GOES_ON,
        LOST,
        WON
    };
    const struct
    {
        const char* pszWhat;
        void (*set)(CScriptBattle& battle);
        EOutcome outcome;
        const char* pszLine;
    } cases[] = {
        {"the emir killed", [](CScriptBattle& b) { KillForm(EmirsForm(b)); }, WON, "Human won( Halvard is dead )"},
        {"the emir routed", [](CScriptBattle& b) { EmirsForm(b)->AddMorale(-5000, true); }, LOST,
         "Human will lose in a couple of seconds( Halvard has fled )"},
        {"the emir routed, then killed",
         [](CScriptBattle& b) {
             EmirsForm(b)->AddMorale(-5000, true);
             RunToNextPass(b);
             RunToNextPass(b);
             KillForm(EmirsForm(b));
         },
         LOST, "Human will lose in a couple of seconds( Halvard has fled )"},
        {"the alarm once the emir rides", [](CScriptBattle&) { gbWatchTowerAlarm = true; }, GOES_ON, nullptr},
    };
    for (const auto& c : cases)
    {
        CScriptBattle battle;
        Load(battle);
        RunToNextPass(battle);
        c.set(battle);
        const DWORD nFrom = battle.GameTime();
        battle.RunUntil(nFrom + 8000);
        EXPECT_EQ(battle.Player(0)->HasWon(), c.outcome == WON) << c.pszWhat;
        EXPECT_FALSE(battle.Player(1)->HasWon()) << c.pszWhat;
        battle.RunUntil(nFrom + 14000);
        EXPECT_EQ(battle.Player(0)->HasWon(), c.outcome == WON) << c.pszWhat;
        EXPECT_EQ(battle.Player(1)->HasWon(), c.outcome == LOST) << c.pszWhat;
        if (c.pszLine)
        {
            EXPECT_NE(battle.Log().find(c.pszLine), std::string::npos) << c.pszWhat;
        }
        if (c.outcome == LOST)
        {
            EXPECT_EQ(Shown(battle, 3420), 1) << c.pszWhat;
            EXPECT_NE(battle.Log().find("Human lost( Lose Timer )"), std::string::npos) << c.pszWhat;
        }
        EXPECT_EQ(battle.Log().find("cause of WatchTower alarm"), std::string::npos) << c.pszWhat;
    }
}

TEST_F(Scenario4Saved, TheEnvoyFleesWhenShotAtApproachedOrAlarmedAndOtherwiseWalksOn)
{
    SaveAt(663000, true);
    const struct
    {
        const char* pszWhat;
        void (*set)(CScriptBattle& battle, CForm* pEnvoy);
        bool bFlees;
        bool bToOrigin;
    } cases[] = {
        {"left alone", [](CScriptBattle&, CForm*) {}, false, false},
        {"shot at", [](CScriptBattle&, CForm* p) { p->SetFlag(CForm::FLAG_MISSILE_ATTACKED, true); }, true, false},
        {"approached",
         [](CScriptBattle& b, CForm* p) {
             SendForm(b, b.Form(0, "Knights"), p->GetPosition() + VECTOR(0.0f, -1200.0f, 0.0f));
             b.RunFrames(2);
         },
         true, false},
        {"the messenger alone near him",
         [](CScriptBattle& b, CForm* p) {
             b.Form(0, "Temrik")->SetFlag(CForm::FLAG_MAY_FIGHT_BACK, false);
             SendForm(b, b.Form(0, "Temrik"), p->GetPosition() + VECTOR(0.0f, -1200.0f, 0.0f));
             b.RunFrames(2);
         },
         false, false},
        {"the alarm", [](CScriptBattle&, CForm*) { gbWatchTowerAlarm = true; }, true, true},
    };
    for (const auto& c : cases)
    {
        CScriptBattle battle;
        Load(battle);
        CForm* pEnvoy = battle.Player(1)->FindFormByName("Solvane");
        ASSERT_NE(pEnvoy, nullptr) << c.pszWhat;
        c.set(battle, pEnvoy);
        RunToNextPass(battle);
        CScriptScenario4Solvane* pScript = Envoy(battle);
        ASSERT_NE(pScript, nullptr) << c.pszWhat;
        EXPECT_EQ(pScript->GetStage(), c.bFlees ? CScriptScenario4Solvane::STAGE_FLEEING
                                                : CScriptScenario4Solvane::STAGE_WALKING)
            << c.pszWhat;
        if (c.bToOrigin)
        {
            EXPECT_EQ(pScript->GetFleePoint(), VECTOR()) << c.pszWhat;
        }
        else if (c.bFlees)
        {
            EXPECT_NE(pScript->GetFleePoint(), VECTOR()) << c.pszWhat;
            EXPECT_NE(battle.Log().find("Solvane is fleeing"), std::string::npos) << c.pszWhat;
        }
    }
}

TEST_F(Scenario4Saved, TheEscapedEnvoySendsHisMenAtTheEmirThreeMinutesLaterButHisDeathSendsNobody)
{
    SaveAt(663000, true);
    {
        CScriptBattle battle;
        Load(battle);
        battle.Player(1)->FindFormByName("Solvane")->SetFlag(CForm::FLAG_MISSILE_ATTACKED, true);
        RunToNextPass(battle);
        ASSERT_EQ(Envoy(battle)->GetStage(), CScriptScenario4Solvane::STAGE_FLEEING);
        SendForm(battle, battle.Player(1)->FindFormByName("Solvane"), Envoy(battle)->GetFleePoint());
        battle.RunFrames(2);
        ASSERT_TRUE(RunUntilTrue(battle, 800000, [&] {
            return Envoy(battle)->GetStage() == CScriptScenario4Solvane::STAGE_ESCAPED;
        }));
        const CForm* pEnvoy = battle.Player(1)->FindFormByName("Solvane");
        EXPECT_LT(DistanceSq2D(pEnvoy->GetPosition(), Envoy(battle)->GetFleePoint()), 300.0f * 300.0f);
        EXPECT_FALSE(pEnvoy->GetFlag(CForm::FLAG_HIDING_ALLOWED));
        EXPECT_EQ(Shown(battle, 3461), 1);
        EXPECT_NE(battle.Log().find("Solvane has escaped"), std::string::npos);
        const DWORD nEscapedAt = battle.GameTime();
        battle.RunUntil(nEscapedAt + 178000);
        EXPECT_EQ(battle.Player(1)->FindFormByName("SolvaneReinforcement"), nullptr);
        battle.RunUntil(nEscapedAt + 183000);
        EXPECT_EQ(Envoy(battle), nullptr);
        EXPECT_EQ(Shown(battle, 3462), 1);
        EXPECT_NE(battle.Log().find("Reinforcement appeared"), std::string::npos);
        int nMen = 0;
        const CForm* pMan = nullptr;
        for (int i = 0; i < battle.Player(1)->GetFormCount(); ++i)
            if (battle.Player(1)->GetForm(i)->GetScriptName() == "SolvaneReinforcement")
            {
                pMan = battle.Player(1)->GetForm(i);
                ++nMen;
            }
        EXPECT_EQ(nMen, 2);
        EXPECT_NE(pMan, nullptr);
    }
    CScriptBattle battle;
    Load(battle);
    KillForm(battle.Player(1)->FindFormByName("Solvane"));
    RunToNextPass(battle);
    EXPECT_EQ(Envoy(battle), nullptr);
    EXPECT_EQ(Shown(battle, 3423), 1);
    EXPECT_NE(battle.Log().find("Solvane is dead"), std::string::npos);
    battle.RunUntil(battle.GameTime() + 200000);
    EXPECT_EQ(battle.Player(1)->FindFormByName("SolvaneReinforcement"), nullptr);
}

TEST_F(Scenario4Saved, TheEmirDetectsTheHumanForEachReason)
{
    SaveAt(723000, true);
    using H = CScriptScenario4Halvard;
    const struct
    {
        const char* pszWhat;
        void (*set)(CScriptBattle& battle, CForm* pEmir);
        int nFirstRoad; // the reason with only the next waypoint watched
        int nWholeRoad; // the reason with every waypoint left watched
    } cases[] = {
        {"nothing", [](CScriptBattle&, CForm*) {}, H::REASON_NONE, H::REASON_NONE},
        {"a bodyguard shot at",
         [](CScriptBattle& b, CForm*) {
             Emir(b)->GetColumn()->GetForm(2)->SetFlag(CForm::FLAG_MISSILE_ATTACKED, true);
         },
         H::REASON_UNDER_FIRE, H::REASON_UNDER_FIRE},
        {"the emir fighting",
         [](CScriptBattle&, CForm* p) { p->SetFlag(CForm::FLAG_MELEE_FIGHTING, true); }, H::REASON_FIGHTING,
         H::REASON_FIGHTING},
        {"a bodyguard fighting",
         [](CScriptBattle& b, CForm*) {
             Emir(b)->GetColumn()->GetForm(1)->SetFlag(CForm::FLAG_MELEE_FIGHTING, true);
         },
         H::REASON_FIGHTING, H::REASON_FIGHTING},
        {"a human form within 3500",
         [](CScriptBattle& b, CForm* p) {
             SendForm(b, b.Form(0, "Knights"), p->GetPosition() + VECTOR(3000.0f, 0.0f, 0.0f));
             b.RunFrames(2);
         },
         H::REASON_CLOSE_TO_EMIR, H::REASON_CLOSE_TO_EMIR},
        {"the messenger within 3500",
         [](CScriptBattle& b, CForm* p) {
             SendForm(b, b.Form(0, "Temrik"), p->GetPosition() + VECTOR(3000.0f, 0.0f, 0.0f));
             b.RunFrames(2);
         },
         H::REASON_NONE, H::REASON_NONE},
        {"a human form by a later waypoint",
         [](CScriptBattle& b, CForm*) {
             SendForm(b, b.Form(0, "Knights"), VECTOR(393.0f, 3215.0f, 0.0f));
             b.RunFrames(2);
         },
         H::REASON_NONE, H::REASON_CLOSE_TO_ROAD},
        {"a human form by the next waypoint",
         [](CScriptBattle& b, CForm*) {
             SendForm(b, b.Form(0, "Knights"), VECTOR(-817.0f, -3477.0f, 0.0f));
             b.RunFrames(2);
         },
         H::REASON_CLOSE_TO_ROAD, H::REASON_CLOSE_TO_ROAD},
        {"a dead human form within 3500",
         [](CScriptBattle& b, CForm* p) {
             SendForm(b, b.Form(0, "Knights"), p->GetPosition() + VECTOR(3000.0f, 0.0f, 0.0f));
             b.RunFrames(2);
             KillForm(b.Form(0, "Knights"));
         },
         H::REASON_NONE, H::REASON_NONE},
        {"the envoy's man beside him",
         [](CScriptBattle& b, CForm* p) {
             CForm* pMan = b.Player(1)->GetForm(0);
             pMan->SetScriptName("SolvaneReinforcement");
             SendForm(b, pMan, p->GetPosition() + VECTOR(300.0f, 0.0f, 0.0f));
             b.RunFrames(2);
         },
         H::REASON_ENVOY_MEN, H::REASON_ENVOY_MEN},
        {"an alarmed scout beside him",
         [](CScriptBattle& b, CForm*) {
             Emir(b)->SendScouts();
             Emir(b)->GetScouts()[0]->SetAlarmed(true);
         },
         H::REASON_ALARMED_SCOUT, H::REASON_ALARMED_SCOUT},
        {"a calm scout beside him", [](CScriptBattle& b, CForm*) { Emir(b)->SendScouts(); }, H::REASON_NONE,
         H::REASON_NONE},
    };
    for (const auto& c : cases)
    {
        CScriptBattle battle;
        Load(battle);
        ASSERT_NE(Emir(battle), nullptr) << c.pszWhat;
        ASSERT_EQ(Emir(battle)->GetRoad().GetCount(), 4) << c.pszWhat;
        c.set(battle, EmirsForm(battle));
        EXPECT_EQ(Emir(battle)->DetectHuman(false), c.nFirstRoad) << c.pszWhat;
        EXPECT_EQ(Emir(battle)->DetectHuman(true), c.nWholeRoad) << c.pszWhat;
    }
}

TEST_F(Scenario4Saved, TheMeetingCheckSeesTheEnvoyTheMessengerBothOrNobody)
{
    SaveAt(723000, true);
    using H = CScriptScenario4Halvard;
    const VECTOR vAt = gvMeetingPoint + VECTOR(0.0f, 900.0f, 0.0f);
    const VECTOR vAway = gvMeetingPoint + VECTOR(0.0f, 1100.0f, 0.0f);
    const struct
    {
        const char* pszWhat;
        bool bEnvoyThere;
        bool bEnvoyRouted;
        bool bMessengerThere;
        bool bMessengerMissing;
        int nResult;
    } cases[] = {
        {"nobody", false, false, false, false, H::MEETING_NOBODY},
        {"the envoy", true, false, false, false, H::MEETING_ONE},
        {"the messenger", false, false, true, false, H::MEETING_ONE},
        {"both", true, false, true, false, H::MEETING_BOTH},
        {"the messenger and the routed envoy", true, true, true, false, H::MEETING_ONE},
        {"the envoy and no messenger form", true, false, false, true, H::MEETING_ONE},
    };
    for (const auto& c : cases)
    {
        CScriptBattle battle;
        Load(battle);
        CForm* pEnvoy = battle.Player(1)->FindFormByName("Solvane");
        CForm* pMessenger = battle.Form(0, "Temrik");
        ASSERT_NE(pEnvoy, nullptr);
        ASSERT_NE(pMessenger, nullptr);
        SendForm(battle, pEnvoy, c.bEnvoyThere ? vAt : vAway);
        SendForm(battle, pMessenger, c.bMessengerThere ? vAt : vAway);
        battle.RunFrames(2);
        if (c.bEnvoyRouted)
            pEnvoy->AddMorale(-5000, true);
        if (c.bMessengerMissing)
            pMessenger->SetScriptName("Someone");
        battle.RunFrames(1);
        EXPECT_EQ(Emir(battle)->CheckMeetingPoint(), c.nResult) << c.pszWhat;
        EXPECT_EQ(battle.Log().find("Can't get Temrik form") != std::string::npos, c.bMessengerMissing) << c.pszWhat;
    }
}

TEST_F(Scenario4Saved, TwoScoutsLeaveTheColumnPassingOverTheFormThatSlidesUpAndTwoFormsSendNone)
{
    SaveAt(723000, true);
    {
        CScriptBattle battle;
        Load(battle);
        CScriptScenario4Halvard* pEmir = Emir(battle);
        CArmy* pColumn = pEmir->GetColumn();
        ASSERT_EQ(pColumn->GetFormCount(), 4);
        CForm* apColumn[] = {pColumn->GetForm(0), pColumn->GetForm(1), pColumn->GetForm(2), pColumn->GetForm(3)};
        EXPECT_EQ(apColumn[0], EmirsForm(battle));
        const VECTOR vFirst = apColumn[1]->GetPosition();
        pEmir->SendScouts();
        ASSERT_EQ(pEmir->GetScouts().GetCount(), 2);
        EXPECT_EQ(pEmir->GetScouts()[0]->GetForm(), apColumn[1]);
        EXPECT_EQ(pEmir->GetScouts()[1]->GetForm(), apColumn[3]);
        ASSERT_EQ(pColumn->GetFormCount(), 2);
        EXPECT_EQ(pColumn->GetForm(1), apColumn[2]);
        const AArray<D3DXVECTOR2>& aFirst = pEmir->GetScouts()[0]->GetPath();
        ASSERT_EQ(aFirst.GetCount(), 3);
        EXPECT_EQ(aFirst[0], D3DXVECTOR2(4000.0f, -2800.0f));
        EXPECT_EQ(aFirst[2], D3DXVECTOR2(vFirst.x, vFirst.y));
        EXPECT_EQ(pEmir->GetScouts()[1]->GetPath().GetCount(), 4);
        EXPECT_NE(pEmir->GetScoutTimer(), MissionScript::NO_COUNTER);
    }
    CScriptBattle battle;
    Load(battle);
    CScriptScenario4Halvard* pEmir = Emir(battle);
    CArmy* pColumn = pEmir->GetColumn();
    pColumn->RemoveForm(pColumn->GetForm(3));
    pColumn->RemoveForm(pColumn->GetForm(2));
    pEmir->SendScouts();
    EXPECT_EQ(pEmir->GetScouts().GetCount(), 0);
    EXPECT_EQ(pColumn->GetFormCount(), 2);
    EXPECT_NE(battle.Log().find("To few forms in army, do not send scouts"), std::string::npos);
    EXPECT_NE(pEmir->GetScoutTimer(), MissionScript::NO_COUNTER);
}

// The column, or a scout, arrives where it was sent at once: its forms stand there, the army
// with them.
void Arrive(CScriptBattle& battle, CArmy* pArmy, const VECTOR& vPoint)
{
    for (int i = 0; i < pArmy->GetFormCount(); ++i)
        SendForm(battle, pArmy->GetForm(i), vPoint + VECTOR(150.0f * static_cast<float>(i), 0.0f, 0.0f));
    pArmy->SetPosition(vPoint);
    pArmy->SetTargetPosition(vPoint);
    battle.RunFrames(2);
}

// Each scout stands at the point it was last sent to.
void ScoutsArrive(CScriptBattle& battle, CScriptScenario4Halvard& emir)
{
    for (CPatrol* pScout : emir.GetScouts())
        if (pScout->GetCurrent() >= 0 && pScout->GetCurrent() < pScout->GetPath().GetCount() && pScout->GetForm() &&
            !pScout->IsFinished())
        {
            const D3DXVECTOR2& vAt = pScout->GetPath()[pScout->GetCurrent()];
            SendForm(battle, pScout->GetForm(), VECTOR(vAt.x, vAt.y, 0.0f));
        }
    battle.RunFrames(2);
}

// The whole ride with nobody at the meeting point: the first waypoint, the scouts sent once and
// back in the column, the road to its end, the wait at the meeting point, the flight and the
// escape that loses the battle.
TEST(Scenario4, WithNobodyAtTheMeetingPointTheEmirScoutsOnceWaitsAMinuteAndEscapes)
{
    using H = CScriptScenario4Halvard;
    const VECTOR ROAD[] = {{-4443.0f, -6456.0f, 0.0f},
                           {-817.0f, -1977.0f, 0.0f},
                           {-228.0f, -525.0f, 0.0f},
                           {129.0f, 1909.0f, 0.0f},
                           {393.0f, 2215.0f, 0.0f}};
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario4"));
    StopTheComputersAIs(battle);
    battle.RunUntil(663000);
    KillForm(battle.Player(1)->FindFormByName("Solvane"));
    battle.RunUntil(723000);
    H* pEmir = Emir(battle);
    ASSERT_NE(pEmir, nullptr);
    ASSERT_EQ(pEmir->GetStage(), H::STAGE_FIRST_WAYPOINT);
    // On the way, nothing happens.
    EXPECT_NE(pEmir->GetColumn()->GetState(), 0u);
    RunToNextPass(battle);
    EXPECT_EQ(pEmir->GetStage(), H::STAGE_FIRST_WAYPOINT);
    Arrive(battle, pEmir->GetColumn(), ROAD[0]);
    ASSERT_TRUE(RunUntilTrue(battle, 800000, [&] { return pEmir->GetStage() == H::STAGE_ROAD; }));
    EXPECT_NE(battle.Log().find("Halvard reached first waypoint"), std::string::npos);
    Arrive(battle, pEmir->GetColumn(), ROAD[1]);
    ASSERT_TRUE(RunUntilTrue(battle, 800000, [&] { return pEmir->GetStage() == H::STAGE_SCOUTING; }));
    EXPECT_NE(battle.Log().find("Halvard reached waypoint and is suspicious( noone at the meeting point ) so he "
                                "will send scouts"),
              std::string::npos);
    EXPECT_EQ(Shown(battle, 3432), 1);
    EXPECT_EQ(pEmir->GetScouts().GetCount(), 2);
    ASSERT_TRUE(RunUntilTrue(battle, 1300000, [&] {
        ScoutsArrive(battle, *pEmir);
        return pEmir->GetStage() != H::STAGE_SCOUTING;
    }));
    ASSERT_EQ(pEmir->GetStage(), H::STAGE_ROAD);
    EXPECT_TRUE(pEmir->IsSuspicious());
    EXPECT_EQ(pEmir->GetColumn()->GetFormCount(), 4);
    EXPECT_EQ(Shown(battle, 3437), 1);
    EXPECT_NE(battle.Log().find("Scouts returned, Halvard continues"), std::string::npos);
    // Nobody there again: no more scouts, on to the end of the road.
    for (int i = 2; i < 5; ++i)
    {
        Arrive(battle, pEmir->GetColumn(), ROAD[i]);
        ASSERT_TRUE(RunUntilTrue(battle, 1400000, [&] { return pEmir->GetRoad().GetCount() == 4 - i; })) << i;
    }
    Arrive(battle, pEmir->GetColumn(), ROAD[4]);
    ASSERT_TRUE(RunUntilTrue(battle, 1400000, [&] { return pEmir->GetStage() == H::STAGE_MEETING; }));
    EXPECT_EQ(Shown(battle, 3432), 1);
    EXPECT_EQ(pEmir->GetColumn()->IndexOfForm(EmirsForm(battle)), -1);
    const DWORD nWaitFrom = battle.GameTime();
    ASSERT_TRUE(RunUntilTrue(battle, 2000000, [&] { return pEmir->GetStage() == H::STAGE_FLEEING; }));
    EXPECT_GE(battle.GameTime(), nWaitFrom + 60000);
    EXPECT_EQ(Shown(battle, 3439), 1);
    EXPECT_NE(battle.Log().find("Meeting finished"), std::string::npos);
    // At the flee point he escapes, and the battle is lost ten seconds later.
    SendForm(battle, EmirsForm(battle), pEmir->GetFleePoint());
    battle.RunFrames(2);
    ASSERT_TRUE(RunUntilTrue(battle, 2100000, [&] { return battle.Player(1)->HasWon(); }));
    EXPECT_NE(battle.Log().find("Halvard has escaped"), std::string::npos);
    EXPECT_EQ(EmirsForm(battle)->GetState(), CForm::STATE_ROUTED);
    EXPECT_FALSE(battle.Player(0)->HasWon());
}

TEST(Scenario4, EitherTowerRaisesTheAlarmWithOrWithoutItsBeacon)
{
    const struct
    {
        int nTower;
        bool bTemplates;
        bool bLit;
    } cases[] = {{0, true, true}, {1, true, true}, {0, false, false}, {1, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nTower);
        SCOPED_TRACE(c.bTemplates);
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Scenario4"));
        StopTheComputersAIs(battle);
        CEffectManager& effects = battle.Presentation().GetEffectManager();
        for (int i = 0; c.bTemplates && i < 6; ++i)
            effects.AddTemplate(new CEffectTemplate());
        RunToNextPass(battle);
        EXPECT_FALSE(gbWatchTowerAlarm);
        battle.Core().GetVictoryLocations()[c.nTower]->SetOwner(battle.Player(1));
        RunToNextPass(battle);
        RunToNextPass(battle);
        EXPECT_TRUE(gbWatchTowerAlarm);
        EXPECT_EQ(FindScript<IScriptBase>(battle, SOTID_SCENARIO4_WATCHTOWERS), nullptr);
        EXPECT_EQ(battle.Log().find("Beacon effect played succesfully") != std::string::npos, c.bLit);
        // The emir has not appeared: the alarm alone fails the objective.
        EXPECT_EQ(ObjectiveState(battle), CMissionObjective::STATE_FAILED);
    }
}

TEST(Scenario4, TheDefendersGoWhenShotAtOrApproachedAtTheNearerTowerTheFirstOnATie)
{
    const struct
    {
        const char* pszWhat;
        void (*set)(CScriptBattle& battle);
        bool bReleased;
    } cases[] = {
        {"left alone", [](CScriptBattle&) {}, false},
        {"shot at", [](CScriptBattle& b) { b.Player(1)->GetForm(2)->SetFlag(CForm::FLAG_MISSILE_ATTACKED, true); },
         true},
        {"a human form within 1500",
         [](CScriptBattle& b) {
             SendForm(b, b.Form(0, "Knights"), VECTOR(0.0f, 5700.0f, 0.0f));
             b.RunFrames(2);
         },
         true},
        {"a human form he does not command within 1500",
         [](CScriptBattle& b) {
             b.Form(0, "Knights")->SetFlag(CForm::FLAG_MAY_FIGHT_BACK, false);
             SendForm(b, b.Form(0, "Knights"), VECTOR(0.0f, 5700.0f, 0.0f));
             b.RunFrames(2);
         },
         false},
    };
    for (const auto& c : cases)
    {
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Scenario4"));
        RunToNextPass(battle);
        auto* pDefenders = FindScript<CScriptScenario4Defenders>(battle, SOTID_SCENARIO4_DEFENDERS);
        ASSERT_NE(pDefenders, nullptr);
        const CForm* pMiddle = battle.Player(1)->GetForm(2);
        auto isWaiting = [&] {
            for (const CArmyLink& army : pDefenders->GetWaitingArmies())
                if (static_cast<const CArmy*>(army)->IndexOfForm(pMiddle) >= 0)
                    return true;
            return false;
        };
        ASSERT_TRUE(isWaiting()) << c.pszWhat;
        c.set(battle);
        RunToNextPass(battle);
        EXPECT_EQ(isWaiting(), !c.bReleased) << c.pszWhat;
        if (!c.bReleased)
            continue;
        // They attack the tower nearer their centre as they go, the first on a tie, and do not
        // turn back. The five stand about as far from either tower, but their grid, laid out
        // from its left end with a spacing above one, leans to one side.
        auto* pAI = dynamic_cast<CLevel0AI*>(battle.Player(1)->GetAI());
        ASSERT_NE(pAI, nullptr);
        const CVLTamadoSereg* pArmy = nullptr;
        for (CAISeregBase* pSereg : pAI->GetSeregs())
            if (pSereg->GetArmy() && pSereg->GetArmy()->IndexOfForm(pMiddle) >= 0)
                pArmy = dynamic_cast<const CVLTamadoSereg*>(pSereg);
        ASSERT_NE(pArmy, nullptr) << c.pszWhat;
        VECTOR vFirst;
        VECTOR vSecond;
        battle.Core().GetVictoryLocations()[0]->GetPosition(vFirst);
        battle.Core().GetVictoryLocations()[1]->GetPosition(vSecond);
        const VECTOR vCentre = pArmy->GetArmy()->GetFormsCentre();
        const auto squared = [&](const VECTOR& v)
        { return (v.x - vCentre.x) * (v.x - vCentre.x) + (v.y - vCentre.y) * (v.y - vCentre.y); };
        const float fFirst = squared(vFirst);
        const float fSecond = squared(vSecond);
        EXPECT_EQ(pArmy->GetTargetVL(), fFirst > fSecond ? 1 : 0) << c.pszWhat;
        EXPECT_TRUE(pArmy->IsBrave()) << c.pszWhat;
    }
}

TEST(Scenario4, WithoutTheScenariosPiecesOnlyTheScriptConcernedEnds)
{
    CScriptBattle battle;
    battle.AddPlayer(false);
    battle.AddPlayer(true);
    battle.AddForm(0, {"Temrik", 8, 1000, 1000});
    battle.AddForm(1, {"Guard", 8, 3000, 3000, "c_cavalry", "f_c_cavalry", "zart_tomb", false});
    battle.AddScriptKey("SOTID_SCENARIO4_LOADER");
    ASSERT_TRUE(battle.Start());
    RunToNextPass(battle);
    RunToNextPass(battle);
    const std::string sLog = battle.Log();
    // No mission description: the verdict ends; a single computer form: the defenders end.
    EXPECT_NE(sLog.find("Objective count is less then 1"), std::string::npos);
    EXPECT_EQ(FindScript<IScriptBase>(battle, SOTID_SCENARIO4_WIN), nullptr);
    EXPECT_EQ(FindScript<IScriptBase>(battle, SOTID_SCENARIO4_DEFENDERS), nullptr);
    const bool bNoAI = dynamic_cast<CLevel0AI*>(battle.Player(1)->GetAI()) == nullptr;
    EXPECT_NE(sLog.find(bNoAI ? "Can't get AI, script aborted" : "Can't get form, script aborted"), std::string::npos);
    // Without towers the watch goes on; the envoy and the emir wait for their time.
    EXPECT_NE(FindScript<IScriptBase>(battle, SOTID_SCENARIO4_WATCHTOWERS), nullptr);
    EXPECT_NE(Envoy(battle), nullptr);
    EXPECT_NE(Emir(battle), nullptr);
    EXPECT_FALSE(gbWatchTowerAlarm);
}

// Saved with the envoy fleeing, the scouts out and the lose timer running: the loaded battle goes
// on through the same states to the same verdict.
TEST(Scenario4, ASaveInTheMiddleOfTheAmbushGoesOnAsTheBattleItWasSavedFrom)
{
    const VECTOR FIRST(-4443.0f, -6456.0f, 0.0f);
    const VECTOR SECOND(-817.0f, -1977.0f, 0.0f);
    constexpr int CHECKS = 5;
    std::vector<std::uint64_t> aHashes;
    std::vector<BYTE> save;
    DWORD nSavedAt = 0;
    {
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Scenario4"));
        StopTheComputersAIs(battle);
        battle.RunUntil(723000);
        CScriptScenario4Halvard* pEmir = Emir(battle);
        ASSERT_NE(pEmir, nullptr);
        Arrive(battle, pEmir->GetColumn(), FIRST);
        ASSERT_TRUE(RunUntilTrue(battle, 800000, [&] { return pEmir->GetStage() == CScriptScenario4Halvard::STAGE_ROAD; }));
        Arrive(battle, pEmir->GetColumn(), SECOND);
        ASSERT_TRUE(
            RunUntilTrue(battle, 800000, [&] { return pEmir->GetStage() == CScriptScenario4Halvard::STAGE_SCOUTING; }));
        ASSERT_EQ(pEmir->GetScouts().GetCount(), 2);
        EmirsForm(battle)->AddMorale(-5000, true);
        ASSERT_TRUE(RunUntilTrue(battle, 900000, [&] {
            return FindScript<CScriptScenario4Win>(battle, SOTID_SCENARIO4_WIN)->GetLoseTimer() != MissionScript::NO_COUNTER;
        }));
        battle.Player(1)->FindFormByName("Solvane")->SetFlag(CForm::FLAG_MISSILE_ATTACKED, true);
        RunToNextPass(battle);
        ASSERT_EQ(Envoy(battle)->GetStage(), CScriptScenario4Solvane::STAGE_FLEEING);
        save = battle.Save();
        ASSERT_FALSE(save.empty());
        nSavedAt = battle.RealMs();
        for (int i = 0; i < CHECKS; ++i)
        {
            battle.RunFrames(100);
            aHashes.push_back(battle.Hash());
        }
        ASSERT_TRUE(battle.Player(1)->HasWon());
    }
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario4"));
    ASSERT_TRUE(battle.Load(save, nSavedAt));
    ASSERT_NE(Emir(battle), nullptr);
    EXPECT_EQ(Emir(battle)->GetScouts().GetCount(), 2);
    EXPECT_EQ(Envoy(battle)->GetStage(), CScriptScenario4Solvane::STAGE_FLEEING);
    for (int i = 0; i < CHECKS; ++i)
    {
        battle.RunFrames(100);
        EXPECT_EQ(battle.Hash(), aHashes[static_cast<size_t>(i)]) << i;
    }
    EXPECT_TRUE(battle.Player(1)->HasWon());
    EXPECT_FALSE(battle.Player(0)->HasWon());
}

namespace
{
const VECTOR SCENARIO4_ROAD[] = {{-4443.0f, -6456.0f, 0.0f},
                                 {-817.0f, -1977.0f, 0.0f},
                                 {-228.0f, -525.0f, 0.0f},
                                 {129.0f, 1909.0f, 0.0f},
                                 {393.0f, 2215.0f, 0.0f}};

// The column at the first waypoint and on the road, the next waypoint ordered.
bool RideToTheRoad(CScriptBattle& battle)
{
    CScriptScenario4Halvard* pEmir = Emir(battle);
    Arrive(battle, pEmir->GetColumn(), SCENARIO4_ROAD[0]);
    return RunUntilTrue(battle, 900000,
                        [&] { return pEmir->GetStage() == CScriptScenario4Halvard::STAGE_ROAD; });
}

// With the envoy waiting at the meeting point, the column rides the road to its end and the emir
// goes on alone to the meeting.
bool RideToTheMeeting(CScriptBattle& battle)
{
    using H = CScriptScenario4Halvard;
    SendForm(battle, battle.Player(1)->FindFormByName("Solvane"), gvMeetingPoint);
    battle.RunFrames(2);
    if (!RideToTheRoad(battle))
        return false;
    H* pEmir = Emir(battle);
    for (int i = 1; i < 5; ++i)
    {
        Arrive(battle, pEmir->GetColumn(), SCENARIO4_ROAD[i]);
        if (!RunUntilTrue(battle, 1200000,
                          [&] {
                              return pEmir->GetRoad().GetCount() == 3 - i ||
                                     pEmir->GetStage() == H::STAGE_MEETING;
                          }))
            return false;
    }
    return pEmir->GetStage() == H::STAGE_MEETING;
}

int CountLines(const std::string& sLog, const std::string& sLine)
{
    int nCount = 0;
    for (size_t n = sLog.find(sLine); n != std::string::npos; n = sLog.find(sLine, n + 1))
        ++nCount;
    return nCount;
}

void RemoveTimer(CScriptBattle& battle, DWORD nTimer)
{
    ASSERT_NE(nTimer, MissionScript::NO_COUNTER);
    ASSERT_TRUE(battle.Core().GetTimeLog()->Exists(nTimer));
    battle.Core().GetTimeLog()->Remove(nTimer);
}
} // namespace

// A timer gone from the clock: the verdict and the envoy's warning end with their line, the
// scouting falls back to the road, the meeting logs and tries again in the next pass.
TEST_F(Scenario4Saved, UnreadableTimersEndOnlyTheirScriptOrAreTriedAgain)
{
    using H = CScriptScenario4Halvard;
    SaveAt(723000, true);
    {
        SCOPED_TRACE("the lose timer");
        CScriptBattle battle;
        Load(battle);
        EmirsForm(battle)->AddMorale(-5000, true);
        RunToNextPass(battle);
        auto* pWin = FindScript<CScriptScenario4Win>(battle, SOTID_SCENARIO4_WIN);
        ASSERT_NE(pWin, nullptr);
        RemoveTimer(battle, pWin->GetLoseTimer());
        RunToNextPass(battle);
        EXPECT_EQ(FindScript<CScriptScenario4Win>(battle, SOTID_SCENARIO4_WIN), nullptr);
        EXPECT_EQ(CountLines(battle.Log(), "Can't get timer, script aborted"), 1);
        battle.RunUntil(battle.GameTime() + 15000);
        EXPECT_FALSE(battle.Player(0)->HasWon());
        EXPECT_FALSE(battle.Player(1)->HasWon());
        EXPECT_NE(Emir(battle), nullptr);
    }
    {
        SCOPED_TRACE("the scout timer");
        CScriptBattle battle;
        Load(battle);
        KillForm(battle.Player(1)->FindFormByName("Solvane"));
        ASSERT_TRUE(RideToTheRoad(battle));
        Arrive(battle, Emir(battle)->GetColumn(), SCENARIO4_ROAD[1]);
        ASSERT_TRUE(
            RunUntilTrue(battle, 900000, [&] { return Emir(battle)->GetStage() == H::STAGE_SCOUTING; }));
        RemoveTimer(battle, Emir(battle)->GetScoutTimer());
        RunToNextPass(battle);
        EXPECT_EQ(Emir(battle)->GetStage(), H::STAGE_ROAD);
        EXPECT_FALSE(Emir(battle)->IsSuspicious());
        EXPECT_EQ(Emir(battle)->GetScouts().GetCount(), 2);
    }
    {
        SCOPED_TRACE("the meeting timer");
        CScriptBattle battle;
        Load(battle);
        ASSERT_TRUE(RideToTheMeeting(battle));
        RemoveTimer(battle, Emir(battle)->GetMeetingTimer());
        RunToNextPass(battle);
        RunToNextPass(battle);
        EXPECT_EQ(CountLines(battle.Log(), "Can't get meeting timer, how is this possible?"), 2);
        EXPECT_EQ(Emir(battle)->GetStage(), H::STAGE_MEETING);
        battle.RunUntil(battle.GameTime() + 70000);
        EXPECT_EQ(Emir(battle)->GetStage(), H::STAGE_MEETING);
        EXPECT_EQ(Shown(battle, 3439), 0);
    }
}

TEST_F(Scenario4Saved, AnUnreadableWarningTimerEndsTheEnvoysScriptWithoutTheWarning)
{
    SaveAt(663000, true);
    CScriptBattle battle;
    Load(battle);
    CForm* pEnvoy = battle.Player(1)->FindFormByName("Solvane");
    pEnvoy->SetFlag(CForm::FLAG_MISSILE_ATTACKED, true);
    RunToNextPass(battle);
    ASSERT_EQ(Envoy(battle)->GetStage(), CScriptScenario4Solvane::STAGE_FLEEING);
    SendForm(battle, pEnvoy, Envoy(battle)->GetFleePoint());
    battle.RunFrames(2);
    ASSERT_TRUE(RunUntilTrue(
        battle, 800000, [&] { return Envoy(battle)->GetStage() == CScriptScenario4Solvane::STAGE_ESCAPED; }));
    RemoveTimer(battle, Envoy(battle)->GetReinforcementTimer());
    RunToNextPass(battle);
    EXPECT_EQ(Envoy(battle), nullptr);
    EXPECT_EQ(CountLines(battle.Log(), "Can't get timer, script aborted"), 1);
    battle.RunUntil(battle.GameTime() + 200000);
    EXPECT_EQ(battle.Player(1)->FindFormByName("SolvaneReinforcement"), nullptr);
    EXPECT_EQ(Shown(battle, 3462), 0);
}

// A bodyguard in a fight: the emir rides off alone and the column goes to the AI, brave; the
// emir himself in a fight does not flee at all.
TEST_F(Scenario4Saved, AFightingBodyguardSendsTheEmirOffAloneAndTheColumnToTheAI)
{
    using H = CScriptScenario4Halvard;
    SaveAt(723000, false);
    ASSERT_FALSE(gbWatchTowerAlarm);
    {
        CScriptBattle battle;
        Load(battle);
        ASSERT_NE(Emir(battle), nullptr);
        CArmy* pColumn = Emir(battle)->GetColumn();
        ASSERT_NE(pColumn, nullptr);
        ASSERT_EQ(pColumn->GetFormCount(), 4);
        CForm* apGuards[] = {pColumn->GetForm(1), pColumn->GetForm(2), pColumn->GetForm(3)};
        apGuards[1]->SetFlag(CForm::FLAG_MELEE_FIGHTING, true);
        RunToNextPass(battle);
        H* pEmir = Emir(battle);
        EXPECT_EQ(pEmir->GetStage(), H::STAGE_FLEEING);
        EXPECT_EQ(pEmir->GetColumn(), nullptr);
        EXPECT_EQ(Shown(battle, 3434), 1);
        EXPECT_NE(battle.Log().find("Human detected( already fighting )"), std::string::npos);
        EXPECT_EQ(battle.Log().find("Do not flee since, Halvard is fighting"), std::string::npos);
        EXPECT_NE(pEmir->GetFleePoint(), VECTOR());
        const CForm* pHalvard = EmirsForm(battle);
        EXPECT_EQ(pHalvard->GetArmy(), nullptr);
        auto* pAI = dynamic_cast<CLevel0AI*>(battle.Player(1)->GetAI());
        ASSERT_NE(pAI, nullptr);
        const CAISeregBase* pGuardsArmy = nullptr;
        for (CAISeregBase* pSereg : pAI->GetSeregs())
            if (pSereg->GetArmy() && pSereg->GetArmy()->IndexOfForm(apGuards[0]) >= 0)
                pGuardsArmy = pSereg;
        ASSERT_NE(pGuardsArmy, nullptr);
        EXPECT_TRUE(pGuardsArmy->IsBrave());
        EXPECT_EQ(pGuardsArmy->GetArmy()->GetFormCount(), 3);
        EXPECT_EQ(pGuardsArmy->GetArmy()->IndexOfForm(pHalvard), -1);
    }
    CScriptBattle battle;
    Load(battle);
    EmirsForm(battle)->SetFlag(CForm::FLAG_MELEE_FIGHTING, true);
    RunToNextPass(battle);
    EXPECT_EQ(Emir(battle)->GetStage(), H::STAGE_FIRST_WAYPOINT);
    EXPECT_NE(Emir(battle)->GetColumn(), nullptr);
    EXPECT_EQ(Shown(battle, 3434), 1);
    EXPECT_NE(battle.Log().find("Do not flee since, Halvard is fighting"), std::string::npos);
}

namespace
{
// The AI army that holds the form; null when none does.
const CVLTamadoSereg* AIArmyOf(CScriptBattle& battle, const CForm* pForm)
{
    auto* pAI = dynamic_cast<CLevel0AI*>(battle.Player(1)->GetAI());
    for (CAISeregBase* pSereg : pAI ? pAI->GetSeregs() : AArray<CAISeregBase*>())
        if (pSereg->GetArmy() && pSereg->GetArmy()->IndexOfForm(pForm) >= 0)
            return dynamic_cast<const CVLTamadoSereg*>(pSereg);
    return nullptr;
}

const CForm* FirstEnvoysMan(CScriptBattle& battle)
{
    for (int i = 0; i < battle.Player(1)->GetFormCount(); ++i)
        if (battle.Player(1)->GetForm(i)->GetScriptName() == "SolvaneReinforcement")
            return battle.Player(1)->GetForm(i);
    return nullptr;
}
} // namespace

// With the AI running: the envoy's men go to it and at the cell under the emir, brave; without
// the emir they go without a target; with the emir off the net the line says so.
TEST_F(Scenario4Saved, TheWarningPartyGoesToTheAIAtTheEmirsCell)
{
    SaveAt(663000, false);
    enum EEmir
    {
        RIDING,
        NOT_THERE,
        OFF_THE_NET
    };
    for (EEmir emir : {RIDING, NOT_THERE, OFF_THE_NET})
    {
        SCOPED_TRACE(emir);
        CScriptBattle battle;
        Load(battle);
        CForm* pEnvoy = battle.Player(1)->FindFormByName("Solvane");
        ASSERT_NE(pEnvoy, nullptr);
        pEnvoy->SetFlag(CForm::FLAG_MISSILE_ATTACKED, true);
        RunToNextPass(battle);
        ASSERT_EQ(Envoy(battle)->GetStage(), CScriptScenario4Solvane::STAGE_FLEEING);
        SendForm(battle, pEnvoy, Envoy(battle)->GetFleePoint());
        battle.RunFrames(2);
        ASSERT_TRUE(RunUntilTrue(
            battle, 800000,
            [&] { return Envoy(battle)->GetStage() == CScriptScenario4Solvane::STAGE_ESCAPED; }));
        battle.RunUntil(battle.GameTime() + 176000);
        ASSERT_NE(EmirsForm(battle), nullptr);
        CForm* pHalvard = EmirsForm(battle);
        if (emir == NOT_THERE)
            pHalvard->SetScriptName("Someone");
        else if (emir == OFF_THE_NET)
        {
            pHalvard->SetOffNet(true);
            pHalvard->SetInitialPosition(SPositionDir(-40000.0f, -40000.0f, 0.0f));
        }
        ASSERT_TRUE(RunUntilTrue(battle, 1000000, [&] { return Envoy(battle) == nullptr; }));
        const CForm* pMan = FirstEnvoysMan(battle);
        ASSERT_NE(pMan, nullptr);
        const CVLTamadoSereg* pParty = AIArmyOf(battle, pMan);
        ASSERT_NE(pParty, nullptr);
        EXPECT_EQ(pParty->GetArmy()->GetFormCount(), 2);
        const std::string sLog = battle.Log();
        EXPECT_EQ(sLog.find("Can't get tereppont \n") != std::string::npos, emir == OFF_THE_NET);
        if (emir == RIDING)
        {
            EXPECT_EQ(pParty->GetTargetCellOf(),
                      battle.Core().GetBattleNet()->GetCell(pHalvard->GetPosition()));
            EXPECT_TRUE(pParty->IsBrave());
        }
        else
        {
            EXPECT_EQ(pParty->GetTargetCellOf(), nullptr);
            EXPECT_FALSE(pParty->IsBrave());
        }
    }
}

// Live: a scout rides out on its route; a human form within 1500 alarms it and it rides back,
// and once it is beside the emir it makes him flee.
TEST_F(Scenario4Saved, AHumanNearAMovingScoutAlarmsItAndItsReturnMakesTheEmirFlee)
{
    using H = CScriptScenario4Halvard;
    SaveAt(723000, true);
    CScriptBattle battle;
    Load(battle);
    KillForm(battle.Player(1)->FindFormByName("Solvane"));
    ASSERT_TRUE(RideToTheRoad(battle));
    H* pEmir = Emir(battle);
    Arrive(battle, pEmir->GetColumn(), SCENARIO4_ROAD[1]);
    ASSERT_TRUE(RunUntilTrue(battle, 900000, [&] { return pEmir->GetStage() == H::STAGE_SCOUTING; }));
    ASSERT_EQ(pEmir->GetScouts().GetCount(), 2);
    CPatrol* pScout = pEmir->GetScouts()[0];
    CForm* pScoutForm = pScout->GetForm();
    const VECTOR vHome = pScoutForm->GetPosition();
    const VECTOR vFirst(4000.0f, -2800.0f, 0.0f);
    ASSERT_TRUE(RunUntilTrue(
        battle, 1100000, [&] { return DistanceSq2D(pScoutForm->GetPosition(), vHome) > 2700.0f * 2700.0f; }));
    EXPECT_FALSE(pScout->IsAlarmed());
    EXPECT_FALSE(pScout->IsStanding());
    VECTOR vAhead = vFirst - pScoutForm->GetPosition();
    vAhead.z = 0.0f;
    vAhead.Normalize();
    vAhead *= 1300.0f;
    CForm* pKnights = battle.Form(0, "Knights");
    SendForm(battle, pKnights, pScoutForm->GetPosition() + vAhead);
    battle.RunFrames(2);
    RunToNextPass(battle);
    ASSERT_EQ(pEmir->GetStage(), H::STAGE_SCOUTING);
    EXPECT_TRUE(pScout->IsAlarmed());
    EXPECT_EQ(battle.Log().find("Human detected"), std::string::npos);
    KillForm(pKnights);
    // The scout rides back to where it set off, its slot in the column; the column of forms of
    // real size has laid out its forms anew since, so that slot lies far off the emir. Its way
    // back here ends beside the emir instead.
    const VECTOR vEmirAt = EmirsForm(battle)->GetPosition();
    pScout->GetPath()[pScout->GetPath().GetCount() - 1] = D3DXVECTOR2(vEmirAt.x, vEmirAt.y);
    pScout->MoveToLastPoint(true);
    ASSERT_TRUE(RunUntilTrue(battle, 1300000, [&] { return pEmir->GetStage() == H::STAGE_FLEEING; }));
    EXPECT_LT(DistanceSq2D(pScoutForm->GetPosition(), EmirsForm(battle)->GetPosition()), 500.0f * 500.0f);
    EXPECT_NE(battle.Log().find("Human detected( alarmed scout )"), std::string::npos);
    EXPECT_EQ(Shown(battle, 3430), 1);
    EXPECT_EQ(pEmir->GetScouts().GetCount(), 0);
}

namespace
{
// The game shell's sound manager while the test runs: initialised on the null output, with the
// beacon's sound loaded.
class CBeaconSound
{
public:
    CBeaconSound() : m_sound(nullptr, gpGameShell->GetLogger())
    {
        // A sound's name is a data name, relative to the folder the game runs in.
        m_bReady = m_sound.InitializeSound(nullptr) &&
                   soundtest::WriteWave("beacon.wav", 1, 22050, 16, 22050) &&
                   m_sound.PreloadSound("beacon.wav", 73, false);
        gpGameShell->SetSoundManager(&m_sound);
    }
    ~CBeaconSound() { gpGameShell->SetSoundManager(nullptr); }
    CBeaconSound(const CBeaconSound&) = delete;
    CBeaconSound& operator=(const CBeaconSound&) = delete;

    CTempDir m_dir;
    CQBSoundManager m_sound;
    bool m_bReady = false;
};
} // namespace

// The beacon's sound is asked of the sound manager at the beacon's place with the attenuation
// distances of the constants, the lower tower's beacon for tower 0, the other's for tower 1.
TEST(Scenario4, TheBeaconSoundsAtItsTowersMarkerWithTheConstantsDistances)
{
    const struct
    {
        int nTower;
        float x;
    } cases[] = {{0, -6000.0f}, {1, 6000.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nTower);
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Scenario4"));
        StopTheComputersAIs(battle);
        CBeaconSound beacon;
        ASSERT_TRUE(beacon.m_bReady);
        CEffectManager& effects = battle.Presentation().GetEffectManager();
        for (int i = 0; i < 6; ++i)
            effects.AddTemplate(new CEffectTemplate());
        RunToNextPass(battle);
        EXPECT_EQ(beacon.m_sound.GetActiveDescriptorCount(), 0);
        battle.Core().GetVictoryLocations()[c.nTower]->SetOwner(battle.Player(1));
        RunToNextPass(battle);
        RunToNextPass(battle);
        ASSERT_TRUE(gbWatchTowerAlarm);
        ASSERT_EQ(beacon.m_sound.GetActiveDescriptorCount(), 1);
        const auto* pPlayed =
            dynamic_cast<const CPseudo3DSoundDescriptor*>(beacon.m_sound.GetActiveDescriptor(0));
        ASSERT_NE(pPlayed, nullptr);
        EXPECT_EQ(pPlayed->GetId(), 73u);
        EXPECT_EQ(pPlayed->GetPosition().x, c.x);
        EXPECT_EQ(pPlayed->GetPosition().y, 3100.0f);
        EXPECT_EQ(pPlayed->GetMinDistance(), 100);
        EXPECT_EQ(pPlayed->GetMaxDistance(), 3500);
    }
}
