#include "system/foundation/math/BoundBox.h"

#include <cmath>

void CBoundBox::Set(const VECTOR& vCentre, const VECTOR& vSize, const VECTOR& vHeading, bool bFullSize)
{
    m_vCentre = vCentre;
    m_vHalf = bFullSize ? VECTOR(vSize.x * 0.5f, vSize.y * 0.5f, vSize.z * 0.5f) : vSize;
    const float fLength = std::sqrt(vHeading.x * vHeading.x + vHeading.y * vHeading.y);
    m_vAlong = fLength > 1e-6f ? VECTOR(vHeading.x / fLength, vHeading.y / fLength, 0.0f) : VECTOR(0.0f, 1.0f, 0.0f);
    m_bEmpty = false;
}

bool CBoundBox::Intersects(const CBoundBox& other) const
{
    if (m_bEmpty || other.m_bEmpty)
        return false;
    if (std::fabs(m_vCentre.z - other.m_vCentre.z) > m_vHalf.z + other.m_vHalf.z)
        return false;
    // Separating axes of two rectangles in the ground plane: the two edge directions of each.
    const VECTOR aAxes[4] = {m_vAlong, VECTOR(m_vAlong.y, -m_vAlong.x, 0.0f), other.m_vAlong,
                             VECTOR(other.m_vAlong.y, -other.m_vAlong.x, 0.0f)};
    const float dx = other.m_vCentre.x - m_vCentre.x;
    const float dy = other.m_vCentre.y - m_vCentre.y;
    const auto radius = [](const CBoundBox& box, const VECTOR& axis)
    {
        const VECTOR across(box.m_vAlong.y, -box.m_vAlong.x, 0.0f);
        return box.m_vHalf.x * std::fabs(across.x * axis.x + across.y * axis.y) +
               box.m_vHalf.y * std::fabs(box.m_vAlong.x * axis.x + box.m_vAlong.y * axis.y);
    };
    for (const VECTOR& axis : aAxes)
        if (std::fabs(dx * axis.x + dy * axis.y) > radius(*this, axis) + radius(other, axis))
            return false;
    return true;
}
