/*
 * Answers yes to whatever is asked about the firewall; Authorize alone leaves a trace, a log line,
 * and AuthorizeThisProgram goes through it with the path of the running executable.
 */
#include "system/core/network/WindowsFirewall.h"

#include "system/foundation/Logger.h"

#include <climits>
#include <unistd.h>

bool CWindowsFirewall::IsAuthorized(const CString& sImagePath, bool& bEnabled)
{
    bEnabled = true;
    return true;
}

bool CWindowsFirewall::Authorize(const CString& sImagePath, const CString& sName)
{
    CoreLog(LOG_NET, 1, "Firewall: \"%s\" (%s) needs no authorisation here", sName.GetString(), sImagePath.GetString());
    return true;
}

bool CWindowsFirewall::AuthorizeThisProgram(const CString& sName)
{
    char szPath[PATH_MAX] = {};
    // readlink writes no terminator, so the length is passed on; a failure gives an empty path.
    const ssize_t nLength = readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
    return Authorize(nLength > 0 ? CString(szPath, static_cast<int>(nLength)) : CString(), sName);
}
