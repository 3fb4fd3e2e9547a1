// Mission 04, the siege camp's defence, driven on its test battle by stepping the game: the
// waves on the game clock with their texts, sounds and cut scenes; Belmarch on his own side or
// the human's; the verdicts of a won and of lost runs; a save mid-mission; older saves at their
// gates; and a battle without Gostav or the objectives.

#include "tests/support/CampaignObjectives.h"
#include "engine/scene/HeadlessScriptPresentation.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/campaign/objectives/Objective.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/gamedata/MissionDesc.h"
#include "system/gamedata/MissionObjective.h"
#include "system/scripting/ScriptTypes.h"
#include "system/scripting/scripts/mission04/Mission04InvadingArmies.h"
#include "system/scripting/scripts/mission04/Mission04Leader.h"
#include "system/scripting/scripts/mission04/Mission04Values.h"
#include "system/scripting/scripts/mission04/Mission04Win.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "tests/scripting/MissionTestSupport.h"
#include "tests/scripting/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Ten minutes of game time, the mark at which Belmarch, his enemy and the third army come; the
// tests that need them run two or three seconds past it.
constexpr DWORD THIRD_ARMY_MS = 600000;

const std::vector<std::string>& Requests(CScriptBattle& battle)
{
    return battle.Presentation().GetBattleCore().GetRequests();
}

// The sound defaults to 53; two of the waves' texts come with their own, as in "ShowMessage 2567
// 15000 76".
std::string Message(int nText, int nSound = 53)
{
    return "ShowMessage " + std::to_string(nText) + " 15000 " + std::to_string(nSound);
}

// After the ten-minute mark: the leader and Belmarch dead, then the third army beaten.
void BeatTheThirdArmy(CScriptBattle& battle)
{
    ASSERT_NE(gpMission04BelmarchForm, nullptr);
    // Belmarch and the leader go first and get three seconds to be judged: with Belmarch alive the
    // victory would be held back, however few of the third army live.
    KillForm(gpMission04BelmarchForm);
    KillForm(battle.Form(1, "Leader"));
    battle.RunUntil(battle.GameTime() + 3000);
    ASSERT_GE(giMission04ThirdArmyFirstForm, 0);
    // The army is found by its place in the computer's list, which still holds after the leader's
    // death as fallen forms stay in it. All of its forms are killed, more than the two thirds that
    // the win script asks for.
    for (int i = 0; i < giMission04ThirdArmyFormCount; ++i)
        KillForm(battle.Player(1)->GetForm(giMission04ThirdArmyFirstForm + i));
    battle.RunUntil(battle.GameTime() + 3000);
}
// The mission's battle with the computer's AI taking the scripts' armies but holding them
// still, so that the human's few forms live through the scripts' timeline.
bool StartQuietBattle(CScriptBattle& battle)
{
    // The mission must be started first, as the cast and the shutdown need the computer's AI in
    // place. An AI of another type gives null from the cast and false from here, so the caller's
    // ASSERT stops the test.
    if (!battle.StartMission("Mission04"))
        return false;
    auto* pAI = dynamic_cast<CLevel0AI*>(battle.Player(1)->GetAI());
    return pAI && pAI->Shutdown();
}
} // namespace

TEST(Mission04, TheWavesComeOnTheGameClockAndBeatingTheThirdArmyWins)
{
    CScriptBattle battle;
    ASSERT_TRUE(StartQuietBattle(battle));
    EXPECT_EQ(
        FirstMissing(
            battle.Log(),
            {"Script SOTID_MISSION04_WIN added", "Script SOTID_MISSION04_LEADER added",
             "Script SOTID_MISSION04_BELMARCH added", "Script SOTID_MISSION04_BELMARCHENEMY added",
             "Script SOTID_MISSION04_INVADINGARMIES added", "Script SOTID_MISSION04_OBJ_KILLBELMARCH added",
             "Script SOTID_MISSION04_OBJ_KILLLEADER added",
             "Script SOTID_MISSION04_OBJ_BELMARCHSURVIVES added",
             "Script SOTID_GENERAL_DIFFICULTY_LEVEL added", "Script deleted, name: SOTID_MISSION04_LOADER"}),
        "");
    EXPECT_EQ(battle.Presentation().GetCameraMovement().GetFormLeash(), -1.0f);
    const int nFormsAtStart = battle.Player(1)->GetFormCount();

    struct SMoment
    {
        DWORD nAt;
        std::vector<std::string> aLog;   // in order, since the start
        std::vector<std::string> aShown; // in order, since the start
        int nComputerForms;              // the waves' new forms
    };
    // Log, requests and form counts are all running totals: 3 forms of cavalry, then the leader
    // and 5 more make 9, then Belmarch's 2 enemies and the third army's 5 make 16. The rows at
    // 59000 and 62000 close in on the first wave at about one minute. Belmarch's own forms do not
    // count, as they join player 2.
    const SMoment MOMENTS[] = {
        {59000, {}, {"PlayCameraScript CameraScripts//m04_1.KSCF 0:2563 13000:2563"}, 0},
        {62000, {"Cavalry appeared and is given to AI"}, {}, 3},
        {67000, {}, {"PlayCameraScript CameraScripts//m04_k_1.KSCF 0:2566"}, 3},
        {302000, {"Leader appeared", "Second army appeared"}, {Message(2567, 76)}, 3 + 1 + 5},
        {362000, {}, {Message(2567, 76), Message(2568)}, 9},
        {THIRD_ARMY_MS + 2000,
         {"Add belmarch form to Belmarch player( no control )", "Belmarch appeared",
          "Belmarch' enemy appeared", "Second army is given to AI", "Third army appeared and is given to AI",
          "Belmarch attacks it's enemy", "Belmarch' enemy attacks Belmarch"},
         {Message(2568), Message(2569, 77)},
         9 + 2 + 5},
    };
    for (const SMoment& moment : MOMENTS)
    {
        SCOPED_TRACE(moment.nAt);
        battle.RunUntil(moment.nAt);
        EXPECT_EQ(FirstMissing(battle.Log(), moment.aLog), "");
        EXPECT_EQ(FirstMissing(Joined(Requests(battle)), moment.aShown), "") << Joined(Requests(battle));
        EXPECT_EQ(battle.Player(1)->GetFormCount() - nFormsAtStart, moment.nComputerForms);
    }
    // Belmarch and his escort stand on their own side; the third army's place is known.
    ASSERT_NE(gpMission04BelmarchForm, nullptr);
    EXPECT_EQ(gpMission04BelmarchForm->GetPlayer(), battle.Player(2));
    EXPECT_STREQ(gpMission04BelmarchForm->GetName().GetString(), "ordovan");
    ASSERT_NE(gpMission04BelmarchArmy, nullptr);
    EXPECT_EQ(gpMission04BelmarchArmy->GetFormCount(), 3);
    // After the cavalry, the leader, the second army and Belmarch's enemy.
    EXPECT_EQ(giMission04ThirdArmyFirstForm, nFormsAtStart + 3 + 1 + 5 + 2);
    EXPECT_EQ(giMission04ThirdArmyFormCount, 5);
    EXPECT_EQ(CountOf(Requests(battle), Message(2568)), 1);
    EXPECT_EQ(FindScript<CScriptMission04InvadingArmies>(battle, SOTID_MISSION04_INVADINGARMIES), nullptr);

    BeatTheThirdArmy(battle);
    EXPECT_EQ(FirstMissing(battle.Log(),
                           {"Kill Belmarch objective accomplished", "Kill leader objective accomplished",
                            "2/3 of the third army is dead, human has won"}),
              "");
    EXPECT_EQ(FirstMissing(Joined(Requests(battle)), {Message(2555), Message(2556), Message(2544)}), "");
    // 6 and 8 are the deaths of Belmarch and of the leader; 7, his defence, belongs to a campaign
    // that chose otherwise and has a test of its own below.
    EXPECT_EQ(battle.MissionManager().FindOfferedMission(6)->GetState(), CObjective::STATE_ACCOMPLISHED);
    EXPECT_EQ(battle.MissionManager().FindOfferedMission(8)->GetState(), CObjective::STATE_ACCOMPLISHED);
    EXPECT_EQ(battle.MissionManager().GetMissionDesc()->GetObjective(0)->GetState(),
              CMissionObjective::STATE_ACCOMPLISHED);
    EXPECT_TRUE(battle.Player(0)->HasWon());
    EXPECT_FALSE(battle.Player(1)->HasWon());
}

TEST(Mission04, WhileBelmarchLivesTheCampaignThatWantsHimDeadKeepsTheVictoryBack)
{
    CScriptBattle battle;
    ASSERT_TRUE(StartQuietBattle(battle));
    battle.RunUntil(THIRD_ARMY_MS + 2000);
    // Here the order is turned round: army and leader fall first, so that Belmarch's life is the
    // one thing left between the human and the victory.
    for (int i = 0; i < giMission04ThirdArmyFormCount; ++i)
        KillForm(battle.Player(1)->GetForm(giMission04ThirdArmyFirstForm + i));
    KillForm(battle.Form(1, "Leader"));
    battle.RunUntil(THIRD_ARMY_MS + 5000);
    EXPECT_FALSE(battle.Player(0)->HasWon());
    KillForm(gpMission04BelmarchForm);
    battle.RunUntil(THIRD_ARMY_MS + 8000);
    EXPECT_TRUE(battle.Player(0)->HasWon());
}

TEST(Mission04, GostavsDeathOrTheLostCampLosesTheBattle)
{
    struct SCase
    {
        bool bKillGostav; // else the camp goes to the computer
        const char* pszLine;
        // The mission's entry that fails: 0 is the camp, 1 is Gostav. Both losses show the same
        // text 2545, so the entry and the log line tell them apart.
        int nEntry;
    };
    for (const SCase& c :
         {SCase{true, "Gostav is dead, AI has won", 1}, SCase{false, "VL is lost, AI has won", 0}})
    {
        SCOPED_TRACE(c.pszLine);
        CScriptBattle battle;
        ASSERT_TRUE(StartQuietBattle(battle));
        battle.RunUntil(5000);
        // Marked at the camp and on Gostav meanwhile.
        CMissionDesc* pDesc = battle.MissionManager().GetMissionDesc();
        ASSERT_EQ(pDesc->GetObjective(0)->GetWorldPoints().GetCount(), 1);
        EXPECT_EQ(pDesc->GetObjective(0)->GetWorldPoints()[0], D3DXVECTOR2(-2900.0f, 700.0f));
        EXPECT_EQ(pDesc->GetObjective(1)->GetWorldPoints()[0].x, battle.Form(0, "Gostav")->GetPosition().x);
        if (c.bKillGostav)
            KillForm(battle.Form(0, "Gostav"));
        else
            battle.Core().GetVictoryLocations()[0]->SetOwner(battle.Player(1));
        battle.RunUntil(8000);
        EXPECT_NE(battle.Log().find(c.pszLine), std::string::npos);
        EXPECT_EQ(CountOf(Requests(battle), Message(2545)), 1);
        EXPECT_EQ(pDesc->GetObjective(c.nEntry)->GetState(), CMissionObjective::STATE_FAILED);
        EXPECT_TRUE(battle.Player(1)->HasWon());
        EXPECT_FALSE(battle.Player(0)->HasWon());
    }
}

TEST(Mission04, WithTheCampaignAskingToDefendHimBelmarchIsTheHumansAndComesUnderCommandAfterHisVictory)
{
    CScriptBattle battle;
    // Taken on before the battle starts, since the campaign's choice decides whose side Belmarch
    // comes in on: player 0 here, player 2 without it.
    TakeOnObjective(battle.MissionManager(), 7);
    ASSERT_TRUE(StartQuietBattle(battle));
    battle.RunUntil(THIRD_ARMY_MS + 3000);
    EXPECT_NE(battle.Log().find("Add Belmarch form to human player( no control )"), std::string::npos);
    ASSERT_NE(gpMission04BelmarchForm, nullptr);
    EXPECT_EQ(gpMission04BelmarchForm->GetPlayer(), battle.Player(0));
    // He joins the human without an army of his own, so this pointer stays null; his enemy has an
    // army in either case.
    EXPECT_EQ(gpMission04BelmarchArmy, nullptr);
    EXPECT_FALSE(gpMission04BelmarchForm->GetFlag(CForm::FLAG_MAY_FIGHT_BACK));
    ASSERT_NE(gpMission04BelmarchEnemyArmy, nullptr);
    for (int i = 0; i < gpMission04BelmarchEnemyArmy->GetFormCount(); ++i)
        KillForm(gpMission04BelmarchEnemyArmy->GetForm(i));
    battle.RunUntil(THIRD_ARMY_MS + 6000);
    EXPECT_EQ(FirstMissing(battle.Log(),
                           {"Belmarch is victorious and is given to human", "Belmarch' enemy is dead"}),
              "");
    EXPECT_TRUE(gpMission04BelmarchForm->GetFlag(CForm::FLAG_MAY_FIGHT_BACK));
    // Kept alive, the defence objective is marked on him and waits for the campaign.
    EXPECT_EQ(battle.MissionManager().FindOfferedMission(7)->GetState(), 0);
    // His victory does not settle the objective: dying later still fails it, with the text shown
    // once.
    KillForm(gpMission04BelmarchForm);
    battle.RunUntil(THIRD_ARMY_MS + 9000);
    EXPECT_NE(battle.Log().find("Defend Belmarch objective failed"), std::string::npos);
    EXPECT_EQ(battle.MissionManager().FindOfferedMission(7)->GetState(), CObjective::STATE_FAILED);
    EXPECT_EQ(CountOf(Requests(battle), Message(2560)), 1);
}

TEST(Mission04, SavedMidMissionItGoesOnToTheSameVerdict)
{
    std::vector<BYTE> save;
    DWORD nSavedAt = 0;
    std::uint64_t nHash = 0;
    {
        CScriptBattle battle;
        ASSERT_TRUE(StartQuietBattle(battle));
        battle.RunUntil(THIRD_ARMY_MS + 2000);
        // Saved when the last wave is in, so the form and army pointers and the third army's index
        // are set and have to travel with the save.
        save = battle.Save();
        nSavedAt = battle.RealMs();
        nHash = battle.Hash();
        // Played on to the victory after the save, to show that the saved battle can be won; the
        // loaded run is then held to the same verdict.
        BeatTheThirdArmy(battle);
        ASSERT_TRUE(battle.Player(0)->HasWon());
    }
    EXPECT_EQ(gpMission04BelmarchForm, nullptr); // reset with the win script
    // Both globals must be back at null and -1 here, or the values used after the load could be
    // leftovers of the first battle.
    EXPECT_EQ(giMission04ThirdArmyFirstForm, -1);
    CScriptBattle battle;
    ASSERT_TRUE(StartQuietBattle(battle));
    ASSERT_TRUE(battle.Load(save, nSavedAt));
    // Done again after the load and before any step, or the computer's armies could move and the
    // human's few forms might not live to the verdict.
    StopTheComputersAIs(battle);
    EXPECT_EQ(battle.Hash(), nHash);
    ASSERT_NE(gpMission04BelmarchForm, nullptr);
    // The pointer has to lead to a form of the loaded battle; comparing its player with this
    // battle's player 2 shows that.
    EXPECT_EQ(gpMission04BelmarchForm->GetPlayer(), battle.Player(2));
    EXPECT_NE(gpMission04BelmarchArmy, nullptr);
    EXPECT_NE(gpMission04BelmarchEnemyArmy, nullptr);
    const CScriptMission04Leader* pLeader =
        FindScript<CScriptMission04Leader>(battle, SOTID_MISSION04_LEADER);
    ASSERT_NE(pLeader, nullptr);
    EXPECT_EQ(pLeader->GetLeader(), battle.Form(1, "Leader"));
    battle.Presentation().GetBattleCore().ClearRequests();
    BeatTheThirdArmy(battle);
    EXPECT_NE(battle.Log().find("2/3 of the third army is dead, human has won"), std::string::npos);
    EXPECT_EQ(CountOf(Requests(battle), Message(2544)), 1);
    EXPECT_TRUE(battle.Player(0)->HasWon());
}

TEST(Mission04, OlderSavesAtTheGatesLoadTheFieldsTheyHold)
{
    CScriptBattle battle;
    ASSERT_TRUE(StartQuietBattle(battle));
    battle.RunUntil(2000);
    // Before 167 the win script holds no third army and the invading armies one army more.
    battle.Core().SetSaveVersion(166);
    {
        const std::vector<BYTE> abData = Stored(
            [](CSLBuffer& out)
            {
                // One bool, then three pairs of -1, and no numbers for the third army.
                out.PutBool(true);
                for (int i = 0; i < 3; ++i)
                {
                    out.PutInt(-1);
                    out.PutInt(-1);
                }
            });
        // 7 is a mark: the read must leave it alone, as the old save has nothing to put there. It
        // is checked while win still lives, as the global is reset with the win script.
        giMission04ThirdArmyFirstForm = 7;
        CScriptMission04Win win;
        SLoadStream in(abData);
        win.Serialize(in.stream);
        EXPECT_EQ(giMission04ThirdArmyFirstForm, 7);
        bool bMore = false;
        EXPECT_FALSE(in.stream.GetBool(bMore));
    }
    {
        const std::vector<BYTE> abData = Stored(
            [](CSLBuffer& out)
            {
                // The phase, three pairs and two bools. If the read took one pair fewer, as from
                // 167 on, the bools would be read out of place and bytes would be left over.
                out.PutULong(3);
                for (int i = 0; i < 3; ++i)
                {
                    out.PutInt(-1);
                    out.PutInt(-1);
                }
                out.PutBool(true);
                out.PutBool(false);
            });
        CScriptMission04InvadingArmies armies;
        SLoadStream in(abData);
        armies.Serialize(in.stream);
        EXPECT_EQ(armies.GetPhase(), 3u);
        bool bMore = false;
        EXPECT_FALSE(in.stream.GetBool(bMore));
    }
    // Before 165 the leader holds neither escape point nor form; he is found by his name.
    battle.Core().SetSaveVersion(164);
    {
        // Just the phase, which must be read as 1, while the leader stays null until Run looks for
        // him.
        const std::vector<BYTE> abData = Stored([](CSLBuffer& out) { out.PutULong(1); });
        CScriptMission04Leader leader;
        SLoadStream in(abData);
        leader.Serialize(in.stream);
        EXPECT_EQ(leader.GetPhase(), 1u);
        EXPECT_EQ(leader.GetLeader(), nullptr);
        EXPECT_FALSE(leader.Run()); // no leader of that name: the script ends, nothing breaks
    }
    // Both go back, since the version belongs to the battle and the global would reach into the
    // next test.
    battle.Core().SetSaveVersion(CCore::SAVE_VERSION);
    giMission04ThirdArmyFirstForm = -1;
}

TEST(Mission04, WithoutGostavOrTheObjectivesTheWinScriptEndsWithoutAVerdict)
{
    CScriptBattle battle(-8000.0f, 80.0f);
    battle.AddPlayer(false);
    battle.AddPlayer(true);
    battle.AddPlayer(false);
    // The human's one form is named Knights, so a search for Gostav's name finds nothing.
    battle.AddForm(0, {"Knights", 8, 0, -7000});
    battle.AddForm(1, {"Army1", 8, 5000, 0});
    battle.AddVictoryLocation(0, VECTOR(-3000.0f, 200.0f, 0.0f));
    battle.AddScriptKey("SOTID_MISSION04_LOADER");
    auto pDesc = std::make_unique<CMissionDesc>();
    // One entry where the win script needs two, the camp's and Gostav's, so it stops at its count
    // check.
    pDesc->AddObjective(CMissionObjective());
    // Handed over before Start, so the scripts meet this description on their first run; pDesc
    // must not be used afterwards.
    battle.MissionManager().SetMissionDesc(std::move(pDesc));
    ASSERT_TRUE(battle.Start());
    battle.RunUntil(3000);
    const std::string sLog = battle.Log();
    EXPECT_NE(sLog.find("Objective count is less then 2"), std::string::npos);
    EXPECT_NE(sLog.find("Cannot get AI"), std::string::npos);
    // The win script removes itself without naming a winner, so both players stay without a
    // victory and the battle keeps running.
    EXPECT_NE(sLog.find("Script deleted, name: SOTID_MISSION04_WIN"), std::string::npos);
    EXPECT_FALSE(battle.Player(0)->HasWon());
    EXPECT_FALSE(battle.Player(1)->HasWon());
    EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_RUNNING);
}
