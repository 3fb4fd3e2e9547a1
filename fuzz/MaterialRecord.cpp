// Any bytes as a material array, at a version taken from the first byte, then as materials of
// the editor's import form: each read either completes, refuses a count with a logged reason or
// ends with the file's end-of-data exception, and never reads outside a buffer.
#include "engine/scene/MaterialArray.h"
#include "fuzz/FuzzImage.h"
#include "platform/mfc/FileException.h"
#include "system/foundation/files/CryptedFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 1)
        return 0;
    const BYTE nVersion = pData[0];
    const char* pszPath = fuzzimage::ImagePath("material.bin");
    if (!fuzzimage::WriteImage(pszPath, pData + 1, nSize - 1))
        return 0;
    for (bool bText : {false, true})
    {
        CCryptedFile file;
        if (!file.Open(pszPath, 1))
            return 0;
        CMaterialArray array;
        try
        {
            if (bText)
                while (!file.IsEOF())
                    array.ReadTextMaterial(CString(), file);
            else
                array.Read(file, CString(), nVersion);
        }
        catch (const CFileException&)
        {
        }
    }
    return 0;
}
