#include "engine/scene/ClipObject.h"

#include "engine/scene/Camera.h"

#include <algorithm>

void CClipObjectBase::UpdateFrustumPlanes(const D3DXMATRIX* pMatrix)
{
    if (pMatrix)
        s_planes.FromMatrix(*pMatrix);
    else if (gpCamera)
        s_planes.FromMatrix(gpCamera->GetViewProjection());
}

void C_ClipBox::SetBox(const D3DXVECTOR3& vCentre, const D3DXVECTOR3& vSize, float fRadius,
                       const D3DXMATRIX& mWorld)
{
    for (int k = 0; k < 8; ++k)
    {
        const D3DXVECTOR3 p(vCentre.x + ((k & 1) ? 0.5f : -0.5f) * vSize.x,
                            vCentre.y + ((k & 2) ? 0.5f : -0.5f) * vSize.y,
                            vCentre.z + ((k & 4) ? 0.5f : -0.5f) * vSize.z);
        D3DXVec3TransformCoord(&m_avCorners[k], &p, &mWorld);
    }
    m_fRadius = fRadius;
    UpdateAABB();
}

void C_ClipBox::SetBounds(float fMinX, float fMaxX, float fMinY, float fMaxY, float fMinZ, float fMaxZ)
{
    for (int k = 0; k < 8; ++k)
        m_avCorners[k] = D3DXVECTOR3((k & 1) ? fMaxX : fMinX, (k & 2) ? fMaxY : fMinY, (k & 4) ? fMaxZ : fMinZ);
    UpdateAABB();
}

void C_ClipBox::UpdateAABB()
{
    D3DXVECTOR3 vMin = m_avCorners[0];
    D3DXVECTOR3 vMax = m_avCorners[0];
    for (const D3DXVECTOR3& p : m_avCorners)
    {
        vMin = D3DXVECTOR3(std::min(vMin.x, p.x), std::min(vMin.y, p.y), std::min(vMin.z, p.z));
        vMax = D3DXVECTOR3(std::max(vMax.x, p.x), std::max(vMax.y, p.y), std::max(vMax.z, p.z));
    }
    m_vAABBCentre = (vMin + vMax) * 0.5f;
    m_vAABBSize = vMax - vMin;
}

bool C_ClipBox::IsInsideBox(const D3DXVECTOR3& vMin, const D3DXVECTOR3& vMax) const
{
    for (const D3DXVECTOR3& p : m_avCorners)
        if (p.x < vMin.x || p.x > vMax.x || p.y < vMin.y || p.y > vMax.y || p.z < vMin.z || p.z > vMax.z)
            return false;
    return true;
}

bool C_ClipBox::IsVisible() const
{
    for (int nPlane = 0; nPlane < 6; ++nPlane)
    {
        bool bAllOutside = true;
        for (const D3DXVECTOR3& p : m_avCorners)
            if (s_planes.Distance(nPlane, p) > 0.0f)
            {
                bAllOutside = false;
                break;
            }
        if (bAllOutside)
            return false;
    }
    return true;
}
