#include "engine/models/Mesh.h"

// The drawing bracket draws nothing until the device's pass state exists.
SMeshLODInfo* CMesh::BeginRender(int, SMeshInstancingInfo**)
{
    return nullptr;
}

SMeshSubsetInfo* CMesh::BeginSubset(int, int)
{
    return nullptr;
}

void CMesh::DrawSubset(const D3DXMATRIX*) {}

void CMesh::EndSubset() {}

void CMesh::EndRender() {}

void CMesh::DrawRange(int) {}
