/*
 * Opens a DirectSound device and turns wave files, wave data in memory and Ogg files into CSound
 * objects. Initialize must succeed first, because the other methods work through the device it
 * stores and refuse while that pointer is null. The two wave routes differ only in how they open
 * their reader and then share one routine that makes the buffers. The Ogg route goes through the
 * Vorbis library loaded at run time, reads the stream's header to size a single buffer and hands
 * the open decoder to the sound. No samples are copied here: each sound receives its buffers
 * together with its source.
 */
#include "system/foundation/sound/SoundDevice.h"

#include "platform/engine/D3DWatch.h"
#include "platform/win32/PathResolver.h"
#include "system/foundation/sound/RiffWaveFile.h"
#include "system/foundation/sound/Sound.h"
#include "system/foundation/sound/VorbisLibrary.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace
{
// The four callbacks let the Vorbis decoder work on a stdio file. Its data source pointer is the
// FILE itself, and the stdio results are passed back unchanged.
size_t ReadCallback(void* ptr, size_t size, size_t nmemb, void* datasource)
{
    return std::fread(ptr, size, nmemb, static_cast<std::FILE*>(datasource));
}

int SeekCallback(void* datasource, ogg_int64_t offset, int whence)
{
    return std::fseek(static_cast<std::FILE*>(datasource), static_cast<long>(offset), whence);
}

int CloseCallback(void* datasource)
{
    // ov_clear calls this, so once a stream has opened, clearing the decoder also closes its file.
    return std::fclose(static_cast<std::FILE*>(datasource));
}

long TellCallback(void* datasource)
{
    return std::ftell(static_cast<std::FILE*>(datasource));
}

// Walks the whole vector, so after a partial failure it also passes on the slots that are still
// null.
void ReleaseAll(std::vector<LPDIRECTSOUNDBUFFER>& apBuffers)
{
    for (LPDIRECTSOUNDBUFFER& pBuffer : apBuffers)
        CD3DWatch::SafeRelease(DSUTIL_SOURCE_PATH, __LINE__, &pBuffer);
}
} // namespace

CSoundDevice::~CSoundDevice()
{
    CD3DWatch::SafeRelease(DSUTIL_SOURCE_PATH, __LINE__, &m_pDS);
}

HRESULT CSoundDevice::Initialize(HWND hWnd, DWORD dwCoopLevel)
{
    // A repeated call drops the earlier device first, since the member holds just one reference.
    CD3DWatch::SafeRelease(DSUTIL_SOURCE_PATH, __LINE__, &m_pDS);
    HRESULT hr = CD3DWatch::SafeDirectSoundCreate8(DSUTIL_SOURCE_PATH, __LINE__, nullptr, &m_pDS, nullptr);
    if (FAILED(hr))
        return hr;
    if (FAILED(hr = m_pDS->SetCooperativeLevel(hWnd, dwCoopLevel)))
        return hr;
    DSCAPS caps{};
    caps.dwSize = sizeof(DSCAPS);
    m_pDS->GetCaps(&caps);
    return S_OK;
}

// Works out the derived format fields from the three arguments. DirectSound accepts SetFormat only
// from a device whose cooperative level is at least DSSCL_PRIORITY, so the level given to
// Initialize decides whether this succeeds.
HRESULT CSoundDevice::SetPrimaryBufferFormat(DWORD dwPrimaryChannels, DWORD dwPrimaryFreq,
                                             DWORD dwPrimaryBitRate)
{
    if (!m_pDS)
        return CO_E_NOTINITIALIZED;
    // The size and format stay zero and null because DirectSound requires that of a primary
    // buffer; its format is set afterwards through SetFormat.
    DSBUFFERDESC dsbd{};
    dsbd.dwSize = sizeof(DSBUFFERDESC);
    dsbd.dwFlags = DSBCAPS_PRIMARYBUFFER;
    LPDIRECTSOUNDBUFFER pPrimary = nullptr;
    HRESULT hr =
        CD3DWatch::SafeCreateSoundBuffer(DSUTIL_SOURCE_PATH, __LINE__, m_pDS, &dsbd, &pPrimary, nullptr);
    if (FAILED(hr))
        return hr;
    WAVEFORMATEX wfx{};
    wfx.wFormatTag = WAVE_FORMAT_PCM;
    wfx.nChannels = static_cast<WORD>(dwPrimaryChannels);
    wfx.nSamplesPerSec = dwPrimaryFreq;
    wfx.wBitsPerSample = static_cast<WORD>(dwPrimaryBitRate);
    // For 2 channels, 22050 Hz and 16 bits, a block is 16 / 8 * 2 = 4 bytes and a second is 22050
    // * 4 = 88200 bytes.
    wfx.nBlockAlign = static_cast<WORD>(wfx.wBitsPerSample / 8 * wfx.nChannels);
    wfx.nAvgBytesPerSec = wfx.nSamplesPerSec * wfx.nBlockAlign;
    hr = pPrimary->SetFormat(&wfx);
    CD3DWatch::SafeRelease(DSUTIL_SOURCE_PATH, __LINE__, &pPrimary);
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CSoundDevice::Get3DListenerInterface(LPDIRECTSOUND3DLISTENER* ppDSListener)
{
    // The output is cleared before the device check, so from here on a failing call leaves the
    // caller with null and not an old pointer.
    if (!ppDSListener)
        return E_INVALIDARG;
    *ppDSListener = nullptr;
    if (!m_pDS)
        return CO_E_NOTINITIALIZED;
    DSBUFFERDESC dsbd{};
    dsbd.dwSize = sizeof(DSBUFFERDESC);
    // DSBCAPS_CTRL3D is what makes the primary buffer offer the listener interface.
    dsbd.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRL3D | DSBCAPS_MUTE3DATMAXDISTANCE;
    LPDIRECTSOUNDBUFFER pPrimary = nullptr;
    HRESULT hr =
        CD3DWatch::SafeCreateSoundBuffer(DSUTIL_SOURCE_PATH, __LINE__, m_pDS, &dsbd, &pPrimary, nullptr);
    if (FAILED(hr))
        return hr;
    hr = pPrimary->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(ppDSListener));
    // QueryInterface gave the listener a reference of its own, so the primary buffer can be let go
    // here on success and failure alike.
    CD3DWatch::SafeRelease(DSUTIL_SOURCE_PATH, __LINE__, &pPrimary);
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CSoundDevice::Create(CSound** ppSound, const char* pszWaveFileName, DWORD dwCreationFlags,
                             const GUID& guid3DAlgorithm, DWORD dwNumBuffers)
{
    if (!m_pDS)
        return CO_E_NOTINITIALIZED;
    if (!pszWaveFileName || !ppSound || dwNumBuffers < 1)
        return E_INVALIDARG;
    auto pWaveFile = std::make_unique<CRiffWaveFile>();
    pWaveFile->Open(pszWaveFileName, nullptr, CRiffWaveFile::WAVEFILE_READ);
    // The wave's data size becomes the size of every buffer, and an empty wave is refused before
    // DirectSound is asked for anything.
    const DWORD dwSize = pWaveFile->GetSize();
    if (dwSize == 0)
        return E_FAIL;
    const HRESULT hr =
        CreateFromWave(ppSound, pWaveFile.get(), dwSize, dwCreationFlags, guid3DAlgorithm, dwNumBuffers);
    // On success the sound already owns the reader, so the hold is dropped without deleting it. On
    // failure no sound exists and the unique_ptr deletes the reader.
    if (SUCCEEDED(hr))
        pWaveFile.release();
    return hr;
}

HRESULT CSoundDevice::CreateFromMemory(CSound** ppSound, BYTE* pbData, ULONG ulDataSize, LPWAVEFORMATEX pwfx,
                                       DWORD dwCreationFlags, const GUID& guid3DAlgorithm, DWORD dwNumBuffers)
{
    if (!m_pDS)
        return CO_E_NOTINITIALIZED;
    if (!pbData || !pwfx || !ppSound || dwNumBuffers < 1)
        return E_INVALIDARG;
    auto pWaveFile = std::make_unique<CRiffWaveFile>();
    pWaveFile->OpenFromMemory(pbData, ulDataSize, pwfx, CRiffWaveFile::WAVEFILE_READ);
    // The caller's byte count sizes the buffers directly, where Create asks the reader for it.
    const HRESULT hr =
        CreateFromWave(ppSound, pWaveFile.get(), ulDataSize, dwCreationFlags, guid3DAlgorithm, dwNumBuffers);
    if (SUCCEEDED(hr))
        pWaveFile.release();
    return hr;
}

// Makes the first buffer and the others (duplicates, or created alike when effects forbid
// duplicating), then the sound, which takes over the buffers and the wave file. On success the
// caller gives up its hold on the wave file.
HRESULT CSoundDevice::CreateFromWave(CSound** ppSound, CRiffWaveFile* pWaveFile, DWORD dwBufferBytes,
                                     DWORD dwCreationFlags, const GUID& guid3DAlgorithm, DWORD dwNumBuffers)
{
    std::vector<LPDIRECTSOUNDBUFFER> apBuffers;
    try
    {
        // Allocated before any DirectSound buffer exists, so running out of memory here leaves
        // nothing to release.
        apBuffers.assign(dwNumBuffers, nullptr);
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    DSBUFFERDESC dsbd{};
    dsbd.dwSize = sizeof(DSBUFFERDESC);
    dsbd.dwFlags = dwCreationFlags;
    dsbd.dwBufferBytes = dwBufferBytes;
    dsbd.guid3DAlgorithm = guid3DAlgorithm;
    dsbd.lpwfxFormat = pWaveFile->GetFormat();
    HRESULT hr =
        CD3DWatch::SafeCreateSoundBuffer(DSUTIL_SOURCE_PATH, __LINE__, m_pDS, &dsbd, &apBuffers[0], nullptr);
    // DS_NO_VIRTUALIZATION is a success code: the buffer exists, but without the requested 3-D
    // algorithm. It is kept now because the loop below overwrites hr, and the caller should still
    // learn of it.
    const HRESULT hrResult = hr == DS_NO_VIRTUALIZATION ? DS_NO_VIRTUALIZATION : S_OK;
    if (FAILED(hr))
        return hr;
    for (DWORD i = 1; i < dwNumBuffers; ++i)
    {
        // Duplicates share the sample memory of the first buffer, so filling one fills them all.
        // Buffers created separately for effects each have their own memory and must each be
        // filled.
        if (dwCreationFlags & DSBCAPS_CTRLFX)
            hr = CD3DWatch::SafeCreateSoundBuffer(DSUTIL_SOURCE_PATH, __LINE__, m_pDS, &dsbd, &apBuffers[i],
                                                  nullptr);
        else
            hr = CD3DWatch::SafeDuplicateSoundBuffer(DSUTIL_SOURCE_PATH, __LINE__, m_pDS, apBuffers[0],
                                                     &apBuffers[i]);
        if (FAILED(hr))
        {
            // One failed buffer gives up the whole set, so a sound never gets fewer buffers than
            // were asked for.
            ReleaseAll(apBuffers);
            return hr;
        }
    }
    *ppSound = new CSound(apBuffers.data(), dwBufferBytes, dwNumBuffers,
                          std::unique_ptr<CRiffWaveFile>(pWaveFile), dwCreationFlags);
    return hrResult;
}

// Success shows only in *ppSound. Nothing here clears it, so the caller must set it to null before
// the call.
bool CSoundDevice::CreateFromOgg(CSound** ppSound, const char* pszFileName, DWORD dwCreationFlags)
{
    // The library load stands last, so a bad argument or a missing device does not open the
    // library.
    if (!ppSound || !pszFileName || !m_pDS || !LoadVorbisLibrary())
        return false;
    const SVorbisLibrary& lib = GetVorbisLibrary();
    std::string sPath;
    std::FILE* pFile = ResolvePath(pszFileName, EPathOrigin::Program, sPath) == EPathVerdict::Ok
                           ? OpenRegularFile(sPath, "rb")
                           : nullptr;
    if (!pFile)
    {
        UnloadVorbisLibrary();
        return false;
    }
    // Allocated on the heap because the sound keeps the decoder after this function returns.
    auto pDecoder = std::make_unique<OggVorbis_File>();
    const ov_callbacks callbacks = {ReadCallback, SeekCallback, CloseCallback, TellCallback};
    if (lib.ov_open_callbacks(pFile, pDecoder.get(), nullptr, 0, callbacks) != 0)
    {
        UnloadVorbisLibrary();
        // A failed open leaves the file with the caller, so it is closed by hand here. The later
        // exits use ov_clear instead, which closes it through the callback.
        std::fclose(pFile);
        return false;
    }
    const vorbis_info* pInfo = lib.ov_info(pDecoder.get(), -1);
    // Counts samples per channel over the whole stream and is negative when the length cannot be
    // told. With DSBSIZE_MAX at 268435455 bytes, a stereo stream may have at most 268435455 / 4 =
    // 67108863 of them.
    const ogg_int64_t nSamples = lib.ov_pcm_total(pDecoder.get(), -1);
    // A stream that is not one or two channels, or whose length is unknown or too large for a
    // buffer, is refused here rather than sized from its header blindly.
    if (!pInfo || pInfo->channels < 1 || pInfo->channels > 2 || pInfo->rate <= 0 || nSamples <= 0 ||
        nSamples > static_cast<ogg_int64_t>(DSBSIZE_MAX / (pInfo->channels * 2)))
    {
        lib.ov_clear(pDecoder.get());
        return false;
    }
    WAVEFORMATEX wfx{};
    wfx.wFormatTag = WAVE_FORMAT_PCM;
    wfx.nChannels = static_cast<WORD>(pInfo->channels);
    wfx.nSamplesPerSec = static_cast<DWORD>(pInfo->rate);
    wfx.wBitsPerSample = 16;
    wfx.nBlockAlign = static_cast<WORD>(wfx.nChannels * 2);
    wfx.nAvgBytesPerSec = wfx.nSamplesPerSec * wfx.nBlockAlign;
    DSBUFFERDESC dsbd{};
    dsbd.dwSize = sizeof(DSBUFFERDESC);
    dsbd.dwFlags = dwCreationFlags;
    // One second of 44100 Hz stereo gives 44100 * 4 = 176400 bytes. The limit checked above keeps
    // this product within a DWORD.
    dsbd.dwBufferBytes = static_cast<DWORD>(nSamples) * wfx.nBlockAlign;
    dsbd.lpwfxFormat = &wfx;
    dsbd.guid3DAlgorithm = DS3DALG_DEFAULT;
    LPDIRECTSOUNDBUFFER pBuffer = nullptr;
    if (FAILED(
            CD3DWatch::SafeCreateSoundBuffer(DSUTIL_SOURCE_PATH, __LINE__, m_pDS, &dsbd, &pBuffer, nullptr)))
    {
        lib.ov_clear(pDecoder.get());
        return false;
    }
    *ppSound = new CSound(pBuffer, dsbd.dwBufferBytes, pDecoder.release(), dwCreationFlags);
    return false;
}
