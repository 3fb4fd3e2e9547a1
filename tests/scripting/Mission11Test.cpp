// Mission 11 driven on a small battle by stepping the game: the fort's countdown, the
// trebuchet's capture, its defence and its destruction, the besiegers, the spies and the
// injured noble's guard, and the verdicts of a won and of lost runs; saved mid-mission it goes
// on to the same state, older script streams load at their gates, and missing forms and
// locations end their scripts with their texts.

#include "tests/support/CampaignObjectives.h"
#include "engine/scene/HeadlessScriptPresentation.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/campaign/objectives/Objective.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/gamedata/MissionDesc.h"
#include "system/scripting/ScriptTypes.h"
#include "system/scripting/scripts/mission11/Mission11Besiegers.h"
#include "system/scripting/scripts/mission11/Mission11Camp.h"
#include "system/scripting/scripts/mission11/Mission11Catapult.h"
#include "system/scripting/scripts/mission11/Mission11CatapultGuards.h"
#include "system/scripting/scripts/mission11/Mission11Spy.h"
#include "system/scripting/scripts/mission11/Mission11Values.h"
#include "system/scripting/scripts/mission11/Mission11Win.h"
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
// One constant serves as the trebuchet's place in the hand-built battle, as the riders'
// destination and as the expected marker, so all three move together.
const VECTOR CATAPULT(5000.0f, -5000.0f, 0.0f);

// Selects which parts of the battle exist. With every flag left at true the stored test battle is
// started; clearing any one of them makes SetUpMission build the battle by hand.
struct SMission11Options
{
    // Covers all seventeen forms of player 1: guards, camp, besiegers and the noble's guard.
    bool bComputerForms = true;
    bool bCatapult = true;
    bool bLocation = true;
    // Concerns only the objective of kind 28; kinds 26 and 27 are taken on in the hand-built
    // battle regardless.
    bool bKillSpiesObjective = true;
    bool IsWhole() const { return bComputerForms && bCatapult && bLocation && bKillSpiesObjective; }
};

// The mission's battle on a field from -8000 to 8000: the human's knights with the main hero in
// the south-west and riders near the trebuchet in the south-east; the computer's guards (forms
// 0 to 4) and camp (5 to 8) south-west of the middle, the besiegers (9 to 15) in the north-east and the
// noble's guard in the west; the trebuchet's crew apart. The spy's player has no forms: the spy
// script places him.
void SetUpMission(CScriptBattle& battle, const SMission11Options& options = {})
{
    // The whole mission is the test battle of the data folder, which the mission-data tool
    // writes from the same layout; the battles that lack a part are made here.
    if (options.IsWhole())
    {
        // A failed ASSERT_ returns from the function it stands in, which therefore has to return
        // void, as this helper does.
        ASSERT_TRUE(battle.StartMission("Mission11"));
        StopTheComputersAIs(battle);
        ASSERT_NE(battle.MissionManager().GetMainHero(), nullptr);
        // The cast also yields null when the player has no AI at all, so this checks both its
        // presence and its type. The hand-built branch gives player 1 the same type at its end.
        ASSERT_NE(dynamic_cast<CLevel0AI*>(battle.Player(1)->GetAI()), nullptr);
        return;
    }
    // The order fixes the player numbers used throughout: 0 is the human, 1 the main computer
    // side, 2 the spy's and 3 the trebuchet's.
    for (bool bComputer : {false, true, true, true})
        battle.AddPlayer(bComputer);
    SForm knights{"Knights", 8, -6000, -6000};
    knights.nHeroType = 6; // c_x_seljuk_infantry_hero
    battle.AddForm(0, knights);
    battle.AddForm(0, {"Riders", 8, 3500, -6000});
    if (options.bComputerForms)
    {
        // The index decides the role. Forms 0 to 8 fill rows of five: form 0 stands at (-2000,
        // -1000), form 8 at (-800, -1400). Forms 9 to 15 stand in one line from x 4000 to x 6400
        // at y 7000.
        for (int i = 0; i < 16; ++i)
        {
            SForm form{"Guard", 4, -2000 + 400 * (i % 5), -1000 - 400 * (i / 5)};
            if (i >= 9)
                form = {"Besieger", 4, 4000 + 400 * (i - 9), 7000};
            // Set after the choice above, because the besieger's assignment replaces the whole
            // struct and would wipe an earlier value.
            form.bHumanControl = false;
            battle.AddForm(1, form);
        }
        // Added after the loop, so it gets index 16 and the indexes 0 to 15 keep their roles.
        battle.AddForm(1, {"Sebesult_testorsege", 8, -6000, 2000});
    }
    if (options.bCatapult)
        battle.AddForm(3, {"Katapult", 8, static_cast<int>(CATAPULT.x), static_cast<int>(CATAPULT.y)});
    if (options.bLocation)
        battle.AddVictoryLocation(0, VECTOR(0.0f, 0.0f, 0.0f));
    battle.AddScriptKey("SOTID_MISSION11_LOADER");
    // Two entries are needed: the tests read entry 0 as the trebuchet's task and entry 1 as the
    // location's. With both present, the abort text about the location or the objective count can
    // only be due to the location.
    auto pDesc = std::make_unique<CMissionDesc>();
    pDesc->AddObjective(CMissionObjective());
    pDesc->AddObjective(CMissionObjective());
    battle.MissionManager().SetMissionDesc(std::move(pDesc));
    // Kind 26 is finding the spies, 27 killing the injured noble and 28 killing the spies.
    for (int nKind : {26, 27, 28})
        if (nKind != 28 || options.bKillSpiesObjective)
            TakeOnObjective(battle.MissionManager(), nKind);
    ASSERT_TRUE(battle.Start());
    battle.MissionManager().SetMainHero(battle.Form(0, "Knights")->GetHero());
    battle.Player(1)->SetAI(new CLevel0AI());
}

// Returns an entry of the mission's own description. The side objectives are kept apart from these
// and are looked up by kind with FindOfferedMission.
CMissionObjective* Entry(CScriptBattle& battle, int nIndex)
{
    return battle.MissionManager().GetMissionDesc()->GetObjective(nIndex);
}

// The list grows as the battle runs and is returned by reference. Counting a text in it shows not
// just that a message was requested but that it was not repeated on later steps.
const std::vector<std::string>& Requests(CScriptBattle& battle)
{
    return battle.Presentation().GetBattleCore().GetRequests();
}

// The riders ride up to the trebuchet, which no computer form guards, and take it.
void CaptureTheCatapult(CScriptBattle& battle)
{
    battle.RunUntil(2000);
    SendForm(battle, battle.Form(0, "Riders"), CATAPULT);
    // Polls in steps of two seconds of game time, because the length of the ride is not fixed. It
    // stops as soon as the shared flag is set, or at two minutes, when the check below reports the
    // failure. A flag left true by an earlier battle would skip the ride altogether.
    for (DWORD nMs = 4000; nMs <= 120000 && !gbMission11CatapultDone; nMs += 2000)
        battle.RunUntil(nMs);
    ASSERT_TRUE(gbMission11CatapultDone);
    // The flag alone is not the whole reaction; the extra two seconds let the other scripts see it
    // and change the mission before a test looks at the results.
    battle.RunUntil(battle.GameTime() + 2000);
}
} // namespace

TEST(Mission11, TheWonRunTakesTheCatapultDefendsItAndHoldsTheLocation)
{
    CScriptBattle battle(-8000.0f, 80.0f);
    SetUpMission(battle);
    // An empty result means that none of the listed texts is missing from the log.
    EXPECT_EQ(
        FirstMissing(
            battle.Log(),
            {"Script SOTID_MISSION11_WIN added", "Script SOTID_MISSION11_ASSASSINS added",
             "Script SOTID_MISSION11_SPY added", "Script SOTID_MISSION11_BESIEGERS added",
             "Script SOTID_MISSION11_BODYGUARDS added", "Script SOTID_MISSION11_CAMP added",
             "Script SOTID_MISSION11_CATAPULT added", "Script SOTID_MISSION11_CATAPULT_GUARDS added",
             "Script SOTID_MISSION11_OBJ_FIND_SPIES added", "Script SOTID_MISSION11_OBJ_KILL_INJURED added",
             "Script SOTID_MISSION11_OBJ_KILL_SPIES added", "Script SOTID_GENERAL_DIFFICULTY_LEVEL added",
             "Script deleted, name: SOTID_MISSION11_LOADER"}),
        "");
    CBattleCoreBase& screen = battle.Presentation().GetBattleCore();
    EXPECT_TRUE(screen.IsCountdownSet());
    // In milliseconds: ten minutes until the fort falls.
    EXPECT_EQ(screen.GetCountdownDuration(), 600000u);
    EXPECT_EQ(battle.Core().GetVictoryLocations()[0]->GetVictoryPoints(),
              2 + 5); // the kind's and the mission's
    ASSERT_EQ(Entry(battle, 0)->GetWorldPoints().GetCount(), 1);
    EXPECT_EQ(Entry(battle, 0)->GetWorldPoints()[0].x, CATAPULT.x);
    ASSERT_EQ(Entry(battle, 1)->GetWorldPoints().GetCount(), 1);
    EXPECT_EQ(Entry(battle, 1)->GetWorldPoints()[0], D3DXVECTOR2(111.0f, 500.0f));
    EXPECT_EQ(Entry(battle, 0)->GetState(), CMissionObjective::STATE_OPEN);
    EXPECT_EQ(Entry(battle, 1)->GetState(), CMissionObjective::STATE_OPEN);

    CaptureTheCatapult(battle);
    // After the capture the trebuchet is found under player 0 and by a new name; its old player is
    // left with no forms.
    CForm* pCaptured = battle.Form(0, "Captured catapult");
    ASSERT_NE(pCaptured, nullptr);
    EXPECT_EQ(pCaptured->GetPlayer(), battle.Player(0));
    EXPECT_TRUE(pCaptured->GetFlag(CForm::FLAG_MAY_FIGHT_BACK));
    EXPECT_EQ(battle.Player(3)->GetFormCount(), 0);
    EXPECT_FALSE(screen.IsCountdownSet());
    EXPECT_EQ(FirstMissing(battle.Log(), {"Catapult is captured", "Add all besieger armies to the AI"}), "");
    EXPECT_NE(battle.Log().find("Catapult captured, modifying mission"), std::string::npos);
    // Entry 0 is reused: the capture gives it a new title and description for the defence, and it
    // counts as accomplished only once the attackers are dead.
    EXPECT_EQ(Entry(battle, 0)->GetTitleId(), 3150u);
    EXPECT_EQ(Entry(battle, 0)->GetDescriptionId(), 3151u);
    EXPECT_EQ(Entry(battle, 0)->GetState(), 0);
    EXPECT_EQ(CountOf(Requests(battle), "ShowMessage 3056 15000 53"), 1);
    EXPECT_EQ(CountOf(Requests(battle), "PlayCameraScript CameraScripts//m11_1.KSCF 0:2862 21000:2862"), 1);
    // The script is gone once its armies have been handed to the AI, so the besiegers are reached
    // below through their form indexes.
    EXPECT_EQ(FindScript<CScriptMission11Besiegers>(battle, SOTID_MISSION11_BESIEGERS), nullptr);

    // The location first: entry 1, but no victory while the trebuchet's attackers live.
    battle.Core().GetVictoryLocations()[0]->SetOwner(battle.Player(0));
    battle.RunUntil(battle.GameTime() + 2000);
    EXPECT_EQ(Entry(battle, 1)->GetState(), CMissionObjective::STATE_ACCOMPLISHED);
    EXPECT_NE(battle.Log().find("VL is occupied by human"), std::string::npos);
    EXPECT_FALSE(battle.Player(0)->HasWon());
    // These are the seven besiegers. Counting upwards by index relies on a killed form keeping its
    // place in the list until the battle runs on.
    for (int i = 9; i < 16; ++i)
        KillForm(battle.Player(1)->GetForm(i));
    battle.RunUntil(battle.GameTime() + 2000);
    EXPECT_NE(battle.Log().find("Captured catapult has been successfully defended"), std::string::npos);
    EXPECT_EQ(Entry(battle, 0)->GetState(), CMissionObjective::STATE_ACCOMPLISHED);
    // Victory needs both entries. Entry 1 was accomplished two seconds earlier without a verdict,
    // so the defence is what completes it here.
    EXPECT_TRUE(battle.Player(0)->HasWon());
    EXPECT_FALSE(battle.Player(1)->HasWon());
    EXPECT_EQ(CountOf(Requests(battle), "ShowMessage 2544 15000 53"), 1);
    // The same state follows a lost run; only HasWon tells the two apart.
    EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_PLAYERSONLY);
}

TEST(Mission11, LostRunsTheFortFallsOrTheCatapultIsDestroyedCapturedOrNot)
{
    const struct
    {
        // Names the case in the failure output, since all three share the same checks.
        const char* pszCase;
        bool bCapture;
        const char* pszVerdict;
    } cases[] = {{"the fort falls", false, "Fort has been destroyed"},
                 {"destroyed before its capture", false, "Captured catapult has been destroyed"},
                 {"destroyed after its capture", true, "Captured catapult has been destroyed"}};
    for (const auto& c : cases)
    {
        // Built anew inside the loop, so each case starts with the shared flags reset by the end
        // of the battle before it.
        CScriptBattle battle(-8000.0f, 80.0f);
        SetUpMission(battle);
        if (c.bCapture)
        {
            CaptureTheCatapult(battle);
            // The lookup uses the name and player that the trebuchet has after its capture; the
            // branch below needs the original ones.
            KillForm(battle.Form(0, "Captured catapult"));
        }
        else if (std::string(c.pszVerdict) != "Fort has been destroyed")
        {
            battle.RunUntil(3000);
            KillForm(battle.Form(3, "Katapult"));
        }
        // Three seconds past the ten-minute countdown. The fort's case needs the full time; the
        // other two have been decided long before and must still show the same single verdict.
        battle.RunUntil(603000);
        const std::string sLog = battle.Log();
        EXPECT_NE(sLog.find(c.pszVerdict), std::string::npos) << c.pszCase;
        // A trebuchet destroyed before its capture leaves a second text in the log besides the
        // verdict.
        if (!c.bCapture && std::string(c.pszVerdict) != "Fort has been destroyed")
        {
            EXPECT_NE(sLog.find("Catapult is destroyed"), std::string::npos) << c.pszCase;
        }
        EXPECT_EQ(Entry(battle, 0)->GetState(), CMissionObjective::STATE_FAILED) << c.pszCase;
        EXPECT_EQ(CountOf(Requests(battle), "ShowMessage 2545 15000 53"), 1) << c.pszCase;
        EXPECT_TRUE(battle.Player(1)->HasWon()) << c.pszCase;
        EXPECT_FALSE(battle.Player(0)->HasWon()) << c.pszCase;
        EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_PLAYERSONLY) << c.pszCase;
    }
}

TEST(Mission11, TheSpyIsPlacedFoundAndKilledAndTheNoblesGuardWakesAndDies)
{
    CScriptBattle battle(-8000.0f, 80.0f);
    SetUpMission(battle);
    // The set-up gives player 2 no form, so the spy can be looked up only after the scripts have
    // had time to place him.
    battle.RunUntil(2000);
    CForm* pSpy = battle.Form(2, "Spy");
    ASSERT_NE(pSpy, nullptr);
    EXPECT_TRUE(pSpy->GetFlag(CForm::FLAG_HIDING_ALLOWED));
    EXPECT_FALSE(pSpy->GetFlag(CForm::FLAG_MAY_FIGHT_BACK));
    // The spy may start at any of these three places, so the test accepts whichever it was, within
    // 50 units. Squared distances are compared, hence 50 times 50.
    const float afStarts[][2] = {{-6227.0f, 5566.0f}, {-4033.0f, 5545.0f}, {-6493.0f, 2513.0f}};
    bool bAtAStart = false;
    for (const auto& start : afStarts)
        bAtAStart |= DistanceSq2D(pSpy->GetPosition(), VECTOR(start[0], start[1], 0.0f)) < 50.0f * 50.0f;
    EXPECT_TRUE(bAtAStart);
    // Unseen, the spy has no marker.
    EXPECT_EQ(battle.MissionManager().FindOfferedMission(28)->GetMarkers().GetCount(), 0);

    // The position is read once: the knights ride to where the spy stands now and do not follow
    // him.
    SendForm(battle, battle.Form(0, "Knights"), pSpy->GetPosition());
    // Waits for the find objective to leave its present state. If that has not happened by 200
    // seconds the loop ends anyway and the check after it fails.
    for (DWORD nMs = 4000; nMs <= 200000 && battle.MissionManager().FindOfferedMission(26)->GetState() == 1;
         nMs += 2000)
        battle.RunUntil(nMs);
    EXPECT_EQ(battle.MissionManager().FindOfferedMission(26)->GetState(), CObjective::STATE_ACCOMPLISHED);
    EXPECT_NE(battle.Log().find("Find spies objective accomplished"), std::string::npos);
    EXPECT_EQ(CountOf(Requests(battle), "ShowMessage 2924 15000 53"), 1);

    KillForm(pSpy);
    KillForm(battle.Form(1, "Sebesult_testorsege"));
    // Both kills are made before the battle runs on, so the two objectives have to be settled
    // independently within the same two seconds.
    battle.RunUntil(battle.GameTime() + 2000);
    EXPECT_EQ(battle.MissionManager().FindOfferedMission(28)->GetState(), CObjective::STATE_ACCOMPLISHED);
    EXPECT_EQ(battle.MissionManager().FindOfferedMission(27)->GetState(), CObjective::STATE_ACCOMPLISHED);
    EXPECT_EQ(FirstMissing(battle.Log(), {"Kill spies objective accomplished"}), "");
    EXPECT_NE(battle.Log().find("Kill injured objective accomplished"), std::string::npos);
    EXPECT_EQ(CountOf(Requests(battle), "ShowMessage 2927 15000 53"), 1);
    EXPECT_EQ(CountOf(Requests(battle), "ShowMessage 2926 15000 53"), 1);
}

TEST(Mission11, SavedMidMissionItGoesOnToTheSameState)
{
    // Declared outside the block because they must outlive the first battle, which is destroyed
    // before the second one is made.
    std::vector<BYTE> save;
    DWORD nSavedAt = 0;
    std::uint64_t nHash = 0;
    DWORD nSaveTime = 0;
    {
        CScriptBattle battle(-8000.0f, 80.0f);
        SetUpMission(battle);
        CaptureTheCatapult(battle);
        nSaveTime = battle.GameTime();
        save = battle.Save();
        nSavedAt = battle.RealMs();
        // The first battle runs on for thirty seconds after saving to give the reference hash; the
        // loaded one must reach the same hash at the same game time.
        battle.RunUntil(nSaveTime + 30000);
        nHash = battle.Hash();
    }
    // This also gives the later check its meaning: with the flag false here, finding it true after
    // the load shows that it came from the save.
    EXPECT_FALSE(gbMission11CatapultDone); // reset with the battle's scripts
    CScriptBattle battle(-8000.0f, 80.0f);
    SetUpMission(battle);
    ASSERT_TRUE(battle.Load(save, nSavedAt));
    // Stopped once more after the load, because the reference run had no computer AI acting; an AI
    // at work in only one of the two runs could make the hashes differ.
    StopTheComputersAIs(battle);
    battle.MissionManager().SetMainHero(battle.Form(0, "Knights")->GetHero());
    EXPECT_TRUE(gbMission11CatapultDone);
    ASSERT_NE(FindScript<CScriptMission11Win>(battle, SOTID_MISSION11_WIN), nullptr);
    EXPECT_TRUE(FindScript<CScriptMission11Win>(battle, SOTID_MISSION11_WIN)->IsMissionChanged());
    const auto* pGuards = FindScript<CScriptMission11CatapultGuards>(battle, SOTID_MISSION11_CATAPULT_GUARDS);
    ASSERT_NE(pGuards, nullptr);
    EXPECT_EQ(pGuards->GetGuardCount(), CScriptMission11CatapultGuards::GUARDS);
    // Empties the list, so that the count below covers only what is requested after the load.
    battle.Presentation().GetBattleCore().ClearRequests();
    battle.RunUntil(nSaveTime + 30000);
    EXPECT_EQ(CountOf(Requests(battle), "ShowMessage 3056 15000 53"), 0); // shown before the save
    EXPECT_EQ(battle.Hash(), nHash);
}

TEST(Mission11, OlderStreamsLoadTheFieldsOfTheirVersions)
{
    CScriptBattle battle(-8000.0f, 80.0f);
    SetUpMission(battle);
    // Builds a stream of nothing but true values, so a field that is read stands out from one that
    // keeps its default of false.
    auto bools = [](int nCount)
    {
        return Stored(
            [nCount](CSLBuffer& out)
            {
                for (int i = 0; i < nCount; ++i)
                    out.PutBool(true);
            });
    };
    // The camp's stream: its flags, if any, followed by an index that refers to no army.
    auto noArmyAfter = [](int nBools)
    {
        return Stored(
            [nBools](CSLBuffer& out)
            {
                for (int i = 0; i < nBools; ++i)
                    out.PutBool(true);
                SArmyPlayerIndex none;
                none.Serialize(out);
            });
    };
    // Win: the messages from 144, the mission change from 152, the shared flags from 160.
    const struct
    {
        // The counts add up gate by gate: none at 143, three messages at 151, the mission change
        // as the fourth at 159, and two shared flags making six at 160.
        int nVersion;
        int nBools;
        bool bChanged;
        bool bDone;
    } wins[] = {{143, 0, false, false}, {151, 3, false, false}, {159, 4, true, false}, {160, 6, true, true}};
    for (const auto& c : wins)
    {
        // Cleared for each row, since a version below 160 does not touch the flag and an old true
        // would look like a loaded one.
        gbMission11CatapultDone = false;
        battle.Core().SetSaveVersion(c.nVersion);
        CScriptMission11Win script;
        SLoadStream in(bools(c.nBools));
        script.Serialize(in.stream);
        EXPECT_EQ(script.IsMissionChanged(), c.bChanged) << c.nVersion;
        EXPECT_EQ(gbMission11CatapultDone, c.bDone) << c.nVersion;
        bool bMore = false;
        // Reading past the end fails, so a failure here proves that the script consumed every
        // value written for its version.
        EXPECT_FALSE(in.stream.GetBool(bMore)) << c.nVersion;
    }
    // Below 160 the trebuchet and the camp kept the shared flags.
    for (int nVersion : {159, 160})
    {
        gbMission11CatapultDone = false;
        gbMission11CampAttacked = false;
        battle.Core().SetSaveVersion(nVersion);
        CScriptMission11Catapult catapult;
        // At 159 the stream holds one flag, at 160 it is empty.
        SLoadStream catapultIn(bools(nVersion < 160 ? 1 : 0));
        catapult.Serialize(catapultIn.stream);
        CScriptMission11Camp camp;
        SLoadStream campIn(noArmyAfter(nVersion < 160 ? 1 : 0));
        camp.Serialize(campIn.stream);
        // At 159 each script sets its shared flag from its own stream; at 160 both stay false,
        // because the win script's stream carries them.
        EXPECT_EQ(gbMission11CatapultDone, nVersion < 160) << nVersion;
        EXPECT_EQ(gbMission11CampAttacked, nVersion < 160) << nVersion;
        bool bMore = false;
        EXPECT_FALSE(campIn.stream.GetBool(bMore)) << nVersion;
    }
    // The besiegers' targets from 152: older saves keep the constructor's three.
    const std::vector<BYTE> abBesiegers151 = Stored(
        [](CSLBuffer& out)
        {
            out.PutBool(true);
            out.PutInt(0);
        });
    // One below the gate, so the stream holds no targets and the script must not try to read them.
    battle.Core().SetSaveVersion(151);
    CScriptMission11Besiegers besiegers;
    SLoadStream besiegersIn(abBesiegers151);
    besiegers.Serialize(besiegersIn.stream);
    EXPECT_TRUE(besiegers.IsReady());
    EXPECT_EQ(besiegers.GetTargets().GetCount(), 3);
    // The spy's form from 183.
    const std::vector<BYTE> abSpy = Stored(
        [](CSLBuffer& out)
        {
            SFormPlayerIndex spy(0, 0);
            spy.Serialize(out);
        });
    // The same bytes are loaded on both sides of the gate: at 182 the index is ignored and the spy
    // stays null, at 183 it resolves to player 0's first form.
    for (int nVersion : {182, 183})
    {
        battle.Core().SetSaveVersion(nVersion);
        CScriptMission11Spy spy;
        SLoadStream in(abSpy);
        spy.Serialize(in.stream);
        EXPECT_EQ(spy.GetSpy(), nVersion >= 183 ? battle.Player(0)->GetForm(0) : nullptr) << nVersion;
    }
    // The version and the flags were changed directly, not by the battle's own scripts, so they
    // are put back by hand.
    battle.Core().SetSaveVersion(CCore::SAVE_VERSION);
    gbMission11CatapultDone = false;
    gbMission11CampAttacked = false;
}

TEST(Mission11, MissingFormsAndLocationEndTheirScriptsWithTheirTexts)
{
    {
        CScriptBattle battle(-8000.0f, 80.0f);
        SMission11Options options;
        options.bComputerForms = false;
        options.bCatapult = false;
        SetUpMission(battle, options);
        battle.RunUntil(3000);
        const std::string sLog = battle.Log();
        // Each text belongs to a different script, which shows that one script ending does not
        // keep the others from reporting.
        for (const char* pszLine :
             {"Can't get catapult form, script is aborted", "Can't get catapult guard form, script aborted",
              "Besiegers Init failed, ", "Camp Init failed", "Can't get bodyguard form, script aborted"})
            EXPECT_NE(sLog.find(pszLine), std::string::npos) << pszLine;
        // The markers leave out a trebuchet that is not there.
        EXPECT_EQ(Entry(battle, 0)->GetWorldPoints().GetCount(), 0);
        // Scripts that end for want of their forms bring no verdict: the game simply goes on.
        EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_RUNNING);
    }
    CScriptBattle battle(-8000.0f, 80.0f);
    SMission11Options options;
    // Only the location is left out, so the forms are all there and the aborts below come from it
    // alone.
    options.bLocation = false;
    SetUpMission(battle, options);
    battle.RunUntil(3000);
    const std::string sLog = battle.Log();
    EXPECT_NE(sLog.find("Can't get VL, or objective count is less then 2, script aborted"),
              std::string::npos);
    EXPECT_NE(sLog.find("Can't get VL, script aborted"), std::string::npos); // the win script's
    // With the location missing, the fort's countdown is not started either.
    EXPECT_FALSE(battle.Presentation().GetBattleCore().IsCountdownSet());
    EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_RUNNING);
}
