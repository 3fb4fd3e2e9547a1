#include "physics/PhysicsObjectBase.h"

#include "system/foundation/files/CryptedFile.h"

bool CPhysicsObjectBase::Load(CCryptedFile* pFile, const CString&, BYTE, CHierarchyMesh*)
{
    m_aDescription.clear();
    if (!pFile)
        return false;
    DWORD nBytes = 0;
    pFile->ReadDWord(nBytes);
    if (nBytes > pFile->GetSize() - pFile->GetPosition())
        return false;
    m_aDescription.resize(nBytes);
    if (nBytes)
        pFile->Read(m_aDescription.data(), nBytes);
    return true;
}

void CPhysicsObjectBase::Save(CCryptedFile* pFile, const CString&, BYTE) const
{
    if (!pFile)
        return;
    pFile->WriteDWord(static_cast<DWORD>(m_aDescription.size()));
    if (!m_aDescription.empty())
        pFile->Write(m_aDescription.data(), static_cast<UINT>(m_aDescription.size()));
}
