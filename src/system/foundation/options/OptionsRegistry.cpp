/*
 * Wraps the registry calls for single DWORD options and formats the log lines about options that
 * could not be used.
 */
#include "system/foundation/options/OptionsRegistry.h"

#include "platform/mfc/String.h"
#include "system/foundation/Logger.h"

#include <cstdarg>

bool ReadOptionDword(HKEY hKey, const char* pszName, DWORD& dwValue)
{
    DWORD dwType = REG_NONE;
    DWORD cbData = sizeof(dwValue);
    const LSTATUS nResult =
        RegQueryValueEx(hKey, pszName, nullptr, &dwType, reinterpret_cast<BYTE*>(&dwValue), &cbData);
    // A successful query may still have found another type of four bytes or fewer, so type and
    // size are checked too. The output may already be overwritten when this returns false.
    return nResult == ERROR_SUCCESS && dwType == REG_DWORD && cbData == sizeof(dwValue);
}

bool WriteOptionDword(HKEY hKey, const char* pszName, DWORD dwValue)
{
    return RegSetValueEx(hKey, pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue),
                         sizeof(dwValue)) == ERROR_SUCCESS;
}

void LogOptionsProblem(const char* pszFormat, ...)
{
    CLogger* pLogger = CLogger::GetCurrent();
    // Without a logger the message is dropped.
    if (!pLogger)
        return;
    CString sMessage;
    va_list args;
    va_start(args, pszFormat);
    sMessage.FormatV(pszFormat, args);
    va_end(args);
    pLogger->Log(LOG_KERNEL, 0, "User options: %s", sMessage.GetString());
}
