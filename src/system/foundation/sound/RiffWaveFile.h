#pragma once
// CRiffWaveFile: reads (and, for completeness of the format, writes) RIFF WAVE data from a file
// or from a block in memory. A sound keeps its wave file to refill a lost buffer. A "data" or
// "fmt " chunk whose size runs past the end of the file fails the open.

#include "platform/dsound/DSound.h"
#include "platform/dsound/MMIO.h"

#include <vector>

class CRiffWaveFile
{
public:
    static constexpr DWORD WAVEFILE_READ = 1;
    static constexpr DWORD WAVEFILE_WRITE = 2;

    CRiffWaveFile() = default;
    ~CRiffWaveFile();
    CRiffWaveFile(const CRiffWaveFile&) = delete;
    CRiffWaveFile& operator=(const CRiffWaveFile&) = delete;

    // Opening and closing
    HRESULT Open(const char* pszFileName, const WAVEFORMATEX* pwfx, DWORD dwFlags);
    // The block and its format stay the caller's and must outlive the object.
    HRESULT OpenFromMemory(BYTE* pbData, ULONG ulDataSize, WAVEFORMATEX* pwfx, DWORD dwFlags);
    HRESULT Close();

    // Reading and writing the samples
    HRESULT ResetFile();
    HRESULT Read(BYTE* pBuffer, DWORD dwSizeToRead, DWORD* pdwSizeRead);
    HRESULT Write(UINT nSizeToWrite, const BYTE* pbSrcData, UINT* pnSizeWrote);

    // The byte size of the "data" chunk after opening for reading; 0 when the open failed.
    DWORD GetSize() const { return m_dwSize; }
    // Null until a format has been read (or given).
    WAVEFORMATEX* GetFormat() const { return m_pwfx; }

private:
    HRESULT OpenForReading(const char* pszFileName);
    HRESULT OpenForWriting(const char* pszFileName, const WAVEFORMATEX* pwfx);
    HRESULT ReadFormat();
    HRESULT WriteFormat(const WAVEFORMATEX* pwfx);
    HRESULT CloseWriting();
    void FreeFormat();

    WAVEFORMATEX* m_pwfx = nullptr;
    std::vector<BYTE> m_format; // the owned format, when m_pwfx points into it
    HMMIO m_hmmio = nullptr;
    MMCKINFO m_ck{};
    MMCKINFO m_ckRiff{};
    DWORD m_dwSize = 0;
    DWORD m_dwRemaining = 0;
    DWORD m_dwFlags = 0;
    bool m_bIsReadingFromMemory = false;
    BYTE* m_pbData = nullptr;
    BYTE* m_pbDataCur = nullptr;
    ULONG m_ulDataSize = 0;
};
