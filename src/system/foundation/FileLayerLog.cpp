#include "system/foundation/FileLayerLog.h"

#include "platform/mfc/String.h"
#include "system/core/GameShell.h"
#include "system/foundation/Logger.h"

#include <cstdarg>

void LogFileLayerError(const char* pszFormat, ...)
{
    if (!gpGameShell)
        return;
    va_list args;
    va_start(args, pszFormat);
    gpGameShell->GetLogger()->LogV(LOG_KERNEL, 0, pszFormat, args);
    va_end(args);
}
