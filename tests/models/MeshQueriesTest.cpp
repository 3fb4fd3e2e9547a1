// The mesh's ray tests in all their forms (nearest or last hit, subset, face, corner, texture
// coordinates, one subset only, back faces seen through the camera), skinned poses, the cut-out
// segment, the position-only copies and the reordering through the extension library's mesh.

#include "engine/models/HierarchyAnimation.h"
#include "engine/models/Mesh.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Material.h"
#include "engine/scene/MaterialArray.h"
#include "platform/d3d9/Device.h"
#include "tests/support/LogCapture.h"
#include "tools/PlainMesh.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Its 12 + 12 + 8 = 32 bytes match the layout of vertex format 0x112, so whole vectors are copied
// into the vertex buffer. A change to the members breaks RangedMesh.
struct SVertex
{
    D3DXVECTOR3 p;
    D3DXVECTOR3 n;
    D3DXVECTOR2 uv;
};

// Works for vertex and index buffers alike. nBytes must not exceed the buffer's size, as nothing
// here compares the two. A failed lock is reported and leaves only this function, not the calling
// test.
template <typename TBuffer> void Fill(TBuffer* pBuffer, const void* pBytes, size_t nBytes)
{
    void* pData = nullptr;
    ASSERT_EQ(pBuffer->Lock(0, 0, &pData, 0), S_OK);
    std::memcpy(pData, pBytes, nBytes);
    pBuffer->Unlock();
}

// An upright triangle across the x axis at x, its texture coordinates moved by du.
std::vector<SVertex> Wall(float x, float du)
{
    // The normal points back towards the origin, from where the rays start.
    const D3DXVECTOR3 n(-1, 0, 0);
    return {{{x, -5, -5}, n, {du, 0}}, {{x, 5, -5}, n, {du + 1, 0}}, {{x, 0, 5}, n, {du + 0.5f, 1}}};
}

// A rigid mesh of one face per range, each face on three vertices of its own.
std::unique_ptr<CMesh> RangedMesh(IDirect3DDevice9* pDevice, const std::vector<std::vector<SVertex>>& aFaces)
{
    // Face f uses vertices 3f to 3f + 2 and is the only face of range f, so a test can work out
    // the expected range, face and corner from one number.
    const int nFaces = static_cast<int>(aFaces.size());
    CMesh* pMesh = nullptr;
    CMesh::CreateMeshFVF(pDevice, 0x112, nFaces, 3 * nFaces, nFaces, &pMesh);
    std::vector<SVertex> aVertices;
    std::vector<std::uint16_t> aIndices;
    for (int f = 0; f < nFaces; ++f)
    {
        aVertices.insert(aVertices.end(), aFaces[static_cast<size_t>(f)].begin(), aFaces[static_cast<size_t>(f)].end());
        for (int k = 0; k < 3; ++k)
            aIndices.push_back(static_cast<std::uint16_t>(3 * f + k));
        // The fields are attribute id, first face, face count, first vertex and vertex count. Face
        // 1 gets {1, 1, 1, 3, 3}.
        pMesh->m_aLODs[0].m_pRanges[static_cast<size_t>(f)] =
            D3DXATTRIBUTERANGE{static_cast<DWORD>(f), static_cast<DWORD>(f), 1, static_cast<DWORD>(3 * f), 3};
    }
    Fill(pMesh->m_aLODs[0].m_pVB, aVertices.data(), aVertices.size() * sizeof(SVertex));
    // Two bytes per index, because aIndices holds 16-bit values.
    Fill(pMesh->m_aLODs[0].m_pIB, aIndices.data(), aIndices.size() * 2);
    pMesh->m_iVertexKind = 1;
    return std::unique_ptr<CMesh>(pMesh);
}

void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const std::string& sCase = "")
{
    EXPECT_NEAR(a.x, b.x, 1e-4f) << sCase;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << sCase;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << sCase;
}

// Valid only for position-only copies, whose vertices are 12 bytes each. With a wider format the
// elements would mix positions with other data.
std::vector<D3DXVECTOR3> CopyPositions(const ID3DXMesh& copy)
{
    std::vector<D3DXVECTOR3> a(copy.GetNumVertices());
    std::memcpy(a.data(), copy.GetVertexBytes().data(), a.size() * sizeof(D3DXVECTOR3));
    return a;
}

const D3DXVECTOR3 kOrigin(0, 0, 0);
const D3DXVECTOR3 kAlongX(1, 0, 0);
} // namespace

// Two walls at x = 5 and x = 10 stand in the ray's way, in both face orders. Forms that return the
// nearest hit must give the same wall in both cases; forms that return the last hit follow the
// face order.
TEST(MeshRayTests, EveryFormTakesItsHitFromFacesInEitherOrder)
{
    // The ray meets each wall at w = 0.25, u = 0.25, v = 0.5: texture coordinates (du + 0.5, 0.5),
    // and corner 2 weighs most.
    struct SCase
    {
        const char* pszCase;
        std::vector<std::vector<SVertex>> aFaces;
        // nNearRange is the range of the wall at x = 5. fLastX and fLastU belong to the wall
        // tested last, whichever is nearer.
        DWORD nNearRange;
        float fLastX;
        float fLastU;
    };
    // The offset du tells the walls apart: the hit has u = 10 + 0.5 = 10.5 on the near wall and 0
    // + 0.5 = 0.5 on the far one.
    const SCase aCases[] = {{"far then near", {Wall(10, 0), Wall(5, 10)}, 1, 5.0f, 10.5f},
                            {"near then far", {Wall(5, 10), Wall(10, 0)}, 0, 10.0f, 0.5f}};
    IDirect3DDevice9 device;
    for (const SCase& c : aCases)
    {
        const std::unique_ptr<CMesh> pMesh = RangedMesh(&device, c.aFaces);
        // There is no range, face or vertex 9 in this mesh, so an output left unwritten fails the
        // checks.
        unsigned long nSubset = 9, nFace = 9, nVertex = 9;
        ASSERT_TRUE(pMesh->Intersect(nullptr, 0, kOrigin, kAlongX, &nSubset, &nFace, &nVertex, false)) << c.pszCase;
        EXPECT_EQ(nSubset, c.nNearRange) << c.pszCase;
        EXPECT_EQ(nFace, c.nNearRange) << c.pszCase;
        // The vertex reported is the corner with the largest weight, given as an index into the
        // level: for range 1 it is 3 * 1 + 2 = 5.
        EXPECT_EQ(nVertex, 3 * c.nNearRange + 2) << c.pszCase;

        D3DXVECTOR3 vHit;
        // This overload returns the last hit, not the nearest. With the near wall first it answers
        // x = 10, although x = 5 was also hit.
        ASSERT_TRUE(pMesh->Intersect(nullptr, 0, kOrigin, kAlongX, false, &vHit));
        EXPECT_FLOAT_EQ(vHit.x, c.fLastX) << c.pszCase;
        D3DXVECTOR2 vUV;
        ASSERT_TRUE(pMesh->Intersect(nullptr, 0, kOrigin, kAlongX, false, &vUV, &nSubset));
        EXPECT_FLOAT_EQ(vUV.x, c.fLastU) << c.pszCase;
        EXPECT_FLOAT_EQ(vUV.y, 0.5f) << c.pszCase;
        // Range 1 is tested last in both orders, so the subset is 1 even where the near wall is
        // range 0.
        EXPECT_EQ(nSubset, 1u) << c.pszCase;

        // The precise form keeps the nearest hit, so it gives 10.5 whatever the order of the
        // faces.
        ASSERT_TRUE(pMesh->IntersectPrecise(nullptr, 0, kOrigin, kAlongX, false, &vUV, &nSubset));
        EXPECT_FLOAT_EQ(vUV.x, 10.5f) << c.pszCase;
        EXPECT_EQ(nSubset, c.nNearRange) << c.pszCase;
        for (unsigned long r : {0ul, 1ul})
        {
            // Limited to one range, the test finds the far wall too, as the nearer one is not
            // considered.
            ASSERT_TRUE(pMesh->IntersectPreciseAtSubset(nullptr, 0, kOrigin, kAlongX, false, r, &vUV));
            EXPECT_FLOAT_EQ(vUV.x, r == c.nNearRange ? 10.5f : 0.5f) << c.pszCase << " subset " << r;
        }
        // The mesh has ranges 0 and 1 only; a subset that does not exist is a miss.
        EXPECT_FALSE(pMesh->IntersectPreciseAtSubset(nullptr, 0, kOrigin, kAlongX, false, 7, &vUV));
        // Every output may be left out.
        EXPECT_TRUE(pMesh->Intersect(nullptr, 0, kOrigin, kAlongX, nullptr, nullptr, nullptr, false));
        // The cast selects the texture coordinate overload, since a bare nullptr does not say
        // which pointer type is meant.
        EXPECT_TRUE(pMesh->Intersect(nullptr, 0, kOrigin, kAlongX, false, static_cast<D3DXVECTOR2*>(nullptr), nullptr));
    }
}

// The precise forms accept hits only up to a limited distance, while the other forms have no such
// limit at this range. Replacing one family with the other therefore changes results for far
// geometry as well as the choice of hit.
TEST(MeshRayTests, AHitAt2000000IsFoundOnlyByTheFormsThatTakeAnyDistance)
{
    IDirect3DDevice9 device;
    const std::unique_ptr<CMesh> pMesh = RangedMesh(&device, {Wall(2000000, 0)});
    D3DXVECTOR2 vUV;
    D3DXVECTOR3 vHit;
    unsigned long nSubset = 0;
    EXPECT_TRUE(pMesh->Intersect(nullptr, 0, kOrigin, kAlongX, &nSubset, nullptr, nullptr, false));
    EXPECT_TRUE(pMesh->Intersect(nullptr, 0, kOrigin, kAlongX, false, &vUV, &nSubset));
    EXPECT_TRUE(pMesh->Intersect(nullptr, 0, kOrigin, kAlongX, false, &vHit));
    EXPECT_FALSE(pMesh->IntersectPrecise(nullptr, 0, kOrigin, kAlongX, false, &vUV, &nSubset));
    EXPECT_FALSE(pMesh->IntersectPrecise(nullptr, 0, kOrigin, kAlongX, false, &vHit, nullptr));
    EXPECT_FALSE(pMesh->IntersectPreciseAtSubset(nullptr, 0, kOrigin, kAlongX, false, 0, &vUV));
    // Nor does a mesh without levels answer.
    CMesh empty(&device);
    // The level number 0 is passed although there is no level 0, so the methods must check it
    // before reading the level.
    EXPECT_FALSE(empty.Intersect(nullptr, 0, kOrigin, kAlongX, &nSubset, nullptr, nullptr, false));
    EXPECT_FALSE(empty.IntersectPreciseAtSubset(nullptr, 0, kOrigin, kAlongX, false, 0, &vUV));
}

// Passing true for the back face argument leaves back faces out; passing false tests every face.
// The winding is judged on screen, so the result depends on the camera as well as on the ray.
TEST(MeshRayTests, BackFacesAreLeftOutOnlyWhenAskedAndTheMaterialCulls)
{
    // The camera looks along +x with z up: the wall's corners run counter-clockwise on screen.
    IDirect3DDevice9 device;
    D3DVIEWPORT9 viewport;
    viewport.Width = 800;
    viewport.Height = 600;
    // Viewport and camera have to be set up before the first ray, as the corners are projected
    // with them.
    device.SetViewport(&viewport);
    C_Camera camera(nullptr);
    // The eye is at (-1, 0, 0), looking at the origin, with z up. It stands one unit behind the
    // start of the rays and sees the wall from the same side.
    camera.SetViewParams(-1, 0, 0, 0, 0, 0, 0, 0, 1);
    camera.UpdateMatrices();
    // The global points to a local variable, so it must be cleared before the test ends. Only
    // EXPECT checks lie in between, and these do not return early.
    gpCamera = &camera;
    struct SCase
    {
        int nCullMode;
        bool bReversed;
        bool bBackFaces;
        bool bHit;
    };
    // Mode 3 drops faces that run counter-clockwise on screen, mode 2 clockwise ones and mode 1
    // none. The wall as built is missed with mode 3 and hit with mode 2, and reversing it swaps
    // the two. In the last two rows the flag is false, so faces that would be culled are hit.
    const SCase aCases[] = {
        {3, false, true, false}, {3, true, true, true},  {2, false, true, true},  {2, true, true, false},
        {1, false, true, true},  {1, true, true, true},  {3, false, false, true}, {2, true, false, true},
    };
    for (const SCase& c : aCases)
    {
        std::vector<SVertex> aWall = Wall(10, 0);
        // Swapping two corners turns the winding round but keeps the same triangle, so the ray
        // still passes through it.
        if (c.bReversed)
            std::swap(aWall[1], aWall[2]);
        const std::unique_ptr<CMesh> pMesh = RangedMesh(&device, {aWall});
        // The first material of the first array is the one that belongs to range 0, the only range
        // here.
        pMesh->m_aMaterials[0]->m_aMaterials[0]->m_nCullMode = c.nCullMode;
        D3DXVECTOR3 vHit;
        D3DXVECTOR2 vUV;
        const std::string sCase = "cull " + std::to_string(c.nCullMode) + (c.bReversed ? " reversed" : "") +
                                  (c.bBackFaces ? " back faces" : "");
        EXPECT_EQ(pMesh->IntersectPrecise(nullptr, 0, kOrigin, kAlongX, c.bBackFaces, &vHit, nullptr), c.bHit) << sCase;
        EXPECT_EQ(pMesh->Intersect(nullptr, 0, kOrigin, kAlongX, nullptr, nullptr, nullptr, c.bBackFaces), c.bHit)
            << sCase;
        EXPECT_EQ(pMesh->IntersectPreciseAtSubset(nullptr, 0, kOrigin, kAlongX, c.bBackFaces, 0, &vUV), c.bHit)
            << sCase;
    }
    // Without a camera to project with, every face is tested.
    gpCamera = nullptr;
    // With the default cull mode of 3 this wall would be left out if there were a camera, as in
    // the table's first row.
    const std::unique_ptr<CMesh> pMesh = RangedMesh(&device, {Wall(10, 0)});
    EXPECT_TRUE(pMesh->Intersect(nullptr, 0, kOrigin, kAlongX, nullptr, nullptr, nullptr, true));
}

// The ray tests use the stored positions unless an updater is passed, while the range query and
// the bounds blend with the palette without one. The steps build on each other: later ones rely on
// the palette and bones set earlier.
TEST(MeshRayTests, ASkinnedMeshIsBlendedOnlyWithAnUpdater)
{
    // Vertex kind 2: position, one weight (1: all on the first bone byte), bones, normal, uv.
    IDirect3DDevice9 device;
    CMesh* pRaw = nullptr;
    CMesh::CreateMeshFVF(&device, 0x1118, 1, 3, 1, &pRaw);
    const std::unique_ptr<CMesh> pMesh(pRaw);
    pMesh->m_iRenderKind = 4;
    pMesh->m_iVertexKind = 2;
    // A vertex takes 12 + 4 + 4 + 12 + 8 = 40 bytes. The buffer starts as zeros, so normals,
    // texture coordinates and the other bone bytes need no writing.
    std::vector<BYTE> aBytes(3 * 40, 0);
    const std::vector<SVertex> aWall = Wall(10, 0);
    for (size_t i = 0; i < 3; ++i)
    {
        const float fWeight = 1.0f;
        std::memcpy(&aBytes[i * 40], &aWall[i].p, 12);
        // The weight lies right behind the position, at byte 12, and the bone bytes follow at 16.
        std::memcpy(&aBytes[i * 40 + 12], &fWeight, 4);
        aBytes[i * 40 + 16] = 0;
    }
    Fill(pMesh->m_aLODs[0].m_pVB, aBytes.data(), aBytes.size());
    const std::uint16_t aIndices[3] = {0, 1, 2};
    Fill(pMesh->m_aLODs[0].m_pIB, aIndices, sizeof(aIndices));
    pMesh->m_aLODs[0].m_pRanges[0] = D3DXATTRIBUTERANGE{0, 0, 1, 0, 3};
    pMesh->m_aSubsets[0].SetBoneCount(1);
    // Palette entry 0 moves everything by 5 along x, so the wall stored at x = 10 is at 15 once
    // blended.
    D3DXMatrixTranslation(&pMesh->m_aSubsets[0].m_pPalette[0], 5, 0, 0);

    D3DXVECTOR3 vHit;
    ASSERT_TRUE(pMesh->IntersectPrecise(nullptr, 0, kOrigin, kAlongX, false, &vHit, nullptr));
    EXPECT_FLOAT_EQ(vHit.x, 10.0f);
    CHierarchyMeshUpdater updater(nullptr);
    ASSERT_TRUE(pMesh->IntersectPrecise(&updater, 0, kOrigin, kAlongX, false, &vHit, nullptr));
    EXPECT_FLOAT_EQ(vHit.x, 15.0f);
    // Vertices in range blend with the group's palette even without an updater.
    AArray<unsigned long> aFound;
    const D3DXMATRIX mAny;
    // Corner 0 is stored at (10, -5, -5) and blends to (15, -5, -5), the point asked for. The
    // other corners are at least 10 away, so exactly one index is found.
    pMesh->GetVerticesInRange(D3DXVECTOR3(15, -5, -5), 1.0f, 1.0f, &aFound, nullptr, &mAny, nullptr, 0);
    ASSERT_EQ(aFound.GetCount(), 1);
    EXPECT_EQ(aFound[0], 0u);

    // The bounds recompute the palette from the bone's offset and its bound frame: + (1, 0, 7).
    D3DXMATRIX mFrame;
    D3DXMatrixTranslation(&mFrame, 1, 0, 0);
    // The bone vector and m_iBoneCount are separate and have to be changed together.
    pMesh->m_pBones.resize(1);
    pMesh->m_iBoneCount = 1;
    D3DXMatrixTranslation(&pMesh->m_pBones[0].m_mOffset, 0, 0, 7);
    pMesh->m_pBones[0].m_pFrame = &mFrame;
    // The palette set above, with its 5 along x, is replaced and not added to. The centre is x =
    // 10 + 1 = 11 and z = 0 + 7 = 7; keeping the old entry would give x = 16.
    pMesh->DetermineDimensions(nullptr, 0);
    ExpectNear(pMesh->m_vCenter, D3DXVECTOR3(11, 0, 7));
    ExpectNear(pMesh->m_vSize, D3DXVECTOR3(0, 10, 10));
    EXPECT_FLOAT_EQ(pMesh->m_aSubsets[0].m_pPalette[0]._43, 7.0f);
    // A bone index past the table leaves its entry as it was.
    pMesh->m_aSubsets[0].m_piBoneIndex[0] = 3;
    D3DXMatrixTranslation(&pMesh->m_aSubsets[0].m_pPalette[0], 0, 2, 0);
    pMesh->DetermineDimensions(nullptr, 0);
    ExpectNear(pMesh->m_vCenter, D3DXVECTOR3(10, 2, 0));
}

// A face is kept whole as soon as one of its corners is inside the box; it is not clipped at the
// box's sides. Corners outside come along as vertices of the new mesh.
TEST(MeshSegment, ABoxCutsOutTheFacesWithACornerInsideAndCopiesOutsideCorners)
{
    // The device is declared before the meshes, so it outlives them.
    IDirect3DDevice9 device;
    struct SCase
    {
        const char* pszCase;
        std::vector<D3DXVECTOR3> aVertices;
        std::vector<std::uint16_t> aIndices;
        DWORD nFirstRangeFaces; // the rest are range 1's
        D3DXVECTOR3 vMin, vMax;
        int nFaces;
        int nVertices;
        const char* pszMaterial;
        std::vector<D3DXVECTOR3> aCorners; // the segment's faces' corners, in order
    };
    const D3DXVECTOR3 a(0, 0, 0), b(10, 0, 0), c(0, 10, 0), d(10, 10, 0), e(20, 20, 0), h(5, 5, 0);
    // In the second case the box holds d and h only. Face e, b, c has no corner inside and is
    // dropped; b, d, h and d, h, c stay. They use four different vertices, so shared corners are
    // not doubled.
    const SCase aCases[] = {
        // Corner a alone is inside: b and c become copies.
        {"one corner of one face", {a, b, c}, {0, 1, 2}, 1, {-1, -1, -1}, {1, 1, 1}, 1, 3, "first", {a, b, c}},
        // d and h are inside and shared by both kept faces; b and c are copied once each.
        {"two faces of the second range",
         {e, b, d, h, c},
         {0, 1, 4, 1, 2, 3, 2, 3, 4},
         1,
         {1, 1, -1},
         {11, 11, 1},
         2,
         4,
         "second",
         {b, d, h, d, h, c}},
    };
    for (const SCase& t : aCases)
    {
        const auto nFaces = static_cast<DWORD>(t.aIndices.size() / 3);
        CMesh* pRaw = nullptr;
        CMesh::CreateMeshFVF(&device, D3DFVF_XYZ, static_cast<int>(nFaces), static_cast<int>(t.aVertices.size()), 2,
                             &pRaw);
        const std::unique_ptr<CMesh> pSource(pRaw);
        SMeshLODInfo& lod = pSource->m_aLODs[0];
        Fill(lod.m_pVB, t.aVertices.data(), t.aVertices.size() * sizeof(D3DXVECTOR3));
        Fill(lod.m_pIB, t.aIndices.data(), t.aIndices.size() * 2);
        const auto nVertices = static_cast<DWORD>(t.aVertices.size());
        // Both ranges span all the vertices and differ only in their faces. In the first case
        // range 1 has 1 - 1 = 0 faces.
        lod.m_pRanges[0] = D3DXATTRIBUTERANGE{0, 0, t.nFirstRangeFaces, 0, nVertices};
        lod.m_pRanges[1] = D3DXATTRIBUTERANGE{1, t.nFirstRangeFaces, nFaces - t.nFirstRangeFaces, 0, nVertices};
        pSource->m_aMaterials[0]->m_aMaterials[0]->m_sName = "first";
        pSource->m_aMaterials[0]->m_aMaterials[1]->m_sName = "second";
        // The first material stays at the default of 3, so a value of 2 shows that the segment
        // takes over the material's settings and not just its name.
        pSource->m_aMaterials[0]->m_aMaterials[1]->m_nCullMode = 2;

        CMesh* pSegment = nullptr;
        ASSERT_TRUE(pSource->GetSegment(t.vMin, t.vMax, &pSegment)) << t.pszCase;
        // The caller owns the segment, so it is wrapped at once; the ASSERT checks below may leave
        // the test early.
        const std::unique_ptr<CMesh> owned(pSegment);
        const SMeshLODInfo& out = pSegment->m_aLODs[0];
        EXPECT_EQ(out.m_iFaceCount, t.nFaces) << t.pszCase;
        EXPECT_EQ(out.m_iVertexCount, t.nVertices) << t.pszCase;
        // A range that keeps no faces is left out together with its material, so the remaining
        // range and material move to index 0.
        ASSERT_EQ(out.m_pRanges.size(), 1u) << t.pszCase;
        EXPECT_EQ(out.m_pRanges[0].FaceCount, static_cast<DWORD>(t.nFaces)) << t.pszCase;
        EXPECT_EQ(out.m_pRanges[0].VertexCount, static_cast<DWORD>(t.nVertices)) << t.pszCase;
        ASSERT_EQ(pSegment->m_aMaterials[0]->m_aMaterials.GetCount(), 1) << t.pszCase;
        const CMaterial& material = *pSegment->m_aMaterials[0]->m_aMaterials[0];
        EXPECT_EQ(material.m_sName, t.pszMaterial) << t.pszCase;
        // Comparing with a std::string compares the text; two plain char pointers would be
        // compared by address.
        EXPECT_EQ(material.m_nCullMode, t.pszMaterial == std::string("second") ? 2 : 3) << t.pszCase;
        const std::vector<D3DXVECTOR3> aPositions = ReadLODPositions(out, 12);
        const std::vector<DWORD> aOut = ReadLODIndices(out);
        ASSERT_EQ(aOut.size(), t.aCorners.size()) << t.pszCase;
        // Positions are looked up through the indices, so the segment may number its vertices in
        // any order as long as the faces keep theirs.
        for (size_t i = 0; i < aOut.size(); ++i)
            ExpectNear(aPositions[aOut[i]], t.aCorners[i], t.pszCase);
    }
}

TEST(MeshSegment, NothingInsideOrNothingToCutGivesNoMesh)
{
    IDirect3DDevice9 device;
    const std::unique_ptr<CMesh> pMesh(MakePlainMesh(&device, "wall", 0, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}));
    // Starts as a non-null pointer that is never followed, to show that GetSegment itself writes
    // null when it finds nothing.
    CMesh* pSegment = reinterpret_cast<CMesh*>(&device);
    EXPECT_FALSE(pMesh->GetSegment(D3DXVECTOR3(50, 50, 50), D3DXVECTOR3(60, 60, 60), &pSegment));
    EXPECT_EQ(pSegment, nullptr);
    const std::unique_ptr<CMesh> pNoFaces(MakePlainMesh(&device, "none", 0, {}));
    EXPECT_FALSE(pNoFaces->GetSegment(D3DXVECTOR3(-1, -1, -1), D3DXVECTOR3(1, 1, 1), &pSegment));
    CMesh empty(&device);
    EXPECT_FALSE(empty.GetSegment(D3DXVECTOR3(-1, -1, -1), D3DXVECTOR3(1, 1, 1), &pSegment));
    EXPECT_EQ(pSegment, nullptr);
}

TEST(MeshPositionCopies, TheCopiesHoldTheInstancesPositionsAndFollowTheLevelsSize)
{
    IDirect3DDevice9 device;
    const std::unique_ptr<CMesh> pMesh(MakePlainMesh(&device, "wall", 0, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}));
    D3DXMATRIX mUp;
    D3DXMatrixTranslation(&mUp, 0, 0, 100);
    // The mesh holds only a pointer to the matrix, so mUp must live as long as the mesh uses it.
    pMesh->m_pTransform = &mUp;
    pMesh->GenerateXMesh(nullptr, 0);
    // Kept to compare addresses later, when the same copy must be filled again and not replaced.
    ID3DXMesh* pCopy = pMesh->m_aLODs[0].m_pXMesh;
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetFVF(), static_cast<DWORD>(D3DFVF_XYZ));
    EXPECT_EQ(pCopy->GetOptions() & D3DXMESH_32BIT, 0u);
    EXPECT_EQ(CopyPositions(*pCopy), (std::vector<D3DXVECTOR3>{{0, 0, 100}, {10, 0, 100}, {0, 10, 100}}));
    // The bounds read the copy as it is.
    pMesh->DetermineDimensions(nullptr, 0);
    // The copy already contains the shift of 100 along z. Applying the transform once more would
    // put the centre at 200.
    ExpectNear(pMesh->m_vCenter, D3DXVECTOR3(5, 5, 100));

    // An updater's transform places the copy; the same size keeps the same copy.
    CHierarchyMeshUpdater updater(nullptr);
    D3DXMATRIX mSide;
    D3DXMatrixTranslation(&mSide, 7, 0, 0);
    updater.UpdateFrames(mSide, nullptr);
    pMesh->GenerateXMesh(&updater, 0);
    EXPECT_EQ(pMesh->m_aLODs[0].m_pXMesh, pCopy);
    // Vertex 1 goes from x = 10 to 17 and has z = 0, so the updater's transform takes the place of
    // m_pTransform and is not combined with it.
    EXPECT_EQ(CopyPositions(*pCopy)[1], D3DXVECTOR3(17, 0, 0));

    // A copy of the mesh owns a copy of its own.
    CMesh copied(*pMesh);
    ASSERT_NE(copied.m_aLODs[0].m_pXMesh, nullptr);
    // The address must differ while the positions match: two meshes sharing one copy would
    // overwrite each other's positions in GenerateXMesh.
    EXPECT_NE(copied.m_aLODs[0].m_pXMesh, pCopy);
    EXPECT_EQ(CopyPositions(*copied.m_aLODs[0].m_pXMesh), CopyPositions(*pCopy));

    // A level of another size gets a new copy.
    const std::unique_ptr<CMesh> pTwo(
        MakePlainMesh(&device, "two", 0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}}));
    // The level now has two faces and six vertices instead of one and three. pCopy belonged to the
    // replaced level and is not used from here on.
    pMesh->m_aLODs[0] = pTwo->m_aLODs[0];
    // Cleared so that the new copy holds the stored positions, which the check on vertex 4
    // expects.
    pMesh->m_pTransform = nullptr;
    pMesh->GenerateXMesh(nullptr, 0);
    ASSERT_NE(pMesh->m_aLODs[0].m_pXMesh, nullptr);
    EXPECT_EQ(pMesh->m_aLODs[0].m_pXMesh->GetNumFaces(), 2u);
    EXPECT_EQ(CopyPositions(*pMesh->m_aLODs[0].m_pXMesh)[4], D3DXVECTOR3(6, 0, 0));

    // The ground plane's copy takes the stored positions and 32-bit indices.
    pMesh->m_pTransform = &mUp;
    // The transform is set again on purpose: BuildPlanePositions ignores it, so vertex 4 stays at
    // (6, 0, 0) and is not raised to z = 100.
    pMesh->BuildPlanePositions();
    ID3DXMesh* pPlane = pMesh->m_aLODs[0].m_pXMesh;
    ASSERT_NE(pPlane, nullptr);
    EXPECT_NE(pPlane->GetOptions() & D3DXMESH_32BIT, 0u);
    EXPECT_EQ(CopyPositions(*pPlane)[4], D3DXVECTOR3(6, 0, 0));
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(pPlane->GetIndex(i), static_cast<DWORD>(i));
}

// Both calls order the faces by attribute id. Only the vertex cache form also renumbers the
// vertices, which is why the expected indices and the logged counts differ.
TEST(MeshOptimisation, SortingByAttributeMovesFacesAndTheVertexCacheMovesVertices)
{
    // Range 0 (attribute 1) holds face 0, range 1 (attribute 0) face 1.
    IDirect3DDevice9 device;
    struct SCase
    {
        bool bVertexCache;
        const char* pszLog;
        std::vector<DWORD> aIndices;
    };
    // The face with attribute 0 used vertices 3 to 5 and moves to the front, giving 3, 4, 5, 0, 1,
    // 2. With the vertices moved in the same way, the indices count up from 0 again.
    const SCase aCases[] = {{false, "Info: 0 vertices moved", {3, 4, 5, 0, 1, 2}},
                            {true, "Info: 6 vertices moved", {0, 1, 2, 3, 4, 5}}};
    for (const SCase& c : aCases)
    {
        const std::unique_ptr<CMesh> pMesh = RangedMesh(&device, {Wall(10, 0), Wall(5, 10)});
        SMeshLODInfo& lod = pMesh->m_aLODs[0];
        // The ids run against the face order, so that sorting has something to move.
        lod.m_pRanges[0].AttribId = 1;
        lod.m_pRanges[1].AttribId = 0;
        // Opened for each case and before the call, because the number of moved vertices is
        // checked in the log.
        CCurrentLogScope logged;
        if (c.bVertexCache)
            pMesh->OptimizeVertexCache();
        else
            pMesh->OptimizeAttrSort();
        EXPECT_NE(ReadSystemLog().find(c.pszLog), std::string::npos) << c.pszLog;
        EXPECT_EQ(ReadLODIndices(lod), c.aIndices);
        // The ranges keep their places in the array and their ids; only FaceStart follows the
        // moved faces. Range 0 now starts at face 1 and range 1 at face 0.
        EXPECT_EQ((std::array<DWORD, 3>{lod.m_pRanges[0].AttribId, lod.m_pRanges[0].FaceStart, lod.m_pRanges[0].FaceCount}),
                  (std::array<DWORD, 3>{1, 1, 1}));
        EXPECT_EQ((std::array<DWORD, 3>{lod.m_pRanges[1].AttribId, lod.m_pRanges[1].FaceStart, lod.m_pRanges[1].FaceCount}),
                  (std::array<DWORD, 3>{0, 0, 1}));
        // The near wall is now the first face; its hit is the same.
        unsigned long nSubset = 9, nFace = 9;
        ASSERT_TRUE(pMesh->Intersect(nullptr, 0, kOrigin, kAlongX, &nSubset, &nFace, nullptr, false));
        // The subset returned is the place in the range array, not the attribute id: the near wall
        // is in range 1, whose id is 0.
        EXPECT_EQ(nSubset, 1u);
        EXPECT_EQ(nFace, 0u);
    }
}
