#include "engine/terrain/TerrainSceneSections.h"

#include "engine/terrain/PartitionContainer.h"
#include "system/battlenet/Halo.h"
#include "system/battlenet/HexaHalo.h"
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

bool ReadPartitionSection(CCryptedFile& file, BYTE nVersion)
{
    // Read into a container of its own and dropped: a map load leaves the strategic layer's
    // partitions as they are.
    CPartitionContainer partitions;
    return partitions.Load(file, nVersion);
}

void WritePartitionSection(CCryptedFile& file, BYTE nVersion)
{
    // As many default partitions as the hexagonal map has; no scene holds one yet.
    CPartitionContainer partitions;
    partitions.Save(file, nVersion);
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
