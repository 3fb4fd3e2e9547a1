/*
 * Culls scene objects by eight world-space corners. Both setters fill the corners and then derive
 * a centre, size and radius from them; Set refreshes the tight and the bounding values, while
 * SetFromMinMax leaves the tight ones as they were. A shadow extension ends in SetFromMinMax, so
 * an oriented box becomes axis-aligned there.
 */
#include "engine/scene/ClipBox.h"

#include <algorithm>

namespace
{
constexpr float LARGEST_FLOAT = 3.4028235e38f;
}

void C_ClipBox::Set(const D3DXVECTOR3& vCentre, const D3DXVECTOR3& vSize, float, const D3DXMATRIX* pWorld)
{
    const D3DXVECTOR3 h = vSize * 0.5f;
    // The bits of k choose the signs: k = 5 gives +x, -y, +z. The unnamed radius plays no part in
    // a box.
    for (int k = 0; k < 8; ++k)
    {
        const D3DXVECTOR3 p(vCentre.x + ((k & 1) ? h.x : -h.x), vCentre.y + ((k & 2) ? h.y : -h.y),
                            vCentre.z + ((k & 4) ? h.z : -h.z));
        if (pWorld)
            D3DXVec3TransformCoord(&m_avCorners[k], &p, pWorld);
        else
            m_avCorners[k] = p;
    }
    UpdateTightBounds();
    UpdateBoundingSphere();
}

void C_ClipBox::SetFromMinMax(float fMinX, float fMaxX, float fMinY, float fMaxY, float fMinZ, float fMaxZ)
{
    m_avCorners[0] = D3DXVECTOR3(fMinX, fMinY, fMinZ);
    m_avCorners[1] = D3DXVECTOR3(fMinX, fMaxY, fMinZ);
    m_avCorners[2] = D3DXVECTOR3(fMinX, fMaxY, fMaxZ);
    m_avCorners[3] = D3DXVECTOR3(fMinX, fMinY, fMaxZ);
    m_avCorners[4] = D3DXVECTOR3(fMaxX, fMinY, fMaxZ);
    m_avCorners[5] = D3DXVECTOR3(fMaxX, fMaxY, fMaxZ);
    m_avCorners[6] = D3DXVECTOR3(fMaxX, fMaxY, fMinZ);
    m_avCorners[7] = D3DXVECTOR3(fMaxX, fMinY, fMinZ);
    UpdateBoundingSphere();
}

// A box is rejected only when all eight corners lie outside one same plane; a large box whose
// corners are outside different planes stays.
bool C_ClipBox::IsInFrustum() const
{
    // The near plane is not tested: a box the eye stands in front of stays drawn.
    for (int nPlane = 0; nPlane < 5; ++nPlane)
        if (std::none_of(std::begin(m_avCorners), std::end(m_avCorners),
                         [nPlane](const D3DXVECTOR3& p) { return IsInside(nPlane, p); }))
            return false;
    return true;
}

// Testing the corners is enough even for an oriented box, since a box is convex.
bool C_ClipBox::IsInsideBox(const D3DXVECTOR3& vMin, const D3DXVECTOR3& vMax) const
{
    for (const D3DXVECTOR3& p : m_avCorners)
        if (p.x < vMin.x || p.x > vMax.x || p.y < vMin.y || p.y > vMax.y || p.z < vMin.z || p.z > vMax.z)
            return false;
    return true;
}

void C_ClipBox::ExtendByShadow(const D3DXVECTOR4& vLight)
{
    D3DXPLANE plane;
    const D3DXVECTOR3 vUp(0.0f, 0.0f, 1.0f);
    D3DXPlaneFromPointNormal(&plane, &m_avCorners[0], &vUp);
    D3DXMATRIX mShadow;
    D3DXMatrixShadow(&mShadow, &vLight, &plane);
    D3DXVECTOR3 vMin(LARGEST_FLOAT, LARGEST_FLOAT, LARGEST_FLOAT);
    D3DXVECTOR3 vMax(-LARGEST_FLOAT, -LARGEST_FLOAT, -LARGEST_FLOAT);
    auto grow = [&](const D3DXVECTOR3& p) {
        vMin = D3DXVECTOR3(std::min(vMin.x, p.x), std::min(vMin.y, p.y), std::min(vMin.z, p.z));
        vMax = D3DXVECTOR3(std::max(vMax.x, p.x), std::max(vMax.y, p.y), std::max(vMax.z, p.z));
    };
    for (const D3DXVECTOR3& p : m_avCorners)
        grow(p);
    // For a box Set from 0 to 2 on each axis and the light (1, 0, -1, 0), the corner (2, 0, 2)
    // lands on (4, 0, 0), so x grows to 0..4.
    for (int k = 4; k < 8; ++k)
    {
        D3DXVECTOR3 vShadow;
        D3DXVec3TransformCoord(&vShadow, &m_avCorners[k], &mShadow);
        grow(vShadow);
    }
    SetFromMinMax(vMin.x, vMax.x, vMin.y, vMax.y, vMin.z, vMax.z);
}

void C_ClipBox::UpdateBoundingSphere()
{
    BoundsOfCorners(m_avCorners, m_fBoundingRadiusSq, m_fBoundingRadius, m_vBoundingCentre, m_vBoundingSize);
}

void C_ClipBox::UpdateTightBounds()
{
    BoundsOfCorners(m_avCorners, m_fTightRadiusSq, m_fTightRadius, m_vTightCentre, m_vTightSize);
}
