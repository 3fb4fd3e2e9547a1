// The facade's questions about the running battle, the battle state as a block, the recorded
// replays handed out and taken back, movie rendering and key framing, and the controls.

#include "tests/support/BattleFixture.h"
#include "tests/support/ReplayFile.h"

#include "platform/mfc/Archive.h"
#include "system/core/PublicFunctionality.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/spells/SpellRegistry.h"

#include <memory>

namespace
{
// A screen that can be paused and notes the movie calls it gets.
class CMovieScreen : public CRecordingScreen
{
public:
    // Pausing is kept as a flag and left out of m_aCalls, so the pause test can read back the last
    // state passed on, while the call lists hold only the recording and movie calls in their
    // order.
    void SetPaused(bool bPaused) override { m_bPaused = bPaused; }
    bool IsPaused() const override { return m_bPaused; }
    void RestartRecordingClocks() override { m_aCalls.push_back("clocks"); }
    void SetFastMode(bool bOn) override { m_aCalls.push_back(bOn ? "fast on" : "fast off"); }
    void SetMovieMode(bool bOn) override { m_aCalls.push_back(bOn ? "movie on" : "movie off"); }
    void FinishMovie() override { m_aCalls.push_back("finish"); }

    bool m_bPaused = false;
    std::vector<std::string> m_aCalls;
};

class FacadeQueriesTest : public CBattleFixture
{
protected:
    void SetUp() override
    {
        CBattleFixture::SetUp();
        // Set after the base SetUp, so that this screen is the one in place whatever the base has
        // put there. The tests count frames and calls on it, and they would stay at zero if
        // another screen took the frames.
        gpCoreFrameServices = &m_movieScreen;
        Player(0)->SetName("Crusaders");
        Player(1)->GetArmy(0)->m_sName = "Vanguard";
    }
    void TearDown() override
    {
        // The flags are global and outlive the fixture. A test that an ASSERT ends early would
        // otherwise leave its record or play bit on for the next test.
        gReplayFlags = 0;
        CBattleFixture::TearDown();
    }

    size_t Frames() const { return m_movieScreen.m_aFrames.size(); }

    CMovieScreen m_movieScreen;
    CVarandelsPublicFunctionality m_facade;
};

TEST_F(FacadeQueriesTest, PlayersFormsAndArmiesByIndexWithMinusOneOutside)
{
    // Done before the table below is run, as its row {1, 2} expects -1 for this form.
    Form(1, 2)->SetDead(true);
    EXPECT_EQ(m_facade.GetPlayersNum(), 2);
    EXPECT_EQ(m_facade.GetPlayersName(0), "Crusaders");
    // One player and index pair is put to both questions. Row {0, 2, 2, -1} shows that they
    // differ: index 2 is a form of player 0, but that player has one army, so only index 0 names
    // an army.
    struct SCase
    {
        int nPlayer;
        int nIndex;
        int nForm;
        int nArmy;
    };
    // Form 2 of player 1 is wiped out: in range, yet no form.
    const SCase aCases[] = {{0, 0, 0, 0}, {0, 2, 2, -1}, {1, 2, -1, -1}, {1, 3, -1, -1}, {0, -1, -1, -1},
                            {2, 0, -1, -1}, {-1, 0, -1, -1}};
    for (const SCase& c : aCases)
    {
        EXPECT_EQ(m_facade.Getform(c.nPlayer, c.nIndex), c.nForm) << c.nPlayer << " " << c.nIndex;
        EXPECT_EQ(m_facade.GetArmy(c.nPlayer, c.nIndex), c.nArmy) << c.nPlayer << " " << c.nIndex;
    }
    // The count still includes the form killed above, so a loop up to it must expect -1 from
    // Getform for some indexes.
    EXPECT_EQ(m_facade.GetFormsNum(1), FORMS_PER_PLAYER);
    EXPECT_EQ(m_facade.GetArmiesNum(0), 1);
    for (int nPlayer : {2, -1})
    {
        EXPECT_EQ(m_facade.GetFormsNum(nPlayer), -1);
        EXPECT_EQ(m_facade.GetArmiesNum(nPlayer), -1);
        EXPECT_EQ(m_facade.GetPlayersName(nPlayer), "");
    }
    EXPECT_EQ(m_facade.GetArmyName(1, 0), "Vanguard");
    EXPECT_EQ(m_facade.GetArmyName(1, 1), "");
    EXPECT_EQ(m_facade.GetArmyName(5, 0), "");

    // Nothing is registered yet, so the count is 0 and even number 33, found further down, has an
    // empty name.
    EXPECT_EQ(m_facade.GetNumOfSpell(), 0);
    EXPECT_EQ(m_facade.GetSpellName(33), "");
    RegisterSpellPrototypes();
    EXPECT_EQ(m_facade.GetNumOfSpell(), static_cast<int>(gMagicPrototypes.size()));
    EXPECT_GT(m_facade.GetNumOfSpell(), 0);
    EXPECT_EQ(m_facade.GetSpellName(33), FindSpellPrototype(33)->GetName());
    // No prototype has number 9, which gives an empty name and not a failure.
    EXPECT_EQ(m_facade.GetSpellName(9), "");
    // This number is 2^32 + 33. Cut to 32 bits it would become 33 and return that spell's name, so
    // the empty result shows that the upper bits count.
    EXPECT_EQ(m_facade.GetSpellName(0x100000021ul), "");
    // The prototypes are global. Left registered, they would break the count of 0 that this test
    // expects at its start if it ran again in the same process.
    ReleaseSpellPrototypes();
}

TEST_F(FacadeQueriesTest, TheBattleStateGoesOutAndComesBackAsABlock)
{
    // With no place to put the block, the answer is size 0.
    EXPECT_EQ(m_facade.SaveApplicationState(nullptr), 0u);
    BYTE* pData = nullptr;
    const unsigned int nSize = m_facade.SaveApplicationState(&pData);
    ASSERT_GT(nSize, 0u);
    // The caller owns the block and frees it with delete[], which this pointer does on every way
    // out, a failed ASSERT included.
    std::unique_ptr<BYTE[]> block(pData);
    std::uint64_t nBefore = 0;
    // The hash is taken after saving and before the battle runs on, so it stands for the saved
    // state. Loading must undo the run to 2000 and give the same hash again.
    ASSERT_TRUE(Core().GetStateHash(nBefore));
    RunUntil(2000);
    EXPECT_TRUE(m_facade.LoadApplicationState(block.get(), nSize));
    std::uint64_t nAfter = 0;
    ASSERT_TRUE(Core().GetStateHash(nAfter));
    EXPECT_EQ(nAfter, nBefore);
    // A missing block and a size of 0 are each refused with false.
    EXPECT_FALSE(m_facade.LoadApplicationState(nullptr, nSize));
    EXPECT_FALSE(m_facade.LoadApplicationState(block.get(), 0));
}

TEST_F(FacadeQueriesTest, RecordingSwitchesItsFlagAndRestartsTheClocks)
{
    RunUntil(500);
    // Switching on sets the flag and also takes the game time from 500 back to 0, so recorded
    // times count from the start of the recording.
    m_facade.SetRecordSystem(true);
    EXPECT_EQ(gReplayFlags, REPLAY_RECORD_SYSTEM);
    EXPECT_EQ(GameTime(), 0u);
    EXPECT_EQ(m_facade.GetMarkedStartTime(), 0u);
    RunUntil(300);
    // The second switch adds its bit to the first and restarts the time again, although the system
    // recording is already running.
    m_facade.SetRecordCamera(true);
    EXPECT_EQ(gReplayFlags, REPLAY_RECORD_SYSTEM | REPLAY_RECORD_CAMERA);
    EXPECT_EQ(GameTime(), 0u);
    // Switching off clears just its own bit and leaves the clocks alone. That is why four calls
    // end with two "clocks" entries.
    m_facade.SetRecordSystem(false);
    EXPECT_EQ(gReplayFlags, REPLAY_RECORD_CAMERA);
    m_facade.SetRecordCamera(false);
    EXPECT_EQ(gReplayFlags, 0);
    EXPECT_EQ(m_movieScreen.m_aCalls, (std::vector<std::string>{"clocks", "clocks"}));
}

TEST_F(FacadeQueriesTest, TheHandedOutReplayEndsWithAClosingItemAtTheGameTime)
{
    RunUntil(1200);
    CMemFile file;
    CArchive out(&file, CArchive::store);
    // Starts at 99 so that the 0 expected below can only come from the call.
    unsigned long nStart = 99;
    m_facade.GetSystemReplayItems(out, nStart);
    EXPECT_EQ(nStart, 0ul);

    // Writing left the position behind the data, so the file is rewound before it is read.
    file.SeekToBegin();
    CArchive in(&file, CArchive::load);
    // The items are wrapped twice: the archive holds a memory buffer, and the buffer holds the
    // replay. They must be unpacked in that order.
    CSLMemBuffer stream(false, false);
    ASSERT_TRUE(stream.SerializeArchive(in));
    CReplayIO replay;
    replay.Serialize(stream);
    // No order was given in this battle, so the closing item is the only one. It is compared with
    // GameTime() and not with 1200, so the test does not depend on where exactly the run stopped.
    ASSERT_EQ(replay.GetCount(), 1);
    EXPECT_EQ(replay.GetAt(0).io.cmdType, 0xFFFFFFFFu);
    EXPECT_EQ(replay.GetAt(0).dwStartTime, GameTime());

    // Camera and interface items go in through the core and are read back through the facade, each
    // from its own list, so neither count includes the other's item.
    CCameraReplayItem camera;
    camera.dwTime = 70;
    Core().AddCameraReplayItem(camera);
    CUIReplayItem ui;
    ui.dwTime = 80;
    Core().AddUIReplayItem(ui);
    ASSERT_EQ(m_facade.GetCameraReplayItems().GetCount(), 1);
    EXPECT_EQ(m_facade.GetCameraReplayItems()[0].dwTime, 70u);
    ASSERT_EQ(m_facade.GetUIReplayItems().GetCount(), 1);
    EXPECT_EQ(m_facade.GetUIReplayItems()[0].dwTime, 80u);
}

// The progress callback is a plain function without arguments and cannot carry a counter of its
// own, hence this global. A test sets it to 0 before use.
long gnProgressCalls = 0;
long CountProgress()
{
    return ++gnProgressCalls;
}

TEST_F(FacadeQueriesTest, KeyFramingRunsTheRecordingAtItsRateAndKeepsFramesFromTheStart)
{
    CMemFile file = ReplayFile(10000);
    CArchive ar(&file, CArchive::load);
    gnProgressCalls = 0;
    // At 25 frames a second a frame lasts 1000 / 25 = 40 ms, so 10000 ms make 250 frames. The
    // first 2000 ms are played but not kept: 2000 / 40 = 50 frames, which leaves 200 entries.
    const AArray<CTimelineData> aTimeline = m_facade.DoKeyframing(nullptr, 0, ar, 25, 2000, &CountProgress);
    EXPECT_EQ(Frames(), 250u);
    for (const auto& frame : m_movieScreen.m_aFrames)
        EXPECT_EQ(frame.nFrameTime, 40);
    ASSERT_EQ(aTimeline.GetCount(), 200);
    EXPECT_EQ(aTimeline[0].GetPathPoints().GetCount(), 2 * FORMS_PER_PLAYER);
    // Unit contents come with the first entry only, one for each unit frame. The second entry has
    // as many unit frames but no contents.
    EXPECT_EQ(aTimeline[0].GetContentCount(), aTimeline[0].GetFrameCount());
    EXPECT_EQ(aTimeline[1].GetContentCount(), 0);
    EXPECT_EQ(aTimeline[1].GetFrameCount(), aTimeline[0].GetFrameCount());
    // 100 calls for 250 frames: progress is not reported once per frame.
    EXPECT_EQ(gnProgressCalls, 100);
    EXPECT_EQ(gReplayFlags, 0);
    // Fast and movie mode are both switched off again, and the replay flags are back at 0, so the
    // battle is left in its normal mode.
    EXPECT_EQ(m_movieScreen.m_aCalls,
              (std::vector<std::string>{"clocks", "fast on", "movie on", "fast off", "movie off"}));

    // A rate of 0 runs nothing instead of dividing by it.
    CMemFile again = ReplayFile(10000);
    CArchive ar2(&again, CArchive::load);
    EXPECT_EQ(m_facade.DoKeyframing(nullptr, 0, ar2, 0, 0, nullptr).GetCount(), 0);
    // The screen still holds the first run's frames, so an unchanged 250 means the second call
    // drew none.
    EXPECT_EQ(Frames(), 250u);
}

TEST_F(FacadeQueriesTest, MovieRenderingRunsUpToItsStartInFortyMillisecondFrames)
{
    CMemFile file = ReplayFile(5000);
    CArchive ar(&file, CArchive::load);
    SMovieRenderProperties properties;
    // The start is 100 ms. Two frames of 40 ms reach 80, and a third would pass the start at 120,
    // so two are run.
    m_facade.StartMovieRendering(ar, AArray<CUIReplayItem>(), AArray<CTimelineData>(),
                                 AArray<SWeatherInterpolateData>(), properties, 0, 0, 100);
    ASSERT_EQ(Frames(), 2u);
    EXPECT_EQ(m_movieScreen.m_aFrames[1].nFrameTime, 40);
    // Playing stays switched on between the calls, until FinishMovieRendering clears the flag.
    EXPECT_EQ(gReplayFlags, REPLAY_PLAY_SYSTEM);
    // From here on the caller sets the length of the frame: 33 is passed on as it is, not rounded
    // to 40.
    m_facade.RenderMovieFrame(33, nullptr);
    ASSERT_EQ(Frames(), 3u);
    EXPECT_EQ(m_movieScreen.m_aFrames[2].nFrameTime, 33);
    m_facade.FinishMovieRendering();
    EXPECT_EQ(gReplayFlags, 0);
    EXPECT_EQ(m_movieScreen.m_aCalls.back(), "finish");
}

TEST_F(FacadeQueriesTest, PauseNeedsARenderCoreAndTheGeneratorRestartsItsDraws)
{
    EXPECT_TRUE(m_facade.SetRenderCorePaused(true));
    EXPECT_TRUE(m_facade.IsRenderCorePaused());
    // As a host the call still returns true, yet the screen stays paused. The result alone
    // therefore does not tell that the state has changed.
    Shell().SetNetworkRole(NR_HOST);
    EXPECT_TRUE(m_facade.SetRenderCorePaused(false));
    EXPECT_TRUE(m_facade.IsRenderCorePaused());
    Shell().SetNetworkRole(NR_NONE);
    // Without frame services both calls return false, although the flag in m_movieScreen is still
    // true.
    gpCoreFrameServices = nullptr;
    EXPECT_FALSE(m_facade.SetRenderCorePaused(false));
    EXPECT_FALSE(m_facade.IsRenderCorePaused());

    CRandomGenerator& generator = CRandomGenerator::GetInstance();
    // Restarted before the first draws too, so both pairs begin at the same point and must match
    // in value and order.
    m_facade.RestartRandomGenerator();
    const int nFirst = generator.RandInt(RANDOM_SIMULATION, 1000, "test", 1);
    const int nSecond = generator.RandInt(RANDOM_SIMULATION, 1000, "test", 2);
    m_facade.RestartRandomGenerator();
    EXPECT_EQ(generator.RandInt(RANDOM_SIMULATION, 1000, "test", 1), nFirst);
    EXPECT_EQ(generator.RandInt(RANDOM_SIMULATION, 1000, "test", 2), nSecond);
    EXPECT_EQ(generator.GetChannelCount(), CRandomGenerator::CHANNEL_COUNT);
}
} // namespace
