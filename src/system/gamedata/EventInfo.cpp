/*
 * Looks up by name, at each call, how long an event notice stays, and answers 0 while no constant
 * array exists.
 */
#include "system/gamedata/EventInfo.h"

#include "system/foundation/constants/ConstArray.h"

UINT GetEventNoticeTime(UINT nKind)
{
    if (!gpConstArray)
        return 0;
    if (nKind == CEventInfo::KIND_STORYLINE)
        return gpConstArray->GetUIntByName("STRATEGYINFO_CATEGORY_TIME_STORYLINE");
    if (nKind == CEventInfo::KIND_DIPLOMACY)
        return gpConstArray->GetUIntByName("STRATEGYINFO_CATEGORY_TIME_DIPLOMACY");
    return 0;
}
