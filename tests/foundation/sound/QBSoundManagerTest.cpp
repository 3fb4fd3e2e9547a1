/*
 * Runs a sound manager against a loopback output and checks identifiers, loading, one-shots,
 * loops, distance volume, pausing and music fades through its public calls. Time has three
 * independent sources here: RenderMilliseconds plays audio on, Frame moves the core's time log and
 * updates the manager, and Tick moves the timer clock and dispatches fade timers. A test advances
 * just the one it needs, so a sound can end without a clean-up and a fade can step without audio
 * being consumed. The manager is also reached through the global game shell, which the fixture has
 * to fill before use and clear afterwards.
 */
#include "SoundFixtures.h"

#include <filesystem>

#include "platform/win32/Time.h"
#include "platform/win32/Timers.h"
#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/foundation/SceneServices.h"
#include "system/foundation/sound/QBSoundManager.h"
#include "system/foundation/sound/Sound.h"
#include "system/foundation/sound/SoundDescriptor.h"
#include "system/foundation/time/TimeLog.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

using namespace soundtest;

namespace
{
// A scene whose camera stands where the test puts it.
class CCameraScene : public ISceneServices
{
public:
    bool IsRecordingMovie() const override { return false; }
    DWORD GetMovieFrameTime() const override { return 40; }
    bool GetCameraVectors(D3DXVECTOR3& vEye, D3DXVECTOR3& vLookAt, D3DXVECTOR3& vUp) const override
    {
        // The view is level along +y with z as up, so x and y span the ground and z is height.
        // Only the eye moves; the look-at point follows it one unit ahead, so the view direction
        // never degenerates.
        vEye = m_vEye;
        vLookAt = D3DXVECTOR3(m_vEye.x, m_vEye.y + 1.0f, m_vEye.z);
        vUp = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
        return true;
    }
    void SetEye(const D3DXVECTOR3& vEye) { m_vEye = vEye; }

private:
    D3DXVECTOR3 m_vEye{0.0f, 0.0f, 0.0f};
};

// A running game's surroundings: the core with its clock, the game shell that hands out the
// manager, a camera at the origin, an output the test renders, and a timer clock it steps.
class QBSoundManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The globals are set before the manager is built and initialised, so code that looks up
        // the core, shell or scene finds the fixture's objects. The shell is given the manager
        // afterwards, as a plain pointer; ownership stays with m_pManager.
        gpCore = &m_core;
        gpGameShell = &m_shell;
        gpSceneServices = &m_camera;
        m_core.SetLogger(m_shell.GetLogger());
        m_core.SetTimeLog(&m_timeLog);
        m_pManager = std::make_unique<CQBSoundManager>(nullptr, m_shell.GetLogger());
        m_shell.SetSoundManager(m_pManager.get());
        // A fatal assertion in SetUp keeps the test body from running, so the tests can rely on an
        // initialised manager and on these three files.
        ASSERT_TRUE(m_pManager->InitializeSound(nullptr));
        // 2205 frames at 22050 per second last 100 ms. Tests render 150 ms or more when this sound
        // has to be over.
        ASSERT_TRUE(WriteWave("short.wav", 1, 22050, 16, 2205));     // 100 ms
        ASSERT_TRUE(WriteWave("long.wav", 1, 22050, 16, 22050 * 4)); // 4 s
        ASSERT_TRUE(WriteWave("stereo.wav", 2, 22050, 16, 2205));
    }

    void TearDown() override
    {
        // The manager goes first, while the globals and the loopback output still exist for its
        // destructor. Left to the member destructors, it would die after the globals had been
        // cleared.
        m_pManager.reset();
        gpSceneServices = nullptr;
        gpGameShell = nullptr;
        gpCore = nullptr;
    }

    // One fade step: the timer period passes and the message loop dispatches.
    void Tick(UINT nMs = 250)
    {
        m_clock.AdvanceMilliseconds(nMs);
        DispatchTimers();
    }

    // A core frame: the clock moves on and the manager updates.
    void Frame(DWORD nMs)
    {
        // The time must move before SetHead, because the manager's periodic work depends on the
        // time that has passed. Timers do not fire from here.
        m_timeLog.Refresh(nMs);
        m_pManager->SetHead();
    }

    // Reads the attenuation from the DirectSound buffer itself, in hundredths of a decibel: 0 is
    // full volume and -10000 is silence. The initial 0 matches none of the values the tests
    // expect, so a read that left it untouched would show up as a failure.
    static LONG Volume(CSoundDescriptorBase* pDescriptor)
    {
        LONG nVolume = 0;
        pDescriptor->GetBuffer()->GetVolume(&nVolume);
        return nVolume;
    }

    CTempDir m_dir;
    CLoopbackOutput m_output;
    // Must be declared before m_clockScope, which is constructed with it. Members are destroyed in
    // reverse order, so the scope also ends while the clock is still alive.
    CManualClock m_clock;
    CSystemClockScope m_clockScope{m_clock};
    CGameShell m_shell;
    CCore m_core;
    CTimeLog m_timeLog;
    CCameraScene m_camera;
    std::unique_ptr<CQBSoundManager> m_pManager;
};
} // namespace

// The two failure values differ: 0 means the file could not be loaded, -1 means an unsupported
// music extension or a manager that was not initialised. Neither uses up a number, which is why
// the successful loads run 86, 87, 88, 89 with failures in between.
TEST_F(QBSoundManagerTest, DynamicIdentifiersStartAt86AndFailedLoadsUseNone)
{
    EXPECT_EQ(m_pManager->LoadSound("short.wav", false), 86);
    EXPECT_EQ(m_pManager->LoadSound("missing.wav", false), 0);
    EXPECT_EQ(m_pManager->LoadSound("short.wav", true), 87);
    EXPECT_EQ(m_pManager->LoadMusic("long.WAV"), 88);
    EXPECT_EQ(m_pManager->LoadMusic("music.mp3"), -1);
    EXPECT_EQ(m_pManager->LoadMusic("noextension"), -1);
    EXPECT_EQ(m_pManager->LoadSound("short.wav", false), 89);

    // InitializeSound is deliberately not called on this second manager, so even the existing
    // short.wav is refused.
    CQBSoundManager uninitialised(nullptr, nullptr);
    EXPECT_EQ(uninitialised.LoadSound("short.wav", false), -1);
    EXPECT_EQ(uninitialised.LoadOggSound("a.ogg"), -1);
    EXPECT_FALSE(uninitialised.LoadFormSound(false, 0, 1, 1, 0, "short.wav"));
}

TEST_F(QBSoundManagerTest, FileExtensionIsTheLowerCaseTextAfterTheLastDot)
{
    EXPECT_EQ(CQBSoundManager::GetFileExtension("Music\\Battle.Theme.OGG"), "ogg");
    EXPECT_EQ(CQBSoundManager::GetFileExtension("a."), "");
    EXPECT_EQ(CQBSoundManager::GetFileExtension("none"), "");
}

TEST_F(QBSoundManagerTest, BadWavesAndOggsLoadNothingAndPlayNothing)
{
    const WAVEFORMATEX wfx = PcmFormat(1, 22050, 16);
    // The header announces 10000 data bytes but only 200 follow.
    ASSERT_TRUE(WriteBytes("truncated.wav", RawWave(FormatBytes(wfx, 16), 10000, CountingBytes(200))));
    WAVEFORMATEX adpcm = wfx;
    // The payload length is right this time, so the format tag alone makes the file unacceptable:
    // it is no longer plain PCM.
    adpcm.wFormatTag = 2;
    adpcm.cbSize = 0;
    ASSERT_TRUE(WriteBytes("adpcm.wav", RawWave(FormatBytes(adpcm, 18), 200, CountingBytes(200))));
    ASSERT_TRUE(WriteBytes("corrupt.ogg", CountingBytes(4000)));

    EXPECT_FALSE(m_pManager->PreloadSound("truncated.wav", 20, false));
    EXPECT_FALSE(m_pManager->PreloadSound("adpcm.wav", 21, true));
    EXPECT_FALSE(m_pManager->HasPreloadedSound(20));
    EXPECT_FALSE(m_pManager->HasPreloadedSound(21));
    m_pManager->PlaySound(20);

    // Unlike a bad wave, a corrupt Ogg still receives an identifier. The failure shows only on
    // playing: no descriptor is listed, and as music it leaves the music identifier at -1.
    const LONG nOgg = m_pManager->LoadOggSound("corrupt.ogg");
    EXPECT_EQ(nOgg, 86);
    m_pManager->PlaySound(nOgg);
    m_pManager->LoadAndPlayMusic("corrupt.ogg");
    EXPECT_EQ(m_pManager->GetMusicId(), -1);
    EXPECT_EQ(m_pManager->GetActiveDescriptorCount(), 0);
    EXPECT_FALSE(m_pManager->Load("adpcm.wav"));
    // Load is stricter than preloading for a manager sound: intact PCM is refused here too when it
    // is stereo.
    EXPECT_FALSE(m_pManager->Load("stereo.wav"));
    EXPECT_FALSE(m_pManager->Load("truncated.wav"));
    EXPECT_TRUE(m_pManager->Load("short.wav"));
}

TEST_F(QBSoundManagerTest, OneShotsReuseAFinishedDescriptorAndAreCleanedUpPeriodically)
{
    ASSERT_TRUE(m_pManager->PreloadSound("short.wav", 30, true));
    m_pManager->PlaySound(30);
    m_pManager->PlaySound(30);
    EXPECT_EQ(m_pManager->GetActiveDescriptorCount(), 2) << "the first still plays";
    EXPECT_EQ(m_pManager->CountPlayingSounds(), 2);

    // 150 ms of output ends both 100 ms sounds, so the third play can take over a listed
    // descriptor and the count stays at 2.
    CLoopbackOutput::RenderMilliseconds(150);
    m_pManager->PlaySound(30);
    EXPECT_EQ(m_pManager->GetActiveDescriptorCount(), 2) << "a finished descriptor was reused";

    CLoopbackOutput::RenderMilliseconds(150);
    // Finished descriptors are removed only once the refresh period has passed. After 600 ms the
    // list is unchanged; after 1200 ms in total it is emptied.
    Frame(600);
    EXPECT_EQ(m_pManager->GetActiveDescriptorCount(), 2) << "finished, but the refresh period has not passed";
    Frame(600);
    EXPECT_EQ(m_pManager->GetActiveDescriptorCount(), 0);

    m_pManager->PlaySound(31);
    EXPECT_EQ(m_pManager->GetActiveDescriptorCount(), 0) << "never loaded";
    m_pManager->PlaySound(0);
    EXPECT_EQ(m_pManager->GetActiveDescriptorCount(), 0);
}

TEST_F(QBSoundManagerTest, LoopsSurviveTheCleanUpAndAreDeletedOnRequest)
{
    ASSERT_TRUE(m_pManager->PreloadSound("short.wav", 30, false));
    CSoundDescriptorBase* pLoop = m_pManager->PlaySoundLooped(30);
    ASSERT_NE(pLoop, nullptr);
    // Five times the length of the sound, so it can only still be playing because it loops.
    CLoopbackOutput::RenderMilliseconds(500);
    Frame(1100);
    EXPECT_EQ(m_pManager->GetActiveDescriptorCount(), 1);
    EXPECT_TRUE(pLoop->IsPlaying());

    // StopAndDeleteDescriptor takes the pointer by reference and nulls it when it was listed. The
    // copy keeps the old address and must not be dereferenced after the first call; the test only
    // passes it back and compares it.
    CSoundDescriptorBase* pCopy = pLoop;
    m_pManager->StopAndDeleteDescriptor(pLoop);
    EXPECT_EQ(pLoop, nullptr);
    EXPECT_EQ(m_pManager->GetActiveDescriptorCount(), 0);
    m_pManager->StopAndDeleteDescriptor(pCopy);
    EXPECT_NE(pCopy, nullptr) << "a pointer no longer listed is left alone";
}

TEST_F(QBSoundManagerTest, LevelEndStopsLoopsAndLetsOneShotsPlayOut)
{
    ASSERT_TRUE(m_pManager->PreloadSound("long.wav", 30, true));
    ASSERT_TRUE(m_pManager->PreloadSound("long.wav", 31, false));
    CSoundDescriptorBase* pLoop = m_pManager->PlaySoundLooped(30);
    ASSERT_NE(pLoop, nullptr);
    // Fetched while pLoop is still valid, since ReleaseDescriptors empties the list. The status
    // check below relies on the buffer outliving its descriptor.
    LPDIRECTSOUNDBUFFER pLoopBuffer = pLoop->GetBuffer();
    ASSERT_TRUE(m_pManager->PlaySoundAtOnce(31, 0.0f, 0.0f, 0.0f, 100, 2500, true));
    // Both descriptors leave the list, but only the loop's buffer is stopped. The one-shot plays
    // on unlisted, so UnloadSound has to look at the sound's playing state and not at the
    // descriptor count.
    m_pManager->ReleaseDescriptors();
    EXPECT_EQ(m_pManager->GetActiveDescriptorCount(), 0);
    DWORD dwStatus = 0;
    pLoopBuffer->GetStatus(&dwStatus);
    EXPECT_FALSE(dwStatus & DSBSTATUS_PLAYING);
    m_pManager->UnloadSound(31);
    EXPECT_TRUE(m_pManager->HasPreloadedSound(31)) << "a playing sound is not unloaded";
    // The wave lasts 4000 ms, so 4100 ms takes the one-shot past its end and the same unload call
    // now succeeds.
    CLoopbackOutput::RenderMilliseconds(4100);
    m_pManager->UnloadSound(31);
    EXPECT_FALSE(m_pManager->HasPreloadedSound(31));
}

TEST_F(QBSoundManagerTest, PseudoThreeDimensionalVolumeFollowsGroundDistance)
{
    ASSERT_TRUE(m_pManager->PreloadSound("long.wav", 40, true));
    ASSERT_TRUE(m_pManager->PreloadSound("long.wav", 7, true));
    m_pManager->SetSoundVolume(10);
    m_pManager->SetTerrainSoundVolume(5);
    // The eye is 300 above the ground, further than the minimum distance of 100. If height
    // counted, the first case would no longer be at the full level.
    m_camera.SetEye(D3DXVECTOR3(0.0f, 0.0f, 300.0f));
    // Volume 10 gives fine level 100. From the minimum distance on it is halved to 50 and then
    // falls linearly to 0 at the maximum: at 1300 the factor is (2500 - 1300) / (2500 - 100) =
    // 0.5, which leaves 25. Terrain volume 5 starts at 50, so the same place gives 50 / 2 * 0.5 =
    // 12.5, cut to 12.
    const struct
    {
        LONG nId;
        float x;
        float y;
        float z;
        LONG nAttenuation;
    } aCases[] = {
        {40, 50.0f, 0.0f, 0.0f, -1000},    // inside the minimum distance: the full level
        {40, 0.0f, 50.0f, 5000.0f, -1000}, // the height does not count
        {40, 100.0f, 0.0f, 0.0f, -3200},   // at the minimum: half the fine level (rolloff 2)
        {40, 1300.0f, 0.0f, 0.0f, -5150},  // half-way: fine level 25
        {40, 0.0f, 2500.0f, 0.0f, -10000}, // at the maximum: fine level 0
        {40, 2600.0f, 0.0f, 0.0f, -10000}, // beyond the maximum: silent
        {7, 50.0f, 0.0f, 0.0f, -3200},     // a terrain sound at the terrain volume 5
        {7, 1300.0f, 0.0f, 0.0f, -6400},   // fine level 12
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << "sound " << c.nId << " at " << c.x << ", " << c.y);
        CPseudo3DSoundDescriptor* pDescriptor =
            m_pManager->PlaySoundAt(c.nId, c.x, c.y, c.z, 100, 2500, false);
        ASSERT_NE(pDescriptor, nullptr);
        EXPECT_EQ(Volume(pDescriptor), c.nAttenuation);
        // Each case starts from an empty list, so no descriptor is carried over with an earlier
        // position.
        m_pManager->StopAndDeleteDescriptor(pDescriptor);
    }

    // Moving the camera or the sound changes the loudness on the next frame.
    CPseudo3DSoundDescriptor* pDescriptor = m_pManager->PlaySoundAt(40, 50.0f, 0.0f, 0.0f, 100, 2500, false);
    ASSERT_NE(pDescriptor, nullptr);
    // The sound stays at x = 50, so the distance becomes 1300 and the result equals the half-way
    // case of the table.
    m_camera.SetEye(D3DXVECTOR3(-1250.0f, 0.0f, 0.0f));
    Frame(16);
    EXPECT_EQ(Volume(pDescriptor), -5150);
    m_pManager->SetDescriptorPosition(pDescriptor, 5000.0f, 0.0f, 0.0f);
    Frame(16);
    EXPECT_EQ(Volume(pDescriptor), -10000);
    m_pManager->SetDescriptorPosition(pDescriptor, -1250.0f, 10.0f, 0.0f);
    // No frame runs between these calls and the check, so the level has to be applied directly.
    // The sound is 10 from the eye, inside the minimum distance, and 15 is clamped to 10, which
    // gives the full level again.
    m_pManager->SetSoundVolume(15);
    EXPECT_EQ(m_pManager->GetSoundVolume(), 10);
    EXPECT_EQ(Volume(pDescriptor), -1000);
}

TEST_F(QBSoundManagerTest, PauseStopsOnlyPausableSoundsAndResumesThem)
{
    ASSERT_TRUE(m_pManager->PreloadSound("long.wav", 40, true));
    ASSERT_TRUE(m_pManager->PreloadSound("short.wav", 41, true));
    ASSERT_TRUE(m_pManager->PreloadSound("long.wav", 44, true));
    ASSERT_TRUE(m_pManager->PreloadSound("short.wav", 45, true));
    m_pManager->SetMusicVolume(8, true);
    const LONG nMusic = m_pManager->LoadMusic("long.wav");
    CSoundDescriptorBase* pMusic = m_pManager->PlayMusic(nMusic, true);
    ASSERT_NE(pMusic, nullptr);
    CPseudo3DSoundDescriptor* pBattlefield = m_pManager->PlaySoundAt(40, 0.0f, 0.0f, 0.0f, 100, 2500, true);
    CSoundDescriptorBase* pInterface = m_pManager->PlaySoundLooped(44);
    ASSERT_TRUE(m_pManager->PlaySoundAtOnce(41, 0.0f, 0.0f, 0.0f, 100, 2500, true));
    ASSERT_NE(pBattlefield, nullptr);
    ASSERT_NE(pInterface, nullptr);
    // Ends the 100 ms sound 41 but keeps its descriptor listed, so three descriptors exist while
    // two sounds play. The music is in neither count.
    CLoopbackOutput::RenderMilliseconds(200);
    EXPECT_EQ(m_pManager->CountPlayingSounds(), 2) << "the pausable one-shot has ended";

    m_pManager->SetPaused(true);
    EXPECT_FALSE(pBattlefield->IsPlaying());
    EXPECT_TRUE(pInterface->IsPlaying());
    EXPECT_TRUE(pMusic->IsPlaying());
    // A sound started during the pause is listed as a fourth descriptor; the ended one of sound 41
    // is not taken over for it.
    m_pManager->PlaySound(45);
    EXPECT_EQ(m_pManager->GetActiveDescriptorCount(), 4);
    Frame(1500);
    EXPECT_EQ(m_pManager->GetActiveDescriptorCount(), 4) << "no clean-up while paused";

    m_pManager->SetPaused(false);
    EXPECT_TRUE(pBattlefield->IsPlaying());
    // The three are sounds 40, 44 and 45. No audio has been rendered since 45 started, so it has
    // not reached its end although 1500 ms passed on the core clock.
    EXPECT_EQ(m_pManager->CountPlayingSounds(), 3) << "the ended one-shot is not replayed";
}

TEST_F(QBSoundManagerTest, TableSoundsFallBackToLowerVariantsAndReturnOnlyLoops)
{
    // The loads refuse table positions outside their range: 4 as first index and 3 as variant for
    // forms, 3 as first index for effects, and 2 as second index for battle noises.
    EXPECT_FALSE(m_pManager->LoadFormSound(false, 4, 1, 1, 0, "long.wav"));
    EXPECT_FALSE(m_pManager->LoadFormSound(false, 0, 1, 1, 3, "long.wav"));
    EXPECT_FALSE(m_pManager->LoadEffectSound(false, 3, 1, 0, "long.wav"));
    EXPECT_FALSE(m_pManager->LoadBattleNoise(false, 0, 2, 1, 0, "long.wav"));
    EXPECT_FALSE(m_pManager->LoadFormSound(false, 0, 1, 1, 0, "missing.wav"));
    EXPECT_EQ(m_pManager->PlayFormSound(0, 0, 0, 0, 1, 1, true, true), nullptr) << "nothing loaded";

    ASSERT_TRUE(m_pManager->LoadFormSound(false, 0, 1, 1, 0, "long.wav"));
    ASSERT_TRUE(m_pManager->LoadEffectSound(false, 2, 3, 0, "long.wav"));
    ASSERT_TRUE(m_pManager->LoadBattleNoise(true, 3, 1, 2, 0, "long.wav"));
    // The variant is drawn anew for each play, so several rounds make it likely that an empty one
    // is drawn and the fallback to variant 0 is used.
    for (int i = 0; i < 6; ++i)
    {
        CPseudo3DSoundDescriptor* pLoop = m_pManager->PlayFormSound(0, 0, 0, 0, 1, 1, true, true);
        ASSERT_NE(pLoop, nullptr) << "whatever variant is drawn, variant 0 plays";
        // Table sounds carry no preloaded identifier; their descriptors report -1 instead.
        EXPECT_EQ(pLoop->GetId(), static_cast<DWORD>(-1));
        EXPECT_EQ(pLoop->GetMaxDistance(), 2500);
        m_pManager->StopAndDeleteDescriptor(pLoop);
    }
    // Null has two meanings for callers: nothing was played, or a one-shot was started that the
    // manager keeps to itself. Only the descriptor count tells them apart here.
    EXPECT_EQ(m_pManager->PlayEffectSound(0, 0, 0, 2, 3, false, false), nullptr);
    EXPECT_EQ(m_pManager->GetActiveDescriptorCount(), 1) << "the one-shot is listed";
    EXPECT_NE(m_pManager->PlayBattleNoise(0, 0, 0, 3, 1, 2, true, false), nullptr);
    EXPECT_EQ(m_pManager->PlayBattleNoise(0, 0, 0, 3, 5, 2, true, false), nullptr);
    EXPECT_EQ(m_pManager->PlayFormSound(0, 0, 0, 0, 1, 2, true, true), nullptr) << "another size is empty";
}

TEST_F(QBSoundManagerTest, ThreeDimensionalSoundsNeedMonoPcm)
{
    CSound* pSound = nullptr;
    // On failure the output pointer stays null. On success the caller owns the sound, hence the
    // delete below.
    EXPECT_FALSE(m_pManager->LoadWaveSound3D(&pSound, "stereo.wav", 2));
    EXPECT_EQ(pSound, nullptr);
    ASSERT_TRUE(m_pManager->LoadWaveSound3D(&pSound, "long.wav", 2));
    ASSERT_NE(pSound, nullptr);
    EXPECT_EQ(pSound->GetCreationFlags(), DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME | DSBCAPS_MUTE3DATMAXDISTANCE);
    delete pSound;

    ASSERT_TRUE(m_pManager->PreloadSound("long.wav", 50, false));
    EXPECT_EQ(m_pManager->PlaySound3D(50, 0, 0, 0, 10, 100, false), nullptr) << "loaded without 3-D control";
}

TEST_F(QBSoundManagerTest, MusicVolumeIsClampedAndStored)
{
    m_pManager->SetMusicVolume(15, true);
    EXPECT_EQ(m_pManager->GetMusicVolume(), 10);
    EXPECT_EQ(m_pManager->GetStoredMusicVolume(), 10);
    // The second argument decides whether the value is also stored. Fades can therefore lower the
    // current volume while the stored one remains for the next track.
    m_pManager->SetMusicVolume(4, false);
    EXPECT_EQ(m_pManager->GetStoredMusicVolume(), 10);
    m_pManager->SetTerrainSoundVolume(200);
    EXPECT_EQ(m_pManager->GetTerrainSoundVolume(), 10);
}

TEST_F(QBSoundManagerTest, SwitchingMusicDipsFourLevelsThenStartsTheNewTrack)
{
    m_pManager->SetMusicVolume(10, true);
    m_pManager->LoadAndPlayMusic("long.wav");
    ASSERT_EQ(m_pManager->GetMusicId(), 86) << "no music yet: it starts at once";

    // Naming the track that is already playing is still a switch: it fades and loads the file
    // again under a new identifier.
    m_pManager->LoadAndPlayMusic("long.wav");
    EXPECT_NE(m_pManager->GetFadeTimer(), 0u);
    EXPECT_EQ(m_pManager->GetMusicId(), 86);
    for (const int nExpected : {9, 8, 7, 6})
    {
        // Stopping 1 ms short of the period proves that a step needs the full 250 ms.
        Tick(249);
        EXPECT_EQ(m_pManager->GetMusicVolume(), nExpected + 1) << "not yet a whole period";
        Tick(1);
        EXPECT_EQ(m_pManager->GetMusicVolume(), nExpected);
        EXPECT_EQ(m_pManager->GetMusicId(), 86);
    }
    // The fade from 10 has reached its target of 6, and the swap takes one further tick. That tick
    // unloads track 86, starts 87, restores the stored volume of 10 and ends the timer.
    Tick();
    EXPECT_EQ(m_pManager->GetMusicId(), 87);
    EXPECT_EQ(m_pManager->GetMusicVolume(), 10);
    EXPECT_EQ(m_pManager->GetFadeTimer(), 0u);
    EXPECT_FALSE(m_pManager->HasPreloadedSound(86)) << "the old track was unloaded";
    Tick();
    EXPECT_EQ(m_pManager->GetMusicVolume(), 10) << "the timer is gone";
}

TEST_F(QBSoundManagerTest, QuietMusicSwitchesAtOnce)
{
    // Volume 3 leaves no room for a four-level dip, so the second track starts without a timer and
    // no tick is needed.
    m_pManager->SetMusicVolume(3, true);
    m_pManager->LoadAndPlayMusic("long.wav");
    m_pManager->LoadAndPlayMusic("short.wav");
    EXPECT_EQ(m_pManager->GetMusicId(), 87);
    EXPECT_EQ(m_pManager->GetFadeTimer(), 0u);
}

TEST_F(QBSoundManagerTest, FadeTargetsAreClamped)
{
    m_pManager->SetMusicVolume(5, true);
    // 255 ends up as target 0, not as the maximum, whereas 12 is limited to 10.
    EXPECT_NE(m_pManager->StartMusicFade(255, 100), 0u);
    EXPECT_EQ(m_pManager->GetFadeTarget(), 0);
    EXPECT_NE(m_pManager->StartMusicFade(12, 100), 0u);
    EXPECT_EQ(m_pManager->GetFadeTarget(), 10);
    // The second fade replaces the first. Two ticks lead from 5 to 7; a surviving fade towards 0
    // would have pulled the volume the other way.
    Tick(100);
    Tick(100);
    EXPECT_EQ(m_pManager->GetMusicVolume(), 7) << "one fade at a time, one level a tick";
}

TEST_F(QBSoundManagerTest, BattleEndFadePlaysTheJingleAndSilencesTheMusic)
{
    ASSERT_TRUE(m_pManager->PreloadSound("short.wav", CQBSoundManager::VICTORY_JINGLE, false));
    m_pManager->SetMusicVolume(7, true);
    CSoundDescriptorBase* pMusic = m_pManager->PlayMusic(m_pManager->LoadMusic("long.wav"), true);
    ASSERT_NE(pMusic, nullptr);
    // Set before the fade starts, so the sound is already chosen when the fade reaches its end.
    m_pManager->SetSoundAfterFade(CQBSoundManager::VICTORY_JINGLE);
    ASSERT_NE(m_pManager->StartMusicFade(3, 250), 0u);
    // Four ticks bring the volume from 7 to the target 3. As with a track switch, the follow-up
    // happens on the tick after that: it starts the jingle and drops the music to 0.
    for (int i = 0; i < 4; ++i)
        Tick();
    EXPECT_EQ(m_pManager->GetMusicVolume(), 3);
    EXPECT_EQ(m_pManager->GetActiveDescriptorCount(), 0);
    Tick();
    EXPECT_EQ(m_pManager->GetMusicVolume(), 0);
    EXPECT_EQ(Volume(pMusic), -10000);
    ASSERT_EQ(m_pManager->GetActiveDescriptorCount(), 1);
    EXPECT_EQ(m_pManager->CountPlayingSounds(), 1) << "the jingle plays";

    // The next track restores the stored volume.
    m_pManager->PlayMusic(m_pManager->LoadMusic("long.wav"), true);
    EXPECT_EQ(m_pManager->GetMusicVolume(), 7);
}

TEST_F(QBSoundManagerTest, FadeTickWithoutAManagerDoesNothing)
{
    m_pManager->SetMusicVolume(5, true);
    ASSERT_NE(m_pManager->StartMusicFade(2, 100), 0u);
    // The timer is still running, but its tick finds the manager through the shell. With none
    // there the volume stays at 5.
    m_shell.SetSoundManager(nullptr);
    Tick(100);
    EXPECT_EQ(m_pManager->GetMusicVolume(), 5);
    m_shell.SetSoundManager(m_pManager.get());
    // Destroyed in the middle of a fade with the shell registered again. The last tick must not
    // reach the dead object, so destruction has to end the timer or withdraw the pointer. The
    // reset in TearDown then does nothing.
    m_pManager.reset();
    Tick(100);
}

TEST_F(QBSoundManagerTest, OggMusicLoadsUnderADynamicIdentifierAndPlays)
{
    // The Ogg file is produced by an external encoder, so the test is skipped on machines without
    // it.
    if (!HaveOggEncoder())
        GTEST_SKIP() << "oggenc is not installed";
    ASSERT_TRUE(WriteOgg("theme.ogg", 2, 22050, 22050));
    m_pManager->SetMusicVolume(6, true);
    // The case differs from the name the file was written under, so both the extension check and
    // the file lookup must ignore case.
    m_pManager->LoadAndPlayMusic("Theme.OGG");
    EXPECT_EQ(m_pManager->GetMusicId(), 86);
    ASSERT_TRUE(m_pManager->HasPreloadedSound(86));
    m_pManager->StopMusic();
    EXPECT_EQ(m_pManager->GetMusicId(), -1);
    EXPECT_FALSE(m_pManager->HasPreloadedSound(86)) << "a stopped track is unloaded";
}

TEST_F(QBSoundManagerTest, SoundNamesMustStayInTheDataFolder)
{
    const std::string sAbsolute = (std::filesystem::current_path() / "short.wav").string();
    // Three ways out of the folder: an absolute path, a parent step and a drive letter. They are
    // refused like a missing file, with 0 and without using an identifier, which is why the plain
    // name afterwards still gets 86.
    for (const std::string& sName : {sAbsolute, std::string("..\\short.wav"), std::string("C:\\short.wav")})
    {
        SCOPED_TRACE(sName);
        EXPECT_EQ(m_pManager->LoadSound(sName.c_str(), false), 0);
        EXPECT_FALSE(m_pManager->PreloadSound(sName.c_str(), 21, false));
    }
    EXPECT_EQ(m_pManager->LoadSound("short.wav", false), 86);
}
