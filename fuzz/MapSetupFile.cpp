// Any bytes as a battle set-up file: the load either succeeds or fails, never reads outside a
// buffer, never spins on a count, and runs in time linear in the file's size.
#include "fuzz/FuzzImage.h"
#include "system/gamedata/MapData.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const char* pszPath = fuzzimage::ImagePath("setup.cfg");
    if (!fuzzimage::WriteImage(pszPath, pData, nSize))
        return 0;
    CMapData mapData;
    mapData.LoadBattleMapSetup(pszPath);
    return 0;
}
