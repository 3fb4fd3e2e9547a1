#pragma once
// SPhysicsMeshData: ties one runtime actor to what it moves on screen: a mesh of a building, a
// whole placement of a terrain piece, or a bone of a soldier's model. Its world matrix is the
// offset followed by the actor's pose; a record whose active flag is 0 keeps its last one.

#include "platform/d3d9/Math.h"
#include "platform/win32/Types.h"

class IPhysicsPlacement;
class IPhysicsRenderMesh;
class NxActor;
struct SPhysicsBone;

struct SPhysicsMeshData
{
    SPhysicsMeshData();

    // The frame update; false for a record that does nothing this frame.
    bool Update();
    // Gives the mesh its own matrix back and the placement its initial one (building records).
    void Unbind();

    NxActor* pActor = nullptr;
    IPhysicsRenderMesh* pMesh = nullptr;   // building records
    IPhysicsPlacement* pOwner = nullptr;   // building and terrain records
    const SPhysicsBone* pBone = nullptr;   // unit records
    const D3DXMATRIX* pSavedMeshMatrix = nullptr;
    D3DXMATRIX mOffset;
    D3DXMATRIX mWorld;
    BYTE bActive = 1;
};
