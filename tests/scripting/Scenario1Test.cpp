// Scenario 1 driven on its test battle by stepping the game: the column marching off the map,
// its forms handed to the human for the locations he holds, a fighting form leaving it, the
// forms lost at the edge, the verdicts of a won and of a lost run, the hand-over kept in a save,
// and a set-up without the column.

#include "engine/scene/HeadlessScriptPresentation.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/gamedata/MissionDesc.h"
#include "system/scripting/scripts/scenario1/Scenario1Reinforcement.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "tests/scripting/MissionTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// TakeLocations sends the human's form i to entry i, so the order here decides which form goes
// where.
const VECTOR LOCATIONS[] = {VECTOR(2000.0f, 0.0f, 0.0f), VECTOR(4000.0f, 2000.0f, 0.0f), VECTOR(4000.0f, -2000.0f, 0.0f)};
// The column is the human's forms 7 to 16, both ends included: ten forms. Those below COLUMN_FIRST
// are under his command from the start.
constexpr int COLUMN_FIRST = 7;
constexpr int COLUMN_LAST = 16;

// Null once the column script has ended, which happens when no army of it is left or when its
// set-up fails. It is looked up on each call for that reason.
CScriptScenario1Reinforcement* Column(CScriptBattle& battle)
{
    return FindScript<CScriptScenario1Reinforcement>(battle, SOTID_SCENARIO1_REINFORCEMENT);
}

// A form of the column lacks this flag until it is handed over to the human.
bool Controllable(CScriptBattle& battle, int nForm)
{
    return battle.Player(0)->GetForm(nForm)->GetFlag(CForm::FLAG_MAY_FIGHT_BACK);
}

// Counts the locations whose owner is player 0, the human; each comparison adds 0 or 1.
int CountOwned(CScriptBattle& battle)
{
    int nOwned = 0;
    for (CVictoryLocationBase* pLocation : battle.Core().GetVictoryLocations())
        nOwned += pLocation->GetOwner() == battle.Player(0);
    return nOwned;
}

// The human's forms 0, 1 and 2 stand on as many locations; the game runs until they are his.
void TakeLocations(CScriptBattle& battle, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        SendForm(battle, battle.Player(0)->GetForm(i), LOCATIONS[i]);
    // The limit of 60000 is on the battle's game time, not on the time since the call, so a late
    // call has less time left. If enough locations are held already, no time is run at all.
    for (DWORD t = battle.GameTime(); CountOwned(battle) < nCount && t < 60000; t += 1000)
        battle.RunUntil(battle.GameTime() + 1000);
    // The count must match exactly, so holding more than asked for fails too. A failed ASSERT
    // leaves only this helper; the calling test goes on.
    ASSERT_EQ(CountOwned(battle), nCount);
}
} // namespace

// Each location held earns four forms, taken from the end of the column, and what was already
// handed over counts against the total. One location gives forms 16 to 13; three would give
// twelve, but only ten exist.
TEST(Scenario1, EachHeldLocationEarnsFourFormsOfTheColumnLastFirst)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario1"));
    EXPECT_EQ(FirstMissing(battle.Log(), {"Script SOTID_SCENARIO1_LOADER added", "Script SOTID_SCENARIO1_WIN added",
                                          "Script SOTID_SCENARIO1_REINFORCEMENT added",
                                          "Script SOTID_GENERAL_DIFFICULTY_LEVEL added",
                                          "Script deleted, name: SOTID_SCENARIO1_LOADER"}),
              "");
    EXPECT_EQ(battle.MissionManager().GetMissionDesc()->GetObjective(0)->GetWorldPoints().GetCount(), 3);
    // The column's archers hold their fire; the human's own archers do not.
    EXPECT_FALSE(battle.Form(0, "Column archers")->GetFlag14());
    EXPECT_TRUE(battle.Form(0, "Archers")->GetFlag14());
    battle.RunUntil(2000);
    ASSERT_NE(Column(battle), nullptr);
    // The ten forms march as armies of four, four and two.
    ASSERT_EQ(Column(battle)->GetArmies().GetCount(), 3);
    EXPECT_EQ(Column(battle)->GetArmies()[0]->GetFormCount(), 4);
    EXPECT_EQ(Column(battle)->GetArmies()[2]->GetFormCount(), 2);
    EXPECT_TRUE(battle.Player(0)->GetForm(COLUMN_FIRST)->IsMovingState());
    EXPECT_EQ(Column(battle)->GetHandedOver(), 0);

    TakeLocations(battle, 1);
    battle.RunUntil(battle.GameTime() + 1000);
    EXPECT_EQ(Column(battle)->GetHandedOver(), 4);
    EXPECT_EQ(FirstMissing(battle.Log(), {"Form 16 given to human", "Form 15 given to human", "Form 14 given to human",
                                          "Form 13 given to human"}),
              "");
    // Four forms counted back from 16 end at 13, so the flag is expected from there on and on none
    // before.
    for (int i = COLUMN_FIRST; i <= COLUMN_LAST; ++i)
        EXPECT_EQ(Controllable(battle, i), i >= 13) << i;
    // The emptied army leaves the column at the next step.
    EXPECT_EQ(Column(battle)->GetArmies().GetCount(), 3);
    battle.RunUntil(battle.GameTime() + 1000);
    EXPECT_EQ(Column(battle)->GetArmies().GetCount(), 2);
    // The location is still held, but its four forms have been given, so a further step grants
    // nothing more.
    EXPECT_EQ(Column(battle)->GetHandedOver(), 4);

    // Three locations at once: twelve earned, as many as the column still has.
    TakeLocations(battle, 3);
    battle.RunUntil(battle.GameTime() + 1000);
    for (int i = COLUMN_FIRST; i <= COLUMN_LAST; ++i)
        EXPECT_TRUE(Controllable(battle, i)) << i;
    EXPECT_NE(battle.Log().find("Form 7 given to human"), std::string::npos);
    EXPECT_NE(battle.Log().find("Human has occupied all VLs or AI is eliminated"), std::string::npos);
    EXPECT_TRUE(battle.Player(0)->HasWon());
    EXPECT_FALSE(battle.Player(1)->HasWon());
    EXPECT_EQ(CountOf(battle.Presentation().GetBattleCore().GetRequests(), "ShowMessage 2544 15000 53"), 1);
}

// Without a location nothing is handed over and the column marches on until its script ends. Its
// forms are then left without living units and were never the human's to command.
TEST(Scenario1, WithoutALocationTheWholeColumnIsLostAtTheEdge)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario1"));
    // Runs until the script is gone; the limit only keeps a column that never leaves from running
    // the test forever.
    for (DWORD t = 1000; Column(battle) && t < 200000; t += 1000)
        battle.RunUntil(t);
    ASSERT_EQ(Column(battle), nullptr);
    EXPECT_NE(battle.Log().find("No more reinforcement army, from now on AI is allowed to leave VLs"), std::string::npos);
    EXPECT_EQ(battle.Log().find("given to human"), std::string::npos);
    for (int i = COLUMN_FIRST; i <= COLUMN_LAST; ++i)
    {
        const CForm* pForm = battle.Player(0)->GetForm(i);
        EXPECT_EQ(pForm->GetLivingUnitCount(), 0) << i;
        EXPECT_FALSE(pForm->GetFlag(CForm::FLAG_HIDING_ALLOWED)) << i;
        EXPECT_FALSE(Controllable(battle, i)) << i;
    }
    // Losing the column does not by itself end the battle.
    EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_RUNNING);
}

// A form of the column drawn into a fight drops out of its army, and from then on the hand-over
// passes it by, although the last form would otherwise be the first to go.
TEST(Scenario1, AColumnFormThatFightsLeavesTheColumnForGood)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario1"));
    battle.RunUntil(2000);
    // The raiders fall on the column's last form.
    CForm* pLast = battle.Player(0)->GetForm(COLUMN_LAST);
    SendForm(battle, battle.Form(1, "Raiders"), pLast->GetPosition() + VECTOR(0.0f, 150.0f, 0.0f));
    // Losing its army is the sign that the form has left the column, so the battle is stepped
    // until then or until 30 seconds of game time.
    for (DWORD t = 3000; pLast->GetArmy() && t < 30000; t += 1000)
        battle.RunUntil(t);
    EXPECT_EQ(pLast->GetArmy(), nullptr);
    EXPECT_FALSE(Controllable(battle, COLUMN_LAST));
    TakeLocations(battle, 1);
    battle.RunUntil(battle.GameTime() + 1000);
    EXPECT_FALSE(Controllable(battle, COLUMN_LAST)) << "never handed over";
    EXPECT_EQ(battle.Log().find("Form 16 given to human"), std::string::npos);
    ASSERT_NE(Column(battle), nullptr);
    // The location still earns its four forms; they come from those that remain in the column.
    EXPECT_EQ(Column(battle)->GetHandedOver(), 4);
}

// Forms 0 to 6 are killed while the ten of the column live on. As none of these has been handed
// over, they do not save the human from being eliminated.
TEST(Scenario1, WhenTheCommandedFormsFallWhileTheColumnMarchesTheHumanHasLost)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario1"));
    battle.RunUntil(2000);
    for (int i = 0; i < COLUMN_FIRST; ++i)
        KillForm(battle.Player(0)->GetForm(i));
    battle.RunUntil(4000);
    EXPECT_NE(battle.Log().find("Human has lost( eliminated )"), std::string::npos);
    EXPECT_TRUE(battle.Player(1)->HasWon());
    EXPECT_FALSE(battle.Player(0)->HasWon());
    EXPECT_EQ(battle.MissionManager().GetMissionDesc()->GetObjective(0)->GetState(), CMissionObjective::STATE_FAILED);
}

// The number handed over has to come back with the save. If it started again from zero, the
// location already held would earn its four forms a second time.
TEST(Scenario1, ASavedBattleKeepsTheHandOverSoNoFormIsGrantedTwice)
{
    std::vector<BYTE> save;
    DWORD nSavedAtReal = 0;
    // Game time, from which the later RunUntil calls are reckoned in both battles; Load takes the
    // real time instead.
    DWORD nSavedAt = 0;
    std::uint64_t nHashAtSave = 0;
    std::uint64_t nHashAfter = 0;
    {
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Scenario1"));
        battle.RunUntil(2000);
        TakeLocations(battle, 1);
        battle.RunUntil(battle.GameTime() + 1000);
        ASSERT_EQ(Column(battle)->GetHandedOver(), 4);
        // One more run lets the emptied third army leave the column before the save, so two armies
        // are expected after the load.
        battle.RunUntil(battle.GameTime() + 1000);
        save = battle.Save();
        nSavedAtReal = battle.RealMs();
        nSavedAt = battle.GameTime();
        nHashAtSave = battle.Hash();
        battle.RunUntil(nSavedAt + 2000);
        nHashAfter = battle.Hash();
        battle.RunUntil(nSavedAt + 10000);
        EXPECT_EQ(Column(battle)->GetHandedOver(), 4);
        TakeLocations(battle, 3);
        battle.RunUntil(battle.GameTime() + 1000);
        ASSERT_TRUE(battle.Player(0)->HasWon());
    }
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Scenario1"));
    ASSERT_TRUE(battle.Load(save, nSavedAtReal));
    EXPECT_EQ(battle.Hash(), nHashAtSave);
    ASSERT_NE(Column(battle), nullptr);
    EXPECT_TRUE(Column(battle)->IsSetUp());
    EXPECT_EQ(Column(battle)->GetHandedOver(), 4);
    ASSERT_EQ(Column(battle)->GetArmies().GetCount(), 2);
    // Forms 16 and 15 emptied the third army, and 14 and 13 came from the second, which keeps two
    // of its four.
    EXPECT_EQ(Column(battle)->GetArmies()[1]->GetFormCount(), 2);
    // The victory points the loader added to the locations are not part of a location's save, so
    // the held location's next award after the load differs; up to it the battles are the same.
    battle.RunUntil(nSavedAt + 2000);
    EXPECT_EQ(battle.Hash(), nHashAfter);
    battle.RunUntil(nSavedAt + 10000);
    EXPECT_EQ(Column(battle)->GetHandedOver(), 4);
    // The first four forms were given in the other battle, so a hand-over line in this log would
    // mean that forms were granted again after the load.
    EXPECT_EQ(battle.Log().find("given to human"), std::string::npos);
    TakeLocations(battle, 3);
    battle.RunUntil(battle.GameTime() + 1000);
    // Three locations earn twelve. With four given before the save, only the remaining six can
    // follow, which makes ten.
    EXPECT_EQ(Column(battle)->GetHandedOver(), 10);
    EXPECT_TRUE(battle.Player(0)->HasWon());
}

// Neither player has more than one form, so the forms 7 to 16 that the column is made of do not
// exist. The column script must log the failure and end, while the script that judges the win goes
// on.
TEST(Scenario1, ASetUpWithoutTheColumnEndsTheColumnScriptAndTheBattleGoesOn)
{
    CScriptBattle battle;
    battle.AddPlayer(false);
    battle.AddPlayer(true);
    battle.AddForm(0, {"Knights", 12, 1000, 1000});
    battle.AddForm(1, {"Raiders", 12, 3000, 3000});
    battle.AddScriptKey("SOTID_SCENARIO1_LOADER");
    auto pDesc = std::make_unique<CMissionDesc>();
    pDesc->AddObjective(CMissionObjective());
    battle.MissionManager().SetMissionDesc(std::move(pDesc));
    ASSERT_TRUE(battle.Start());
    battle.RunUntil(3000);
    EXPECT_NE(battle.Log().find("Reinforcement init failed, script aborted"), std::string::npos);
    EXPECT_EQ(Column(battle), nullptr);
    // A map without victory locations counts as all held.
    EXPECT_NE(battle.Log().find("Human has occupied all VLs or AI is eliminated"), std::string::npos);
}
