/*
 * Reads, writes and imports the map sections for the battle net, the partitions and the hexagonal
 * net, and hands the loaded partitions to the strategic map. The net functions share one pattern:
 * a missing net is replaced by a local one, so the file position still moves past the section and
 * the sections after it stay aligned. BuildStrategicMap comes last, as it needs both the
 * partitions and the hexagonal net loaded.
 */
#include "engine/terrain/TerrainSceneSections.h"

#include "engine/terrain/PartitionContainer.h"
#include "system/battlenet/Halo.h"
#include "system/battlenet/HexaHalo.h"
#include "system/campaign/strategy/HexaMap.h"
#include "system/campaign/strategy/Partition.h"
#include "system/core/CoreFrameServices.h"
#include "system/core/GameShell.h"
#include "system/foundation/files/CryptedFile.h"


bool ReadNetSection(C_Halo* pNet, CCryptedFile& file, BYTE nVersion)
{
    // Without a net in the scene the section is read and dropped.
    C_Halo scratch;
    return (pNet ? pNet : &scratch)->Read(file, nVersion);
}

void WriteNetSection(const C_Halo* pNet, CCryptedFile& file, BYTE nVersion)
{
    const C_Halo empty;
    (pNet ? pNet : &empty)->Write(file, nVersion);
}

bool ImportNetSection(C_Halo* pNet, CCryptedFile& file)
{
    C_Halo scratch;
    return (pNet ? pNet : &scratch)->ImportNetCF(file);
}

void BuildNetDeployPoints(C_Halo* pNet, float fSpacing)
{
    if (pNet)
        pNet->BuildDeployPoints(fSpacing);
}

bool ReadPartitionSection(CPartitionContainer& partitions, CCryptedFile& file, BYTE nVersion)
{
    return partitions.Load(file, nVersion);
}

void WritePartitionSection(CCryptedFile& file, BYTE nVersion)
{
    // Without a strategic map the count is 0, which is still written, and the loop never touches
    // the null pointer.
    const int nCount = gpHexaMap ? gpHexaMap->GetPartitionCount() : 0;
    file.WriteDWord(static_cast<DWORD>(nCount));
    for (int i = 0; i < nCount; ++i)
        gpHexaMap->GetPartition(i)->SaveToMapFile(file, nVersion);
}

void BuildStrategicMap(CPartitionContainer& partitions, const CHexaHalo* pHexNet)
{
    const bool bStrategicCore =
        gpCoreFrameServices && gpCoreFrameServices->GetCoreType() == ICoreFrameServices::CORE_TYPE_STRATEGIC_MAP;
    if (!gpHexaMap || !pHexNet || !bStrategicCore || !gpGameShell || gpGameShell->GetPreviousMode() != GSM_MAINMENU)
        return;
    // The fields must exist before the partitions are relinked to them, and the partitions must
    // all be in the strategic map before they are linked.
    gpHexaMap->BuildFieldsFromHexNet();
    partitions.RelinkFields(*pHexNet);
    // Taking from the front hands the partitions over in their loaded order and leaves the
    // container empty.
    while (partitions.GetCount() > 0)
        gpHexaMap->AddPartition(partitions.RemoveAt(0));
    gpHexaMap->LinkPartitions();
}

bool ReadHexNetSection(CHexaHalo* pHexNet, C_Halo* pNet, CCryptedFile& file, BYTE nVersion)
{
    CHexaHalo scratch(pNet, nullptr);
    return (pHexNet ? pHexNet : &scratch)->Read(file, nVersion);
}

void WriteHexNetSection(const CHexaHalo* pHexNet, CCryptedFile& file)
{
    const CHexaHalo empty(nullptr, nullptr);
    (pHexNet ? pHexNet : &empty)->Write(file);
}
