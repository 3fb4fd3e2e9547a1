// Mission 01 driven on a small battle by stepping the game: the ally's take-over, the invasion
// army and its hand-over, the village, and the verdicts of a won and of a lost run; saved and
// loaded mid-mission it goes on to the same verdict; its intro's camera script, when its file
// is there, plays on the camera and changes nothing of the battle.

#include "tests/support/CampaignObjectives.h"
#include "engine/scene/Camera.h"
#include "engine/scene/HeadlessScriptPresentation.h"
#include "engine/scene/Mouse.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/battlenet/Halo.h"
#include "system/campaign/objectives/Objective.h"
#include "system/core/Core.h"
#include "system/core/commands/CommandItem.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/forces/units/Unit.h"
#include "system/gamedata/MissionDesc.h"
#include "system/scripting/ScriptTypes.h"
#include "system/scripting/ScriptingModule.h"
#include "system/scripting/scripts/mission01/Mission01Ally.h"
#include "system/scripting/scripts/mission01/Mission01InvasionArmy.h"
#include "system/scripting/scripts/mission01/Mission01Values.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "tests/scripting/MissionTestSupport.h"
#include "tests/scripting/ScriptTestSupport.h"
#include "tests/support/CameraScriptFile.h"
#include "tests/support/ScriptBattle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
using SForm = CScriptBattle::SForm;
// Place of the victory location in the battles built by hand. It is also where the invasion's
// route ends and where the objective's marker moves. The test battle of the data folder is checked
// to have its tower at the same point.
const VECTOR WATCHTOWER(-5000.0f, 6000.0f, 0.0f);

// The mission's battle on a field from -8000 to 8000: the human's knights far in the south-east
// with the main hero, the mercenaries in the middle, the village defenders in the east.
void SetUpMission(CScriptBattle& battle)
{
    // The order of adding gives the numbers used everywhere below: player 0 is the human, player 1
    // the computer. Forms and victory locations name their player by this number.
    battle.AddPlayer(false);
    battle.AddPlayer(true);
    SForm knights{"Knights", 12, 6000, -6000};
    knights.nHeroType = 6; // c_x_seljuk_infantry_hero
    battle.AddForm(0, knights);
    SForm ally{"Szovetseges", 12, 0, 0};
    // The ally belongs to player 0 but is not under the human's control at first. Getting that
    // control is what sets the mission going.
    ally.bHumanControl = false;
    battle.AddForm(0, ally);
    // The scripts find forms by these names. Without them they end with a text in the log, as the
    // test without the ally shows.
    battle.AddForm(1, {"Falu_vedo1", 12, 4500, 3500});
    battle.AddForm(1, {"Falu_vedo2", 12, 4800, 5023});
    battle.AddVictoryLocation(0, WATCHTOWER);
    battle.AddScriptKey("SOTID_MISSION01_LOADER");
    auto pDesc = std::make_unique<CMissionDesc>();
    pDesc->AddObjective(CMissionObjective());
    battle.MissionManager().SetMissionDesc(std::move(pDesc));
    // The side objective has to be taken on before Start, otherwise the script that watches the
    // villagers finds nothing to do and ends.
    TakeOnObjective(battle.MissionManager(), 29);
    // An ASSERT in a helper leaves the helper and not the calling test. After a failure here the
    // test goes on with a battle that has no main hero and no AI.
    ASSERT_TRUE(battle.Start());
    // The hero is fetched after Start, when the form and its soldiers have been made. He comes
    // from the nHeroType given to the knights above.
    battle.MissionManager().SetMainHero(battle.Form(0, "Knights")->GetHero());
    ASSERT_NE(battle.MissionManager().GetMainHero(), nullptr);
    // A battle built by hand gets its AI here, after Start; one started by StartMission already
    // has it. The invasion's hand-over to the computer logs that an army was added to an AI.
    battle.Player(1)->SetAI(new CLevel0AI(battle.Player(1)));
}

// Compares the type id of each running script before the cast, which is what makes the static_cast
// valid. Returns null when the script has ended. The pointer is fetched anew for each check, as a
// script may end while the game runs.
const CScriptMission01InvasionArmy* FindInvasion(CScriptBattle& battle)
{
    const CScriptingModule& module = battle.Core().GetScriptingModule();
    for (int i = 0; i < module.GetScriptCount(); ++i)
        if (module.GetScript(i)->GetTypeId() == SOTID_MISSION01_INVASION_ARMY)
            return static_cast<const CScriptMission01InvasionArmy*>(module.GetScript(i));
    return nullptr;
}

// The human takes the ally over; the invasion follows, the objective changes and the army goes
// to the computer.
void PlayUntilTheArmyMarches(CScriptBattle& battle)
{
    // The first two seconds let the scripts take up the opening situation, with the ally not yet
    // taken over. The knights then go to within 500 units of the ally at the origin. The end at
    // 16000 leaves room for the take-over and for the ten seconds between the invasion's
    // appearance and its march.
    battle.RunUntil(2000);
    SendForm(battle, battle.Form(0, "Knights"), VECTOR(500.0f, 0.0f, 0.0f));
    battle.RunUntil(16000);
}
} // namespace

TEST(Mission01, TheWonRunTakesTheAllyMeetsTheInvasionAndDestroysIt)
{
    CScriptBattle battle(-8000.0f, 80.0f);
    SetUpMission(battle);
    // Taken before any frame is run, so Start alone has to have added all the scripts and deleted
    // the loader.
    const std::string sSetUp = battle.Log();
    EXPECT_EQ(FirstMissing(sSetUp, {"Script SOTID_MISSION01_LOADER added", "Running scripts the first time",
                                    "Script SOTID_MISSION01_WIN added", "Script SOTID_MISSION01_ALLY added",
                                    "Script SOTID_MISSION01_AMBUSHERS added", "Script SOTID_MISSION01_INVASION_ARMY added",
                                    "Script SOTID_MISSION01_VILLAGERS added",
                                    "Script SOTID_MISSION01_OBJ_KILL_VILLAGERS added",
                                    "Script SOTID_GENERAL_DIFFICULTY_LEVEL added",
                                    "Script deleted, name: SOTID_MISSION01_LOADER"}),
              "");
    EXPECT_EQ(battle.Presentation().GetCameraMovement().GetFormLeash(), -1.0f);
    EXPECT_EQ(battle.MissionManager().FindOfferedMission(29)->GetState(), CObjective::STATE_OPEN);
    // This pointer is read again after the objective has changed and after the victory. The checks
    // therefore expect the scripts to change this one object's texts, marker and state.
    CMissionObjective* pMain = battle.MissionManager().GetMissionDesc()->GetObjective(0);
    EXPECT_EQ(pMain->GetState(), CMissionObjective::STATE_OPEN);

    PlayUntilTheArmyMarches(battle);
    // Three ambushes of two forms and five invaders joined the village's two defenders.
    EXPECT_EQ(battle.Player(1)->GetFormCount(), 2 + 6 + 5);
    // The invaders are numbered from 0, so this is the fifth and last. The loop that kills them
    // later builds the same names from 0 to 4.
    EXPECT_NE(battle.Form(1, "InvasionArmy4"), nullptr);
    EXPECT_TRUE(battle.Form(0, "Szovetseges")->GetFlag(CForm::FLAG_MAY_FIGHT_BACK));
    EXPECT_EQ(FirstMissing(battle.Log(), {"Human got control of ally form", "Invasion army has appeared",
                                          "Changing mission objective", "Add army 2 AI"}),
              "");
    // A copy, unlike aEnd further down. It keeps the requests as they were at 16 seconds, so the
    // count of the notice is not touched by what the rest of the battle adds.
    const std::vector<std::string> aShown = battle.Presentation().GetBattleCore().GetRequests();
    EXPECT_EQ(FirstMissing(Joined(aShown), {"RebuildFormFlags", "PlayCameraScript CameraScripts//m01_1.KSCF 0:3021",
                                            "PlayCameraScript CameraScripts//m01_k_1.KSCF 0:3019 20000:3034",
                                            "RebuildFormFlags", "QueueNotice 1924 1925 16",
                                            "PlayCameraScript CameraScripts//m01_k_2.KSCF 0:3022"}),
              "")
        << Joined(aShown);
    EXPECT_EQ(std::count(aShown.begin(), aShown.end(), "QueueNotice 1924 1925 16"), 1);
    EXPECT_EQ(pMain->GetTitleId(), 2935u);
    EXPECT_EQ(pMain->GetDescriptionId(), 3019u);
    EXPECT_EQ(pMain->GetState(), 0);
    // The marker has moved from the ally to the watchtower.
    ASSERT_EQ(pMain->GetWorldPoints().GetCount(), 1);
    EXPECT_EQ(pMain->GetWorldPoints()[0].x, WATCHTOWER.x);
    ASSERT_NE(FindInvasion(battle), nullptr);
    EXPECT_EQ(FindInvasion(battle)->GetState(), CScriptMission01InvasionArmy::STATE_MARCHING);
    // The number of way points is asserted before the fourth is read by its index. That last point
    // is the watchtower the invaders are after.
    ASSERT_EQ(FindInvasion(battle)->GetWayPoints().GetCount(), 4);
    EXPECT_EQ(FindInvasion(battle)->GetWayPoints()[3].y, WATCHTOWER.y);

    // The village first: the side objective, but no victory.
    KillForm(battle.Form(1, "Falu_vedo1"));
    // With the second defender dead the village is finished. Two seconds later the side objective
    // must be accomplished while the battle is still open, which keeps the two goals apart.
    KillForm(battle.Form(1, "Falu_vedo2"));
    battle.RunUntil(18000);
    EXPECT_EQ(battle.MissionManager().FindOfferedMission(29)->GetState(), CObjective::STATE_ACCOMPLISHED);
    EXPECT_NE(battle.Log().find("Kill villagers objective accomplished"), std::string::npos);
    EXPECT_FALSE(battle.Player(0)->HasWon());
    // These five decide the battle. The test does not kill the six ambush forms, so their being
    // there must not hold the victory back.
    for (int i = 0; i < 5; ++i)
        KillForm(battle.Form(1, ("InvasionArmy" + std::to_string(i)).c_str()));
    battle.RunUntil(20000);
    EXPECT_NE(battle.Log().find("Invasion army killed , human has won"), std::string::npos);
    EXPECT_EQ(pMain->GetState(), CMissionObjective::STATE_ACCOMPLISHED);
    EXPECT_TRUE(battle.Player(0)->HasWon());
    EXPECT_FALSE(battle.Player(1)->HasWon());
    // A reference to the list as it stands at the end, so it holds the messages that came after
    // the copy above was taken.
    const std::vector<std::string>& aEnd = battle.Presentation().GetBattleCore().GetRequests();
    EXPECT_NE(std::find(aEnd.begin(), aEnd.end(), "ShowMessage 2934 15000 53"), aEnd.end());
    EXPECT_NE(std::find(aEnd.begin(), aEnd.end(), "ShowMessage 2544 15000 53"), aEnd.end());
    EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_PLAYERSONLY);
}

TEST(Mission01, TheAllysDeathBeforeTheTakeOverLosesTheBattle)
{
    CScriptBattle battle(-8000.0f, 80.0f);
    SetUpMission(battle);
    // The knights are not sent to the ally in this test, so he dies while still outside the
    // human's control. After a take-over his death would be another case.
    battle.RunUntil(2000);
    KillForm(battle.Form(0, "Szovetseges"));
    battle.RunUntil(4000);
    EXPECT_NE(battle.Log().find("Ally form is dead, AI has won"), std::string::npos);
    EXPECT_TRUE(battle.Player(1)->HasWon());
    EXPECT_FALSE(battle.Player(0)->HasWon());
    EXPECT_EQ(battle.MissionManager().GetMissionDesc()->GetObjective(0)->GetState(), CMissionObjective::STATE_FAILED);
    EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_PLAYERSONLY);
    // The shared flag is still false: the battle was lost before the invasion started.
    EXPECT_FALSE(gbMission01Invasion);
}

TEST(Mission01, SavedMidMissionItGoesOnToTheSameVerdict)
{
    std::vector<BYTE> save;
    DWORD nSavedAt = 0;
    std::uint64_t nHash = 0;
    std::string sVerdict;
    {
        // The block destroys the first battle before the second is built. The save, its time and
        // the hash are kept outside it.
        CScriptBattle battle(-8000.0f, 80.0f);
        SetUpMission(battle);
        battle.RunUntil(2000);
        SendForm(battle, battle.Form(0, "Knights"), VECTOR(500.0f, 0.0f, 0.0f));
        battle.RunUntil(8000); // the invasion has appeared, its ten seconds run
        ASSERT_NE(FindInvasion(battle), nullptr);
        ASSERT_EQ(FindInvasion(battle)->GetState(), CScriptMission01InvasionArmy::STATE_APPEARED);
        // The battle is saved in the middle of the wait before the march, the state most easily
        // lost. The real time is read straight after, before another frame, so that it fits the
        // save.
        save = battle.Save();
        nSavedAt = battle.RealMs();
        // The first battle goes on from the save to 16000 and gives the hash to compare with. The
        // loaded one must stop at the same game time, or the hashes would differ for that reason
        // alone.
        battle.RunUntil(16000);
        EXPECT_EQ(FindInvasion(battle)->GetState(), CScriptMission01InvasionArmy::STATE_MARCHING);
        nHash = battle.Hash();
    }
    // With this value unset, whatever the counter holds after the load must have come from the
    // save.
    EXPECT_EQ(giMission01AllyCounter, static_cast<DWORD>(-1)); // reset with the battle's scripts
    CScriptBattle battle(-8000.0f, 80.0f);
    // The second battle is set up exactly like the first, on the same field and with the same
    // forms, before the save is loaded into it.
    SetUpMission(battle);
    ASSERT_TRUE(battle.Load(save, nSavedAt));
    // The loaded battle's soldiers are new: the campaign's hero is the loaded one.
    battle.MissionManager().SetMainHero(battle.Form(0, "Knights")->GetHero());
    ASSERT_NE(battle.MissionManager().GetMainHero(), nullptr);
    ASSERT_NE(FindInvasion(battle), nullptr);
    EXPECT_EQ(FindInvasion(battle)->GetState(), CScriptMission01InvasionArmy::STATE_APPEARED);
    // The set-up does not reach the invasion, as the knights have not been sent anywhere in this
    // battle. A flag that is true and a counter that is set can therefore only be the saved ones.
    EXPECT_TRUE(gbMission01Invasion);
    EXPECT_NE(giMission01AllyCounter, static_cast<DWORD>(-1));
    // Empties the list so that it holds nothing from this battle's own start. The camera script
    // looked for below must then be asked for after the load.
    battle.Presentation().GetBattleCore().ClearRequests();
    battle.RunUntil(16000);
    EXPECT_EQ(FindInvasion(battle)->GetState(), CScriptMission01InvasionArmy::STATE_MARCHING);
    const std::vector<std::string>& aShown = battle.Presentation().GetBattleCore().GetRequests();
    // This camera script belongs to the hand-over at the end of the ten seconds. Finding it shows
    // that the wait was carried on from where the save left it.
    EXPECT_NE(std::find(aShown.begin(), aShown.end(), "PlayCameraScript CameraScripts//m01_k_2.KSCF 0:3022"), aShown.end());
    EXPECT_EQ(battle.Hash(), nHash);
}

TEST(Mission01, WithoutTheAllyTheScriptsThatNeedItEndAndTheBattleGoesOn)
{
    CScriptBattle battle(-8000.0f, 80.0f);
    battle.AddPlayer(false);
    battle.AddPlayer(true);
    // The knights alone: no ally, no villagers, no hero type, and the side objective is not taken
    // on. SetUpMission cannot be used here, as it adds all of these.
    battle.AddForm(0, {"Knights", 12, 6000, -6000});
    battle.AddVictoryLocation(0, WATCHTOWER);
    battle.AddScriptKey("SOTID_MISSION01_LOADER");
    auto pDesc = std::make_unique<CMissionDesc>();
    pDesc->AddObjective(CMissionObjective());
    battle.MissionManager().SetMissionDesc(std::move(pDesc));
    ASSERT_TRUE(battle.Start());
    battle.Player(1)->SetAI(new CLevel0AI(battle.Player(1)));
    battle.RunUntil(3000);
    // The log is copied once after three seconds, and all the searches below look at that same
    // text.
    const std::string sLog = battle.Log();
    EXPECT_NE(sLog.find("Can't get ally form, script aborted"), std::string::npos);
    EXPECT_NE(sLog.find("Can't get first villager form, script aborted"), std::string::npos);
    EXPECT_NE(sLog.find("Script deleted, name: SOTID_MISSION01_WIN"), std::string::npos);
    EXPECT_NE(sLog.find("Script deleted, name: SOTID_MISSION01_ALLY"), std::string::npos);
    // Without side objective 29 its script ends silently; ambushes and invasion stay.
    EXPECT_NE(sLog.find("Script deleted, name: SOTID_MISSION01_OBJ_KILL_VILLAGERS"), std::string::npos);
    EXPECT_EQ(battle.Core().GetScriptingModule().GetScriptCount(), 2);
    EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_RUNNING);
    EXPECT_FALSE(battle.Player(0)->HasWon());
    EXPECT_FALSE(battle.Player(1)->HasWon());
}

TEST(Mission01, OlderSavesKeepTheSharedValuesInTheAllyAndInvasionScripts)
{
    CScriptBattle battle(-8000.0f, 80.0f);
    SetUpMission(battle);
    // Version 159: the ally's counter in the ally script, the invasion flag ahead of the
    // invasion script's fields; version 153: two bools more and no counter; before 140 no
    // reserved value.
    auto invasion = [](bool bFlagFirst, bool bDroppedPair, bool bReserved, bool bCounter) {
        // Writes the fields in the order the script reads them. The four flags choose the parts
        // that differ between versions: the shared flag in front, the dropped pair, the reserved
        // value and the counter.
        return Stored([&](CSLBuffer& out) {
            if (bFlagFirst)
                out.PutBool(true);
            out.PutULong(CScriptMission01InvasionArmy::STATE_APPEARED);
            // The script's army is given as -1 and -1, which names none, so the load does not
            // depend on an army of this battle.
            out.PutInt(-1);
            out.PutInt(-1);
            // One way point, stored as its count and two floats, 8 bytes. The route points of
            // mission 00 take three floats, so the two layouts must not be mixed up.
            out.PutUInt(1);
            const float af[2] = {1.0f, 2.0f};
            out.PutBlock(af, sizeof(af));
            if (bDroppedPair)
            {
                out.PutBool(true);
                out.PutBool(true);
            }
            if (bReserved)
                out.PutInt(0);
            // The number 77 is not checked by value. A counter that was left unread would make the
            // extra read at the end succeed, and the test would fail there.
            if (bCounter)
                out.PutULong(77);
        });
    };
    const struct
    {
        // The three rows cover the layouts: 159 with reserved value and counter, 153 with the pair
        // and the reserved value, 139 with the pair alone. All three carry the shared flag in
        // front.
        int nVersion;
        std::vector<BYTE> abData;
    } cases[] = {{159, invasion(true, false, true, true)}, {153, invasion(true, true, true, false)},
                 {139, invasion(true, true, false, false)}};
    for (const auto& c : cases)
    {
        // Cleared for each case, otherwise the true value of the case before would pass the check.
        gbMission01Invasion = false;
        // Set before Serialize, which picks the fields to read by this version.
        battle.Core().SetSaveVersion(c.nVersion);
        CScriptMission01InvasionArmy script;
        SLoadStream in(c.abData);
        script.Serialize(in.stream);
        EXPECT_TRUE(gbMission01Invasion) << c.nVersion;
        EXPECT_EQ(script.GetState(), CScriptMission01InvasionArmy::STATE_APPEARED) << c.nVersion;
        ASSERT_EQ(script.GetWayPoints().GetCount(), 1) << c.nVersion;
        bool bMore = false;
        EXPECT_FALSE(in.stream.GetBool(bMore)) << c.nVersion; // everything was read
    }
    battle.Core().SetSaveVersion(159);
    // In this version the counter is all that the ally script stores, so one number makes up the
    // whole record.
    const std::vector<BYTE> abAlly = Stored([](CSLBuffer& out) { out.PutULong(42); });
    SLoadStream in(abAlly);
    CScriptMission01Ally ally;
    ally.Serialize(in.stream);
    EXPECT_EQ(giMission01AllyCounter, 42u);
    // The version and both shared values go back to normal, so that later tests in the process do
    // not start with a running invasion.
    battle.Core().SetSaveVersion(CCore::SAVE_VERSION);
    giMission01AllyCounter = static_cast<DWORD>(-1);
    gbMission01Invasion = false;
}

// On the mission's test battle of the data folder, with the level-0 AI its set-up gives the
// computer: the human takes the ally over, meets the invasion and destroys it.
TEST(Mission01, OnItsTestBattleTheHumanMeetsTheInvasionAndWins)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission01"));
    ASSERT_NE(battle.MissionManager().GetMainHero(), nullptr);
    // The dynamic_cast gives null for an AI of another class as well as for none, so the check
    // covers both.
    ASSERT_NE(dynamic_cast<CLevel0AI*>(battle.Player(1)->GetAI()), nullptr);
    // The watchtower of the battlefield's map.
    ASSERT_EQ(battle.Core().GetVictoryLocations().GetCount(), 1);
    VECTOR vTower;
    battle.Core().GetVictoryLocations()[0]->GetPosition(vTower);
    EXPECT_EQ(vTower.x, WATCHTOWER.x);
    EXPECT_EQ(vTower.y, WATCHTOWER.y);
    // The same steps as on the battle built by hand. They work because the forms here carry the
    // same names and the ally can be reached at the same place.
    PlayUntilTheArmyMarches(battle);
    EXPECT_EQ(FirstMissing(battle.Log(), {"Script SOTID_MISSION01_LOADER added", "Human got control of ally form",
                                          "Invasion army has appeared", "Changing mission objective",
                                          "Add army 2 AI"}),
              "");
    const std::vector<std::string> aShown = battle.Presentation().GetBattleCore().GetRequests();
    EXPECT_EQ(FirstMissing(Joined(aShown), {"PlayCameraScript CameraScripts//m01_1.KSCF 0:3021",
                                            "PlayCameraScript CameraScripts//m01_k_1.KSCF 0:3019 20000:3034",
                                            "QueueNotice 1924 1925 16",
                                            "PlayCameraScript CameraScripts//m01_k_2.KSCF 0:3022"}),
              "")
        << Joined(aShown);
    EXPECT_EQ(battle.MissionManager().GetMissionDesc()->GetObjective(0)->GetTitleId(), 2935u);
    // The villagers are left alone here, so this victory comes from the invaders alone and does
    // not need the side objective.
    for (int i = 0; i < 5; ++i)
        KillForm(battle.Form(1, ("InvasionArmy" + std::to_string(i)).c_str()));
    battle.RunUntil(20000);
    EXPECT_NE(battle.Log().find("Invasion army killed , human has won"), std::string::npos);
    EXPECT_TRUE(battle.Player(0)->HasWon());
    EXPECT_FALSE(battle.Player(1)->HasWon());
    EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_PLAYERSONLY);
}

// On the test battle, the watchtower taken by the computer loses the battle.
TEST(Mission01, OnItsTestBattleTheWatchtowerLostToTheComputerLosesTheBattle)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission01"));
    battle.RunUntil(2000);
    // The order goes to one of the computer's own village defenders. The human does nothing in
    // this test, so the ally is not taken over and the tower stands open.
    SendForm(battle, battle.Form(1, "Falu_vedo1"), WATCHTOWER);
    // The march takes a time that is not fixed. The game goes on by seconds until the battle is
    // decided, for 60 seconds at most; if it is still running then, the checks below fail.
    for (int i = 0; i < 60 && battle.Core().GetGameState() == CCore::GS_RUNNING; ++i)
        battle.RunUntil(battle.GameTime() + 1000);
    EXPECT_NE(battle.Log().find("VL is occupied by AI"), std::string::npos);
    EXPECT_TRUE(battle.Player(1)->HasWon());
    EXPECT_FALSE(battle.Player(0)->HasWon());
    EXPECT_EQ(battle.MissionManager().GetMissionDesc()->GetObjective(0)->GetState(), CMissionObjective::STATE_FAILED);
    const std::vector<std::string>& aShown = battle.Presentation().GetBattleCore().GetRequests();
    EXPECT_EQ(std::count(aShown.begin(), aShown.end(), "ShowMessage 2545 15000 53"), 1);
}

namespace
{
// The battle of the won run up to 15 s, with the scene camera in place and, when asked, the
// intro's camera script put into the battle's folder: its state hashes every 25 frames and
// whether the script was seen playing on the camera.
struct SIntroRun
{
    // One hash for every 25 frames. The same index means the same frame in both runs, so the first
    // entry that differs shows roughly when they parted.
    std::vector<std::uint64_t> aHashes;
    // Stays true once the script has been seen playing at any of the samples, even if it is over
    // by the end.
    bool bPlayed = false;
    // Tells whether the camera is back at its first eye point with the input unlocked. It is read
    // while the battle is still alive.
    bool bRestored = false;
    bool bWon = false;
};

SIntroRun RunWithIntro(bool bFile)
{
    SIntroRun run;
    // The camera is a local object reached through the global gpCamera. The pointer must be set
    // before the battle is built and cleared after it has gone.
    C_Mouse mouse(nullptr);
    C_Camera camera(&mouse);
    gpCamera = &camera;
    camera.SetViewParams(0, -500, 800, 0, 0, 0, 0, 0, 1);
    // The matrices are brought up to date before the eye point is read, as that value is what the
    // camera is compared with at the end.
    camera.UpdateMatrices();
    const D3DXVECTOR3 vEye = camera.GetEye();
    {
        // The inner block ends the battle while the camera still exists. Without it the battle
        // would outlive the reset of gpCamera below.
        CScriptBattle battle(-8000.0f, 80.0f);
        if (bFile)
        {
            // Fifty keys whose first number goes from 0 to 1960 in steps of 40, so the camera has
            // a path to follow and does not simply stand still.
            std::vector<SCameraScriptKey> aKeys;
            for (int i = 0; i < 50; ++i)
                aKeys.push_back({{static_cast<float>(i) * 40.0f, -3000, 1500}, {0, 0, 0}, {0, 0, 1}, 0.7f});
            // The folder and the file must be there before SetUpMission, which starts the battle
            // and with it the scripts that ask for the intro. The path is relative, so the file is
            // written after the battle has been built.
            std::filesystem::create_directories("CameraScripts");
            EXPECT_TRUE(WriteCameraScript("CameraScripts/m01_1.KSCF", 400, 1500, aKeys));
        }
        SetUpMission(battle);
        // The loop gives no orders, so both runs differ in the camera file alone. It also stops
        // when the battle is decided, which would make the list of hashes shorter.
        while (battle.GameTime() < 15000 && battle.Core().GetGameState() == CCore::GS_RUNNING)
        {
            battle.RunFrames(25);
            run.aHashes.push_back(battle.Hash());
            // The state is sampled after each 25 frames. A script that starts and ends between two
            // samples would be missed, so the one written above must last longer than that.
            run.bPlayed = run.bPlayed || battle.Presentation().GetBattleCore().IsCameraScriptPlaying();
        }
        run.bRestored = camera.GetEye() == vEye && !camera.GetMovement().IsInputLocked();
        run.bWon = battle.Player(0)->HasWon();
    }
    // Cleared before the camera goes out of scope, so that no later test finds a pointer to a
    // destroyed object.
    gpCamera = nullptr;
    return run;
}
} // namespace

TEST(Mission01, TheIntrosCameraScriptPlaysOnTheCameraAndLeavesTheBattleAsItWas)
{
    // The run without the file comes first, before the other has written it. It is the control: it
    // shows that the script seen in the second run comes from that file.
    const SIntroRun without = RunWithIntro(false);
    const SIntroRun with = RunWithIntro(true);
    EXPECT_FALSE(without.bPlayed);
    EXPECT_TRUE(with.bPlayed);
    EXPECT_TRUE(with.bRestored);
    // Comparing the vectors compares their lengths too, so both runs must also have ended after
    // the same number of samples.
    EXPECT_EQ(with.aHashes, without.aHashes);
    EXPECT_EQ(with.bWon, without.bWon);
    // Two empty lists would be equal as well. At least 11 samples, or 275 frames, make sure that
    // something was compared.
    EXPECT_GT(with.aHashes.size(), 10u);
}
