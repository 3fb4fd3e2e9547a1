/*
 * Carries what the physics asks of a body to the render unit it wraps. Placement, pose and impulse
 * go to the render unit's own methods, the knockdown timer and the kill go on to its unit, and the
 * physics object is kept in the picture. Without a picture there is nowhere to keep an object, so
 * setting or adopting one does nothing.
 */
#include "engine/models/RenderUnitBody.h"

#include "engine/models/RenderUnit.h"
#include "engine/models/RenderUnitPicture.h"
#include "physics/PhysicsHandler.h"
#include "physics/PhysicsObjectUnit.h"
#include "system/forces/units/Unit.h"

void CRenderUnitBody::SetPosition(const D3DXVECTOR3& vPosition)
{
    m_RenderUnit.PlacePicture(vPosition, false, false, false);
}

void CRenderUnitBody::ReapplyAnimationPose() { m_RenderUnit.PoseForRagdoll(); }

void CRenderUnitBody::SetKnockdownTimer(float fValue)
{
    if (CUnit* pUnit = m_RenderUnit.GetUnit())
        pUnit->SetKnockdownTimer(fValue);
}

void CRenderUnitBody::SetPhysicsObject(CPhysicsObjectBase* pObject)
{
    if (m_RenderUnit.m_pPicture)
        m_RenderUnit.m_pPicture->pPhysics = pObject;
}

CPhysicsObjectBase* CRenderUnitBody::GetPhysicsObject() const { return m_RenderUnit.GetPhysicsInstance(); }

IPhysicsUpdater* CRenderUnitBody::GetUpdater() const { return m_RenderUnit.GetUpdater(); }

CUnit* CRenderUnitBody::GetUnit() const { return m_RenderUnit.GetUnit(); }

void CRenderUnitBody::AdoptPhysicsObject(CPhysicsObjectBase* pObject)
{
    if (!m_RenderUnit.m_pPicture)
        return;
    CPhysicsObjectBase* pBefore = m_RenderUnit.m_pPicture->pPhysics;
    m_RenderUnit.m_pPicture->pPhysics = pObject;
    // The kind is checked first because only an object of the unit kind may be cast to
    // CPhysicsObjectUnit and told its render unit.
    if (pObject && pObject->GetKind() == CPhysicsObjectBase::KIND_UNIT)
        static_cast<CPhysicsObjectUnit*>(pObject)->SetRenderUnit(this);
    if (!pBefore || pBefore == pObject || !gpPhysicsHandler)
        return;
    // The one that no store holds any more is ours to free.
    const CPhysicsObjectBaseStore& level = *gpPhysicsHandler->GetLevelObjectStore();
    // Both stores and both adding queues are asked, since deleting an object that one of them
    // still holds would leave a dangling pointer there.
    const CPhysicsObjectBaseStore& dynamic = *gpPhysicsHandler->GetDynamicObjectStore();
    if (!level.Contains(pBefore) && !level.IsQueuedForAdding(pBefore) && !dynamic.Contains(pBefore) &&
        !dynamic.IsQueuedForAdding(pBefore))
    {
        gpPhysicsHandler->RemoveObject(pBefore);
        delete pBefore;
    }
}

void CRenderUnitBody::KillUnit(DWORD dwFlags)
{
    CUnit* pUnit = m_RenderUnit.GetUnit();
    // Exactly the hit points that are left are passed, and a unit already dead is left alone.
    if (pUnit && pUnit->IsAlive())
        pUnit->Sebez(pUnit->GetHitPoints(), dwFlags, nullptr, true);
}

bool CRenderUnitBody::ApplyImpulse(const D3DXVECTOR3& vDirection, float fStrength)
{
    return m_RenderUnit.ApplyPictureImpulse(vDirection, fStrength);
}
