/*
 * The two conversions undo each other only for matrices made of a pure rotation and a translation.
 */
#include "physics/PhysicsPose.h"

#include <cmath>

D3DXMATRIX NxMat34ToMatrix(const NxMat34& pose)
{
    D3DXMATRIX m;
    // Supplies the fourth column 0, 0, 0, 1, which the code below never writes.
    D3DXMatrixIdentity(&m);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.m[r][c] = pose.M.m[c][r];
    m.m[3][0] = pose.t.x;
    m.m[3][1] = pose.t.y;
    m.m[3][2] = pose.t.z;
    return m;
}

NxMat34 MatrixToNxMat34(const D3DXMATRIX& m)
{
    NxMat34 pose;
    for (int r = 0; r < 3; ++r)
    {
        // Each row of the upper 3 x 3 carries one axis times its scale.
        NxVec3 vAxis(m.m[r][0], m.m[r][1], m.m[r][2]);
        // A row (0, 2, 0) becomes (0, 1, 0), so the rotation gets unit axes.
        vAxis.normalize();
        pose.M.m[0][r] = vAxis.x;
        pose.M.m[1][r] = vAxis.y;
        pose.M.m[2][r] = vAxis.z;
    }
    pose.t = NxVec3(m.m[3][0], m.m[3][1], m.m[3][2]);
    return pose;
}
