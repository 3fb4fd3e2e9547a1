#pragma once
// CBoundBox: a box standing upright on the map: a rectangle in the ground plane with any
// heading, and a height range. Formations, flags and mouse-sensitive map objects keep one to
// be hit by the camera's pick ray and to find the boxes they overlap.
//
// The box reads two things it cannot hold itself: the camera's current pick ray, through the
// scene's services, and in ground mode the height of the current battle net under its corners,
// through the hook the battle net installs. Without a net a ground-mode box stands off the net,
// as the net itself answers outside its cells.

#include "platform/d3d9/Device.h"
#include "platform/d3d9/Math.h"
#include "platform/engine/DeviceRestorable.h"
#include "system/foundation/math/Vector.h"

#include <cstdint>

// The height of the current battle net at a ground point.
using BoundBoxGroundHook = float (*)(float x, float y);
void SetBoundBoxGroundHook(BoundBoxGroundHook pfnHook);

class CBoundBox : public CDeviceRestorable
{
public:
    // The height a ground-mode box takes under a corner while no net answers.
    static constexpr float HEIGHT_WITHOUT_NET = 1.0e6f;

    // What a placed box is: its corners, height range and centre; a box never placed is empty.
    struct SPlaced
    {
        D3DXVECTOR2 avCorners[4] = {};
        float fMinHeight = 0.0f;
        float fMaxHeight = 0.0f;
        VECTOR vCentre;
        bool bEmpty = true;
    };

    // Bytes of the debug outline: 24 positions of three floats.
    static constexpr UINT DEBUG_BUFFER_BYTES = 288;
    static constexpr DWORD DEBUG_COLOUR = 0xFFFFFF00;

    CBoundBox() = default;
    // Releases the debug outline's buffer.
    ~CBoundBox() override;
    // A copy takes the box, not the debug buffer: each box makes its own on its first draw.
    CBoundBox(const CBoundBox& other);
    CBoundBox& operator=(const CBoundBox& other);
    void OnLostDevice() override;

    // Places the box turned to the heading (only its direction counts). In ground mode the size
    // gives the half extents across (x) and along (y) and the height above the highest corner's
    // ground (z); otherwise it gives the full size, centred on the centre in all three.
    void Set(const VECTOR& vCentre, const VECTOR& vSize, const VECTOR& vHeading, bool bGroundMode);
    void Set(const D3DXVECTOR3& vCentre, const D3DXVECTOR3& vSize, const D3DXVECTOR3& vHeading, bool bGroundMode)
    {
        Set(VECTOR(vCentre.x, vCentre.y, vCentre.z), VECTOR(vSize.x, vSize.y, vSize.z),
            VECTOR(vHeading.x, vHeading.y, vHeading.z), bGroundMode);
    }
    // The box as placed, and placed again from such values (a battle save keeps them).
    SPlaced GetPlaced() const;
    void SetPlaced(const SPlaced& placed);
    const VECTOR& GetCentre() const { return m_vCentre; }
    bool IsEmpty() const { return m_bEmpty; }
    // Corners 0 to 3: back right, front right, front left, back left of the heading.
    const D3DXVECTOR2& GetCorner(int i) const { return m_avCorners[i & 3]; }
    float GetMinHeight() const { return m_fMinHeight; }
    float GetMaxHeight() const { return m_fMaxHeight; }

    // The camera's current pick ray against the four sides and the top (the bottom is never
    // hit); false while the scene has no camera or the box was never placed.
    bool IntersectsPickRay() const;
    // The same with every triangle first moved by the matrix.
    bool IntersectsPickRayTransformed(const D3DXMATRIX& mTransform) const;
    // The front face only: the side between corners 1 and 2.
    bool IntersectsPickRayFront() const;
    // The side and top test for a ray already in world space.
    bool IntersectsRay(const D3DXVECTOR3& vOrigin, const D3DXVECTOR3& vDirection, const D3DXMATRIX* pTransform = nullptr) const;

    // Overlap of two boxes; heights or edges that only touch overlap. A box never placed
    // overlaps nothing.
    bool Intersects(const CBoundBox& other) const;
    // Half of the overlap test: the other box's corners projected on this box's two edge axes.
    bool OverlapsOnOwnAxes(const CBoundBox& other) const;
    void UpdateAxes() const;

    // Draws the twelve edges in opaque yellow as lines on the device; the blend, alpha-test and
    // cull states are restored afterwards. Nothing without a device.
    void DrawDebug(IDirect3DDevice9* pDevice);
    IDirect3DVertexBuffer9* GetDebugBuffer() const { return m_pDebugBuffer; }

private:
    bool RayHitsSides(const D3DXVECTOR3& vOrigin, const D3DXVECTOR3& vDirection, const D3DXMATRIX* pTransform, bool bFrontOnly) const;
    // The cosine and sine of the heading's angle, kept for the last heading asked for.
    void TurnOf(const VECTOR& vHeading, float& c, float& s);

    D3DXVECTOR2 m_avCorners[4] = {};
    float m_fMinHeight = 0.0f;
    float m_fMaxHeight = 0.0f;
    // Recomputed on demand from the corners, so an overlap test of a const box may refresh them;
    // an axis's offset is its projection of corner 0, worked out where it is compared.
    mutable D3DXVECTOR2 m_vAxisU{0.0f, 0.0f};
    mutable D3DXVECTOR2 m_vAxisV{0.0f, 0.0f};
    VECTOR m_vCentre;
    // A form's box is placed again as its soldiers move, mostly with the same heading: the
    // heading's bits and its turn's cosine and sine. The angle of (+0, +0) is +0, so the kept
    // turn starts true. No part of what the box is: neither copied nor saved.
    std::uint32_t m_nHeadingX = 0;
    std::uint32_t m_nHeadingY = 0;
    float m_fHeadingCos = 1.0f;
    float m_fHeadingSin = 0.0f;
    mutable bool m_bAxesStale = true;
    bool m_bEmpty = true;
    IDirect3DVertexBuffer9* m_pDebugBuffer = nullptr;
};
