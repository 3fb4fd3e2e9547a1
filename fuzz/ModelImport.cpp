// Any bytes as the editor's model import, read as a hierarchy mesh: the import either gives a
// one-frame model or fails with a logged reason and an empty model, never reads outside a
// buffer, never sizes a buffer by a count the data cannot hold; a model it read saves as a model
// record that reads back with the one mesh, and the mesh saves and reads back as a mesh record.
#include "engine/models/HierarchyMesh.h"
#include "fuzz/FuzzImage.h"
#include "fuzz/MeshRoundTrip.h"
#include "system/foundation/files/CryptedFile.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace
{
void CheckModelRoundTrip(CHierarchyMesh& model, const char* pszPath)
{
    const std::string sCopy = std::string(pszPath) + ".model";
    CCryptedFile out;
    if (!out.Open(sCopy.c_str(), 0))
        return;
    model.Save(&out, CString());
    out.Close();
    CCryptedFile again;
    CHierarchyMesh copy;
    if (!again.Open(sCopy.c_str(), 1) || !copy.Open(&again, CString()) || copy.GetMeshCount() != 1)
        __builtin_trap();
    std::remove(sCopy.c_str());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const char* pszPath = fuzzimage::ImagePath("import.bin");
    if (!fuzzimage::WriteImage(pszPath, pData, nSize))
        return 0;
    CHierarchyMesh model;
    CCryptedFile file;
    if (!file.Open(pszPath, 1))
        return 0;
    if (!model.OpenTLMF(&file, CString()))
    {
        if (model.GetRoot() || model.GetMeshCount() != 0)
            __builtin_trap();
        return 0;
    }
    if (!model.GetRoot() || model.GetMeshCount() != 1 || model.GetMesh(0)->m_pFrame != model.GetRoot())
        __builtin_trap();
    fuzzimage::CheckMeshRoundTrip(*model.GetMesh(0), pszPath);
    CheckModelRoundTrip(model, pszPath);
    return 0;
}
