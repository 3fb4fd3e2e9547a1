#pragma once
// What the placed objects and the terrain read of a submesh beyond its fields: its subsets,
// which of them draw late, the shader type of its first material, its first level's positions
// and faces, and the plain drawing of one subset of that level.

#include "engine/models/Mesh.h"

#include <vector>

int GetSubmeshSubsetCount(const CMesh& mesh);
// The late flag of material s of the first variant; false without one.
bool IsSubmeshSubsetLate(const CMesh& mesh, int s);
// The shader type of the first variant's first material; 0 without one.
int GetSubmeshShaderType(const CMesh& mesh);
int GetSubmeshFaceCount(const CMesh& mesh);
// Level 0's positions in buffer order, and its faces' corners (three per face) in face order.
std::vector<D3DXVECTOR3> GetSubmeshPositions(const CMesh& mesh);
std::vector<D3DXVECTOR3> GetSubmeshCorners(const CMesh& mesh);

// Draws range s of level 0 as an indexed triangle list: the world transform when given, the
// alpha reference, the buffers, then the faces, once per instance. Returns the primitives drawn.
UINT DrawSubmeshSubset(IDirect3DDevice9* pDevice, const CMesh& mesh, int s, const D3DXMATRIX* pWorld, DWORD nAlphaRef,
                       UINT nInstances);
