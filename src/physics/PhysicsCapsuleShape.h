/*
 * Holds the capsule's two sizes and supplies the size steps the shape base class leaves to each
 * kind; copying goes through Clone.
 */
#pragma once
// A capsule shape along its local y axis: radius and the height between its caps' centres.

#include "physics/PhysicsShape.h"

class CPhysicsCapsuleShape : public CPhysicsShape
{
public:
    CPhysicsCapsuleShape() = default;
    std::unique_ptr<CPhysicsShape> Clone() const override { return std::unique_ptr<CPhysicsShape>(new CPhysicsCapsuleShape(*this)); }
    float GetRadius() const { return m_fRadius; }
    float GetHeight() const { return m_fHeight; }
    void SetSize(float fRadius, float fHeight)
    {
        m_fRadius = fRadius;
        m_fHeight = fHeight;
    }

protected:
    CPhysicsCapsuleShape(const CPhysicsCapsuleShape&) = default;
    bool LoadSize(CCryptedFile& file, NxPhysicsSDK* pSDK) override;
    void SaveSize(CCryptedFile& file) const override;
    bool ScaleSize(float fFactor, NxPhysicsSDK* pSDK) override;

private:
    float m_fRadius = 1.0f;
    // Excludes the caps: at the defaults the whole capsule is 1 + 2 * 1 = 3 long.
    float m_fHeight = 1.0f;
};
