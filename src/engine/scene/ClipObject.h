#pragma once
// CClipObjectBase: a bounding shape a scene object keeps in world space, for view-frustum
// culling, distance cropping, containment and shadow extension. Every volume tests against one
// process-wide table of six frustum planes (0 far, 1 left, 2 right, 3 bottom, 4 top, 5 near),
// rebuilt by UpdateFrustumPlanes before a pass tests; a point is inside a plane when
// a x + b y + c z + d > 0. Each volume keeps two sets of bounds: the bounding values every set
// and shadow extension refresh, and the tight values of the last full set.

#include "platform/d3d9/Device.h"
#include "platform/d3d9/Math.h"
#include "platform/engine/DeviceRestorable.h"

class C_Camera;

class CClipObjectBase : public CDeviceRestorable
{
public:
    enum EKind
    {
        KIND_BOX = 0,
        KIND_SPHERE = 1,
    };
    static constexpr int PLANE_COUNT = 6;

    CClipObjectBase(int nKind, C_Camera* pCamera) : m_nKind(nKind), m_pCamera(pCamera) {}
    ~CClipObjectBase() override;
    CClipObjectBase(const CClipObjectBase&) = delete;
    CClipObjectBase& operator=(const CClipObjectBase&) = delete;
    void OnLostDevice() override { ReleaseOutline(); }
    void OnRestoreDevice() override {}

    // Centre and size (full extents) placed by the world matrix, or a sphere's centre and radius;
    // a box without a matrix stays where its centre and size put it.
    virtual void Set(const D3DXVECTOR3& vCentre, const D3DXVECTOR3& vSize, float fRadius, const D3DXMATRIX* pWorld) = 0;
    // An axis-aligned box; only the bounding values follow it.
    virtual void SetFromMinMax(float fMinX, float fMaxX, float fMinY, float fMaxY, float fMinZ, float fMaxZ) = 0;
    virtual bool IsInFrustum() const = 0;
    // Whether the whole volume lies within [vMin, vMax], bounds included.
    virtual bool IsInsideBox(const D3DXVECTOR3& vMin, const D3DXVECTOR3& vMax) const = 0;
    // Grows the volume over its shadow on the ground; the light is a direction (w 0) or a point.
    virtual void ExtendByShadow(const D3DXVECTOR4& vLight) = 0;
    virtual void UpdateBoundingSphere() = 0;
    virtual void UpdateTightBounds() = 0;

    int GetKind() const { return m_nKind; }
    C_Camera* GetCamera() const { return m_pCamera; }
    float GetBoundingRadiusSq() const { return m_fBoundingRadiusSq; }
    float GetBoundingRadius() const { return m_fBoundingRadius; }
    const D3DXVECTOR3& GetBoundingCentre() const { return m_vBoundingCentre; }
    const D3DXVECTOR3* GetBoundingSize() const { return &m_vBoundingSize; }
    float GetTightRadius() const { return m_fTightRadius; }
    const D3DXVECTOR3* GetTightCentre() const { return &m_vTightCentre; }
    const D3DXVECTOR3* GetTightSize() const { return &m_vTightSize; }
    // The light the terrain hands every placed object's volume.
    void SetLight(const D3DXVECTOR4& vLight) { m_vLight = vLight; }
    const D3DXVECTOR4& GetLight() const { return m_vLight; }

    // Draws the outline buffer as 16 lines on the scene's device; nothing without a buffer.
    void DrawOutline() const;

    // From the given matrix; without one, from the light's view-projection in a shadow-map pass
    // and from the camera's view x projection otherwise (nothing changes without a camera).
    static void UpdateFrustumPlanes(const D3DXMATRIX* pMatrix);
    static const D3DXPLANE& GetFrustumPlane(int i) { return s_aPlanes[i < 0 || i >= PLANE_COUNT ? 0 : i]; }
    static const D3DXVECTOR3& GetFrustumNormal(int i) { return s_avNormals[i < 0 || i >= PLANE_COUNT ? 0 : i]; }

protected:
    void ReleaseOutline();
    static bool IsInside(int nPlane, const D3DXVECTOR3& p) { return D3DXPlaneDotCoord(&s_aPlanes[nPlane], &p) > 0.0f; }
    // Both box kinds' bounds: the axis-aligned box around the corners.
    static void BoundsOfCorners(const D3DXVECTOR3 (&avCorners)[8], float& fRadiusSq, float& fRadius,
                                D3DXVECTOR3& vCentre, D3DXVECTOR3& vSize);

    int m_nKind;
    C_Camera* m_pCamera; // not owned
    IDirect3DVertexBuffer9* m_pOutline = nullptr;
    float m_fBoundingRadiusSq = 0.0f;
    float m_fBoundingRadius = 0.0f;
    D3DXVECTOR3 m_vBoundingCentre;
    D3DXVECTOR3 m_vBoundingSize;
    float m_fTightRadiusSq = 0.0f;
    float m_fTightRadius = 0.0f;
    D3DXVECTOR3 m_vTightCentre;
    D3DXVECTOR3 m_vTightSize;
    D3DXVECTOR4 m_vLight;

    static inline D3DXPLANE s_aPlanes[PLANE_COUNT];
    static inline D3DXVECTOR3 s_avNormals[PLANE_COUNT];
};
