#pragma once
// Sound fixtures made at test time: waves written with the system's own wave writer, raw RIFF
// bytes for the malformed cases, Ogg files encoded by oggenc, and a device that mixes only when
// the test renders it, so that time is stepped rather than waited for.

#include "platform/dsound/DSound.h"
#include "system/foundation/sound/RiffWaveFile.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace soundtest
{
// OpenAL reads its driver choice once, at its first call: the null output is chosen before main
// so that no test of the program ever looks for a sound card.
inline const int gnNullOutputChosen = ::setenv("ALSOFT_DRIVERS", "null", 1);

inline WAVEFORMATEX PcmFormat(WORD nChannels, DWORD nRate, WORD nBits)
{
    WAVEFORMATEX wfx{};
    wfx.wFormatTag = WAVE_FORMAT_PCM;
    wfx.nChannels = nChannels;
    wfx.nSamplesPerSec = nRate;
    wfx.wBitsPerSample = nBits;
    wfx.nBlockAlign = static_cast<WORD>(nChannels * nBits / 8);
    wfx.nAvgBytesPerSec = nRate * wfx.nBlockAlign;
    return wfx;
}

// Sample bytes that count up from 1, so that every byte of a copy can be checked.
inline std::vector<BYTE> CountingBytes(size_t nBytes)
{
    std::vector<BYTE> bytes(nBytes);
    for (size_t i = 0; i < nBytes; ++i)
        bytes[i] = static_cast<BYTE>(1 + i % 250);
    return bytes;
}

inline bool WriteWave(const std::string& sPath, const WAVEFORMATEX& wfx, const std::vector<BYTE>& samples)
{
    CRiffWaveFile file;
    if (FAILED(file.Open(sPath.c_str(), &wfx, CRiffWaveFile::WAVEFILE_WRITE)))
        return false;
    UINT nWritten = 0;
    if (!samples.empty() && FAILED(file.Write(static_cast<UINT>(samples.size()), samples.data(), &nWritten)))
        return false;
    return SUCCEEDED(file.Close());
}

// A wave of nFrames frames of the counting pattern.
inline bool WriteWave(const std::string& sPath, WORD nChannels, DWORD nRate, WORD nBits, DWORD nFrames)
{
    const WAVEFORMATEX wfx = PcmFormat(nChannels, nRate, nBits);
    return WriteWave(sPath, wfx, CountingBytes(static_cast<size_t>(nFrames) * wfx.nBlockAlign));
}

inline void PutDword(std::vector<BYTE>& bytes, DWORD dw)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<BYTE>(dw >> (8 * i)));
}

// Byte by byte: GCC 12 at -O2 takes a range insert into an empty vector for an overflow.
inline void PutTag(std::vector<BYTE>& bytes, const char* pszTag)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<BYTE>(pszTag[i]));
}

// RIFF bytes with a "fmt " chunk of the given bytes and a "data" chunk that claims
// dwClaimedData bytes but holds only the samples given.
inline std::vector<BYTE> RawWave(const std::vector<BYTE>& format, DWORD dwClaimedData,
                                 const std::vector<BYTE>& samples)
{
    std::vector<BYTE> bytes;
    PutTag(bytes, "RIFF");
    PutDword(bytes, static_cast<DWORD>(4 + 8 + format.size() + 8 + samples.size()));
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    PutDword(bytes, static_cast<DWORD>(format.size()));
    bytes.insert(bytes.end(), format.begin(), format.end());
    PutTag(bytes, "data");
    PutDword(bytes, dwClaimedData);
    bytes.insert(bytes.end(), samples.begin(), samples.end());
    return bytes;
}

inline std::vector<BYTE> FormatBytes(const WAVEFORMATEX& wfx, size_t nBytes)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(&wfx);
    return std::vector<BYTE>(p, p + nBytes);
}

inline bool WriteBytes(const std::string& sPath, const std::vector<BYTE>& bytes)
{
    std::FILE* pFile = std::fopen(sPath.c_str(), "wb");
    if (!pFile)
        return false;
    const bool bOk = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), pFile) == bytes.size();
    return std::fclose(pFile) == 0 && bOk;
}

inline bool HaveOggEncoder()
{
    return std::system("command -v oggenc >/dev/null 2>&1") == 0;
}

// Encodes a wave of nFrames frames into an Ogg file with oggenc.
inline bool WriteOgg(const std::string& sPath, WORD nChannels, DWORD nRate, DWORD nFrames)
{
    const std::string sWave = sPath + ".source.wav";
    if (!WriteWave(sWave, nChannels, nRate, 16, nFrames))
        return false;
    const std::string sCommand = "oggenc -Q -o '" + sPath + "' '" + sWave + "' 2>/dev/null";
    const bool bOk = std::system(sCommand.c_str()) == 0;
    std::remove(sWave.c_str());
    return bOk;
}

// Loopback output for the life of a test: sound plays only as far as the test renders it.
class CLoopbackOutput
{
public:
    CLoopbackOutput() { DirectSoundSetLoopback(true); }
    ~CLoopbackOutput() { DirectSoundSetLoopback(false); }
    CLoopbackOutput(const CLoopbackOutput&) = delete;
    CLoopbackOutput& operator=(const CLoopbackOutput&) = delete;

    static void RenderMilliseconds(UINT nMs) { DirectSoundRenderLoopback(nMs * 22050 / 1000); }
};
} // namespace soundtest
