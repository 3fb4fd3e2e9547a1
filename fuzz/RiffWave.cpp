// Any bytes as a wave file: opening either fails or gives a format and a size that reads stay
// within, whole or in small pieces.
#include "fuzz/FuzzImage.h"
#include "system/foundation/sound/RiffWaveFile.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* pData, size_t nSize)
{
    const char* pszPath = fuzzimage::ImagePath("sound.wav");
    if (!fuzzimage::WriteImage(pszPath, pData, nSize))
        return 0;
    CRiffWaveFile wave;
    if (FAILED(wave.Open(pszPath, nullptr, CRiffWaveFile::WAVEFILE_READ)))
        return 0;
    std::vector<BYTE> aBuffer(4096);
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        DWORD dwRead = 0;
        do
        {
            dwRead = 0;
            if (FAILED(wave.Read(aBuffer.data(), nPass == 0 ? 4096 : 7, &dwRead)))
                break;
        } while (dwRead > 0);
        wave.ResetFile();
    }
    wave.Close();
    return 0;
}
