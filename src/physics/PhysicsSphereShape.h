/*
 * Supplies the size part that the base's Load, Save and Scale call for, here a single radius.
 */
#pragma once
// A sphere shape: its radius.

#include "physics/PhysicsShape.h"

class CPhysicsSphereShape : public CPhysicsShape
{
public:
    CPhysicsSphereShape() = default;
    // Uses plain new because make_unique cannot reach the protected copy constructor; a copy that
    // needs its own id must call NewId.
    std::unique_ptr<CPhysicsShape> Clone() const override { return std::unique_ptr<CPhysicsShape>(new CPhysicsSphereShape(*this)); }
    float GetRadius() const { return m_fRadius; }
    void SetRadius(float f) { m_fRadius = f; }

protected:
    CPhysicsSphereShape(const CPhysicsSphereShape&) = default;
    bool LoadSize(CCryptedFile& file, NxPhysicsSDK* pSDK) override;
    void SaveSize(CCryptedFile& file) const override;
    bool ScaleSize(float fFactor, NxPhysicsSDK* pSDK) override;

private:
    float m_fRadius = 1.0f;
};
