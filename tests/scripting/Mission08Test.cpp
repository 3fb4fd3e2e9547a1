// Mission 08 driven on its test battle by stepping the game: the fog's countdown, its lifting
// and the general alarm, the sentinels and their early alarm, the alarm's sounds and signal
// fire, the knight's sortie, the noble's escape, the trebuchet, the verdicts of a won and of a
// lost run, saves mid-mission, older streams and the abort texts.

#include "tests/support/CampaignObjectives.h"
#include "engine/effects/EffectManager.h"
#include "engine/effects/WeatherSystem.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/scene/HeadlessScriptPresentation.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainMesh.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/campaign/objectives/Objective.h"
#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/sound/QBSoundManager.h"
#include "system/gamedata/MissionDesc.h"
#include "system/scripting/ScriptTypes.h"
#include "system/scripting/Sentinel.h"
#include "system/scripting/scripts/mission08/Mission08Catapult.h"
#include "system/scripting/scripts/mission08/Mission08Fog.h"
#include "system/scripting/scripts/mission08/Mission08Gostav.h"
#include "system/scripting/scripts/mission08/Mission08ObjGostavSurvives.h"
#include "system/scripting/scripts/mission08/Mission08ObjKillMercenaries.h"
#include "system/scripting/scripts/mission08/Mission08SeljukNPC.h"
#include "system/scripting/scripts/mission08/Mission08Sentinels.h"
#include "system/scripting/scripts/mission08/Mission08Values.h"
#include "system/scripting/scripts/mission08/Mission08Win.h"
#include "tests/scripting/MissionTestSupport.h"
#include "tests/scripting/ScriptTestSupport.h"
#include "tests/support/ScriptBattle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The winning run sends the knights here. The marker of objective entry 1 is expected 500 further
// along y, so at -2000 + 500 = -1500.
const VECTOR PLACE(-2000.0f, -2000.0f, 0.0f);
const VECTOR LONE_SENTINEL(5131.0f, -1737.0f, 0.0f);

// True for one recorded request as well as for several, so it proves that a message came, not that
// it came once. The record covers the run since the battle's start or since the last
// ClearRequests, so a false result speaks for that whole stretch.
bool Shown(CScriptBattle& battle, const std::string& sRequest)
{
    return CountOf(battle.Presentation().GetBattleCore().GetRequests(), sRequest) > 0;
}

// Counts the text wherever it occurs, also inside a longer line, so a short search text can match
// more than the line it was meant for.
int CountInLog(const std::string& sLog, const std::string& sLine)
{
    int nCount = 0;
    // The search goes on one character after the start of the last hit, not after its end, so
    // overlapping hits count too: "aa" in "aaa" gives 2.
    for (size_t n = sLog.find(sLine); n != std::string::npos; n = sLog.find(sLine, n + 1))
        ++nCount;
    return nCount;
}

// The battle's sound manager (nothing loaded: each fixed sound played logs its missing
// descriptor) and the terrain whose placed objects effects stand at, while the test runs.
class CAlarmScene
{
public:
    // Index of the effect template that the beacon's instance is expected to use. AddSignalFire
    // fills the effect manager until this index exists.
    static constexpr int SIGNAL_FIRE_TEMPLATE = 5;

    // Needs the game shell to be there already, as its logger is read at once. The tests make the
    // scene after the battle, so it is destroyed first, and the battle then ends without a
    // registered sound manager or terrain.
    CAlarmScene() : m_sound(nullptr, gpGameShell->GetLogger())
    {
        gpGameShell->SetSoundManager(&m_sound);
        HeadlessScriptPresentation().SetTerrain(&m_terrain);
    }
    // The body runs before the members are destroyed, so both pointers are withdrawn while the
    // sound manager and the terrain still exist.
    ~CAlarmScene()
    {
        HeadlessScriptPresentation().SetTerrain(nullptr);
        gpGameShell->SetSoundManager(nullptr);
    }
    // The shell and the presentation hold the addresses of this object's members. A copy's
    // destructor would withdraw the registration while the first scene is still in use.
    CAlarmScene(const CAlarmScene&) = delete;
    CAlarmScene& operator=(const CAlarmScene&) = delete;

    // The signal fire's marker with one cast at the point, and the effect templates up to the
    // fire's.
    void AddSignalFire(float x, float y)
    {
        CEffectManager& effects = HeadlessScriptPresentation().GetEffectManager();
        // Empty templates are enough, because the test compares only which template the instance
        // points to. Once the index is filled, a further call adds no more.
        while (effects.GetTemplate(SIGNAL_FIRE_TEMPLATE) == nullptr)
            effects.AddTemplate(new CEffectTemplate());
        auto* pObject = new CTerrainMesh();
        m_terrain.AddMesh(pObject);
        auto* pModel = new CHierarchyMesh();
        // The two tests that make a scene differ in this marker: with it the beacon is expected to
        // play, without the call the log has to report that the beacon failed.
        pModel->SetNames("Marker_Jelzotuz", "");
        pObject->Attach(pModel);
        auto* pCast = new STerrainMeshCastInfo(pObject);
        // Writes a pure translation, so the cast stands unrotated and unscaled at height 0.
        D3DXMatrixTranslation(&pCast->m_mWorld, x, y, 0.0f);
        pObject->AddCast(pCast);
    }

    CQBSoundManager m_sound;
    CTerrain m_terrain;
};

// Looks the script up anew at each call, because it can end while the battle runs: the first test
// finds it at 61000 and gets null after 390000. Don't keep the result across a RunUntil.
CScriptMission08Sentinels* Sentinels(CScriptBattle& battle)
{
    return FindScript<CScriptMission08Sentinels>(battle, SOTID_MISSION08_SENTINELS);
}
} // namespace

// Nobody disturbs the fog: it lifts on its timeline, and its end sounds the alarm that wakes the
// rest of the mission.
TEST(Mission08, TheFogLiftsOnItsTimelineAndItsEndSoundsTheAlarm)
{
    {
        // The battle lives in an inner block so that it is gone before the last two checks, which
        // expect its end to have put the mission's global flags back to false.
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Mission08"));
        CAlarmScene scene;
        scene.AddSignalFire(3370.0f, -1693.0f);
        // A fresh weather object, put in after the mission's start, begins with an empty list of
        // changes. The comparisons below look at the complete list, so anything recorded earlier
        // would break them.
        HeadlessScriptPresentation().GetWeather() = C_WeatherSystem();
        // The loader opens and closes the list: it is added, the mission's other scripts follow,
        // and it is deleted again, all before the battle is first stepped by RunUntil.
        EXPECT_EQ(FirstMissing(battle.Log(), {"Script SOTID_MISSION08_LOADER added", "Running scripts the first time",
                                              "Script SOTID_MISSION08_FOG added",
                                              "Script SOTID_MISSION08_MERCENARIES added",
                                              "Script SOTID_MISSION08_SENTINELS added",
                                              "Script SOTID_MISSION08_CATAPULT added",
                                              "Script SOTID_MISSION08_GOSTAV added",
                                              "Script SOTID_MISSION08_MAINARMY added",
                                              "Script SOTID_MISSION08_ALARM added",
                                              "Script SOTID_MISSION08_SELJUK_NPC added",
                                              "Script SOTID_MISSION08_WIN added",
                                              "Script SOTID_MISSION08_OBJ_KILL_SELJUKNPC added",
                                              "Script SOTID_MISSION08_OBJ_KILL_MERCENARIES added",
                                              "Script SOTID_MISSION08_OBJ_GOSTAV_SURVIVES added",
                                              "Script SOTID_GENERAL_DIFFICULTY_LEVEL added",
                                              "Script deleted, name: SOTID_MISSION08_LOADER"}),
                  "");
        // The precipitation stands at 2 under the fog and has to be 0 after the alarm at 362000.
        EXPECT_EQ(battle.Core().GetPrecipitation(), 2u);
        EXPECT_TRUE(battle.Form(1, "Katapult")->GetFlag14());
        EXPECT_EQ(battle.Form(1, "Katapult")->GetEngageRadius(), 5000);
        EXPECT_EQ(battle.Player(2)->GetForm(0)->GetEngageRadius(), 3500);
        CMissionDesc* pDesc = battle.MissionManager().GetMissionDesc();
        // Entry 0 is about the count, who must live, and entry 1 about the commander's place. Only
        // the second is open from the start.
        EXPECT_EQ(pDesc->GetObjective(0)->GetState(), 0);
        EXPECT_EQ(pDesc->GetObjective(1)->GetState(), CMissionObjective::STATE_OPEN);
        EXPECT_EQ(battle.MissionManager().FindOfferedMission(20)->GetState(), 0);

        // The stops at 61000, 242000 and 362000 milliseconds lie one or two seconds after minutes
        // one, four and six, which gives the scripts time to act on a step that is due. The
        // countdown of 360000 has run out by the last of them.
        battle.RunUntil(61000);
        EXPECT_TRUE(Shown(battle, "StartCountdown 360000 3426"));
        EXPECT_TRUE(Shown(battle, "PlayCameraScript CameraScripts//m08_1.KSCF 0:2784 12000:3048"));
        EXPECT_TRUE(Shown(battle, "ShowMessage 3049 15000 53"));
        // The sentinels: the pair, the lone watcher, the three, the lone one and the pair; the
        // noble watches nothing.
        ASSERT_NE(Sentinels(battle), nullptr);
        EXPECT_EQ(Sentinels(battle)->GetPhase(), CScriptMission08Sentinels::PHASE_WATCHING);
        EXPECT_EQ(Sentinels(battle)->GetSentinels().GetCount(), 5);
        for (const CSentinel* pSentinel : Sentinels(battle)->GetSentinels())
            EXPECT_NE(pSentinel->GetForm(), battle.Form(1, "Seljuk_NPC"));
        EXPECT_TRUE(HeadlessScriptPresentation().GetWeather().GetChanges().empty());

        battle.RunUntil(242000);
        EXPECT_TRUE(Shown(battle, "ShowMessage 2794 15000 53"));
        // Compares the whole list, so a second change, or the same one made twice, fails here as
        // well as a missing one.
        EXPECT_EQ(HeadlessScriptPresentation().GetWeather().GetChanges(), std::vector<std::string>{"ChangeTo 1 240000"});
        // The weather begins to change two minutes before the alarm; the change by itself must not
        // raise the flag.
        EXPECT_FALSE(gbMission08GlobalAlarm);

        battle.RunUntil(362000);
        EXPECT_TRUE(Shown(battle, "ShowMessage 2795 15000 53"));
        EXPECT_TRUE(gbMission08GlobalAlarm);
        EXPECT_EQ(battle.Core().GetPrecipitation(), 0u);
        // Leaves the scripts woken by the alarm 28 more seconds to act and to write their lines.
        // The log taken afterwards covers the run from its start.
        battle.RunUntil(390000);
        const std::string sLog = battle.Log();
        EXPECT_EQ(FirstMissing(sLog, {"Change weather to clear, global alarm", "Add main army to AI",
                                      "Add sentinels to AI", "Gostav starded on his mission"}),
                  "");
        EXPECT_NE(sLog.find("SeljukNPC is escaping"), std::string::npos);
        EXPECT_NE(sLog.find("Beacon effect played succesfully"), std::string::npos);
        const CEffectManager& effects = HeadlessScriptPresentation().GetEffectManager();
        // Stops the test here if there is no instance, since the next line reads instance 0. More
        // than one would mean that the beacon was lit repeatedly.
        ASSERT_EQ(effects.GetInstanceCount(), 1);
        EXPECT_EQ(effects.GetInstance(0)->GetTemplate(), effects.GetTemplate(CAlarmScene::SIGNAL_FIRE_TEMPLATE));
        // No sound is loaded, so the failed lookup is the trace that the sound was asked for. A
        // count of 1 shows that the alarm sounded once, not on every step.
        EXPECT_EQ(CountInLog(sLog, "Can't get descriptor for sound( ID 72 )"), 1);
        EXPECT_TRUE(gbMission08MainArmyGivenToAI);
        EXPECT_TRUE(Shown(battle, "ShowMessage 2801 15000 53"));
        // The sentinels' script has ended by now, so the lookup finds nothing. The battle itself
        // goes on, as the alarm is no verdict.
        EXPECT_EQ(Sentinels(battle), nullptr);
        EXPECT_EQ(battle.Core().GetGameState(), CCore::GS_RUNNING);
    }
    EXPECT_FALSE(gbMission08GlobalAlarm);
    EXPECT_FALSE(gbMission08MainArmyGivenToAI);
}

// The scouts ride at the lone sentinel near the signal post: he runs there and sounds the alarm
// early; the fog's messages are left out but the weather still changes.
TEST(Mission08, ASentinelThatReachesTheSignalPostSoundsTheAlarmEarly)
{
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission08"));
    CAlarmScene scene;
    HeadlessScriptPresentation().GetWeather() = C_WeatherSystem();
    battle.RunUntil(2000);
    // The scouts are sent to a point 1000 short of the sentinel along y, at -1737 - 1000 = -2737,
    // and so come near him without being sent onto his place.
    SendForm(battle, battle.Form(0, "Scouts"), VECTOR(LONE_SENTINEL.x, LONE_SENTINEL.y - 1000.0f, 0.0f));
    // Well below the fog's 360000, so an alarm found here can't come from the end of the timeline.
    battle.RunUntil(200000);
    const std::string sLog = battle.Log();
    EXPECT_EQ(FirstMissing(sLog, {"Sentinel alarmed", "Sentinel arrived, global alarm", "Add main army to AI"}), "");
    EXPECT_TRUE(Shown(battle, "ShowMessage 2797 15000 53"));
    EXPECT_TRUE(gbMission08GlobalAlarm);
    EXPECT_NE(sLog.find("Playing beacon effect failed"), std::string::npos); // no signal fire on this map
    // Runs past the times of both fog messages, 242000 and 362000 in the undisturbed run. Their
    // absence therefore means that they were left out, not that they are still to come.
    battle.RunUntil(365000);
    EXPECT_FALSE(Shown(battle, "ShowMessage 2794 15000 53"));
    EXPECT_FALSE(Shown(battle, "ShowMessage 2795 15000 53"));
    EXPECT_EQ(HeadlessScriptPresentation().GetWeather().GetChanges(), std::vector<std::string>{"ChangeTo 1 240000"});
}

TEST(Mission08, TakingTheCommandersPlaceWinsAndTheCountsDeathLoses)
{
    {
        // The two runs use the same globals, so the won battle is kept in a block and destroyed
        // before the lost one is made.
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Mission08"));
        battle.RunUntil(2000);
        SendForm(battle, battle.Form(0, "Knights"), PLACE);
        // The limit lies below the fog's 360000: the place can be taken and the mission won
        // without waiting for the timeline to end.
        battle.RunUntil(300000);
        EXPECT_NE(battle.Log().find("VL is occupied, human has won"), std::string::npos);
        EXPECT_TRUE(Shown(battle, "ShowMessage 2544 15000 53"));
        EXPECT_EQ(battle.MissionManager().GetMissionDesc()->GetObjective(1)->GetState(),
                  CMissionObjective::STATE_ACCOMPLISHED);
        EXPECT_TRUE(battle.Player(0)->HasWon());
        EXPECT_FALSE(battle.Player(1)->HasWon());
    }
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission08"));
    battle.RunUntil(3000);
    const CMissionObjective* pCount = battle.MissionManager().GetMissionDesc()->GetObjective(0);
    // Guards the index 0 on the next line; an empty list of points ends the test here.
    ASSERT_EQ(pCount->GetWorldPoints().GetCount(), 1);
    EXPECT_EQ(pCount->GetWorldPoints()[0].x, battle.Form(0, "Cadrin")->GetPosition().x);
    const CMissionObjective* pPlace = battle.MissionManager().GetMissionDesc()->GetObjective(1);
    ASSERT_EQ(pPlace->GetWorldPoints().GetCount(), 1);
    EXPECT_EQ(pPlace->GetWorldPoints()[0].y, PLACE.y + 500.0f);
    // The pointer to entry 0 taken above is read again after this step, so the description must
    // keep the entry in the same place while its state changes.
    KillForm(battle.Form(0, "Cadrin"));
    battle.RunUntil(5000);
    EXPECT_NE(battle.Log().find("Cadrin is dead, AI has won"), std::string::npos);
    EXPECT_TRUE(Shown(battle, "ShowMessage 2545 15000 53"));
    EXPECT_EQ(pCount->GetState(), CMissionObjective::STATE_FAILED);
    EXPECT_TRUE(battle.Player(1)->HasWon());
    EXPECT_FALSE(battle.Player(0)->HasWon());
}

TEST(Mission08, SavedMidMissionItGoesOnAsTheBattleItWasSavedFrom)
{
    // Declared outside the block because the bytes, the time and the hash have to outlive the
    // battle they come from.
    std::vector<BYTE> save;
    DWORD nSavedAt = 0;
    std::uint64_t nHash = 0;
    {
        CScriptBattle battle;
        ASSERT_TRUE(battle.StartMission("Mission08"));
        battle.RunUntil(30000);
        // The first battle plays on after saving, and its hash at 250000 is the reference.
        // Whatever saving itself might change in the battle is thus part of the reference.
        save = battle.Save();
        nSavedAt = battle.RealMs();
        battle.RunUntil(250000);
        nHash = battle.Hash();
    }
    CScriptBattle battle;
    // The second battle goes through the normal mission start before the load replaces its state.
    // The saved time goes in with the bytes, so that 250000 means the same moment in both runs.
    ASSERT_TRUE(battle.StartMission("Mission08"));
    ASSERT_TRUE(battle.Load(save, nSavedAt));
    ASSERT_NE(Sentinels(battle), nullptr);
    ASSERT_EQ(Sentinels(battle)->GetSentinels().GetCount(), 5);
    // The army is a link to another object of the battle, so a non-null value shows that such
    // links are restored and not just plain numbers.
    EXPECT_NE(Sentinels(battle)->GetSentinels()[0]->GetArmy(), nullptr);
    const auto* pFog = FindScript<CScriptMission08Fog>(battle, SOTID_MISSION08_FOG);
    ASSERT_NE(pFog, nullptr);
    EXPECT_EQ(pFog->GetPhase(), CScriptMission08Fog::PHASE_FOG);
    const auto* pCatapult = FindScript<CScriptMission08Catapult>(battle, SOTID_MISSION08_CATAPULT);
    ASSERT_NE(pCatapult, nullptr);
    ASSERT_NE(pCatapult->GetGuardArmy(), nullptr);
    EXPECT_EQ(pCatapult->GetGuardArmy()->GetFormCount(), 2);
    // Drops what the mission's own start has recorded, so the message found below must come from
    // the steps after the load. At 250000 the run has passed the four-minute step that shows it.
    battle.Presentation().GetBattleCore().ClearRequests();
    battle.RunUntil(250000);
    EXPECT_TRUE(Shown(battle, "ShowMessage 2794 15000 53"));
    EXPECT_EQ(battle.Hash(), nHash);
}

// Streams of older versions: the win record without its own flags before 143, the noble's
// without his escape point before 165, the objectives without their warnings before 143.
TEST(Mission08, OlderStreamsLoadWithoutTheFieldsTheyLacked)
{
    // The scripts below are made by hand and are not part of this battle. It is started for its
    // core, whose save version decides which fields Serialize expects.
    CScriptBattle battle;
    ASSERT_TRUE(battle.StartMission("Mission08"));
    for (const int nVersion : {142, 143})
    {
        battle.Core().SetSaveVersion(nVersion);
        // Reset for each version: a flag found true afterwards must have come from this stream and
        // not from the pass before.
        gbMission08GlobalAlarm = false;
        gbMission08MainArmyGivenToAI = false;
        const bool bOwn = nVersion >= 143;
        CScriptMission08Win win;
        // For 142 the stream holds two bools, the shared flags. For 143 two more follow, the
        // script's own, so the order of the writes here has to match the order in which Serialize
        // reads.
        SLoadStream winIn(Stored([&](CSLBuffer& out) {
            out.PutBool(true), out.PutBool(true);
            if (bOwn)
                out.PutBool(false), out.PutBool(true);
        }));
        win.Serialize(winIn.stream);
        EXPECT_TRUE(gbMission08GlobalAlarm) << nVersion;
        EXPECT_TRUE(gbMission08MainArmyGivenToAI) << nVersion;
        CScriptMission08ObjGostavSurvives gostav;
        // For 142 this stream is empty, and the warned flag has to stay false. For 143 its single
        // bool must arrive in the flag.
        SLoadStream gostavIn(Stored([&](CSLBuffer& out) {
            if (bOwn)
                out.PutBool(true);
        }));
        gostav.Serialize(gostavIn.stream);
        EXPECT_EQ(gostav.IsWarned(), bOwn) << nVersion;
        // One more read has to fail. If Serialize had skipped a field of this version, a bool
        // would be left over and the read would succeed.
        bool bMore = false;
        EXPECT_FALSE(winIn.stream.GetBool(bMore)) << nVersion;
        EXPECT_FALSE(gostavIn.stream.GetBool(bMore)) << nVersion;
    }
    for (const int nVersion : {164, 165})
    {
        battle.Core().SetSaveVersion(nVersion);
        const VECTOR vPoint(1.0f, 2.0f, 3.0f);
        CScriptMission08SeljukNPC noble;
        SLoadStream in(Stored([&](CSLBuffer& out) {
            out.PutULong(CScriptMission08SeljukNPC::PHASE_ESCAPING);
            if (nVersion >= CScriptMission08SeljukNPC::VERSION_ESCAPE_POINT)
                out.PutBlock(&vPoint, sizeof(vPoint));
        }));
        noble.Serialize(in.stream);
        EXPECT_EQ(noble.GetPhase(), CScriptMission08SeljukNPC::PHASE_ESCAPING) << nVersion;
        // The y of the stored point is 2, distinct from its x and z. For 164 no point is stored,
        // and the member keeps its 0.
        EXPECT_EQ(noble.GetEscapePoint().y, nVersion >= 165 ? 2.0f : 0.0f) << nVersion;
    }
    // The save version and the flags are shared state, so they are put back before the battle goes
    // on to its end.
    battle.Core().SetSaveVersion(CCore::SAVE_VERSION);
    gbMission08GlobalAlarm = false;
    gbMission08MainArmyGivenToAI = false;
}

// A battle made in code without the named forms, with too few computer forms for the sentinels
// and a description of one entry: each script that needs what is missing ends with its text.
TEST(Mission08, MissingFormsAndEntriesEndTheirScriptsWithTheirTexts)
{
    CScriptBattle battle(-8000.0f, 80.0f);
    battle.AddPlayer(false);
    battle.AddPlayer(true);
    battle.AddPlayer(true);
    battle.AddForm(0, {"Knights", 12, 6000, -6000});
    battle.AddForm(1, {"Lone", 4, -6000, 6000});
    battle.AddScriptKey("SOTID_MISSION08_LOADER");
    auto pDesc = std::make_unique<CMissionDesc>();
    // One entry, where the objective script asks for at least two; this brings out the text about
    // the objective count.
    pDesc->AddObjective(CMissionObjective());
    battle.MissionManager().SetMissionDesc(std::move(pDesc));
    TakeOnObjective(battle.MissionManager(), 18);
    TakeOnObjective(battle.MissionManager(), 20);
    ASSERT_TRUE(battle.Start());
    // One frame is enough for the loader to add the scripts and for those that lack something to
    // give up.
    battle.RunFrames(1);
    const std::string sLog = battle.Log();
    for (const char* pszLine :
         {"Can't get catapult form", " Illegal sentinel indexes ", "Can't create catapult guards army, script aborted",
          "Army creation failed, script aborted", "Can't get seljuk NPC form, script aborted",
          "Objective count is less then 2", "Can't get Gostav form, script aborted"})
        EXPECT_NE(sLog.find(pszLine), std::string::npos) << pszLine;
    // The noble's script and his objective both end on him.
    EXPECT_EQ(CountInLog(sLog, "Can't get seljuk NPC form, script aborted"), 2);
    // Left running: the fog, the mercenaries, the knight waiting for the alarm and the alarm.
    EXPECT_EQ(battle.Core().GetScriptingModule().GetScriptCount(), 4);
}

// The trebuchet shoots at a human form in its range and its guards wake when it comes near.
TEST(Mission08, TheTrebuchetShootsAtAHumanFormInRange)
{
    CScriptBattle battle(-8000.0f, 80.0f);
    battle.AddPlayer(false);
    battle.AddPlayer(true);
    battle.AddForm(0, {"Knights", 12, 0, -1000});
    // The order of adding fixes each form's index. Forms 0 to 9 are fillers far away at y 7000,
    // with x from -7000 to -4300; index 10 is the trebuchet at the origin, and 11 and 12 stand
    // beside it at (300, 300) and (600, 300).
    for (int i = 0; i < 13; ++i)
    {
        CScriptBattle::SForm form{"", 4, -7000 + 300 * i, 7000};
        if (i == 10)
            form = {"Katapult", 4, 0, 0, "c_archers", "f_c_archers"};
        if (i == 11 || i == 12)
            form = {"", 4, 300 * (i - 10), 300};
        battle.AddForm(1, form);
    }
    ASSERT_TRUE(battle.Start());
    // The knights are in sight once the first visibility pass has seen them.
    for (int i = 0; i < 100 && battle.Player(0)->GetForm(0)->GetVisibilityLevel() == 0; ++i)
        battle.RunFrames(1);
    // Made and run by hand, since no loader key was added to this battle. A single call has to
    // pick the target, log the shot, form the guards' army and alarm it.
    CScriptMission08Catapult catapult;
    EXPECT_TRUE(catapult.Run());
    // Form 0 is the knights, the human's only form, which start 1000 away from the trebuchet.
    EXPECT_NE(battle.Log().find("Catapult is shooting at form 0"), std::string::npos);
    ASSERT_NE(catapult.GetGuardArmy(), nullptr);
    EXPECT_TRUE(catapult.AreGuardsAlarmed());
    EXPECT_EQ(catapult.GetGuardArmy()->GetForm(0)->GetEngageRadius(), 3500);
}
