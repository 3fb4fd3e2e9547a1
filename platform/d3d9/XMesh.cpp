/*
 * Builds and edits an in-memory mesh: vertices, triangle indices and one attribute id per face.
 * D3DXCreateMeshFVF checks the counts and format that the constructor relies on, and callers then
 * fill the buffers through the lock methods. Adjacency, optimisation and cloning read the buffer
 * bytes directly, with GetIndex hiding the index width. OptimizeInplace needs every lock closed,
 * because it rewrites vertices, indices and attributes together before it rebuilds the attribute
 * table from them.
 */
#include "platform/d3d9/XMesh.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <numeric>
#include <utility>

namespace
{
// A 16-bit index runs from 0 to 65535, so it can address this many vertices and no more.
constexpr DWORD MAX_16_BIT_VERTICES = 65536;

size_t IndexSize(DWORD dwOptions)
{
    return (dwOptions & D3DXMESH_32BIT) ? 4 : 2;
}

D3DPOOL PoolOf(DWORD dwOptions, DWORD dwManagedBit)
{
    return (dwOptions & dwManagedBit) ? D3DPOOL_MANAGED : D3DPOOL_SYSTEMMEM;
}

// At 2 bytes the upper half of nIndex is dropped, so 65537 would be stored as 1; callers must pass
// indices that fit. The memcpy avoids any demand on the alignment of pBytes.
void StoreIndex(BYTE* pBytes, size_t nEntry, size_t nSize, DWORD nIndex)
{
    if (nSize == 4)
    {
        const std::uint32_t n = nIndex;
        std::memcpy(pBytes + nEntry * 4, &n, 4);
    }
    else
    {
        const auto n = static_cast<std::uint16_t>(nIndex);
        std::memcpy(pBytes + nEntry * 2, &n, 2);
    }
}

// The bytes of one of the mesh's own buffers, which it never hands out locked.
template <typename TBuffer> BYTE* Bytes(TBuffer* pBuffer)
{
    void* pData = nullptr;
    // The lock only fetches the address, and callers write through it after Unlock. An empty
    // buffer or a refused lock gives null, so both must be ruled out before writing.
    if (pBuffer->GetBytes().empty() || pBuffer->Lock(0, 0, &pData, 0) != S_OK)
        return nullptr;
    pBuffer->Unlock();
    return static_cast<BYTE*>(pData);
}
} // namespace

// The members are initialised in their declared order, so m_nStride must stay declared ahead of
// m_pVB, whose size is computed from it. Ten faces with 16-bit indices take 2 * 3 * 10 = 60 index
// bytes. The device pointer is stored without taking a reference.
ID3DXMesh::ID3DXMesh(DWORD nFaces, DWORD nVertices, DWORD dwOptions, DWORD dwFVF, IDirect3DDevice9* pDevice)
    : m_nFaces(nFaces), m_nVertices(nVertices), m_dwOptions(dwOptions), m_dwFVF(dwFVF),
      m_nStride(D3DXGetFVFVertexSize(dwFVF)), m_pDevice(pDevice),
      m_pVB(new IDirect3DVertexBuffer9(D3DVERTEXBUFFER_DESC{0, dwFVF, PoolOf(dwOptions, D3DXMESH_VB_MANAGED),
                                                           m_nStride * nVertices})),
      m_pIB(new IDirect3DIndexBuffer9(D3DINDEXBUFFER_DESC{
          (dwOptions & D3DXMESH_32BIT) ? D3DFMT_INDEX32 : D3DFMT_INDEX16, 0, PoolOf(dwOptions, D3DXMESH_IB_MANAGED),
          static_cast<UINT>(IndexSize(dwOptions) * 3 * nFaces)})),
      m_aAttributes(nFaces, 0)
{
}

ID3DXMesh::~ID3DXMesh()
{
    m_pVB->Release();
    m_pIB->Release();
}

HRESULT D3DXCreateMeshFVF(DWORD nFaces, DWORD nVertices, DWORD dwOptions, DWORD dwFVF, IDirect3DDevice9* pDevice,
                          ID3DXMesh** ppMesh)
{
    if (!ppMesh)
        return D3DERR_INVALIDCALL;
    *ppMesh = nullptr;
    // A format whose vertex size comes out as 0 is refused too, since no vertex could be addressed
    // with such a stride.
    if (nFaces == 0 || nVertices == 0 || D3DXGetFVFVertexSize(dwFVF) == 0 ||
        (!(dwOptions & D3DXMESH_32BIT) && nVertices > MAX_16_BIT_VERTICES))
        return D3DERR_INVALIDCALL;
    *ppMesh = new ID3DXMesh(nFaces, nVertices, dwOptions, dwFVF, pDevice);
    return S_OK;
}

HRESULT ID3DXMesh::LockVertexBuffer(DWORD dwFlags, void** ppData)
{
    return m_pVB->Lock(0, 0, ppData, dwFlags);
}

HRESULT ID3DXMesh::UnlockVertexBuffer()
{
    return m_pVB->Unlock();
}

HRESULT ID3DXMesh::LockIndexBuffer(DWORD dwFlags, void** ppData)
{
    return m_pIB->Lock(0, 0, ppData, dwFlags);
}

HRESULT ID3DXMesh::UnlockIndexBuffer()
{
    return m_pIB->Unlock();
}

// Hands out the mesh's own attribute array, so writes take effect at once. Only one lock can be
// open at a time, and the flags are ignored.
HRESULT ID3DXMesh::LockAttributeBuffer(DWORD, DWORD** ppData)
{
    if (!ppData || m_bAttributesLocked)
        return D3DERR_INVALIDCALL;
    m_bAttributesLocked = true;
    *ppData = m_aAttributes.data();
    return S_OK;
}

HRESULT ID3DXMesh::UnlockAttributeBuffer()
{
    if (!m_bAttributesLocked)
        return D3DERR_INVALIDCALL;
    // The attribute table is not refreshed here; it stays as SetAttributeTable, cloning or
    // OptimizeInplace last left it.
    m_bAttributesLocked = false;
    return S_OK;
}

bool ID3DXMesh::AnyLocked() const
{
    return m_bAttributesLocked || m_pVB->IsLocked() || m_pIB->IsLocked();
}

// An entry is face * 3 + corner: corner 1 of face 2 is entry 7, which lies at byte 14 with 16-bit
// indices.
DWORD ID3DXMesh::GetIndex(size_t nEntry) const
{
    const std::vector<BYTE>& aBytes = m_pIB->GetBytes();
    if (IndexSize(m_dwOptions) == 4)
    {
        std::uint32_t n = 0;
        std::memcpy(&n, &aBytes[nEntry * 4], 4);
        return n;
    }
    std::uint16_t n = 0;
    std::memcpy(&n, &aBytes[nEntry * 2], 2);
    return n;
}

HRESULT ID3DXMesh::SetAttributeTable(const D3DXATTRIBUTERANGE* pTable, DWORD nCount)
{
    if (!pTable && nCount > 0)
        return D3DERR_INVALIDCALL;
    // A null table with a count of 0 gives an empty range and so clears the table.
    m_aTable.assign(pTable, pTable + nCount);
    return S_OK;
}

HRESULT ID3DXMesh::GetAttributeTable(D3DXATTRIBUTERANGE* pTable, DWORD* pCount) const
{
    if (pCount)
        *pCount = static_cast<DWORD>(m_aTable.size());
    // The caller's array must hold as many ranges as the count reported above.
    if (pTable && !m_aTable.empty())
        std::copy(m_aTable.begin(), m_aTable.end(), pTable);
    return S_OK;
}

// First maps every vertex to a point, then files each face under its three edges as pairs of
// points, and last looks up another face under the same edge.
HRESULT ID3DXMesh::GenerateAdjacency(float fEpsilon, DWORD* pAdjacency) const
{
    if (!pAdjacency)
        return D3DERR_INVALIDCALL;
    // Each vertex stands for the first vertex at its position, so that split vertices still join.
    std::vector<DWORD> aPoint(m_nVertices);
    const std::vector<BYTE>& aVertices = m_pVB->GetBytes();
    // The position is read from the first three floats of the vertex.
    const auto position = [&](DWORD n) {
        std::array<float, 3> a{};
        std::memcpy(a.data(), &aVertices[static_cast<size_t>(n) * m_nStride], sizeof(a));
        return a;
    };
    if (fEpsilon == 0.0f)
    {
        // Exact positions: keyed by their bits, with -0 taken as 0.
        std::map<std::array<std::uint32_t, 3>, DWORD> first;
        for (DWORD i = 0; i < m_nVertices; ++i)
        {
            // Integer keys keep a strict order in the map even for NaN, which floats would not.
            std::array<std::uint32_t, 3> key{};
            std::array<float, 3> p = position(i);
            for (size_t c = 0; c < 3; ++c)
            {
                p[c] = p[c] == 0.0f ? 0.0f : p[c];
                std::memcpy(&key[c], &p[c], 4);
            }
            // emplace leaves an existing entry alone, so if vertices 0 and 5 coincide, both get
            // point 0.
            aPoint[i] = first.emplace(key, i).first->second;
        }
    }
    else
        for (DWORD i = 0; i < m_nVertices; ++i)
        {
            aPoint[i] = i;
            const std::array<float, 3> p = position(i);
            for (DWORD j = 0; j < i; ++j)
            {
                const std::array<float, 3> q = position(j);
                if (std::abs(p[0] - q[0]) <= fEpsilon && std::abs(p[1] - q[1]) <= fEpsilon &&
                    std::abs(p[2] - q[2]) <= fEpsilon)
                {
                    // Taking the point of j rather than j itself chains matches: with epsilon 0.1
                    // and x at 0, 0.08 and 0.16, all three become point 0.
                    aPoint[i] = aPoint[j];
                    break;
                }
            }
        }
    std::map<std::pair<DWORD, DWORD>, std::vector<DWORD>> edges;
    // The smaller point goes first, so faces that run along an edge in opposite directions, 4-7
    // and 7-4, share one key. Indices past the last vertex are clamped to it to stay inside
    // aPoint.
    const auto edgeOf = [&](DWORD f, int k) {
        const DWORD a = aPoint[std::min(GetIndex(f * 3 + static_cast<DWORD>(k)), m_nVertices - 1)];
        const DWORD b = aPoint[std::min(GetIndex(f * 3 + static_cast<DWORD>((k + 1) % 3)), m_nVertices - 1)];
        return std::make_pair(std::min(a, b), std::max(a, b));
    };
    for (DWORD f = 0; f < m_nFaces; ++f)
        for (int k = 0; k < 3; ++k)
            edges[edgeOf(f, k)].push_back(f);
    for (DWORD f = 0; f < m_nFaces; ++f)
        for (int k = 0; k < 3; ++k)
        {
            DWORD nNeighbour = D3DX_NO_NEIGHBOUR;
            // Faces were filed in ascending order, so among faces 2, 5 and 9 on one edge, 2 gets 5
            // and the others get 2. The test against f also covers a degenerate face filed twice
            // under one edge.
            for (DWORD g : edges[edgeOf(f, k)])
                if (g != f)
                {
                    nNeighbour = g;
                    break;
                }
            pAdjacency[f * 3 + static_cast<DWORD>(k)] = nNeighbour;
        }
    return S_OK;
}

// Makes one range per run of equal ids, so unsorted ids 0, 0, 1, 0 give three ranges, two of them
// for id 0.
void ID3DXMesh::RebuildAttributeTable()
{
    m_aTable.clear();
    for (DWORD f = 0; f < m_nFaces; ++f)
    {
        if (m_aTable.empty() || m_aTable.back().AttribId != m_aAttributes[f])
            m_aTable.push_back(D3DXATTRIBUTERANGE{m_aAttributes[f], f, 0, 0, 0});
        ++m_aTable.back().FaceCount;
    }
    for (D3DXATTRIBUTERANGE& r : m_aTable)
    {
        DWORD nMin = m_nVertices;
        DWORD nMax = 0;
        for (size_t i = static_cast<size_t>(r.FaceStart) * 3; i < (static_cast<size_t>(r.FaceStart) + r.FaceCount) * 3;
             ++i)
        {
            nMin = std::min(nMin, GetIndex(i));
            nMax = std::max(nMax, GetIndex(i));
        }
        // The range spans the lowest to the highest index used, gaps included: indices 4, 5 and 9
        // give start 4 and count 6.
        r.VertexStart = nMin;
        r.VertexCount = nMax - nMin + 1;
    }
}

HRESULT ID3DXMesh::OptimizeInplace(DWORD dwFlags, const DWORD*, DWORD*, DWORD* pFaceRemap, ID3DXBuffer** ppVertexRemap)
{
    if (ppVertexRemap)
        *ppVertexRemap = nullptr;
    if (AnyLocked())
        return D3DERR_INVALIDCALL;
    // aFaces[new face] = old face; attribute ids 1, 0, 1, 0 sort to 1, 3, 0, 2.
    std::vector<DWORD> aFaces(m_nFaces);
    std::iota(aFaces.begin(), aFaces.end(), 0);
    if (dwFlags & (D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE))
        std::stable_sort(aFaces.begin(), aFaces.end(),
                         [&](DWORD a, DWORD b) { return m_aAttributes[a] < m_aAttributes[b]; });

    // aOld[new vertex] = old vertex; identity unless the vertex cache is asked for.
    std::vector<DWORD> aOld(m_nVertices);
    std::iota(aOld.begin(), aOld.end(), 0);
    // aNew is the inverse of aOld: vertices are moved by aOld, while indices are rewritten through
    // aNew.
    std::vector<DWORD> aNew = aOld;
    if (dwFlags & D3DXMESHOPT_VERTEXCACHE)
    {
        std::vector<bool> aSeen(m_nVertices, false);
        aOld.clear();
        // With four vertices and a single face 3, 1, 2, aOld becomes 3, 1, 2, 0, so old vertex 0
        // gets the new number 3.
        for (DWORD f : aFaces)
            for (DWORD k = 0; k < 3; ++k)
            {
                const DWORD n = GetIndex(static_cast<size_t>(f) * 3 + k);
                if (n < m_nVertices && !aSeen[n])
                {
                    aSeen[n] = true;
                    aOld.push_back(n);
                }
            }
        // Appending the unused vertices keeps aOld a full permutation, which the inverse and the
        // copy below need.
        for (DWORD n = 0; n < m_nVertices; ++n)
            if (!aSeen[n])
                aOld.push_back(n);
        for (DWORD n = 0; n < m_nVertices; ++n)
            aNew[aOld[n]] = n;
    }

    // This must be a copy, because the loop overwrites vertices that later steps still have to
    // read. The indices and attributes are copied for the same reason.
    const std::vector<BYTE> aVertices = m_pVB->GetBytes();
    BYTE* pVertices = Bytes(m_pVB);
    for (DWORD n = 0; n < m_nVertices; ++n)
        std::memcpy(pVertices + static_cast<size_t>(n) * m_nStride, &aVertices[static_cast<size_t>(aOld[n]) * m_nStride],
                    m_nStride);
    std::vector<DWORD> aIndices(static_cast<size_t>(m_nFaces) * 3);
    for (size_t i = 0; i < aIndices.size(); ++i)
        aIndices[i] = GetIndex(i);
    const std::vector<DWORD> aAttributes = m_aAttributes;
    BYTE* pIndices = Bytes(m_pIB);
    for (DWORD f = 0; f < m_nFaces; ++f)
    {
        m_aAttributes[f] = aAttributes[aFaces[f]];
        for (DWORD k = 0; k < 3; ++k)
        {
            // Corners keep their order, and so the triangle its winding. An index out of range is
            // carried over unchanged.
            const DWORD nOld = aIndices[static_cast<size_t>(aFaces[f]) * 3 + k];
            StoreIndex(pIndices, static_cast<size_t>(f) * 3 + k, IndexSize(m_dwOptions),
                       nOld < m_nVertices ? aNew[nOld] : nOld);
        }
    }
    if (pFaceRemap)
        std::copy(aFaces.begin(), aFaces.end(), pFaceRemap);
    if (ppVertexRemap)
    {
        *ppVertexRemap = new ID3DXBuffer(sizeof(DWORD) * m_nVertices);
        if (m_nVertices > 0)
            std::memcpy((*ppVertexRemap)->GetBufferPointer(), aOld.data(), sizeof(DWORD) * m_nVertices);
    }
    // Must follow the rewriting, since it reads the new attributes and indices.
    RebuildAttributeTable();
    return S_OK;
}

HRESULT ID3DXMesh::CloneMeshFVF(DWORD dwOptions, DWORD dwFVF, IDirect3DDevice9* pDevice, ID3DXMesh** ppClone) const
{
    if (!ppClone)
        return D3DERR_INVALIDCALL;
    *ppClone = nullptr;
    if (dwFVF != m_dwFVF)
        return D3DERR_INVALIDCALL;
    ID3DXMesh* pClone = nullptr;
    // Asking for 16-bit indices fails here if the mesh has too many vertices, before any index is
    // narrowed.
    const HRESULT hr = D3DXCreateMeshFVF(m_nFaces, m_nVertices, dwOptions, dwFVF, pDevice, &pClone);
    if (hr != S_OK)
        return hr;
    if (!m_pVB->GetBytes().empty())
        std::memcpy(Bytes(pClone->m_pVB), m_pVB->GetBytes().data(), m_pVB->GetBytes().size());
    // Indices go over one by one because the two meshes may differ in index size.
    for (size_t i = 0; i < static_cast<size_t>(m_nFaces) * 3; ++i)
        StoreIndex(Bytes(pClone->m_pIB), i, IndexSize(dwOptions), GetIndex(i));
    pClone->m_aAttributes = m_aAttributes;
    pClone->m_aTable = m_aTable;
    *ppClone = pClone;
    return S_OK;
}
