#include "system/core/Core.h"

#include "system/core/GameShell.h"
#include "system/foundation/Logger.h"

#include <cstdarg>

CCore* gpCore = nullptr;

void CoreLog(int nChannel, int nLevel, const char* pszFormat, ...)
{
    CLogger* pLogger = gpCore ? gpCore->GetLogger() : nullptr;
    if (!pLogger && gpGameShell)
        pLogger = gpGameShell->GetLogger();
    if (!pLogger)
        return;
    va_list args;
    va_start(args, pszFormat);
    pLogger->LogV(nChannel, nLevel, pszFormat, args);
    va_end(args);
}
