#include "engine/terrain/TerrainSceneSections.h"

#include "system/battlenet/Halo.h"
#include "system/foundation/files/CryptedFile.h"

#include <vector>

namespace
{
const char HEX_NET_HEADER[] = "HexaHalo";
} // namespace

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

bool ReadPartitionSection(CCryptedFile& file, BYTE)
{
    int nCount = 0;
    file.ReadInt(nCount);
    for (int i = 0; i < nCount; ++i)
    {
        DWORD nLength = 0;
        file.ReadDWord(nLength);
        if (nLength > file.GetSize() - file.GetPosition())
            return false;
        std::vector<BYTE> aSkipped(nLength);
        if (nLength)
            file.Read(aSkipped.data(), nLength);
    }
    return true;
}

void WritePartitionSection(CCryptedFile& file, BYTE)
{
    file.WriteDWord(0);
}

bool ReadHexNetSection(CCryptedFile& file, BYTE)
{
    CString sHeader;
    file.ReadLineString(sHeader);
    if (sHeader != HEX_NET_HEADER && sHeader != "HexaHalo CF")
        return true;
    int nCount = 0;
    file.ReadInt(nCount);
    return nCount <= 0;
}

void WriteHexNetSection(CCryptedFile& file, BYTE)
{
    file.Write(HEX_NET_HEADER, sizeof(HEX_NET_HEADER));
    file.WriteInt(0);
}
