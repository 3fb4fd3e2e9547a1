#pragma once
// CRenderUnitBody: a render unit as the body its model's physics description gives sees it.
// The physics reaches the soldier, the updater and the object through it; the picture follows
// the thrown body itself in its movement pass.

#include "physics/PhysicsPresentation.h"

class C_RenderUnit;

class CRenderUnitBody : public IPhysicsRenderUnit
{
public:
    explicit CRenderUnitBody(C_RenderUnit& renderUnit) : m_RenderUnit(renderUnit) {}

    void SetPosition(const D3DXVECTOR3& vPosition) override;
    void ReapplyAnimationPose() override;
    void SetKnockdownTimer(float fValue) override;
    void SetPhysicsObject(CPhysicsObjectBase* pObject) override;
    CPhysicsObjectBase* GetPhysicsObject() const override;
    IPhysicsUpdater* GetUpdater() const override;
    CUnit* GetUnit() const override;
    void AdoptPhysicsObject(CPhysicsObjectBase* pObject) override;
    void KillUnit(DWORD dwFlags) override;
    void FollowPlacement(const D3DXMATRIX&) override {}
    bool ApplyImpulse(const D3DXVECTOR3& vDirection, float fStrength) override;

private:
    C_RenderUnit& m_RenderUnit;
};
