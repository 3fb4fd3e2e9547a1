#include "platform/mfc/String.h"
#include "system/foundation/AMap.h"

#include <fstream>
#include <string>

// Stand-in for the key=value reader until its owner lands: '#' lines and lines without '='
// are skipped, the first '=' splits, nothing is trimmed, a later key overwrites.
bool ReadKeyValueFile(const char* pszPath, AMap<CString, CString, CString>& map)
{
    std::ifstream file(pszPath, std::ios::binary);
    if (!file)
        return false;
    std::string sLine;
    while (std::getline(file, sLine))
    {
        if (!sLine.empty() && sLine.back() == '\r')
            sLine.pop_back();
        const size_t nEquals = sLine.find('=');
        if (sLine.empty() || sLine[0] == '#' || nEquals == std::string::npos)
            continue;
        map[CString(sLine.substr(0, nEquals))] = CString(sLine.substr(nEquals + 1));
    }
    return true;
}
