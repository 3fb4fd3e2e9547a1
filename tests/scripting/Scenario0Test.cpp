// Scenario 0 driven on its test battle by stepping the game: the guards at their posts and
// their alarm, the reinforcements released step by step with their saved state, the two
// ambushes, the verdicts of a won and of a lost run, and a set-up without the scenario's forms.

#include "engine/scene/HeadlessScriptPresentation.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/forces/players/Player.h"
#include "system/gamedata/MissionDesc.h"
#include "system/scripting/Guard.h"
#include "system/scripting/scripts/scenario0/Scenario0Ambushers.h"
#include "system/scripting/scripts/scenario0/Scenario0Defenders.h"
#include "system/scripting/scripts/scenario0/Scenario0Reinforcement.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "tests/scripting/MissionTestSupport.h"
#include "tests/scripting/ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The victory location the scenario is fought over. The tests send the knights here to capture it,
// and the objective's marker is expected 500 above it in y, at 3500.
const VECTOR LOCATION(0.0f, 3000.0f, 0.0f);

// The script is looked up anew on each call, because it ends during a battle once its steps are
// used up. A null result then means that it is gone, so callers check for null before they rely on
// it.
CScriptScenario0Reinforcement* Reinforcement(CScriptBattle& battle)
{
    return FindScript<CScriptScenario0Reinforcement>(battle, SOTID_SCENARIO0_REINFORCEMENT);
}

// Null once the script has ended, as it does when the guards go over to the AI or when the set-up
// has no guards.
CScriptScenario0Defenders* Defenders(CScriptBattle& battle)
{
    return FindScript<CScriptScenario0Defenders>(battle, SOTID_SCENARIO0_DEFENDERS);
}

// Kills the forms nFirst to nFirst + nCount - 1 of player 1, the computer. A call with 5 and 3
// kills the forms 5, 6 and 7. The range must lie within the forms the player has.
void KillComputerForms(CScriptBattle& battle, int nFirst, int nCount)
{
    for (int i = nFirst; i < nFirst + nCount; ++i)
        KillForm(battle.Player(1)->GetForm(i));
}

// Whether the human may command the form, read from the flag that the held-back reinforcements
// lack until their step releases them.
bool Controllable(CScriptBattle& battle, int nForm)
{
    return battle.Player(0)->GetForm(nForm)->GetFlag(CForm::FLAG_MAY_FIGHT_BACK);
}

// The knights take the location once its guards and the second ambush have fallen.
void TakeTheLocation(CScriptBattle& battle)
{
    // The order goes out before the guards are killed, so the knights are already on their way.
    // Forms 8 and 9 are the second ambush and 10 to 20 the eleven guards; killed together they
    // leave nobody of either group to contest the capture.
    SendForm(battle, battle.Form(0, "Knights"), LOCATION);
    for (int i = 8; i <= 20; ++i)
        KillForm(battle.Player(1)->GetForm(i));
    // Steps a second of game time at a time, for at most 60 seconds, and stops as soon as the
    // verdict takes the game out of GS_RUNNING. Running out of steps is not reported here, so
    // callers check the win themselves.
    for (int i = 0; i < 60 && battle.Core().GetGameState() == CCore::GS_RUNNING; ++i)
        battle.RunUntil(battle.GameTime() + 1000);
}
} // namespace

// The reinforcements are the human's forms 6 to 11, released two at a time as the computer's dead
// forms reach the count of the next step. Two dead are enough for the first step, the second needs
// five and the third eight.
TEST(Scenario0, TheGuardsStandAtTheirPostsAndTheReinforcementsComeStepByStep)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario0"));
    // FirstMissing gives back an empty string when the log holds every line. The loader has added
    // the other scripts and is deleted by the time StartMission returns.
    EXPECT_EQ(FirstMissing(battle.Log(), {"Script SOTID_SCENARIO0_LOADER added", "Script SOTID_SCENARIO0_WIN added",
                                          "Script SOTID_SCENARIO0_DEFENDERS added",
                                          "Script SOTID_SCENARIO0_REINFORCEMENT added",
                                          "Script SOTID_SCENARIO0_AMBUSHERS added",
                                          "Script SOTID_GENERAL_DIFFICULTY_LEVEL added",
                                          "Script deleted, name: SOTID_SCENARIO0_LOADER"}),
              "");
    const CMissionObjective* pMain = battle.MissionManager().GetMissionDesc()->GetObjective(0);
    ASSERT_EQ(pMain->GetWorldPoints().GetCount(), 1);
    EXPECT_EQ(pMain->GetWorldPoints()[0].y, LOCATION.y + 500.0f);
    battle.RunUntil(2000);
    // The eleven guards in their six groups: two, one, two (with the lookout), three, one, two.
    ASSERT_NE(Defenders(battle), nullptr);
    ASSERT_TRUE(Defenders(battle)->IsSetUp());
    ASSERT_EQ(Defenders(battle)->GetGuardCount(), 6);
    int nArmies = 0;
    for (int i = 0; i < 6; ++i)
    {
        // The comparison adds 1 for a group with an army and 0 for one without.
        nArmies += Defenders(battle)->GetGuard(i)->GetArmy() != nullptr;
        EXPECT_EQ(Defenders(battle)->GetAlarm(i), 0);
    }
    // Only groups of more than one form get an army. Of the sizes 2, 1, 2, 3, 1 and 2, which add
    // up to eleven, four qualify.
    EXPECT_EQ(nArmies, 4);

    // Held back: neither the player's to command nor counted for the loss.
    for (int i = 6; i < 12; ++i)
        EXPECT_FALSE(Controllable(battle, i)) << i;
    // Five of the camp fall at once: one step a run all the same.
    KillComputerForms(battle, 0, 5);
    // Five dead satisfy the first step and the second alike, yet this run takes only the first:
    // forms 6 and 7 are released, the next form is 8 and two steps remain.
    battle.RunUntil(3000);
    EXPECT_EQ(Reinforcement(battle)->GetNextForm(), 8);
    EXPECT_EQ(Reinforcement(battle)->GetSteps().GetCount(), 2);
    EXPECT_TRUE(Controllable(battle, 6));
    EXPECT_TRUE(Controllable(battle, 7));
    EXPECT_FALSE(Controllable(battle, 8));
    // The next run takes the second step for the same five dead and releases forms 8 and 9.
    battle.RunUntil(4000);
    EXPECT_EQ(Reinforcement(battle)->GetNextForm(), 10);
    EXPECT_TRUE(Controllable(battle, 9));
    EXPECT_FALSE(Controllable(battle, 10));
    battle.RunUntil(6000);
    EXPECT_EQ(Reinforcement(battle)->GetNextForm(), 10) << "the third step needs eight";
    // Forms 5, 6 and 7 bring the dead from five to eight, which is what the last step waits for.
    KillComputerForms(battle, 5, 3);
    battle.RunUntil(7000);
    EXPECT_TRUE(Controllable(battle, 11));
    // The script must still exist here with an empty list; it is deleted only at the run after the
    // one that took its last step.
    EXPECT_EQ(Reinforcement(battle)->GetSteps().GetCount(), 0);
    battle.RunUntil(8000);
    EXPECT_EQ(Reinforcement(battle), nullptr) << "ends once no step is left";
    // The released forms walk to their release points.
    EXPECT_TRUE(battle.Player(0)->GetForm(6)->IsMovingState());
    const std::string sLog = battle.Log();
    size_t nAt = 0;
    int nSteps = 0;
    while ((nAt = sLog.find("Reinforcements have arrived for human", nAt)) != std::string::npos)
    {
        ++nSteps;
        // Moves past the start of the match just found. Without it the next search would find the
        // same line again and the loop would not end.
        ++nAt;
    }
    EXPECT_EQ(nSteps, 3);
}

// Follows one battle from a single alarm to the point where the computer's strength ratio falls
// below one half, then loads the save made in between into a second battle to see that the alarm
// came back with it.
TEST(Scenario0, AGuardThatSeesTheHumanIsAlarmedAndTheWeakComputerGetsItsGuards)
{
    std::vector<BYTE> save;
    DWORD nSavedAtReal = 0;
    // Stays -1 until an alarmed guard is found. It is declared outside the block because the index
    // is used again on the loaded battle.
    int nAlarmed = -1;
    {
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Scenario0"));
        battle.RunUntil(2000);
        // The single guard at (2000, 1000) sees the lancers.
        SendForm(battle, battle.Form(0, "Lancers"), VECTOR(2000.0f, 200.0f, 0.0f));
        battle.RunUntil(4000);
        for (int i = 0; i < Defenders(battle)->GetGuardCount(); ++i)
            if (Defenders(battle)->GetAlarm(i) == 1)
            {
                EXPECT_EQ(nAlarmed, -1) << "one guard alarmed only";
                nAlarmed = i;
            }
        ASSERT_GE(nAlarmed, 0);
        // Counted from form 10, groups of two, one and two put the lone guard at form 12 and the
        // lookout in the third group at form 14.
        EXPECT_EQ(Defenders(battle)->GetGuard(nAlarmed)->GetForm(), battle.Player(1)->GetForm(12));
        EXPECT_EQ(battle.Player(1)->GetForm(12)->GetEngageRadius(), 3500);
        ASSERT_NE(dynamic_cast<CLevel0AI*>(battle.Player(1)->GetAI()), nullptr);
        // The ratio has to be at least one half before the losses, or the drop checked further
        // down would prove nothing.
        EXPECT_GE(dynamic_cast<CLevel0AI*>(battle.Player(1)->GetAI())->GetStrengthRatio(), 0.5f);
        // The alarm is kept by the save.
        save = battle.Save();
        // Load takes the real time of the save along with its bytes, so the two are kept together.
        nSavedAtReal = battle.RealMs();
        // The camp and the ambushes fall: the computer is weak now, as its AI's next refresh of
        // its strengths finds.
        KillComputerForms(battle, 0, 10);
        // Forms 21 and 22 are the first ambush; the second, forms 8 and 9, fell with the call
        // before.
        KillComputerForms(battle, 21, 2);
        battle.RunUntil(7000);
        EXPECT_LT(dynamic_cast<CLevel0AI*>(battle.Player(1)->GetAI())->GetStrengthRatio(), 0.5f);
        EXPECT_NE(battle.Log().find("Add all guards 2 AI"), std::string::npos);
        // With its guards given to the AI the defenders script has no more to do and ends, whereas
        // the ambushers script is still there.
        EXPECT_EQ(Defenders(battle), nullptr);
        auto* pAmbushers = FindScript<CScriptScenario0Ambushers>(battle, SOTID_SCENARIO0_AMBUSHERS);
        ASSERT_NE(pAmbushers, nullptr);
        EXPECT_TRUE(pAmbushers->IsSecondSent()) << "a weak computer sends the second ambush";
        EXPECT_FALSE(pAmbushers->IsFirstSent());
    }
    CScriptBattle battle;
    // A save is loaded over a running battle of the same mission, so the mission is started first.
    ASSERT_TRUE(battle.StartMission("Scenario0"));
    ASSERT_TRUE(battle.Load(save, nSavedAtReal));
    ASSERT_NE(Defenders(battle), nullptr);
    EXPECT_EQ(Defenders(battle)->GetAlarm(nAlarmed), 1);
}

// The knights' advance on the location sets off the second ambush within two seconds of the order,
// and the capture then brings the verdict, the objective's state and a single message.
TEST(Scenario0, TakingTheLocationWinsAndTheSecondAmbushFallsOnIt)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario0"));
    battle.RunUntil(2000);
    SendForm(battle, battle.Form(0, "Knights"), LOCATION);
    battle.RunUntil(4000);
    auto* pAmbushers = FindScript<CScriptScenario0Ambushers>(battle, SOTID_SCENARIO0_AMBUSHERS);
    ASSERT_NE(pAmbushers, nullptr);
    EXPECT_TRUE(pAmbushers->IsSecondSent());
    // The guards near the location are alarmed and fight; they are killed to let the capture end.
    for (int i = 10; i <= 20; ++i)
        KillForm(battle.Player(1)->GetForm(i));
    // With the guards killed above, the same forms 8 to 20 are dead as after TakeTheLocation.
    KillComputerForms(battle, 8, 2);
    battle.RunUntil(60000);
    EXPECT_NE(battle.Log().find("Human has occupied VL"), std::string::npos);
    EXPECT_TRUE(battle.Player(0)->HasWon());
    EXPECT_FALSE(battle.Player(1)->HasWon());
    EXPECT_EQ(battle.MissionManager().GetMissionDesc()->GetObjective(0)->GetState(),
              CMissionObjective::STATE_ACCOMPLISHED);
    const std::vector<std::string>& aShown = battle.Presentation().GetBattleCore().GetRequests();
    EXPECT_EQ(CountOf(aShown, "ShowMessage 2544 15000 53"), 1);
    // The verdict takes the game out of GS_RUNNING, the change that TakeTheLocation's loop watches
    // for.
    EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_PLAYERSONLY);
}

TEST(Scenario0, TheLookoutInMeleeSendsTheFirstAmbush)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario0"));
    battle.RunUntil(2000);
    CForm* pLookout = battle.Player(1)->GetForm(14);
    // The knights are sent to a point 150 short of the lookout in y, close enough for a melee to
    // start.
    SendForm(battle, battle.Form(0, "Knights"), pLookout->GetPosition() + VECTOR(0.0f, -150.0f, 0.0f));
    auto* pAmbushers = FindScript<CScriptScenario0Ambushers>(battle, SOTID_SCENARIO0_AMBUSHERS);
    ASSERT_NE(pAmbushers, nullptr);
    for (int i = 0; i < 30 && !pAmbushers->IsFirstSent(); ++i)
        battle.RunUntil(battle.GameTime() + 1000);
    // The loop also ends after 30 seconds without an ambush, so the result is checked once more.
    EXPECT_TRUE(pAmbushers->IsFirstSent());
    // The two forms of the first ambush became one army for the AI.
    ASSERT_NE(battle.Player(1)->GetForm(21)->GetArmy(), nullptr);
    // Two forms without an army would compare equal as well, which is why the army of form 21 is
    // first required to exist.
    EXPECT_EQ(battle.Player(1)->GetForm(21)->GetArmy(), battle.Player(1)->GetForm(22)->GetArmy());
}

// Only the six commanded forms, 0 to 5, are killed. Forms 6 to 11 are alive but not yet released,
// so they do not keep the human from being eliminated.
TEST(Scenario0, WithOnlyReinforcementsLeftTheHumanHasLost)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario0"));
    battle.RunUntil(2000);
    for (int i = 0; i < 6; ++i)
        KillForm(battle.Player(0)->GetForm(i));
    battle.RunUntil(4000);
    EXPECT_NE(battle.Log().find("Human has lost( eliminated )"), std::string::npos);
    EXPECT_TRUE(battle.Player(1)->HasWon());
    EXPECT_FALSE(battle.Player(0)->HasWon());
    EXPECT_EQ(CountOf(battle.Presentation().GetBattleCore().GetRequests(), "ShowMessage 2545 15000 53"), 1);
    EXPECT_EQ(battle.MissionManager().GetMissionDesc()->GetObjective(0)->GetState(), CMissionObjective::STATE_FAILED);
}

// The first battle is saved after its first step, then played on to give the hash to compare with.
// The loaded battle gets the same kills and runs to the same game time, so both must reach the
// same state.
TEST(Scenario0, SavedBetweenReinforcementStepsItGoesOnToTheSameState)
{
    std::vector<BYTE> save;
    DWORD nSavedAtReal = 0;
    std::uint64_t nHashAfter = 0;
    {
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Scenario0"));
        battle.RunUntil(2000);
        KillComputerForms(battle, 0, 2);
        battle.RunUntil(3500);
        ASSERT_EQ(Reinforcement(battle)->GetNextForm(), 8);
        save = battle.Save();
        nSavedAtReal = battle.RealMs();
        KillComputerForms(battle, 2, 3);
        battle.RunUntil(6000);
        EXPECT_EQ(Reinforcement(battle)->GetNextForm(), 10);
        // Taken before TakeTheLocation, at game time 6000, the moment at which the loaded battle
        // is compared.
        nHashAfter = battle.Hash();
        TakeTheLocation(battle);
        ASSERT_TRUE(battle.Player(0)->HasWon());
    }
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario0"));
    ASSERT_TRUE(battle.Load(save, nSavedAtReal));
    ASSERT_NE(Reinforcement(battle), nullptr);
    EXPECT_EQ(Reinforcement(battle)->GetNextForm(), 8);
    ASSERT_EQ(Reinforcement(battle)->GetSteps().GetCount(), 2);
    // A step taken is removed from the front of the list, so the first entry is now the one for
    // five dead.
    EXPECT_EQ(Reinforcement(battle)->GetSteps()[0].nDeadForms, 5);
    EXPECT_EQ(Reinforcement(battle)->GetSteps()[0].nForms, 2);
    ASSERT_NE(Defenders(battle), nullptr);
    EXPECT_EQ(Defenders(battle)->GetGuardCount(), 6);
    EXPECT_TRUE(Controllable(battle, 7));
    EXPECT_FALSE(Controllable(battle, 8));
    // The two forms killed before the save must still count as dead after the load: with these
    // three they make the five that release forms 8 and 9.
    KillComputerForms(battle, 2, 3);
    battle.RunUntil(6000);
    EXPECT_EQ(Reinforcement(battle)->GetNextForm(), 10);
    EXPECT_EQ(battle.Hash(), nHashAfter);
    TakeTheLocation(battle);
    EXPECT_TRUE(battle.Player(0)->HasWon());
    EXPECT_NE(battle.Log().find("Human has occupied VL"), std::string::npos);
}

// Each stream ends right after a huge count, with none of the entries it announces. Serialize must
// throw on it rather than go on with such a count; any exception will do.
TEST(Scenario0, CountsInTheSaveBeyondWhatItHoldsFailTheLoad)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario0"));
    const std::vector<BYTE> abGuards = Stored([](CSLBuffer& out) {
        out.PutBool(true);
        out.PutInt(0);
        out.PutInt(1000000000);
    });
    SLoadStream guards(abGuards);
    CScriptScenario0Defenders defenders;
    EXPECT_ANY_THROW(defenders.Serialize(guards.stream));
    const std::vector<BYTE> abSteps = Stored([](CSLBuffer& out) {
        out.PutInt(6);
        out.PutUInt(0x7fffffff);
    });
    SLoadStream steps(abSteps);
    CScriptScenario0Reinforcement reinforcement;
    EXPECT_ANY_THROW(reinforcement.Serialize(steps.stream));
}

// With a single form on each side, the form indices and the location the scripts ask for do not
// exist. The scripts that need them must log that and end, while the battle keeps running.
TEST(Scenario0, ASetUpWithoutTheScenariosFormsEndsItsScriptsAndTheBattleGoesOn)
{
    CScriptBattle battle;
    battle.AddPlayer(false);
    battle.AddPlayer(true);
    battle.AddForm(0, {"Knights", 12, 1000, 1000});
    battle.AddForm(1, {"Raiders", 12, 3000, 3000});
    battle.AddScriptKey("SOTID_SCENARIO0_LOADER");
    auto pDesc = std::make_unique<CMissionDesc>();
    pDesc->AddObjective(CMissionObjective());
    battle.MissionManager().SetMissionDesc(std::move(pDesc));
    ASSERT_TRUE(battle.Start());
    battle.Player(1)->SetAI(new CLevel0AI());
    battle.RunUntil(3000);
    const std::string sLog = battle.Log();
    // Each line is searched for in the whole log, so the order in which the scripts give up does
    // not matter.
    for (const char* pszLine : {" Illegal guard index", "Can't get form, script aborted", "Can't get VL, script aborted",
                                "Script deleted, name: SOTID_SCENARIO0_DEFENDERS",
                                "Script deleted, name: SOTID_SCENARIO0_AMBUSHERS",
                                "Script deleted, name: SOTID_SCENARIO0_WIN"})
        EXPECT_NE(sLog.find(pszLine), std::string::npos) << pszLine;
    // The reinforcements wait for the computer's losses.
    EXPECT_NE(Reinforcement(battle), nullptr);
    EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_RUNNING);
}
