#pragma once
// Where a mesh's vertices lie for one instance, shared by the geometry queries and the
// position-only copies: rigid vertices moved by the instance's transform, skinned ones blended
// with their subset's palette.

#include "engine/models/Mesh.h"

class CHierarchyMeshUpdater;

// Render kind 4 with blend data; a skinned mesh of vertex kind 1 is placed as rigid.
bool IsSkinnedMesh(const CMesh& mesh);

// The offset of texture coordinate set 0 in a vertex of the format.
size_t TexCoordOffset(DWORD dwFVF);

struct SMeshPose
{
    const CMesh& mesh;
    const CHierarchyMeshUpdater* pUpdater;
    int nMesh;
    // Whether a skinned mesh is blended when no updater is given (else: bind pose).
    bool bBlendWithoutUpdater;

    // The level the instance draws, clamped to the last; the mesh has at least one.
    const SMeshLODInfo& Level() const;
    // The vertex of the layout as the subset of range nRange uses it.
    D3DXVECTOR3 Place(const BYTE* pVertex, size_t nRange) const;
};
