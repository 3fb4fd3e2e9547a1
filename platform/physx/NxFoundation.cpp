/*
 * Does the vector, rotation and pose arithmetic that isn't inline in the header. Pose operations
 * rest on the matrix ones, and products read right to left because matrices act on column vectors.
 */
#include "platform/physx/NxFoundation.h"

#include <cmath>

NxReal NxVec3::magnitude() const
{
    return std::sqrt(x * x + y * y + z * z);
}

NxReal NxVec3::normalize()
{
    const NxReal f = magnitude();
    // Avoids dividing by zero, and is also false for NaN, leaving such a vector as it was. (3, 4,
    // 0) becomes (0.6, 0.8, 0) and returns 5.
    if (f > 0.0f)
    {
        x /= f;
        y /= f;
        z /= f;
    }
    return f;
}

bool NxVec3::isFinite() const
{
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

void NxMat33::id()
{
    *this = NxMat33();
}

void NxMat33::setRowMajor(const NxReal* p)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = p[r * 3 + c];
}

void NxMat33::getRowMajor(NxReal* p) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p[r * 3 + c] = m[r][c];
}

void NxMat33::setColumn(int i, const NxVec3& v)
{
    m[0][i] = v.x;
    m[1][i] = v.y;
    m[2][i] = v.z;
}

NxMat33 NxMat33::operator*(const NxMat33& o) const
{
    NxMat33 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    return r;
}

NxVec3 NxMat33::operator*(const NxVec3& v) const
{
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

NxMat33 NxMat33::transposed() const
{
    NxMat33 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[j][i];
    return r;
}

bool NxMat33::isFinite() const
{
    for (const auto& row : m)
        for (NxReal f : row)
            if (!std::isfinite(f))
                return false;
    return true;
}

void NxMat34::id()
{
    *this = NxMat34();
}

NxMat34 NxMat34::operator*(const NxMat34& o) const
{
    NxMat34 r;
    r.M = M * o.M;
    // The inner translation is turned by M before t is added, since o acts first.
    r.t = M * o.t + t;
    return r;
}

NxMat34 NxMat34::inverseRT() const
{
    NxMat34 r;
    // The transpose is the inverse only for a pure rotation; a scaled M would give a wrong result.
    // Solving q = M p + t for p then gives the translation below.
    r.M = M.transposed();
    r.t = -(r.M * t);
    return r;
}
