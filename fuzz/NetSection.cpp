// Any bytes as the battle net's map-file section after a version byte, and the same bytes as an
// editor "Net CF" export, a hexagonal net section and a partitions section: each read gives its
// records, fails, or throws the file stream's end-of-data failure, and never reads outside the
// data or makes more than the data can hold.
#include "FuzzImage.h"

#include "engine/terrain/PartitionContainer.h"

#include "platform/mfc/FileException.h"
#include "system/battlenet/Halo.h"
#include "system/battlenet/HexaHalo.h"
#include "system/battlenet/SceneNet.h"
#include "system/foundation/files/CryptedFile.h"

#include <cstdint>

namespace
{
template <typename TRead> void ReadImage(const char* pszPath, TRead read)
{
    CCryptedFile file;
    if (!file.Open(pszPath, 1))
        return;
    try
    {
        read(file);
    }
    catch (const CFileException&)
    {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 1)
        return 0;
    const char* pszPath = fuzzimage::ImagePath("net.bin");
    if (!fuzzimage::WriteImage(pszPath, pData + 1, nSize - 1))
        return 0;
    const BYTE nVersion = pData[0];
    {
        C_Halo net;
        SetSceneNet(&net);
        ReadImage(pszPath, [&net, nVersion](CCryptedFile& file) {
            if (net.Read(file, nVersion))
                net.BuildDeployPoints(100.0f);
        });
        SetSceneNet(nullptr);
    }
    {
        C_Halo net;
        SetSceneNet(&net);
        ReadImage(pszPath, [&net](CCryptedFile& file) { net.ImportNetCF(file); });
        CHexaHalo hexa(&net, nullptr);
        ReadImage(pszPath, [&hexa, nVersion](CCryptedFile& file) { hexa.Read(file, nVersion); });
        CPartitionContainer partitions;
        ReadImage(pszPath, [&partitions, nVersion](CCryptedFile& file) { partitions.Load(file, nVersion); });
        SetSceneNet(nullptr);
    }
    return 0;
}
