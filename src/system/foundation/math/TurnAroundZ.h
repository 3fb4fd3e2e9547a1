#pragma once
// CTurnAroundZ: RotateAroundZ by one angle for many vectors. The cosine and sine are taken once
// and the turn is the same sums, so it gives the bits RotateAroundZ gives.

#include "system/foundation/math/Transcendental.h"
#include "system/foundation/math/Vector.h"

class CTurnAroundZ
{
public:
    // No turn at all.
    CTurnAroundZ() = default;
    explicit CTurnAroundZ(float fAngle) : m_c(SimMath::cos(fAngle)), m_s(SimMath::sin(fAngle)) {}

    VECTOR operator()(VECTOR v) const
    {
        const float x = m_c * v.x - m_s * v.y;
        v.y = m_s * v.x + m_c * v.y;
        v.x = x;
        return v;
    }

private:
    float m_c = 1.0f;
    float m_s = 0.0f;
};
