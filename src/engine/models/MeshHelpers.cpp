/*
 * Gives the parts of a mesh their copying, clean-up and raw reading. A level owns its D3D objects
 * through plain pointers, so its assignment releases what it holds and then duplicates the
 * source's objects, and its copy constructor and destructor build on the same steps. The read
 * functions turn a level's bytes into positions and indices, bounded by what the buffer really
 * holds. Range clamping keeps a subset inside its level before anything draws or walks it.
 */
#include "engine/models/MeshHelpers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
// Makes a new buffer from the source's description and copies the bytes under a lock. The caller
// receives the new object and has to release it.
template <typename TBuffer, typename TDesc> TBuffer* CopyBuffer(const TBuffer* pSource)
{
    if (!pSource)
        return nullptr;
    TDesc desc;
    pSource->GetDesc(&desc);
    auto* pCopy = new TBuffer(desc);
    void* pData = nullptr;
    if (pCopy->Lock(0, 0, &pData, 0) == S_OK)
    {
        // An empty vector may return a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!pSource->GetBytes().empty())
            std::memcpy(pData, pSource->GetBytes().data(), pSource->GetBytes().size());
        pCopy->Unlock();
    }
    return pCopy;
}

// Takes the pointer by reference so that it can be reset to null, which makes a second release of
// the same member do nothing.
template <typename T> void ReleaseResource(T*& p)
{
    if (p)
        p->Release();
    p = nullptr;
}
} // namespace

std::vector<D3DXVECTOR3> ReadLODPositions(const SMeshLODInfo& lod, int nStride)
{
    std::vector<D3DXVECTOR3> aPositions;
    if (!lod.m_pVB || nStride < static_cast<int>(sizeof(D3DXVECTOR3)))
        return aPositions;
    const std::vector<BYTE>& aBytes = lod.m_pVB->GetBytes();
    // The smaller of what the buffer holds and what the level declares. 320 bytes at stride 32
    // hold 10 vertices, but an m_iVertexCount of 8 gives 8; a negative count gives none.
    const size_t nVertices = std::min(aBytes.size() / static_cast<size_t>(nStride),
                                      static_cast<size_t>(std::max(lod.m_iVertexCount, 0)));
    aPositions.resize(nVertices);
    for (size_t i = 0; i < nVertices; ++i)
        std::memcpy(&aPositions[i], aBytes.data() + i * static_cast<size_t>(nStride), sizeof(D3DXVECTOR3));
    return aPositions;
}

std::vector<DWORD> ReadLODIndices(const SMeshLODInfo& lod)
{
    std::vector<DWORD> aIndices;
    if (!lod.m_pIB)
        return aIndices;
    D3DINDEXBUFFER_DESC desc;
    lod.m_pIB->GetDesc(&desc);
    const size_t nSize = desc.Format == D3DFMT_INDEX32 ? 4 : 2;
    const std::vector<BYTE>& aBytes = lod.m_pIB->GetBytes();
    // Whole indices only: 7 bytes of 16-bit data give 3 indices and the odd byte is ignored.
    aIndices.resize(aBytes.size() / nSize);
    for (size_t i = 0; i < aIndices.size(); ++i)
    {
        if (nSize == 4)
        {
            std::uint32_t n = 0;
            std::memcpy(&n, aBytes.data() + i * nSize, nSize);
            aIndices[i] = n;
        }
        else
        {
            std::uint16_t n = 0;
            std::memcpy(&n, aBytes.data() + i * nSize, nSize);
            aIndices[i] = n;
        }
    }
    return aIndices;
}

void ClampAttributeRange(D3DXATTRIBUTERANGE& r, DWORD nVertices, DWORD nFaces)
{
    // Each start is cut before its count, so the subtraction can't wrap below zero. With 100
    // vertices, start 90 and count 20 become 90 and 10, while start 120 becomes 100 with count 0.
    r.VertexStart = std::min(r.VertexStart, nVertices);
    r.VertexCount = std::min(r.VertexCount, nVertices - r.VertexStart);
    r.FaceStart = std::min(r.FaceStart, nFaces);
    r.FaceCount = std::min(r.FaceCount, nFaces - r.FaceStart);
    if (r.FaceCount > 0 && r.VertexCount == 0)
    {
        r.VertexStart = 0;
        r.VertexCount = nVertices;
    }
}

IDirect3DVertexBuffer9* CopyVertexBuffer(const IDirect3DVertexBuffer9* pSource)
{
    return CopyBuffer<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC>(pSource);
}

IDirect3DIndexBuffer9* CopyIndexBuffer(const IDirect3DIndexBuffer9* pSource)
{
    return CopyBuffer<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC>(pSource);
}

SMeshSubsetExtra::SMeshSubsetExtra()
{
    D3DXMatrixIdentity(&m_mMatrix);
}

SMeshSubsetInfo::SMeshSubsetInfo(int nRenderKind, int nBoneCount)
{
    // SetBoneCount sizes the palette without giving it useful values, so the identity matrices are
    // written afterwards.
    if (nRenderKind == 4)
    {
        SetBoneCount(nBoneCount);
        for (D3DXMATRIX& m : m_pPalette)
            D3DXMatrixIdentity(&m);
    }
    else if (nRenderKind >= 1 && nRenderKind <= 3)
        m_pExtra = std::make_unique<SMeshSubsetExtra>();
}

SMeshSubsetInfo::SMeshSubsetInfo(const SMeshSubsetInfo& other)
{
    *this = other;
}

SMeshSubsetInfo& SMeshSubsetInfo::operator=(const SMeshSubsetInfo& other)
{
    if (this == &other)
        return *this;
    m_iBoneCount = other.m_iBoneCount;
    m_pPalette = other.m_pPalette;
    m_piBoneIndex = other.m_piBoneIndex;
    // The extra record is held by a unique_ptr, so it is duplicated rather than shared; a missing
    // one clears the target's.
    m_pExtra = other.m_pExtra ? std::make_unique<SMeshSubsetExtra>(*other.m_pExtra) : nullptr;
    return *this;
}

void SMeshSubsetInfo::SetBoneCount(int nCount)
{
    // A negative count is taken as 0. Both lists are rebuilt from scratch, so earlier palette and
    // index entries are lost.
    m_iBoneCount = nCount < 0 ? 0 : nCount;
    m_pPalette.assign(static_cast<size_t>(m_iBoneCount), D3DXMATRIX());
    m_piBoneIndex.assign(static_cast<size_t>(m_iBoneCount), 0);
}

// The base part is constructed afresh instead of copied. The buffer pointers start as null, so the
// release inside the assignment has nothing to free.
SMeshLODInfo::SMeshLODInfo(const SMeshLODInfo& other) : CDeviceRestorable()
{
    *this = other;
}

SMeshLODInfo& SMeshLODInfo::operator=(const SMeshLODInfo& other)
{
    // Without this test a self-assignment would release the very buffers it is about to copy.
    if (this == &other)
        return *this;
    ReleaseBuffers();
    // ReleaseBuffers has just set m_pXMesh to null, so it stays null when the source has no such
    // mesh.
    if (other.m_pXMesh)
        other.m_pXMesh->CloneMeshFVF(other.m_pXMesh->GetOptions(), other.m_pXMesh->GetFVF(),
                                     other.m_pXMesh->GetDevice(), &m_pXMesh);
    m_pVB = CopyVertexBuffer(other.m_pVB);
    m_pIB = CopyIndexBuffer(other.m_pIB);
    m_pRanges = other.m_pRanges;
    m_iVertexCount = other.m_iVertexCount;
    m_iIndexCount = other.m_iIndexCount;
    m_iFaceCount = other.m_iFaceCount;
    m_iRangeCount = other.m_iRangeCount;
    return *this;
}

SMeshLODInfo::~SMeshLODInfo()
{
    ReleaseBuffers();
}

void SMeshLODInfo::ReleaseBuffers()
{
    ReleaseResource(m_pXMesh);
    ReleaseResource(m_pVB);
    ReleaseResource(m_pIB);
}

SMeshBone::SMeshBone()
{
    D3DXMatrixIdentity(&m_mOffset);
}

SMeshInstanceEntry::SMeshInstanceEntry()
{
    D3DXMatrixIdentity(&m_mTransform);
}
