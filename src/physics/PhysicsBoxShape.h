/*
 * Holds the box's size and plugs its reading, writing and scaling into the shape base class
 * through protected overrides.
 */
#pragma once
// A box shape: its half extents.

#include "physics/PhysicsShape.h"

class CPhysicsBoxShape : public CPhysicsShape
{
public:
    CPhysicsBoxShape() = default;
    std::unique_ptr<CPhysicsShape> Clone() const override { return std::unique_ptr<CPhysicsShape>(new CPhysicsBoxShape(*this)); }
    const NxVec3& GetDimensions() const { return m_vDimensions; }
    void SetDimensions(const NxVec3& v) { m_vDimensions = v; }

protected:
    // Protected, so copies are made through Clone, which names the constructor directly because
    // make_unique could not reach it.
    CPhysicsBoxShape(const CPhysicsBoxShape&) = default;
    bool LoadSize(CCryptedFile& file, NxPhysicsSDK* pSDK) override;
    void SaveSize(CCryptedFile& file) const override;
    bool ScaleSize(float fFactor, NxPhysicsSDK* pSDK) override;

private:
    NxVec3 m_vDimensions{1.0f, 1.0f, 1.0f};
};
