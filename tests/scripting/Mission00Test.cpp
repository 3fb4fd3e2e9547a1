// Mission 00, the training battle, driven on its test battle by stepping the game: the training
// notices and cut scenes as their situations arise, the recapturers and the changed objective,
// the verdicts of a won and of a lost run, a save inside the whole battle save, the older save
// layouts and a set-up without the mission's forms.

#include "engine/scene/HeadlessScriptPresentation.h"
#include "system/campaign/MissionManager.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/gamedata/MissionDesc.h"
#include "system/scripting/scripts/mission00/Mission00IndependentEventInfos.h"
#include "system/scripting/scripts/mission00/Mission00Recapturers.h"
#include "system/scripting/scripts/mission00/Mission00Skirmishers.h"
#include "system/scripting/scripts/mission00/Mission00Values.h"
#include "system/scripting/scripts/mission00/Mission00Win.h"
#include "tests/scripting/MissionTestSupport.h"
#include "tests/scripting/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The runs send forms to these two places, and the checks measure the objective's markers from
// them with a fixed offset: at the pass (-4000 + 100, 2000 + 500) = (-3900, 2500), at the village
// x = 2000 + 100 = 2100. Moving a place here moves the order and the expected marker together.
const VECTOR PASS(-4000.0f, 2000.0f, 0.0f);
const VECTOR VILLAGE(2000.0f, -1000.0f, 0.0f);
// Game time at which both full runs are judged, 75 seconds after the table's last actions at
// 225000. The knights need that time to reach the village and hold it, so a later last action
// calls for a later end.
constexpr DWORD END_MS = 300000;

// The count is read again at each step while the index goes on by one, so this relies on KillForm
// leaving the form in the player's list. If the form left it at once, the walk would skip the one
// that moved into its place.
void KillAllOf(CScriptBattle& battle, int nPlayer)
{
    CPlayer* pPlayer = battle.Player(nPlayer);
    for (int i = 0; i < pPlayer->GetFormCount(); ++i)
        KillForm(pPlayer->GetForm(i));
}

// The human's part of the won run, step by step on the game clock: the archers march (the
// movement notice) and are selected, the knights stand before the hidden form, the ford and the
// hidden form fall, the squires take the pass once its form has fallen, and after the
// recapturers' attack and the objective's change the knights take the village. The computer's
// AI is stopped in these runs: it would pull its outnumbered forms back from the pass and the
// height and fight the squires there, which this schedule of the human's does not answer.
struct SAction
{
    // Game time in milliseconds. Play leaves out an action that lies exactly on its start and
    // takes one that lies exactly on its end.
    DWORD nAt;
    // Gets the battle when it is due and looks its forms up by name at that moment. The table
    // therefore holds no pointers and serves a freshly started battle as well as a loaded one.
    std::function<void(CScriptBattle&)> act;
};
// The entries must stay sorted by time, since Play runs the clock forward to each in turn. Entries
// of the same time act in table order: at 32000 the form at the pass is killed before the squires
// are sent there, and at 225000 the computer's forms fall before the knights march on the village.
const SAction WON_RUN[] = {
    {2000, [](CScriptBattle& b) { SendForm(b, b.Form(0, "Archers"), VECTOR(0.0f, -5500.0f, 0.0f), true); }},
    {2000, [](CScriptBattle& b) { SendForm(b, b.Form(0, "Knights"), VECTOR(-3000.0f, -4800.0f, 0.0f)); }},
    {5000, [](CScriptBattle& b) { b.Screen().SelectForm(b.Form(0, "Archers")); }},
    {32000, [](CScriptBattle& b) { KillForm(b.Form(1, "Gazlo csapat")); }},
    {32000, [](CScriptBattle& b) { KillForm(b.Form(1, "Rejtozo csapat")); }},
    {32000, [](CScriptBattle& b) { KillForm(b.Form(1, "Hago csapat")); }},
    {32000, [](CScriptBattle& b) { SendForm(b, b.Form(0, "Squires"), PASS); }},
    {225000, [](CScriptBattle& b) { KillAllOf(b, 1); }},
    {225000, [](CScriptBattle& b) { SendForm(b, b.Form(0, "Knights"), VILLAGE); }},
};

// The won run's actions due after nFrom up to nTo, then the game until nTo.
void Play(CScriptBattle& battle, DWORD nFrom, DWORD nTo)
{
    // The interval is open at its start and closed at its end, so a run cut into pieces does each
    // action once. Play(0, 120000) does the seven entries up to 32000, Play(120000, END_MS) the
    // two of 225000, and Play(130000, 200000) none, it just lets the game run. An entry at time 0
    // would not be played.
    for (const SAction& action : WON_RUN)
        if (action.nAt > nFrom && action.nAt <= nTo)
        {
            battle.RunUntil(action.nAt);
            action.act(battle);
        }
    // Brings the clock to nTo also when no action was due, so that two runs given the same end can
    // be compared there.
    battle.RunUntil(nTo);
}

CScriptMission00Recapturers* Recapturers(CScriptBattle& battle)
{
    // Looks the script up anew at each call instead of keeping a pointer, because a script may end
    // during the run and a loaded battle has other script objects. The result is null once the
    // script is gone.
    return FindScript<CScriptMission00Recapturers>(battle, SOTID_MISSION00_RECAPTURERS);
}
} // namespace

TEST(Mission00, TheWonRunGivesTheTrainingInOrderAndEndsWithPassAndVillageHeld)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission00"));
    StopTheComputersAIs(battle);
    // No frame has been asked for yet, so these lines come from StartMission alone: the loader has
    // added the mission's scripts and has already been deleted again. A failure prints what
    // FirstMissing returned in place of the empty string.
    EXPECT_EQ(FirstMissing(battle.Log(), {"Script SOTID_MISSION00_LOADER added", "Running scripts the first time",
                                          "Script SOTID_MISSION00_WIN added", "Script SOTID_MISSION00_SKIRMISHERS added",
                                          "Script SOTID_MISSION00_RECAPTURERS added",
                                          "Script SOTID_MISSION00_INDEPENDENT_EVENTINFOS added",
                                          "Script SOTID_GENERAL_DIFFICULTY_LEVEL added",
                                          "Script deleted, name: SOTID_MISSION00_LOADER"}),
              "");
    // The height's archers fire at will from where they stand.
    EXPECT_TRUE(battle.Form(1, "Magaslat csapat")->GetFlag14());
    EXPECT_EQ(battle.Presentation().GetCameraMovement().GetFormLeash(), -1.0f);
    // The pointer is kept to the end of the test. The checks of the markers, the texts 3030 and
    // 3031 and the final state all read through it, so they count on the scripts changing this
    // objective in place and not putting another in its stead.
    CMissionObjective* pMain = battle.MissionManager().GetMissionDesc()->GetObjective(0);
    EXPECT_EQ(pMain->GetState(), CMissionObjective::STATE_OPEN);

    Play(battle, 0, 120000);
    EXPECT_EQ(Recapturers(battle)->GetState(), CScriptMission00Recapturers::STATE_ATTACKING);
    // Counted at 120000, long after the table killed three of this player's forms at 32000. The
    // sum of ten thus also depends on what KillForm does to the list, not just on the recapturers
    // having joined.
    EXPECT_EQ(battle.Player(1)->GetFormCount(), 4 + 6);
    // Until the pass was taken the marker stood at the pass alone; now at the village too.
    ASSERT_EQ(pMain->GetWorldPoints().GetCount(), 2);
    // Exact comparison works here because whole numbers of this size are held exactly in a float.
    // The count above is asserted first, as the second point is read by its index.
    EXPECT_EQ(pMain->GetWorldPoints()[0].x, PASS.x + 100.0f);
    EXPECT_EQ(pMain->GetWorldPoints()[0].y, PASS.y + 500.0f);
    EXPECT_EQ(pMain->GetWorldPoints()[1].x, VILLAGE.x + 100.0f);

    Play(battle, 120000, END_MS);
    EXPECT_EQ(pMain->GetTitleId(), 3030u);
    EXPECT_EQ(pMain->GetDescriptionId(), 3031u);
    EXPECT_EQ(FirstMissing(battle.Log(), {"VL0 occupied by human", "Recapturers started", "Village( VL1 ) is attacked",
                                          "Mission objective accomplished, human has won"}),
              "");
    // A reference to the presentation's own list, not a copy. It is taken after the last Play, so
    // it covers the whole battle from the start on.
    const std::vector<std::string>& aShown = battle.Presentation().GetBattleCore().GetRequests();
    EXPECT_EQ(FirstMissing(Joined(aShown),
                           {"PlayCameraScript CameraScripts//m00_1.KSCF 0:2663", "QueueNotice 2677 2678 3",
                            "QueueNotice 2698 2699 10", "QueueNotice 2674 2675 2", "QueueNotice 2680 2681 4",
                            "PlayCameraScript CameraScripts//m00_k_1.KSCF 0:2683", "QueueNotice 2683 2684 5",
                            "QueueNotice 2671 2672 1", "QueueNotice 2771 2772 14", "ShowMessage 3067 15000 53",
                            "ShowMessage 3067 15000 53", "QueueNotice 2686 2687 6", "RebuildFormFlags",
                            "PlayCameraScript CameraScripts//m00_k_3.KSCF 0:2703", "QueueNotice 2768 2769 13",
                            "QueueNotice 2776 2777 15", "ShowMessage 2544 15000 53"}),
              "")
        << Joined(aShown);
    // Each notice and the call to the pass once per fallen form, however long the battle runs.
    for (const char* pszOnce : {"QueueNotice 2671 2672 1", "QueueNotice 2677 2678 3", "QueueNotice 2683 2684 5",
                                "QueueNotice 2768 2769 13", "PlayCameraScript CameraScripts//m00_k_1.KSCF 0:2683"})
        EXPECT_EQ(CountOf(aShown, pszOnce), 1) << pszOnce;
    // The list check above shows that the message is there, this one that there is no third.
    EXPECT_EQ(CountOf(aShown, "ShowMessage 3067 15000 53"), 2);
    EXPECT_EQ(pMain->GetState(), CMissionObjective::STATE_ACCOMPLISHED);
    EXPECT_TRUE(battle.Player(0)->HasWon());
    EXPECT_FALSE(battle.Player(1)->HasWon());
    // A decided battle leaves GS_RUNNING for this state. The test of the set-up without forms
    // checks the opposite case, where nobody has won and the state is still GS_RUNNING.
    EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_PLAYERSONLY);
}

TEST(Mission00, TheMainHerosDeathLosesTheBattle)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission00"));
    // The first seven actions of the table run here, those of 225000 do not. The computer's AI
    // stays on in this test, as the verdict hangs on the hero's death and not on the schedule.
    Play(battle, 0, 40000);
    // The main hero belongs to this form, so killing it kills him. The two seconds of game that
    // follow give the win script time to notice.
    KillForm(battle.Form(0, "Knights"));
    battle.RunUntil(42000);
    EXPECT_NE(battle.Log().find("Main hero is dead, AI has won"), std::string::npos);
    const std::vector<std::string>& aShown = battle.Presentation().GetBattleCore().GetRequests();
    EXPECT_EQ(CountOf(aShown, "ShowMessage 2546 -1 53"), 1);
    EXPECT_TRUE(battle.Player(1)->HasWon());
    EXPECT_FALSE(battle.Player(0)->HasWon());
    EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_PLAYERSONLY);
    // The timers are globals that outlive a battle. The largest DWORD means that a timer is not
    // set, and a value left behind would reach the next battle of the same process.
    EXPECT_EQ(giMission00PassTakenTimer, static_cast<DWORD>(-1)) << "reset with the win script";
}

TEST(Mission00, SavedWhileTheRecapturersAttackItGoesOnToTheSameVerdict)
{
    // Chosen between two events: the recapturers are attacking by 120000, and the table's last
    // actions come at 225000. The save thus falls into the attack, and the loaded battle still has
    // to go through the closing actions itself.
    constexpr DWORD SAVED_AT = 130000;
    std::vector<BYTE> save;
    DWORD nSavedAtReal = 0;
    std::uint64_t nHashAfter = 0;
    {
        // The first battle lives in a block of its own, so it is destroyed, and its shared timers
        // are reset, before the second is built.
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Mission00"));
        StopTheComputersAIs(battle);
        Play(battle, 0, SAVED_AT);
        ASSERT_EQ(Recapturers(battle)->GetState(), CScriptMission00Recapturers::STATE_ATTACKING);
        save = battle.Save();
        // Read right after the save, before another frame runs, so that it belongs to the saved
        // moment. Load needs it beside the data.
        nSavedAtReal = battle.RealMs();
        // The stop at 200000 is there for the hash. No table action falls between the save and
        // this time, so the hash covers nothing but the game going on by itself. The loaded run
        // stops at the same point.
        Play(battle, SAVED_AT, 200000);
        nHashAfter = battle.Hash();
        Play(battle, 200000, END_MS);
        ASSERT_TRUE(battle.Player(0)->HasWon());
    }
    // With the first battle gone its timers are unset. What the timers show after the load below
    // must therefore come from the save and not be left over in the process.
    EXPECT_EQ(giMission00HiddenSpottedTimer, static_cast<DWORD>(-1));
    CScriptBattle battle;
    // The mission is started in the ordinary way first and the save is then loaded over it.
    // StopTheComputersAIs is not called on this battle, so the loaded state has to lead to the
    // same course without it.
    ASSERT_TRUE(battle.StartMission("Mission00"));
    ASSERT_TRUE(battle.Load(save, nSavedAtReal));
    ASSERT_NE(Recapturers(battle), nullptr);
    EXPECT_EQ(Recapturers(battle)->GetState(), CScriptMission00Recapturers::STATE_ATTACKING);
    // Index 2 is the last of the script's three armies, so the references to its armies have been
    // found again in the loaded battle.
    EXPECT_NE(Recapturers(battle)->GetArmy(2), nullptr);
    EXPECT_NE(giMission00PassTakenTimer, static_cast<DWORD>(-1));
    auto* pInfos = FindScript<CScriptMission00IndependentEventInfos>(battle, SOTID_MISSION00_INDEPENDENT_EVENTINFOS);
    ASSERT_NE(pInfos, nullptr);
    // One flag that was set and one that was not: a load that gave all flags the same value would
    // fail one of the two checks.
    EXPECT_TRUE(pInfos->IsGiven(CScriptMission00IndependentEventInfos::GIVEN_CAMERA));
    EXPECT_FALSE(pInfos->IsGiven(CScriptMission00IndependentEventInfos::GIVEN_FIGHTING_MODES));
    // Drops what the start of this battle has already asked for. The counts below then cover the
    // time after the load alone.
    battle.Presentation().GetBattleCore().ClearRequests();
    Play(battle, SAVED_AT, 200000);
    EXPECT_EQ(battle.Hash(), nHashAfter);
    Play(battle, 200000, END_MS);
    const std::vector<std::string>& aShown = battle.Presentation().GetBattleCore().GetRequests();
    // What was given before the save is not given again.
    EXPECT_EQ(CountOf(aShown, "QueueNotice 2671 2672 1"), 0);
    // The full won run shows this notice once as well. Here it comes after the save, so the loaded
    // script must still give it.
    EXPECT_EQ(CountOf(aShown, "QueueNotice 2768 2769 13"), 1);
    EXPECT_TRUE(battle.Player(0)->HasWon());
}

TEST(Mission00, TheHeroInDangerIsHealedOnceAtThirtyPercent)
{
    // The cases stand on both sides of the limit: 30 is the last percentage that brings help, 31
    // the first that does not, and 5 lies far below.
    const struct
    {
        int nPercent;
        bool bNotice;
    } cases[] = {{30, true}, {31, false}, {5, true}};
    for (const auto& c : cases)
    {
        // Each case needs a battle of its own, because the help is given once per battle.
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Mission00"));
        CHero* pHero = battle.MissionManager().GetMainHero();
        ASSERT_NE(pHero, nullptr);
        const int nMaximum = pHero->m_BaseProperties.m_nHitPoints;
        // With at least 100 points, rounding up stays within the wanted percentage. For a maximum
        // of 150 and 30 percent, (4500 + 99) / 100 = 45, which is exactly 30 percent; for 31 it is
        // 47, a little over 31. With a maximum of 50, 31 percent would give 16 points, which is 32
        // percent.
        ASSERT_GE(nMaximum, 100);
        // The smallest hit points of that whole percentage.
        pHero->m_Properties.m_nHitPoints = (c.nPercent * nMaximum + 99) / 100;
        battle.RunUntil(3000);
        const std::vector<std::string>& aShown = battle.Presentation().GetBattleCore().GetRequests();
        EXPECT_EQ(CountOf(aShown, "QueueNotice 2735 2736 12"), c.bNotice ? 1 : 0) << c.nPercent;
        EXPECT_EQ(pHero->GetHitPoints() == nMaximum, c.bNotice) << c.nPercent;
        // A second drop: no notice, no healing.
        pHero->m_Properties.m_nHitPoints = nMaximum / 10;
        battle.RunUntil(5000);
        // The count is 1 in every case, for different reasons. At 30 and 5 percent the help was
        // used up before and the hero stays at a tenth. At 31 this drop is the first below the
        // limit, so the notice comes now and he is healed to his maximum. The list is a live
        // reference and has grown since it was taken.
        EXPECT_EQ(CountOf(aShown, "QueueNotice 2735 2736 12"), 1) << c.nPercent;
        EXPECT_EQ(pHero->GetHitPoints(), c.bNotice ? nMaximum / 10 : nMaximum) << c.nPercent;
    }
}

TEST(Mission00, AFormBelowAFifthOfItsVigourGivesTheFatigueNoticeOnce)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission00"));
    battle.RunUntil(2000);
    CForm* pSquires = battle.Form(0, "Squires");
    // With a maximum of 0 both values tried below would be 0 and the test would say nothing about
    // the limit.
    ASSERT_GT(pSquires->GetMaxVigour(), 0);
    const std::vector<std::string>& aShown = battle.Presentation().GetBattleCore().GetRequests();
    // At a fifth exactly: no notice.
    pSquires->m_nVigour = pSquires->GetMaxVigour() / 5 + (pSquires->GetMaxVigour() % 5 ? 1 : 0);
    // The vigour was set to a fifth rounded up. For a maximum of 103 that is 20 + 1 = 21; the
    // plain quotient 20 is less than 20.6 and would already lie below the limit.
    battle.RunUntil(3000);
    EXPECT_EQ(CountOf(aShown, "QueueNotice 2695 2696 9"), 0);
    pSquires->m_nVigour = pSquires->GetMaxVigour() / 10;
    battle.RunUntil(5000);
    EXPECT_EQ(CountOf(aShown, "QueueNotice 2695 2696 9"), 1);
}

TEST(Mission00, ArchersShootingAtAFormTheirFellowsFightGiveTheRangedFireNotice)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission00"));
    battle.RunUntil(2000);
    CForm* pFord = battle.Form(1, "Gazlo csapat");
    // The squires go close to the ford form to fight it, the archers stay 900 units off on the
    // same side. Both orders get a second of game before the order to shoot.
    SendForm(battle, battle.Form(0, "Squires"), pFord->GetPosition() + VECTOR(0.0f, -120.0f, 0.0f));
    SendForm(battle, battle.Form(0, "Archers"), pFord->GetPosition() + VECTOR(0.0f, -900.0f, 0.0f));
    battle.RunUntil(battle.GameTime() + 1000);
    // The archers shoot at the ford form at the human's order.
    CCommandItem shoot;
    // SendForm gives a form a place to go to, so the order to attack another form is filled in by
    // hand. It is queued by AddCommand and takes effect as the loop below runs the game.
    shoot.cmdType = CT_FORMATTACKFORM;
    shoot.pPlayer = battle.Player(0);
    shoot.pSourceForm = battle.Form(0, "Archers");
    shoot.aTargetForms.Add(pFord);
    battle.Core().AddCommand(shoot, __FILE__, __LINE__);
    const std::vector<std::string>& aShown = battle.Presentation().GetBattleCore().GetRequests();
    // When the shooting starts is not fixed, so the game goes on second by second until the notice
    // appears, for 30 seconds at most. If it does not come by then, the count below is 0 and the
    // test fails.
    for (int i = 0; i < 30 && CountOf(aShown, "QueueNotice 2701 2702 11") == 0; ++i)
        battle.RunUntil(battle.GameTime() + 1000);
    EXPECT_EQ(CountOf(aShown, "QueueNotice 2701 2702 11"), 1);
}

TEST(Mission00, ASetUpWithoutTheMissionsFormsAndLocationsEndsItsScriptsAndTheBattleGoesOn)
{
    // Built by hand so that the loader's key is there but the named forms and the victory location
    // are not. Players come before forms, which refer to them by number, and the key and the
    // mission's description are in place before Start.
    CScriptBattle battle;
    battle.AddPlayer(false);
    battle.AddPlayer(true);
    battle.AddForm(0, {"Knights", 12, 1000, 1000});
    battle.AddForm(1, {"Raiders", 12, 3000, 3000});
    battle.AddScriptKey("SOTID_MISSION00_LOADER");
    auto pDesc = std::make_unique<CMissionDesc>();
    pDesc->AddObjective(CMissionObjective());
    battle.MissionManager().SetMissionDesc(std::move(pDesc));
    ASSERT_TRUE(battle.Start());
    battle.RunUntil(3000);
    const std::string sLog = battle.Log();
    for (const char* pszLine :
         {"VL0 not found", "Cannot get VL0, script aborted", "Main hero not found, how is this possible?",
          "Ford attacker not found, script aborted", "VL0 not found, script aborted",
          "Could not get pitch archer form, script aborted", "Script deleted, name: SOTID_MISSION00_WIN",
          "Script deleted, name: SOTID_MISSION00_SKIRMISHERS", "Script deleted, name: SOTID_MISSION00_RECAPTURERS",
          "Script deleted, name: SOTID_MISSION00_INDEPENDENT_EVENTINFOS"})
        EXPECT_NE(sLog.find(pszLine), std::string::npos) << pszLine;
    // Counts the scripts of the whole battle, so one that stayed would show here even if it has no
    // line in the list above.
    EXPECT_EQ(battle.Core().GetScriptingModule().GetScriptCount(), 0);
    EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_RUNNING);
    EXPECT_FALSE(battle.Player(0)->HasWon());
    EXPECT_FALSE(battle.Player(1)->HasWon());
}

TEST(Mission00, OlderSavesKeepTheSharedCountersWithTheEventInfosAndTheRecapturers)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission00"));
    // Unsets all four shared timers before a case. A value found after Serialize can then only
    // have come from the data read.
    auto reset = [] {
        giMission00FordDestroyedTimer = giMission00HiddenSpottedTimer = static_cast<DWORD>(-1);
        giMission00HiddenDestroyedTimer = giMission00PassTakenTimer = static_cast<DWORD>(-1);
    };
    // Event infos: fourteen flags, before 160 three counters, the minimap's flag, then the cut
    // scenes' flags from 149 and 164.
    const struct
    {
        // Each row is one layout. 164 has both cut scene flags, 160 the first alone, 159 also the
        // three counters, and 148 the counters but no cut scene flag. For 148 the missing flag is
        // expected to count as given.
        int nVersion;
        bool bCounters;
        bool bFirstCutScene;
        bool bSecondCutScene;
        bool bFirstCutSceneGiven; // after the load
    } infos[] = {{164, false, true, true, false}, {160, false, true, false, false}, {159, true, true, false, false},
                 {148, true, false, false, true}};
    for (const auto& c : infos)
    {
        reset();
        // Serialize reads its layout by this version, so it has to be set before the read and
        // agree with the data written below.
        battle.Core().SetSaveVersion(c.nVersion);
        const std::vector<BYTE> abData = Stored([&](CSLBuffer& out) {
            for (int i = 0; i < 14; ++i)
                out.PutBool(i == 0);
            if (c.bCounters)
            {
                // Three different numbers, so that counters read in the wrong order would show.
                out.PutULong(11);
                out.PutULong(12);
                out.PutULong(13);
            }
            out.PutBool(true);
            // Written as false on purpose: the check below expects false here and true for the
            // layout without the flag, which tells a flag that was read from one that was filled
            // in.
            if (c.bFirstCutScene)
                out.PutBool(false);
            if (c.bSecondCutScene)
                out.PutBool(false);
        });
        SLoadStream in(abData);
        CScriptMission00IndependentEventInfos script;
        script.Serialize(in.stream);
        EXPECT_TRUE(script.IsGiven(CScriptMission00IndependentEventInfos::GIVEN_CAMERA)) << c.nVersion;
        EXPECT_TRUE(script.IsGiven(CScriptMission00IndependentEventInfos::GIVEN_MINIMAP)) << c.nVersion;
        EXPECT_EQ(script.IsGiven(CScriptMission00IndependentEventInfos::GIVEN_AMBUSH_CUT_SCENE), c.bFirstCutSceneGiven)
            << c.nVersion;
        EXPECT_EQ(giMission00FordDestroyedTimer, c.bCounters ? 11u : static_cast<DWORD>(-1)) << c.nVersion;
        EXPECT_EQ(giMission00HiddenSpottedTimer, c.bCounters ? 12u : static_cast<DWORD>(-1)) << c.nVersion;
        EXPECT_EQ(giMission00HiddenDestroyedTimer, c.bCounters ? 13u : static_cast<DWORD>(-1)) << c.nVersion;
        bool bMore = false;
        // One more read has to fail. This proves that Serialize took every byte of the layout,
        // also those whose values are not checked.
        EXPECT_FALSE(in.stream.GetBool(bMore)) << c.nVersion;
    }
    // Recapturers: the state as an unsigned value, the flag, before 160 the pass counter, the
    // routes, the armies, from 170 its own counter.
    for (int nVersion : {170, 169, 159})
    {
        reset();
        battle.Core().SetSaveVersion(nVersion);
        const std::vector<BYTE> abData = Stored([&](CSLBuffer& out) {
            // The number 1 is read back as STATE_ATTACKING below, so the numbering of the states
            // is part of the save layout.
            out.PutULong(1);
            out.PutBool(true);
            if (nVersion < 160)
                out.PutULong(21);
            for (int nRoute = 0; nRoute < 2; ++nRoute)
            {
                // A route is its count of points followed by the raw floats, here one point of
                // three floats, 12 bytes. The check of y = 2 below shows that the point was not
                // read shifted.
                out.PutUInt(1);
                const float af[3] = {1.0f, 2.0f, 0.0f};
                out.PutBlock(af, sizeof(af));
            }
            for (int i = 0; i < 3; ++i)
            {
                // An index of -1 points into no list, so the script loads without needing an army
                // of this battle.
                out.PutInt(-1);
                out.PutInt(1);
            }
            if (nVersion >= 170)
                out.PutULong(22);
        });
        SLoadStream in(abData);
        CScriptMission00Recapturers script;
        script.Serialize(in.stream);
        EXPECT_EQ(script.GetState(), CScriptMission00Recapturers::STATE_ATTACKING) << nVersion;
        ASSERT_EQ(script.GetRouteA().GetCount(), 1) << nVersion;
        EXPECT_EQ(script.GetRouteA()[0].y, 2.0f) << nVersion;
        EXPECT_EQ(giMission00PassTakenTimer, nVersion < 160 ? 21u : static_cast<DWORD>(-1)) << nVersion;
        bool bMore = false;
        EXPECT_FALSE(in.stream.GetBool(bMore)) << nVersion;
    }
    // Skirmishers: a value more before 133; the win script: the counters from 160.
    for (int nVersion : {133, 132})
    {
        battle.Core().SetSaveVersion(nVersion);
        const std::vector<BYTE> abData = Stored([&](CSLBuffer& out) {
            for (bool b : {true, false, false, false})
                out.PutBool(b);
            // The value 5 has no getter to check. That it was read at all shows in the failed read
            // at the end.
            if (nVersion < 133)
                out.PutULong(5);
        });
        SLoadStream in(abData);
        CScriptMission00Skirmishers script;
        script.Serialize(in.stream);
        EXPECT_TRUE(script.IsFordDone()) << nVersion;
        bool bMore = false;
        EXPECT_FALSE(in.stream.GetBool(bMore)) << nVersion;
    }
    for (int nVersion : {160, 159})
    {
        reset();
        battle.Core().SetSaveVersion(nVersion);
        const std::vector<BYTE> abData = Stored([&](CSLBuffer& out) {
            out.PutBool(true);
            if (nVersion >= 160)
                for (ULONG n : {31u, 32u, 33u, 34u})
                    out.PutULong(n);
        });
        SLoadStream in(abData);
        {
            // The timers must be checked while this script lives, since they are reset with it.
            // After the closing brace the values 31 and 34 would be gone.
            CScriptMission00Win script;
            script.Serialize(in.stream);
            EXPECT_EQ(giMission00FordDestroyedTimer, nVersion >= 160 ? 31u : static_cast<DWORD>(-1));
            EXPECT_EQ(giMission00PassTakenTimer, nVersion >= 160 ? 34u : static_cast<DWORD>(-1));
        }
        bool bMore = false;
        EXPECT_FALSE(in.stream.GetBool(bMore)) << nVersion;
    }
    // The timers and the save version go back to their normal values before the battle is torn
    // down, so that nothing from these cases reaches what runs after.
    reset();
    battle.Core().SetSaveVersion(CCore::SAVE_VERSION);
}
