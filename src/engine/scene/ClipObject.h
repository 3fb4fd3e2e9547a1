#pragma once
// Clip volumes: the placed box of one object in the world, with its eight corners, the
// axis-aligned box around them and a bounding radius. All clip volumes test against one set of
// frustum planes, rebuilt once per pass (UpdateFrustumPlanes).

#include "engine/scene/Frustum.h"
#include "platform/d3d9/Math.h"

class CClipObjectBase
{
public:
    virtual ~CClipObjectBase() = default;

    // The box given by centre and size (full width, depth, height) placed by the world matrix.
    virtual void SetBox(const D3DXVECTOR3& vCentre, const D3DXVECTOR3& vSize, float fRadius,
                        const D3DXMATRIX& mWorld) = 0;
    // Whether all eight corners lie inside [vMin, vMax], inclusive.
    virtual bool IsInsideBox(const D3DXVECTOR3& vMin, const D3DXVECTOR3& vMax) const = 0;
    // Whether the volume can be seen: false when all corners lie outside one plane.
    virtual bool IsVisible() const = 0;

    float GetBoundingRadius() const { return m_fRadius; }
    float GetBoundingRadiusSq() const { return m_fRadius * m_fRadius; }
    const D3DXVECTOR3& GetAABBCentre() const { return m_vAABBCentre; }
    const D3DXVECTOR3& GetAABBSize() const { return m_vAABBSize; }
    void SetLight(const D3DXVECTOR4& vLight) { m_vLight = vLight; }
    const D3DXVECTOR4& GetLight() const { return m_vLight; }

    // From the given matrix, or from the camera's view-projection when null.
    static void UpdateFrustumPlanes(const D3DXMATRIX* pMatrix);
    static const SFrustumPlanes& GetFrustumPlanes() { return s_planes; }

protected:
    float m_fRadius = 0.0f;
    D3DXVECTOR3 m_vAABBCentre;
    D3DXVECTOR3 m_vAABBSize;
    D3DXVECTOR4 m_vLight;
    static inline SFrustumPlanes s_planes;
};

class C_ClipBox : public CClipObjectBase
{
public:
    void SetBox(const D3DXVECTOR3& vCentre, const D3DXVECTOR3& vSize, float fRadius,
                const D3DXMATRIX& mWorld) override;
    // Sets the box directly by its world bounds.
    void SetBounds(float fMinX, float fMaxX, float fMinY, float fMaxY, float fMinZ, float fMaxZ);
    bool IsInsideBox(const D3DXVECTOR3& vMin, const D3DXVECTOR3& vMax) const override;
    bool IsVisible() const override;
    const D3DXVECTOR3& GetCorner(int i) const { return m_avCorners[i & 7]; }

private:
    void UpdateAABB();

    D3DXVECTOR3 m_avCorners[8];
};
