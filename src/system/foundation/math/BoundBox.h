#pragma once
// CBoundBox: an oriented box standing on the ground: a centre, half extents across, along and
// up, and a heading in the ground plane. Forms keep one around their soldiers to find the forms
// they stand on.

#include "system/foundation/math/Vector.h"

class CBoundBox
{
public:
    CBoundBox() = default;

    // Places the box: half extents (x across, y along the heading, z up); the full-size flag
    // says the size is given whole and is halved here.
    void Set(const VECTOR& vCentre, const VECTOR& vSize, const VECTOR& vHeading, bool bFullSize);
    bool Intersects(const CBoundBox& other) const;
    bool IsEmpty() const { return m_bEmpty; }
    const VECTOR& GetCentre() const { return m_vCentre; }
    const VECTOR& GetHalfSize() const { return m_vHalf; }

private:
    VECTOR m_vCentre;
    VECTOR m_vHalf;
    VECTOR m_vAlong{0.0f, 1.0f, 0.0f};
    bool m_bEmpty = true;
};
