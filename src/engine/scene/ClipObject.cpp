/*
 * Builds the shared frustum planes and measures corner boxes for the clip volumes.
 * UpdateFrustumPlanes picks a matrix, combines its columns into six planes and overwrites the
 * static table that IsInside reads, so it must run before volumes are tested against a new view.
 */
#include "engine/scene/ClipObject.h"

#include "engine/render/RenderCore.h"
#include "engine/scene/Camera.h"
#include "engine/terrain/SceneEngine.h"
#include "platform/engine/D3DWatch.h"
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float BOUNDS_START = 1.7014117e38f;
constexpr UINT OUTLINE_STRIDE = 12;
constexpr UINT OUTLINE_LINES = 16;

// With row vectors, clip coordinate j of a point is (x, y, z, 1) dotted with column j, so a column
// can serve as a plane.
D3DXPLANE Column(const D3DXMATRIX& m, int j)
{
    return D3DXPLANE(m.m[0][j], m.m[1][j], m.m[2][j], m.m[3][j]);
}

D3DXPLANE Combine(const D3DXPLANE& p, const D3DXPLANE& q, float fSign)
{
    return D3DXPLANE(p.a + fSign * q.a, p.b + fSign * q.b, p.c + fSign * q.c, p.d + fSign * q.d);
}

bool IsShadowMapPass()
{
    return gpRenderCore && (gpRenderCore->m_nPassKind == 0 || gpRenderCore->m_nPassKind == 1);
}
} // namespace

CClipObjectBase::~CClipObjectBase()
{
    ReleaseOutline();
}

void CClipObjectBase::ReleaseOutline()
{
    CD3DWatch::SafeRelease(__FILE__, __LINE__, &m_pOutline);
}

// The buffer must hold 32 positions, 16 lines of two 12-byte vertices, 384 bytes in all.
void CClipObjectBase::DrawOutline() const
{
    if (!m_pOutline || !gpD3DDevice)
        return;
    gpD3DDevice->SetFVF(D3DFVF_XYZ);
    gpD3DDevice->SetStreamSource(0, m_pOutline, 0, OUTLINE_STRIDE);
    gpD3DDevice->DrawPrimitive(D3DPT_LINELIST, 0, OUTLINE_LINES);
}

void CClipObjectBase::UpdateFrustumPlanes(const D3DXMATRIX* pMatrix)
{
    D3DXMATRIX m;
    if (pMatrix)
        m = *pMatrix;
    else if (IsShadowMapPass() && GetSceneEngine())
        m = GetSceneEngine()->GetLightViewProjectionMatrix();
    else if (gpCamera)
        m = gpCamera->GetView() * gpCamera->GetProjection();
    else
        return;
    const D3DXPLANE c0 = Column(m, 0);
    const D3DXPLANE c1 = Column(m, 1);
    const D3DXPLANE c2 = Column(m, 2);
    const D3DXPLANE c3 = Column(m, 3);
    // The order must match the plane numbers the tests use. Left, for example, is w + x > 0,
    // column 3 plus column 0.
    const D3DXPLANE aPlanes[PLANE_COUNT] = {Combine(c3, c2, -1.0f), Combine(c3, c0, 1.0f), Combine(c3, c0, -1.0f),
                                            Combine(c3, c1, 1.0f),  Combine(c3, c1, -1.0f), Combine(c3, c2, 1.0f)};
    for (int k = 0; k < PLANE_COUNT; ++k)
    {
        // Unit normals turn a plane's value into a distance, which lets a sphere step by its
        // radius along one.
        D3DXPlaneNormalize(&s_aPlanes[k], &aPlanes[k]);
        const D3DXVECTOR3 vNormal(s_aPlanes[k].a, s_aPlanes[k].b, s_aPlanes[k].c);
        D3DXVec3Normalize(&s_avNormals[k], &vNormal);
    }
}

// The radius is half the diagonal: a size of (2, 4, 4) gives half (1, 2, 2), squared radius 9 and
// radius 3.
void CClipObjectBase::BoundsOfCorners(const D3DXVECTOR3 (&avCorners)[8], float& fRadiusSq, float& fRadius,
                                      D3DXVECTOR3& vCentre, D3DXVECTOR3& vSize)
{
    D3DXVECTOR3 vMin(BOUNDS_START, BOUNDS_START, BOUNDS_START);
    D3DXVECTOR3 vMax(-BOUNDS_START, -BOUNDS_START, -BOUNDS_START);
    for (const D3DXVECTOR3& p : avCorners)
    {
        vMin = D3DXVECTOR3(std::min(vMin.x, p.x), std::min(vMin.y, p.y), std::min(vMin.z, p.z));
        vMax = D3DXVECTOR3(std::max(vMax.x, p.x), std::max(vMax.y, p.y), std::max(vMax.z, p.z));
    }
    vSize = vMax - vMin;
    const D3DXVECTOR3 vHalf = vSize * 0.5f;
    fRadiusSq = D3DXVec3LengthSq(&vHalf);
    fRadius = std::sqrt(fRadiusSq);
    vCentre = vMin + vHalf;
}
