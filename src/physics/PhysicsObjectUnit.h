#pragma once
// A soldier's body: its actors move the bones of the soldier's model through the model's
// animation updater, which is also the object's owner link.

#include "physics/PhysicsObjectBase.h"

class IPhysicsRenderUnit;
class IPhysicsUpdater;

class CPhysicsObjectUnit : public CPhysicsObjectBase
{
public:
    explicit CPhysicsObjectUnit(CPhysicsHandler* pHandler = nullptr);
    const void* GetOwnerLink() const override { return m_pUpdater; }
    // The link is the updater itself, handed over as an IPhysicsUpdater pointer.
    void SetOwnerLink(const void* pOwner) override;

    IPhysicsUpdater* GetUpdater() const { return m_pUpdater; }
    // Null is ignored.
    void SetUpdater(IPhysicsUpdater* pUpdater);
    IPhysicsRenderUnit* GetRenderUnit() const { return m_pRenderUnit; }
    // Null is ignored.
    void SetRenderUnit(IPhysicsRenderUnit* pRenderUnit);
    // The render unit is gone.
    void ForgetRenderUnit() { m_pRenderUnit = nullptr; }
    // The render unit no longer points at this object when it is freed.
    void DropRenderUnitLink() const;

private:
    IPhysicsUpdater* m_pUpdater = nullptr;       // not owned
    IPhysicsRenderUnit* m_pRenderUnit = nullptr; // not owned
};
