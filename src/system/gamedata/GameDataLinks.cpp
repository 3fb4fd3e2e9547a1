#include "system/gamedata/GameDataLinks.h"

#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/foundation/Logger.h"
#include "system/gamedata/FormationLayout.h"

#include <cstdarg>

void LogGameDataError(const char* pszFormat, ...)
{
    CLogger* pLogger = gpCore ? gpCore->GetLogger() : nullptr;
    if (!pLogger && gpGameShell)
        pLogger = gpGameShell->GetLogger();
    if (!pLogger)
        return;
    CString sMessage;
    va_list args;
    va_start(args, pszFormat);
    sMessage.FormatV(pszFormat, args);
    va_end(args);
    pLogger->Log(LOG_KERNEL, 0, "%s", sMessage.GetString());
}

const CEgysegtulajdonsag* UnitTemplateOfType(int nType)
{
    return IsUnitType(nType) ? GetUnitTypeProperties(static_cast<EGYSEGTIPUS>(nType)) : nullptr;
}

int FormationCapacity(int nFormationType)
{
    if (nFormationType < 0 || nFormationType >= FORMATION_TYPE_COUNT)
        return 0;
    return gFormationData[nFormationType].m_nCapacity;
}
