// Opens arbitrary bytes as a file image (plain, zipped, encrypted or both) and reads it every
// way the readers do: lines, typed values, key=value entries.

#include "fuzz/FuzzImage.h"
#include "system/foundation/files/CryptedFile.h"
#include "system/foundation/files/KeyValueFile.h"

namespace
{
void ReadLines(CCryptedFile& file)
{
    char szLine[64];
    while (!file.IsEOF())
        file.ReadLine(szLine, 63);
}

void ReadTyped(CCryptedFile& file)
{
    try
    {
        while (!file.IsEOF())
        {
            file.GetInt();
            file.GetFloat();
            CString sText;
            file.ReadLineString(sText);
        }
    }
    catch (const CFileException&)
    {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* pData, size_t nSize)
{
    const char* pszPath = fuzzimage::ImagePath("image.bin");
    if (!fuzzimage::WriteImage(pszPath, pData, nSize))
        return 0;
    CCryptedFile file;
    if (file.Open(pszPath, 1))
        ReadLines(file);
    file.Close();
    if (file.Open(pszPath, 1))
        ReadTyped(file);
    file.Close();
    AMap<CString, CString, CString> map;
    ReadKeyValueFile(pszPath, map);
    return 0;
}
