#pragma once
// The extension library's mesh: a vertex buffer, an index buffer (16 or 32 bits), one attribute
// id per face and an attribute table, with locks, face adjacency and in-place optimisation.
// Optimising is our own and deterministic: an attribute sort is a stable sort of the faces by
// attribute id; a vertex-cache optimisation sorts the faces the same way and then renumbers the
// vertices in the order the faces first use them (unused vertices follow in their old order),
// so that a face's vertices lie close together. Every triangle is kept either way.

#include "platform/d3d9/Device.h"
#include "platform/win32/Types.h"

#include <vector>

constexpr DWORD D3DXMESH_32BIT = 0x001;
constexpr DWORD D3DXMESH_VB_MANAGED = 0x010;
constexpr DWORD D3DXMESH_IB_MANAGED = 0x200;
constexpr DWORD D3DXMESH_MANAGED = D3DXMESH_VB_MANAGED | D3DXMESH_IB_MANAGED;
constexpr DWORD D3DXMESHOPT_COMPACT = 0x01000000;
constexpr DWORD D3DXMESHOPT_ATTRSORT = 0x02000000;
constexpr DWORD D3DXMESHOPT_VERTEXCACHE = 0x04000000;
// An adjacency entry of an edge no other face shares.
constexpr DWORD D3DX_NO_NEIGHBOUR = 0xFFFFFFFFu;

// A block of bytes handed out by the library; the last Release deletes it.
class ID3DXBuffer : public IDirect3DResource9
{
public:
    explicit ID3DXBuffer(size_t nBytes) : m_aBytes(nBytes) {}
    void* GetBufferPointer() { return m_aBytes.data(); }
    DWORD GetBufferSize() const { return static_cast<DWORD>(m_aBytes.size()); }

private:
    std::vector<BYTE> m_aBytes;
};

class ID3DXMesh : public IDirect3DResource9
{
public:
    ID3DXMesh(DWORD nFaces, DWORD nVertices, DWORD dwOptions, DWORD dwFVF, IDirect3DDevice9* pDevice);

    DWORD GetNumFaces() const { return m_nFaces; }
    DWORD GetNumVertices() const { return m_nVertices; }
    DWORD GetFVF() const { return m_dwFVF; }
    DWORD GetOptions() const { return m_dwOptions; }
    DWORD GetNumBytesPerVertex() const { return m_nStride; }
    IDirect3DDevice9* GetDevice() const { return m_pDevice; }

    HRESULT LockVertexBuffer(DWORD dwFlags, void** ppData);
    HRESULT UnlockVertexBuffer();
    HRESULT LockIndexBuffer(DWORD dwFlags, void** ppData);
    HRESULT UnlockIndexBuffer();
    HRESULT LockAttributeBuffer(DWORD dwFlags, DWORD** ppData);
    HRESULT UnlockAttributeBuffer();
    const std::vector<BYTE>& GetVertexBytes() const { return m_pVB->GetBytes(); }
    const std::vector<BYTE>& GetIndexBytes() const { return m_pIB->GetBytes(); }
    // The index of a face's corner, whatever the index size; the caller keeps both in range.
    DWORD GetIndex(size_t nEntry) const;

    // The table replaces the old one; a null table with a count is refused.
    HRESULT SetAttributeTable(const D3DXATTRIBUTERANGE* pTable, DWORD nCount);
    // The count alone when the table is null.
    HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* pTable, DWORD* pCount) const;

    // Three entries per face: the face across each edge (corners 0-1, 1-2, 2-0), or
    // D3DX_NO_NEIGHBOUR. Corners whose positions lie within epsilon on every axis are one point.
    HRESULT GenerateAdjacency(float fEpsilon, DWORD* pAdjacency) const;

    // Reorders faces (and with the vertex-cache flag vertices) as the header says. The face
    // remap receives for each new face its old index; the vertex remap, when asked for, a buffer
    // of one DWORD per vertex: for each new vertex its old index. The attribute table is rebuilt
    // from the sorted attribute ids. Adjacency in and out is accepted and not used.
    HRESULT OptimizeInplace(DWORD dwFlags, const DWORD* pAdjacencyIn, DWORD* pAdjacencyOut, DWORD* pFaceRemap,
                            ID3DXBuffer** ppVertexRemap);

    // A copy with the options given (indices widened or narrowed to their size), attributes and
    // table included; only the mesh's own format is accepted, since no other is asked for.
    HRESULT CloneMeshFVF(DWORD dwOptions, DWORD dwFVF, IDirect3DDevice9* pDevice, ID3DXMesh** ppClone) const;

protected:
    ~ID3DXMesh() override;

private:
    void RebuildAttributeTable();
    bool AnyLocked() const;

    DWORD m_nFaces;
    DWORD m_nVertices;
    DWORD m_dwOptions;
    DWORD m_dwFVF;
    DWORD m_nStride;
    IDirect3DDevice9* m_pDevice;
    IDirect3DVertexBuffer9* m_pVB;
    IDirect3DIndexBuffer9* m_pIB;
    std::vector<DWORD> m_aAttributes;
    bool m_bAttributesLocked = false;
    std::vector<D3DXATTRIBUTERANGE> m_aTable;
};

// A zeroed mesh; counts of 0, or more than 65536 vertices without 32-bit indices, are refused.
HRESULT D3DXCreateMeshFVF(DWORD nFaces, DWORD nVertices, DWORD dwOptions, DWORD dwFVF, IDirect3DDevice9* pDevice,
                          ID3DXMesh** ppMesh);
