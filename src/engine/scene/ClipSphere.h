#pragma once
// CClipSphere: a clip volume of a centre and a radius; its bounding values are twice the
// sphere, its tight values the sphere itself. The ground offset is the distance from the centre
// down to the ground its shadow falls on: the radius handed to the last Set.

#include "engine/scene/ClipObject.h"

class CClipSphere : public CClipObjectBase
{
public:
    explicit CClipSphere(C_Camera* pCamera) : CClipObjectBase(KIND_SPHERE, pCamera) {}

    // A negative radius keeps the current one (and still becomes the ground offset).
    void Set(const D3DXVECTOR3& vCentre, const D3DXVECTOR3& vSize, float fRadius, const D3DXMATRIX* pWorld) override;
    // The box's circumscribed sphere; an inverted box changes nothing.
    void SetFromMinMax(float fMinX, float fMaxX, float fMinY, float fMaxY, float fMinZ, float fMaxZ) override;
    bool IsInFrustum() const override;
    bool IsInsideBox(const D3DXVECTOR3& vMin, const D3DXVECTOR3& vMax) const override;
    void ExtendByShadow(const D3DXVECTOR4& vLight) override;
    void UpdateBoundingSphere() override;
    void UpdateTightBounds() override;

    const D3DXVECTOR3& GetCentre() const { return m_vCentre; }
    float GetRadius() const { return m_fRadius; }
    float GetGroundOffset() const { return m_fGroundOffset; }

private:
    D3DXVECTOR3 m_vCentre;
    float m_fRadius = 0.0f;
    float m_fGroundOffset = 0.0f;
};
