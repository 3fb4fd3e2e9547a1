// Mission 07 driven on its test battle by stepping the game: the first relief army's entry and
// march, the envoy, Corwyn's arrival, the second army and the join, the verdicts of a won and of
// a lost run, saves mid-mission and the older streams of its scripts.

#include "engine/scene/HeadlessScriptPresentation.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/campaign/objectives/Objective.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/gamedata/MissionDesc.h"
#include "system/scripting/ScriptTypes.h"
#include "system/scripting/scripts/mission07/Mission07Corwyn.h"
#include "system/scripting/scripts/mission07/Mission07FatamidDeputy.h"
#include "system/scripting/scripts/mission07/Mission07MainArmies.h"
#include "system/scripting/scripts/mission07/Mission07SubArmy.h"
#include "system/scripting/scripts/mission07/Mission07Values.h"
#include "system/scripting/scripts/mission07/Mission07Win.h"
#include "tests/scripting/MissionTestSupport.h"
#include "tests/scripting/ScriptTestSupport.h"
#include "tests/support/MachineLevelForTest.h"
#include "tests/support/ScriptBattle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using CMainArmies = CScriptMission07MainArmies;

// Looks for one complete request among those the battle core recorded, so callers spell out
// everything, as in "ShowMessage 2722 15000 53". Use MessageShown where only the text number
// matters.
bool Shown(CScriptBattle& battle, const std::string& sRequest)
{
    return CountOf(battle.Presentation().GetBattleCore().GetRequests(), sRequest) > 0;
}

// Whether a message of the text number was shown, whatever its time and sound.
bool MessageShown(CScriptBattle& battle, int nText)
{
    // The closing space ends the number: a search for text 271 becomes "ShowMessage 271 ", which
    // does not match a recorded "ShowMessage 2716 15000 53".
    const std::string sStart = "ShowMessage " + std::to_string(nText) + " ";
    // rfind with start position 0 can only match at the very beginning of the request, so
    // comparing its result with 0 is a prefix test.
    for (const std::string& sRequest : battle.Presentation().GetBattleCore().GetRequests())
        if (sRequest.rfind(sStart, 0) == 0)
            return true;
    return false;
}

// Looks the script up afresh on each call, so no pointer is kept across frames or a load. The
// result can be null, which is why tests assert it before they first rely on it.
CMainArmies* MainArmies(CScriptBattle& battle)
{
    return FindScript<CMainArmies>(battle, SOTID_MISSION07_MAIN_ARMIES);
}

void KillPlayer(CScriptBattle& battle, int nPlayer)
{
    // The forms are reached by index while the count is read again on each pass, so this relies on
    // KillForm leaving the dead form in the player's list. If it were taken out at once, the next
    // form would move into its place and be skipped.
    for (int i = 0; i < battle.Player(nPlayer)->GetFormCount(); ++i)
        KillForm(battle.Player(nPlayer)->GetForm(i));
}
} // namespace

TEST(Mission07, TheFirstArmyEntersGathersAndTakesTheTowerGuardsIn)
{
    CScriptBattle battle;
    // The first army's gathering was timed with the smaller forms of level 1.
    CMachineLevelForTest level(battle.MissionManager(), 1);
    ASSERT_TRUE(battle.StartMission("Mission07"));
    // FirstMissing gives back a text that the log lacks, or an empty string when all are there, so
    // a failure names the missing script message.
    EXPECT_EQ(FirstMissing(battle.Log(), {"Script SOTID_MISSION07_LOADER added", "Running scripts the first time",
                                          "Script SOTID_MISSION07_WIN added", "Script SOTID_MISSION07_CORWYN added",
                                          "Script SOTID_MISSION07_MAIN_ARMIES added",
                                          "Script SOTID_MISSION07_SUB_ARMY added",
                                          "Script SOTID_MISSION07_FATAMID_DEPUTY added",
                                          "Script SOTID_MISSION07_OBJ_FIND_FATAMID_DEPUTY added",
                                          "Script SOTID_MISSION07_OBJ_KILL_FATAMID_DEPUTY added",
                                          "Script SOTID_MISSION07_OBJ_DEFEND_CORWYN added",
                                          "Script SOTID_GENERAL_DIFFICULTY_LEVEL added",
                                          "Script deleted, name: SOTID_MISSION07_LOADER"}),
              "");
    EXPECT_EQ(battle.Presentation().GetCameraMovement().GetFormLeash(), -1.0f);
    // The envoy's two forms from the first frame on, his side set against the human.
    battle.RunFrames(1);
    ASSERT_EQ(battle.Player(2)->GetFormCount(), 2);
    EXPECT_EQ(battle.Player(2)->GetForm(0)->GetName(), "fatamida");
    EXPECT_TRUE(battle.Player(0)->IsEnemy(battle.Player(2)));
    // The numbers are those of the offered missions: 15 is killing the envoy, 16 finding him and
    // 17 defending Corwyn. The last is not open yet, as Corwyn has not come.
    EXPECT_EQ(battle.MissionManager().FindOfferedMission(15)->GetState(), CObjective::STATE_OPEN);
    EXPECT_EQ(battle.MissionManager().FindOfferedMission(16)->GetState(), CObjective::STATE_OPEN);
    EXPECT_EQ(battle.MissionManager().FindOfferedMission(17)->GetState(), 0);

    // RunUntil takes a point in game time in milliseconds, not a duration: 70000 is the seventieth
    // second of the battle, and the later calls go on from there.
    battle.RunUntil(70000);
    EXPECT_TRUE(Shown(battle, "PlayCameraScript CameraScripts//m07_1.KSCF 0:2710 18000:3046"));
    EXPECT_TRUE(Shown(battle, "ShowMessage 3047 15000 53"));
    battle.RunUntil(182000);
    EXPECT_TRUE(Shown(battle, "ShowMessage 2711 15000 83"));
    ASSERT_NE(MainArmies(battle), nullptr);
    EXPECT_NE(MainArmies(battle)->GetFirstArmy(), nullptr);
    battle.RunUntil(400000);
    EXPECT_EQ(FirstMissing(battle.Log(), {"First army appeared"}), "");
    // At least marching, not exactly marching: the army may already be in a later phase at this
    // time. The check depends on the phases being numbered in the order they are passed through.
    EXPECT_GE(MainArmies(battle)->GetFirstPhase(), CMainArmies::PHASE_MARCHING);
}

// The whole mission to the second army: Corwyn comes after thirteen minutes, the second army
// and the detachment after fifteen; with the computer's forces wiped out the human wins, and the
// shared flag is reset with the battle's scripts.
TEST(Mission07, TheWonRunMeetsCorwynAndTheSecondArmyAndDestroysTheComputer)
{
    {
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Mission07"));
        // Thirteen minutes are 780000 ms; the other 5000 leave the script time to bring Corwyn in
        // and show his message.
        battle.RunUntil(785000);
        EXPECT_TRUE(Shown(battle, "ShowMessage 2713 15000 53"));
        CForm* pCorwyn = battle.Form(0, "Corwyn");
        ASSERT_NE(pCorwyn, nullptr);
        ASSERT_NE(pCorwyn->GetHero(), nullptr);
        EXPECT_FALSE(pCorwyn->GetFlag(CForm::FLAG_MAY_FIGHT_BACK));
        EXPECT_EQ(battle.MissionManager().FindOfferedMission(17)->GetMarkers().GetCount(), 1);
        const auto* pCorwynScript = FindScript<CScriptMission07Corwyn>(battle, SOTID_MISSION07_CORWYN);
        ASSERT_NE(pCorwynScript, nullptr);
        EXPECT_EQ(pCorwynScript->GetPhase(), CScriptMission07Corwyn::PHASE_ESCORTING);
        EXPECT_LT(pCorwynScript->GetRoad().GetCount(), 10); // he is on his way
        // Checked before the fifteenth minute so that the true value found after it can only come
        // from the second army's arrival.
        EXPECT_FALSE(gbMission07SecondArmyArrived);

        // Fifteen minutes are 900000 ms, with 3000 more for the scripts to react.
        battle.RunUntil(903000);
        EXPECT_TRUE(Shown(battle, "ShowMessage 2712 15000 84"));
        EXPECT_TRUE(gbMission07SecondArmyArrived);
        // Here a missing text is the expected result: the first army's line must be in the log and
        // Corwyn's call for help must not. The second army is confirmed by the flag and by the
        // form count further down.
        EXPECT_EQ(FirstMissing(battle.Log(), {"First army appeared", "Corwyn is asking for help", "Second army appeared"}),
                  "Corwyn is asking for help"); // nobody came near him
        const auto* pSubArmy = FindScript<CScriptMission07SubArmy>(battle, SOTID_MISSION07_SUB_ARMY);
        ASSERT_NE(pSubArmy, nullptr);
        ASSERT_NE(pSubArmy->GetArmy(), nullptr);
        EXPECT_EQ(pSubArmy->GetArmy()->GetFormCount(), 2);
        EXPECT_EQ(pSubArmy->GetArmy()->GetForm(0)->GetScriptName(), "SubArmy");
        ASSERT_NE(MainArmies(battle)->GetSecondArmy(), nullptr);
        EXPECT_EQ(MainArmies(battle)->GetSecondArmy()->GetFormCount(), 7);
        // No verdict may have been given yet, otherwise the win checked below would not show that
        // it came from killing player 1's forms.
        EXPECT_FALSE(battle.Player(0)->HasWon());

        KillPlayer(battle, 1);
        battle.RunUntil(906000);
        EXPECT_NE(battle.Log().find("Enough enemy killed, human has won"), std::string::npos);
        // This is objective 0 of the mission description, a CMissionObjective, kept apart from the
        // offered missions 15 to 17, which are CObjective and have their own states.
        EXPECT_EQ(battle.MissionManager().GetMissionDesc()->GetObjective(0)->GetState(),
                  CMissionObjective::STATE_ACCOMPLISHED);
        EXPECT_TRUE(battle.Player(0)->HasWon());
        EXPECT_FALSE(battle.Player(1)->HasWon());
        EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_PLAYERSONLY);
    }
    // The battle was destroyed at the closing brace above. The flag was true inside that block and
    // is a global, so finding it false here shows that taking down the scripts resets it.
    EXPECT_FALSE(gbMission07SecondArmyArrived);
}

TEST(Mission07, CorwynLeavingTheFieldAliveIsHisObjectiveAndTheMainHerosDeathLosesTheBattle)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission07"));
    battle.RunUntil(782000);
    CForm* pCorwyn = battle.Form(0, "Corwyn");
    ASSERT_NE(pCorwyn, nullptr);
    // Routed, not killed: the objective is met when Corwyn leaves the field alive, so KillForm
    // would not serve here.
    pCorwyn->Rout();
    battle.RunUntil(784000);
    EXPECT_NE(battle.Log().find("Defend Corwyn objective accomplished"), std::string::npos);
    EXPECT_TRUE(Shown(battle, "ShowMessage 2725 15000 53"));
    EXPECT_EQ(battle.MissionManager().FindOfferedMission(17)->GetState(), CObjective::STATE_ACCOMPLISHED);
    // Meeting the offered mission must not end the battle. The second half needs it still running
    // so that the main hero's death can decide it.
    EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_RUNNING);

    // The Knights form holds the main hero: its death alone is what brings the verdict, while the
    // rest of the human's side is left as it is.
    KillForm(battle.Form(0, "Knights"));
    battle.RunUntil(787000);
    EXPECT_NE(battle.Log().find("Main hero is dead, AI has won"), std::string::npos);
    EXPECT_TRUE(Shown(battle, "ShowMessage 2546 -1 53"));
    EXPECT_TRUE(battle.Player(1)->HasWon());
    EXPECT_FALSE(battle.Player(0)->HasWon());
}

TEST(Mission07, AHumanFormNearTheEnvoyFindsHimAndHisSidesDeathKillsHim)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission07"));
    battle.RunFrames(1);
    ASSERT_EQ(battle.Player(2)->GetFormCount(), 2);
    // Placed in the script's first run, the envoy is not discovered before a visibility pass has
    // seen him; once the human's forms see him, his side knows it.
    EXPECT_FALSE(MessageShown(battle, 2716));
    // The loop also ends after 200 frames if he is never seen, so the assertion after it tells a
    // sighting from a timeout.
    for (int i = 0; i < 200 && battle.Player(2)->GetForm(0)->GetVisibilityLevel() < 3; ++i)
        battle.RunFrames(1);
    ASSERT_EQ(battle.Player(2)->GetForm(0)->GetVisibilityLevel(), 3);
    battle.RunFrames(60);
    EXPECT_TRUE(MessageShown(battle, 2716));
    // The envoy's position is read once, at the moment of the order; the Knights are not sent
    // after him again if he moves.
    SendForm(battle, battle.Form(0, "Knights"), battle.Player(2)->GetForm(0)->GetPosition());
    const CObjective* pFind = battle.MissionManager().FindOfferedMission(16);
    // There are three ways out: the objective changes state, 600000 ms of game time pass, or the
    // battle stops running. The last two keep a failed search from looping forever, and the check
    // on the state below then reports it.
    while (pFind->GetState() == CObjective::STATE_OPEN && battle.GameTime() < 600000 &&
           battle.Core().GetGameState() == CCore::GS_RUNNING)
        battle.RunFrames(20);
    EXPECT_EQ(pFind->GetState(), CObjective::STATE_ACCOMPLISHED);
    EXPECT_TRUE(Shown(battle, "ShowMessage 2722 15000 53"));
    EXPECT_EQ(battle.MissionManager().FindOfferedMission(16)->GetMarkers().GetCount(), 0);
    // Before the fight can turn either way, the envoy's side falls.
    KillPlayer(battle, 2);
    battle.RunFrames(60);
    EXPECT_NE(battle.Log().find("Kill fatamid deputy objective accomplished"), std::string::npos);
    EXPECT_EQ(battle.MissionManager().FindOfferedMission(15)->GetState(), CObjective::STATE_ACCOMPLISHED);
}

TEST(Mission07, SavedMidMissionItGoesOnAsTheBattleItWasSavedFrom)
{
    // These outlive the first battle, which is destroyed before the second one starts, so the
    // loaded run can draw only on the saved bytes and the time that goes with them.
    std::vector<BYTE> save;
    DWORD nSavedAt = 0;
    std::uint64_t nHash = 0;
    DWORD nFirstPhase = 0;
    {
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Mission07"));
        battle.RunUntil(190000);
        ASSERT_NE(MainArmies(battle)->GetFirstArmy(), nullptr);
        save = battle.Save();
        nSavedAt = battle.RealMs();
        // The first battle plays on for 60 seconds after saving, from 190000 to 250000. The loaded
        // one is later run to the same point, and the two states are compared by hash.
        battle.RunUntil(250000);
        nHash = battle.Hash();
        nFirstPhase = MainArmies(battle)->GetFirstPhase();
    }
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission07"));
    ASSERT_TRUE(battle.Load(save, nSavedAt));
    ASSERT_NE(MainArmies(battle), nullptr);
    EXPECT_NE(MainArmies(battle)->GetFirstArmy(), nullptr);
    EXPECT_TRUE(battle.Player(0)->IsEnemy(battle.Player(2)));
    battle.RunUntil(250000);
    // The phase and the form count come before the hash because they say what went wrong, while a
    // differing hash only says that something did.
    EXPECT_EQ(MainArmies(battle)->GetFirstPhase(), nFirstPhase);
    EXPECT_EQ(battle.Player(2)->GetFormCount(), 2);
    EXPECT_EQ(battle.Hash(), nHash);
}

// Streams of older versions: fields the version did not have keep their first values, fields
// it had in other places are read from there.
TEST(Mission07, OlderStreamsLoadAndAnEnvoyWithoutArmyIsPlacedAgain)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission07"));
    battle.RunFrames(1);
    ASSERT_EQ(battle.Player(2)->GetFormCount(), 2);
    // The cases differ in where the moving flag lies. The single value of version 167 is true and
    // yet the envoy must not be moving, so it is some other field; in version 185 the second value
    // is the one that counts.
    const struct
    {
        int nVersion;
        std::vector<BYTE> abData;
        bool bMoving;
    } envoyCases[] = {
        {167, Stored([](CSLBuffer& out) { out.PutBool(true); }), false},
        {185, Stored([](CSLBuffer& out) { out.PutBool(false), out.PutBool(true); }), true},
    };
    for (const auto& c : envoyCases)
    {
        // Serialize is handed only the stream and takes the version from the core, so it has to be
        // set before each load.
        battle.Core().SetSaveVersion(c.nVersion);
        CScriptMission07FatamidDeputy script;
        SLoadStream in(c.abData);
        script.Serialize(in.stream);
        EXPECT_EQ(script.IsMoving(), c.bMoving) << c.nVersion;
        EXPECT_EQ(script.GetArmy(), nullptr) << c.nVersion;
        bool bMore = false;
        // One more read must fail, which proves that the script consumed its whole record. Had it
        // read a field too few, this read would succeed.
        EXPECT_FALSE(in.stream.GetBool(bMore)) << c.nVersion;
    }
    // Below 186 the save has no envoy army: the next run places his forms again.
    battle.Core().SetSaveVersion(185);
    CScriptMission07FatamidDeputy script;
    SLoadStream in(Stored([](CSLBuffer& out) { out.PutBool(false), out.PutBool(false); }));
    script.Serialize(in.stream);
    battle.Core().SetSaveVersion(CCore::SAVE_VERSION);
    EXPECT_TRUE(script.Run());
    ASSERT_NE(script.GetArmy(), nullptr);
    // Two forms were placed when the mission started and two more by this separate script, which
    // knows of no army after its load: 2 + 2 = 4.
    EXPECT_EQ(battle.Player(2)->GetFormCount(), 4);

    // The second army's flag: in the main armies' record below 160, in the win record from it.
    auto mainArmies = [](bool bFlagHere, bool bFlag) {
        // Writes the record in the order in which Serialize reads it, so a changed order here
        // breaks every case below. The two phases differ, so reading them in swapped places would
        // show in GetFirstPhase.
        return Stored([&](CSLBuffer& out) {
            out.PutULong(CMainArmies::PHASE_WITH_AI);
            out.PutULong(CMainArmies::PHASE_WAITING);
            for (int i = 0; i < 3; ++i)
            {
                out.PutInt(-1);
                out.PutInt(-1);
            }
            out.PutULong(static_cast<ULONG>(-1));
            out.PutBool(false);
            out.PutBool(true);
            if (bFlagHere)
                out.PutBool(bFlag);
        });
    };
    // In case 159 the win record holds only true values and the main armies' flag is false, so the
    // expected false can come only from the latter. In case 160 the main armies' record has no
    // flag and the win record has a third value for it.
    const struct
    {
        int nVersion;
        std::vector<BYTE> abWin;
        std::vector<BYTE> abMainArmies;
        bool bArrived;
    } flagCases[] = {
        {142, {}, mainArmies(true, true), true},
        {159, Stored([](CSLBuffer& out) { out.PutBool(true), out.PutBool(true); }), mainArmies(true, false), false},
        {160, Stored([](CSLBuffer& out) { out.PutBool(true), out.PutBool(true), out.PutBool(true); }),
         mainArmies(false, false), true},
    };
    for (const auto& c : flagCases)
    {
        // Starts from the opposite of the expected value, so the check passes only if loading
        // really writes the flag. Case 159, for instance, begins with true and must end with
        // false.
        gbMission07SecondArmyArrived = !c.bArrived;
        battle.Core().SetSaveVersion(c.nVersion);
        CScriptMission07Win win;
        SLoadStream winIn(c.abWin);
        win.Serialize(winIn.stream);
        CMainArmies armies;
        SLoadStream armiesIn(c.abMainArmies);
        armies.Serialize(armiesIn.stream);
        EXPECT_EQ(gbMission07SecondArmyArrived, c.bArrived) << c.nVersion;
        EXPECT_EQ(armies.GetFirstPhase(), CMainArmies::PHASE_WITH_AI) << c.nVersion;
        EXPECT_TRUE(armies.AreTowerGuardsMerged()) << c.nVersion;
        bool bMore = false;
        EXPECT_FALSE(winIn.stream.GetBool(bMore)) << c.nVersion;
        EXPECT_FALSE(armiesIn.stream.GetBool(bMore)) << c.nVersion;
    }
    // The last case leaves version 160 and a true flag behind. Both are put back, the flag because
    // it is a global that later tests in the same process would see.
    battle.Core().SetSaveVersion(CCore::SAVE_VERSION);
    gbMission07SecondArmyArrived = false;
}

// A battle made in code without the tower guards, the objectives or the mission description:
// the scripts that need them end with their texts, the lone envoy stays neutral.
TEST(Mission07, MissingFormsAndObjectivesEndTheScriptsThatNeedThem)
{
    CScriptBattle battle(-8000.0f, 80.0f);
    battle.AddPlayer(false);
    battle.AddPlayer(true);
    battle.AddPlayer(true);
    battle.AddForm(0, {"Knights", 12, 6000, -6000});
    battle.AddForm(1, {"Lone", 12, -6000, 6000});
    // Only the loader is named; it adds the mission's other scripts itself when it runs.
    battle.AddScriptKey("SOTID_MISSION07_LOADER");
    ASSERT_TRUE(battle.Start());
    battle.RunFrames(1);
    EXPECT_NE(battle.Log().find("Cannot get AI"), std::string::npos);
    EXPECT_NE(battle.Log().find("Objective count is less then 1"), std::string::npos);
    // Player 2 was given no form above, so the one counted here was placed by the envoy's script.
    ASSERT_EQ(battle.Player(2)->GetFormCount(), 1);
    // The size follows the machine level and the cast drops the fraction: a scale of 0.7 would
    // turn 12 into 8.4 and then 8. Computing it keeps the test valid at whichever level is set.
    const int nLone = static_cast<int>(12.0f * gpMissionManager->GetMachineLevelScale());
    EXPECT_EQ(battle.Player(2)->GetForm(0)->GetUnitCount(), nLone);
    EXPECT_NE(battle.Log().find("Script deleted, name: SOTID_MISSION07_FATAMID_DEPUTY"), std::string::npos);

    CScriptBattle withAI(-8000.0f, 80.0f);
    withAI.AddPlayer(false);
    withAI.AddPlayer(true);
    withAI.AddForm(0, {"Knights", 12, 6000, -6000});
    ASSERT_TRUE(withAI.Start());
    // With an AI in place the script gets past the point where the first battle stopped with
    // "Cannot get AI", and it fails at the next thing it needs, the tower guards.
    withAI.Player(1)->SetAI(new CLevel0AI());
    withAI.Core().GetScriptingModule().AddScript(new CScriptMission07MainArmies());
    withAI.RunFrames(1);
    EXPECT_NE(withAI.Log().find("Can't create tower guard army, script aborted"), std::string::npos);
}
