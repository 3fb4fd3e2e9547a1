#pragma once
// C_ClipBox: a clip volume of eight world corners, oriented or axis-aligned. Set orders the
// corners by the signs of the half size on x, y and z (x fastest); SetFromMinMax and a shadow
// extension order them min/max as (x, y, z): 0 (min, min, min), 1 (min, max, min),
// 2 (min, max, max), 3 (min, min, max), 4 (max, min, max), 5 (max, max, max),
// 6 (max, max, min), 7 (max, min, min). The frustum test skips the near plane.

#include "engine/scene/ClipObject.h"

class C_ClipBox : public CClipObjectBase
{
public:
    explicit C_ClipBox(C_Camera* pCamera) : CClipObjectBase(KIND_BOX, pCamera) {}

    void Set(const D3DXVECTOR3& vCentre, const D3DXVECTOR3& vSize, float fRadius, const D3DXMATRIX* pWorld) override;
    void SetFromMinMax(float fMinX, float fMaxX, float fMinY, float fMaxY, float fMinZ, float fMaxZ) override;
    bool IsInFrustum() const override;
    bool IsInsideBox(const D3DXVECTOR3& vMin, const D3DXVECTOR3& vMax) const override;
    void ExtendByShadow(const D3DXVECTOR4& vLight) override;
    void UpdateBoundingSphere() override;
    void UpdateTightBounds() override;

    const D3DXVECTOR3& GetCorner(int i) const { return m_avCorners[i & 7]; }

private:
    D3DXVECTOR3 m_avCorners[8];
};
