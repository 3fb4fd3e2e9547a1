// Any bytes as a mesh record, at a version taken from the first byte: the load either succeeds
// or fails with a logged reason, never reads outside a buffer, never sizes a buffer by a count
// the data cannot hold, and a mesh it read saves and reads back.
#include "engine/models/Mesh.h"
#include "fuzz/FuzzImage.h"
#include "fuzz/MeshRoundTrip.h"
#include "system/foundation/files/CryptedFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 1)
        return 0;
    const BYTE nVersion = pData[0];
    const char* pszPath = fuzzimage::ImagePath("mesh.bin");
    if (!fuzzimage::WriteImage(pszPath, pData + 1, nSize - 1))
        return 0;
    CMesh mesh;
    CCryptedFile file;
    if (!file.Open(pszPath, 1) || !mesh.Open(&file, CString(), nVersion))
        return 0;
    fuzzimage::CheckMeshRoundTrip(mesh, pszPath);
    return 0;
}
