#pragma once
// A convex hull shape. Its points are cooked into a runtime convex mesh as it is read and are
// not kept; copies share the mesh, which goes back to the SDK when no copy holds it. It is
// written with the mesh's vertices (none without a mesh).

#include "physics/PhysicsShape.h"

#include <memory>
#include <vector>

class NxConvexMesh;

class CPhysicsConvexShape : public CPhysicsShape
{
public:
    CPhysicsConvexShape() = default;
    std::unique_ptr<CPhysicsShape> Clone() const override { return std::unique_ptr<CPhysicsShape>(new CPhysicsConvexShape(*this)); }
    NxConvexMesh* GetMesh() const { return m_pMesh.get(); }
    // Cooks the points into this shape's mesh; none when cooking fails or there is no SDK.
    void Cook(const std::vector<NxVec3>& aPoints, NxPhysicsSDK* pSDK);

    // A mesh of the SDK, given back to it with the last holder.
    static std::shared_ptr<NxConvexMesh> CookMesh(const std::vector<NxVec3>& aPoints, NxPhysicsSDK* pSDK);

protected:
    CPhysicsConvexShape(const CPhysicsConvexShape&) = default;
    bool LoadSize(CCryptedFile& file, NxPhysicsSDK* pSDK) override;
    void SaveSize(CCryptedFile& file) const override;
    bool ScaleSize(float fFactor, NxPhysicsSDK* pSDK) override;

private:
    std::shared_ptr<NxConvexMesh> m_pMesh;
};
