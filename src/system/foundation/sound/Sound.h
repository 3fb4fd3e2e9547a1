#pragma once
// CSound: one loaded sound held in a set of identical DirectSound buffers, so that several
// copies can play at once. A wave sound keeps its wave file to refill a lost buffer; an Ogg
// sound is decoded whole into its one buffer when it is made.

#include "platform/dsound/DSound.h"

#include <memory>
#include <vector>

class CRiffWaveFile;
struct OggVorbis_File;

// The source path that every guarded DirectSound call of the sound layer carries.
inline constexpr const char* DSUTIL_SOURCE_PATH = "System/Sm/dsutil";

class CSound
{
public:
    // Takes over the buffers and the wave file, and fills the first buffer once from the wave
    // (duplicates share its data).
    CSound(LPDIRECTSOUNDBUFFER* apDSBuffer, DWORD dwDSBufferSize, DWORD dwNumBuffers,
           std::unique_ptr<CRiffWaveFile> pWaveFile, DWORD dwCreationFlags);
    // Takes over the one buffer and decodes the whole stream into it; the decoder is cleared
    // (which closes its file) before the constructor returns.
    CSound(LPDIRECTSOUNDBUFFER pDSBuffer, DWORD dwDSBufferSize, OggVorbis_File* pDecoder,
           DWORD dwCreationFlags);
    virtual ~CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    // Playing
    HRESULT Play(DWORD dwPriority = 0, DWORD dwFlags = 0, LONG lVolume = 0, LONG lFrequency = -1,
                 LONG lPan = 0);
    bool IsAnyBufferPlaying() const;

    // Buffers
    LPDIRECTSOUNDBUFFER PickFreeBuffer() const;
    int PickFreeBufferIndex() const;
    LPDIRECTSOUNDBUFFER GetBufferAt(DWORD dwIndex) const;
    HRESULT Query3DBuffer(DWORD dwIndex, LPDIRECTSOUND3DBUFFER* ppDS3DBuffer) const;
    DWORD GetBufferCount() const { return static_cast<DWORD>(m_apDSBuffer.size()); }
    DWORD GetBufferSize() const { return m_dwDSBufferSize; }
    DWORD GetCreationFlags() const { return m_dwCreationFlags; }

    // Lost buffers
    // A lost buffer is asked to restore itself up to RESTORE_TRIES more times, RESTORE_WAIT_MS
    // apart; the failure is returned when it never comes back.
    static constexpr int RESTORE_TRIES = 20;
    static constexpr int RESTORE_WAIT_MS = 10;
    HRESULT RestoreLostBuffer(LPDIRECTSOUNDBUFFER pDSB, bool* pbWasRestored) const;
    HRESULT FillBuffer(LPDIRECTSOUNDBUFFER pDSB, bool bRepeatWavIfBufferLarger) const;

private:
    void DecodeOgg();

    std::vector<LPDIRECTSOUNDBUFFER> m_apDSBuffer;
    DWORD m_dwDSBufferSize = 0;
    std::unique_ptr<CRiffWaveFile> m_pWaveFile;
    OggVorbis_File* m_pDecoder = nullptr;
    DWORD m_dwCreationFlags = 0;
};
