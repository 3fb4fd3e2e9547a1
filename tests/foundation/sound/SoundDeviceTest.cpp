/*
 * Checks how CSoundDevice turns wave files, memory and Ogg streams into CSound objects, and how
 * those fill, duplicate, play and free their buffers. Tests write a small input file, load it
 * through the device and compare the locked buffer bytes with the known input. Playback tests step
 * time through the loopback output, except one that runs on the null output in real time. The Ogg
 * tests build on the same fixture and also swap the name or a function of the shared Vorbis
 * library, which they must put back for the tests that follow.
 */
#include "SoundFixtures.h"

#include "platform/engine/D3DWatch.h"
#include "system/foundation/sound/Sound.h"
#include "system/foundation/sound/SoundDevice.h"
#include "system/foundation/sound/VorbisLibrary.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

using namespace soundtest;

namespace
{
class SoundDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(m_device.Initialize(nullptr, DSSCL_PRIORITY), S_OK); }

    // The bytes a buffer holds.
    static std::vector<BYTE> BufferBytes(LPDIRECTSOUNDBUFFER pBuffer)
    {
        void* p = nullptr;
        DWORD n = 0;
        // DSBLOCK_ENTIREBUFFER makes DirectSound ignore the offset and size of 0. The locked range
        // starts at the beginning and cannot wrap, so no second region is asked for.
        EXPECT_EQ(pBuffer->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
        // Copied before Unlock, since the locked pointer is valid only until then.
        std::vector<BYTE> bytes(static_cast<BYTE*>(p), static_cast<BYTE*>(p) + n);
        pBuffer->Unlock(p, n, nullptr, 0);
        return bytes;
    }

    static WAVEFORMATEX BufferFormat(LPDIRECTSOUNDBUFFER pBuffer)
    {
        WAVEFORMATEX wfx{};
        pBuffer->GetFormat(&wfx, sizeof(wfx), nullptr);
        return wfx;
    }

    // Loopback is switched on before the device is constructed and off after it is destroyed,
    // because members are built in this order and destroyed in reverse.
    CTempDir m_dir;
    CLoopbackOutput m_output;
    CSoundDevice m_device;
};

struct SWaveCase
{
    WORD nChannels;
    WORD nBits;
    DWORD nRate;
};
} // namespace

TEST_F(SoundDeviceTest, PcmWavesLoadWithTheirFormatLengthAndSamples)
{
    const SWaveCase aCases[] = {{1, 8, 11025}, {2, 8, 22050}, {1, 16, 22050}, {2, 16, 44100}};
    for (const SWaveCase& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << c.nChannels << " channels, " << c.nBits << " bits");
        const WAVEFORMATEX wfx = PcmFormat(c.nChannels, c.nRate, c.nBits);
        // 1000 frames whatever the format: 1000 bytes for 8-bit mono, 4000 for 16-bit stereo. The
        // byte count must be a multiple of nBlockAlign to hold whole frames.
        const std::vector<BYTE> samples = CountingBytes(1000u * wfx.nBlockAlign);
        ASSERT_TRUE(WriteWave("a.wav", wfx, samples));

        CSound* pSound = nullptr;
        ASSERT_EQ(m_device.Create(&pSound, "a.wav", DSBCAPS_CTRLVOLUME), S_OK);
        std::unique_ptr<CSound> sound(pSound);
        EXPECT_EQ(sound->GetBufferSize(), samples.size());
        const WAVEFORMATEX loaded = BufferFormat(sound->GetBufferAt(0));
        EXPECT_EQ(loaded.nChannels, c.nChannels);
        EXPECT_EQ(loaded.wBitsPerSample, c.nBits);
        EXPECT_EQ(loaded.nSamplesPerSec, c.nRate);
        EXPECT_EQ(BufferBytes(sound->GetBufferAt(0)), samples);
    }
}

TEST_F(SoundDeviceTest, WaveReaderKeepsExtraFormatBytesOnlyForNonPcm)
{
    WAVEFORMATEX adpcm = PcmFormat(1, 22050, 4);
    adpcm.wFormatTag = 2;
    adpcm.cbSize = 2;
    // The format chunk is the full WAVEFORMATEX, whose cbSize announces two more bytes, followed
    // by those two bytes.
    std::vector<BYTE> format = FormatBytes(adpcm, sizeof(WAVEFORMATEX));
    format.push_back(0xAB);
    format.push_back(0xCD);
    ASSERT_TRUE(WriteBytes("adpcm.wav", RawWave(format, 8, CountingBytes(8))));
    ASSERT_TRUE(WriteWave("pcm.wav", 1, 22050, 16, 10));

    CRiffWaveFile nonPcm;
    ASSERT_EQ(nonPcm.Open("adpcm.wav", nullptr, CRiffWaveFile::WAVEFILE_READ), S_OK);
    ASSERT_EQ(nonPcm.GetFormat()->cbSize, 2);
    // Extra format bytes lie directly behind the structure, so the reader must have allocated
    // cbSize bytes beyond sizeof(WAVEFORMATEX).
    const BYTE* pExtra = reinterpret_cast<const BYTE*>(nonPcm.GetFormat()) + sizeof(WAVEFORMATEX);
    EXPECT_EQ(pExtra[0], 0xAB);
    EXPECT_EQ(pExtra[1], 0xCD);

    CRiffWaveFile pcm;
    ASSERT_EQ(pcm.Open("pcm.wav", nullptr, CRiffWaveFile::WAVEFILE_READ), S_OK);
    EXPECT_EQ(pcm.GetFormat()->cbSize, 0);
    // 10 frames of 2 bytes each: GetSize counts bytes, not frames.
    EXPECT_EQ(pcm.GetSize(), 20u);

    // Non-PCM data has no buffer format here: the load fails and leaves the out value alone.
    CSound* pSound = reinterpret_cast<CSound*>(0x1);
    EXPECT_EQ(m_device.Create(&pSound, "adpcm.wav"), DSERR_BADFORMAT);
    EXPECT_EQ(pSound, reinterpret_cast<CSound*>(0x1));
}

TEST_F(SoundDeviceTest, MalformedWavesFailWithoutASound)
{
    const WAVEFORMATEX wfx = PcmFormat(1, 22050, 16);
    std::vector<BYTE> wrongMarker = RawWave(FormatBytes(wfx, 16), 4, CountingBytes(4));
    // Byte 3 is the last letter of the RIFF tag. Byte 8 below is the first letter of the form
    // type, which follows the 4-byte tag and the 4-byte size.
    wrongMarker[3] = 'X';
    std::vector<BYTE> wrongForm = RawWave(FormatBytes(wfx, 16), 4, CountingBytes(4));
    wrongForm[8] = 'A';
    // The data chunk claims 4000 bytes but the file ends after 100.
    const std::vector<BYTE> truncatedData = RawWave(FormatBytes(wfx, 16), 4000, CountingBytes(100));
    const std::vector<BYTE> shortFormat = RawWave(FormatBytes(wfx, 14), 4, CountingBytes(4));
    const std::vector<BYTE> emptyData = RawWave(FormatBytes(wfx, 16), 0, {});
    // Ten bytes hold the tag, the size and half of the form type.
    const std::vector<BYTE> headerOnly(truncatedData.begin(), truncatedData.begin() + 10);
    const std::vector<BYTE> junk = CountingBytes(300);
    const struct
    {
        const char* pszName;
        std::vector<BYTE> bytes;
    } aCases[] = {{"wrong RIFF marker", wrongMarker},
                  {"not a WAVE form", wrongForm},
                  {"data past the end", truncatedData},
                  {"format under 16 bytes", shortFormat},
                  {"empty data", emptyData},
                  {"cut inside the header", headerOnly},
                  {"junk", junk}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        ASSERT_TRUE(WriteBytes("bad.wav", c.bytes));
        CRiffWaveFile file;
        // The result of Open is left unchecked; what counts is that a bad file reports size 0 and
        // that Create then fails without setting the out pointer.
        file.Open("bad.wav", nullptr, CRiffWaveFile::WAVEFILE_READ);
        EXPECT_EQ(file.GetSize(), 0u);
        CSound* pSound = nullptr;
        EXPECT_EQ(m_device.Create(&pSound, "bad.wav"), E_FAIL);
        EXPECT_EQ(pSound, nullptr);
    }
    CSound* pSound = nullptr;
    EXPECT_EQ(m_device.Create(&pSound, "missing.wav"), E_FAIL);
    EXPECT_EQ(m_device.Create(&pSound, nullptr), E_INVALIDARG);
    // A buffer count of 0 is an argument error although the file is missing too, so arguments are
    // checked before the file is opened. The uninitialised device below likewise answers before it
    // looks for the file.
    EXPECT_EQ(m_device.Create(&pSound, "missing.wav", 0, GUID_NULL, 0), E_INVALIDARG);
    CSoundDevice uninitialised;
    EXPECT_EQ(uninitialised.Create(&pSound, "missing.wav"), CO_E_NOTINITIALIZED);
}

TEST_F(SoundDeviceTest, ShortWaveIsPaddedWithSilenceOrRepeated)
{
    const struct
    {
        WORD nBits;
        bool bRepeat;
        // Read only in the padding cases. Unsigned 8-bit samples rest at 0x80, signed 16-bit
        // samples at 0.
        BYTE bySilence;
    } aCases[] = {{8, false, 0x80}, {16, false, 0x00}, {8, true, 0}, {16, true, 0}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << c.nBits << " bits, repeat " << c.bRepeat);
        WAVEFORMATEX wfx = PcmFormat(1, 22050, c.nBits);
        const std::vector<BYTE> samples = CountingBytes(40);
        ASSERT_TRUE(WriteWave("short.wav", wfx, samples));
        auto pWave = std::make_unique<CRiffWaveFile>();
        ASSERT_EQ(pWave->Open("short.wav", nullptr, CRiffWaveFile::WAVEFILE_READ), S_OK);
        // The buffer is made by hand with 100 bytes for a 40-byte wave, because Create sizes the
        // buffer to the wave and would leave nothing to pad or repeat.
        DSBUFFERDESC dsbd{sizeof(DSBUFFERDESC), 0, 100, 0, &wfx, GUID_NULL};
        LPDIRECTSOUNDBUFFER pBuffer = nullptr;
        ASSERT_EQ(CD3DWatch::SafeCreateSoundBuffer("test", __LINE__, m_device.GetDirectSound(), &dsbd,
                                                   &pBuffer, nullptr),
                  DS_OK);
        // The sound takes over the wave reader through std::move, so pWave is null from here on
        // and FillBuffer reads through the sound's own reader.
        CSound sound(&pBuffer, 100, 1, std::move(pWave), 0);
        ASSERT_EQ(sound.FillBuffer(sound.GetBufferAt(0), c.bRepeat), S_OK);
        const std::vector<BYTE> bytes = BufferBytes(sound.GetBufferAt(0));
        for (size_t i = 0; i < bytes.size(); ++i)
        {
            // Repeating fills 40 + 40 + 20 bytes, so byte 95 must equal samples[15], which is 16.
            // Without repeating, bytes 40 to 99 are silence.
            const BYTE expected = i < 40 || c.bRepeat ? samples[i % 40] : c.bySilence;
            ASSERT_EQ(bytes[i], expected) << "at byte " << i;
        }
    }
}

TEST_F(SoundDeviceTest, SeveralBuffersAreDuplicatesUnlessTheyCarryEffects)
{
    ASSERT_TRUE(WriteWave("a.wav", 1, 22050, 16, 500));
    for (const DWORD dwFlags : {DWORD{DSBCAPS_CTRLVOLUME}, DWORD{DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFX}})
    {
        SCOPED_TRACE(dwFlags);
        // Taken before Create so that the count can be compared afterwards: it must rise by one
        // per buffer and fall back once the sound is destroyed, or a buffer has leaked.
        const int nRecordedBefore = CD3DWatch::GetRecordedCount();
        CSound* pSound = nullptr;
        ASSERT_EQ(m_device.Create(&pSound, "a.wav", dwFlags, GUID_NULL, 3), S_OK);
        std::unique_ptr<CSound> sound(pSound);
        ASSERT_EQ(sound->GetBufferCount(), 3u);
        EXPECT_EQ(CD3DWatch::GetRecordedCount(), nRecordedBefore + 3);
        const std::vector<BYTE> first = BufferBytes(sound->GetBufferAt(0));
        EXPECT_EQ(BufferBytes(sound->GetBufferAt(2)), first);

        // A duplicate shares the first buffer's samples; a buffer with effects has its own.
        void* p = nullptr;
        DWORD n = 0;
        ASSERT_EQ(sound->GetBufferAt(0)->Lock(0, 2, &p, &n, nullptr, nullptr, 0), DS_OK);
        // The counting pattern starts with 1, so 0xEE in the first byte of buffer 1 can only come
        // from this write.
        static_cast<BYTE*>(p)[0] = 0xEE;
        sound->GetBufferAt(0)->Unlock(p, n, nullptr, 0);
        const bool bShared = BufferBytes(sound->GetBufferAt(1))[0] == 0xEE;
        EXPECT_EQ(bShared, (dwFlags & DSBCAPS_CTRLFX) == 0);
        // Valid indexes are 0 to 2; one past the end gives null.
        EXPECT_EQ(sound->GetBufferAt(3), nullptr);
        sound.reset();
        EXPECT_EQ(CD3DWatch::GetRecordedCount(), nRecordedBefore);
    }
}

TEST_F(SoundDeviceTest, PlayTakesAFreeBufferAndRestartsOneWhenAllPlay)
{
    // One second of sound, so both buffers are still playing after the 200 ms rendered below.
    ASSERT_TRUE(WriteWave("a.wav", 1, 22050, 16, 22050));
    CSound* pSound = nullptr;
    ASSERT_EQ(m_device.Create(&pSound, "a.wav", DSBCAPS_CTRLVOLUME, GUID_NULL, 2), S_OK);
    std::unique_ptr<CSound> sound(pSound);
    EXPECT_FALSE(sound->IsAnyBufferPlaying());
    EXPECT_EQ(sound->PickFreeBufferIndex(), 0);
    ASSERT_EQ(sound->Play(), DS_OK);
    EXPECT_TRUE(sound->IsAnyBufferPlaying());
    EXPECT_EQ(sound->PickFreeBufferIndex(), 1);
    ASSERT_EQ(sound->Play(), DS_OK);
    CLoopbackOutput::RenderMilliseconds(200);
    // With no buffer free the choice between the two is not fixed, and Play makes its own pick.
    // The test therefore accepts either index and later asks only that one of the buffers is back
    // at 0.
    const int nIndex = sound->PickFreeBufferIndex();
    ASSERT_TRUE(nIndex == 0 || nIndex == 1);
    ASSERT_EQ(sound->Play(), DS_OK);
    // Starts at 1 so that a failed position query cannot pass for a restart at 0.
    DWORD dwPosition = 1;
    sound->GetBufferAt(0)->GetCurrentPosition(&dwPosition, nullptr);
    DWORD dwOther = 1;
    sound->GetBufferAt(1)->GetCurrentPosition(&dwOther, nullptr);
    EXPECT_TRUE(dwPosition == 0 || dwOther == 0) << "one buffer started over";
}

TEST_F(SoundDeviceTest, OneShotEndsWhenItsTimeHasBeenRendered)
{
    // 2205 frames last 100 ms: still playing after 50 ms, finished after 150 ms in total.
    ASSERT_TRUE(WriteWave("a.wav", 1, 22050, 16, 2205));
    CSound* pSound = nullptr;
    ASSERT_EQ(m_device.Create(&pSound, "a.wav", DSBCAPS_CTRLVOLUME), S_OK);
    std::unique_ptr<CSound> sound(pSound);
    ASSERT_EQ(sound->Play(), DS_OK);
    CLoopbackOutput::RenderMilliseconds(50);
    EXPECT_TRUE(sound->IsAnyBufferPlaying());
    CLoopbackOutput::RenderMilliseconds(100);
    EXPECT_FALSE(sound->IsAnyBufferPlaying());
}

TEST_F(SoundDeviceTest, WaveDataInMemoryStaysTheCallersAndLoads)
{
    WAVEFORMATEX wfx = PcmFormat(2, 22050, 16);
    // The vector frees this memory itself, so a loader that took ownership would cause a double
    // free. 400 bytes are 100 frames of 16-bit stereo.
    std::vector<BYTE> samples = CountingBytes(400);
    CSound* pSound = nullptr;
    ASSERT_EQ(m_device.CreateFromMemory(&pSound, samples.data(), 400, &wfx, DSBCAPS_CTRLVOLUME, GUID_NULL, 2),
              S_OK);
    std::unique_ptr<CSound> sound(pSound);
    EXPECT_EQ(BufferBytes(sound->GetBufferAt(1)), samples);
    EXPECT_EQ(m_device.CreateFromMemory(&pSound, nullptr, 400, &wfx), E_INVALIDARG);
}

TEST_F(SoundDeviceTest, ListenerAndPrimaryFormat)
{
    EXPECT_EQ(m_device.SetPrimaryBufferFormat(2, 22050, 16), S_OK);
    LPDIRECTSOUND3DLISTENER pListener = nullptr;
    ASSERT_EQ(m_device.Get3DListenerInterface(&pListener), S_OK);
    ASSERT_NE(pListener, nullptr);
    DS3DLISTENER params{};
    // DirectSound requires dwSize to be set before the structure is passed in.
    params.dwSize = sizeof(params);
    EXPECT_EQ(pListener->GetAllParameters(&params), DS_OK);
    pListener->Release();

    CSoundDevice uninitialised;
    EXPECT_EQ(uninitialised.SetPrimaryBufferFormat(2, 22050, 16), CO_E_NOTINITIALIZED);
    EXPECT_EQ(uninitialised.Get3DListenerInterface(&pListener), CO_E_NOTINITIALIZED);
    // The pointer still held the released listener, so null here proves that the failing call
    // clears it.
    EXPECT_EQ(pListener, nullptr);
}

TEST(SoundDeviceNullOutput, OneShotEndsOnTimeWithoutASoundCard)
{
    CTempDir dir;
    CSoundDevice device;
    ASSERT_EQ(device.Initialize(nullptr, DSSCL_PRIORITY), S_OK);
    // 1102 frames last about 50 ms; the loop below gives up after 300 waits of 10 ms, about 3
    // seconds, so a sound that never ends fails the test instead of hanging it.
    ASSERT_TRUE(WriteWave("a.wav", 1, 22050, 16, 1102));
    CSound* pSound = nullptr;
    ASSERT_EQ(device.Create(&pSound, "a.wav", DSBCAPS_CTRLVOLUME), S_OK);
    std::unique_ptr<CSound> sound(pSound);
    ASSERT_EQ(sound->Play(), DS_OK);
    // The null output mixes in real time; no clock of ours drives it, so this one test waits.
    for (int i = 0; i < 300 && sound->IsAnyBufferPlaying(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(sound->IsAnyBufferPlaying());
}

namespace
{
class OggSoundTest : public SoundDeviceTest
{
protected:
    void SetUp() override
    {
        SoundDeviceTest::SetUp();
        if (!HaveOggEncoder())
            GTEST_SKIP() << "oggenc is not installed";
    }
    // Runs even when a test fails or is skipped, so a library name set by one test does not reach
    // the next.
    void TearDown() override { SetVorbisLibraryName("libvorbisfile.so.3"); }

    std::unique_ptr<CSound> LoadOgg(const char* pszFile)
    {
        CSound* pSound = nullptr;
        // The return value is false even for a load that succeeds, so success is judged by the out
        // pointer alone. It starts as null and stays null when loading fails.
        EXPECT_FALSE(m_device.CreateFromOgg(&pSound, pszFile, DSBCAPS_CTRLVOLUME));
        return std::unique_ptr<CSound>(pSound);
    }
};

// Counts the calls of the fake reader; a test must set it to 0 before installing the function.
int gnFakeReads = 0;

// Gives one block of bytes, then a decoding error (a hole in the stream) for ever after.
long FakeReadThenFail(OggVorbis_File*, char* buffer, int length, int, int, int, int*)
{
    // Negative results of ov_read are errors and 0 is the end of the stream, so a caller that
    // retried on OV_HOLE would loop for ever here.
    if (++gnFakeReads > 1)
        return OV_HOLE;
    const int nBytes = std::min(length, 64);
    std::memset(buffer, 0x5A, static_cast<size_t>(nBytes));
    return nBytes;
}
} // namespace

TEST_F(OggSoundTest, WholeStreamIsDecodedIntoOneSixteenBitBuffer)
{
    const struct
    {
        WORD nChannels;
        DWORD nRate;
    } aCases[] = {{2, 44100}, {1, 22050}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << c.nChannels << " channels at " << c.nRate);
        ASSERT_TRUE(WriteOgg("a.ogg", c.nChannels, c.nRate, c.nRate));
        const std::unique_ptr<CSound> sound = LoadOgg("a.ogg");
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->GetBufferCount(), 1u);
        // One second of 16-bit samples: 44100 * 2 * 2 = 176400 bytes for the stereo case, 44100
        // for the mono one.
        EXPECT_EQ(sound->GetBufferSize(), c.nRate * c.nChannels * 2);
        const WAVEFORMATEX wfx = BufferFormat(sound->GetBufferAt(0));
        EXPECT_EQ(wfx.nChannels, c.nChannels);
        EXPECT_EQ(wfx.nSamplesPerSec, c.nRate);
        EXPECT_EQ(wfx.wBitsPerSample, 16);
        const std::vector<BYTE> bytes = BufferBytes(sound->GetBufferAt(0));
        // Vorbis is lossy, so the bytes cannot be compared with the source; the test asks only
        // that they are not all zero.
        EXPECT_NE(std::count(bytes.begin(), bytes.end(), 0), static_cast<std::ptrdiff_t>(bytes.size()))
            << "decoded samples reached the buffer";
        ASSERT_EQ(sound->Play(), DS_OK);
    }
}

TEST_F(OggSoundTest, CorruptOrMissingFilesGiveNoSound)
{
    ASSERT_TRUE(WriteBytes("junk.ogg", CountingBytes(5000)));
    // Six bytes: the page marker is right, but the page header breaks off after it.
    std::vector<BYTE> oggHeaderOnly = {'O', 'g', 'g', 'S', 0, 2};
    ASSERT_TRUE(WriteBytes("header.ogg", oggHeaderOnly));
    ASSERT_TRUE(WriteBytes("empty.ogg", {}));
    for (const char* pszFile : {"junk.ogg", "header.ogg", "empty.ogg", "missing.ogg"})
    {
        SCOPED_TRACE(pszFile);
        EXPECT_EQ(LoadOgg(pszFile), nullptr);
    }
    CSoundDevice uninitialised;
    CSound* pSound = nullptr;
    EXPECT_FALSE(uninitialised.CreateFromOgg(&pSound, "junk.ogg", 0));
    EXPECT_EQ(pSound, nullptr);
}

TEST_F(OggSoundTest, WithoutTheLibraryNoSoundAndTheNextLoadTriesAgain)
{
    ASSERT_TRUE(WriteOgg("a.ogg", 1, 22050, 2205));
    // An earlier test may already have loaded the real library, so changing the name must also
    // keep that one from being used.
    SetVorbisLibraryName("libvorbisfile-not-installed.so.3");
    EXPECT_EQ(LoadOgg("a.ogg"), nullptr);
    EXPECT_FALSE(GetVorbisLibrary().bLoaded);
    // A second failure, then a success under the right name, shows that a failed load is not
    // remembered as final.
    EXPECT_EQ(LoadOgg("a.ogg"), nullptr);
    SetVorbisLibraryName("libvorbisfile.so.3");
    EXPECT_NE(LoadOgg("a.ogg"), nullptr);
    EXPECT_TRUE(GetVorbisLibrary().bLoaded);
}

TEST_F(OggSoundTest, DecodingErrorEndsTheFillAndLeavesTheRestSilent)
{
    ASSERT_TRUE(WriteOgg("a.ogg", 1, 22050, 22050));
    // Loaded before the function pointer is replaced, so that the pointer table is filled and the
    // real ov_read can be saved.
    ASSERT_TRUE(LoadVorbisLibrary());
    SVorbisLibrary& lib = GetVorbisLibrary();
    const auto pfnRealRead = lib.ov_read;
    lib.ov_read = FakeReadThenFail;
    gnFakeReads = 0;
    const std::unique_ptr<CSound> sound = LoadOgg("a.ogg");
    // Restored before the first assertion, since a failing ASSERT returns at once and would leave
    // the fake in the shared table.
    lib.ov_read = pfnRealRead;
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(gnFakeReads, 2) << "the error ended the loop";
    const std::vector<BYTE> bytes = BufferBytes(sound->GetBufferAt(0));
    ASSERT_EQ(bytes.size(), 44100u);
    // The fake delivers 64 bytes of 0x5A; the other 44036 of the 44100 bytes must be zero, which
    // is silence in 16-bit samples.
    EXPECT_EQ(std::count(bytes.begin(), bytes.begin() + 64, 0x5A), 64);
    EXPECT_EQ(std::count(bytes.begin() + 64, bytes.end(), 0), static_cast<std::ptrdiff_t>(bytes.size() - 64));
}
