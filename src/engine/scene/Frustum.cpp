#include "engine/scene/Frustum.h"

#include <cmath>

void SFrustumPlanes::FromMatrix(const D3DXMATRIX& m)
{
    // Columns of the matrix: a clip-space point is inside when -w < x < w, -w < y < w, 0 < z < w.
    const float col[4][4] = {{m._11, m._21, m._31, m._41},
                             {m._12, m._22, m._32, m._42},
                             {m._13, m._23, m._33, m._43},
                             {m._14, m._24, m._34, m._44}};
    for (int k = 0; k < 4; ++k)
    {
        a[0][k] = col[3][k] + col[0][k];
        a[1][k] = col[3][k] - col[0][k];
        a[2][k] = col[3][k] + col[1][k];
        a[3][k] = col[3][k] - col[1][k];
        a[4][k] = col[2][k];
        a[5][k] = col[3][k] - col[2][k];
    }
    for (float* p : a)
    {
        const float fLength = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (fLength > 0.0f)
            for (int k = 0; k < 4; ++k)
                p[k] /= fLength;
    }
}
