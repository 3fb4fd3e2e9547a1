/*
 * Picks casts by a ray against a box fixed at construction, and swaps the clicked cast's static
 * body for a dynamic one. Update drives this: it first deletes what was queued, then tests the
 * active objects and calls their handlers. FindPhysicsObject has to succeed before a click does
 * anything; without a body the object only shows its cursor.
 */
#include "engine/terrain/MouseSensitiveObject.h"

#include "engine/models/HierarchyMesh.h"
#include "engine/scene/ClipObject.h"
#include "engine/scene/Mouse.h"
#include "engine/terrain/SceneEngine.h"
#include "engine/terrain/TerrainMesh.h"
#include "physics/PhysicsHandler.h"
#include "physics/PhysicsObjectBase.h"

// The box is taken once, here, and does not follow a cast that is moved later. Without a cast or
// an owner it stays as default construction left it.
CMouseSensitiveObjectBase::CMouseSensitiveObjectBase(STerrainMeshCastInfo* pCast) : m_pCast(pCast)
{
    if (!pCast || !pCast->m_pOwner)
        return;
    const CTerrainMesh& owner = *pCast->m_pOwner;
    const D3DXVECTOR3 vHeading(0.0f, 1.0f, 0.0f);
    // Model-space vertices need the translation row of the cast's world matrix for the centre;
    // otherwise the model's own box is used with no matrix applied.
    if (owner.IsModelSpaceVertices())
    {
        // Twice the clip box's bounds: the box reaches the whole clip size each way.
        const D3DXVECTOR3 vCentre(pCast->m_mWorld._41, pCast->m_mWorld._42, pCast->m_mWorld._43);
        const D3DXVECTOR3 vSize = pCast->m_pClip ? *pCast->m_pClip->GetBoundingSize() * 2.0f : D3DXVECTOR3();
        m_box.Set(vCentre, vSize, vHeading, false);
    }
    else if (const CHierarchyMesh* pModel = owner.GetMesh())
        m_box.Set(pModel->GetBoxCentre(), pModel->GetBoxSize(), vHeading, false);
}

bool CMouseSensitiveObjectBase::IsUnderMouse() const
{
    if (!gpMouse)
        return false;
    return m_box.IntersectsPickRay();
}

CMouseSensitiveObjectTurnOnPhysics::CMouseSensitiveObjectTurnOnPhysics(STerrainMeshCastInfo* pCast)
    : CMouseSensitiveObjectBase(pCast)
{
    // Update skips the object until someone calls SetActive(true).
    SetActive(false);
    m_nKind = KIND_TURN_ON_PHYSICS;
}

bool CMouseSensitiveObjectTurnOnPhysics::FindPhysicsObject()
{
    m_pPhysicsObject = gpPhysicsHandler ? gpPhysicsHandler->GetLevelObjectStore()->FindBuildingByOwner(GetCast()) : nullptr;
    return m_pPhysicsObject != nullptr;
}

void CMouseSensitiveObjectTurnOnPhysics::OnMouseOver()
{
    if (C_Engine* pEngine = GetSceneEngine())
        pEngine->SetCursor(CURSOR_TYPE);
}

void CMouseSensitiveObjectTurnOnPhysics::OnLeftButtonDown()
{
    if (!m_pPhysicsObject)
        return;
    // The level store owns the body and may have dropped it since it was found, so Contains is
    // asked before anything is read through the pointer. If the body is gone or already queued, no
    // copy is made, but the object still retires.
    CPhysicsObjectBaseStore* pLevel = gpPhysicsHandler ? gpPhysicsHandler->GetLevelObjectStore() : nullptr;
    if (pLevel && pLevel->Contains(m_pPhysicsObject) && !pLevel->IsQueuedForRemoval(m_pPhysicsObject))
    {
        pLevel->QueueRemoval(m_pPhysicsObject);
        STerrainMeshCastInfo* pCast = GetCast();
        if (pCast && pCast->m_pOwner)
            pCast->m_pOwner->SetMeshInUse(pCast->m_pOwner->GetMainMesh());
        const CPhysicsObjectBase* pTemplate = m_pPhysicsObject->GetTemplate();
        CPhysicsObjectBase* pDynamic =
            CreatePhysicsObject(pTemplate ? *pTemplate : *m_pPhysicsObject, CPhysicsObjectBase::KIND_BUILDING, 0, pCast);
        CPhysicsObjectBaseStore* pDynamicStore = gpPhysicsHandler->GetDynamicObjectStore();
        pDynamicStore->SetLifetime(pDynamic, DYNAMIC_COUNTDOWN_MS);
        pDynamic->SetDynamicFlag(1);
        pDynamicStore->QueueAdding(pDynamic);
    }
    // Queued, not deleted: Update still calls SetHovered on this object after the handler returns.
    if (gpMouseSensitiveManager)
        gpMouseSensitiveManager->QueueRemoval(this);
}

void CMouseSensitiveObjectManager::Add(CMouseSensitiveObjectBase* pObject)
{
    if (pObject && !m_aObjects.Contains(pObject))
        m_aObjects.Add(pObject);
}

CMouseSensitiveObjectBase* CMouseSensitiveObjectManager::FindByCast(const STerrainMeshCastInfo* pCast) const
{
    for (CMouseSensitiveObjectBase* pObject : m_aObjects)
        if (pObject && pObject->GetCast() == pCast)
            return pObject;
    return nullptr;
}

void CMouseSensitiveObjectManager::Remove(CMouseSensitiveObjectBase* pObject)
{
    // Looking the pointer up first makes a second removal of the same object do nothing.
    const int nIndex = m_aObjects.Find(pObject);
    if (nIndex < 0)
        return;
    m_aObjects.RemoveAt(nIndex);
    delete pObject;
}

void CMouseSensitiveObjectManager::Clear()
{
    for (CMouseSensitiveObjectBase* pObject : m_aObjects)
        delete pObject;
    m_aObjects.RemoveAll();
    m_aRemovals.RemoveAll();
}

void CMouseSensitiveObjectManager::Update()
{
    // Emptied before the tests, so an object that retired in the last call gets no further click,
    // even with the button still held.
    while (m_aRemovals.GetCount() > 0)
    {
        Remove(m_aRemovals[0]);
        m_aRemovals.RemoveAt(0);
    }
    for (int i = 0; i < m_aObjects.GetCount(); ++i)
    {
        CMouseSensitiveObjectBase* pObject = m_aObjects[i];
        if (!pObject || !pObject->IsActive())
            continue;
        if (pObject->IsUnderMouse())
        {
            if (!pObject->IsHovered())
                pObject->OnMouseEnter();
            pObject->OnMouseOver();
            // This is the button's state, not its change: a held button calls the handler on every
            // Update.
            if (gpMouse && gpMouse->m_bLeftButtonDown)
                pObject->OnLeftButtonDown();
            if (gpMouse && gpMouse->m_bRightButtonDown)
                pObject->OnRightButtonDown();
            pObject->SetHovered(true);
        }
        else
        {
            if (pObject->IsHovered())
                pObject->OnMouseLeave();
            pObject->SetHovered(false);
        }
    }
}
