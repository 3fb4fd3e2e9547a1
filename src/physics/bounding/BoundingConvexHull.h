#pragma once
// A convex hull volume: the hull's points and triangles, as cooked, and an offset.

#include "physics/bounding/BoundingObject.h"

class CBoundingConvexHull : public CBoundingObject
{
public:
    explicit CBoundingConvexHull(IDirect3DDevice9* pDevice) : CBoundingObject(pDevice) {}
    std::uint32_t GetKind() const override { return KIND_HULL; }
    void FitToPoints(const std::vector<NxVec3>& aPoints) override {}
    void Scale(float fFactor) override;
    void RestoreSaved() override;
    void SaveCurrent() override { m_vSavedOffset = m_vOffset; }
    void Write(CCryptedFile& file) const override;
    // The hull of the points (nothing when they have none, or without an SDK).
    void Cook(const std::vector<NxVec3>& aPoints, NxPhysicsSDK* pSDK);
    const std::vector<NxVec3>& GetPoints() const { return m_aPoints; }
    const std::vector<std::uint16_t>& GetTriangles() const { return m_aTriangles; }
    const NxVec3& GetOffset() const { return m_vOffset; }

protected:
    bool ReadRecord(CCryptedFile& file, NxPhysicsSDK* pSDK) override;
    void BuildMesh(std::vector<SVertex>& aVertices, std::vector<std::uint16_t>& aIndices) const override;

private:
    std::vector<NxVec3> m_aPoints;
    std::vector<std::uint16_t> m_aTriangles;
    NxVec3 m_vOffset;
    NxVec3 m_vSavedOffset;
};
