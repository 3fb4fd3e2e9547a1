// Any bytes as one of the model records, chosen by the first byte: 0 a frame record, 1 a
// hierarchy mesh record, 2 an animation record, 3 the character-project import of a frame,
// 4 that of an animation's tracks; the second byte is the version
// (the outer version for an animation). A load succeeds or fails with a logged reason, never
// reads outside a buffer and never sizes a buffer by a count the data cannot hold.
#include "engine/models/HierarchyAnimation.h"
#include "engine/models/HierarchyFrame.h"
#include "engine/models/HierarchyMesh.h"
#include "fuzz/FuzzImage.h"
#include "system/foundation/files/CryptedFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 2)
        return 0;
    const BYTE nKind = pData[0];
    const BYTE nVersion = pData[1];
    const char* pszPath = fuzzimage::ImagePath("record.bin");
    if (!fuzzimage::WriteImage(pszPath, pData + 2, nSize - 2))
        return 0;
    CCryptedFile file;
    if (!file.Open(pszPath, 1))
        return 0;
    CHierarchyMesh owner;
    switch (nKind % 5)
    {
    case 0:
    {
        CHierarchyFrame frame(&owner);
        frame.Open(&file, CString(), nVersion);
        break;
    }
    case 1:
        owner.Open(&file, CString());
        break;
    case 2:
    {
        CHierarchyAnimation animation;
        animation.Open(&file, nVersion);
        break;
    }
    case 3:
    {
        CHierarchyFrame frame(&owner);
        frame.OpenTLCP(&file, CString());
        break;
    }
    default:
    {
        CHierarchyAnimation animation;
        animation.OpenTLCP(&file);
        break;
    }
    }
    return 0;
}
