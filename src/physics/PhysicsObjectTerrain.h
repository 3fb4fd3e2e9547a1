#pragma once
// A terrain piece: its first actor moves one whole placement of a map object.

#include "physics/PhysicsObjectBase.h"

class CPhysicsObjectTerrain : public CPhysicsObjectBase
{
public:
    explicit CPhysicsObjectTerrain(CPhysicsHandler* pHandler = nullptr);
    const void* GetOwnerLink() const override { return m_pOwnerLink; }
    void SetOwnerLink(const void* pOwner) override { m_pOwnerLink = pOwner; }

private:
    const void* m_pOwnerLink = nullptr; // the placement; not owned
};
