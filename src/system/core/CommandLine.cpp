/*
 * Finds switches by substring search and reads a value from the first match.
 */
#include "system/core/CommandLine.h"

#include <cstring>

bool HasSwitch(const char* pszCommandLine, const char* pszSwitch)
{
    return pszCommandLine && pszSwitch && std::strstr(pszCommandLine, pszSwitch) != nullptr;
}

CString SwitchValue(const char* pszCommandLine, const char* pszSwitch)
{
    if (!HasSwitch(pszCommandLine, pszSwitch))
        return CString();
    const char* pszValue = std::strstr(pszCommandLine, pszSwitch) + std::strlen(pszSwitch);
    // For "-a:10 -b" and the switch "-a:" this returns "10"; a blank right after the switch gives
    // an empty value.
    if (const char* pszBlank = std::strchr(pszValue, ' '))
        return CString(pszValue, static_cast<int>(pszBlank - pszValue));
    CString sValue(pszValue);
    sValue.Trim();
    return sValue;
}
