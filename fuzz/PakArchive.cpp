// Opens arbitrary bytes as a "Files.PAK" archive: header, directory and every entry.

#include "fuzz/FuzzImage.h"
#include "system/foundation/files/PakArchive.h"

#include <cstdlib>

// Puts the input on disk as the archive, since the reader takes a path, then asks for each listed
// entry by its hash; a refused archive ends the run early.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* pData, size_t nSize)
{
    const char* pszPath = fuzzimage::ImagePath("Files.PAK");
    if (!fuzzimage::WriteImage(pszPath, pData, nSize))
        return 0;
    CPakArchive archive;
    if (!archive.Open(pszPath, CPakArchive::MODE_READ))
        return 0;
    for (const SPAKFileDesc& desc : archive.GetDirectory())
    {
        BYTE* pEntry = nullptr;
        UINT nEntrySize = 0;
        // On success the entry's buffer belongs to this loop and is released with free, not
        // delete.
        if (archive.ReadEntry(desc.m_nHash, pEntry, nEntrySize))
            std::free(pEntry);
    }
    return 0;
}
