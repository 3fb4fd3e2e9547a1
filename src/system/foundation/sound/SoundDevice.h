#pragma once
// CSoundDevice: owns the DirectSound device, sets the primary buffer format, hands out the 3-D
// listener and makes sounds from wave files, wave data in memory and Ogg Vorbis files. Every
// DirectSound object is created and released through the guarded calls of CD3DWatch.

#include "platform/dsound/DSound.h"

class CSound;

class CSoundDevice
{
public:
    CSoundDevice() = default;
    ~CSoundDevice();
    CSoundDevice(const CSoundDevice&) = delete;
    CSoundDevice& operator=(const CSoundDevice&) = delete;

    // Set-up
    HRESULT Initialize(HWND hWnd, DWORD dwCoopLevel);
    LPDIRECTSOUND8 GetDirectSound() const { return m_pDS; }
    HRESULT SetPrimaryBufferFormat(DWORD dwPrimaryChannels, DWORD dwPrimaryFreq, DWORD dwPrimaryBitRate);
    // The caller releases the listener it gets.
    HRESULT Get3DListenerInterface(LPDIRECTSOUND3DLISTENER* ppDSListener);

    // Sounds. On failure *ppSound stays untouched.
    HRESULT Create(CSound** ppSound, const char* pszWaveFileName, DWORD dwCreationFlags = 0,
                   const GUID& guid3DAlgorithm = GUID_NULL, DWORD dwNumBuffers = 1);
    // The wave data and its format stay the caller's and must outlive the sound.
    HRESULT CreateFromMemory(CSound** ppSound, BYTE* pbData, ULONG ulDataSize, LPWAVEFORMATEX pwfx,
                             DWORD dwCreationFlags = 0, const GUID& guid3DAlgorithm = GUID_NULL,
                             DWORD dwNumBuffers = 1);
    // Always false: the caller looks at *ppSound, which stays null when nothing could be decoded.
    bool CreateFromOgg(CSound** ppSound, const char* pszFileName, DWORD dwCreationFlags);

private:
    HRESULT CreateFromWave(CSound** ppSound, class CRiffWaveFile* pWaveFile, DWORD dwBufferBytes,
                           DWORD dwCreationFlags, const GUID& guid3DAlgorithm, DWORD dwNumBuffers);

    LPDIRECTSOUND8 m_pDS = nullptr;
};
