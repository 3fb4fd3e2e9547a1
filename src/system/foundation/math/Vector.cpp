/*
 * Quarter turns about Z go through a local, so v may be the vector itself.
 */
#include "system/foundation/math/Vector.h"

void VECTOR::SetPerpendicularLeft(const VECTOR& v)
{
    const float fX = -v.y;
    y = v.x;
    x = fX;
}

void VECTOR::SetPerpendicularRight(const VECTOR& v)
{
    const float fX = v.y;
    y = -v.x;
    x = fX;
}

D3DXVECTOR2 CopyVector2(const VECTOR& v)
{
    return D3DXVECTOR2(v.x, v.y);
}
