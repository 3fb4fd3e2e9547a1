#pragma once
// The six clip planes (left, right, bottom, top, near, far) of a row-vector view-projection
// matrix, normalised; a point is inside a plane when dot(normal, p) + d > 0.

#include "platform/d3d9/Math.h"

struct SFrustumPlanes
{
    float a[6][4] = {};

    void FromMatrix(const D3DXMATRIX& m);
    float Distance(int nPlane, const D3DXVECTOR3& p) const
    {
        return a[nPlane][0] * p.x + a[nPlane][1] * p.y + a[nPlane][2] * p.z + a[nPlane][3];
    }
};
