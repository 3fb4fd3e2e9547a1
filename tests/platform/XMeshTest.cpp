// The extension library's mesh: creation limits, adjacency, the two optimisations with their
// remaps and rebuilt attribute table, and clones.

#include "platform/d3d9/XMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace
{
// Meshes are reference counted, so ownership ends with Release() and not with delete. unique_ptr
// skips the deleter for a null pointer.
struct SMeshRelease
{
    void operator()(ID3DXMesh* p) const { p->Release(); }
};
using MeshPtr = std::unique_ptr<ID3DXMesh, SMeshRelease>;

// A position-only mesh of vertices on the x axis, with the faces and attribute ids given.
MeshPtr MakeMesh(const std::vector<float>& aX, const std::vector<DWORD>& aIndices, const std::vector<DWORD>& aAttributes,
                 DWORD dwOptions = D3DXMESH_MANAGED)
{
    ID3DXMesh* pMesh = nullptr;
    // The face count comes from the index list at three per face, so nine indices make three
    // faces.
    EXPECT_EQ(D3DXCreateMeshFVF(static_cast<DWORD>(aIndices.size() / 3), static_cast<DWORD>(aX.size()), dwOptions,
                                D3DFVF_XYZ, nullptr, &pMesh),
              S_OK);
    void* pData = nullptr;
    pMesh->LockVertexBuffer(0, &pData);
    for (size_t i = 0; i < aX.size(); ++i)
    {
        const float av[3] = {aX[i], 0.0f, 0.0f};
        // The stride is 12 bytes because D3DFVF_XYZ holds three floats and nothing else; vertex 2
        // starts at byte 24. XOf() reads with the same stride.
        std::memcpy(static_cast<BYTE*>(pData) + i * 12, av, 12);
    }
    pMesh->UnlockVertexBuffer();
    pMesh->LockIndexBuffer(0, &pData);
    for (size_t i = 0; i < aIndices.size(); ++i)
    {
        // The index width was fixed by the creation options, so the writes must follow the same
        // bit. 16-bit values in a 32-bit buffer would put two indices into one slot.
        if (dwOptions & D3DXMESH_32BIT)
            static_cast<std::uint32_t*>(pData)[i] = aIndices[i];
        else
            static_cast<std::uint16_t*>(pData)[i] = static_cast<std::uint16_t>(aIndices[i]);
    }
    pMesh->UnlockIndexBuffer();
    DWORD* pAttributes = nullptr;
    pMesh->LockAttributeBuffer(0, &pAttributes);
    // The attribute buffer has one DWORD per face, so the list given must not be longer than the
    // face count.
    std::copy(aAttributes.begin(), aAttributes.end(), pAttributes);
    pMesh->UnlockAttributeBuffer();
    return MeshPtr(pMesh);
}

std::vector<DWORD> Indices(const ID3DXMesh& mesh)
{
    std::vector<DWORD> a(static_cast<size_t>(mesh.GetNumFaces()) * 3);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = mesh.GetIndex(i);
    return a;
}

float XOf(const ID3DXMesh& mesh, DWORD n)
{
    float x = 0.0f;
    // x is the first of the three floats. Copying the bytes avoids reading a float through a byte
    // pointer.
    std::memcpy(&x, &mesh.GetVertexBytes()[static_cast<size_t>(n) * 12], 4);
    return x;
}

// Every triangle as its three corners' x values, rotated to start at the smallest.
std::multiset<std::array<float, 3>> Triangles(const ID3DXMesh& mesh)
{
    // A multiset ignores the order of the faces but still counts duplicates, so a lost or doubled
    // triangle shows.
    std::multiset<std::array<float, 3>> triangles;
    const std::vector<DWORD> a = Indices(mesh);
    for (size_t f = 0; f < a.size(); f += 3)
    {
        // Corners are named by x and not by index, since an optimisation may renumber vertices
        // while x travels with its vertex. This needs distinct x values within the mesh.
        std::array<float, 3> t = {XOf(mesh, a[f]), XOf(mesh, a[f + 1]), XOf(mesh, a[f + 2])};
        // Rotating, unlike sorting, keeps the winding: (5, 4, 3) becomes (3, 5, 4), which stays
        // different from the flipped triangle (3, 4, 5).
        std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
        triangles.insert(t);
    }
    return triangles;
}
} // namespace

TEST(XMesh, CreationRefusesEmptyMeshesAndTooManyVerticesFor16Bits)
{
    struct SCase
    {
        DWORD nFaces;
        DWORD nVertices;
        DWORD dwOptions;
        HRESULT hr;
    };
    // With 65536 vertices the highest index is 65535, the last that 16 bits can hold. One vertex
    // more is accepted only with D3DXMESH_32BIT.
    const SCase aCases[] = {{1, 65536, D3DXMESH_MANAGED, S_OK},
                            {1, 65537, D3DXMESH_MANAGED, D3DERR_INVALIDCALL},
                            {1, 65537, D3DXMESH_MANAGED | D3DXMESH_32BIT, S_OK},
                            {0, 3, D3DXMESH_MANAGED, D3DERR_INVALIDCALL},
                            {1, 0, D3DXMESH_MANAGED, D3DERR_INVALIDCALL}};
    for (const SCase& c : aCases)
    {
        ID3DXMesh* pMesh = nullptr;
        EXPECT_EQ(D3DXCreateMeshFVF(c.nFaces, c.nVertices, c.dwOptions, D3DFVF_XYZ, nullptr, &pMesh), c.hr)
            << c.nVertices;
        // A refused creation must leave the pointer null, so the caller has nothing to release.
        EXPECT_EQ(pMesh != nullptr, c.hr == S_OK);
        if (!pMesh)
            continue;
        EXPECT_EQ(pMesh->GetVertexBytes().size(), static_cast<size_t>(c.nVertices) * 12);
        // Bit 1 is the 32-bit option: one face takes 12 bytes with it and 6 without.
        EXPECT_EQ(pMesh->GetIndexBytes().size(), static_cast<size_t>(c.nFaces) * 3 * ((c.dwOptions & 1) ? 4 : 2));
        pMesh->Release();
    }
}

TEST(XMesh, AdjacencyJoinsFacesAcrossSharedAndSplitEdges)
{
    // A quad of two faces over vertices 0-3, and a third face on copies (4, 5) of vertices 1, 2.
    MeshPtr pMesh = MakeMesh({0, 1, 2, 3, 1, 2, 9}, {0, 1, 2, 2, 1, 3, 5, 4, 6}, {0, 0, 0});
    std::vector<DWORD> aAdjacency(9);
    // An epsilon of 0 joins only vertices at exactly the same place: 4 with 1 and 5 with 2. That
    // is how the third face finds the quad although it shares no index with it.
    ASSERT_EQ(pMesh->GenerateAdjacency(0.0f, aAdjacency.data()), S_OK);
    const DWORD N = D3DX_NO_NEIGHBOUR;
    // Edge 1-2 is shared by all three faces: each takes the first other one.
    EXPECT_EQ(aAdjacency, (std::vector<DWORD>{N, 1, N, 0, N, N, 0, N, N}));
}

TEST(XMesh, AttributeSortIsStableAndKeepsTheVertices)
{
    MeshPtr pMesh = MakeMesh({0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5, 1, 2, 3, 2, 3, 4}, {2, 0, 2, 0});
    const auto before = Triangles(*pMesh);
    std::vector<DWORD> aFaceRemap(4);
    ID3DXBuffer* pRemap = nullptr;
    ASSERT_EQ(pMesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, aFaceRemap.data(), &pRemap), S_OK);
    // Entry i holds the old number of the face now at i. Faces 1 and 3 have attribute 0 and come
    // first, then 0 and 2 with attribute 2, each pair in its old order.
    EXPECT_EQ(aFaceRemap, (std::vector<DWORD>{1, 3, 0, 2}));
    ASSERT_NE(pRemap, nullptr);
    const auto* pOld = static_cast<const DWORD*>(pRemap->GetBufferPointer());
    // This sort moves faces only, so the vertex remap is the identity.
    EXPECT_EQ(std::vector<DWORD>(pOld, pOld + 6), (std::vector<DWORD>{0, 1, 2, 3, 4, 5}));
    pRemap->Release();
    EXPECT_EQ(Indices(*pMesh), (std::vector<DWORD>{3, 4, 5, 2, 3, 4, 0, 1, 2, 1, 2, 3}));
    EXPECT_EQ(Triangles(*pMesh), before);
    DWORD nCount = 0;
    // With a null table the call only reports the number of ranges, which must be known before a
    // table is passed.
    pMesh->GetAttributeTable(nullptr, &nCount);
    ASSERT_EQ(nCount, 2u);
    D3DXATTRIBUTERANGE aTable[2];
    pMesh->GetAttributeTable(aTable, &nCount);
    // The range for attribute 0 covers faces (3 4 5) and (2 3 4). Their lowest vertex is 2 and
    // their highest 5, hence start 2 and count 4.
    EXPECT_EQ((std::array<DWORD, 5>{aTable[0].AttribId, aTable[0].FaceStart, aTable[0].FaceCount, aTable[0].VertexStart,
                                    aTable[0].VertexCount}),
              (std::array<DWORD, 5>{0, 0, 2, 2, 4}));
    // Attribute 2 starts at face 2, and its faces (0 1 2) and (1 2 3) use vertices 0 to 3.
    EXPECT_EQ((std::array<DWORD, 5>{aTable[1].AttribId, aTable[1].FaceStart, aTable[1].FaceCount, aTable[1].VertexStart,
                                    aTable[1].VertexCount}),
              (std::array<DWORD, 5>{2, 2, 2, 0, 4}));
}

TEST(XMesh, VertexCacheRenumbersVerticesByFirstUseAndKeepsEveryTriangle)
{
    for (DWORD dwOptions : {D3DXMESH_MANAGED, D3DXMESH_MANAGED | D3DXMESH_32BIT})
    {
        // Vertex 6 is used by no face.
        MeshPtr pMesh = MakeMesh({0, 1, 2, 3, 4, 5, 6}, {5, 4, 3, 0, 1, 2, 3, 2, 1}, {1, 0, 1}, dwOptions);
        const auto before = Triangles(*pMesh);
        ID3DXBuffer* pRemap = nullptr;
        ASSERT_EQ(pMesh->OptimizeInplace(D3DXMESHOPT_VERTEXCACHE, nullptr, nullptr, nullptr, &pRemap), S_OK);
        const auto* pOld = static_cast<const DWORD*>(pRemap->GetBufferPointer());
        // Faces sorted by attribute: (0 1 2), (5 4 3), (3 2 1); vertices by first use, 6 last.
        EXPECT_EQ(std::vector<DWORD>(pOld, pOld + 7), (std::vector<DWORD>{0, 1, 2, 5, 4, 3, 6})) << dwOptions;
        pRemap->Release();
        // The remap goes from new to old, so the indices need its inverse: old 5, 4, 3 are now 3,
        // 4, 5, which turns the old face (3 2 1) into (5 2 1).
        EXPECT_EQ(Indices(*pMesh), (std::vector<DWORD>{0, 1, 2, 3, 4, 5, 5, 2, 1})) << dwOptions;
        // The vertex data must move along with the indices: place 3 now holds old vertex 5.
        EXPECT_EQ(XOf(*pMesh, 3), 5.0f);
        EXPECT_EQ(Triangles(*pMesh), before);
    }
}

TEST(XMesh, LockedBuffersRefuseTheOptimisationAndClonesAreTheirOwn)
{
    MeshPtr pMesh = MakeMesh({0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}, {4, 4});
    const D3DXATTRIBUTERANGE range{4, 0, 2, 0, 4};
    // The table is set by hand, so the count of 1 read from the clone further down shows that it
    // was carried over.
    pMesh->SetAttributeTable(&range, 1);
    DWORD* pAttributes = nullptr;
    ASSERT_EQ(pMesh->LockAttributeBuffer(0, &pAttributes), S_OK);
    // A second lock is refused while the first is open, and so is the optimisation, which would
    // reorder data the caller still points into.
    EXPECT_EQ(pMesh->LockAttributeBuffer(0, &pAttributes), D3DERR_INVALIDCALL);
    EXPECT_EQ(pMesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    pMesh->UnlockAttributeBuffer();

    ID3DXMesh* pClone = nullptr;
    // A clone may change the index width but not the vertex format.
    EXPECT_EQ(pMesh->CloneMeshFVF(D3DXMESH_MANAGED | D3DXMESH_32BIT, 0x112, nullptr, &pClone), D3DERR_INVALIDCALL);
    ASSERT_EQ(pMesh->CloneMeshFVF(D3DXMESH_MANAGED | D3DXMESH_32BIT, D3DFVF_XYZ, nullptr, &pClone), S_OK);
    MeshPtr clone(pClone);
    EXPECT_EQ(Indices(*clone), Indices(*pMesh));
    // Two faces of three indices at 4 bytes each give 24 bytes, although the source stores them in
    // 16 bits.
    EXPECT_EQ(clone->GetIndexBytes().size(), 24u);
    EXPECT_EQ(clone->GetVertexBytes(), pMesh->GetVertexBytes());
    DWORD nCount = 0;
    clone->GetAttributeTable(nullptr, &nCount);
    EXPECT_EQ(nCount, 1u);
    void* pData = nullptr;
    clone->LockVertexBuffer(0, &pData);
    // Writing through the clone's buffer must leave the source's first x at 0, which a shared
    // buffer would not.
    static_cast<float*>(pData)[0] = 42.0f;
    clone->UnlockVertexBuffer();
    EXPECT_EQ(XOf(*pMesh, 0), 0.0f);
}
