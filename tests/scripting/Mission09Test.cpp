// Mission 09 driven on a small battle by stepping the game: the Venetians and their attackers,
// the gathering army, the Fatamid flight and the robbers, the objectives, the message list and
// the verdicts of a won and a lost run; saved mid-mission it goes on to the same state, older
// script streams load at their gates, and missing forms end their scripts with their texts.

#include "tests/support/CampaignObjectives.h"
#include "engine/scene/HeadlessScriptPresentation.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/campaign/objectives/Objective.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/gamedata/MissionDesc.h"
#include "system/scripting/ScriptTypes.h"
#include "system/scripting/scripts/mission09/Mission09Fatamida.h"
#include "system/scripting/scripts/mission09/Mission09GatheringArmy.h"
#include "system/scripting/scripts/mission09/Mission09MountainRobbers.h"
#include "system/scripting/scripts/mission09/Mission09ObjKillFatamidaArmy.h"
#include "system/scripting/scripts/mission09/Mission09ObjVenetianArmy.h"
#include "system/scripting/scripts/mission09/Mission09Values.h"
#include "system/scripting/scripts/mission09/Mission09Win.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "tests/scripting/MissionTestSupport.h"
#include "tests/scripting/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using SForm = CScriptBattle::SForm;

// Each flag names a part that a test can leave out of the battle. The defaults describe the whole
// mission, which is loaded from its data; a single false flag makes SetUpMission build the battle
// in code.
struct SMission09Options
{
    bool bSheikh = true;
    bool bAssassinLeader = true;
    bool bRobbers = true;
    bool bFatamids = true;
    bool IsWhole() const { return bSheikh && bAssassinLeader && bRobbers && bFatamids; }
};

// The mission's battle on a field from -8000 to 8000: the Venetians (the human's forms 0 and 1)
// in the east with their two attackers, the human's knights with the main hero in the south-west
// and scouts north of the Fatamids, the gathering forms (the computer's 2 to 7) in the north, the
// robbers (15 to 18) in the south, the sheikh and the assassin leader apart.
void SetUpMission(CScriptBattle& battle, const SMission09Options& options = {})
{
    // The whole mission is the test battle of the data folder, which the mission-data tool
    // writes from the same layout; the battles that lack a part are made here.
    if (options.IsWhole())
    {
        // A failed ASSERT leaves only this function, which must return void for that; the calling
        // test goes on with its next line.
        ASSERT_TRUE(battle.StartMission("Mission09"));
        // The AIs are stopped on the battle in play, so a test that loads a save has to do it
        // again, as the one that saves mid-mission does.
        StopTheComputersAIs(battle);
        ASSERT_NE(battle.MissionManager().GetMainHero(), nullptr);
        // Computer player 1 has to have an AI of this type. The battles made in code get one by
        // hand at the end of this function.
        ASSERT_NE(dynamic_cast<CLevel0AI*>(battle.Player(1)->GetAI()), nullptr);
        return;
    }
    // The order fixes the indexes: 0 is the human, 1 the computer with the raiders and robbers, 2
    // the Fatamids.
    battle.AddPlayer(false);
    battle.AddPlayer(true);
    battle.AddPlayer(true);
    // One description serves both Venetian forms, with the name and y changed in between. They are
    // added first so that they become the human's forms 0 and 1, and they belong to him without
    // being under his control yet.
    SForm venetian{"Venetian1", 8, 6000, -2000};
    venetian.bHumanControl = false;
    battle.AddForm(0, venetian);
    venetian.pszName = "Venetian2";
    venetian.y = -2400;
    battle.AddForm(0, venetian);
    SForm knights{"Knights", 8, -6000, -6000};
    knights.nHeroType = 6; // c_x_seljuk_infantry_hero
    battle.AddForm(0, knights);
    battle.AddForm(0, {"Scouts", 8, 3000, 5000});
    // The two attackers take the computer's indexes 0 and 1, which is why the raiders' loop starts
    // at 2.
    battle.AddForm(1, {"Attacker1", 8, 3000, -2000});
    battle.AddForm(1, {"Attacker2", 8, 3000, -2400});
    // The counter equals the form's index in the army, with x running from -3200 for 2 to 1600 for
    // 14. Forms 8 to 14 gather nothing, but they keep the robbers at 15 to 18.
    for (int i = 2; i < 15; ++i)
    {
        SForm raider{"Raider", 4, -4000 + 400 * i, 7000};
        raider.bHumanControl = false;
        battle.AddForm(1, raider);
    }
    // The robbers stand at x -2000, -1600, -1200 and -800. Left out, they shift every form added
    // later for this player down by four, so those have to be found by name and not by index.
    if (options.bRobbers)
        for (int i = 15; i < 19; ++i)
            battle.AddForm(1, {"Robber", 4, -2000 + 400 * (i - 15), -7000});
    if (options.bSheikh)
    {
        SForm sheikh{"4Veskor", 8, -7000, 0};
        sheikh.nHeroType = 40; // c_x_seljuk_archers_hero
        battle.AddForm(1, sheikh);
    }
    if (options.bAssassinLeader)
        battle.AddForm(1, {"Assassin vezer", 8, -7000, 3000});
    if (options.bFatamids)
    {
        battle.AddForm(2, {"Fatamid1", 8, 5800, 2400});
        battle.AddForm(2, {"Fatamid2", 8, 6200, 2400});
    }
    // Four locations, one more than entry 0 asks for, so the mission can be won with one of them
    // never taken.
    for (const VECTOR& vLocation : {VECTOR(-3000.0f, 3000.0f, 0.0f), VECTOR(0.0f, 3000.0f, 0.0f),
                                    VECTOR(3000.0f, -5000.0f, 0.0f), VECTOR(-3000.0f, -3000.0f, 0.0f)})
        battle.AddVictoryLocation(0, vLocation);
    battle.AddScriptKey("SOTID_MISSION09_LOADER");
    // The two entries are empty and only give the scripts something to fill: entry 0 for the
    // locations, entry 1 for the sheikh.
    auto pDesc = std::make_unique<CMissionDesc>();
    pDesc->AddObjective(CMissionObjective());
    pDesc->AddObjective(CMissionObjective());
    battle.MissionManager().SetMissionDesc(std::move(pDesc));
    // The tests below show 21 failing when a Fatamid form escapes and 22 when the Venetians are
    // lost. All have to be taken on before the start, as ObjectiveState looks them up without a
    // check for null.
    for (int nKind : {21, 22, 36})
        TakeOnObjective(battle.MissionManager(), nKind);
    ASSERT_TRUE(battle.Start());
    // Comes after the start because the hero is read from the knights' form in the running battle.
    battle.MissionManager().SetMainHero(battle.Form(0, "Knights")->GetHero());
    battle.Player(1)->SetAI(new CLevel0AI());
}

// Gives an entry of the mission's description, where 0 stands for the locations and 1 for the
// sheikh. Its states are those of CMissionObjective and are separate from the ones ObjectiveState
// returns.
CMissionObjective* Entry(CScriptBattle& battle, int nIndex)
{
    return battle.MissionManager().GetMissionDesc()->GetObjective(nIndex);
}

// Reads the state of an objective by its kind, not by its position. The kind must have been taken
// on before, or there is nothing to ask for a state.
int ObjectiveState(CScriptBattle& battle, int nKind)
{
    return battle.MissionManager().FindOfferedMission(nKind)->GetState();
}

// Returns a reference into the presentation, so later steps and Clear change what it shows. Copy
// the lines if they are needed after the battle has ended.
const std::vector<std::string>& Console(CScriptBattle& battle)
{
    return battle.Presentation().GetMessageConsole().GetLines();
}

const std::vector<std::string>& Requests(CScriptBattle& battle)
{
    return battle.Presentation().GetBattleCore().GetRequests();
}

// Sets the owner directly, with no form standing at the location. The scripts notice it only when
// they next run, so step the battle before checking the result.
void TakeLocation(CScriptBattle& battle, int nIndex)
{
    battle.Core().GetVictoryLocations()[nIndex]->SetOwner(battle.Player(0));
}
} // namespace

TEST(Mission09, TheWonRunFreesTheVenetiansTakesThreeLocationsAndKillsTheSheikh)
{
    CScriptBattle battle(-8000.0f, 80.0f);
    SetUpMission(battle);
    EXPECT_EQ(
        FirstMissing(
            battle.Log(),
            {"Script SOTID_MISSION09_WIN added", "Script SOTID_MISSION09_ARMYAGAINSTVENETIANS added",
             "Script SOTID_MISSION09_VENETIANARMY added", "Script SOTID_MISSION09_GATHERINGARMY added",
             "Script SOTID_MISSION09_FATAMIDA added", "Script SOTID_MISSION09_OBJ_DEFEND_VENETIAN_ARMY added",
             "Script SOTID_MISSION09_OBJ_KILL_FATAMIDA_ARMY added",
             "Script SOTID_MISSION09_ASSASSIN_LEADER added", "Script SOTID_MISSION09_MOUNTAIN_ROBBERS added",
             "Script SOTID_MISSION09_OBJ_KILL_ASSASSIN_LEADER added",
             "Script SOTID_GENERAL_DIFFICULTY_LEVEL added", "Script deleted, name: SOTID_MISSION09_LOADER"}),
        "");
    const AArray<SMapInfo> aMarkers = battle.MissionManager().GetMissionDesc()->GetMapInfos();
    ASSERT_EQ(aMarkers.GetCount(), 1);
    EXPECT_EQ(aMarkers[0], SMapInfo(0, 0, 3181, true, 5692.0f, -4257.0f));
    EXPECT_EQ(battle.Presentation().GetCameraMovement().GetFormLeash(), -1.0f);
    EXPECT_EQ(Entry(battle, 0)->GetState(), CMissionObjective::STATE_OPEN);
    EXPECT_EQ(ObjectiveState(battle, 21), CObjective::STATE_OPEN);
    // The Venetians' objective starts in state 0, while the other two are open from the start.
    EXPECT_EQ(ObjectiveState(battle, 22), 0);
    EXPECT_EQ(ObjectiveState(battle, 36), CObjective::STATE_OPEN);

    battle.RunUntil(3000);
    // The markers stand on every location and on the sheikh.
    EXPECT_EQ(Entry(battle, 0)->GetWorldPoints().GetCount(), 4);
    ASSERT_EQ(Entry(battle, 1)->GetWorldPoints().GetCount(), 1);
    EXPECT_EQ(Entry(battle, 1)->GetWorldPoints()[0].x, -7000.0f);
    // Counted and not just looked for, so a camera script started twice fails too.
    EXPECT_EQ(CountOf(Requests(battle), "PlayCameraScript CameraScripts//m09_1.KSCF 0:2561 35000:3052"), 1);

    // With both attackers dead the Venetians are free. Two seconds later they have joined the
    // player and may fight back.
    KillForm(battle.Form(1, "Attacker1"));
    KillForm(battle.Form(1, "Attacker2"));
    battle.RunUntil(5000);
    EXPECT_EQ(FirstMissing(Joined(Console(battle)), {"Venetians joining to player."}), "");
    EXPECT_TRUE(battle.Form(0, "Venetian1")->GetFlag(CForm::FLAG_MAY_FIGHT_BACK));
    EXPECT_TRUE(battle.Form(0, "Venetian2")->GetFlag(CForm::FLAG_MAY_FIGHT_BACK));

    // A minute in: the first gathering form goes, and the heat is told of once.
    battle.RunUntil(62000);
    EXPECT_EQ(FirstMissing(Joined(Console(battle)), {"Sending 1. form to place."}), "");
    // The first form sent is the computer's index 2. Index 3 still lacks the flag, which shows
    // that the forms are released one at a time.
    EXPECT_TRUE(battle.Player(1)->GetForm(2)->GetFlag(CForm::FLAG_MAY_FIGHT_BACK));
    EXPECT_FALSE(battle.Player(1)->GetForm(3)->GetFlag(CForm::FLAG_MAY_FIGHT_BACK));
    EXPECT_EQ(CountOf(Requests(battle), "ShowMessage 3053 15000 53"), 1);

    // Two locations are not enough; the third accomplishes entry 0, and losing one later does
    // not reopen it.
    TakeLocation(battle, 0);
    TakeLocation(battle, 1);
    battle.RunUntil(64000);
    EXPECT_NE(Entry(battle, 0)->GetState(), CMissionObjective::STATE_ACCOMPLISHED);
    TakeLocation(battle, 2);
    battle.RunUntil(66000);
    EXPECT_EQ(Entry(battle, 0)->GetState(), CMissionObjective::STATE_ACCOMPLISHED);
    // No owner at all, as opposed to one that changes sides; entry 0 must keep its state once it
    // is accomplished.
    battle.Core().GetVictoryLocations()[2]->SetOwner(nullptr);
    battle.RunUntil(68000);
    EXPECT_EQ(Entry(battle, 0)->GetState(), CMissionObjective::STATE_ACCOMPLISHED);
    // Entry 0 alone doesn't win the mission, the sheikh's death is needed as well.
    EXPECT_FALSE(battle.Player(0)->HasWon());

    // Only the hero is killed, not his whole form, so the entry has to follow the hero.
    battle.Form(1, "4Veskor")->GetHero()->Kill();
    battle.RunUntil(72000);
    EXPECT_NE(battle.Log().find("Veskor seik is dead, mission objective accomplished"), std::string::npos);
    EXPECT_EQ(Entry(battle, 1)->GetState(), CMissionObjective::STATE_ACCOMPLISHED);
    // The count covers the whole run, in which two entries were accomplished.
    EXPECT_EQ(CountOf(Requests(battle), "ShowMessage 2544 15000 53"), 2);
    EXPECT_TRUE(battle.Player(0)->HasWon());
    EXPECT_FALSE(battle.Player(1)->HasWon());
    EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_PLAYERSONLY);
}

TEST(Mission09, TheLostRunLosesTheVenetiansAndThenTheMainHero)
{
    CScriptBattle battle(-8000.0f, 80.0f);
    SetUpMission(battle);
    battle.RunUntil(3000);
    // The lost run comes in two stages. The Venetians' death fails objective 22 and sends their
    // attackers to the AI, but the mission goes on; only the main hero's death decides it.
    KillForm(battle.Form(0, "Venetian1"));
    KillForm(battle.Form(0, "Venetian2"));
    battle.RunUntil(5000);
    EXPECT_EQ(CountOf(Console(battle), "Army against venetians joining to AI."), 1);
    EXPECT_EQ(CountOf(Console(battle), "You failed to rescue venetian army."), 1);
    EXPECT_EQ(ObjectiveState(battle, 22), CObjective::STATE_FAILED);
    EXPECT_EQ(CountOf(Requests(battle), "ShowMessage 2557 15000 53"), 1);
    EXPECT_FALSE(battle.Player(1)->HasWon());

    // The main hero belongs to this form, so wiping it out kills him with it.
    KillForm(battle.Form(0, "Knights"));
    battle.RunUntil(7000);
    EXPECT_EQ(CountOf(Requests(battle), "ShowMessage 2546 -1 53"), 1);
    EXPECT_NE(battle.Log().find("Main hero is dead, AI has won"), std::string::npos);
    EXPECT_TRUE(battle.Player(1)->HasWon());
    EXPECT_FALSE(battle.Player(0)->HasWon());
    EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_PLAYERSONLY);
}

TEST(Mission09, TheFatamidsFleeWhenProvokedAndAFormThatLeavesFailsTheirObjective)
{
    CScriptBattle battle(-8000.0f, 80.0f);
    SetUpMission(battle);
    // The scouts ride up to the Fatamids, who make for their escape point close by.
    SendForm(battle, battle.Form(0, "Scouts"), VECTOR(5000.0f, 3200.0f, 0.0f));
    battle.RunUntil(60000);
    const std::string sLog = battle.Log();
    EXPECT_EQ(FirstMissing(sLog, {"Fatimid army begins to flee",
                                  "AAR of mountain robbers increased and sent to the fatimid army",
                                  "Fatamid form has fled"}),
              "");
    // The escape of a single form is enough to fail the objective, and its markers have to go with
    // it.
    EXPECT_EQ(ObjectiveState(battle, 21), CObjective::STATE_FAILED);
    EXPECT_EQ(FirstMissing(Joined(Console(battle)), {"Kill fatamids objective failed"}), "");
    EXPECT_EQ(battle.MissionManager().FindOfferedMission(21)->GetMarkers().GetCount(), 0);
    // Either of the two forms may get away first. If neither is routed, the second is picked and
    // the state check below fails.
    const CForm* pFled = battle.Form(2, "Fatamid1")->GetState() == CForm::STATE_ROUTED
                             ? battle.Form(2, "Fatamid1")
                             : battle.Form(2, "Fatamid2");
    EXPECT_EQ(pFled->GetState(), CForm::STATE_ROUTED);
    EXPECT_FALSE(pFled->GetFlag(CForm::FLAG_HIDING_ALLOWED));
}

TEST(Mission09, AHumanNearASentFormMakesTheGatheredFormsJoinEarly)
{
    CScriptBattle battle(-8000.0f, 80.0f);
    SetUpMission(battle);
    battle.RunUntil(62000);
    ASSERT_EQ(
        FindScript<CScriptMission09GatheringArmy>(battle, SOTID_MISSION09_GATHERINGARMY)->GetFormsSent(), 1);
    // The position is read once, when the order is given; the scouts ride to that point even if
    // the form moves on.
    SendForm(battle, battle.Form(0, "Scouts"), battle.Player(1)->GetForm(2)->GetPosition());
    battle.RunUntil(120000);
    // Joining the AI ends the gathering script, so the lookup gives null. This is why its count of
    // sent forms is read earlier.
    EXPECT_EQ(FindScript<CScriptMission09GatheringArmy>(battle, SOTID_MISSION09_GATHERINGARMY), nullptr);
    EXPECT_EQ(FirstMissing(Joined(Console(battle)),
                           {"Sending 1. form to place.", "Gathered forms (1) joining to AI."}),
              "")
        << Joined(Console(battle));
    // The early joining cuts the gathering short: by 120000 no second form has been sent.
    EXPECT_EQ(CountOf(Console(battle), "Sending 2. form to place."), 0);
}

TEST(Mission09, SavedMidMissionItGoesOnToTheSameState)
{
    std::vector<BYTE> save;
    DWORD nSavedAt = 0;
    std::uint64_t nHash = 0;
    std::vector<std::string> aConsole;
    {
        CScriptBattle battle(-8000.0f, 80.0f);
        SetUpMission(battle);
        battle.RunUntil(3000);
        // Puts the battle well into its events before the save, so that the stream has to carry
        // changed script states and not the ones a new mission starts with.
        KillForm(battle.Form(1, "Attacker1"));
        KillForm(battle.Form(1, "Attacker2"));
        SendForm(battle, battle.Form(0, "Scouts"), VECTOR(5000.0f, 3200.0f, 0.0f));
        battle.RunUntil(70000); // one form sent, the Fatamids fleeing
        // Both globals must be set at the moment of saving, or the checks after the load would
        // prove nothing.
        ASSERT_NE(gpMission09FatamidArmy, nullptr);
        ASSERT_TRUE(gbMission09FatamidArmyFleeing);
        save = battle.Save();
        nSavedAt = battle.RealMs();
        // Cleared right after the save, so the lines collected up to 130000 are those of the last
        // minute. The loaded battle is cleared as well, which makes the two lists comparable.
        battle.Presentation().GetMessageConsole().Clear();
        battle.RunUntil(130000);
        nHash = battle.Hash();
        aConsole = Console(battle);
    }
    // The end of the first battle resets the globals. The fleeing flag found true after the load
    // therefore comes from the save and is no remnant.
    EXPECT_EQ(gpMission09FatamidArmy, nullptr);
    EXPECT_FALSE(gbMission09FatamidArmyFleeing);
    CScriptBattle battle(-8000.0f, 80.0f);
    SetUpMission(battle);
    ASSERT_TRUE(battle.Load(save, nSavedAt));
    StopTheComputersAIs(battle);
    // The hero is looked up again after the load, so that the main hero is the one of the loaded
    // knights.
    battle.MissionManager().SetMainHero(battle.Form(0, "Knights")->GetHero());
    EXPECT_NE(gpMission09FatamidArmy, nullptr);
    EXPECT_TRUE(gbMission09FatamidArmyFleeing);
    const auto* pWin = FindScript<CScriptMission09Win>(battle, SOTID_MISSION09_WIN);
    ASSERT_NE(pWin, nullptr);
    // The win script saves that the heat was told of; without this the message would come again,
    // which the count of 0 below rules out.
    EXPECT_TRUE(pWin->IsHeatMessageShown());
    ASSERT_NE(FindScript<CScriptMission09GatheringArmy>(battle, SOTID_MISSION09_GATHERINGARMY), nullptr);
    EXPECT_EQ(
        FindScript<CScriptMission09GatheringArmy>(battle, SOTID_MISSION09_GATHERINGARMY)->GetFormsSent(), 1);
    ASSERT_NE(FindScript<CScriptMission09Fatamida>(battle, SOTID_MISSION09_FATAMIDA), nullptr);
    EXPECT_EQ(FindScript<CScriptMission09Fatamida>(battle, SOTID_MISSION09_FATAMIDA)->GetPhase(),
              CScriptMission09Fatamida::PHASE_FLEEING);
    battle.Presentation().GetMessageConsole().Clear();
    battle.Presentation().GetBattleCore().ClearRequests();
    battle.RunUntil(130000);
    // Line by line the same console as in the uninterrupted run. A difference here tells more
    // about the cause than the hash, which only says that something differs.
    EXPECT_EQ(Console(battle), aConsole);
    EXPECT_EQ(CountOf(Requests(battle), "ShowMessage 3053 15000 53"), 0); // shown before the save
    EXPECT_EQ(battle.Hash(), nHash);
}

TEST(Mission09, OlderStreamsLoadTheFieldsOfTheirVersions)
{
    CScriptBattle battle(-8000.0f, 80.0f);
    SetUpMission(battle);
    // Builds a stream of the given number of true bools. A count of 0 gives an empty one, for
    // versions that stored nothing.
    auto bools = [](int nCount)
    {
        return Stored(
            [nCount](CSLBuffer& out)
            {
                for (int i = 0; i < nCount; ++i)
                    out.PutBool(true);
            });
    };
    const std::vector<BYTE> abWin185 = Stored(
        [](CSLBuffer& out)
        {
            out.PutBool(true);
            out.PutBool(true);
            out.PutBool(true);
            // A record left at its defaults refers to no army, so it can be loaded without a
            // matching army in the battle.
            SArmyPlayerIndex none;
            none.Serialize(out);
            out.PutBool(true);
        });
    // Win: nothing before 141, the locations from 141, both messages from 144, the shared values
    // from 185.
    const struct
    {
        // The rows stand on both sides of a gate: 140 and 141 for the locations, 184 and 185 for
        // the shared values. Row 184 also carries the two message flags added at 144.
        int nVersion;
        std::vector<BYTE> abData;
        bool bLocations;
        bool bHeat;
        bool bFleeing;
    } wins[] = {{140, {}, false, false, false},
                {141, bools(1), true, false, false},
                {184, bools(3), true, true, false},
                {185, abWin185, true, true, true}};
    for (const auto& c : wins)
    {
        // Reset for each row, since the script loads this value into a global and not into itself.
        gbMission09FatamidArmyFleeing = false;
        // Has to be set before Serialize, which chooses its fields by it.
        battle.Core().SetSaveVersion(c.nVersion);
        CScriptMission09Win script;
        SLoadStream in(c.abData);
        script.Serialize(in.stream);
        EXPECT_EQ(script.AreThreeLocationsDone(), c.bLocations) << c.nVersion;
        EXPECT_EQ(script.IsHeatMessageShown(), c.bHeat) << c.nVersion;
        EXPECT_EQ(gbMission09FatamidArmyFleeing, c.bFleeing) << c.nVersion;
        // A further read must fail. It succeeds only if the script left part of its version's
        // record unread.
        bool bMore = false;
        EXPECT_FALSE(in.stream.GetBool(bMore)) << c.nVersion;
    }
    // The kill objective's dropped bool of 144 to 184, the warned flag from 144, the robbers'
    // army from 157.
    const struct
    {
        // The bool belongs to versions 144 to 184 only, and the four rows are the last and first
        // versions around both gates. The leftover check shows that it is read off the stream.
        int nVersion;
        int nBools;
    } drops[] = {{143, 0}, {144, 1}, {184, 1}, {185, 0}};
    for (const auto& c : drops)
    {
        battle.Core().SetSaveVersion(c.nVersion);
        CScriptMission09ObjKillFatamidaArmy script;
        SLoadStream in(bools(c.nBools));
        script.Serialize(in.stream);
        bool bMore = false;
        EXPECT_FALSE(in.stream.GetBool(bMore)) << c.nVersion;
    }
    for (int nVersion : {143, 144})
    {
        battle.Core().SetSaveVersion(nVersion);
        CScriptMission09ObjVenetianArmy script;
        SLoadStream in(bools(nVersion >= 144 ? 1 : 0));
        script.Serialize(in.stream);
        EXPECT_EQ(script.IsWarned(), nVersion >= 144);
    }
    const std::vector<BYTE> abRobbers = Stored(
        [](CSLBuffer& out)
        {
            SArmyPlayerIndex none;
            none.Serialize(out);
        });
    // Both versions get the same record. For 156 the script must leave it alone, so the integer
    // read afterwards succeeds; for 157 it has been consumed and the read fails.
    for (int nVersion : {156, 157})
    {
        battle.Core().SetSaveVersion(nVersion);
        CScriptMission09MountainRobbers script;
        SLoadStream in(abRobbers);
        script.Serialize(in.stream);
        int nLeft = 0;
        EXPECT_EQ(in.stream.GetInt(nLeft), nVersion < 157) << nVersion; // 157 read the record
        // Null in both cases: 156 reads no army, and the record read by 157 refers to none.
        EXPECT_EQ(script.GetArmy(), nullptr);
    }
    // Puts the shared version and flag back before the battle is torn down.
    battle.Core().SetSaveVersion(CCore::SAVE_VERSION);
    gbMission09FatamidArmyFleeing = false;
}

TEST(Mission09, MissingFormsEndTheirScriptsWithTheirTexts)
{
    CScriptBattle battle(-8000.0f, 80.0f);
    // With all four parts left out the battle is made in code, and the computer's army ends at
    // index 14.
    SMission09Options options;
    options.bSheikh = false;
    options.bAssassinLeader = false;
    options.bRobbers = false;
    options.bFatamids = false;
    SetUpMission(battle, options);
    battle.RunUntil(3000);
    const std::string sLog = battle.Log();
    for (const char* pszLine :
         {"Can't get Veskor hero, script aborted", "Can't get assassin leader form, script aborted",
          "Army creation failed, script aborted", "Couldn't create army, script aborted",
          "Script deleted, name: SOTID_MISSION09_WIN",
          "Script deleted, name: SOTID_MISSION09_OBJ_KILL_ASSASSIN_LEADER"})
        EXPECT_NE(sLog.find(pszLine), std::string::npos) << pszLine;
    // The win script has ended for want of the sheikh, so no verdict is given and the battle just
    // runs on.
    EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_RUNNING);
    EXPECT_FALSE(battle.Player(0)->HasWon());
    EXPECT_FALSE(battle.Player(1)->HasWon());
}
