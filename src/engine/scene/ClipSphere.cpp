/*
 * Keeps a sphere for culling, containment and shadow growth. Set places it and refreshes both sets
 * of bounds; SetFromMinMax and ExtendByShadow replace the centre and radius but refresh only the
 * bounding values, and both keep the ground offset of the last Set.
 */
#include "engine/scene/ClipSphere.h"

#include <cmath>

void CClipSphere::Set(const D3DXVECTOR3& vCentre, const D3DXVECTOR3&, float fRadius, const D3DXMATRIX* pWorld)
{
    // The matrix moves the centre only; a scale in it does not reach the radius.
    if (pWorld)
        D3DXVec3TransformCoord(&m_vCentre, &vCentre, pWorld);
    else
        m_vCentre = vCentre;
    if (fRadius >= 0.0f)
        m_fRadius = fRadius;
    m_fGroundOffset = fRadius;
    UpdateTightBounds();
    UpdateBoundingSphere();
}

void CClipSphere::SetFromMinMax(float fMinX, float fMaxX, float fMinY, float fMaxY, float fMinZ, float fMaxZ)
{
    const D3DXVECTOR3 vHalf((fMaxX - fMinX) * 0.5f, (fMaxY - fMinY) * 0.5f, (fMaxZ - fMinZ) * 0.5f);
    if (vHalf.x < 0.0f || vHalf.y < 0.0f || vHalf.z < 0.0f)
        return;
    m_vCentre = D3DXVECTOR3(fMinX + vHalf.x, fMinY + vHalf.y, fMinZ + vHalf.z);
    m_fRadius = D3DXVec3Length(&vHalf);
    UpdateBoundingSphere();
}

bool CClipSphere::IsInFrustum() const
{
    // The point tested is the sphere's furthest one along the inward normal, so the sphere is
    // rejected only when it lies wholly outside a plane or just touches it from there.
    for (int k = 0; k < PLANE_COUNT; ++k)
        if (!IsInside(k, m_vCentre + GetFrustumNormal(k) * m_fRadius))
            return false;
    return true;
}

bool CClipSphere::IsInsideBox(const D3DXVECTOR3& vMin, const D3DXVECTOR3& vMax) const
{
    const float r = m_fRadius;
    const D3DXVECTOR3& c = m_vCentre;
    return c.x - r >= vMin.x && c.y - r >= vMin.y && c.z - r >= vMin.z && c.x + r <= vMax.x && c.y + r <= vMax.y &&
           c.z + r <= vMax.z;
}

void CClipSphere::ExtendByShadow(const D3DXVECTOR4& vLight)
{
    const D3DXVECTOR3 L(vLight.x, vLight.y, vLight.z);
    const D3DXVECTOR3 vUp(0.0f, 0.0f, 1.0f);
    D3DXVECTOR3 A;
    // A is horizontal and B is square to both A and the light; turned upwards, B leads to the
    // surface point T whose shadow S the grown sphere must reach.
    D3DXVec3Cross(&A, &vUp, &L);
    D3DXVECTOR3 B;
    D3DXVec3Cross(&B, &A, &L);
    D3DXVec3Normalize(&B, &B);
    if (B.z < 0.0f)
        B = -B;
    const D3DXVECTOR3 T = m_vCentre + B * m_fRadius;
    const D3DXVECTOR3 vGround(m_vCentre.x, m_vCentre.y, m_vCentre.z - m_fGroundOffset);
    D3DXPLANE plane;
    D3DXPlaneFromPointNormal(&plane, &vGround, &vUp);
    D3DXMATRIX mShadow;
    D3DXMatrixShadow(&mShadow, &vLight, &plane);
    D3DXVECTOR3 S;
    D3DXVec3TransformCoord(&S, &T, &mShadow);
    const D3DXVECTOR3 D = m_vCentre - S;
    // The new diameter runs from S through the old centre to the far side: a distance of 5 and a
    // radius of 3 give a new radius of 4.
    const float fNewRadius = (D3DXVec3Length(&D) + m_fRadius) * 0.5f;
    D3DXVECTOR3 vToward;
    D3DXVec3Normalize(&vToward, &D);
    m_vCentre = S + vToward * fNewRadius;
    m_fRadius = fNewRadius;
    UpdateBoundingSphere();
}

// A radius of 3 gives a bounding radius of 6 and a size of 12.
void CClipSphere::UpdateBoundingSphere()
{
    m_fBoundingRadius = 2.0f * m_fRadius;
    m_fBoundingRadiusSq = m_fBoundingRadius * m_fBoundingRadius;
    m_vBoundingCentre = m_vCentre;
    const float fSize = 2.0f * m_fBoundingRadius;
    m_vBoundingSize = D3DXVECTOR3(fSize, fSize, fSize);
}

void CClipSphere::UpdateTightBounds()
{
    m_fTightRadius = m_fRadius;
    m_fTightRadiusSq = m_fRadius * m_fRadius;
    m_vTightCentre = m_vCentre;
    const float fSize = 2.0f * m_fRadius;
    m_vTightSize = D3DXVECTOR3(fSize, fSize, fSize);
}
