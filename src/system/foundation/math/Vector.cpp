#include "system/foundation/math/Vector.h"

#include <cmath>

VECTOR& VECTOR::operator+=(const VECTOR& v)
{
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}

VECTOR& VECTOR::operator-=(const VECTOR& v)
{
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
}

VECTOR& VECTOR::operator*=(float f)
{
    x *= f;
    y *= f;
    z *= f;
    return *this;
}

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

float VECTOR::Length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

void VECTOR::Normalize()
{
    const float fLength = Length();
    if (fLength == 0.0f)
        return;
    *this *= 1.0f / fLength;
}

D3DXVECTOR2 CopyVector2(const VECTOR& v)
{
    return D3DXVECTOR2(v.x, v.y);
}
