#pragma once
// A sphere volume: centre and radius.

#include "physics/bounding/BoundingObject.h"

class CBoundingSphere : public CBoundingObject
{
public:
    explicit CBoundingSphere(IDirect3DDevice9* pDevice) : CBoundingObject(pDevice) {}
    std::uint32_t GetKind() const override { return KIND_SPHERE; }
    // The pair of points farthest apart gives the centre; the farthest point the radius. One
    // point: a sphere of radius 0 on it; none: all zero.
    void FitToPoints(const std::vector<NxVec3>& aPoints) override;
    void Scale(float fFactor) override;
    void RestoreSaved() override;
    void SaveCurrent() override;
    void Write(CCryptedFile& file) const override;
    const NxVec3& GetCentre() const { return m_vCentre; }
    float GetRadius() const { return m_fRadius; }
    void Set(const NxVec3& vCentre, float fRadius)
    {
        m_vCentre = vCentre;
        m_fRadius = fRadius;
    }

protected:
    bool ReadRecord(CCryptedFile& file, NxPhysicsSDK* pSDK) override;
    void BuildMesh(std::vector<SVertex>& aVertices, std::vector<std::uint16_t>& aIndices) const override;

private:
    NxVec3 m_vCentre;
    float m_fRadius = 0.0f;
    NxVec3 m_vSavedCentre;
    float m_fSavedRadius = 0.0f;
};
