// Any bytes as the stream form of each campaign record, raw and packed: a load either gives a
// record or throws its failure text, and never reads outside the stream.
#include "platform/mfc/String.h"
#include "system/campaign/MissionManager.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/FormData.h"
#include "system/gamedata/MissionDesc.h"
#include "system/gamedata/NoticeHandler.h"
#include "system/gamedata/UnitDataStore.h"
#include "system/gamedata/UnitPoolData.h"

#include <cstdint>

namespace
{
template <typename T> void LoadRecord(T& record, const uint8_t* pData, size_t nSize, bool bPacked)
{
    CSLMemBuffer buffer(false, bPacked);
    buffer.SetData(pData, static_cast<ULONG>(nSize));
    try
    {
        record.Serialize(buffer);
    }
    catch (const CString&)
    {
    }
}

template <typename T> void LoadForm(const uint8_t* pData, size_t nSize, bool bPacked)
{
    // Twice into one record: the second load must free what the first one made.
    T record;
    LoadRecord(record, pData, nSize, bPacked);
    LoadRecord(record, pData, nSize, bPacked);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static CMissionManager manager;
    gpMissionManager = &manager;
    if (manager.GetFormCount() == 0)
        manager.AddForm(new CFormData());
    for (bool bPacked : {false, true})
    {
        CUnitDataStore store;
        LoadRecord(store, pData, nSize, bPacked);
        LoadForm<CUnitPoolData>(pData, nSize, bPacked);
        LoadForm<CFormData>(pData, nSize, bPacked);
        for (int nVersion : {5, 15, CMissionManager::SAVE_VERSION})
        {
            manager.SetSaveVersion(nVersion);
            CMissionDesc desc;
            LoadRecord(desc, pData, nSize, bPacked);
        }
        CNoticeHandler notices;
        LoadRecord(notices, pData, nSize, bPacked);
    }
    return 0;
}
