#pragma once
// A capsule volume: two ends and a radius; fitted with its axis along y.

#include "physics/bounding/BoundingObject.h"

class CBoundingCapsule : public CBoundingObject
{
public:
    explicit CBoundingCapsule(IDirect3DDevice9* pDevice) : CBoundingObject(pDevice) {}
    std::uint32_t GetKind() const override { return KIND_CAPSULE; }
    // The x-z pair farthest apart gives the axis, the widest y pair the ends. One point: both
    // ends on it with radius 0; none: all zero.
    void FitToPoints(const std::vector<NxVec3>& aPoints) override;
    void Scale(float fFactor) override;
    void RestoreSaved() override;
    void SaveCurrent() override;
    void Write(CCryptedFile& file) const override;
    const NxVec3& GetEndA() const { return m_vEndA; }
    const NxVec3& GetEndB() const { return m_vEndB; }
    float GetRadius() const { return m_fRadius; }

protected:
    bool ReadRecord(CCryptedFile& file, NxPhysicsSDK* pSDK) override;
    void BuildMesh(std::vector<SVertex>& aVertices, std::vector<std::uint16_t>& aIndices) const override;

private:
    NxVec3 m_vEndA;
    NxVec3 m_vEndB;
    float m_fRadius = 0.0f;
    NxVec3 m_vSavedEndA;
    NxVec3 m_vSavedEndB;
    float m_fSavedRadius = 0.0f;
};
