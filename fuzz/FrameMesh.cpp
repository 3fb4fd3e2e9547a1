// Any bytes as the editor's character project's mesh record: the import either succeeds or fails with a
// logged reason, never reads outside a buffer, never sizes a buffer by a count the data cannot
// hold, and a mesh it read saves and reads back as a mesh record.
#include "engine/models/Mesh.h"
#include "fuzz/FuzzImage.h"
#include "fuzz/MeshRoundTrip.h"
#include "system/foundation/files/CryptedFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const char* pszPath = fuzzimage::ImagePath("import.bin");
    if (!fuzzimage::WriteImage(pszPath, pData, nSize))
        return 0;
    CMesh mesh;
    CCryptedFile file;
    if (!file.Open(pszPath, 1) || !mesh.OpenFrameMesh(CString(), &file))
        return 0;
    fuzzimage::CheckMeshRoundTrip(mesh, pszPath);
    return 0;
}
