// The mesh's building operations: empty meshes of a given size and the transform of every
// level's geometry.

#include "engine/models/Mesh.h"

#include "engine/scene/Material.h"
#include "engine/scene/MaterialArray.h"
#include "system/foundation/Logger.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{
// A 16-bit index reaches vertices 0 to 65535, so a mesh of exactly 65536 vertices still fits and
// one of 65537 needs 32-bit indices.
constexpr int MAX_16_BIT_VERTICES = 65536;

// Where the normal sits in a vertex of the given kind; 0 without a normal.
size_t NormalOffset(DWORD dwFVF, int nVertexKind)
{
    // Offset 0 belongs to the position, so it can never be a real normal offset and is free to
    // mean that there is none.
    if (!(dwFVF & D3DFVF_NORMAL))
        return 0;
    // The position fills the first 12 bytes. Kinds 2, 3 and 4 keep another 8, 12 and 16 bytes
    // before the normal; in the other kinds it follows the position directly.
    switch (nVertexKind)
    {
    case 2:
        return 20;
    case 3:
        return 24;
    case 4:
        return 28;
    default:
        return 12;
    }
}

// The level's vertices, indices and ranges (as attribute ids and the table) into the work mesh.
void CopyInto(const SMeshLODInfo& lod, ID3DXMesh& work)
{
    void* pData = nullptr;
    if (work.LockVertexBuffer(0, &pData) == S_OK)
    {
        const std::vector<BYTE>& aBytes = lod.m_pVB->GetBytes();
        // The smaller of the two sizes bounds the copy, so neither buffer is overrun when the
        // level and the work mesh differ in length.
        std::memcpy(pData, aBytes.data(), std::min<size_t>(aBytes.size(), work.GetVertexBytes().size()));
        work.UnlockVertexBuffer();
    }
    if (work.LockIndexBuffer(0, &pData) == S_OK)
    {
        const std::vector<BYTE>& aBytes = lod.m_pIB->GetBytes();
        std::memcpy(pData, aBytes.data(), std::min<size_t>(aBytes.size(), work.GetIndexBytes().size()));
        work.UnlockIndexBuffer();
    }
    DWORD* pAttributes = nullptr;
    if (work.LockAttributeBuffer(0, &pAttributes) == S_OK)
    {
        // The attribute buffer holds one id per face. A range with FaceStart 10 and FaceCount 5
        // marks faces 10 to 14, and the test against GetNumFaces stops a range that runs past the
        // mesh.
        for (const D3DXATTRIBUTERANGE& r : lod.m_pRanges)
            for (DWORD f = r.FaceStart; f < r.FaceStart + r.FaceCount && f < work.GetNumFaces(); ++f)
                pAttributes[f] = r.AttribId;
        work.UnlockAttributeBuffer();
    }
    work.SetAttributeTable(lod.m_pRanges.data(), static_cast<DWORD>(lod.m_pRanges.size()));
}

// The optimised vertices and indices back into the level's buffers, and its table into the
// ranges: one range per attribute id the level had, in its order, empty when no face kept it.
void CopyBack(const ID3DXMesh& work, SMeshLODInfo& lod)
{
    void* pData = nullptr;
    if (lod.m_pVB->Lock(0, 0, &pData, 0) == S_OK)
    {
        std::memcpy(pData, work.GetVertexBytes().data(), std::min(work.GetVertexBytes().size(), lod.m_pVB->GetBytes().size()));
        lod.m_pVB->Unlock();
    }
    if (lod.m_pIB->Lock(0, 0, &pData, 0) == S_OK)
    {
        std::memcpy(pData, work.GetIndexBytes().data(), std::min(work.GetIndexBytes().size(), lod.m_pIB->GetBytes().size()));
        lod.m_pIB->Unlock();
    }
    // The first call, with a null table, only yields the number of entries; the second fills a
    // vector of that size.
    DWORD nCount = 0;
    work.GetAttributeTable(nullptr, &nCount);
    std::vector<D3DXATTRIBUTERANGE> aTable(nCount);
    work.GetAttributeTable(aTable.data(), &nCount);
    for (D3DXATTRIBUTERANGE& r : lod.m_pRanges)
    {
        // The id is saved before the range is overwritten. With level ids 0, 1, 2 and a table
        // holding only 0 and 2, range 1 becomes id 1 with zero faces, so the number and order of
        // the ranges stay as they were.
        const DWORD nId = r.AttribId;
        r = D3DXATTRIBUTERANGE{nId, 0, 0, 0, 0};
        for (const D3DXATTRIBUTERANGE& t : aTable)
            if (t.AttribId == nId)
            {
                r = t;
                break;
            }
    }
}

// An empty buffer is left alone without being locked, which lets CreateMeshFVF pass buffers for
// zero faces or vertices.
template <typename TBuffer> void ZeroFill(TBuffer* pBuffer)
{
    void* pData = nullptr;
    if (pBuffer->GetBytes().empty() || pBuffer->Lock(0, 0, &pData, 0) != S_OK)
        return;
    std::memset(pData, 0, pBuffer->GetBytes().size());
    pBuffer->Unlock();
}
} // namespace

// Builds one zero-filled level with a range, a subset and a material for each of nSubsets. The
// result comes back through ppMesh, which is set to null first and stays null when a count is
// negative.
void CMesh::CreateMeshFVF(IDirect3DDevice9* pDevice, DWORD dwFVF, int nFaces, int nVertices, int nSubsets,
                          CMesh** ppMesh)
{
    if (!ppMesh)
        return;
    *ppMesh = nullptr;
    if (nFaces < 0 || nVertices < 0 || nSubsets < 0)
        return;
    auto* pMesh = new CMesh(pDevice);
    pMesh->m_dwFVF = dwFVF;
    pMesh->m_iStride = static_cast<int>(D3DXGetFVFVertexSize(dwFVF));
    SMeshLODInfo lod;
    lod.m_iVertexCount = nVertices;
    lod.m_iFaceCount = nFaces;
    lod.m_iIndexCount = 3 * nFaces;
    lod.m_iRangeCount = nSubsets;
    lod.m_pRanges.assign(static_cast<size_t>(nSubsets), D3DXATTRIBUTERANGE{});
    const bool b32Bit = nVertices > MAX_16_BIT_VERTICES;
    lod.m_pVB = new IDirect3DVertexBuffer9(
        D3DVERTEXBUFFER_DESC{0, dwFVF, D3DPOOL_MANAGED, static_cast<UINT>(pMesh->m_iStride) * static_cast<UINT>(nVertices)});
    // Three indices per face at 2 or 4 bytes each: 10 faces take 60 bytes with 16-bit indices and
    // 120 with 32-bit ones.
    lod.m_pIB = new IDirect3DIndexBuffer9(D3DINDEXBUFFER_DESC{b32Bit ? D3DFMT_INDEX32 : D3DFMT_INDEX16, 0, D3DPOOL_MANAGED,
                                                              (b32Bit ? 4u : 2u) * 3u * static_cast<UINT>(nFaces)});
    ZeroFill(lod.m_pVB);
    ZeroFill(lod.m_pIB);
    // SMeshLODInfo declares its own copy operations and no move, so this push makes a deep copy.
    // The local level still owns its buffers and releases them when it goes out of scope.
    pMesh->m_aLODs.push_back(std::move(lod));
    auto* pArray = new CMaterialArray();
    for (int s = 0; s < nSubsets; ++s)
    {
        pMesh->m_aSubsets.emplace_back();
        auto* pMaterial = new CMaterial();
        char szName[96];
        // The subset number leads the name, so the materials of one mesh differ from each other.
        std::snprintf(szName, sizeof(szName), "%d surface of mesh at %d memory address", s,
                      static_cast<int>(reinterpret_cast<std::uintptr_t>(pMesh)));
        pMaterial->m_sName = szName;
        pArray->m_aMaterials.Add(pMaterial);
    }
    pMesh->AddMaterial(pArray);
    *ppMesh = pMesh;
}

// Moves the positions, and the normals where the format has them, in each level's vertex buffer.
// The second parameter is unnamed and has no effect here, and a null matrix changes nothing.
void CMesh::Transform(const D3DXMATRIX* pMatrix, const AArray<CString>*)
{
    if (!pMatrix)
        return;
    const size_t nNormal = NormalOffset(m_dwFVF, m_iVertexKind);
    for (SMeshLODInfo& lod : m_aLODs)
    {
        void* pData = nullptr;
        // The stride must hold at least the 12 bytes of a position. A level that fails one of
        // these tests is passed over and the rest are still transformed.
        if (!lod.m_pVB || m_iStride < static_cast<int>(sizeof(D3DXVECTOR3)) || lod.m_pVB->Lock(0, 0, &pData, 0) != S_OK)
            continue;
        auto* pBytes = static_cast<BYTE*>(pData);
        const size_t nStride = static_cast<size_t>(m_iStride);
        // The count comes from the buffer's bytes, not from m_iVertexCount. 1000 bytes at stride
        // 32 give 31 vertices, and the last 8 bytes are not touched.
        const size_t nVertices = lod.m_pVB->GetBytes().size() / nStride;
        for (size_t i = 0; i < nVertices; ++i)
        {
            BYTE* pVertex = pBytes + i * nStride;
            D3DXVECTOR3 v;
            // The vector goes through a local copy because the vertex is raw bytes with no
            // promised alignment for floats.
            std::memcpy(&v, pVertex, sizeof(v));
            D3DXVec3TransformCoord(&v, &v, pMatrix);
            std::memcpy(pVertex, &v, sizeof(v));
            // The whole normal must lie inside the vertex: at offset 28 the stride has to be at
            // least 40.
            if (nNormal == 0 || nNormal + sizeof(v) > nStride)
                continue;
            std::memcpy(&v, pVertex + nNormal, sizeof(v));
            // A normal is a direction, so it takes the matrix without its translation, unlike the
            // position above.
            D3DXVec3TransformNormal(&v, &v, pMatrix);
            std::memcpy(pVertex + nNormal, &v, sizeof(v));
        }
        lod.m_pVB->Unlock();
    }
    // Called once after the loop, when the levels that could be locked already hold their moved
    // vertices.
    DetermineDimensions(nullptr, 0);
}

void CMesh::OptimizeVertexCache()
{
    OptimizeWith(D3DXMESHOPT_VERTEXCACHE);
}

void CMesh::OptimizeAttrSort()
{
    OptimizeWith(D3DXMESHOPT_ATTRSORT);
}

// Passes each level through a temporary D3DX mesh: copy in, build adjacency, optimise in place,
// copy back. A level that lacks buffers, faces or vertices, or whose work mesh can't be used,
// keeps its data as it was.
void CMesh::OptimizeWith(DWORD dwOption)
{
    for (SMeshLODInfo& lod : m_aLODs)
    {
        if (!lod.m_pVB || !lod.m_pIB || m_iStride <= 0 || lod.m_iFaceCount <= 0 || lod.m_iVertexCount <= 0)
            continue;
        D3DINDEXBUFFER_DESC ib;
        lod.m_pIB->GetDesc(&ib);
        // The work mesh takes the level's index width, since CopyInto and CopyBack move raw index
        // bytes without converting them.
        const bool bWide = ib.Format == D3DFMT_INDEX32;
        ID3DXMesh* pWork = nullptr;
        if (D3DXCreateMeshFVF(static_cast<DWORD>(lod.m_iFaceCount), static_cast<DWORD>(lod.m_iVertexCount),
                              D3DXMESH_MANAGED | (bWide ? D3DXMESH_32BIT : 0), m_dwFVF, m_pDevice, &pWork) != S_OK ||
            pWork->GetNumBytesPerVertex() != static_cast<DWORD>(m_iStride))
        {
            if (pWork)
                pWork->Release();
            continue;
        }
        CopyInto(lod, *pWork);
        // Adjacency needs one entry per triangle edge, so 100 faces take 300 entries.
        std::vector<DWORD> aAdjacency(static_cast<size_t>(lod.m_iFaceCount) * 3);
        pWork->GenerateAdjacency(0.0f, aAdjacency.data());
        ID3DXBuffer* pRemap = nullptr;
        pWork->OptimizeInplace(dwOption, aAdjacency.data(), nullptr, nullptr, &pRemap);
        int nMoved = 0;
        const auto* pOld = pRemap ? static_cast<const DWORD*>(pRemap->GetBufferPointer()) : nullptr;
        // An entry that differs from its own position counts as a moved vertex: a remap of 0, 2, 1
        // gives 2. Without a remap buffer the count stays 0.
        for (DWORD n = 0; pOld && n < pWork->GetNumVertices(); ++n)
            nMoved += pOld[n] != n ? 1 : 0;
        if (pRemap)
            pRemap->Release();
        CoreLog(LOG_GRAPHENGINE, 0, "Info: %d vertices moved", nMoved);
        // Must come before the release, because CopyBack reads the work mesh's bytes and attribute
        // table.
        CopyBack(*pWork, lod);
        pWork->Release();
    }
}
