#pragma once
// CHeadlessUnitBody: a soldier's body as his render unit carries it until models are drawn: the
// updater with his body kind's frame tree and the physics object made from the body kind's
// master unit. The body owns its object while no store lists it; a store that frees the
// object first drops the body's link to it.

#include "engine/models/HierarchyMeshUpdaterBody.h"
#include "physics/PhysicsPresentation.h"

#include <memory>

class CMasterUnitBase;
class CUnit;

class CHeadlessUnitBody : public IPhysicsRenderUnit
{
public:
    // None when the soldier's body kind has no description.
    static IPhysicsRenderUnit* Create(CUnit* pUnit);

    CHeadlessUnitBody(CUnit* pUnit, int nBodyKind, const CMasterUnitBase& master);
    ~CHeadlessUnitBody() override;
    CHeadlessUnitBody(const CHeadlessUnitBody&) = delete;
    CHeadlessUnitBody& operator=(const CHeadlessUnitBody&) = delete;

    CHierarchyMeshUpdaterBody& GetHierarchyUpdater() const { return *m_pUpdater; }
    // Where the thrown body last put the soldier.
    const D3DXVECTOR3& GetThrownPosition() const { return m_vThrownAt; }
    int GetReapplyCount() const { return m_nReapplied; }

    void SetPosition(const D3DXVECTOR3& vPosition) override { m_vThrownAt = vPosition; }
    // The pose the soldier's animation gives at his placement goes to the updater again.
    void ReapplyAnimationPose() override;
    void SetKnockdownTimer(float fValue) override;
    void SetPhysicsObject(CPhysicsObjectBase* pObject) override { m_pObject = pObject; }
    CPhysicsObjectBase* GetPhysicsObject() const override { return m_pObject; }
    IPhysicsUpdater* GetUpdater() const override { return m_pUpdater.get(); }
    CUnit* GetUnit() const override { return m_pUnit; }
    // The object the body had goes when no store holds it.
    void AdoptPhysicsObject(CPhysicsObjectBase* pObject) override;
    void KillUnit(DWORD dwFlags) override;
    void FollowPlacement(const D3DXMATRIX& mPlacement) override;
    bool ApplyImpulse(const D3DXVECTOR3& vDirection, float fStrength) override;

private:
    // Out of every store and queue, then freed.
    void ReleaseObject(CPhysicsObjectBase* pObject) const;

    CUnit* m_pUnit; // not owned
    std::unique_ptr<CHierarchyMeshUpdaterBody> m_pUpdater;
    CPhysicsObjectBase* m_pObject = nullptr;
    D3DXMATRIX m_mPlacement;
    D3DXVECTOR3 m_vThrownAt{0.0f, 0.0f, 0.0f};
    int m_nReapplied = 0;
};
