// Any bytes as a battle set-up file: the load either succeeds or fails, never reads outside a
// buffer, never spins on a count.
#include "system/gamedata/MapData.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const std::string sPath = "/tmp/fuzz_mapsetup_" + std::to_string(getpid()) + ".cfg";
    std::FILE* pFile = std::fopen(sPath.c_str(), "wb");
    if (!pFile)
        return 0;
    std::fwrite(pData, 1, nSize, pFile);
    std::fclose(pFile);
    CMapData mapData;
    mapData.LoadBattleMapSetup(sPath.c_str());
    return 0;
}
