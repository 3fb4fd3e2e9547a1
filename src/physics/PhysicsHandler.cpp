#include "physics/PhysicsHandler.h"

#include <algorithm>
#include <cstdio>

void CPhysicsObjectBaseStore::AddObjectToScene(CPhysicsObjectBase* pObject)
{
    if (pObject)
        m_aObjects.emplace_back(pObject);
}

void CPhysicsObjectBaseStore::Note(const std::string& sCall) const
{
    if (m_pCalls)
        m_pCalls->push_back(m_sName + " " + sCall);
}

CPhysicsObjectBase* CPhysicsObjectBaseStore::FindBuildingOfOwner(const void* pOwner) const
{
    Note("FindBuildingOfOwner");
    for (const auto& pObject : m_aObjects)
        if (pObject->GetOwner() == pOwner && pObject->GetKind() == CPhysicsObjectBase::KIND_BUILDING)
            return pObject.get();
    return nullptr;
}

bool CPhysicsObjectBaseStore::Contains(const CPhysicsObjectBase* pObject) const
{
    return std::any_of(m_aObjects.begin(), m_aObjects.end(), [&](const auto& p) { return p.get() == pObject; });
}

void CPhysicsObjectBaseStore::QueueAdd(CPhysicsObjectBase* pObject)
{
    if (!pObject)
        return;
    char szCall[32];
    std::snprintf(szCall, sizeof(szCall), "QueueAdd flag %d", pObject->GetDynamicFlag());
    Note(szCall);
    m_aQueuedForScene.emplace_back(pObject);
}

void CPhysicsObjectBaseStore::QueueRemoval(CPhysicsObjectBase* pObject)
{
    Note("QueueRemoval");
    if (pObject && std::find(m_aQueuedForRemoval.begin(), m_aQueuedForRemoval.end(), pObject) == m_aQueuedForRemoval.end())
        m_aQueuedForRemoval.push_back(pObject);
}

bool CPhysicsObjectBaseStore::IsPendingRemoval(const CPhysicsObjectBase* pObject) const
{
    Note("IsPendingRemoval");
    return std::find(m_aQueuedForRemoval.begin(), m_aQueuedForRemoval.end(), pObject) != m_aQueuedForRemoval.end();
}

void CPhysicsObjectBaseStore::SetLifetime(const CPhysicsObjectBase* pObject, int nMilliseconds)
{
    char szCall[32];
    std::snprintf(szCall, sizeof(szCall), "SetLifetime %d", nMilliseconds);
    Note(szCall);
    m_lifetimes[pObject] = nMilliseconds;
}

int CPhysicsObjectBaseStore::GetLifetime(const CPhysicsObjectBase* pObject) const
{
    const auto it = m_lifetimes.find(pObject);
    return it == m_lifetimes.end() ? 0 : it->second;
}
