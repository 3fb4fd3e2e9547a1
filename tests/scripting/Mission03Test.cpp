// Mission 03, the night raid, driven on its test battle by stepping the game: the dawn
// timeline with the countdown, the intro, the texts and weather changes at their game times and
// the sunrise's alarm; a watch that sees the raiders; the camp's flight from its taken banner;
// the verdicts of a won and of a lost run; a save mid-mission; older saves at their gates; and
// the abort texts of a battle without the mission's forms or banner.

#include "engine/scene/HeadlessScriptPresentation.h"
#include "system/campaign/objectives/Objective.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/gamedata/MissionDesc.h"
#include "system/gamedata/MissionObjective.h"
#include "system/scripting/Patrol.h"
#include "system/scripting/ScriptTypes.h"
#include "system/scripting/scripts/mission03/Mission03Dawn.h"
#include "system/scripting/scripts/mission03/Mission03Flee.h"
#include "system/scripting/scripts/mission03/Mission03Patrol.h"
#include "system/scripting/scripts/mission03/Mission03Sentinel.h"
#include "system/scripting/scripts/mission03/Mission03Values.h"
#include "system/scripting/scripts/mission03/Mission03Win.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "tests/scripting/MissionTestSupport.h"
#include "tests/scripting/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Twenty-four minutes of game time. The countdown is started with the same number, and the checks
// around the dawn lie at 1439000 (night, no alarm) and 1443000 (day, alarm), so a changed sunrise
// needs both this value and the countdown's request text below changed.
constexpr DWORD SUNRISE_MS = 1440000;

const std::vector<std::string>& Requests(CScriptBattle& battle)
{
    return battle.Presentation().GetBattleCore().GetRequests();
}

// Builds a text's request as the recorder writes it, so Message(3038) gives "ShowMessage 3038
// 15000 53". A request with other numbers, like the hero's death text with -1, has to be spelled
// out.
std::string Message(int nText)
{
    return "ShowMessage " + std::to_string(nText) + " 15000 53";
}

// The camp is player 1. The index is the place in his list of forms, and a fallen form keeps its
// place, which the loops that kill by index need; form 13 is the prisoners' guard.
CForm* CampForm(CScriptBattle& battle, int nIndex)
{
    return battle.Player(1)->GetForm(nIndex);
}
} // namespace

TEST(Mission03, TheNightRunsToDawnOnTheGameClockAndTheSunriseAlarmsTheCamp)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission03"));
    EXPECT_EQ(
        FirstMissing(
            battle.Log(),
            {"Script SOTID_MISSION03_FLEE added", "Script SOTID_MISSION03_DAWN added",
             "Script SOTID_MISSION03_CHAMPION added", "Script SOTID_MISSION03_LEADER added",
             "Script SOTID_MISSION03_LEADERARMY added", "Script SOTID_MISSION03_PATROL added",
             "Script SOTID_MISSION03_SENTINEL added", "Script SOTID_MISSION03_PRISONER added",
             "Script SOTID_MISSION03_WIN added", "Script SOTID_MISSION03_OBJ_KILLCHAMPION added",
             "Script SOTID_MISSION03_OBJ_KILLLEADER added", "Script SOTID_MISSION03_OBJ_RESCUEPRISONER added",
             "Script SOTID_GENERAL_DIFFICULTY_LEVEL added", "Script deleted, name: SOTID_MISSION03_LOADER"}),
        "");
    // The night, the banner's worth, the sight ring and the camera.
    EXPECT_EQ(battle.Core().GetTimeOfDay(), 1u);
    EXPECT_EQ(battle.Core().GetVictoryLocations()[0]->GetVictoryPoints(),
              2 + 3); // its kind's and the banner's
    EXPECT_TRUE(battle.Presentation().GetBattleCore().IsSightRingShown());
    EXPECT_EQ(battle.Presentation().GetCameraMovement().GetFormLeash(), -1.0f);
    // Kind 3 is the rescue of the prisoners, 4 and 5 the deaths of leader and champion. They must
    // stand open at the start, or the accomplished states checked in the later tests would prove
    // nothing.
    for (int nKind : {3, 4, 5})
        EXPECT_EQ(battle.MissionManager().FindOfferedMission(nKind)->GetState(), CObjective::STATE_OPEN)
            << nKind;

    struct SMoment
    {
        DWORD nAt;
        std::vector<std::string> aShownBy; // the requests so far end with these
        // The full list of changes since the start, not just its end, so a change made twice or
        // too early fails the row.
        std::vector<std::string> aWeather;
        unsigned nPrecipitation;
        unsigned nTimeOfDay;
        bool bAlarm;
    };
    // The rows come in rising time, as one battle runs through them, and several close in on an
    // event: at 479000 the last text is still 3038, at 482000 it is 2570, so the fog's text falls
    // between them, at about the eighth minute. The gaps leave the scripts a second or more to
    // act.
    const SMoment MOMENTS[] = {
        {2000,
         {"StartCountdown 1440000 1938", "PlayCameraScript CameraScripts//m03_1.KSCF 0:2562"},
         {},
         0,
         1,
         false},
        {59000, {"PlayCameraScript CameraScripts//m03_1.KSCF 0:2562"}, {}, 0, 1, false},
        {62000, {Message(3038)}, {}, 0, 1, false},
        {479000, {Message(3038)}, {}, 0, 1, false},
        {482000, {Message(2570)}, {"ChangeTo 5 480000"}, 0, 1, false},
        {962000, {Message(2571)}, {"ChangeTo 5 480000"}, 2, 1, false},
        {SUNRISE_MS - 1000, {Message(2571)}, {"ChangeTo 5 480000"}, 2, 1, false},
        {SUNRISE_MS + 3000,
         {Message(3065), Message(2572)},
         {"ChangeTo 5 480000", "ChangeTo 2 240000"},
         2,
         0,
         true},
    };
    for (const SMoment& moment : MOMENTS)
    {
        battle.RunUntil(moment.nAt);
        SCOPED_TRACE(moment.nAt);
        const std::vector<std::string>& aShown = Requests(battle);
        // Checked first and fatally: with fewer requests than the row expects, the iterator below
        // would start before the vector's beginning.
        ASSERT_GE(aShown.size(), moment.aShownBy.size());
        EXPECT_EQ(
            std::vector<std::string>(aShown.end() - static_cast<long>(moment.aShownBy.size()), aShown.end()),
            moment.aShownBy)
            << Joined(aShown);
        EXPECT_EQ(battle.Presentation().GetWeather().GetChanges(), moment.aWeather);
        EXPECT_EQ(battle.Core().GetPrecipitation(), moment.nPrecipitation);
        EXPECT_EQ(battle.Core().GetTimeOfDay(), moment.nTimeOfDay);
        EXPECT_EQ(gbMission03GlobalAlarm, moment.bAlarm);
    }
    EXPECT_EQ(FindScript<CScriptMission03Dawn>(battle, SOTID_MISSION03_DAWN), nullptr);
    // Woken, the camp's leader and champion run, its watches and patrols go to its AI.
    EXPECT_EQ(FirstMissing(battle.Log(), {"CScriptMission03Patrol::Init", "More patrols then patrol path!",
                                          "CScriptMission03Sentinel::Init", "Change weather to foggy",
                                          "Change weather to dusk, global alarm( if not yet happened )"}),
              "");
    const std::string sLog = battle.Log();
    for (const char* pszLine :
         {"Leader is escaping", "Champion is escaping", "Leader army added to AI", "Add sentinels to AI",
          "Add patrols to AI", "Prisoner is attacked cause of global alarm or guardform is under fire"})
        EXPECT_NE(sLog.find(pszLine), std::string::npos) << pszLine;
    EXPECT_EQ(FindScript<CScriptMission03Sentinel>(battle, SOTID_MISSION03_SENTINEL), nullptr);
    EXPECT_EQ(FindScript<CScriptMission03Patrol>(battle, SOTID_MISSION03_PATROL), nullptr);
    EXPECT_TRUE(battle.Player(1)->IsEnemy(battle.Player(2)));
}

TEST(Mission03, AWatchThatSeesTheRaidersStandsUpAndRunsToTheBannerFiveSecondsLater)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission03"));
    battle.RunUntil(3000);
    const CScriptMission03Sentinel* pSentinels =
        FindScript<CScriptMission03Sentinel>(battle, SOTID_MISSION03_SENTINEL);
    ASSERT_NE(pSentinels, nullptr) << battle.Log();
    // Watches 3 and 4 stand together: one army; the others watch alone.
    ASSERT_EQ(pSentinels->GetSentinels().GetCount(), 5);
    // Entries are not form indexes: entry 0 holds the army of watches 3 and 4, so entry 1 is
    // already the camp's form 5.
    EXPECT_NE(pSentinels->GetSentinels()[0]->GetArmy(), nullptr);
    EXPECT_EQ(pSentinels->GetSentinels()[1]->GetForm(), CampForm(battle, 5));
    const CScriptMission03Patrol* pPatrols =
        FindScript<CScriptMission03Patrol>(battle, SOTID_MISSION03_PATROL);
    ASSERT_NE(pPatrols, nullptr);
    ASSERT_EQ(pPatrols->GetPatrols().GetCount(), 3);
    // The cast is needed as GetPath is not const; the test just reads. The third patrol has no
    // path, the case the log reports as "More patrols then patrol path!", and must still be kept
    // as a patrol with zero points.
    EXPECT_EQ(const_cast<CPatrol*>(pPatrols->GetPatrols()[0])->GetPath().GetCount(), 8);
    EXPECT_EQ(const_cast<CPatrol*>(pPatrols->GetPatrols()[1])->GetPath().GetCount(), 7);
    EXPECT_EQ(const_cast<CPatrol*>(pPatrols->GetPatrols()[2])->GetPath().GetCount(), 0);

    // The scouts ride up to watch 5; it sees them within 1200.
    SendForm(battle, battle.Form(0, "Scouts"), VECTOR(-3000.0f, -3900.0f, 0.0f));
    DWORD nStoodUp = 0;
    // Steps 20 frames at a time until the log shows the sighting. The limit of 200000 ms ends the
    // loop when the watch stays blind, and the assert below then reports it.
    while (battle.GameTime() < 200000 && battle.Log().find("Sentinel StandUp") == std::string::npos)
        battle.RunFrames(20);
    nStoodUp = battle.GameTime();
    ASSERT_LT(nStoodUp, 200000u) << "the watch never saw the scouts";
    EXPECT_FALSE(gbMission03GlobalAlarm);
    // The time noted may be up to 20 frames late, so the five seconds are checked with room: for a
    // sighting at 50000 there is no run at 54000, and the run and the alarm have come by 58000.
    battle.RunUntil(nStoodUp + 4000);
    EXPECT_EQ(battle.Log().find("Sentinel alarmed"), std::string::npos);
    EXPECT_FALSE(gbMission03GlobalAlarm);
    battle.RunUntil(nStoodUp + 8000);
    // It runs to the banner, arrives and the camp wakes; the watches go to the camp's AI.
    EXPECT_TRUE(gbMission03GlobalAlarm);
    EXPECT_EQ(FirstMissing(battle.Log(), {"Sentinel StandUp", "Sentinel alarmed",
                                          "Sentinel arrived, global alarm", "Add sentinels to AI"}),
              "");
    EXPECT_NE(std::find(Requests(battle).begin(), Requests(battle).end(), Message(2798)),
              Requests(battle).end());
}

// The two runs have a block each, so that the first battle and its scripts are gone, and the
// global alarm with them, before the second starts.
TEST(Mission03, TheCampBeatenWinsWithItsObjectivesAndTheMainHerosDeathLoses)
{
    {
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Mission03"));
        battle.RunUntil(5000);
        // Everyone of the camp but the prisoners' guard: the leader and the champion first.
        KillForm(CampForm(battle, 0));
        KillForm(CampForm(battle, 8));
        battle.RunUntil(7000);
        // Stops at form 12, since killing form 13, the guard, would free the prisoners and close
        // the rescue, which is checked to stay open. Forms 0 and 8 are hit a second time, so
        // KillForm must bear a form already dead.
        for (int i = 0; i < 13; ++i)
            KillForm(CampForm(battle, i));
        battle.RunUntil(10000);
        EXPECT_EQ(FirstMissing(battle.Log(),
                               {"Kill champion objective accomplished", "Kill leader objective accomplished",
                                "Enough enemy killed or fled, human has won"}),
                  "");
        EXPECT_EQ(FirstMissing(Joined(Requests(battle)), {Message(2558), Message(2552), Message(2544)}), "");
        EXPECT_EQ(battle.MissionManager().FindOfferedMission(4)->GetState(), CObjective::STATE_ACCOMPLISHED);
        EXPECT_EQ(battle.MissionManager().FindOfferedMission(5)->GetState(), CObjective::STATE_ACCOMPLISHED);
        EXPECT_EQ(battle.MissionManager().FindOfferedMission(3)->GetState(), CObjective::STATE_OPEN);
        EXPECT_EQ(battle.MissionManager().GetMissionDesc()->GetObjective(0)->GetState(),
                  CMissionObjective::STATE_ACCOMPLISHED);
        EXPECT_TRUE(battle.Player(0)->HasWon());
        EXPECT_FALSE(battle.Player(1)->HasWon());
    }
    EXPECT_FALSE(gbMission03GlobalAlarm); // cleared with the win script
    {
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Mission03"));
        battle.RunUntil(5000);
        // Marked at the banner meanwhile.
        const AArray<D3DXVECTOR2> aMarker =
            battle.MissionManager().GetMissionDesc()->GetObjective(0)->GetWorldPoints();
        ASSERT_EQ(aMarker.GetCount(), 1);
        EXPECT_EQ(aMarker[0], D3DXVECTOR2(100.0f, 1500.0f));
        KillForm(battle.Form(0, "Raiders"));
        battle.RunUntil(7000);
        EXPECT_NE(battle.Log().find("Main hero is dead, AI has won"), std::string::npos);
        // Not built with Message(), as this request carries -1 where the others have 15000.
        // Counting to exactly one shows that the verdict's text is not repeated on later steps.
        EXPECT_EQ(CountOf(Requests(battle), "ShowMessage 2546 -1 53"), 1);
        EXPECT_TRUE(battle.Player(1)->HasWon());
        EXPECT_FALSE(battle.Player(0)->HasWon());
    }
}

TEST(Mission03, KillingTheGuardFreesThePrisonersAndTheirDeathFailsTheRescue)
{
    struct SCase
    {
        bool bKillGuard; // else the prisoners
        std::vector<std::string> aLines;
        int nState;
        int nText;
    };
    const SCase CASES[] = {
        {true,
         {"Prisoner is escaping", "Prisoner has escaped", "Rescue prisoner objective accomplished"},
         CObjective::STATE_ACCOMPLISHED,
         2553},
        {false, {"Prisoners are killed", "Rescue prisoner objective failed"}, CObjective::STATE_FAILED, 2559},
    };
    for (const SCase& c : CASES)
    {
        SCOPED_TRACE(c.bKillGuard);
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Mission03"));
        battle.RunUntil(3000);
        CForm* pPrisoners = battle.Player(2)->GetForm(0);
        KillForm(c.bKillGuard ? CampForm(battle, 13) : pPrisoners);
        battle.RunUntil(12000);
        EXPECT_EQ(FirstMissing(battle.Log(), c.aLines), "");
        EXPECT_EQ(battle.MissionManager().FindOfferedMission(3)->GetState(), c.nState);
        EXPECT_EQ(CountOf(Requests(battle), Message(c.nText)), 1);
        // One line for both cases: prisoners who escaped leave the field as routed, while killed
        // ones must end in some other state.
        EXPECT_EQ(pPrisoners->GetState() == CForm::STATE_ROUTED, c.bKillGuard);
    }
}

TEST(Mission03, TheTakenBannerAlarmsTheCampAndItsThinnedRanksFleeOffTheField)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission03"));
    battle.RunUntil(3000);
    // Eight of the camp's fourteen forms fall: under 60 % of its soldiers live.
    for (int i : {3, 4, 5, 6, 7, 9, 10, 11})
        KillForm(CampForm(battle, i));
    battle.Core().GetVictoryLocations()[0]->SetOwner(battle.Player(0));
    battle.RunUntil(4500);
    EXPECT_TRUE(gbMission03GlobalAlarm);
    EXPECT_NE(battle.Log().find("Global alarm, cause VL is occupied"), std::string::npos);
    EXPECT_NE(std::find(Requests(battle).begin(), Requests(battle).end(), Message(2749)),
              Requests(battle).end());
    // Held since 3000, the banner reaches the 7008 ms at 10008, so at 10000 the flight must not
    // have begun and by 13000 it must have.
    battle.RunUntil(10000);
    EXPECT_EQ(battle.Log().find("Fleeing"), std::string::npos); // not before 7008 ms of holding it
    battle.RunUntil(13000);
    EXPECT_EQ(FirstMissing(battle.Log(), {"Fleeing", "Form 1 flees", "Form 2 flees"}), "");
    EXPECT_EQ(battle.Log().find("Form 12 flees"), std::string::npos);
    const CScriptMission03Flee* pFlee = FindScript<CScriptMission03Flee>(battle, SOTID_MISSION03_FLEE);
    ASSERT_NE(pFlee, nullptr);
    ASSERT_EQ(pFlee->GetFleeingForms().GetCount(), 2);
    // One gets beyond the field's edge and leaves it; the other keeps running.
    CForm* pGone = CampForm(battle, 1);
    battle.RunUntil(15000);
    // The test sends the form past the edge itself, so its leaving happens within the next three
    // seconds and not at a time that depends on the flight's own path.
    SendForm(battle, pGone, VECTOR(7500.0f, 2000.0f, 0.0f));
    battle.RunUntil(18000);
    EXPECT_EQ(pGone->GetState(), CForm::STATE_ROUTED);
    EXPECT_FALSE(pGone->GetFlag(CForm::FLAG_HIDING_ALLOWED));
    // The form that left is dropped from the list, so the flight no longer counts a routed form;
    // the one still running moves up to index 0.
    ASSERT_EQ(pFlee->GetFleeingForms().GetCount(), 1);
    EXPECT_EQ(pFlee->GetFleeingForms()[0], CampForm(battle, 2));
}

namespace
{
// The camp beaten after the sunrise: the verdict of both runs.
void BeatTheCampAfterSunrise(CScriptBattle& battle)
{
    // The first run stands at this time already, the loaded one gets here from 500000. Both then
    // kill at the same game time, without which their hashes could not be expected to agree.
    battle.RunUntil(SUNRISE_MS + 3000);
    for (int i = 0; i < 13; ++i)
        KillForm(CampForm(battle, i));
    battle.RunUntil(SUNRISE_MS + 6000);
}
} // namespace

TEST(Mission03, SavedInTheNightItGoesOnToTheSameDawnAndVerdictAndTheAlarmComesBackWithTheSave)
{
    std::vector<BYTE> save;
    std::vector<BYTE> alarmedSave;
    DWORD nSavedAt = 0;
    DWORD nAlarmedSavedAt = 0;
    std::uint64_t nSavedHash = 0;
    std::uint64_t nAlarmedHash = 0;
    std::uint64_t nWonHash = 0;
    {
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Mission03"));
        battle.RunUntil(500000); // foggy, the alarm not raised
        // Bytes, time and hash are taken with no step between them; after a further step the hash
        // would no longer describe the state that was saved.
        save = battle.Save();
        nSavedAt = battle.RealMs();
        nSavedHash = battle.Hash();
        battle.RunUntil(SUNRISE_MS + 3000);
        ASSERT_TRUE(gbMission03GlobalAlarm);
        alarmedSave = battle.Save();
        nAlarmedSavedAt = battle.RealMs();
        nAlarmedHash = battle.Hash();
        BeatTheCampAfterSunrise(battle);
        ASSERT_TRUE(battle.Player(0)->HasWon());
        nWonHash = battle.Hash();
    }
    // Shows that the first battle's alarm is gone, so the flag seen in the loaded battles comes
    // from their saves and not from here.
    ASSERT_FALSE(gbMission03GlobalAlarm);
    {
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Mission03"));
        ASSERT_TRUE(battle.Load(save, nSavedAt));
        EXPECT_EQ(battle.Hash(), nSavedHash);
        const CScriptMission03Dawn* pDawn = FindScript<CScriptMission03Dawn>(battle, SOTID_MISSION03_DAWN);
        ASSERT_NE(pDawn, nullptr);
        // Phase 2 lies between the fog at about 480000 and the next change at about 960000. A dawn
        // restarted from phase 0 would show text 2570 again, which the count of zero below rules
        // out.
        EXPECT_EQ(pDawn->GetPhase(), 2u);
        EXPECT_FALSE(gbMission03GlobalAlarm);
        battle.Presentation().GetBattleCore().ClearRequests();
        BeatTheCampAfterSunrise(battle);
        EXPECT_EQ(FirstMissing(Joined(Requests(battle)),
                               {Message(2571), Message(3065), Message(2572), Message(2544)}),
                  "");
        EXPECT_EQ(CountOf(Requests(battle), Message(2570)), 0);
        EXPECT_EQ(battle.Presentation().GetWeather().GetChanges(),
                  std::vector<std::string>{"ChangeTo 2 240000"});
        EXPECT_NE(battle.Log().find("Enough enemy killed or fled, human has won"), std::string::npos);
        EXPECT_TRUE(battle.Player(0)->HasWon());
        // The banner's raised points came back with the save, so the scores ran on alike.
        EXPECT_EQ(battle.Hash(), nWonHash);
    }
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission03"));
    ASSERT_FALSE(gbMission03GlobalAlarm);
    ASSERT_TRUE(battle.Load(alarmedSave, nAlarmedSavedAt));
    EXPECT_TRUE(gbMission03GlobalAlarm);
    EXPECT_EQ(battle.Hash(), nAlarmedHash);
}

TEST(Mission03, OlderSavesAtTheGatesLoadTheFieldsTheyHold)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission03"));
    struct SCase
    {
        const char* pszCase;
        int nVersion;
        std::function<IScriptBase*()> make;
        std::vector<BYTE> abData;
        std::function<void(IScriptBase&)> check;
    };
    // The versions sit next to a gate or within a span: 174 lacks the fields of 175, 150 lies
    // within 119 to 159, and 159 and 160 are the two sides of the alarm's move to the win script.
    // The Put calls must follow the order in which Serialize reads.
    const SCase CASES[] = {
        {"the flight's fields came with 175", 174, [] { return new CScriptMission03Flee(); },
         Stored([](CSLBuffer& out) { out.PutULong(9); }),
         [](IScriptBase& script)
         {
             auto& flee = static_cast<CScriptMission03Flee&>(script);
             EXPECT_FALSE(flee.IsFleeing());
             EXPECT_EQ(flee.GetFleeingForms().GetCount(), 0);
         }},
        {"the dawn's phase came with 116", 115, [] { return new CScriptMission03Dawn(); },
         Stored(
             [](CSLBuffer& out)
             {
                 out.PutBool(false);
                 out.PutULong(0);
             }),
         [](IScriptBase& script) { EXPECT_EQ(static_cast<CScriptMission03Dawn&>(script).GetPhase(), 0u); }},
        {"the patrols kept the alarm from 119 to 159", 150, [] { return new CScriptMission03Patrol(); },
         Stored(
             [](CSLBuffer& out)
             {
                 // The last bool is the alarm, which the patrols' script held in those versions;
                 // read as true, it must end up in the global flag and not be lost with the
                 // script.
                 out.PutULong(1);
                 out.PutInt(0);
                 out.PutBool(true);
             }),
         [](IScriptBase&) { EXPECT_TRUE(gbMission03GlobalAlarm); }},
        {"the win script keeps it from 160", 160, [] { return new CScriptMission03Win(); },
         Stored([](CSLBuffer& out) { out.PutBool(true); }),
         [](IScriptBase&) { EXPECT_TRUE(gbMission03GlobalAlarm); }},
        {"before 160 the win script holds nothing",
         159,
         [] { return new CScriptMission03Win(); },
         {},
         [](IScriptBase&) { EXPECT_FALSE(gbMission03GlobalAlarm); }},
    };
    for (const SCase& c : CASES)
    {
        SCOPED_TRACE(c.pszCase);
        // Cleared before the read, so true can only come from the bytes, and again after the
        // check, so one case does not colour the next.
        gbMission03GlobalAlarm = false;
        battle.Core().SetSaveVersion(c.nVersion);
        // Owned here and not added to the battle, so no step runs it; it is deleted at the end of
        // the round, after the check has looked at the flag.
        std::unique_ptr<IScriptBase> pScript(c.make());
        SLoadStream in(c.abData);
        pScript->Serialize(in.stream);
        c.check(*pScript);
        // At the end of the stream GetBool reports failure. A true answer would mean bytes left
        // over, so a field of the old version was not read.
        bool bMore = false;
        EXPECT_FALSE(in.stream.GetBool(bMore)); // everything was read
        gbMission03GlobalAlarm = false;
    }
    // The version is the battle's, not the script's, so it goes back to the current one before the
    // battle is torn down.
    battle.Core().SetSaveVersion(CCore::SAVE_VERSION);
}

TEST(Mission03, ABattleWithoutTheMissionsFormsOrBannerGivesTheAbortTexts)
{
    struct SCase
    {
        bool bBanner;
        int nCampForms;
        std::vector<std::string> aLines;
    };
    // The counts pick where the setup breaks off: with 12 the forms 0 to 11 exist, with 6 just 0
    // to 5, so there the watches' indexes are out of range as well.
    const SCase CASES[] = {
        {false,
         14,
         {"Can't get VL0, script aborted", "Too few players or VLs", "Can't get VL, script aborted"}},
        // Twelve forms: the patrols' lights stop at the missing form 12.
        {true, 12, {" Illegal patrol index ", " Illegal patrol index ", "Objective count is less then 1"}},
        {true, 6, {" Illegal patrol index ", " Illegal sentinel indexes "}},
    };
    for (const SCase& c : CASES)
    {
        SCOPED_TRACE(c.nCampForms);
        CScriptBattle battle(-8000.0f, 80.0f);
        battle.AddPlayer(false);
        battle.AddPlayer(true);
        battle.AddForm(0, {"Raiders", 8, 0, -7000});
        for (int i = 0; i < c.nCampForms; ++i)
            battle.AddForm(1, {"", 8, -6000 + 900 * i, 3000, "c_seljuk_warriors", "f_c_seljuk_warriors",
                               "zart_tomb", false});
        if (c.bBanner)
            battle.AddVictoryLocation(0, VECTOR(0.0f, 1000.0f, 0.0f));
        battle.AddScriptKey("SOTID_MISSION03_LOADER");
        ASSERT_TRUE(battle.Start());
        battle.RunUntil(3000);
        EXPECT_EQ(FirstMissing(battle.Log(), c.aLines), "") << battle.Log();
        // The night and the sight ring come after the patrols' lights.
        EXPECT_EQ(battle.Core().GetTimeOfDay(), 0u);
        EXPECT_EQ(CountOf(Requests(battle), "SetSightRingShown 1"), 0);
        // A script that aborts must not end the battle: the game runs on without a verdict.
        EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_RUNNING);
    }
}
