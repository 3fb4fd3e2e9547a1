/*
 * Walks the RIFF chunk tree through the mmio calls, or hands out bytes from a caller's memory
 * block, chosen by one flag that every open sets. Opening a file for reading parses the format
 * first and then positions at the samples, because the second step uses the RIFF chunk that the
 * first one recorded. Opening for writing lays down the header chunks and leaves the data chunk
 * open, and closing completes it. Callers rewind with ResetFile before they read the samples
 * again.
 */
#include "system/foundation/sound/RiffWaveFile.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC kFmt = mmioFOURCC('f', 'm', 't', ' ');
constexpr FOURCC kData = mmioFOURCC('d', 'a', 't', 'a');
constexpr FOURCC kFact = mmioFOURCC('f', 'a', 'c', 't');

// Measures by seeking to the end and then puts the file position back, since callers go on reading
// from where they were.
LONG FileLength(HMMIO hmmio)
{
    const LONG nHere = mmioSeek(hmmio, 0, SEEK_CUR_MMIO);
    const LONG nEnd = mmioSeek(hmmio, 0, SEEK_END_MMIO);
    mmioSeek(hmmio, nHere, SEEK_SET_MMIO);
    return nEnd;
}

// A chunk is trusted only when the file really holds all of its stated bytes.
bool FitsInFile(HMMIO hmmio, const MMCKINFO& ck)
{
    // The sum is done in 64 bits so that a huge stated size cannot wrap. With a data offset of 44
    // and a size of 0xFFFFFFFF, a 32-bit sum would be 43 and would pass for nearly any file.
    return static_cast<LONGLONG>(ck.dwDataOffset) + ck.cksize <= FileLength(hmmio);
}
} // namespace

CRiffWaveFile::~CRiffWaveFile()
{
    Close();
    FreeFormat();
}

void CRiffWaveFile::FreeFormat()
{
    // In file mode m_pwfx points into m_format, so it must be dropped before the vector is
    // cleared. In memory mode it belongs to the caller and is left as it is.
    if (!m_bIsReadingFromMemory)
        m_pwfx = nullptr;
    m_format.clear();
}

HRESULT CRiffWaveFile::Open(const char* pszFileName, const WAVEFORMATEX* pwfx, DWORD dwFlags)
{
    // Both fields are set before the dispatch because ResetFile and FreeFormat, which run during
    // the open, branch on them.
    m_dwFlags = dwFlags;
    m_bIsReadingFromMemory = false;
    if (dwFlags == WAVEFILE_READ)
        return OpenForReading(pszFileName);
    if (dwFlags == WAVEFILE_WRITE)
        return OpenForWriting(pszFileName, pwfx);
    return E_INVALIDARG;
}

// There are no program resources to fall back on here: a name that is not a readable file fails.
HRESULT CRiffWaveFile::OpenForReading(const char* pszFileName)
{
    if (!pszFileName)
        return E_INVALIDARG;
    FreeFormat();
    m_dwSize = 0;
    m_hmmio = mmioOpen(pszFileName, nullptr, MMIO_ALLOCBUF | MMIO_READ);
    if (!m_hmmio)
        return E_FAIL;
    // ReadFormat must come first: it fills m_ckRiff, from which ResetFile works out where to look
    // for the data chunk.
    HRESULT hr = ReadFormat();
    if (SUCCEEDED(hr))
        hr = ResetFile();
    if (FAILED(hr))
    {
        mmioClose(m_hmmio, 0);
        m_hmmio = nullptr;
        FreeFormat();
        return hr;
    }
    // Set only after both steps succeeded, so a failed open leaves the size at the 0 stored above.
    m_dwSize = m_ck.cksize;
    return S_OK;
}

HRESULT CRiffWaveFile::OpenForWriting(const char* pszFileName, const WAVEFORMATEX* pwfx)
{
    if (!pszFileName || !pwfx)
        return E_INVALIDARG;
    m_hmmio = mmioOpen(pszFileName, nullptr, MMIO_ALLOCBUF | MMIO_READWRITE | MMIO_CREATE);
    if (!m_hmmio)
        return E_FAIL;
    HRESULT hr = WriteFormat(pwfx);
    if (SUCCEEDED(hr))
        hr = ResetFile();
    if (FAILED(hr))
    {
        mmioClose(m_hmmio, 0);
        m_hmmio = nullptr;
    }
    return hr;
}

HRESULT CRiffWaveFile::OpenFromMemory(BYTE* pbData, ULONG ulDataSize, WAVEFORMATEX* pwfx, DWORD dwFlags)
{
    if (!pbData || !pwfx)
        return E_INVALIDARG;
    FreeFormat();
    m_pwfx = pwfx;
    m_ulDataSize = ulDataSize;
    m_pbData = pbData;
    m_pbDataCur = pbData;
    m_bIsReadingFromMemory = true;
    m_dwSize = ulDataSize;
    m_dwFlags = dwFlags;
    // Memory blocks can only be read. Other flags are refused here, after the block has already
    // been recorded, and Write refuses memory mode as well.
    return dwFlags == WAVEFILE_READ ? S_OK : E_NOTIMPL;
}

HRESULT CRiffWaveFile::ReadFormat()
{
    m_ckRiff = {};
    if (mmioDescend(m_hmmio, &m_ckRiff, nullptr, 0) != MMSYSERR_NOERROR || m_ckRiff.ckid != FOURCC_RIFF ||
        m_ckRiff.fccType != kWave)
        return E_FAIL;
    MMCKINFO ckIn{};
    ckIn.ckid = kFmt;
    // The search starts behind the RIFF header and skips other chunks. A format chunk below 16
    // bytes could not fill the PCMWAVEFORMAT read next.
    if (mmioDescend(m_hmmio, &ckIn, &m_ckRiff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR || ckIn.cksize < 16 ||
        !FitsInFile(m_hmmio, ckIn))
        return E_FAIL;
    PCMWAVEFORMAT pcm{};
    if (mmioRead(m_hmmio, reinterpret_cast<char*>(&pcm), sizeof(pcm)) != sizeof(pcm))
        return E_FAIL;
    WORD cbExtraBytes = 0;
    // Only a non-PCM format carries a count of extra bytes after the first 16. The count must fit
    // the chunk: with 32 extra bytes the chunk needs at least 18 + 32 = 50 bytes, and a smaller
    // one fails the open.
    if (pcm.wf.wFormatTag != WAVE_FORMAT_PCM)
    {
        if (ckIn.cksize < sizeof(WAVEFORMATEX) ||
            mmioRead(m_hmmio, reinterpret_cast<char*>(&cbExtraBytes), sizeof(WORD)) != sizeof(WORD) ||
            sizeof(WAVEFORMATEX) + cbExtraBytes > ckIn.cksize)
        {
            FreeFormat();
            return E_FAIL;
        }
    }
    // The buffer is sized for the full WAVEFORMATEX even for PCM, whose file data stops before
    // cbSize. That field is then written explicitly, as 0 for PCM, so readers of the format can
    // rely on it.
    m_format.assign(sizeof(WAVEFORMATEX) + cbExtraBytes, 0);
    std::memcpy(m_format.data(), &pcm, sizeof(pcm));
    m_pwfx = reinterpret_cast<WAVEFORMATEX*>(m_format.data());
    m_pwfx->cbSize = cbExtraBytes;
    if (cbExtraBytes > 0 && mmioRead(m_hmmio, reinterpret_cast<char*>(m_format.data() + sizeof(WAVEFORMATEX)),
                                     cbExtraBytes) != cbExtraBytes)
    {
        FreeFormat();
        return E_FAIL;
    }
    // Ascending moves past whatever part of the format chunk was not read, such as trailing bytes
    // in a PCM header.
    if (mmioAscend(m_hmmio, &ckIn, 0) != MMSYSERR_NOERROR)
    {
        FreeFormat();
        return E_FAIL;
    }
    return S_OK;
}

// Rewinds a source for reading, but in write mode it starts a new data chunk, so it belongs
// directly after WriteFormat and not between writes.
HRESULT CRiffWaveFile::ResetFile()
{
    if (m_bIsReadingFromMemory)
    {
        m_pbDataCur = m_pbData;
        return S_OK;
    }
    if (!m_hmmio)
        return CO_E_NOTINITIALIZED;
    if (m_dwFlags == WAVEFILE_READ)
    {
        // Goes back to the first chunk inside the RIFF form, just behind the four-byte form type.
        // For a RIFF header at the start of the file that is 8 + 4 = 12. The data chunk is then
        // searched for afresh, which leaves the position at its first sample.
        if (mmioSeek(m_hmmio, static_cast<LONG>(m_ckRiff.dwDataOffset + sizeof(FOURCC)), SEEK_SET_MMIO) < 0)
            return E_FAIL;
        m_ck.ckid = kData;
        if (mmioDescend(m_hmmio, &m_ck, &m_ckRiff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR ||
            !FitsInFile(m_hmmio, m_ck))
            return E_FAIL;
        m_dwRemaining = m_ck.cksize;
        return S_OK;
    }
    m_ck = {};
    m_ck.ckid = kData;
    return mmioCreateChunk(m_hmmio, &m_ck, 0) == MMSYSERR_NOERROR ? S_OK : E_FAIL;
}

HRESULT CRiffWaveFile::Read(BYTE* pBuffer, DWORD dwSizeToRead, DWORD* pdwSizeRead)
{
    if (m_bIsReadingFromMemory)
    {
        if (!m_pbDataCur || !pBuffer)
            return CO_E_NOTINITIALIZED;
        if (pdwSizeRead)
            *pdwSizeRead = 0;
        const ULONG nLeft = m_ulDataSize - static_cast<ULONG>(m_pbDataCur - m_pbData);
        const DWORD dwCopy = std::min<DWORD>(dwSizeToRead, nLeft);
        std::memcpy(pBuffer, m_pbDataCur, dwCopy);
        if (pdwSizeRead)
            *pdwSizeRead = dwCopy;
        return S_OK;
    }
    if (!m_hmmio)
        return CO_E_NOTINITIALIZED;
    if (!pBuffer || !pdwSizeRead)
        return E_INVALIDARG;
    *pdwSizeRead = 0;
    // Reading stops at the end of the data chunk, so chunks behind it are never taken for samples.
    // With 1000 bytes left, a request for 4096 delivers 1000 and the next one delivers 0, still
    // with S_OK. Callers must therefore check the count as well as the result.
    const DWORD dwCopy = std::min(dwSizeToRead, m_dwRemaining);
    m_dwRemaining -= dwCopy;
    if (mmioRead(m_hmmio, reinterpret_cast<char*>(pBuffer), static_cast<LONG>(dwCopy)) !=
        static_cast<LONG>(dwCopy))
        return E_FAIL;
    *pdwSizeRead = dwCopy;
    return S_OK;
}

HRESULT CRiffWaveFile::Write(UINT nSizeToWrite, const BYTE* pbSrcData, UINT* pnSizeWrote)
{
    if (m_bIsReadingFromMemory)
        return E_NOTIMPL;
    if (!m_hmmio)
        return CO_E_NOTINITIALIZED;
    if (!pbSrcData || !pnSizeWrote)
        return E_INVALIDARG;
    *pnSizeWrote = 0;
    if (mmioWrite(m_hmmio, reinterpret_cast<const char*>(pbSrcData), static_cast<LONG>(nSizeToWrite)) !=
        static_cast<LONG>(nSizeToWrite))
        return E_FAIL;
    *pnSizeWrote = nSizeToWrite;
    return S_OK;
}

HRESULT CRiffWaveFile::WriteFormat(const WAVEFORMATEX* pwfx)
{
    m_ckRiff = {};
    m_ckRiff.fccType = kWave;
    if (mmioCreateChunk(m_hmmio, &m_ckRiff, MMIO_CREATERIFF) != MMSYSERR_NOERROR)
        return E_FAIL;
    MMCKINFO ckOut{};
    ckOut.ckid = kFmt;
    if (mmioCreateChunk(m_hmmio, &ckOut, 0) != MMSYSERR_NOERROR)
        return E_FAIL;
    // A PCM format is written without cbSize, as 16 bytes; any other is written as 18 bytes plus
    // its cbSize extra bytes, which must follow the structure in the caller's memory.
    const LONG nFormatBytes = pwfx->wFormatTag == WAVE_FORMAT_PCM
                                  ? static_cast<LONG>(sizeof(PCMWAVEFORMAT))
                                  : static_cast<LONG>(sizeof(WAVEFORMATEX) + pwfx->cbSize);
    if (mmioWrite(m_hmmio, reinterpret_cast<const char*>(pwfx), nFormatBytes) != nFormatBytes ||
        mmioAscend(m_hmmio, &ckOut, 0) != MMSYSERR_NOERROR)
        return E_FAIL;
    MMCKINFO ckFact{};
    ckFact.ckid = kFact;
    // Reserves the four bytes of the fact chunk, which CloseWriting finds again and overwrites.
    const DWORD dwUnknownCount = static_cast<DWORD>(-1);
    if (mmioCreateChunk(m_hmmio, &ckFact, 0) != MMSYSERR_NOERROR ||
        mmioWrite(m_hmmio, reinterpret_cast<const char*>(&dwUnknownCount), sizeof(DWORD)) != sizeof(DWORD) ||
        mmioAscend(m_hmmio, &ckFact, 0) != MMSYSERR_NOERROR)
        return E_FAIL;
    return S_OK;
}

HRESULT CRiffWaveFile::Close()
{
    if (!m_hmmio)
        return S_OK;
    HRESULT hr = S_OK;
    if (m_dwFlags == WAVEFILE_WRITE)
        hr = CloseWriting();
    // The handle is closed even when finishing the chunks failed, and that earlier failure is
    // still returned. Clearing the handle makes a second Close, such as the destructor's, do
    // nothing.
    if (mmioClose(m_hmmio, 0) != MMSYSERR_NOERROR)
        hr = E_FAIL;
    m_hmmio = nullptr;
    return hr;
}

// Ascends out of the data and RIFF chunks, which writes their sizes, then puts the sample count
// into the "fact" chunk.
HRESULT CRiffWaveFile::CloseWriting()
{
    if (mmioAscend(m_hmmio, &m_ck, 0) != MMSYSERR_NOERROR ||
        mmioAscend(m_hmmio, &m_ckRiff, 0) != MMSYSERR_NOERROR || mmioSeek(m_hmmio, 0, SEEK_SET_MMIO) != 0 ||
        mmioDescend(m_hmmio, &m_ckRiff, nullptr, 0) != MMSYSERR_NOERROR)
        return E_FAIL;
    MMCKINFO ck{};
    ck.ckid = kFact;
    if (mmioDescend(m_hmmio, &ck, &m_ckRiff, MMIO_FINDCHUNK) == MMSYSERR_NOERROR)
    {
        const DWORD dwSamples = 0;
        if (mmioWrite(m_hmmio, reinterpret_cast<const char*>(&dwSamples), sizeof(DWORD)) != sizeof(DWORD))
            return E_FAIL;
        mmioAscend(m_hmmio, &ck, 0);
    }
    return S_OK;
}
