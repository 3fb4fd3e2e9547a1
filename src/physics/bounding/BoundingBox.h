#pragma once
// A box volume: centre, half extents and rotation (row-major, rows are the box's axes).

#include "physics/bounding/BoundingObject.h"

class CBoundingBox : public CBoundingObject
{
public:
    explicit CBoundingBox(IDirect3DDevice9* pDevice);
    std::uint32_t GetKind() const override { return KIND_BOX; }
    // The points' bounds along the world axes; the rotation stays.
    void FitToPoints(const std::vector<NxVec3>& aPoints) override;
    void Scale(float fFactor) override;
    void RestoreSaved() override;
    void SaveCurrent() override;
    void Write(CCryptedFile& file) const override;
    // The rotation becomes rotation x m.
    void Rotate(const NxMat33& m);
    const NxVec3& GetCentre() const { return m_vCentre; }
    const NxVec3& GetHalfExtents() const { return m_vHalfExtents; }
    const NxMat33& GetRotation() const { return m_rotation; }
    const NxVec3& GetXAxis() const { return m_vXAxis; }
    const NxVec3& GetYAxis() const { return m_vYAxis; }

protected:
    bool ReadRecord(CCryptedFile& file, NxPhysicsSDK* pSDK) override;
    void BuildMesh(std::vector<SVertex>& aVertices, std::vector<std::uint16_t>& aIndices) const override;

private:
    NxVec3 m_vCentre;
    NxVec3 m_vHalfExtents;
    NxMat33 m_rotation;
    NxVec3 m_vSavedCentre;
    NxVec3 m_vSavedHalfExtents;
    NxMat33 m_savedRotation;
    NxVec3 m_vXAxis{1.0f, 0.0f, 0.0f};
    NxVec3 m_vYAxis{0.0f, 1.0f, 0.0f};
};
