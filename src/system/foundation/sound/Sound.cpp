/*
 * Fills DirectSound buffers with a sound's samples, plays them and brings them back when the
 * device has lost them. Wave data is copied through the kept wave file and can be copied again at
 * any time, while an Ogg stream is decoded once during construction and its decoder is then gone.
 * Playing picks a buffer, restores it if needed, refills it if it was restored, and only then sets
 * its controls and starts it. All fills of one sound share the wave file's read position, so each
 * rewinds it first.
 */
#include "system/foundation/sound/Sound.h"

#include "platform/engine/D3DWatch.h"
#include "system/foundation/sound/RiffWaveFile.h"
#include "system/foundation/sound/VorbisLibrary.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

// A null array gives a sound without buffers; Play then returns CO_E_NOTINITIALIZED and the
// lookups return null or -1.
CSound::CSound(LPDIRECTSOUNDBUFFER* apDSBuffer, DWORD dwDSBufferSize, DWORD dwNumBuffers,
               std::unique_ptr<CRiffWaveFile> pWaveFile, DWORD dwCreationFlags)
    : m_apDSBuffer(apDSBuffer, apDSBuffer + (apDSBuffer ? dwNumBuffers : 0)),
      m_dwDSBufferSize(dwDSBufferSize), m_pWaveFile(std::move(pWaveFile)), m_dwCreationFlags(dwCreationFlags)
{
    if (m_apDSBuffer.empty())
        return;
    // Duplicates share the first buffer's data; buffers with effects cannot be duplicated, so
    // each of them is filled on its own or it would play silence.
    const size_t nToFill = (m_dwCreationFlags & DSBCAPS_CTRLFX) ? m_apDSBuffer.size() : 1;
    for (size_t i = 0; i < nToFill; ++i)
        FillBuffer(m_apDSBuffer[i], false);
}

CSound::CSound(LPDIRECTSOUNDBUFFER pDSBuffer, DWORD dwDSBufferSize, OggVorbis_File* pDecoder,
               DWORD dwCreationFlags)
    : m_apDSBuffer(1, pDSBuffer), m_dwDSBufferSize(dwDSBufferSize), m_pDecoder(pDecoder),
      m_dwCreationFlags(dwCreationFlags)
{
    DecodeOgg();
}

CSound::~CSound()
{
    // Releases the references taken over in the constructor. The wave file closes itself
    // afterwards, when its owner pointer is destroyed.
    for (LPDIRECTSOUNDBUFFER& pBuffer : m_apDSBuffer)
        CD3DWatch::SafeRelease(DSUTIL_SOURCE_PATH, __LINE__, &pBuffer);
}

// The fill stops at a full buffer, at the end of the stream, and at a decoding error, which
// would otherwise move the write offset backwards or loop for ever; what is left stays silent.
void CSound::DecodeOgg()
{
    if (!m_pDecoder)
        return;
    const SVorbisLibrary& lib = GetVorbisLibrary();
    void* pAudio = nullptr;
    DWORD dwAudioBytes = 0;
    LPDIRECTSOUNDBUFFER pBuffer = m_apDSBuffer[0];
    if (pBuffer && SUCCEEDED(pBuffer->Lock(0, m_dwDSBufferSize, &pAudio, &dwAudioBytes, nullptr, nullptr,
                                           DSBLOCK_ENTIREBUFFER)))
    {
        char* pTarget = static_cast<char*>(pAudio);
        DWORD dwOffset = 0;
        int nSection = 0;
        while (dwOffset < dwAudioBytes)
        {
            // One request is capped at 1 MiB, which keeps the cast to int valid for a buffer of
            // any size. The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples.
            const int nWanted = static_cast<int>(std::min<DWORD>(dwAudioBytes - dwOffset, 1 << 20));
            const long nRead = lib.ov_read(m_pDecoder, pTarget + dwOffset, nWanted, 0, 2, 1, &nSection);
            if (nRead <= 0 || nRead > nWanted)
                break;
            dwOffset += static_cast<DWORD>(nRead);
        }
        pBuffer->Unlock(pAudio, dwAudioBytes, nullptr, 0);
    }
    // Runs even when the buffer was missing or could not be locked, so the decoder is released on
    // every path. It must have been allocated with new.
    lib.ov_clear(m_pDecoder);
    delete m_pDecoder;
    m_pDecoder = nullptr;
}

HRESULT CSound::Play(DWORD dwPriority, DWORD dwFlags, LONG lVolume, LONG lFrequency, LONG lPan)
{
    if (m_apDSBuffer.empty())
        return CO_E_NOTINITIALIZED;
    LPDIRECTSOUNDBUFFER pDSB = PickFreeBuffer();
    if (!pDSB)
        return E_FAIL;
    bool bRestored = false;
    // A buffer that was not lost gives S_FALSE, which counts as success, so the separate flag
    // decides whether to refill. Restoring returns the memory but not the samples.
    HRESULT hr = RestoreLostBuffer(pDSB, &bRestored);
    if (FAILED(hr))
        return hr;
    if (bRestored && FAILED(hr = FillBuffer(pDSB, false)))
        return hr;
    // Each control is touched only when the buffer was created with it, since DirectSound refuses
    // the call otherwise. A frequency of -1 keeps the current one.
    if (m_dwCreationFlags & DSBCAPS_CTRLVOLUME)
        pDSB->SetVolume(lVolume);
    if (lFrequency != -1 && (m_dwCreationFlags & DSBCAPS_CTRLFREQUENCY))
        pDSB->SetFrequency(static_cast<DWORD>(lFrequency));
    if (m_dwCreationFlags & DSBCAPS_CTRLPAN)
        pDSB->SetPan(lPan);
    return pDSB->Play(0, dwPriority, dwFlags);
}

bool CSound::IsAnyBufferPlaying() const
{
    for (LPDIRECTSOUNDBUFFER pBuffer : m_apDSBuffer)
    {
        DWORD dwStatus = 0;
        if (pBuffer && SUCCEEDED(pBuffer->GetStatus(&dwStatus)) && (dwStatus & DSBSTATUS_PLAYING))
            return true;
    }
    return false;
}

LPDIRECTSOUNDBUFFER CSound::PickFreeBuffer() const
{
    const int nIndex = PickFreeBufferIndex();
    return nIndex < 0 ? nullptr : m_apDSBuffer[static_cast<size_t>(nIndex)];
}

// The first buffer that is not playing; when all play, one taken at random (the C library's
// generator: this choice is not part of the simulation).
int CSound::PickFreeBufferIndex() const
{
    if (m_apDSBuffer.empty())
        return -1;
    for (size_t i = 0; i < m_apDSBuffer.size(); ++i)
    {
        DWORD dwStatus = 0;
        // A null slot or a failed status query does not count as free. A lost buffer that is not
        // playing does, and Play then restores it.
        if (m_apDSBuffer[i] && SUCCEEDED(m_apDSBuffer[i]->GetStatus(&dwStatus)) &&
            !(dwStatus & DSBSTATUS_PLAYING))
            return static_cast<int>(i);
    }
    return std::rand() % static_cast<int>(m_apDSBuffer.size());
}

// The pointer is lent without an added reference, so the caller must not release it or use it
// after the sound is gone.
LPDIRECTSOUNDBUFFER CSound::GetBufferAt(DWORD dwIndex) const
{
    return dwIndex < m_apDSBuffer.size() ? m_apDSBuffer[dwIndex] : nullptr;
}

HRESULT CSound::Query3DBuffer(DWORD dwIndex, LPDIRECTSOUND3DBUFFER* ppDS3DBuffer) const
{
    if (dwIndex >= m_apDSBuffer.size())
        return E_INVALIDARG;
    if (!m_apDSBuffer[dwIndex])
        return CO_E_NOTINITIALIZED;
    // QueryInterface adds a reference that the caller has to release.
    return m_apDSBuffer[dwIndex]->QueryInterface(IID_IDirectSound3DBuffer,
                                                 reinterpret_cast<void**>(ppDS3DBuffer));
}

// Returns S_FALSE when nothing was lost and S_OK after a successful restore. The calling thread
// sleeps between tries, so a buffer that stays lost can hold it up for about 20 x 10 = 200 ms.
HRESULT CSound::RestoreLostBuffer(LPDIRECTSOUNDBUFFER pDSB, bool* pbWasRestored) const
{
    if (!pDSB)
        return CO_E_NOTINITIALIZED;
    if (pbWasRestored)
        *pbWasRestored = false;
    DWORD dwStatus = 0;
    HRESULT hr = pDSB->GetStatus(&dwStatus);
    if (FAILED(hr))
        return hr;
    if (!(dwStatus & DSBSTATUS_BUFFERLOST))
        return S_FALSE;
    // The device hands a lost buffer back only once the application has the focus again; a
    // restore that keeps failing, or fails otherwise, is reported instead of waited on for ever.
    for (int nTry = 0; (hr = pDSB->Restore()) == DSERR_BUFFERLOST && nTry < RESTORE_TRIES; ++nTry)
        std::this_thread::sleep_for(std::chrono::milliseconds(RESTORE_WAIT_MS));
    if (FAILED(hr))
        return hr;
    if (pbWasRestored)
        *pbWasRestored = true;
    return S_OK;
}

HRESULT CSound::FillBuffer(LPDIRECTSOUNDBUFFER pDSB, bool bRepeatWavIfBufferLarger) const
{
    if (!m_pWaveFile || !pDSB)
        return CO_E_NOTINITIALIZED;
    HRESULT hr = RestoreLostBuffer(pDSB, nullptr);
    if (FAILED(hr))
        return hr;
    void* pLocked = nullptr;
    DWORD dwLockedSize = 0;
    // Locking from offset 0 gives one unbroken region, so no second pointer is needed for a
    // wrapped part.
    if (FAILED(hr = pDSB->Lock(0, m_dwDSBufferSize, &pLocked, &dwLockedSize, nullptr, nullptr, 0)))
        return hr;
    BYTE* pBytes = static_cast<BYTE*>(pLocked);
    // An earlier fill leaves the file position behind the samples it read; without the rewind a
    // refill could find nothing and write silence.
    m_pWaveFile->ResetFile();
    DWORD dwRead = 0;
    if (FAILED(hr = m_pWaveFile->Read(pBytes, dwLockedSize, &dwRead)))
    {
        // The buffer has to be unlocked on this path too before the error is returned.
        pDSB->Unlock(pLocked, dwLockedSize, nullptr, 0);
        return hr;
    }
    const WAVEFORMATEX* pwfx = m_pWaveFile->GetFormat();
    // Eight-bit wave samples are unsigned with their midpoint at 0x80, while wider ones are signed
    // around 0. Zero bytes in an 8-bit buffer would be full deflection and not silence.
    const BYTE bySilence = (pwfx && pwfx->wBitsPerSample == 8) ? 0x80 : 0;
    if (dwRead == 0)
        std::memset(pBytes, bySilence, dwLockedSize);
    else if (dwRead < dwLockedSize && !bRepeatWavIfBufferLarger)
        std::memset(pBytes + dwRead, bySilence, dwLockedSize - dwRead);
    else if (dwRead < dwLockedSize)
    {
        // Repeats the wave from its start until the buffer is full. With 600 bytes of samples and
        // a 1000-byte buffer, the second pass adds the first 400 again. A read that fails or
        // delivers nothing ends the loop, and the rest becomes silence.
        DWORD dwFilled = dwRead;
        while (dwFilled < dwLockedSize)
        {
            m_pWaveFile->ResetFile();
            if (FAILED(hr = m_pWaveFile->Read(pBytes + dwFilled, dwLockedSize - dwFilled, &dwRead)) ||
                dwRead == 0)
                break;
            dwFilled += dwRead;
        }
        if (dwFilled < dwLockedSize)
            std::memset(pBytes + dwFilled, bySilence, dwLockedSize - dwFilled);
    }
    pDSB->Unlock(pLocked, dwLockedSize, nullptr, 0);
    // A failed repeat read is still reported, although the buffer has been padded and unlocked by
    // then.
    return FAILED(hr) ? hr : S_OK;
}
