/*
 * Tests a ray against a box turned about z by measuring the ray along the box's own three axes,
 * which Set derives from the heading.
 */
#include "engine/scene/BoundBox.h"

#include "engine/scene/Camera.h"

#include <cmath>
#include <limits>

void CBoundBox::Set(const D3DXVECTOR3& vCentre, const D3DXVECTOR3& vSize, const D3DXVECTOR3& vHeading, bool bFlag)
{
    m_vCentre = vCentre;
    // With the flag the size given is already the half size.
    m_vHalf = bFlag ? vSize : vSize * 0.5f;
    const float fLength = std::sqrt(vHeading.x * vHeading.x + vHeading.y * vHeading.y);
    // A heading with neither x nor y gives no direction, so the axes already held stay in use.
    if (fLength > 0.0f)
    {
        m_vAxisY = D3DXVECTOR3(vHeading.x / fLength, vHeading.y / fLength, 0.0f);
        m_vAxisX = D3DXVECTOR3(m_vAxisY.y, -m_vAxisY.x, 0.0f);
    }
    m_bSet = true;
}

bool CBoundBox::IntersectsPickRay(int x, int y) const
{
    if (!gpCamera)
        return false;
    D3DXVECTOR3 vOrigin;
    D3DXVECTOR3 vDirection;
    gpCamera->GetPickRay(static_cast<float>(x), static_cast<float>(y), vOrigin, vDirection);
    return IntersectsRay(vOrigin, vDirection);
}

bool CBoundBox::IntersectsRay(const D3DXVECTOR3& vOrigin, const D3DXVECTOR3& vDirection) const
{
    if (!m_bSet)
        return false;
    const D3DXVECTOR3 d = vOrigin - m_vCentre;
    const D3DXVECTOR3 vAxisZ(0.0f, 0.0f, 1.0f);
    const D3DXVECTOR3* apAxes[3] = {&m_vAxisX, &m_vAxisY, &vAxisZ};
    const float afHalf[3] = {m_vHalf.x, m_vHalf.y, m_vHalf.z};
    // Starting at 0 rejects a box wholly behind the ray's origin.
    float tNear = 0.0f;
    float tFar = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i)
    {
        const D3DXVECTOR3& a = *apAxes[i];
        const float o = d.x * a.x + d.y * a.y + d.z * a.z;
        const float v = vDirection.x * a.x + vDirection.y * a.y + vDirection.z * a.z;
        // A ray parallel to this pair of faces never crosses them, so it misses unless its origin
        // lies between them.
        if (std::fabs(v) < 1e-12f)
        {
            if (std::fabs(o) > afHalf[i])
                return false;
            continue;
        }
        // With o = -10, v = 1 and a half size of 2, the ray enters at 8 and leaves at 12.
        float t1 = (-afHalf[i] - o) / v;
        float t2 = (afHalf[i] - o) / v;
        if (t1 > t2)
            std::swap(t1, t2);
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        if (tNear > tFar)
            return false;
    }
    return true;
}
