/*
 * Links a body to its updater and render unit, where passing null to a setter keeps the link
 * already held.
 */
#include "physics/PhysicsObjectUnit.h"

#include "physics/PhysicsPresentation.h"

CPhysicsObjectUnit::CPhysicsObjectUnit(CPhysicsHandler* pHandler) : CPhysicsObjectBase(pHandler)
{
    SetKind(KIND_UNIT);
}

void CPhysicsObjectUnit::SetOwnerLink(const void* pOwner)
{
    // The cast back from void does no pointer adjustment, so the caller must have passed exactly
    // an IPhysicsUpdater pointer.
    SetUpdater(static_cast<IPhysicsUpdater*>(const_cast<void*>(pOwner)));
}

void CPhysicsObjectUnit::SetUpdater(IPhysicsUpdater* pUpdater)
{
    if (pUpdater)
        m_pUpdater = pUpdater;
}

void CPhysicsObjectUnit::SetRenderUnit(IPhysicsRenderUnit* pRenderUnit)
{
    if (pRenderUnit)
        m_pRenderUnit = pRenderUnit;
}

void CPhysicsObjectUnit::DropRenderUnitLink() const
{
    // A render unit that already points at another body keeps that link.
    if (m_pRenderUnit && m_pRenderUnit->GetPhysicsObject() == this)
        m_pRenderUnit->SetPhysicsObject(nullptr);
}
