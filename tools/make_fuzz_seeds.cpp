// Writes the seed inputs of the fuzz targets with the system's own writers:
//   make_fuzz_seeds <folder>    (the repository's fuzz/seeds)
// Each target's seeds go to <folder>/<target>/; run it again after a stream format changes.
#include "platform/dsound/MMIO.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/sound/RiffWaveFile.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/FormData.h"
#include "system/gamedata/NoticeHandler.h"
#include "system/gamedata/UnitDataStore.h"
#include "system/gamedata/UnitTemplates.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
bool WriteBytes(const std::filesystem::path& path, const BYTE* pData, size_t nSize)
{
    std::FILE* pFile = std::fopen(path.c_str(), "wb");
    if (!pFile)
        return false;
    const bool bOk = nSize == 0 || std::fwrite(pData, 1, nSize, pFile) == nSize;
    return std::fclose(pFile) == 0 && bOk;
}

// One seed per stream mode: what the store writes, unpacked and packed.
bool WriteStream(const std::filesystem::path& folder, const std::string& sName,
                 const std::function<void(CSLBuffer&)>& store)
{
    bool bOk = true;
    for (bool bPacked : {false, true})
    {
        CSLMemBuffer buffer(true, bPacked);
        store(buffer);
        buffer.Flush();
        bOk = WriteBytes(folder / (sName + (bPacked ? "-packed.bin" : ".bin")), buffer.GetData(), buffer.GetLength()) &&
              bOk;
    }
    return bOk;
}

bool WriteWave(const std::filesystem::path& path, WORD nChannels, WORD nBits)
{
    WAVEFORMATEX wfx{};
    wfx.wFormatTag = WAVE_FORMAT_PCM;
    wfx.nChannels = nChannels;
    wfx.nSamplesPerSec = 11025;
    wfx.wBitsPerSample = nBits;
    wfx.nBlockAlign = static_cast<WORD>(nChannels * nBits / 8);
    wfx.nAvgBytesPerSec = wfx.nSamplesPerSec * wfx.nBlockAlign;
    std::vector<BYTE> samples(64u * wfx.nBlockAlign);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<BYTE>(i * 7);
    CRiffWaveFile file;
    UINT nWritten = 0;
    return SUCCEEDED(file.Open(path.c_str(), &wfx, CRiffWaveFile::WAVEFILE_WRITE)) &&
           SUCCEEDED(file.Write(static_cast<UINT>(samples.size()), samples.data(), &nWritten)) &&
           SUCCEEDED(file.Close());
}

bool WriteText(const std::filesystem::path& path, const std::string& sText)
{
    return WriteBytes(path, reinterpret_cast<const BYTE*>(sText.data()), sText.size());
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    for (const char* pszTarget : {"SaveStreams", "RiffWave", "RegistryFile", "ConstLines", "CampaignRecords"})
        std::filesystem::create_directories(root / pszTarget);
    bool bOk = true;

    const std::filesystem::path streams = root / "SaveStreams";
    bOk = WriteStream(streams, "clock",
                      [](CSLBuffer& b)
                      {
                          CTimeLog clock;
                          clock.Add(2);
                          clock.AddCountdown(6, 500);
                          clock.Add(31);
                          clock.Refresh(40);
                          clock.Refresh(40);
                          clock.Serialize(b);
                      }) && bOk;
    bOk = WriteStream(streams, "generator",
                      [](CSLBuffer& b)
                      {
                          CRandomGenerator& random = CRandomGenerator::GetInstance();
                          random.Restart();
                          random.SetSeed(0, 12345);
                          random.Serialize(b);
                      }) && bOk;
    bOk = WriteStream(streams, "unit-record",
                      [](CSLBuffer& b) { CEgysegtulajdonsag(*GetUnitTypeProperties(2)).Serialize(b); }) && bOk;
    bOk = WriteStream(streams, "index-records",
                      [](CSLBuffer& b)
                      {
                          AArray<SUnitFormPlayerIndex> records;
                          records.Add(SUnitFormPlayerIndex(1, 2, 3));
                          records.Add(SUnitFormPlayerIndex());
                          records.Serialize(b);
                      }) && bOk;
    bOk = WriteStream(streams, "constant-table", [](CSLBuffer& b) { CConstArray().Serialize(b); }) && bOk;

    bOk = WriteWave(root / "RiffWave" / "mono8.wav", 1, 8) && bOk;
    bOk = WriteWave(root / "RiffWave" / "stereo16.wav", 2, 16) && bOk;

    bOk = WriteText(root / "RegistryFile" / "registry.ini",
                    "; Registry of the current user\n\n[Software\\Kelvane Games\\Varandels\\Options]\n"
                    "\"MachineLevel\"=dword:00000002\n\"Gamma\"=dword:000003e8\n\"Name\"=\"text \\\"quoted\\\"\"\n"
                    "\"KeyBinding_Attack\"=hex:41,00,00,00\n\"Other\"=hex(7):41,00\n\n[A\\B]\n\"\"=dword:1\n") &&
          bOk;
    bOk = WriteText(root / "ConstLines" / "lines.ini",
                    "# constants\nFORM_DEFAULT_SIZE_UNIT=1.5\nFORM_AAR_TIME_MSEC=0x10\n"
                    "FORM_AUTOMATIC_RETARGET_TIME_MSEC=-12\nNO_SUCH_CONSTANT=5\nFORM_IJASZAT_TALALATI_RANGE\n") &&
          bOk;

    const std::filesystem::path campaign = root / "CampaignRecords";
    bOk = WriteStream(campaign, "form",
                      [](CSLBuffer& b)
                      {
                          CFormData form;
                          form.GetFormMapData().m_sUnitTemplateName = "c_archers";
                          form.GetFormMapData().m_nUnitNumber = 10;
                          form.GetFormMapData().m_sFormationName = "ek";
                          form.AddSpell(12, false);
                          form.Serialize(b);
                      }) && bOk;
    bOk = WriteStream(campaign, "unit-store", [](CSLBuffer& b) { CUnitDataStore().Serialize(b); }) && bOk;
    bOk = WriteStream(campaign, "notices", [](CSLBuffer& b) { CNoticeHandler().Serialize(b); }) && bOk;
    if (!bOk)
        std::fprintf(stderr, "some seeds could not be written\n");
    return bOk ? 0 : 1;
}
