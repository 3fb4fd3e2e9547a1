// The mesh's building operations and geometry queries: vertex layouts, empty meshes of a size,
// colour stripping, narrowed indices, tangents, face normals, the transform, the bounds and the
// ray tests.

#include "engine/models/Mesh.h"
#include "engine/scene/MaterialArray.h"
#include "platform/d3d9/Device.h"
#include "tools/PlainMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// It returns void because ASSERT_EQ can only be used in such a function. A failed lock ends this
// helper but not the test that called it.
template <typename TBuffer> void Fill(TBuffer* pBuffer, const void* pBytes, size_t nBytes)
{
    void* pData = nullptr;
    ASSERT_EQ(pBuffer->Lock(0, 0, &pData, 0), S_OK);
    std::memcpy(pData, pBytes, nBytes);
    pBuffer->Unlock();
}

D3DFORMAT IndexFormat(const SMeshLODInfo& lod)
{
    D3DINDEXBUFFER_DESC desc;
    lod.m_pIB->GetDesc(&desc);
    return desc.Format;
}

// The bytes are copied out, so any offset will do. Vertex 1 with a stride of 56 and an offset of
// 44 starts at byte 100.
D3DXVECTOR3 VectorAt(const SMeshLODInfo& lod, size_t nVertex, size_t nStride, size_t nOffset)
{
    D3DXVECTOR3 v;
    std::memcpy(&v, lod.m_pVB->GetBytes().data() + nVertex * nStride + nOffset, sizeof(v));
    return v;
}

void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

// A rigid mesh (position, normal, texture coordinates) of one triangle per three vertices.
std::unique_ptr<CMesh> RigidMesh(IDirect3DDevice9* pDevice, const std::vector<float>& aVertices8)
{
    // Eight floats per vertex: three for the position, three for the normal and two for the
    // texture coordinates, 32 bytes in all, as the format 0x112 says. A list of 24 floats gives
    // three vertices and one face.
    const int nVertices = static_cast<int>(aVertices8.size() / 8);
    CMesh* pMesh = nullptr;
    CMesh::CreateMeshFVF(pDevice, 0x112, nVertices / 3, nVertices, 1, &pMesh);
    Fill(pMesh->m_aLODs[0].m_pVB, aVertices8.data(), aVertices8.size() * sizeof(float));
    // The vertices are used in their order, 0, 1, 2 and so on, with none shared. The elements are
    // 16-bit, the index size CreateMeshFVF picks for small meshes.
    std::vector<std::uint16_t> aIndices(static_cast<size_t>(nVertices / 3) * 3);
    for (size_t i = 0; i < aIndices.size(); ++i)
        aIndices[i] = static_cast<std::uint16_t>(i);
    Fill(pMesh->m_aLODs[0].m_pIB, aIndices.data(), aIndices.size() * 2);
    // One range covers all faces and all vertices as subset 0.
    pMesh->m_aLODs[0].m_pRanges[0] = D3DXATTRIBUTERANGE{0, 0, static_cast<DWORD>(nVertices / 3), 0,
                                                        static_cast<DWORD>(nVertices)};
    return std::unique_ptr<CMesh>(pMesh);
}
} // namespace

TEST(MeshBuilding, VertexKindsSetTheirLayoutAndOtherKindsKeepIt)
{
    IDirect3DDevice9 device;
    struct SCase
    {
        DWORD nKind;
        DWORD dwFVF;
        int nStride;
        size_t nElements;
    };
    // Kinds 2 to 4 hold one, two and three weights and four bone bytes on top of kind 1, so each
    // weight adds 4 bytes: 40, 44, 48. The element count stays at five, as the weights share one
    // element whatever their number.
    const SCase aCases[] = {{1, 0x112, 32, 3}, {2, 0x1118, 40, 5}, {3, 0x111A, 44, 5}, {4, 0x111C, 48, 5}};
    for (const SCase& c : aCases)
    {
        CMesh mesh(&device);
        mesh.CreateVertexFormat(c.nKind);
        EXPECT_EQ(mesh.m_dwFVF, c.dwFVF) << c.nKind;
        EXPECT_EQ(mesh.m_iStride, c.nStride) << c.nKind;
        // The stride is stored apart from the format code, so it is checked against the size D3DX
        // works out from that code.
        EXPECT_EQ(static_cast<int>(D3DXGetFVFVertexSize(mesh.m_dwFVF)), c.nStride) << c.nKind;
        ASSERT_NE(mesh.m_pDecl, nullptr) << c.nKind;
        EXPECT_EQ(mesh.m_pDecl->GetElements().size(), c.nElements) << c.nKind;
    }
    CMesh other(&device);
    other.CreateVertexFormat(4);
    // Kind 5 has no layout. The declaration goes, the format and stride of kind 4 stay, and the
    // number 5 is stored all the same, so the kind alone does not tell the stride.
    other.CreateVertexFormat(5);
    EXPECT_EQ(other.m_pDecl, nullptr);
    EXPECT_EQ(other.m_dwFVF, 0x111Cu);
    EXPECT_EQ(other.m_iStride, 48);
    EXPECT_EQ(other.m_iVertexKind, 5);
}

TEST(MeshBuilding, EmptyMeshesTake32BitIndicesAbove65536Vertices)
{
    IDirect3DDevice9 device;
    // With 65536 vertices the highest index is 65535, the last that fits 16 bits; one more vertex
    // needs 32.
    for (const auto& [nVertices, format] : {std::pair{65536, D3DFMT_INDEX16}, std::pair{65537, D3DFMT_INDEX32}})
    {
        CMesh* pMesh = nullptr;
        CMesh::CreateMeshFVF(&device, 0x112, 2, nVertices, 3, &pMesh);
        ASSERT_NE(pMesh, nullptr);
        const std::unique_ptr<CMesh> owned(pMesh);
        ASSERT_EQ(pMesh->m_aLODs.size(), 1u);
        const SMeshLODInfo& lod = pMesh->m_aLODs[0];
        EXPECT_EQ(IndexFormat(lod), format) << nVertices;
        // Two faces of three indices. The 3 asked for is the number of subsets, and it returns as
        // three ranges, three subsets and three materials inside one material array.
        EXPECT_EQ(lod.m_iIndexCount, 6);
        EXPECT_EQ(lod.m_pRanges.size(), 3u);
        EXPECT_EQ(lod.m_pVB->GetBytes().size(), static_cast<size_t>(nVertices) * 32);
        EXPECT_EQ(pMesh->m_aSubsets.size(), 3u);
        ASSERT_EQ(pMesh->m_aMaterials.GetCount(), 1);
        EXPECT_EQ(pMesh->m_aMaterials[0]->m_aMaterials.GetCount(), 3);
        // Position 0 means that the name begins with this text, the subset number included; what
        // follows it is left open.
        EXPECT_EQ(pMesh->m_aMaterials[0]->m_aMaterials[2]->m_sName.Find("2 surface of mesh at "), 0);
    }
    CMesh* pNone = nullptr;
    // A negative face count creates nothing, and the caller's pointer stays null.
    CMesh::CreateMeshFVF(&device, 0x112, -1, 3, 1, &pNone);
    EXPECT_EQ(pNone, nullptr);
}

TEST(MeshBuilding, StrippingTheColourKeepsEveryOtherComponentInOrder)
{
    IDirect3DDevice9 device;
    CMesh* pMesh = nullptr;
    // The format is 0x112 plus the colour bit 0x40, which puts 4 bytes after the normal: 36 bytes
    // per vertex, with the colour at 24 to 27.
    CMesh::CreateMeshFVF(&device, 0x152, 0, 2, 1, &pMesh);
    const std::unique_ptr<CMesh> owned(pMesh);
    pMesh->m_bVertexColor = true;
    std::vector<BYTE> aBytes(72);
    // Each of the 72 bytes has a value of its own, so one byte moved to the wrong place shows up.
    for (size_t i = 0; i < aBytes.size(); ++i)
        aBytes[i] = static_cast<BYTE>(i);
    Fill(pMesh->m_aLODs[0].m_pVB, aBytes.data(), aBytes.size());
    pMesh->StripVertexColor();
    EXPECT_EQ(pMesh->m_dwFVF, 0x112u);
    EXPECT_EQ(pMesh->m_iStride, 32);
    EXPECT_FALSE(pMesh->m_bVertexColor);
    const std::vector<BYTE>& aStripped = pMesh->m_aLODs[0].m_pVB->GetBytes();
    ASSERT_EQ(aStripped.size(), 64u);
    // Bytes 0 to 23 keep their place and the rest come from 4 bytes further on. For vertex 1, byte
    // 24 the new offset is 32 + 24 = 56 and the old one 36 + 28 = 64.
    for (size_t v = 0; v < 2; ++v)
        for (size_t b = 0; b < 32; ++b)
            EXPECT_EQ(aStripped[v * 32 + b], aBytes[v * 36 + (b < 24 ? b : b + 4)]) << v << " " << b;
    // Without the colour bit nothing changes.
    pMesh->StripVertexColor();
    EXPECT_EQ(pMesh->m_iStride, 32);
}

// The limit is one lower than in CreateMeshFVF: 65536 vertices keep their 32-bit indices here,
// while an empty mesh of that size is created with 16-bit ones.
TEST(MeshBuilding, NarrowingKeepsTheIndicesOfLevelsBelow65536Vertices)
{
    IDirect3DDevice9 device;
    for (const auto& [nVertices, format] : {std::pair{65535, D3DFMT_INDEX16}, std::pair{65536, D3DFMT_INDEX32}})
    {
        // The level gets an index buffer but no vertex buffer, so narrowing has to decide by the
        // stored vertex count alone.
        CMesh mesh(&device);
        SMeshLODInfo lod;
        lod.m_iVertexCount = nVertices;
        lod.m_iFaceCount = 1;
        lod.m_iIndexCount = 3;
        // 65534 is the highest index a level of 65535 vertices can have. It needs all 16 bits, so
        // it would come back negative if it were handled as signed.
        const std::uint32_t aIndices[3] = {7, 65534, 0};
        lod.m_pIB = new IDirect3DIndexBuffer9(D3DINDEXBUFFER_DESC{D3DFMT_INDEX32, 0, D3DPOOL_MANAGED, 12});
        Fill(lod.m_pIB, aIndices, sizeof(aIndices));
        mesh.AddLOD(lod);
        mesh.NarrowIndices();
        EXPECT_EQ(IndexFormat(mesh.m_aLODs[0]), format) << nVertices;
        // The values are read back at full width, so the same comparison serves both index sizes.
        EXPECT_EQ(ReadLODIndices(mesh.m_aLODs[0]), (std::vector<DWORD>{7, 65534, 0})) << nVertices;
    }
}

TEST(MeshBuilding, TangentsOfAHandWorkedTriangleAndBackToThePlainLayout)
{
    IDirect3DDevice9 device;
    // Positions along x and y with u along x and v along y.
    const std::unique_ptr<CMesh> pMesh =
        RigidMesh(&device, {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 0, 1});
    pMesh->ConvertTangentLayout(false);
    // The wider format adds two texture coordinate sets of three floats to the 32 bytes: 32 + 12 +
    // 12 = 56. The direction of v starts at byte 32 and the direction of u at byte 44.
    EXPECT_EQ(pMesh->m_dwFVF, 0x140312u);
    EXPECT_EQ(pMesh->m_iStride, 56);
    const SMeshLODInfo& lod = pMesh->m_aLODs[0];
    // Only the first two corners are checked here; the third has a result of its own below.
    for (size_t v = 0; v < 2; ++v)
    {
        SCOPED_TRACE(v);
        ExpectNear(VectorAt(lod, v, 56, 44), D3DXVECTOR3(1, 0, 0));
        ExpectNear(VectorAt(lod, v, 56, 32), D3DXVECTOR3(0, 1, 0));
        ExpectNear(VectorAt(lod, v, 56, 12), D3DXVECTOR3(0, 0, 1));
    }
    // At the third corner the two others share their u, so the factor 3.4028235e38 stands in
    // for the quotient; the sum's length overflows and both directions come out zero.
    ExpectNear(VectorAt(lod, 2, 56, 44), D3DXVECTOR3(0, 0, 0));
    ExpectNear(VectorAt(lod, 2, 56, 32), D3DXVECTOR3(0, 0, 0));
    // Works on a mesh already in the wide layout and must give the same direction as the
    // conversion did.
    pMesh->RecomputeTangents();
    ExpectNear(VectorAt(pMesh->m_aLODs[0], 1, 56, 44), D3DXVECTOR3(1, 0, 0));
    // With true the two directions are dropped again: back to 32 bytes per vertex, with the
    // positions unchanged.
    pMesh->ConvertTangentLayout(true);
    EXPECT_EQ(pMesh->m_dwFVF, 0x112u);
    EXPECT_EQ(pMesh->m_aLODs[0].m_pVB->GetBytes().size(), 3u * 32u);
    ExpectNear(VectorAt(pMesh->m_aLODs[0], 2, 32, 0), D3DXVECTOR3(0, 1, 0));
}

// The two levels face different ways, so the normal tells which level was used: the first triangle
// lies in the xy plane and gives z, the second in the yz plane and gives x.
TEST(MeshBuilding, FaceNormalsBeyondTheLastLevelUseTheLast)
{
    IDirect3DDevice9 device;
    const std::unique_ptr<CMesh> pMesh =
        RigidMesh(&device, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0});
    const std::unique_ptr<CMesh> pSecond =
        RigidMesh(&device, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0});
    pMesh->AddLOD(pSecond->m_aLODs[0]);
    D3DXVECTOR3* pNormals = nullptr;
    pMesh->BuildFaceNormals(&pNormals, 0);
    ASSERT_NE(pNormals, nullptr);
    ExpectNear(pNormals[0], D3DXVECTOR3(0, 0, 1));
    // The array belongs to the caller and was made with new[], so it is freed before the pointer
    // is used again.
    delete[] pNormals;
    // The mesh has levels 0 and 1; a request for 9 falls back to 1.
    pMesh->BuildFaceNormals(&pNormals, 9);
    ASSERT_NE(pNormals, nullptr);
    ExpectNear(pNormals[0], D3DXVECTOR3(1, 0, 0));
    delete[] pNormals;
    CMesh empty(&device);
    // A pointer that is not null, so that the null below proves the call wrote it. It is only
    // compared and not followed or deleted.
    pNormals = reinterpret_cast<D3DXVECTOR3*>(&empty);
    empty.BuildFaceNormals(&pNormals, 0);
    EXPECT_EQ(pNormals, nullptr);
}

TEST(MeshBuilding, TransformMovesPositionsTurnsNormalsAndRecomputesTheBounds)
{
    IDirect3DDevice9 device;
    const std::unique_ptr<CMesh> pMesh =
        RigidMesh(&device, {0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 1, 0, 0, 0, 0, 0, 2, 0, 1, 0, 0, 0, 0});
    D3DXMATRIX mTurn, mMove, m;
    D3DXMatrixRotationZ(&mTurn, 1.5707964f);
    D3DXMatrixTranslation(&mMove, 10, 0, 5);
    // Direct3D multiplies row vectors from the left, so the turn comes first and the move second.
    // Swapped, the move itself would be turned and the mesh would land near (0, 10, 5).
    D3DXMatrixMultiply(&m, &mTurn, &mMove);
    pMesh->Transform(&m, nullptr);
    const SMeshLODInfo& lod = pMesh->m_aLODs[0];
    // Vertex 1 goes from (2, 0, 0) by the quarter turn to (0, 2, 0) and by the move to (10, 2, 5).
    // Its neighbour's normal (1, 0, 0) is only turned, to (0, 1, 0).
    ExpectNear(VectorAt(lod, 1, 32, 0), D3DXVECTOR3(10, 2, 5));
    ExpectNear(VectorAt(lod, 0, 32, 12), D3DXVECTOR3(0, 1, 0));
    // The corners are now (10, 0, 5), (10, 2, 5) and (8, 0, 5). The box is 2 by 2 by 0 around (9,
    // 1, 5), and each corner lies the square root of 2 away from that centre. The average is that
    // of the corners, with x = 28 / 3, and so differs from the centre.
    ExpectNear(pMesh->m_vSize, D3DXVECTOR3(2, 2, 0));
    ExpectNear(pMesh->m_vCenter, D3DXVECTOR3(9, 1, 5));
    EXPECT_NEAR(pMesh->m_fRadius, std::sqrt(2.0f), 1e-5f);
    ExpectNear(pMesh->m_vAverage, D3DXVECTOR3(10 - 2.0f / 3, 2.0f / 3, 5));
}

// The mesh has one vertex at (4, 4, 4) but no face. Bounds follow the faces, so this vertex must
// not count.
TEST(MeshQueries, BoundsOfNoFacesAreZero)
{
    std::unique_ptr<CMesh> pMesh(MakePlainMesh(nullptr, "none", 0, {D3DXVECTOR3(4, 4, 4)}));
    EXPECT_EQ(pMesh->m_fRadius, 0.0f);
    ExpectNear(pMesh->m_vSize, D3DXVECTOR3(0, 0, 0));
    ExpectNear(pMesh->m_vCenter, D3DXVECTOR3(0, 0, 0));
}

TEST(MeshQueries, RayTestsTakeTheNearestOrTheLastHit)
{
    // Two upright triangles across the x axis at x = 10 and x = 5.
    const std::vector<D3DXVECTOR3> aFarFirst = {{10, -5, -5}, {10, 5, -5}, {10, 0, 5}, {5, -5, -5}, {5, 5, -5}, {5, 0, 5}};
    // The same two triangles with the near one first, so that only the order of the faces differs
    // between the cases.
    const std::vector<D3DXVECTOR3> aNearFirst = {aFarFirst[3], aFarFirst[4], aFarFirst[5], aFarFirst[0], aFarFirst[1], aFarFirst[2]};
    struct SCase
    {
        const char* pszCase;
        std::vector<D3DXVECTOR3> aVertices;
        float fLastX;
    };
    // Only Intersect depends on the face order: it reports the last face hit, x = 5 or x = 10.
    // IntersectPrecise must say 5 for both orders.
    const SCase aCases[] = {{"far then near", aFarFirst, 5.0f}, {"near then far", aNearFirst, 10.0f}};
    const D3DXVECTOR3 vOrigin(0, 0, 0), vDirection(1, 0, 0);
    for (const SCase& c : aCases)
    {
        std::unique_ptr<CMesh> pMesh(MakePlainMesh(nullptr, "walls", 0, c.aVertices));
        D3DXVECTOR3 vHit;
        // Preset to a number the mesh does not have, so the 0 below shows that the call wrote it.
        DWORD nSubset = 9;
        ASSERT_TRUE(pMesh->IntersectPrecise(nullptr, 0, vOrigin, vDirection, false, &vHit, &nSubset)) << c.pszCase;
        EXPECT_FLOAT_EQ(vHit.x, 5.0f) << c.pszCase;
        EXPECT_EQ(nSubset, 0u);
        ASSERT_TRUE(pMesh->Intersect(nullptr, 0, vOrigin, vDirection, false, &vHit)) << c.pszCase;
        EXPECT_FLOAT_EQ(vHit.x, c.fLastX) << c.pszCase;
    }
    // At 2,000,000 only the forms that take any distance find it.
    std::unique_ptr<CMesh> pFar(MakePlainMesh(nullptr, "far", 0, {{2000000, -5, -5}, {2000000, 5, -5}, {2000000, 0, 5}}));
    // The hit point and the subset may both be null when only the yes or no is wanted.
    EXPECT_FALSE(pFar->IntersectPrecise(nullptr, 0, vOrigin, vDirection, false, static_cast<D3DXVECTOR3*>(nullptr), nullptr));
    EXPECT_TRUE(pFar->Intersect(nullptr, 0, vOrigin, vDirection, false, nullptr));
    // The mesh's transform places the faces.
    D3DXMATRIX mUp;
    // Lifted by 100, the walls span z = 95 to 105, so a ray along z = 0 passes below them.
    D3DXMatrixTranslation(&mUp, 0, 0, 100);
    std::unique_ptr<CMesh> pWalls(MakePlainMesh(nullptr, "walls", 0, aFarFirst));
    // The mesh is given the address of a local matrix, which is declared first and so outlives the
    // mesh.
    pWalls->m_pTransform = &mUp;
    EXPECT_FALSE(pWalls->Intersect(nullptr, 0, vOrigin, vDirection, false, nullptr));
}

// Vertices are numbered in the order in which the indices first mention them, across all ranges.
// The vertex buffer, the ranges and the caller's map must all follow the same numbering.
TEST(MeshBuilding, OptimizingSubsetsRenumbersByFirstUseAndDropsTheUnused)
{
    IDirect3DDevice9 device;
    CMesh* pMesh = nullptr;
    // Five vertices, of which 2 is unused; two ranges share vertex 4, a third has no faces.
    CMesh::CreateMeshFVF(&device, D3DFVF_XYZ, 2, 5, 3, &pMesh);
    const std::unique_ptr<CMesh> owned(pMesh);
    SMeshLODInfo& lod = pMesh->m_aLODs[0];
    // The x of each position is its old number, so the new order can be read off the positions
    // directly.
    const std::vector<D3DXVECTOR3> aPositions = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    Fill(lod.m_pVB, aPositions.data(), aPositions.size() * sizeof(D3DXVECTOR3));
    const std::uint16_t aIndices[6] = {4, 3, 1, 0, 4, 1};
    Fill(lod.m_pIB, aIndices, sizeof(aIndices));
    // The vertex spans start out as wide as the buffer, so the tighter ones below must have been
    // worked out anew.
    lod.m_pRanges[0] = D3DXATTRIBUTERANGE{0, 0, 1, 0, 5};
    lod.m_pRanges[1] = D3DXATTRIBUTERANGE{1, 1, 1, 0, 5};
    lod.m_pRanges[2] = D3DXATTRIBUTERANGE{2, 2, 0, 3, 3};
    int nMoved = -1;
    int nRemoved = -1;
    AMap<int, int> remap;
    // A leftover entry. The count of 4 at the end shows that the map is emptied before it is
    // filled.
    remap[99] = 99;
    pMesh->OptimizeSubsets(&nMoved, &nRemoved, &remap);
    // First uses: 4 → 0, 3 → 1, 1 → 2, 0 → 3; the shared 4 keeps 0.
    EXPECT_EQ(ReadLODIndices(lod), (std::vector<DWORD>{0, 1, 2, 3, 0, 2}));
    // All four vertices in use change their number, and vertex 2 is the one removed.
    EXPECT_EQ(nMoved, 4);
    EXPECT_EQ(nRemoved, 1);
    EXPECT_EQ(lod.m_iVertexCount, 4);
    EXPECT_EQ(ReadLODPositions(lod, 12), (std::vector<D3DXVECTOR3>{{4, 0, 0}, {3, 0, 0}, {1, 0, 0}, {0, 0, 0}}));
    EXPECT_EQ(remap.GetCount(), 4);
    // The map leads from the old number to the new one: old 0 is now 3. The other way round, entry
    // 0 would hold 4.
    EXPECT_EQ(remap[0], 3);
    EXPECT_EQ(lod.m_pRanges[0].VertexStart, 0u);
    // The first range uses the new vertices 0, 1, 2 and so spans 3. The second uses 3, 0, 2 and
    // spans 0 to 3, vertex 1 included though it does not use it. A range without faces is set to 0
    // and 0.
    EXPECT_EQ(lod.m_pRanges[0].VertexCount, 3u);
    EXPECT_EQ(lod.m_pRanges[1].VertexStart, 0u);
    EXPECT_EQ(lod.m_pRanges[1].VertexCount, 4u);
    EXPECT_EQ(lod.m_pRanges[2].VertexStart, 0u);
    EXPECT_EQ(lod.m_pRanges[2].VertexCount, 0u);
}

TEST(MeshQueries, ASkinnedVertexBlendsItsBonesAndRigidKindsKeepTheirPosition)
{
    // Vertex kind 2: position, one weight, four bone bytes.
    BYTE abVertex[40] = {};
    const float afPosition[3] = {1, 0, 0};
    const float fWeight = 0.25f;
    std::memcpy(abVertex, afPosition, sizeof(afPosition));
    std::memcpy(abVertex + 12, &fWeight, sizeof(fWeight));
    // The bytes after the weight choose the palette entries: bone 3 takes the stored weight 0.25
    // and bone 5 the remainder, 0.75.
    abVertex[16] = 3;
    abVertex[17] = 5;
    // Six entries, so that bone number 5 is still inside the palette.
    std::vector<D3DXMATRIX> aPalette(6);
    for (D3DXMATRIX& m : aPalette)
        D3DXMatrixIdentity(&m);
    D3DXMatrixTranslation(&aPalette[3], 0, 4, 0);
    D3DXMatrixTranslation(&aPalette[5], 0, 0, 8);
    // Bone 3 gives (1, 4, 0) and bone 5 gives (1, 0, 8); 0.25 of the first and 0.75 of the second
    // add up to (1, 1, 6).
    ExpectNear(CMesh::BlendVertex(abVertex, 2, &aPalette), D3DXVECTOR3(1, 1, 6));
    // Without a palette, or with the rigid kind 1, the stored position comes back as it is.
    ExpectNear(CMesh::BlendVertex(abVertex, 2, nullptr), D3DXVECTOR3(1, 0, 0));
    ExpectNear(CMesh::BlendVertex(abVertex, 1, &aPalette), D3DXVECTOR3(1, 0, 0));
    // A skinned mesh of vertex kind 1 is queried as rigid, placed by its transform.
    std::unique_ptr<CMesh> pMesh(MakePlainMesh(nullptr, "skin", 4, {{9, -5, -5}, {9, 5, -5}, {9, 0, 5}}));
    pMesh->m_iVertexKind = 1;
    D3DXMATRIX mBack;
    D3DXMatrixTranslation(&mBack, 1, 0, 0);
    pMesh->m_pTransform = &mBack;
    D3DXVECTOR3 vHit;
    ASSERT_TRUE(pMesh->IntersectPrecise(nullptr, 0, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 0, 0), false, &vHit, nullptr));
    // The face lies at x = 9 and the transform adds 1; a hit at 9 would mean that the transform
    // was left out.
    EXPECT_FLOAT_EQ(vHit.x, 10.0f);
}

TEST(MeshQueries, VerticesInRangeWeighByTheirDistance)
{
    // The points lie 0, 5 and 20 from the origin. With a radius of 10 the first two are in range
    // and the third is not.
    std::unique_ptr<CMesh> pMesh(MakePlainMesh(nullptr, "line", 0, {{0, 0, 0}, {5, 0, 0}, {20, 0, 0}}));
    // Given no values here, as the expected results do not depend on them.
    const D3DXMATRIX mAny;
    struct SCase
    {
        float fInnerRatio;
        float fHalfWayWeight;
    };
    // The inner ratio is the part of the radius that has full weight. At 1 the vertex at distance
    // 5 keeps weight 1; at 0 the weight falls off from the centre, to 1 - 5 / 10 = 0.5.
    for (const SCase& c : {SCase{1.0f, 1.0f}, SCase{0.0f, 0.5f}})
    {
        AArray<unsigned long> aIndices;
        AArray<float> aWeights;
        pMesh->GetVerticesInRange(D3DXVECTOR3(0, 0, 0), 10.0f, c.fInnerRatio, &aIndices, &aWeights, &mAny, nullptr, 0);
        ASSERT_EQ(aIndices.GetCount(), 2) << c.fInnerRatio;
        EXPECT_EQ(aIndices[1], 1u);
        EXPECT_FLOAT_EQ(aWeights[0], 1.0f);
        EXPECT_FLOAT_EQ(aWeights[1], c.fHalfWayWeight) << c.fInnerRatio;
        // The lists are appended to; a vertex already in them is not taken again.
        pMesh->GetVerticesInRange(D3DXVECTOR3(0, 0, 0), 10.0f, c.fInnerRatio, &aIndices, &aWeights, &mAny, nullptr, 0);
        EXPECT_EQ(aIndices.GetCount(), 2);
    }
    AArray<unsigned long> aUntouched;
    // With neither a weight list nor a matrix the call adds no index at all.
    pMesh->GetVerticesInRange(D3DXVECTOR3(0, 0, 0), 10.0f, 1.0f, &aUntouched, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(aUntouched.GetCount(), 0);
}

TEST(MeshQueries, AQuadsAdjacencyListsTheFacesOfEachVertex)
{
    IDirect3DDevice9 device;
    CMesh* pMesh = nullptr;
    CMesh::CreateMeshFVF(&device, D3DFVF_XYZ, 2, 4, 1, &pMesh);
    const std::unique_ptr<CMesh> owned(pMesh);
    // The faces are (0, 1, 2) and (2, 1, 3), so vertices 1 and 2 belong to both and vertices 0 and
    // 3 to one each.
    const std::uint16_t aIndices[6] = {0, 1, 2, 2, 1, 3};
    Fill(pMesh->m_aLODs[0].m_pIB, aIndices, sizeof(aIndices));
    AArray<int>* pLists = nullptr;
    // Level 5 does not exist in this mesh of one level, so the last level is used, as with the
    // face normals.
    pMesh->BuildAdjacency(&pLists, 5);
    ASSERT_NE(pLists, nullptr);
    EXPECT_EQ(pLists[0].GetCount(), 1);
    EXPECT_EQ(pLists[1].GetCount(), 2);
    EXPECT_EQ(pLists[2].GetCount(), 2);
    EXPECT_EQ(pLists[3].GetCount(), 1);
    // The lists hold face numbers: the only face at vertex 3 is face 1.
    EXPECT_EQ(pLists[3][0], 1);
    // One list per vertex in an array made with new[], which the caller has to free.
    delete[] pLists;
    CMesh empty(&device);
    // Preset to a non-null address, so that the null below must come from the call; the mesh has
    // no level to read.
    pLists = reinterpret_cast<AArray<int>*>(&empty);
    empty.BuildAdjacency(&pLists, 0);
    EXPECT_EQ(pLists, nullptr);
}
