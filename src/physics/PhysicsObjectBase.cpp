#include "physics/PhysicsObjectBase.h"

#include "system/foundation/files/CryptedFile.h"

#include <cstring>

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

void CPhysicsObjectBase::SetCounts(int nActors, int nCloths)
{
    m_aDescription.assign(8, 0);
    std::memcpy(m_aDescription.data(), &nActors, 4);
    std::memcpy(m_aDescription.data() + 4, &nCloths, 4);
}

int CPhysicsObjectBase::ReadCount(int i) const
{
    if (m_aDescription.size() < 8)
        return 0;
    int n = 0;
    std::memcpy(&n, m_aDescription.data() + 4 * i, 4);
    return n < 0 ? 0 : n;
}

CPhysicsObjectBase* CreatePhysicsObject(const CPhysicsObjectBase& description, int nKind, int, const void* pOwner)
{
    auto* pObject = new CPhysicsObjectBase();
    pObject->CopyFrom(description);
    pObject->SetScale(description.GetScale());
    pObject->SetPose(description.GetPose());
    pObject->SetKind(nKind);
    pObject->SetOwner(pOwner);
    return pObject;
}
