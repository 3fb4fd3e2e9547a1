// Any bytes as the registry file: opening keys and reading their values either fails or reads
// what a line holds; a junk file never crashes, spins or gets written over by reading.
#include "fuzz/FuzzImage.h"
#include "platform/win32/Registry.h"

#include <cstdlib>

namespace
{
void ReadKey(const char* pszPath)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, pszPath, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return;
    for (const char* pszName : {"MachineLevel", "Gamma", "Name", "", "KeyBinding_Attack"})
    {
        BYTE aData[64];
        DWORD dwType = 0;
        DWORD cbData = sizeof(aData);
        RegQueryValueEx(hKey, pszName, nullptr, &dwType, aData, &cbData);
        cbData = 0;
        RegQueryValueEx(hKey, pszName, nullptr, &dwType, nullptr, &cbData);
    }
    RegCloseKey(hKey);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* pData, size_t nSize)
{
    const char* pszPath = fuzzimage::ImagePath("registry.ini");
    static const int nSet = setenv("VARANDELS_REGISTRY", pszPath, 1);
    (void)nSet;
    if (!fuzzimage::WriteImage(pszPath, pData, nSize))
        return 0;
    ReadKey("Software\\Kelvane Games\\Varandels\\Options");
    ReadKey("Software");
    ReadKey("A\\B");
    return 0;
}
