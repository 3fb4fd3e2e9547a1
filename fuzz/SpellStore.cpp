// Any bytes as a saved spell store and as a saved hero ability, raw and packed, at the save
// versions whose forms differ: a load either gives its spells or throws its failure text,
// frees every spell it made, and never reads outside the stream.
#include "platform/mfc/String.h"
#include "system/core/Core.h"
#include "system/foundation/time/TimeLog.h"
#include "system/spells/Ability.h"
#include "system/spells/MagicStore.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static CTimeLog clock;
    static CCore core;
    core.SetTimeLog(&clock);
    gpCore = &core;
    for (bool bPacked : {false, true})
    {
        for (int nVersion : {162, 183, CCore::SAVE_VERSION})
        {
            core.SetSaveVersion(nVersion);
            CSLMemBuffer buffer(false, bPacked);
            buffer.SetData(pData, static_cast<ULONG>(nSize));
            CMagicStore store;
            try
            {
                store.Serialize(buffer);
            }
            catch (const CString&)
            {
            }
        }
        for (int nVersion : {20, CCore::SAVE_VERSION})
        {
            core.SetSaveVersion(nVersion);
            CSLMemBuffer buffer(false, bPacked);
            buffer.SetData(pData, static_cast<ULONG>(nSize));
            CAbility ability;
            ability.Serialize(buffer);
        }
    }
    return 0;
}
