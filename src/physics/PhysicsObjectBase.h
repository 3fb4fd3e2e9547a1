#pragma once
// CPhysicsObjectBase: a physics object description and its scene instance. This holds what the
// placed map objects need of it: its description inside their map-file record, kept as the
// bytes it was read from until the physics layer interprets them.

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"

#include <vector>

class CCryptedFile;
class CHierarchyMesh;

class CPhysicsObjectBase
{
public:
    // Reads the description that Save writes; false, with nothing kept, when its length runs
    // past the data.
    bool Load(CCryptedFile* pFile, const CString& sDirectory, BYTE nVersion, CHierarchyMesh* pMesh);
    void Save(CCryptedFile* pFile, const CString& sDirectory, BYTE nVersion) const;
    bool IsEmpty() const { return m_aDescription.empty(); }
    const std::vector<BYTE>& GetDescription() const { return m_aDescription; }
    void SetDescription(const std::vector<BYTE>& a) { m_aDescription = a; }

private:
    std::vector<BYTE> m_aDescription;
};
