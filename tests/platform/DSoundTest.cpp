/*
 * The tests drive the DirectSound interfaces over OpenAL Soft's null driver in loopback mode, so
 * the play cursor moves by the frames a test renders and not by the wall clock. The fixture makes
 * a device for each test and hands out buffers in a mono 8-bit format, where one frame is one
 * byte: byte offsets and frame counts are the same numbers. Each test releases its buffers itself
 * before the fixture lets go of the device.
 */
#include "platform/dsound/DSound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// A device that mixes only when the test renders it: 22050 frames are one second.
class DSoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("ALSOFT_DRIVERS", "null", 1);
        // Loopback is switched on before the device is created and off again only after it is
        // released. If the creation fails, the test body is skipped, but TearDown still runs.
        DirectSoundSetLoopback(true);
        ASSERT_EQ(DirectSoundCreate8(nullptr, &m_pDS, nullptr), DS_OK);
        // One channel of 8 bits makes a block of 1 byte, so 22050 samples a second are also 22050
        // bytes a second.
        m_format = {WAVE_FORMAT_PCM, 1, 22050, 22050, 1, 8, 0};
    }
    void TearDown() override
    {
        // Null when the creation in SetUp failed.
        if (m_pDS)
            m_pDS->Release();
        DirectSoundSetLoopback(false);
    }

    // The caller owns the reference it gets. EXPECT is used because ASSERT can't stand in a
    // function that returns a value.
    IDirectSoundBuffer* MakeBuffer(DWORD dwBytes, DWORD dwFlags = DSBCAPS_CTRLVOLUME)
    {
        DSBUFFERDESC dsbd{sizeof(DSBUFFERDESC), dwFlags, dwBytes, 0, &m_format, GUID_NULL};
        IDirectSoundBuffer* pBuffer = nullptr;
        EXPECT_EQ(m_pDS->CreateSoundBuffer(&dsbd, &pBuffer, nullptr), DS_OK);
        return pBuffer;
    }

    // Zero means neither playing nor looping, which the tests read as stopped.
    static DWORD Status(IDirectSoundBuffer* pBuffer)
    {
        DWORD dwStatus = 0;
        pBuffer->GetStatus(&dwStatus);
        return dwStatus;
    }

    // Asks for the play cursor alone; the write cursor is passed as null.
    static DWORD Position(IDirectSoundBuffer* pBuffer)
    {
        DWORD dwPosition = 0;
        pBuffer->GetCurrentPosition(&dwPosition, nullptr);
        return dwPosition;
    }

    IDirectSound8* m_pDS = nullptr;
    WAVEFORMATEX m_format{};
};
} // namespace

// Faults in the description itself give DSERR_INVALIDPARAM, a sample format that can't be played
// gives DSERR_BADFORMAT.
TEST_F(DSoundTest, BufferDescriptionsAreChecked)
{
    IDirectSoundBuffer* pBuffer = nullptr;
    WAVEFORMATEX wfx = m_format;
    // The description points at wfx, so the later steps change the format through it and pass the
    // same record again.
    DSBUFFERDESC dsbd{sizeof(DSBUFFERDESC), 0, 1000, 0, &wfx, GUID_NULL};
    const struct
    {
        const char* pszCase;
        DSBUFFERDESC desc;
        HRESULT hr;
    } aCases[] = {
        {"wrong record size", {12, 0, 1000, 0, &wfx, GUID_NULL}, DSERR_INVALIDPARAM},
        {"no format", {sizeof(DSBUFFERDESC), 0, 1000, 0, nullptr, GUID_NULL}, DSERR_INVALIDPARAM},
        {"too small", {sizeof(DSBUFFERDESC), 0, 2, 0, &wfx, GUID_NULL}, DSERR_INVALIDPARAM},
        {"too large", {sizeof(DSBUFFERDESC), 0, DSBSIZE_MAX + 1, 0, &wfx, GUID_NULL}, DSERR_INVALIDPARAM},
        {"primary with a size",
         {sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 1000, 0, nullptr, GUID_NULL},
         DSERR_INVALIDPARAM},
    };
    for (const auto& c : aCases)
    {
        EXPECT_EQ(m_pDS->CreateSoundBuffer(&c.desc, &pBuffer, nullptr), c.hr) << c.pszCase;
        // A refused call must leave the pointer null, which is also why nothing is released here.
        EXPECT_EQ(pBuffer, nullptr) << c.pszCase;
    }
    for (const WORD nBits : {WORD{4}, WORD{24}})
    {
        // Starts from the good format each time, so that the bit depth is the field under test.
        wfx = m_format;
        wfx.wBitsPerSample = nBits;
        EXPECT_EQ(m_pDS->CreateSoundBuffer(&dsbd, &pBuffer, nullptr), DSERR_BADFORMAT) << nBits << " bits";
    }
    wfx = m_format;
    wfx.nChannels = 6;
    EXPECT_EQ(m_pDS->CreateSoundBuffer(&dsbd, &pBuffer, nullptr), DSERR_BADFORMAT);
}

TEST_F(DSoundTest, LockWrapsRoundTheEndAndChecksItsRange)
{
    IDirectSoundBuffer* pBuffer = MakeBuffer(100);
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0;
    DWORD n2 = 0;
    // 80 + 30 goes 10 bytes past the end of 100: the first part is bytes 80 to 99, the second is
    // bytes 0 to 9.
    ASSERT_EQ(pBuffer->Lock(80, 30, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 20u);
    EXPECT_EQ(n2, 10u);
    ASSERT_NE(p2, nullptr);
    // The second part starts at the buffer's first byte, so the first lies 80 bytes above it.
    EXPECT_EQ(static_cast<BYTE*>(p1) - static_cast<BYTE*>(p2), 80);
    pBuffer->Unlock(p1, n1, p2, n2);
    // Offset 100 is one past the last byte, and 101 bytes are more than the buffer holds from any
    // offset.
    EXPECT_EQ(pBuffer->Lock(100, 1, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(pBuffer->Lock(0, 101, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    // With this flag neither the 50 nor the 7 counts: one part covers all 100 bytes, so no second
    // part is asked for.
    ASSERT_EQ(pBuffer->Lock(50, 7, &p1, &n1, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
    EXPECT_EQ(n1, 100u);
    pBuffer->Unlock(p1, n1, nullptr, 0);
    pBuffer->Release();
}

TEST_F(DSoundTest, StopKeepsThePositionAndPlayGoesOnFromIt)
{
    IDirectSoundBuffer* pBuffer = MakeBuffer(22050);
    ASSERT_EQ(pBuffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(Status(pBuffer), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    // A quarter of a second moves the cursor to about 5512; the bounds below leave some 1500 bytes
    // either way for the mixer.
    DirectSoundRenderLoopback(5512);
    pBuffer->Stop();
    EXPECT_EQ(Status(pBuffer), 0u);
    const DWORD dwStopped = Position(pBuffer);
    EXPECT_GT(dwStopped, 4000u);
    EXPECT_LT(dwStopped, 7000u);
    ASSERT_EQ(pBuffer->Play(0, 0, 0), DS_OK);
    EXPECT_GE(Position(pBuffer), dwStopped);
    // More frames than the buffer has left after dwStopped, so a play without looping must run
    // out.
    DirectSoundRenderLoopback(22050);
    EXPECT_EQ(Status(pBuffer), 0u) << "played once to the end";

    // A position set while stopped is where the next play starts.
    ASSERT_EQ(pBuffer->SetCurrentPosition(11025), DS_OK);
    EXPECT_EQ(Position(pBuffer), 11025u);
    ASSERT_EQ(pBuffer->Play(0, 0, 0), DS_OK);
    EXPECT_GE(Position(pBuffer), 11025u);
    // Valid positions are 0 to 22049; the length itself is refused, also after a play has started.
    EXPECT_EQ(pBuffer->SetCurrentPosition(22050), DSERR_INVALIDPARAM);
    pBuffer->Release();
}

TEST_F(DSoundTest, VolumePanAndFrequencyStayInTheirRanges)
{
    // DirectSound ties each control to a flag of its own, and MakeBuffer's default asks for the
    // volume only.
    IDirectSoundBuffer* pBuffer =
        MakeBuffer(1000, DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY);
    LONG nValue = 1;
    EXPECT_EQ(pBuffer->SetVolume(-2500), DS_OK);
    pBuffer->GetVolume(&nValue);
    EXPECT_EQ(nValue, -2500);
    // Volume runs from -10000 to 0 in hundredths of a decibel, so both calls miss the range by
    // one.
    EXPECT_EQ(pBuffer->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(pBuffer->SetVolume(-10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(pBuffer->SetPan(DSBPAN_RIGHT), DS_OK);
    pBuffer->GetPan(&nValue);
    EXPECT_EQ(nValue, DSBPAN_RIGHT);
    EXPECT_EQ(pBuffer->SetPan(DSBPAN_RIGHT + 1), DSERR_INVALIDPARAM);
    DWORD dwFrequency = 0;
    pBuffer->GetFrequency(&dwFrequency);
    // Before any SetFrequency the rate is that of the format the buffer was made with.
    EXPECT_EQ(dwFrequency, 22050u);
    EXPECT_EQ(pBuffer->SetFrequency(44100), DS_OK);
    pBuffer->GetFrequency(&dwFrequency);
    EXPECT_EQ(dwFrequency, 44100u);
    EXPECT_EQ(pBuffer->SetFrequency(50), DSERR_INVALIDPARAM);
    pBuffer->Release();
}

TEST_F(DSoundTest, DuplicatesShareSamplesAndPlayOnTheirOwn)
{
    // 2205 bytes last a tenth of a second; the 4410 frames rendered below are twice that.
    IDirectSoundBuffer* pBuffer = MakeBuffer(2205);
    IDirectSoundBuffer* pDuplicate = nullptr;
    ASSERT_EQ(m_pDS->DuplicateSoundBuffer(pBuffer, &pDuplicate), DS_OK);
    void* p = nullptr;
    DWORD n = 0;
    ASSERT_EQ(pBuffer->Lock(0, 4, &p, &n, nullptr, nullptr, 0), DS_OK);
    std::memcpy(p, "\x10\x20\x30\x40", 4);
    pBuffer->Unlock(p, n, nullptr, 0);
    // Bytes written through the original are read back through the duplicate, which shows one
    // store behind both.
    ASSERT_EQ(pDuplicate->Lock(0, 4, &p, &n, nullptr, nullptr, 0), DS_OK);
    EXPECT_EQ(std::memcmp(p, "\x10\x20\x30\x40", 4), 0);
    pDuplicate->Unlock(p, n, nullptr, 0);

    ASSERT_EQ(pDuplicate->Play(0, 0, 0), DS_OK);
    // The samples are shared but the play state isn't: the original stays stopped.
    EXPECT_EQ(Status(pBuffer), 0u);
    EXPECT_EQ(Status(pDuplicate), DSBSTATUS_PLAYING);
    // The original may go first; the duplicate keeps the shared samples.
    pBuffer->Release();
    EXPECT_EQ(Status(pDuplicate), DSBSTATUS_PLAYING);
    DirectSoundRenderLoopback(4410);
    EXPECT_EQ(Status(pDuplicate), 0u);
    pDuplicate->Release();
}

TEST_F(DSoundTest, OnlyThreeDimensionalBuffersAndThePrimaryGiveThreeDimensionalInterfaces)
{
    IDirectSoundBuffer* pPlain = MakeBuffer(1000);
    IDirectSoundBuffer* p3D = MakeBuffer(1000, DSBCAPS_CTRL3D);
    void* pInterface = nullptr;
    EXPECT_EQ(pPlain->QueryInterface(IID_IDirectSound3DBuffer, &pInterface), E_NOINTERFACE);
    EXPECT_EQ(pInterface, nullptr);
    ASSERT_EQ(p3D->QueryInterface(IID_IDirectSound3DBuffer, &pInterface), S_OK);
    // The void pointer may be cast only to the interface whose IID was asked for. It carries a
    // reference of its own, released apart from the buffer's.
    auto* p3DBuffer = static_cast<IDirectSound3DBuffer*>(pInterface);
    // The minimum distance must be above zero, and DS3DMODE_DISABLE is the last valid mode.
    EXPECT_EQ(p3DBuffer->SetMinDistance(0.0f, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
    EXPECT_EQ(p3DBuffer->SetMode(DS3DMODE_DISABLE + 1, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
    p3DBuffer->Release();

    // A primary buffer is described with no size and no format.
    DSBUFFERDESC primary{
        sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, 0, nullptr, GUID_NULL};
    IDirectSoundBuffer* pPrimary = nullptr;
    ASSERT_EQ(m_pDS->CreateSoundBuffer(&primary, &pPrimary, nullptr), DS_OK);
    ASSERT_EQ(pPrimary->QueryInterface(IID_IDirectSound3DListener, &pInterface), S_OK);
    auto* pListener = static_cast<IDirectSound3DListener*>(pInterface);
    // The zeroed record has dwSize 0, so the first call is refused until the size is filled in.
    DS3DLISTENER params{};
    EXPECT_EQ(pListener->GetAllParameters(&params), DSERR_INVALIDPARAM) << "the record size is checked";
    params.dwSize = sizeof(params);
    EXPECT_EQ(pListener->GetAllParameters(&params), DS_OK);
    EXPECT_EQ(params.vOrientTop.y, 1.0f);
    EXPECT_EQ(pListener->SetRolloffFactor(-1.0f, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
    pListener->Release();
    pPrimary->Release();
    pPlain->Release();
    p3D->Release();
}

TEST_F(DSoundTest, ManyMoreBuffersThanOpenAlsDefaultSourceCount)
{
    // OpenAL Soft gives 256 sources by default; the first buffer and its duplicates make 1001.
    IDirectSoundBuffer* pFirst = MakeBuffer(100);
    std::vector<IDirectSoundBuffer*> apBuffers;
    for (int i = 0; i < 1000; ++i)
    {
        IDirectSoundBuffer* pDuplicate = nullptr;
        ASSERT_EQ(m_pDS->DuplicateSoundBuffer(pFirst, &pDuplicate), DS_OK) << "duplicate " << i;
        apBuffers.push_back(pDuplicate);
    }
    // Playing the last one shows that it can really sound, not just that it was created.
    EXPECT_EQ(apBuffers.back()->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Status(apBuffers.back()), DSBSTATUS_PLAYING);
    for (IDirectSoundBuffer* pBuffer : apBuffers)
        pBuffer->Release();
    pFirst->Release();
}
