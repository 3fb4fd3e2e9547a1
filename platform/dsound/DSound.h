/*
 * Declares what the sound code and the implementation behind it share: status codes, flags, plain
 * records and abstract interfaces. DirectSoundCreate8 yields the device, the device makes or
 * duplicates buffers, and QueryInterface on a buffer leads to its 3-D side or to the listener.
 * Samples go in between Lock and Unlock, and Play then starts them. Apart from reference counting,
 * the interface calls return a status to test with FAILED or SUCCEEDED and hand results back
 * through pointer parameters. An object starts with one reference, which its holder gives back
 * through Release.
 */
#pragma once
// The DirectSound 8 shapes the sound layer calls, on OpenAL Soft: a device, primary and
// secondary buffers, duplicates, 3-D buffers and the listener, with status, lock and unlock,
// volume in millibels, pan and frequency. Every secondary buffer is one OpenAL source;
// duplicates share one OpenAL buffer. Objects are reference counted like COM objects.

#include "platform/win32/Types.h"
#include "platform/win32/WindowHandle.h"

// Status codes
using HRESULT = std::int32_t;

// Turns the unsigned hex form of a code into the signed type. Codes from 0x80000000 up come out
// negative, which is what FAILED tests: 0x80070057 becomes -2147024809.
constexpr HRESULT MakeStatus(std::uint32_t nCode)
{
    return static_cast<HRESULT>(nCode);
}

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = MakeStatus(0x80004001u);
constexpr HRESULT E_NOINTERFACE = MakeStatus(0x80004002u);
constexpr HRESULT E_FAIL = MakeStatus(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = MakeStatus(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = MakeStatus(0x80070057u);
constexpr HRESULT CO_E_NOTINITIALIZED = MakeStatus(0x800401F0u);
constexpr HRESULT DS_OK = S_OK;
// Bit 31 is clear, so this is positive and counts as success: the buffer was made, but without the
// 3-D algorithm asked for.
constexpr HRESULT DS_NO_VIRTUALIZATION = MakeStatus(0x0878000Au);
// This and the next three share values with the general codes above, so one switch cannot have
// cases for both E_INVALIDARG and DSERR_INVALIDPARAM.
constexpr HRESULT DSERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DSERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DSERR_GENERIC = E_FAIL;
constexpr HRESULT DSERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DSERR_INVALIDCALL = MakeStatus(0x88780032u);
constexpr HRESULT DSERR_BADFORMAT = MakeStatus(0x88780064u);
constexpr HRESULT DSERR_NODRIVER = MakeStatus(0x88780078u);
constexpr HRESULT DSERR_BUFFERLOST = MakeStatus(0x88780096u);
constexpr HRESULT DSERR_UNINITIALIZED = MakeStatus(0x887800AAu);

inline bool FAILED(HRESULT hr)
{
    return hr < 0;
}
inline bool SUCCEEDED(HRESULT hr)
{
    return hr >= 0;
}

// Identifiers
struct GUID
{
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using REFIID = const GUID&;
using REFGUID = const GUID&;
using LPCGUID = const GUID*;
bool operator==(const GUID& a, const GUID& b);

extern const GUID GUID_NULL;
extern const GUID IID_IUnknown;
extern const GUID IID_IDirectSoundBuffer;
extern const GUID IID_IDirectSound3DBuffer;
extern const GUID IID_IDirectSound3DListener;
extern const GUID DS3DALG_DEFAULT;
extern const GUID DS3DALG_NO_VIRTUALIZATION;

// Formats
constexpr WORD WAVE_FORMAT_PCM = 1;

#pragma pack(push, 1)
// Packed to 14 bytes, so that wBitsPerSample follows directly in PCMWAVEFORMAT. With normal
// alignment the record would grow to 16 bytes and push that field along.
struct WAVEFORMAT
{
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
};
struct PCMWAVEFORMAT
{
    WAVEFORMAT wf;
    WORD wBitsPerSample;
};
struct WAVEFORMATEX
{
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    // For PCM this is nSamplesPerSec * nBlockAlign: 22050 Hz stereo 16-bit gives 22050 * 4 =
    // 88200.
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize; // extra format bytes that follow the record
};
#pragma pack(pop)
static_assert(sizeof(PCMWAVEFORMAT) == 16 && sizeof(WAVEFORMATEX) == 18);
using LPWAVEFORMATEX = WAVEFORMATEX*;

// Buffer capabilities, status, play and lock flags
constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x00000001;
constexpr DWORD DSBCAPS_STATIC = 0x00000002;
constexpr DWORD DSBCAPS_LOCHARDWARE = 0x00000004;
constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x00000008;
constexpr DWORD DSBCAPS_CTRL3D = 0x00000010;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x00000020;
constexpr DWORD DSBCAPS_CTRLPAN = 0x00000040;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x00000080;
constexpr DWORD DSBCAPS_CTRLPOSITIONNOTIFY = 0x00000100;
constexpr DWORD DSBCAPS_CTRLFX = 0x00000200;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;
constexpr DWORD DSBCAPS_MUTE3DATMAXDISTANCE = 0x00020000;

constexpr DWORD DSBSTATUS_PLAYING = 0x00000001;
constexpr DWORD DSBSTATUS_BUFFERLOST = 0x00000002;
// Differs from DSBPLAY_LOOPING: a looping buffer reports 1 | 4 = 5 here, while Play takes 1 to ask
// for the loop.
constexpr DWORD DSBSTATUS_LOOPING = 0x00000004;

constexpr DWORD DSBPLAY_LOOPING = 0x00000001;
constexpr DWORD DSBLOCK_FROMWRITECURSOR = 0x00000001;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x00000002;

constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;

constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;
// Hundredths of a decibel relative to full level: -2000 is -20 dB, a tenth of the amplitude. The
// top is 0, so volume can cut but not boost.
constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
constexpr LONG DSBPAN_LEFT = -10000;
constexpr LONG DSBPAN_RIGHT = 10000;
// Lies below DSBFREQUENCY_MIN, so it cannot be mistaken for a rate; in DirectSound it asks
// SetFrequency for the rate of the buffer's own format.
constexpr DWORD DSBFREQUENCY_ORIGINAL = 0;
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 200000;

constexpr DWORD DS3D_IMMEDIATE = 0;
// In DirectSound a 3-D setting made with this value waits for CommitDeferredSettings, so several
// changes take effect together.
constexpr DWORD DS3D_DEFERRED = 1;
constexpr DWORD DS3DMODE_NORMAL = 0;
constexpr DWORD DS3DMODE_HEADRELATIVE = 1;
constexpr DWORD DS3DMODE_DISABLE = 2;

// Records
struct DSVECTOR
{
    float x;
    float y;
    float z;
};

struct DSBUFFERDESC
{
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    LPWAVEFORMATEX lpwfxFormat;
    GUID guid3DAlgorithm;
};

struct DSCAPS
{
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwMinSecondarySampleRate;
    DWORD dwMaxSecondarySampleRate;
    DWORD dwMaxHwMixingAllBuffers;
};

struct DS3DLISTENER
{
    DWORD dwSize;
    DSVECTOR vPosition;
    DSVECTOR vVelocity;
    DSVECTOR vOrientFront;
    DSVECTOR vOrientTop;
    float flDistanceFactor;
    float flRolloffFactor;
    float flDopplerFactor;
};
// 4 + 4 * 12 + 3 * 4 = 64: the size field, four vectors and three factors, with no padding between
// them.
static_assert(sizeof(DS3DLISTENER) == 64);

// Interfaces
class IUnknown
{
public:
    // Not pure, so a derived interface may keep the base answer. In COM a pointer obtained here
    // carries its own reference and needs its own Release.
    virtual HRESULT QueryInterface(REFIID riid, void** ppv);
    ULONG AddRef();
    ULONG Release();

protected:
    IUnknown() = default;
    // Protected, so holders cannot delete an object and must use Release; virtual, so deleting
    // through the base still destroys the derived part.
    virtual ~IUnknown() = default;
    IUnknown(const IUnknown&) = delete;
    IUnknown& operator=(const IUnknown&) = delete;

private:
    // Starts at 1 for whoever created the object. By COM counting, AddRef, Release, Release then
    // takes it to 2, 1 and 0.
    ULONG m_nRefs = 1;
};

class IDirectSound3DListener : public IUnknown
{
public:
    virtual HRESULT GetAllParameters(DS3DLISTENER* pListener) = 0;
    virtual HRESULT SetAllParameters(const DS3DLISTENER* pListener, DWORD dwApply) = 0;
    virtual HRESULT SetPosition(float x, float y, float z, DWORD dwApply) = 0;
    virtual HRESULT SetOrientation(float xFront, float yFront, float zFront, float xTop, float yTop,
                                   float zTop, DWORD dwApply) = 0;
    virtual HRESULT SetVelocity(float x, float y, float z, DWORD dwApply) = 0;
    virtual HRESULT SetDistanceFactor(float fFactor, DWORD dwApply) = 0;
    virtual HRESULT SetRolloffFactor(float fFactor, DWORD dwApply) = 0;
    virtual HRESULT SetDopplerFactor(float fFactor, DWORD dwApply) = 0;
    virtual HRESULT CommitDeferredSettings() = 0;
};

class IDirectSound3DBuffer : public IUnknown
{
public:
    virtual HRESULT SetPosition(float x, float y, float z, DWORD dwApply) = 0;
    virtual HRESULT GetPosition(DSVECTOR* pPosition) = 0;
    virtual HRESULT SetMinDistance(float fMin, DWORD dwApply) = 0;
    virtual HRESULT GetMinDistance(float* pMin) = 0;
    virtual HRESULT SetMaxDistance(float fMax, DWORD dwApply) = 0;
    virtual HRESULT GetMaxDistance(float* pMax) = 0;
    virtual HRESULT SetMode(DWORD dwMode, DWORD dwApply) = 0;
    virtual HRESULT GetMode(DWORD* pMode) = 0;
};

class IDirectSoundBuffer : public IUnknown
{
public:
    virtual HRESULT GetStatus(DWORD* pStatus) = 0;
    virtual HRESULT Play(DWORD dwReserved, DWORD dwPriority, DWORD dwFlags) = 0;
    // Stops where the buffer is; the next Play goes on from there.
    virtual HRESULT Stop() = 0;
    virtual HRESULT Restore() = 0;
    // Both are byte offsets into the buffer. DirectSound's write cursor runs ahead of the play
    // cursor, and the bytes between them should not be overwritten during play.
    virtual HRESULT GetCurrentPosition(DWORD* pPlay, DWORD* pWrite) = 0;
    virtual HRESULT SetCurrentPosition(DWORD dwPosition) = 0;
    virtual HRESULT GetVolume(LONG* pVolume) = 0;
    virtual HRESULT SetVolume(LONG nVolume) = 0;
    virtual HRESULT GetPan(LONG* pPan) = 0;
    virtual HRESULT SetPan(LONG nPan) = 0;
    virtual HRESULT GetFrequency(DWORD* pFrequency) = 0;
    virtual HRESULT SetFrequency(DWORD dwFrequency) = 0;
    virtual HRESULT GetFormat(WAVEFORMATEX* pFormat, DWORD dwSize, DWORD* pWritten) = 0;
    virtual HRESULT SetFormat(const WAVEFORMATEX* pFormat) = 0;
    // Treats the buffer as a ring: in DirectSound, locking 300 bytes at offset 900 of a 1000-byte
    // buffer gives 100 bytes in the first part and 200 from the buffer's start in the second.
    // Without a wrap the second part is null with size 0.
    virtual HRESULT Lock(DWORD dwOffset, DWORD dwBytes, void** ppAudio1, DWORD* pBytes1, void** ppAudio2,
                         DWORD* pBytes2, DWORD dwFlags) = 0;
    // Takes back the pointers Lock gave, with the number of bytes really written to each part.
    virtual HRESULT Unlock(void* pAudio1, DWORD dwBytes1, void* pAudio2, DWORD dwBytes2) = 0;
};
using IDirectSoundBuffer8 = IDirectSoundBuffer;
using LPDIRECTSOUNDBUFFER = IDirectSoundBuffer*;
using LPDIRECTSOUND3DBUFFER = IDirectSound3DBuffer*;
using LPDIRECTSOUND3DLISTENER = IDirectSound3DListener*;

class IDirectSound8 : public IUnknown
{
public:
    virtual HRESULT SetCooperativeLevel(HWND hWnd, DWORD dwLevel) = 0;
    virtual HRESULT GetCaps(DSCAPS* pCaps) = 0;
    virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* pDesc, IDirectSoundBuffer** ppBuffer,
                                      IUnknown* pOuter) = 0;
    virtual HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* pOriginal, IDirectSoundBuffer** ppDuplicate) = 0;
};
using LPDIRECTSOUND8 = IDirectSound8*;

// Opens the default output (OpenAL Soft's choice, ALSOFT_DRIVERS names it) or, in loopback
// mode, a device that renders only when DirectSoundRenderLoopback is called.
HRESULT DirectSoundCreate8(LPCGUID pDevice, IDirectSound8** ppDS, IUnknown* pOuter);

// Loopback mode, for tests and headless runs that step time themselves: devices made while it
// is on mix 22050 Hz stereo 16-bit only when asked to render.
void DirectSoundSetLoopback(bool bLoopback);
// Renders nFrames frames of every open loopback device (22050 frames are one second of play).
void DirectSoundRenderLoopback(UINT nFrames);
