#pragma once
// A building: its actors move the meshes of one placement of a map object.

#include "physics/PhysicsObjectBase.h"

class CPhysicsObjectBuilding : public CPhysicsObjectBase
{
public:
    explicit CPhysicsObjectBuilding(CPhysicsHandler* pHandler = nullptr);
    const void* GetOwnerLink() const override { return m_pOwnerLink; }
    void SetOwnerLink(const void* pOwner) override { m_pOwnerLink = pOwner; }

private:
    const void* m_pOwnerLink = nullptr; // the placement; not owned
};
