#pragma once
// What a description asks of the model it belongs to: its mesh table (for the actors' mesh
// links and the cloths' render meshes) and its frames by name (for the actors' bones). The
// presentation implements it over its hierarchy meshes.

#include "platform/d3d9/Math.h"
#include "platform/mfc/String.h"
#include "platform/physx/NxFoundation.h"

#include <vector>

// A render mesh as the cloth sees it: its vertex positions and triangle list as stored, and its
// world matrix.
class IPhysicsRenderMesh
{
public:
    virtual ~IPhysicsRenderMesh() = default;
    virtual const D3DXMATRIX& GetWorldMatrix() const = 0;
    // The first three floats of each vertex, vertices nStride bytes apart; false when the
    // buffer cannot be read.
    virtual bool ReadVertices(std::vector<NxVec3>& aPositions) const = 0;
    // The index buffer's bytes and whether they are 32-bit indices (format 102); false when it
    // cannot be read.
    virtual bool ReadIndices(std::vector<unsigned char>& aBytes, bool& b32Bit) const = 0;
    // The number of faces the mesh draws (three indices each).
    virtual int GetFaceCount() const = 0;
    // The matrix the mesh is drawn with when a body moves it; none while it has none of its own.
    virtual const D3DXMATRIX* GetWorldMatrixPointer() const { return nullptr; }
    virtual void SetWorldMatrixPointer(const D3DXMATRIX*) {}
    // Freezes the mesh where it is; with sinking, it later sinks out of sight.
    virtual void Settle(bool) {}
    // A cloth's simulated vertices into the mesh: every vertex it has takes its position, and
    // its normal when the mesh keeps normals. False when the vertices cannot be locked; a mesh
    // without vertices of its own to write answers true.
    virtual bool WriteClothVertices(const std::vector<NxVec3>&, const std::vector<NxVec3>&) { return true; }
};

class IPhysicsModel
{
public:
    virtual ~IPhysicsModel() = default;
    virtual int GetMeshCount() const = 0;
    virtual IPhysicsRenderMesh* GetMesh(int i) const = 0;
    // The frame of that name with its combined matrix; none when the model has no such frame.
    virtual const void* FindFrame(const CString& sName, D3DXMATRIX& mCombined) const = 0;
};
