#pragma once
// What the battle net's object stamp reads of a placed map object: the box of its current
// model, the triangles of the model's first mesh (positions in the vertex's first 12 bytes,
// 16-bit indexes, three per face) and its casts (placements). The terrain's placed-object class
// implements it; the net never reaches the scene otherwise.

#include "platform/d3d9/Math.h"
#include "platform/win32/Types.h"
#include "system/foundation/math/Vector.h"

struct SNetStampTriangles
{
    const BYTE* m_pVertices = nullptr;
    UINT m_nStride = 0;
    UINT m_nVertexCount = 0;
    const WORD* m_pIndices = nullptr;
    UINT m_nIndexCount = 0;
};

class INetStampObject
{
public:
    virtual ~INetStampObject() = default;

    // The current model's box centre and size (x and y are its horizontal extents); false
    // without a model.
    virtual bool GetStampBox(VECTOR& vCentre, VECTOR& vSize) const = 0;
    // Locks the first mesh's buffers for reading until UnlockStampTriangles; false when there
    // is nothing to lock (nothing is unlocked then).
    virtual bool LockStampTriangles(SNetStampTriangles& triangles) = 0;
    virtual void UnlockStampTriangles() = 0;
    virtual int GetStampCastCount() const = 0;
    // The cast's world matrix and scale.
    virtual bool GetStampCast(int i, D3DXMATRIX& mWorld, VECTOR& vScale) const = 0;
};
