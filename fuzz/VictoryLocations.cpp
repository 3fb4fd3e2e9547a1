// Any bytes as the saved victory locations of a battle, raw and packed: a load either gives its
// locations or throws its failure text and keeps none, and never reads outside the stream.
#include "platform/mfc/String.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/players/Player.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/time/TimeLog.h"
#include "system/spells/victory/VictoryLocationBase.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static CConstArray constants;
    static CTimeLog clock;
    static C_Halo net;
    static CCore core;
    if (core.GetPlayerCount() == 0)
    {
        core.SetTimeLog(&clock);
        core.SetBattleNet(&net);
        core.AddPlayer(new CPlayer());
        core.GetPlayer(0)->CreateForm();
    }
    gpConstArray = &constants;
    gpCore = &core;
    for (bool bPacked : {false, true})
    {
        CSLMemBuffer buffer(false, bPacked);
        buffer.SetData(pData, static_cast<ULONG>(nSize));
        CVictoryLocationList list;
        try
        {
            SerializeVictoryLocations(list, buffer);
            // What loaded can also take a refresh.
            RefreshVictoryLocations(list);
        }
        catch (const CString&)
        {
        }
        DeleteVictoryLocations(list);
    }
    return 0;
}
