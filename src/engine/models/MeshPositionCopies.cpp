// The position-only copies of a mesh's levels that the dimension and intersection queries read.

#include "engine/models/Mesh.h"
#include "engine/models/MeshPosing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
// False also when the level has no index buffer or its description cannot be read.
bool HasWideIndices(const SMeshLODInfo& lod)
{
    D3DINDEXBUFFER_DESC desc;
    return lod.m_pIB && lod.m_pIB->GetDesc(&desc) == S_OK && desc.Format == D3DFMT_INDEX32;
}

template <typename T> void ReleaseCopy(T*& p)
{
    if (p)
        p->Release();
    p = nullptr;
}

// The level's indices into the copy, at the copy's index size.
void CopyIndices(const SMeshLODInfo& lod, ID3DXMesh& copy)
{
    const std::vector<DWORD> aIndices = ReadLODIndices(lod);
    const size_t nEntries = static_cast<size_t>(copy.GetNumFaces()) * 3;
    // The index size comes from the copy, not from the level, since BuildPlanePositions makes
    // 32-bit copies of 16-bit levels too.
    const bool bWide = (copy.GetOptions() & D3DXMESH_32BIT) != 0;
    void* pData = nullptr;
    if (copy.LockIndexBuffer(0, &pData) != S_OK)
        return;
    auto* pBytes = static_cast<BYTE*>(pData);
    for (size_t i = 0; i < nEntries; ++i)
    {
        // Indices past the vertices would be read by every query of the copy: they point at 0.
        const DWORD n = i < aIndices.size() && aIndices[i] < copy.GetNumVertices() ? aIndices[i] : 0;
        if (bWide)
        {
            const std::uint32_t w = n;
            std::memcpy(pBytes + i * 4, &w, 4);
        }
        else
        {
            const auto w = static_cast<std::uint16_t>(n);
            std::memcpy(pBytes + i * 2, &w, 2);
        }
    }
    copy.UnlockIndexBuffer();
}

// Makes a mesh whose vertices are bare positions of 12 bytes and fills in its indices; the
// positions are left to the caller. Negative counts are taken as 0, and the result is null when
// creation fails.
ID3DXMesh* NewPositionCopy(const CMesh& mesh, const SMeshLODInfo& lod, bool bWide)
{
    ID3DXMesh* pCopy = nullptr;
    D3DXCreateMeshFVF(static_cast<DWORD>(std::max(lod.m_iFaceCount, 0)), static_cast<DWORD>(std::max(lod.m_iVertexCount, 0)),
                      D3DXMESH_MANAGED | (bWide ? D3DXMESH_32BIT : 0), D3DFVF_XYZ, mesh.m_pDevice, &pCopy);
    if (pCopy)
        CopyIndices(lod, *pCopy);
    return pCopy;
}

void StorePosition(ID3DXMesh& copy, BYTE* pVertices, DWORD n, const D3DXVECTOR3& v)
{
    if (n < copy.GetNumVertices())
        std::memcpy(pVertices + static_cast<size_t>(n) * sizeof(D3DXVECTOR3), &v, sizeof(v));
}
} // namespace

// Refreshes each level's copy with the vertices as the given instance places them. Indices are
// written only when a copy is made; a reused copy gets new positions alone.
void CMesh::GenerateXMesh(const CHierarchyMeshUpdater* pUpdater, int nMesh)
{
    const SMeshPose pose{*this, pUpdater, nMesh, true};
    // A stride too short for a position becomes 0, which makes the loop skip the level before
    // anything divides by it.
    const size_t nStride = m_iStride >= static_cast<int>(sizeof(D3DXVECTOR3)) ? static_cast<size_t>(m_iStride) : 0;
    for (SMeshLODInfo& lod : m_aLODs)
    {
        // A copy of another size is made again, so that its buffers always fit the level.
        if (!lod.m_pXMesh || lod.m_pXMesh->GetNumFaces() != static_cast<DWORD>(lod.m_iFaceCount) ||
            lod.m_pXMesh->GetNumVertices() != static_cast<DWORD>(lod.m_iVertexCount))
        {
            ReleaseCopy(lod.m_pXMesh);
            lod.m_pXMesh = NewPositionCopy(*this, lod, HasWideIndices(lod));
        }
        void* pData = nullptr;
        if (!lod.m_pXMesh || !lod.m_pVB || nStride == 0 || lod.m_pXMesh->LockVertexBuffer(0, &pData) != S_OK)
            continue;
        const std::vector<BYTE>& aBytes = lod.m_pVB->GetBytes();
        // Bounded by both the source bytes and the copy's size, so the smaller one decides which
        // indices are used.
        const size_t nVertices = std::min(aBytes.size() / nStride, static_cast<size_t>(lod.m_pXMesh->GetNumVertices()));
        const std::vector<DWORD> aIndices = ReadLODIndices(lod);
        // Goes through the ranges rather than the vertices because the placement depends on the
        // range. A vertex used by several ranges ends with the position from the last one, and a
        // vertex no face uses is not written.
        for (size_t r = 0; r < lod.m_pRanges.size(); ++r)
        {
            const D3DXATTRIBUTERANGE& range = lod.m_pRanges[r];
            // Faces become index positions: start 10 with 5 faces covers entries 30 to 44.
            for (size_t i = static_cast<size_t>(range.FaceStart) * 3;
                 i < (static_cast<size_t>(range.FaceStart) + range.FaceCount) * 3 && i < aIndices.size(); ++i)
                if (aIndices[i] < nVertices)
                    StorePosition(*lod.m_pXMesh, static_cast<BYTE*>(pData), aIndices[i],
                                  pose.Place(&aBytes[aIndices[i] * nStride], r));
        }
        lod.m_pXMesh->UnlockVertexBuffer();
    }
}

// Stores the positions exactly as the vertex buffer has them, with no transform or blending, and
// for every vertex whether a face uses it or not.
void CMesh::BuildPlanePositions()
{
    const size_t nStride = m_iStride >= static_cast<int>(sizeof(D3DXVECTOR3)) ? static_cast<size_t>(m_iStride) : 0;
    for (SMeshLODInfo& lod : m_aLODs)
    {
        ReleaseCopy(lod.m_pXMesh);
        // Always 32-bit. GenerateXMesh compares only face and vertex counts, so it may later reuse
        // this copy and overwrite its positions.
        lod.m_pXMesh = NewPositionCopy(*this, lod, true);
        void* pData = nullptr;
        if (!lod.m_pXMesh || !lod.m_pVB || nStride == 0 || lod.m_pXMesh->LockVertexBuffer(0, &pData) != S_OK)
            continue;
        const std::vector<BYTE>& aBytes = lod.m_pVB->GetBytes();
        const size_t nVertices = std::min(aBytes.size() / nStride, static_cast<size_t>(lod.m_pXMesh->GetNumVertices()));
        for (size_t i = 0; i < nVertices; ++i)
            std::memcpy(static_cast<BYTE*>(pData) + i * sizeof(D3DXVECTOR3), &aBytes[i * nStride], sizeof(D3DXVECTOR3));
        lod.m_pXMesh->UnlockVertexBuffer();
    }
}
