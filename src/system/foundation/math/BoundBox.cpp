/*
 * Places upright boxes on the map and answers whether one overlaps another or is hit by a ray. Set
 * works out four ground corners and a height range, SetPlaced loads them ready-made, and both mark
 * the edge axes stale so that the next overlap test derives them again. The ray queries all end in
 * RayHitsSides, which tests triangles, while Intersects rejects on emptiness and height before it
 * projects corners. The debug outline's vertex buffer is made on demand by DrawDebug and released
 * on device loss and in the destructor.
 */
#include "system/foundation/math/BoundBox.h"

#include "platform/engine/D3DWatch.h"
#include "system/foundation/SceneServices.h"
#include "system/foundation/math/Transcendental.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>

namespace
{
// One hook serves all boxes. It is read only while a box is being placed in ground mode, so
// changing it does not move boxes already placed.
BoundBoxGroundHook gpfnGroundHeight = nullptr;

float GroundHeight(float x, float y)
{
    return gpfnGroundHeight ? gpfnGroundHeight(x, y) : CBoundBox::HEIGHT_WITHOUT_NET;
}

float Dot(const D3DXVECTOR2& a, const D3DXVECTOR2& b)
{
    return a.x * b.x + a.y * b.y;
}

// An edge divided by its squared length, so that projections along it run from 0 to 1.
D3DXVECTOR2 ScaledAxis(const D3DXVECTOR2& vEdge)
{
    const float fLengthSq = Dot(vEdge, vEdge);
    return fLengthSq > 0.0f ? D3DXVECTOR2(vEdge.x / fLengthSq, vEdge.y / fLengthSq) : D3DXVECTOR2();
}
} // namespace

void SetBoundBoxGroundHook(BoundBoxGroundHook pfnHook)
{
    gpfnGroundHeight = pfnHook;
}

CBoundBox::~CBoundBox()
{
    CD3DWatch::SafeRelease(__FILE__, __LINE__, &m_pDebugBuffer);
}

CBoundBox::CBoundBox(const CBoundBox& other) : CDeviceRestorable()
{
    SetPlaced(other.GetPlaced());
}

CBoundBox& CBoundBox::operator=(const CBoundBox& other)
{
    if (this != &other)
        SetPlaced(other.GetPlaced());
    return *this;
}

void CBoundBox::OnLostDevice()
{
    // A default-pool buffer must be gone before the device can be reset. DrawDebug makes another
    // when it finds the pointer null.
    CD3DWatch::SafeRelease(__FILE__, __LINE__, &m_pDebugBuffer);
}

void CBoundBox::DrawDebug(IDirect3DDevice9* pDevice)
{
    if (!pDevice)
        return;
    if (!m_pDebugBuffer)
        CD3DWatch::SafeCreateVertexBuffer(__FILE__, __LINE__, pDevice, DEBUG_BUFFER_BYTES,
                                          D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DFVF_XYZ, D3DPOOL_DEFAULT,
                                          &m_pDebugBuffer);
    void* pData = nullptr;
    if (!m_pDebugBuffer || m_pDebugBuffer->Lock(0, 0, &pData, D3DLOCK_DISCARD) != S_OK || !pData)
        return;
    // Three groups of eight vertices, two to a line: 0 to 7 are the bottom edges, 8 to 15 the top
    // edges, 16 to 23 the uprights. The array must not outgrow DEBUG_BUFFER_BYTES, since it is
    // copied whole into the buffer.
    D3DXVECTOR3 av[24];
    for (int i = 0; i < 4; ++i)
    {
        const int f = (i + 1) & 3;
        const D3DXVECTOR2& a = m_avCorners[i];
        const D3DXVECTOR2& b = m_avCorners[f];
        av[2 * i] = D3DXVECTOR3(a.x, a.y, m_fMinHeight);
        av[2 * i + 1] = D3DXVECTOR3(b.x, b.y, m_fMinHeight);
        av[8 + 2 * i] = D3DXVECTOR3(a.x, a.y, m_fMaxHeight);
        av[8 + 2 * i + 1] = D3DXVECTOR3(b.x, b.y, m_fMaxHeight);
        av[16 + 2 * i] = D3DXVECTOR3(a.x, a.y, m_fMinHeight);
        av[16 + 2 * i + 1] = D3DXVECTOR3(a.x, a.y, m_fMaxHeight);
    }
    std::memcpy(pData, av, sizeof(av));
    m_pDebugBuffer->Unlock();

    DWORD dwBlend = 0;
    DWORD dwAlphaTest = 0;
    DWORD dwCull = 0;
    pDevice->GetRenderState(D3DRS_ALPHABLENDENABLE, &dwBlend);
    pDevice->GetRenderState(D3DRS_ALPHATESTENABLE, &dwAlphaTest);
    pDevice->GetRenderState(D3DRS_CULLMODE, &dwCull);
    pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, DEBUG_COLOUR);
    // The vertices carry positions only, so stage 0 takes both colour and alpha from the texture
    // factor, and stage 1 is switched off.
    pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
    pDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    pDevice->SetVertexShader(nullptr);
    pDevice->SetPixelShader(nullptr);
    pDevice->SetFVF(D3DFVF_XYZ);
    pDevice->SetStreamSource(0, m_pDebugBuffer, 0, sizeof(D3DXVECTOR3));
    pDevice->DrawPrimitive(D3DPT_LINELIST, 0, 12);
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, dwBlend);
    pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, dwAlphaTest);
    pDevice->SetRenderState(D3DRS_CULLMODE, dwCull);
}

CBoundBox::SPlaced CBoundBox::GetPlaced() const
{
    SPlaced placed;
    std::copy(std::begin(m_avCorners), std::end(m_avCorners), std::begin(placed.avCorners));
    placed.fMinHeight = m_fMinHeight;
    placed.fMaxHeight = m_fMaxHeight;
    placed.vCentre = m_vCentre;
    placed.bEmpty = m_bEmpty;
    return placed;
}

void CBoundBox::SetPlaced(const SPlaced& placed)
{
    std::copy(std::begin(placed.avCorners), std::end(placed.avCorners), std::begin(m_avCorners));
    m_fMinHeight = placed.fMinHeight;
    m_fMaxHeight = placed.fMaxHeight;
    m_vCentre = placed.vCentre;
    m_bEmpty = placed.bEmpty;
    // SPlaced does not carry the axes. Without this flag an overlap test would go on using the
    // edges of the former placement.
    m_bAxesStale = true;
}

void CBoundBox::Set(const VECTOR& vCentre, const VECTOR& vSize, const VECTOR& vHeading, bool bGroundMode)
{
    m_bAxesStale = true;
    m_vCentre = vCentre;
    m_bEmpty = false;
    float c = 0.0f;
    float s = 0.0f;
    TurnOf(vHeading, c, s);
    // vA runs along the heading and vB a quarter turn to its left. Outside ground mode, centre
    // (10, 20), size (4, 6) and heading (1, 0) give half extents of 3 along and 2 across, so the
    // corners are (7, 18), (13, 18), (13, 22) and (7, 22).
    const float fLength = bGroundMode ? vSize.y : vSize.y * 0.5f;
    const float fWidth = bGroundMode ? vSize.x : vSize.x * 0.5f;
    const D3DXVECTOR2 vA(c * fLength, s * fLength);
    const D3DXVECTOR2 vB(-s * fWidth, c * fWidth);
    const D3DXVECTOR2 vC(vCentre.x, vCentre.y);
    m_avCorners[0] = vC - vA - vB;
    m_avCorners[1] = vC + vA - vB;
    m_avCorners[2] = vC + vA + vB;
    m_avCorners[3] = vC - vA + vB;
    if (!bGroundMode)
    {
        m_fMinHeight = vCentre.z - vSize.z * 0.5f;
        m_fMaxHeight = vCentre.z + vSize.z * 0.5f;
        return;
    }
    // The ground is sampled at the four corners, and the centre's z plays no part. Ground heights
    // 3, 5, 4 and 6 with a size z of 2 give a range from 3 to 8.
    float fLowest = GroundHeight(m_avCorners[0].x, m_avCorners[0].y);
    float fHighest = fLowest;
    for (int i = 1; i < 4; ++i)
    {
        const float fHeight = GroundHeight(m_avCorners[i].x, m_avCorners[i].y);
        fLowest = std::min(fLowest, fHeight);
        fHighest = std::max(fHighest, fHeight);
    }
    m_fMinHeight = fLowest;
    m_fMaxHeight = fHighest + vSize.z;
}

void CBoundBox::TurnOf(const VECTOR& vHeading, float& c, float& s)
{
    // Comparing bits rather than floats keeps -0 and +0 apart, as atan2 does, and lets a NaN match
    // itself instead of forcing a new calculation each time.
    const std::uint32_t nX = std::bit_cast<std::uint32_t>(vHeading.x);
    const std::uint32_t nY = std::bit_cast<std::uint32_t>(vHeading.y);
    if (nX != m_nHeadingX || nY != m_nHeadingY)
    {
        const float fAngle = SimMath::atan2(vHeading.y, vHeading.x);
        m_fHeadingCos = SimMath::cos(fAngle);
        m_fHeadingSin = SimMath::sin(fAngle);
        m_nHeadingX = nX;
        m_nHeadingY = nY;
    }
    c = m_fHeadingCos;
    s = m_fHeadingSin;
}

void CBoundBox::UpdateAxes() const
{
    m_vAxisU = ScaledAxis(m_avCorners[1] - m_avCorners[0]);
    m_vAxisV = ScaledAxis(m_avCorners[3] - m_avCorners[0]);
    m_bAxesStale = false;
}

bool CBoundBox::OverlapsOnOwnAxes(const CBoundBox& other) const
{
    if (m_bAxesStale)
        UpdateAxes();
    if (other.m_bAxesStale)
        other.UpdateAxes();
    const D3DXVECTOR2* apAxes[2] = {&m_vAxisU, &m_vAxisV};
    const float afOffsets[2] = {Dot(m_vAxisU, m_avCorners[0]), Dot(m_vAxisV, m_avCorners[0])};
    for (int a = 0; a < 2; ++a)
    {
        // On its own scaled axis this box covers offset to offset + 1. With U = (0.25, 0) and
        // offset 0, a box spanning x from 5 to 7 projects to 1.25 to 1.75 and is separate; one
        // that starts at x = 4 projects to 1 and still overlaps.
        float fLowest = Dot(*apAxes[a], other.m_avCorners[0]);
        float fHighest = fLowest;
        for (int i = 1; i < 4; ++i)
        {
            const float f = Dot(*apAxes[a], other.m_avCorners[i]);
            fLowest = std::min(fLowest, f);
            fHighest = std::max(fHighest, f);
        }
        if (fLowest > afOffsets[a] + 1.0f || fHighest < afOffsets[a])
            return false;
    }
    return true;
}

bool CBoundBox::Intersects(const CBoundBox& other) const
{
    if (m_bEmpty || other.m_bEmpty)
        return false;
    if (m_fMaxHeight < other.m_fMinHeight || m_fMinHeight > other.m_fMaxHeight)
        return false;
    // Two rectangles are apart exactly when an edge direction of one of them separates them, so
    // each box must take its turn as owner of the axes. OverlapsOnOwnAxes looks at neither
    // emptiness nor height; those tests are made here.
    return OverlapsOnOwnAxes(other) && other.OverlapsOnOwnAxes(*this);
}

bool CBoundBox::RayHitsSides(const D3DXVECTOR3& vOrigin, const D3DXVECTOR3& vDirection, const D3DXMATRIX* pTransform,
                             bool bFrontOnly) const
{
    if (m_bEmpty)
        return false;
    // The box's points are moved, not the ray, so the matrix must carry the box into the space of
    // vOrigin and vDirection.
    const auto point = [&](int i, float z)
    {
        const D3DXVECTOR3 v(m_avCorners[i].x, m_avCorners[i].y, z);
        if (!pTransform)
            return v;
        D3DXVECTOR3 vMoved;
        D3DXVec3TransformCoord(&vMoved, &v, pTransform);
        return vMoved;
    };
    const auto hits = [&](const D3DXVECTOR3& p0, const D3DXVECTOR3& p1, const D3DXVECTOR3& p2)
    {
        float u = 0.0f;
        float v = 0.0f;
        float fDistance = 0.0f;
        return D3DXIntersectTri(&p0, &p1, &p2, &vOrigin, &vDirection, &u, &v, &fDistance) != FALSE;
    };
    // Side b lies between corners b and (b + 1) & 3 and is cut into two triangles along the
    // diagonal from the bottom at b to the top at f. The first hit ends the search, so the answer
    // says nothing about which face is nearest.
    const int nFirst = bFrontOnly ? 1 : 0;
    const int nLast = bFrontOnly ? 1 : 3;
    for (int b = nFirst; b <= nLast; ++b)
    {
        const int f = (b + 1) & 3;
        if (hits(point(b, m_fMinHeight), point(f, m_fMinHeight), point(f, m_fMaxHeight)) ||
            hits(point(b, m_fMinHeight), point(b, m_fMaxHeight), point(f, m_fMaxHeight)))
            return true;
    }
    if (bFrontOnly)
        return false;
    return hits(point(0, m_fMaxHeight), point(1, m_fMaxHeight), point(2, m_fMaxHeight)) ||
           hits(point(0, m_fMaxHeight), point(2, m_fMaxHeight), point(3, m_fMaxHeight));
}

bool CBoundBox::IntersectsRay(const D3DXVECTOR3& vOrigin, const D3DXVECTOR3& vDirection, const D3DXMATRIX* pTransform) const
{
    return RayHitsSides(vOrigin, vDirection, pTransform, false);
}

bool CBoundBox::IntersectsPickRay() const
{
    D3DXVECTOR3 vOrigin;
    D3DXVECTOR3 vDirection;
    // The order of the chain matters: the origin and direction are read only after GetPickRay has
    // reported success.
    return gpSceneServices && gpSceneServices->GetPickRay(vOrigin, vDirection) && RayHitsSides(vOrigin, vDirection, nullptr, false);
}

bool CBoundBox::IntersectsPickRayTransformed(const D3DXMATRIX& mTransform) const
{
    D3DXVECTOR3 vOrigin;
    D3DXVECTOR3 vDirection;
    return gpSceneServices && gpSceneServices->GetPickRay(vOrigin, vDirection) &&
           RayHitsSides(vOrigin, vDirection, &mTransform, false);
}

bool CBoundBox::IntersectsPickRayFront() const
{
    D3DXVECTOR3 vOrigin;
    D3DXVECTOR3 vDirection;
    return gpSceneServices && gpSceneServices->GetPickRay(vOrigin, vDirection) && RayHitsSides(vOrigin, vDirection, nullptr, true);
}
