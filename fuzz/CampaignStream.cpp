// Any bytes as a campaign stream loaded over a filled campaign: the first byte picks the stream
// version (0 to 22, so that every gate is passed both ways), the rest is the packed stream. A
// load either replaces the campaign whole or fails and leaves it as it was, and never reads
// outside the data; a campaign that loaded is stored again.
#include "fuzz/FuzzCampaign.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0)
        return 0;
    constexpr ULONG VERSIONS = CMissionManager::SAVE_VERSION + 2;
    CFuzzCampaign campaign;
    const ULONG nVersion = pData[0] % VERSIONS;
    CSLMemBuffer buffer(false, true);
    if (nSize > 1)
        buffer.SetData(pData + 1, static_cast<ULONG>(nSize - 1));
    CMissionManager* pBefore = gpMissionManager;
    const int nGold = pBefore->GetGold();
    CString sError;
    if (!LoadMissionManager(buffer, nVersion, &sError))
    {
        if (gpMissionManager != pBefore || gpMissionManager->GetGold() != nGold || sError.IsEmpty())
            __builtin_trap();
        return 0;
    }
    CSLMemBuffer again(true, true);
    gpMissionManager->Serialize(again);
    return 0;
}
