#pragma once
// A mesh that a fuzz target read must save and read back as a mesh record. The record goes behind
// a line of its own, as in the files that carry it: at a file's very start, a record whose name
// begins as a zip archive does would make the file layer take the file for one.

#include "engine/models/Mesh.h"
#include "system/foundation/files/CryptedFile.h"

#include <cstdio>
#include <string>

namespace fuzzimage
{
inline void CheckMeshRoundTrip(const CMesh& mesh, const char* pszPath)
{
    const std::string sCopy = std::string(pszPath) + ".out";
    CCryptedFile out;
    if (!out.Open(sCopy.c_str(), 0))
        return;
    static const char szLead[] = "mesh";
    out.Write(szLead, sizeof(szLead));
    mesh.Save(&out, CString(), CMesh::RECORD_VERSION);
    out.Close();
    CCryptedFile again;
    CMesh copy;
    CString sLead;
    if (!again.Open(sCopy.c_str(), 1) || !again.ReadLineString(sLead) || !copy.Open(&again, CString(), CMesh::RECORD_VERSION))
        __builtin_trap();
    std::remove(sCopy.c_str());
}
} // namespace fuzzimage
