/*
 * Implements DirectSound devices, buffers, listener and 3-D placement on top of OpenAL.
 * DirectSoundCreate8 opens a device with its own context, and each secondary buffer made from it
 * owns one source and shares its samples with its duplicates. Lock exposes those samples in main
 * memory and Unlock uploads them to OpenAL. The 3-D interfaces only write settings kept in the
 * device or the buffer, which ApplyListener and ApplyPlacement then send on. OpenAL acts on the
 * current context, so a device's context must be made current before its sources or buffers are
 * touched.
 */
#include "platform/dsound/DSound.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const GUID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const GUID IID_IDirectSoundBuffer = {
    0x279AFA85, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IDirectSound3DBuffer = {
    0x279AFA86, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IDirectSound3DListener = {
    0x279AFA84, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
// GUID_NULL is defined earlier in the same file, so it is already initialised when it is copied
// here.
const GUID DS3DALG_DEFAULT = GUID_NULL;
const GUID DS3DALG_NO_VIRTUALIZATION = {
    0xC241333F, 0x1C1B, 0x11D2, {0x94, 0xF5, 0x00, 0xC0, 0x4F, 0xC2, 0x8A, 0xCA}};

// The fields fill all 16 bytes of a GUID without padding, so a byte comparison is exact.
bool operator==(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

// The base answers only to IID_IUnknown; classes with more interfaces override it. A returned
// pointer carries a reference that the caller must release.
HRESULT IUnknown::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_INVALIDARG;
    *ppv = nullptr;
    if (!(riid == IID_IUnknown))
        return E_NOINTERFACE;
    AddRef();
    *ppv = this;
    return S_OK;
}

ULONG IUnknown::AddRef()
{
    return ++m_nRefs;
}

ULONG IUnknown::Release()
{
    // The count is copied because the member is gone once the object has deleted itself.
    const ULONG nRefs = --m_nRefs;
    if (nRefs == 0)
        delete this;
    return nRefs;
}

namespace
{
// Frames per second of loopback output: rendering 2205 frames moves playback on by 0.1 seconds.
constexpr ALCint kLoopbackRate = 22050;
constexpr ALCint kMaxSources = 4096;
constexpr ALCint kMaxStereoSources = 256;

class CAlDevice;
class CAlBuffer;

// Holds the open loopback devices without owning them: Open adds a device and its destructor takes
// it out. As a function-local static, the list is built on first use.
std::vector<CAlDevice*>& LoopbackDevices()
{
    static std::vector<CAlDevice*> devices;
    return devices;
}

// Read once by each device as it opens, so a change affects only devices created later.
bool& LoopbackMode()
{
    static bool bLoopback = false;
    return bLoopback;
}

// DirectSound is left-handed, OpenAL right-handed: z changes sign on the way over.
void ToAl(float x, float y, float z, ALfloat* p)
{
    p[0] = x;
    p[1] = y;
    p[2] = -z;
}

// AL_NONE marks a format that cannot be played. Creation and SetFormat use it to refuse a format,
// and Upload uses the result to describe the samples.
ALenum AlFormat(const WAVEFORMATEX& format)
{
    if (format.wFormatTag != WAVE_FORMAT_PCM)
        return AL_NONE;
    if (format.nChannels == 1)
        return format.wBitsPerSample == 8    ? AL_FORMAT_MONO8
               : format.wBitsPerSample == 16 ? AL_FORMAT_MONO16
                                             : AL_NONE;
    if (format.nChannels == 2)
        return format.wBitsPerSample == 8    ? AL_FORMAT_STEREO8
               : format.wBitsPerSample == 16 ? AL_FORMAT_STEREO16
                                             : AL_NONE;
    return AL_NONE;
}

// The volume is in hundredths of a decibel: 0 gives gain 1, -600 about 0.5 and -2000 gives 0.1.
// The minimum is cut to true silence, where the formula would leave a small remainder.
ALfloat MillibelsToGain(LONG nVolume)
{
    return nVolume <= DSBVOLUME_MIN ? 0.0f : static_cast<ALfloat>(std::pow(10.0, nVolume / 2000.0));
}

// The samples that a buffer and its duplicates share.
struct SSharedSamples
{
    // Stays 0 for a primary buffer, which has no sample data.
    ALuint nBuffer = 0;
    // The copy in main memory that Lock hands out; OpenAL hears changes only after Upload.
    std::vector<BYTE> bytes;
    WAVEFORMATEX format{};
    // The buffers whose sources play these samples, held without references. The last one to leave
    // deletes the OpenAL buffer.
    std::vector<CAlBuffer*> members;
};

// Owns one OpenAL device and context, the listener settings and a list of the buffers that have
// sources. If Open fails, the object must still be released, as its destructor closes whatever was
// opened.
class CAlDevice : public IDirectSound8
{
public:
    bool Open();
    void MakeCurrent() const { alcMakeContextCurrent(m_pContext); }
    void Render(UINT nFrames);

    // The level is only checked against its range; neither it nor the window is kept.
    HRESULT SetCooperativeLevel(HWND, DWORD dwLevel) override
    {
        return (dwLevel >= DSSCL_NORMAL && dwLevel <= 3) ? DS_OK : DSERR_INVALIDPARAM;
    }
    HRESULT GetCaps(DSCAPS* pCaps) override;
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* pDesc, IDirectSoundBuffer** ppBuffer,
                              IUnknown* pOuter) override;
    HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* pOriginal, IDirectSoundBuffer** ppDuplicate) override;

    DS3DLISTENER& Listener() { return m_listener; }
    void ApplyListener();
    // The list takes no reference: each buffer already holds one on the device, and a second one
    // back would keep both alive for ever.
    void Register(CAlBuffer* pBuffer) { m_buffers.push_back(pBuffer); }
    void Unregister(CAlBuffer* pBuffer) { std::erase(m_buffers, pBuffer); }
    // Gives a new buffer to the caller, or releases it when it came out unusable.
    static HRESULT Hand(CAlBuffer* pBuffer, IDirectSoundBuffer** ppBuffer);

protected:
    ~CAlDevice() override;

private:
    ALCdevice* m_pDevice = nullptr;
    ALCcontext* m_pContext = nullptr;
    bool m_bLoopback = false;
    // By default the listener stands at the origin, looks along +z with +y up, and has all factors
    // at 1. The values are in DirectSound's left-handed axes.
    DS3DLISTENER m_listener{
        sizeof(DS3DLISTENER), {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 1.0f, 1.0f, 1.0f};
    std::vector<CAlBuffer*> m_buffers;
};

// Holds no settings of its own: they all live in the device, so several listener objects on one
// device agree. The reference keeps the device alive as long as the listener.
class CAlListener : public IDirectSound3DListener
{
public:
    explicit CAlListener(CAlDevice* pDevice) : m_pDevice(pDevice) { m_pDevice->AddRef(); }

    HRESULT GetAllParameters(DS3DLISTENER* pListener) override;
    HRESULT SetAllParameters(const DS3DLISTENER* pListener, DWORD) override;
    HRESULT SetPosition(float x, float y, float z, DWORD) override
    {
        return Set(m_pDevice->Listener().vPosition, x, y, z);
    }
    HRESULT SetOrientation(float xf, float yf, float zf, float xt, float yt, float zt, DWORD) override
    {
        // The front vector is only stored here; the Set call that follows applies both vectors
        // together, so OpenAL gets them as a pair.
        m_pDevice->Listener().vOrientFront = {xf, yf, zf};
        return Set(m_pDevice->Listener().vOrientTop, xt, yt, zt);
    }
    HRESULT SetVelocity(float x, float y, float z, DWORD) override
    {
        return Set(m_pDevice->Listener().vVelocity, x, y, z);
    }
    HRESULT SetDistanceFactor(float f, DWORD) override
    {
        return SetFactor(m_pDevice->Listener().flDistanceFactor, f);
    }
    HRESULT SetRolloffFactor(float f, DWORD) override
    {
        return SetFactor(m_pDevice->Listener().flRolloffFactor, f);
    }
    HRESULT SetDopplerFactor(float f, DWORD) override
    {
        return SetFactor(m_pDevice->Listener().flDopplerFactor, f);
    }
    // Every setting is applied at once, so there is nothing deferred to commit.
    HRESULT CommitDeferredSettings() override { return DS_OK; }

protected:
    ~CAlListener() override { m_pDevice->Release(); }

private:
    HRESULT Set(DSVECTOR& v, float x, float y, float z)
    {
        v = {x, y, z};
        m_pDevice->ApplyListener();
        return DS_OK;
    }
    HRESULT SetFactor(float& fTarget, float f)
    {
        // Written as a negated comparison so that NaN is refused along with negative values.
        if (!(f >= 0.0f))
            return DSERR_INVALIDPARAM;
        fTarget = f;
        m_pDevice->ApplyListener();
        return DS_OK;
    }

    CAlDevice* m_pDevice;
};

// A primary buffer has no source and merely remembers its format, volume and pan. A secondary
// buffer drives exactly one OpenAL source.
class CAlBuffer : public IDirectSoundBuffer
{
public:
    CAlBuffer(CAlDevice* pDevice, DWORD dwFlags, std::shared_ptr<SSharedSamples> pSamples);

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    HRESULT GetStatus(DWORD* pStatus) override;
    HRESULT Play(DWORD dwReserved, DWORD dwPriority, DWORD dwFlags) override;
    HRESULT Stop() override;
    HRESULT Restore() override { return DS_OK; }
    HRESULT GetCurrentPosition(DWORD* pPlay, DWORD* pWrite) override;
    HRESULT SetCurrentPosition(DWORD dwPosition) override;
    HRESULT GetVolume(LONG* pVolume) override { return Get(pVolume, m_nVolume); }
    HRESULT SetVolume(LONG nVolume) override;
    HRESULT GetPan(LONG* pPan) override { return Get(pPan, m_nPan); }
    HRESULT SetPan(LONG nPan) override;
    HRESULT GetFrequency(DWORD* pFrequency) override;
    HRESULT SetFrequency(DWORD dwFrequency) override;
    HRESULT GetFormat(WAVEFORMATEX* pFormat, DWORD dwSize, DWORD* pWritten) override;
    HRESULT SetFormat(const WAVEFORMATEX* pFormat) override;
    HRESULT Lock(DWORD dwOffset, DWORD dwBytes, void** ppAudio1, DWORD* pBytes1, void** ppAudio2,
                 DWORD* pBytes2, DWORD dwFlags) override;
    HRESULT Unlock(void* pAudio1, DWORD dwBytes1, void* pAudio2, DWORD dwBytes2) override;

    // False when OpenAL had no source left for the buffer.
    bool IsValid() const { return IsPrimary() || m_nSource != 0; }
    CAlDevice* Device() const { return m_pDevice; }
    const std::shared_ptr<SSharedSamples>& Samples() const { return m_pSamples; }
    DWORD Flags() const { return m_dwFlags; }
    bool Is3D() const { return (m_dwFlags & DSBCAPS_CTRL3D) != 0; }
    ALuint Source() const { return m_nSource; }
    void ApplyPlacement();

    // Written by CAl3DBuffer and read by ApplyPlacement, which must run after any change for it to
    // be heard.
    DSVECTOR m_vPosition{0, 0, 0};
    float m_fMinDistance = 1.0f;
    float m_fMaxDistance = 1e9f;
    DWORD m_dwMode = DS3DMODE_NORMAL;

protected:
    ~CAlBuffer() override;

private:
    bool IsPrimary() const { return (m_dwFlags & DSBCAPS_PRIMARYBUFFER) != 0; }
    ALint State() const;
    void Upload();
    template <typename T> static HRESULT Get(T* p, T value)
    {
        if (!p)
            return DSERR_INVALIDPARAM;
        *p = value;
        return DS_OK;
    }

    CAlDevice* m_pDevice;
    DWORD m_dwFlags;
    std::shared_ptr<SSharedSamples> m_pSamples;
    // 0 means no source: always so for a primary buffer, and the mark of failed creation for a
    // secondary one.
    ALuint m_nSource = 0;
    LONG m_nVolume = 0;
    LONG m_nPan = 0;
    // 0 means the rate of the sample format.
    DWORD m_dwFrequency = 0;
    // A byte position set while the source was neither playing nor paused; the next Play uses it
    // up.
    DWORD m_dwPendingOffset = 0;
    bool m_bLooping = false;
};

// A 3-D view of a CAlBuffer, with its own reference count. The settings are stored in the buffer,
// so they outlive this object and are shared by every view of the same buffer.
class CAl3DBuffer : public IDirectSound3DBuffer
{
public:
    explicit CAl3DBuffer(CAlBuffer* pBuffer) : m_pBuffer(pBuffer) { m_pBuffer->AddRef(); }

    HRESULT SetPosition(float x, float y, float z, DWORD) override
    {
        m_pBuffer->m_vPosition = {x, y, z};
        return Apply();
    }
    HRESULT GetPosition(DSVECTOR* p) override { return Get(p, m_pBuffer->m_vPosition); }
    HRESULT SetMinDistance(float f, DWORD) override { return SetDistance(m_pBuffer->m_fMinDistance, f); }
    HRESULT GetMinDistance(float* p) override { return Get(p, m_pBuffer->m_fMinDistance); }
    HRESULT SetMaxDistance(float f, DWORD) override { return SetDistance(m_pBuffer->m_fMaxDistance, f); }
    HRESULT GetMaxDistance(float* p) override { return Get(p, m_pBuffer->m_fMaxDistance); }
    HRESULT SetMode(DWORD dwMode, DWORD) override
    {
        if (dwMode > DS3DMODE_DISABLE)
            return DSERR_INVALIDPARAM;
        m_pBuffer->m_dwMode = dwMode;
        return Apply();
    }
    HRESULT GetMode(DWORD* p) override { return Get(p, m_pBuffer->m_dwMode); }

protected:
    ~CAl3DBuffer() override { m_pBuffer->Release(); }

private:
    HRESULT Apply()
    {
        m_pBuffer->ApplyPlacement();
        return DS_OK;
    }
    HRESULT SetDistance(float& fTarget, float f)
    {
        // Refuses 0, negative distances and NaN.
        if (!(f > 0.0f))
            return DSERR_INVALIDPARAM;
        fTarget = f;
        return Apply();
    }
    template <typename T> static HRESULT Get(T* p, const T& value)
    {
        if (!p)
            return DSERR_INVALIDPARAM;
        *p = value;
        return DS_OK;
    }

    CAlBuffer* m_pBuffer;
};

// Device

bool CAlDevice::Open()
{
    // The mode is fixed here for the life of the device.
    m_bLoopback = LoopbackMode();
    m_pDevice = m_bLoopback ? alcLoopbackOpenDeviceSOFT(nullptr) : alcOpenDevice(nullptr);
    if (!m_pDevice)
        return false;
    // Every loaded sound holds a source for each of its buffers, far more than OpenAL's
    // default of 256, though only the playing ones are mixed.
    const ALCint aAttributes[] = {ALC_MONO_SOURCES, kMaxSources, ALC_STEREO_SOURCES, kMaxStereoSources, 0};
    // Loopback output needs its format spelled out: stereo in 16-bit samples, which is what
    // Render's scratch buffer is sized for. Both lists must end with 0.
    const ALCint aLoopbackAttributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                          ALC_STEREO_SOFT,
                                          ALC_FORMAT_TYPE_SOFT,
                                          ALC_SHORT_SOFT,
                                          ALC_FREQUENCY,
                                          kLoopbackRate,
                                          ALC_MONO_SOURCES,
                                          kMaxSources,
                                          ALC_STEREO_SOURCES,
                                          kMaxStereoSources,
                                          0};
    // On failure the opened device stays in m_pDevice for the destructor to close.
    m_pContext = alcCreateContext(m_pDevice, m_bLoopback ? aLoopbackAttributes : aAttributes);
    if (!m_pContext)
        return false;
    MakeCurrent();
    // With rolloff 1 the gain is the minimum distance over the actual one: a minimum of 1 heard
    // from 4 away gives 0.25. Closer than the minimum it stays at 1.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    ApplyListener();
    // Only loopback devices are listed, so that DirectSoundRenderLoopback leaves those with real
    // output alone.
    if (m_bLoopback)
        LoopbackDevices().push_back(this);
    return true;
}

CAlDevice::~CAlDevice()
{
    // Does nothing for a device that was never listed.
    std::erase(LoopbackDevices(), this);
    if (m_pContext)
    {
        // A context must not be current when it is destroyed. If another device's context is
        // current, it stays so.
        if (alcGetCurrentContext() == m_pContext)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_pContext);
    }
    // Comes after the context, since OpenAL will not close a device that still has one.
    if (m_pDevice)
        alcCloseDevice(m_pDevice);
}

// Pulls the sound out in chunks and discards it; the effect is that playback advances. 10000
// frames are rendered as 4096, 4096 and 1808, with two samples to a frame.
void CAlDevice::Render(UINT nFrames)
{
    std::vector<ALshort> samples(static_cast<size_t>(std::min<UINT>(nFrames, 4096)) * 2);
    while (nFrames > 0)
    {
        const UINT nChunk = std::min<UINT>(nFrames, 4096);
        alcRenderSamplesSOFT(m_pDevice, samples.data(), static_cast<ALCsizei>(nChunk));
        nFrames -= nChunk;
    }
}

HRESULT CAlDevice::GetCaps(DSCAPS* pCaps)
{
    // The caller must fill in dwSize beforehand, as the check relies on it.
    if (!pCaps || pCaps->dwSize != sizeof(DSCAPS))
        return DSERR_INVALIDPARAM;
    *pCaps = {sizeof(DSCAPS), 0, DSBFREQUENCY_MIN, DSBFREQUENCY_MAX, 256};
    return DS_OK;
}

// Sends the stored listener settings to OpenAL after each change. It needs a valid context, so
// Open calls it only once the context exists.
void CAlDevice::ApplyListener()
{
    MakeCurrent();
    ALfloat aPosition[3];
    ALfloat aVelocity[3];
    ALfloat aOrientation[6];
    ToAl(m_listener.vPosition.x, m_listener.vPosition.y, m_listener.vPosition.z, aPosition);
    ToAl(m_listener.vVelocity.x, m_listener.vVelocity.y, m_listener.vVelocity.z, aVelocity);
    ToAl(m_listener.vOrientFront.x, m_listener.vOrientFront.y, m_listener.vOrientFront.z, aOrientation);
    // AL_ORIENTATION takes six floats, the front vector first and the up vector after it.
    ToAl(m_listener.vOrientTop.x, m_listener.vOrientTop.y, m_listener.vOrientTop.z, aOrientation + 3);
    alListenerfv(AL_POSITION, aPosition);
    alListenerfv(AL_VELOCITY, aVelocity);
    alListenerfv(AL_ORIENTATION, aOrientation);
    alDopplerFactor(m_listener.flDopplerFactor);
    // OpenAL keeps the rolloff factor per source, so a new value takes effect only when every
    // buffer is placed again.
    for (CAlBuffer* pBuffer : m_buffers)
        pBuffer->ApplyPlacement();
}

HRESULT CAlDevice::CreateSoundBuffer(const DSBUFFERDESC* pDesc, IDirectSoundBuffer** ppBuffer,
                                     IUnknown* pOuter)
{
    if (!pDesc || !ppBuffer || pOuter || pDesc->dwSize != sizeof(DSBUFFERDESC))
        return DSERR_INVALIDPARAM;
    *ppBuffer = nullptr;
    auto pSamples = std::make_shared<SSharedSamples>();
    if (pDesc->dwFlags & DSBCAPS_PRIMARYBUFFER)
    {
        // A primary buffer must come without size or format; its format can be set later through
        // SetFormat.
        if (pDesc->dwBufferBytes != 0 || pDesc->lpwfxFormat)
            return DSERR_INVALIDPARAM;
        // The default is 16-bit stereo at 22050 Hz: 2 channels * 2 bytes = 4 bytes a frame, and
        // 22050 * 4 = 88200 bytes a second.
        pSamples->format = {WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
    }
    else
    {
        if (!pDesc->lpwfxFormat || pDesc->dwBufferBytes < DSBSIZE_MIN || pDesc->dwBufferBytes > DSBSIZE_MAX)
            return DSERR_INVALIDPARAM;
        if (AlFormat(*pDesc->lpwfxFormat) == AL_NONE || pDesc->lpwfxFormat->nSamplesPerSec == 0)
            return DSERR_BADFORMAT;
        pSamples->format = *pDesc->lpwfxFormat;
        pSamples->format.cbSize = 0;
        // Computed anew rather than taken from the caller, because seeking and uploading round by
        // it: 16-bit stereo gives 2 * 16 / 8 = 4.
        pSamples->format.nBlockAlign =
            static_cast<WORD>(pSamples->format.nChannels * pSamples->format.wBitsPerSample / 8);
        try
        {
            pSamples->bytes.assign(pDesc->dwBufferBytes, 0);
        }
        catch (const std::bad_alloc&)
        {
            return DSERR_OUTOFMEMORY;
        }
        MakeCurrent();
        alGenBuffers(1, &pSamples->nBuffer);
        if (alGetError() != AL_NO_ERROR)
            return DSERR_OUTOFMEMORY;
    }
    // The constructor uploads the samples, as the new buffer is the first member of its group.
    return Hand(new CAlBuffer(this, pDesc->dwFlags, std::move(pSamples)), ppBuffer);
}

HRESULT CAlDevice::DuplicateSoundBuffer(IDirectSoundBuffer* pOriginal, IDirectSoundBuffer** ppDuplicate)
{
    // The cast yields null both for a null pointer and for an object of another class, so the next
    // check covers the two.
    auto* pSource = dynamic_cast<CAlBuffer*>(pOriginal);
    if (!pSource || !ppDuplicate || pSource->Device() != this)
        return DSERR_INVALIDPARAM;
    if (pSource->Flags() & (DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLFX))
        return DSERR_INVALIDCALL;
    // Only the shared pointer is copied, so samples written through either buffer are heard from
    // both. Each has its own source and can play independently.
    return Hand(new CAlBuffer(this, pSource->Flags(), pSource->Samples()), ppDuplicate);
}

HRESULT CAlDevice::Hand(CAlBuffer* pBuffer, IDirectSoundBuffer** ppBuffer)
{
    if (!pBuffer->IsValid())
    {
        // Drops the only reference, so the destructor runs and gives back the device reference and
        // any OpenAL buffer left without members.
        pBuffer->Release();
        return DSERR_OUTOFMEMORY;
    }
    *ppBuffer = pBuffer;
    return DS_OK;
}

// Listener

HRESULT CAlListener::GetAllParameters(DS3DLISTENER* pListener)
{
    if (!pListener || pListener->dwSize != sizeof(DS3DLISTENER))
        return DSERR_INVALIDPARAM;
    *pListener = m_pDevice->Listener();
    return DS_OK;
}

HRESULT CAlListener::SetAllParameters(const DS3DLISTENER* pListener, DWORD)
{
    if (!pListener || pListener->dwSize != sizeof(DS3DLISTENER))
        return DSERR_INVALIDPARAM;
    // Replaces all settings in one step. The size field was checked above, so the stored copy
    // keeps a valid one for GetAllParameters.
    m_pDevice->Listener() = *pListener;
    m_pDevice->ApplyListener();
    return DS_OK;
}

// Buffers

CAlBuffer::CAlBuffer(CAlDevice* pDevice, DWORD dwFlags, std::shared_ptr<SSharedSamples> pSamples)
    : m_pDevice(pDevice), m_dwFlags(dwFlags), m_pSamples(std::move(pSamples))
{
    // Keeps the device and its context alive until the destructor has finished with them.
    m_pDevice->AddRef();
    if (IsPrimary())
        return;
    m_pDevice->MakeCurrent();
    // Clears any older error, so that the check below speaks only for alGenSources.
    alGetError();
    alGenSources(1, &m_nSource);
    if (alGetError() != AL_NO_ERROR)
    {
        // Returns before joining the group or the device's list, so IsValid is false and Hand
        // releases the buffer.
        m_nSource = 0;
        return;
    }
    m_pSamples->members.push_back(this);
    // The first member uploads the samples, which also attaches its source. Later ones just attach
    // to the existing buffer, since an upload would stop every source already in the group.
    if (m_pSamples->members.size() == 1)
        Upload();
    else
        alSourcei(m_nSource, AL_BUFFER, static_cast<ALint>(m_pSamples->nBuffer));
    m_pDevice->Register(this);
    ApplyPlacement();
}

CAlBuffer::~CAlBuffer()
{
    // IsValid is also true for a primary buffer, which has no source to clean up, hence the second
    // test.
    if (IsValid() && !IsPrimary())
    {
        m_pDevice->MakeCurrent();
        m_pDevice->Unregister(this);
        alSourceStop(m_nSource);
        // The source lets go of the shared buffer, which OpenAL will not delete while it is
        // attached.
        alSourcei(m_nSource, AL_BUFFER, 0);
        alDeleteSources(1, &m_nSource);
        std::erase(m_pSamples->members, this);
    }
    // The last member to go deletes the OpenAL buffer. This also covers a new buffer that never
    // got a source, while a failed duplicate leaves the samples to the original.
    if (!IsPrimary() && m_pSamples->members.empty() && m_pSamples->nBuffer != 0)
    {
        m_pDevice->MakeCurrent();
        alDeleteBuffers(1, &m_pSamples->nBuffer);
        m_pSamples->nBuffer = 0;
    }
    // Must come last: it may destroy the device, and the calls above need its context.
    m_pDevice->Release();
}

HRESULT CAlBuffer::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_INVALIDARG;
    *ppv = nullptr;
    // The listener comes from a 3-D primary buffer and the 3-D view from a 3-D secondary one; each
    // request creates a new object.
    if (riid == IID_IDirectSound3DListener && IsPrimary() && Is3D())
        *ppv = static_cast<IDirectSound3DListener*>(new CAlListener(m_pDevice));
    else if (riid == IID_IDirectSound3DBuffer && !IsPrimary() && Is3D())
        *ppv = static_cast<IDirectSound3DBuffer*>(new CAl3DBuffer(this));
    else if (riid == IID_IDirectSoundBuffer || riid == IID_IUnknown)
    {
        // Only this case adds a reference, because the others hand over a newly made object.
        AddRef();
        *ppv = static_cast<IDirectSoundBuffer*>(this);
    }
    return *ppv ? S_OK : E_NOINTERFACE;
}

ALint CAlBuffer::State() const
{
    // A primary buffer has no source to ask and counts as always playing.
    if (IsPrimary())
        return AL_PLAYING;
    // Play, Stop and the position methods rely on this to make the context current for their own
    // OpenAL calls.
    m_pDevice->MakeCurrent();
    ALint nState = AL_INITIAL;
    alGetSourcei(m_nSource, AL_SOURCE_STATE, &nState);
    return nState;
}

HRESULT CAlBuffer::GetStatus(DWORD* pStatus)
{
    if (!pStatus)
        return DSERR_INVALIDPARAM;
    *pStatus = 0;
    // A paused source reports 0, so a buffer looks stopped after Stop.
    if (State() == AL_PLAYING)
        *pStatus = DSBSTATUS_PLAYING | (m_bLooping ? DSBSTATUS_LOOPING : 0);
    return DS_OK;
}

HRESULT CAlBuffer::Play(DWORD, DWORD, DWORD dwFlags)
{
    if (IsPrimary())
        return DS_OK;
    m_bLooping = (dwFlags & DSBPLAY_LOOPING) != 0;
    // Must be read before alSourcePlay changes the state. A paused source carries on from where it
    // was, and any other starts from the beginning or from the pending offset.
    const bool bResume = State() == AL_PAUSED;
    alSourcei(m_nSource, AL_LOOPING, m_bLooping ? AL_TRUE : AL_FALSE);
    alSourcePlay(m_nSource);
    // A stopped or finished source starts over; a position set meanwhile applies once playing.
    if (!bResume && m_dwPendingOffset != 0)
        alSourcei(m_nSource, AL_BYTE_OFFSET, static_cast<ALint>(m_dwPendingOffset));
    m_dwPendingOffset = 0;
    return alGetError() == AL_NO_ERROR ? DS_OK : DSERR_GENERIC;
}

HRESULT CAlBuffer::Stop()
{
    // Pausing rather than stopping keeps the position, so the next Play resumes there.
    if (!IsPrimary() && State() == AL_PLAYING)
        alSourcePause(m_nSource);
    return DS_OK;
}

HRESULT CAlBuffer::GetCurrentPosition(DWORD* pPlay, DWORD* pWrite)
{
    if (IsPrimary())
        return DSERR_INVALIDCALL;
    // A source that is neither playing nor paused has no useful offset of its own, so the position
    // waiting for the next Play is reported.
    DWORD dwPosition = m_dwPendingOffset;
    const ALint nState = State();
    if (nState == AL_PLAYING || nState == AL_PAUSED)
    {
        ALint nOffset = 0;
        alGetSourcei(m_nSource, AL_BYTE_OFFSET, &nOffset);
        dwPosition = static_cast<DWORD>(std::max(nOffset, 0));
    }
    if (pPlay)
        *pPlay = dwPosition;
    // There is no separate write cursor; both positions are the same.
    if (pWrite)
        *pWrite = dwPosition;
    return DS_OK;
}

HRESULT CAlBuffer::SetCurrentPosition(DWORD dwPosition)
{
    if (IsPrimary())
        return DSERR_INVALIDCALL;
    // The last valid position is one byte short of the size.
    if (dwPosition >= m_pSamples->bytes.size())
        return DSERR_INVALIDPARAM;
    const DWORD dwAlign = std::max<DWORD>(m_pSamples->format.nBlockAlign, 1);
    // Rounds down to the start of a frame: with 4 bytes a frame, 1003 becomes 1000.
    dwPosition -= dwPosition % dwAlign;
    const ALint nState = State();
    // A playing or paused source moves at once. Otherwise the offset is kept for Play to apply.
    if (nState == AL_PLAYING || nState == AL_PAUSED)
    {
        alSourcei(m_nSource, AL_BYTE_OFFSET, static_cast<ALint>(dwPosition));
        m_dwPendingOffset = 0;
    }
    else
        m_dwPendingOffset = dwPosition;
    return DS_OK;
}

HRESULT CAlBuffer::SetVolume(LONG nVolume)
{
    if (nVolume < DSBVOLUME_MIN || nVolume > DSBVOLUME_MAX)
        return DSERR_INVALIDPARAM;
    m_nVolume = nVolume;
    // A primary buffer only remembers its volume, as it has no source to apply it to.
    if (!IsPrimary())
    {
        m_pDevice->MakeCurrent();
        alSourcef(m_nSource, AL_GAIN, MillibelsToGain(nVolume));
    }
    return DS_OK;
}

HRESULT CAlBuffer::SetPan(LONG nPan)
{
    if (nPan < DSBPAN_LEFT || nPan > DSBPAN_RIGHT)
        return DSERR_INVALIDPARAM;
    m_nPan = nPan;
    // The pan is heard as a position, and only while the buffer is not placed in 3-D.
    ApplyPlacement();
    return DS_OK;
}

HRESULT CAlBuffer::GetFrequency(DWORD* pFrequency)
{
    // Without an override, the rate of the samples is reported.
    return Get(pFrequency, m_dwFrequency ? m_dwFrequency : m_pSamples->format.nSamplesPerSec);
}

HRESULT CAlBuffer::SetFrequency(DWORD dwFrequency)
{
    if (IsPrimary())
        return DSERR_INVALIDCALL;
    if (dwFrequency != DSBFREQUENCY_ORIGINAL &&
        (dwFrequency < DSBFREQUENCY_MIN || dwFrequency > DSBFREQUENCY_MAX))
        return DSERR_INVALIDPARAM;
    m_dwFrequency = dwFrequency;
    m_pDevice->MakeCurrent();
    // The pitch is the wanted rate over the recorded one: 44100 for samples at 22050 gives 2. The
    // divisor cannot be 0, as CreateSoundBuffer refuses such a format.
    const float fPitch =
        dwFrequency ? static_cast<float>(dwFrequency) / m_pSamples->format.nSamplesPerSec : 1.0f;
    alSourcef(m_nSource, AL_PITCH, fPitch);
    return DS_OK;
}

HRESULT CAlBuffer::GetFormat(WAVEFORMATEX* pFormat, DWORD dwSize, DWORD* pWritten)
{
    const DWORD dwCopy = std::min<DWORD>(dwSize, sizeof(WAVEFORMATEX));
    if (pFormat)
        std::memcpy(pFormat, &m_pSamples->format, dwCopy);
    // With a null pFormat the full size is reported, so a caller can ask for it before copying.
    if (pWritten)
        *pWritten = pFormat ? dwCopy : static_cast<DWORD>(sizeof(WAVEFORMATEX));
    return DS_OK;
}

// Only the primary buffer takes a format; OpenAL mixes at the device's own rate anyway.
HRESULT CAlBuffer::SetFormat(const WAVEFORMATEX* pFormat)
{
    if (!IsPrimary())
        return DSERR_INVALIDCALL;
    if (!pFormat || AlFormat(*pFormat) == AL_NONE)
        return DSERR_BADFORMAT;
    // The format is only stored, for GetFormat to return.
    m_pSamples->format = *pFormat;
    return DS_OK;
}

// Gives direct pointers into the samples shared with the duplicates. Nothing reaches OpenAL until
// Unlock.
HRESULT CAlBuffer::Lock(DWORD dwOffset, DWORD dwBytes, void** ppAudio1, DWORD* pBytes1, void** ppAudio2,
                        DWORD* pBytes2, DWORD dwFlags)
{
    if (IsPrimary())
        return DSERR_INVALIDCALL;
    const DWORD dwSize = static_cast<DWORD>(m_pSamples->bytes.size());
    if (dwFlags & DSBLOCK_ENTIREBUFFER)
    {
        dwOffset = 0;
        dwBytes = dwSize;
    }
    // The length may not exceed the whole buffer, so a lock wraps at most once and its two parts
    // never overlap.
    if (!ppAudio1 || !pBytes1 || dwOffset >= dwSize || dwBytes == 0 || dwBytes > dwSize)
        return DSERR_INVALIDPARAM;
    // A lock that runs past the end wraps round to the start, as in a ring buffer.
    const DWORD dwFirst = std::min(dwBytes, dwSize - dwOffset);
    *ppAudio1 = m_pSamples->bytes.data() + dwOffset;
    *pBytes1 = dwFirst;
    // With 1000 bytes, a lock of 300 at offset 800 gives 200 bytes there and 100 at the start.
    // Without a wrap the second part is null with length 0.
    if (ppAudio2)
        *ppAudio2 = dwFirst < dwBytes ? m_pSamples->bytes.data() : nullptr;
    if (pBytes2)
        *pBytes2 = dwBytes - dwFirst;
    return DS_OK;
}

HRESULT CAlBuffer::Unlock(void* pAudio1, DWORD, void*, DWORD)
{
    if (IsPrimary())
        return DSERR_INVALIDCALL;
    if (!pAudio1)
        return DSERR_INVALIDPARAM;
    // The whole buffer is uploaded whatever part was locked, so the byte counts are not needed.
    Upload();
    return DS_OK;
}

// OpenAL refuses new data for a buffer that a source holds, so every source of the group lets
// go of it for the upload and takes it back afterwards.
void CAlBuffer::Upload()
{
    m_pDevice->MakeCurrent();
    SSharedSamples& samples = *m_pSamples;
    for (CAlBuffer* pMember : samples.members)
    {
        // OpenAL refuses to change the buffer of a playing or paused source, so it is stopped
        // first.
        alSourceStop(pMember->m_nSource);
        alSourcei(pMember->m_nSource, AL_BUFFER, 0);
    }
    const size_t nAlign = std::max<size_t>(samples.format.nBlockAlign, 1);
    // OpenAL takes whole frames only: 1002 bytes at 4 a frame upload as 1000.
    const size_t nBytes = samples.bytes.size() - samples.bytes.size() % nAlign;
    alBufferData(samples.nBuffer, AlFormat(samples.format), samples.bytes.data(),
                 static_cast<ALsizei>(nBytes), static_cast<ALsizei>(samples.format.nSamplesPerSec));
    for (CAlBuffer* pMember : samples.members)
        alSourcei(pMember->m_nSource, AL_BUFFER, static_cast<ALint>(samples.nBuffer));
    // Clears the error state so that a later check, such as the one in Play, reports only its own
    // calls.
    alGetError();
}

// A plain buffer sits at the listener, moved left or right by its pan; a 3-D buffer is placed in
// the world and fades with distance by the listener's rolloff.
void CAlBuffer::ApplyPlacement()
{
    if (IsPrimary())
        return;
    m_pDevice->MakeCurrent();
    ALfloat aPosition[3] = {0, 0, 0};
    if (Is3D() && m_dwMode != DS3DMODE_DISABLE)
    {
        ToAl(m_vPosition.x, m_vPosition.y, m_vPosition.z, aPosition);
        // In head-relative mode the position counts from the listener, otherwise from the world's
        // origin.
        alSourcei(m_nSource, AL_SOURCE_RELATIVE, m_dwMode == DS3DMODE_HEADRELATIVE ? AL_TRUE : AL_FALSE);
        alSourcef(m_nSource, AL_REFERENCE_DISTANCE, m_fMinDistance);
        alSourcef(m_nSource, AL_MAX_DISTANCE, m_fMaxDistance);
        alSourcef(m_nSource, AL_ROLLOFF_FACTOR, m_pDevice->Listener().flRolloffFactor);
    }
    else
    {
        // The full pan range maps to a quarter turn either way at distance 1: 0 lies straight
        // ahead, 5000 at 45 degrees with x about 0.71, and 10000 fully to the right.
        const double fAngle = m_nPan / 10000.0 * (M_PI / 2.0);
        ToAl(static_cast<float>(std::sin(fAngle)), 0.0f, static_cast<float>(std::cos(fAngle)), aPosition);
        alSourcei(m_nSource, AL_SOURCE_RELATIVE, AL_TRUE);
        // Turns fading off, and must be set each time because a 3-D buffer switched to the
        // disabled mode still has its earlier factor.
        alSourcef(m_nSource, AL_ROLLOFF_FACTOR, 0.0f);
    }
    alSourcefv(m_nSource, AL_POSITION, aPosition);
}
} // namespace

HRESULT DirectSoundCreate8(LPCGUID pDevice, IDirectSound8** ppDS, IUnknown* pOuter)
{
    // Only the default device is offered, asked for by a null pointer or by GUID_NULL.
    if (!ppDS || pOuter || (pDevice && !(*pDevice == GUID_NULL)))
        return DSERR_INVALIDPARAM;
    *ppDS = nullptr;
    auto* pAlDevice = new CAlDevice();
    if (!pAlDevice->Open())
    {
        // Release runs the destructor, which closes whatever Open had managed to open.
        pAlDevice->Release();
        return DSERR_NODRIVER;
    }
    *ppDS = pAlDevice;
    return DS_OK;
}

// Call this before DirectSoundCreate8; devices already open keep their mode.
void DirectSoundSetLoopback(bool bLoopback)
{
    LoopbackMode() = bLoopback;
}

// Advances each open loopback device by the full nFrames, one after another, and leaves the last
// one's context current.
void DirectSoundRenderLoopback(UINT nFrames)
{
    for (CAlDevice* pDevice : LoopbackDevices())
    {
        pDevice->MakeCurrent();
        pDevice->Render(nFrames);
    }
}
