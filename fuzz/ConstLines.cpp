// Any bytes as a constant ini file and as console lines: unknown names and malformed numbers
// are skipped, good lines apply, nothing reads outside its line.
#include "fuzz/FuzzImage.h"
#include "system/foundation/constants/ConstArray.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* pData, size_t nSize)
{
    static CConstArray* pTable = new CConstArray();
    const char* pszPath = fuzzimage::ImagePath("constants.ini");
    if (!fuzzimage::WriteImage(pszPath, pData, nSize))
        return 0;
    pTable->ReadIniFile(pszPath, true);
    const std::string sText(reinterpret_cast<const char*>(pData), nSize);
    size_t nStart = 0;
    while (nStart <= sText.size())
    {
        size_t nEnd = sText.find('\n', nStart);
        if (nEnd == std::string::npos)
            nEnd = sText.size();
        CString sShown;
        pTable->ApplyConsoleLine(CString(sText.substr(nStart, nEnd - nStart).c_str()), sShown);
        nStart = nEnd + 1;
    }
    return 0;
}
