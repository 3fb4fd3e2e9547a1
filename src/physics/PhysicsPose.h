#pragma once
// Between runtime poses (a rotation acting on column vectors and a translation) and the
// engine's row-vector 4 x 4 matrices: the rotation is transposed into the upper 3 x 3 and the
// translation is the fourth row; a matrix's scale is dropped on the way back.

#include "platform/d3d9/Math.h"
#include "platform/physx/NxFoundation.h"

D3DXMATRIX NxMat34ToMatrix(const NxMat34& pose);
NxMat34 MatrixToNxMat34(const D3DXMATRIX& m);
