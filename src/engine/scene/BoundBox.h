#pragma once
// CBoundBox: an upright box turned to a heading, tested against the camera's pick ray at a
// screen position. With the flag false the box reaches half its size on each side of the
// centre; a box never set has every corner at the origin and hits nothing.

#include "platform/d3d9/Math.h"

class CBoundBox
{
public:
    void Set(const D3DXVECTOR3& vCentre, const D3DXVECTOR3& vSize, const D3DXVECTOR3& vHeading, bool bFlag);
    bool IntersectsPickRay(int x, int y) const;
    // The ray test itself, for a ray already in world space.
    bool IntersectsRay(const D3DXVECTOR3& vOrigin, const D3DXVECTOR3& vDirection) const;

    const D3DXVECTOR3& GetCentre() const { return m_vCentre; }
    const D3DXVECTOR3& GetHalfSize() const { return m_vHalf; }

private:
    bool m_bSet = false;
    D3DXVECTOR3 m_vCentre;
    D3DXVECTOR3 m_vHalf;
    // The box's own x and y axes in the ground plane.
    D3DXVECTOR3 m_vAxisX{1.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vAxisY{0.0f, 1.0f, 0.0f};
};
