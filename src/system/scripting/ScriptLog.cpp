/*
 * Formats a script's message into the running game's log and flushes it; without a logger the
 * message is dropped.
 */
#include "system/scripting/ScriptLog.h"

#include "system/core/Core.h"
#include "system/foundation/Logger.h"

#include <cstdarg>

void ScriptLog(const char* pszFormat, ...)
{
    CLogger* pLogger = RunningGameLogger();
    if (!pLogger)
        return;
    va_list args;
    va_start(args, pszFormat);
    pLogger->LogV(LOG_SCRIPTING, 1, pszFormat, args);
    va_end(args);
    pLogger->Flush();
}
