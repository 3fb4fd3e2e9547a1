#pragma once
// The parts of a mesh: a level of detail (its vertex and index buffers and one attribute range
// per subset), a bone-combination group per subset with its optional extra record, a bone of
// the bone table, and an instance entry of a placed object. Copies are deep: buffers, ranges,
// palettes, index lists and extra records are the copy's own.

#include "platform/d3d9/Device.h"
#include "platform/d3d9/Math.h"
#include "platform/d3d9/XMesh.h"
#include "platform/engine/DeviceRestorable.h"
#include "platform/mfc/String.h"

#include <memory>
#include <vector>

struct SMeshSubsetExtra
{
    SMeshSubsetExtra();
    D3DXMATRIX m_mMatrix;
    D3DXVECTOR3 m_vFirst{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vSecond{0.0f, 0.0f, 0.0f};
    float m_fFirst = 0.0f;
    float m_fSecond = 0.0f;
};

struct SMeshSubsetInfo
{
    SMeshSubsetInfo() = default;
    // The group a loader makes for a render kind: kinds 0 and 5 empty; kind 4 with the bone
    // count, zeroed indices and identity palette; kinds 1 to 3 without palette, with an extra.
    SMeshSubsetInfo(int nRenderKind, int nBoneCount);
    SMeshSubsetInfo(const SMeshSubsetInfo& other);
    SMeshSubsetInfo& operator=(const SMeshSubsetInfo& other);
    SMeshSubsetInfo(SMeshSubsetInfo&&) = default;
    SMeshSubsetInfo& operator=(SMeshSubsetInfo&&) = default;
    // Sizes the index list and the (unfilled) palette.
    void SetBoneCount(int nCount);

    int m_iBoneCount = 0;
    std::vector<D3DXMATRIX> m_pPalette;
    std::vector<int> m_piBoneIndex;
    std::unique_ptr<SMeshSubsetExtra> m_pExtra;
};

struct SMeshLODInfo : public CDeviceRestorable
{
    SMeshLODInfo() = default;
    SMeshLODInfo(const SMeshLODInfo& other);
    SMeshLODInfo& operator=(const SMeshLODInfo& other);
    ~SMeshLODInfo() override;
    void ReleaseBuffers();

    // The position-only copy the intersection and dimension queries read; owned.
    ID3DXMesh* m_pXMesh = nullptr;
    IDirect3DVertexBuffer9* m_pVB = nullptr;
    IDirect3DIndexBuffer9* m_pIB = nullptr;
    std::vector<D3DXATTRIBUTERANGE> m_pRanges;
    int m_iVertexCount = 0;
    int m_iIndexCount = 0;
    int m_iFaceCount = 0;
    int m_iRangeCount = 0;
};

struct SMeshBone
{
    SMeshBone();
    CString m_sName;
    const D3DXMATRIX* m_pFrame = nullptr; // the bound frame's combined transform; not owned
    D3DXMATRIX m_mOffset;
};

struct SMeshInstanceEntry
{
    SMeshInstanceEntry();
    int m_iId = -1;
    int m_iReserved = 0;
    D3DXMATRIX m_mTransform;
};

// The positions (the first 12 bytes of each vertex at the given stride) and the indices (16 or
// 32 bits by the buffer's format) of a level; empty without buffers.
std::vector<D3DXVECTOR3> ReadLODPositions(const SMeshLODInfo& lod, int nStride);
std::vector<DWORD> ReadLODIndices(const SMeshLODInfo& lod);

// A range cut to the level's vertices and faces; one with faces and no vertices covers them all.
void ClampAttributeRange(D3DXATTRIBUTERANGE& r, DWORD nVertices, DWORD nFaces);

// A new buffer like the source (size, usage, format, pool) with its bytes; null for null.
IDirect3DVertexBuffer9* CopyVertexBuffer(const IDirect3DVertexBuffer9* pSource);
IDirect3DIndexBuffer9* CopyIndexBuffer(const IDirect3DIndexBuffer9* pSource);
