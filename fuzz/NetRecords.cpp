// Any bytes as a run of battle-net records (deployment zones, victory locations, defensible
// points, hidden paths) after a version byte: each read either gives a record, fails, or throws
// the file stream's end-of-data failure, and never reads outside the data or the net.
#include "FuzzImage.h"

#include "platform/mfc/FileException.h"
#include "system/battlenet/Halo.h"
#include "system/battlenet/SceneNet.h"
#include "system/foundation/files/CryptedFile.h"

#include <cstdint>

namespace
{
void ReadRecords(CCryptedFile& file, BYTE nVersion)
{
    while (!file.IsEOF())
    {
        CDeployZone zone(1);
        if (!zone.Read(file, nVersion))
            return;
        zone.ComputeRooms();
        zone.BuildMarkers();
        SVictoryLocation location;
        if (!location.Read(file, nVersion))
            return;
        SDefensiblePoint point;
        if (!point.Read(file))
            return;
        SHidedPathToVL path;
        if (!path.Read(file, nVersion))
            return;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static C_Halo* pNet = [] {
        static C_Halo net;
        net.CreateCells(8, 8);
        net.SetBounds(700, 700, 0, 700, 0, 700);
        net.UpdateCellSpacingFromBounds();
        return &net;
    }();
    if (nSize < 1)
        return 0;
    SetSceneNet(pNet);
    const char* pszPath = fuzzimage::ImagePath("records.bin");
    if (!fuzzimage::WriteImage(pszPath, pData + 1, nSize - 1))
        return 0;
    CCryptedFile file;
    if (!file.Open(pszPath, 1))
        return 0;
    try
    {
        ReadRecords(file, pData[0]);
    }
    catch (const CFileException&)
    {
    }
    SetSceneNet(nullptr);
    return 0;
}
