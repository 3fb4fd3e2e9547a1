/*
 * Formats the message first and passes the result on as a %s argument, so percent signs inside it
 * are not read as another format.
 */
#include "system/foundation/FileLayerLog.h"

#include "platform/mfc/String.h"
#include "system/core/GameShell.h"
#include "system/foundation/Logger.h"

#include <cstdarg>

void LogFileLayerError(const char* pszFormat, ...)
{
    if (!gpGameShell)
        return;
    CString sMessage;
    va_list args;
    va_start(args, pszFormat);
    sMessage.FormatV(pszFormat, args);
    va_end(args);
    gpGameShell->GetLogger()->Log(LOG_KERNEL, 0, "%s", sMessage.GetString());
}
