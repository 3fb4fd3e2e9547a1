/*
 * Checks the volume scale functions and the descriptor classes on a loopback device, where sound
 * moves on only as a test renders it. The fixture loads one second of 8-bit mono sound; a test
 * wraps its first buffer in a descriptor, drives the descriptor, then reads position, volume or 3D
 * settings back from the buffer. Such a readback shows that the call reached DirectSound and was
 * not merely stored in the descriptor.
 */
#include "SoundFixtures.h"

#include "system/foundation/sound/Sound.h"
#include "system/foundation/sound/SoundDescriptor.h"
#include "system/foundation/sound/SoundDevice.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

using namespace soundtest;

TEST(VolumeScale, LevelsMapToTheAttenuationTableAndStopAtTen)
{
    const struct
    {
        // An int rather than a BYTE, so that a failure prints a number and not a character.
        int nLevel;
        LONG nAttenuation;
    } aCases[] = {{0, -10000}, {1, -6600}, {2, -5600}, {3, -4700},  {4, -3900},  {5, -3200},   {6, -2600},
                  {7, -2100},  {8, -1700}, {9, -1300}, {10, -1000}, {11, -1000}, {200, -1000}, {255, -1000}};
    for (const auto& c : aCases)
        EXPECT_EQ(VolumeToAttenuation(static_cast<BYTE>(c.nLevel)), c.nAttenuation) << "level " << c.nLevel;
}

// Ten fine steps span one level. Fine 25 lies halfway between level 2 at -5600 and level 3 at
// -4700, which gives -5150; fine 99 is nine tenths of the way from -1300 to -1000, which gives
// -1030. Values outside 0 to 100 are held at the ends.
TEST(VolumeScale, FineLevelsInterpolateBetweenLevels)
{
    const struct
    {
        int nFine;
        LONG nAttenuation;
    } aCases[] = {{0, -10000}, {-5, -10000}, {5, -8300},   {10, -6600},  {25, -5150},  {50, -3200},
                  {55, -2900}, {99, -1030},  {100, -1000}, {150, -1000}, {256, -1000}, {300, -1000}};
    for (const auto& c : aCases)
        EXPECT_EQ(LevelToAttenuation(c.nFine), c.nAttenuation) << "fine level " << c.nFine;
}

namespace
{
class SoundDescriptorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_device.Initialize(nullptr, DSSCL_PRIORITY), S_OK);
        // 8-bit mono: a byte is a frame, so positions are exact.
        ASSERT_TRUE(WriteWave("a.wav", 1, 22050, 8, 22050));
        CSound* pSound = nullptr;
        ASSERT_EQ(m_device.Create(&pSound, "a.wav", DSBCAPS_CTRLVOLUME | DSBCAPS_CTRL3D), S_OK);
        m_sound.reset(pSound);
    }

    DWORD Position() const
    {
        DWORD dwPosition = 0;
        m_sound->GetBufferAt(0)->GetCurrentPosition(&dwPosition, nullptr);
        return dwPosition;
    }

    // Destruction runs in reverse order: the sound goes before its device, and both go while
    // loopback is still on.
    CTempDir m_dir;
    CLoopbackOutput m_output;
    CSoundDevice m_device;
    std::unique_ptr<CSound> m_sound;
};
} // namespace

TEST_F(SoundDescriptorTest, LoopStartsAFewBytesInAndOneShotWhereTheBufferStands)
{
    CSoundDescriptorBase descriptor(3, m_sound->GetBufferAt(0), true);
    // Nothing is rendered between Play and Position, so the value read is the start offset itself.
    // Twenty rounds test the bound of 3 over repeated starts, and each Stop must rewind to 0.
    for (int i = 0; i < 20; ++i)
    {
        ASSERT_TRUE(descriptor.Play(true));
        EXPECT_TRUE(descriptor.IsLooping());
        EXPECT_LE(Position(), 3u);
        descriptor.Stop();
        EXPECT_FALSE(descriptor.IsPlaying());
        EXPECT_EQ(Position(), 0u);
    }
    ASSERT_TRUE(descriptor.Play(false));
    EXPECT_FALSE(descriptor.IsLooping());
    EXPECT_EQ(Position(), 0u);
    EXPECT_EQ(descriptor.GetId(), 3u);
    EXPECT_TRUE(descriptor.IsPausable());
}

TEST_F(SoundDescriptorTest, PauseKeepsThePositionAndPlayGoesOnFromIt)
{
    CSoundDescriptorBase descriptor(1, m_sound->GetBufferAt(0), true);
    ASSERT_TRUE(descriptor.Play(false));
    CLoopbackOutput::RenderMilliseconds(200);
    descriptor.Pause();
    EXPECT_FALSE(descriptor.IsPlaying());
    const DWORD dwPaused = Position();
    // 200 ms at 22050 bytes a second is about 4410 bytes; the bound of 2205 leaves room for a
    // mixer that moves in blocks.
    EXPECT_GT(dwPaused, 22050u / 10);
    CLoopbackOutput::RenderMilliseconds(200);
    EXPECT_EQ(Position(), dwPaused);
    ASSERT_TRUE(descriptor.Play(false));
    EXPECT_TRUE(descriptor.IsPlaying());
    EXPECT_GE(Position(), dwPaused);
    // About 17640 bytes, or 800 ms, are left after the pause, so one more second runs past the
    // end.
    CLoopbackOutput::RenderMilliseconds(1000);
    EXPECT_FALSE(descriptor.IsPlaying()) << "the one-shot ran to its end";
}

TEST_F(SoundDescriptorTest, VolumeLevelAndAttenuationReachTheBuffer)
{
    CPseudo3DSoundDescriptor descriptor(1, m_sound->GetBufferAt(0), false);
    LONG nVolume = 0;
    descriptor.SetVolumeLevel(5);
    m_sound->GetBufferAt(0)->GetVolume(&nVolume);
    EXPECT_EQ(nVolume, -3200);
    descriptor.SetAttenuation(-5150);
    m_sound->GetBufferAt(0)->GetVolume(&nVolume);
    EXPECT_EQ(nVolume, -5150);

    ASSERT_TRUE(descriptor.PlayAt(1.0f, 2.0f, 3.0f, 100, 2500, true));
    EXPECT_EQ(descriptor.GetPosition(), VECTOR(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(descriptor.GetMinDistance(), 100);
    EXPECT_EQ(descriptor.GetMaxDistance(), 2500);

    // With no buffer, Play reports failure and the other calls must return without touching the
    // null pointer.
    CSoundDescriptorBase empty(1, nullptr, false);
    EXPECT_FALSE(empty.Play(false));
    EXPECT_FALSE(empty.IsPlaying());
    empty.Stop();
    empty.SetVolumeLevel(3);
}

TEST_F(SoundDescriptorTest, ThreeDimensionalPlayPlacesTheBuffer)
{
    LPDIRECTSOUND3DBUFFER p3DBuffer = nullptr;
    ASSERT_EQ(m_sound->Query3DBuffer(0, &p3DBuffer), S_OK);
    C3DSoundDescriptor descriptor(4, m_sound->GetBufferAt(0), p3DBuffer, false);
    ASSERT_TRUE(descriptor.Play3D(10.0f, 20.0f, 30.0f, 5, 500, false));
    EXPECT_TRUE(descriptor.IsPlaying());

    // A second interface to the same buffer reads the settings independently of the one the
    // descriptor holds.
    LPDIRECTSOUND3DBUFFER pView = nullptr;
    ASSERT_EQ(m_sound->Query3DBuffer(0, &pView), S_OK);
    DSVECTOR vPosition{};
    float fMin = 0.0f;
    float fMax = 0.0f;
    pView->GetPosition(&vPosition);
    pView->GetMinDistance(&fMin);
    pView->GetMaxDistance(&fMax);
    pView->Release();
    EXPECT_EQ(vPosition.x, 10.0f);
    EXPECT_EQ(vPosition.z, 30.0f);
    EXPECT_EQ(fMin, 5.0f);
    EXPECT_EQ(fMax, 500.0f);

    C3DSoundDescriptor without(4, m_sound->GetBufferAt(0), nullptr, false);
    EXPECT_FALSE(without.Play3D(0.0f, 0.0f, 0.0f, 1, 2, false));
}
