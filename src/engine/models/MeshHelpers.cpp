#include "engine/models/MeshHelpers.h"

#include <cstring>

namespace
{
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
        if (!pSource->GetBytes().empty())
            std::memcpy(pData, pSource->GetBytes().data(), pSource->GetBytes().size());
        pCopy->Unlock();
    }
    return pCopy;
}

template <typename T> void ReleaseResource(T*& p)
{
    if (p)
        p->Release();
    p = nullptr;
}
} // namespace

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
    m_pExtra = other.m_pExtra ? std::make_unique<SMeshSubsetExtra>(*other.m_pExtra) : nullptr;
    return *this;
}

void SMeshSubsetInfo::SetBoneCount(int nCount)
{
    m_iBoneCount = nCount < 0 ? 0 : nCount;
    m_pPalette.assign(static_cast<size_t>(m_iBoneCount), D3DXMATRIX());
    m_piBoneIndex.assign(static_cast<size_t>(m_iBoneCount), 0);
}

SMeshLODInfo::SMeshLODInfo(const SMeshLODInfo& other) : CDeviceRestorable()
{
    *this = other;
}

SMeshLODInfo& SMeshLODInfo::operator=(const SMeshLODInfo& other)
{
    if (this == &other)
        return *this;
    ReleaseBuffers();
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
