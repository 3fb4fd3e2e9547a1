/*
 * Gives a soldier a physics body that is not drawn, made of a frame updater and a physics object
 * from his body kind's master unit. A static initialiser registers Create as the maker of such
 * bodies. FollowPlacement then keeps the updater and a level object at his placement, and
 * ApplyImpulse has the handler make the object dynamic and pushes it. AdoptPhysicsObject and
 * ApplyImpulse ask the stores about the old object before freeing it, since a listed one is not
 * theirs to delete.
 */
#include "engine/models/HeadlessUnitBody.h"

#include "engine/models/MasterUnitBase.h"
#include "physics/PhysicsActor.h"
#include "physics/PhysicsHandler.h"
#include "physics/PhysicsObjectBase.h"
#include "physics/PhysicsObjectUnit.h"
#include "system/core/Core.h"
#include "system/forces/units/Unit.h"

#include <cmath>

namespace
{
// Soldiers get their bodies here wherever the presentation is linked in.
const bool gbUnitBodyMaker = (SetUnitBodyMaker(&CHeadlessUnitBody::Create), true);
} // namespace

IPhysicsRenderUnit* CHeadlessUnitBody::Create(CUnit* pUnit)
{
    if (!pUnit)
        return nullptr;
    const int nBodyKind = static_cast<int>(pUnit->m_Properties.m_nFightKind);
    const CMasterUnitBase* pMaster = CMasterUnitBase::GetBodyMasterUnit(nBodyKind);
    if (!pMaster || !pMaster->GetPhysicsDescription())
        return nullptr;
    return new CHeadlessUnitBody(pUnit, nBodyKind, *pMaster);
}

CHeadlessUnitBody::CHeadlessUnitBody(CUnit* pUnit, int nBodyKind, const CMasterUnitBase& master)
    : m_pUnit(pUnit), m_pUpdater(std::make_unique<CHierarchyMeshUpdaterBody>(nBodyKind))
{
    D3DXMatrixIdentity(&m_mPlacement);
    m_pUpdater->SetOwner(this);
    m_pObject = master.CreatePhysicsInstance(m_pUpdater.get());
    // The kind test is what makes the cast valid; an object of another kind gets no link back to
    // this body.
    if (m_pObject && m_pObject->GetKind() == CPhysicsObjectBase::KIND_UNIT)
        static_cast<CPhysicsObjectUnit*>(m_pObject)->SetRenderUnit(this);
}

CHeadlessUnitBody::~CHeadlessUnitBody()
{
    // Objects a store still holds (a body on its way out) must not call back to us.
    if (gpPhysicsHandler)
    {
        gpPhysicsHandler->GetLevelObjectStore()->ForgetRenderUnit(this);
        gpPhysicsHandler->GetDynamicObjectStore()->ForgetRenderUnit(this);
    }
    if (m_pObject)
        ReleaseObject(m_pObject);
}

void CHeadlessUnitBody::ReleaseObject(CPhysicsObjectBase* pObject) const
{
    // With no handler there are no stores to leave, and the object is just deleted.
    if (gpPhysicsHandler)
        gpPhysicsHandler->RemoveObject(pObject);
    delete pObject;
}

void CHeadlessUnitBody::AdoptPhysicsObject(CPhysicsObjectBase* pObject)
{
    CPhysicsObjectBase* pBefore = m_pObject;
    // The new object is installed before the old one is released, so m_pObject does not point at
    // freed memory meanwhile.
    m_pObject = pObject;
    if (pObject && pObject->GetKind() == CPhysicsObjectBase::KIND_UNIT)
        static_cast<CPhysicsObjectUnit*>(pObject)->SetRenderUnit(this);
    // Adopting the object already held must not free it, hence the comparison. One that is listed
    // or queued in either store is left to that store.
    if (pBefore && pBefore != pObject && gpPhysicsHandler)
    {
        const CPhysicsObjectBaseStore& level = *gpPhysicsHandler->GetLevelObjectStore();
        const CPhysicsObjectBaseStore& dynamic = *gpPhysicsHandler->GetDynamicObjectStore();
        if (!level.Contains(pBefore) && !level.IsQueuedForAdding(pBefore) && !dynamic.Contains(pBefore) &&
            !dynamic.IsQueuedForAdding(pBefore))
            ReleaseObject(pBefore);
    }
}

void CHeadlessUnitBody::ReapplyAnimationPose()
{
    ++m_nReapplied;
    // Uses the placement last given to FollowPlacement, or the identity if there was none.
    m_pUpdater->Animate(&m_mPlacement, nullptr);
}

void CHeadlessUnitBody::SetKnockdownTimer(float fValue)
{
    if (m_pUnit)
        m_pUnit->SetKnockdownTimer(fValue);
}

void CHeadlessUnitBody::KillUnit(DWORD dwFlags)
{
    // A soldier who is already dead is skipped, so calling this for him changes nothing.
    if (m_pUnit && m_pUnit->IsAlive())
        m_pUnit->Sebez(m_pUnit->GetHitPoints(), dwFlags, nullptr, true);
}

void CHeadlessUnitBody::FollowPlacement(const D3DXMATRIX& mPlacement)
{
    m_mPlacement = mPlacement;
    m_pUpdater->Animate(&mPlacement, nullptr);
    // Only an object listed in the level store is moved; one that is merely queued, or is in the
    // dynamic store, keeps its position here.
    if (gpPhysicsHandler && m_pObject && gpPhysicsHandler->GetLevelObjectStore()->Contains(m_pObject))
        gpPhysicsHandler->GetLevelObjectStore()->SetObjectPosition(m_pObject, mPlacement);
}

bool CHeadlessUnitBody::ApplyImpulse(const D3DXVECTOR3& vDirection, float fStrength)
{
    if (!m_pObject || !gpPhysicsHandler || !gpCore || !gpCore->IsRagDollPhysics())
        return false;
    // Comes before MakeDynamic, so the updater already holds the pose for the current placement
    // when the object is made dynamic.
    ReapplyAnimationPose();
    CPhysicsObjectBase* pBefore = m_pObject;
    CPhysicsObjectBaseStore& level = *gpPhysicsHandler->GetLevelObjectStore();
    // Read before MakeDynamic, so the answer describes who owned the object before the throw.
    const bool bStoreOwns = level.Contains(pBefore) || level.IsQueuedForAdding(pBefore);
    gpPhysicsHandler->MakeDynamic(pBefore);
    // A body that was in no store is ours to free once its thrown copy stands for it.
    if (m_pObject != pBefore && !bStoreOwns)
        ReleaseObject(pBefore);
    const float fLength = std::sqrt(vDirection.x * vDirection.x + vDirection.y * vDirection.y + vDirection.z * vDirection.z);
    // Scales the direction to length fStrength: (3, 0, 4) has length 5, so a strength of 10 gives
    // a factor of 2 and a force of (6, 0, 8). A zero direction gives a zero force instead of a
    // division by zero.
    const float fScale = fLength > 0.0f ? fStrength / fLength : 0.0f;
    const NxVec3 vForce(vDirection.x * fScale, vDirection.y * fScale, vDirection.z * fScale);
    // Each actor receives the full force, not a share, so the total grows with the number of
    // actors.
    for (int i = 0; m_pObject && i < m_pObject->GetActorCount(); ++i)
        gpPhysicsHandler->AddForceToActor(m_pObject->GetActor(i)->GetId(), vForce);
    return m_pObject != nullptr;
}
