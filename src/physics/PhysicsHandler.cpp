#include "physics/PhysicsHandler.h"

#include <algorithm>

void CPhysicsObjectBaseStore::AddObjectToScene(CPhysicsObjectBase* pObject)
{
    if (pObject)
        m_aObjects.emplace_back(pObject);
}

CPhysicsObjectBase* CPhysicsObjectBaseStore::FindByOwner(const void* pOwner) const
{
    for (const auto& pObject : m_aObjects)
        if (pObject->GetOwner() == pOwner && pObject->GetKind() == CPhysicsObjectBase::KIND_BUILDING)
            return pObject.get();
    return nullptr;
}

bool CPhysicsObjectBaseStore::Contains(const CPhysicsObjectBase* pObject) const
{
    return std::any_of(m_aObjects.begin(), m_aObjects.end(), [&](const auto& p) { return p.get() == pObject; });
}

void CPhysicsObjectBaseStore::QueueForScene(CPhysicsObjectBase* pObject)
{
    if (pObject)
        m_aQueuedForScene.emplace_back(pObject);
}

void CPhysicsObjectBaseStore::QueueForRemoval(CPhysicsObjectBase* pObject)
{
    if (pObject && !IsQueuedForRemoval(pObject))
        m_aQueuedForRemoval.push_back(pObject);
}

bool CPhysicsObjectBaseStore::IsQueuedForRemoval(const CPhysicsObjectBase* pObject) const
{
    return std::find(m_aQueuedForRemoval.begin(), m_aQueuedForRemoval.end(), pObject) != m_aQueuedForRemoval.end();
}

int CPhysicsObjectBaseStore::GetCountdown(const CPhysicsObjectBase* pObject) const
{
    const auto it = m_countdowns.find(pObject);
    return it == m_countdowns.end() ? 0 : it->second;
}
