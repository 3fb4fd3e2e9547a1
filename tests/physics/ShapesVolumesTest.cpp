// Shapes and cloths as they cook, copy and scale; collision volumes' records, fitting, scaling
// and drawing; the debug renderer on the recording device.

#include "DescriptionFixture.h"

#include "physics/PhysicsConvexShape.h"
#include "physics/bounding/BoundingBox.h"
#include "physics/bounding/BoundingCapsule.h"
#include "physics/bounding/BoundingConvexHull.h"
#include "physics/bounding/BoundingSphere.h"
#include "physics/debug/PhysicsDebugRenderer.h"
#include "system/foundation/files/CryptedFile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The eight corners of a cube around the origin. The three low bits of i choose the signs of x, y
// and z: i = 5 gives (f, -f, f).
std::vector<NxVec3> Cube(float f)
{
    std::vector<NxVec3> a;
    for (int i = 0; i < 8; ++i)
        a.push_back(NxVec3((i & 1) ? f : -f, (i & 2) ? f : -f, (i & 4) ? f : -f));
    return a;
}
} // namespace

TEST_F(DescriptionTest, AConvexRecordWhoseCookingFailsIsStillReadToItsEnd)
{
    // Three points make no hull; the actor's links and the next counts are still in step.
    CRecord r;
    r.U32(0).U32(1).I32(1).Text("").Pose().F32(1000.0f).U32(0).Flag(0).U32(1);
    // The count 3 is followed by three points that lie in one plane, so there is no volume to
    // cook.
    r.U32(3).I32(2).Text("flat").Pose().I32(0).U16(3).Vec(0, 0, 0).Vec(1, 0, 0).Vec(0, 1, 0);
    // The closing 4 is expected back as the group, which works only if the reader consumed the
    // failed shape's record exactly.
    r.U32(0).U32(0).U32(0).U32(0).I32(4);
    CPhysicsObjectBase description(&handler);
    ASSERT_TRUE(LoadBytes(r.bytes, 125, description));
    // The reader stopped at the last byte, neither short of it nor with bytes left over.
    EXPECT_EQ(nLastPosition, nLastSize);
    EXPECT_EQ(description.GetGroup(), 4);
    const auto& convex = static_cast<const CPhysicsConvexShape&>(*description.GetActor(0)->GetShapes()[0]);
    EXPECT_EQ(convex.GetMesh(), nullptr);
    EXPECT_EQ(convex.GetName(), CString("flat"));
}

TEST_F(DescriptionTest, CopiesOfAConvexShareItsMeshUntilOneIsRescaled)
{
    // The original cooks its mesh once. Copies take the same mesh pointer, and the SDK's mesh
    // count shows when a mesh is really created or given back.
    CPhysicsObjectBase original(&handler);
    auto* pActor = new CPhysicsActor();
    auto pConvex = std::make_unique<CPhysicsConvexShape>();
    pConvex->SetKind(CPhysicsShape::KIND_CONVEX);
    pConvex->Cook(Cube(1.0f), pSDK);
    pActor->AddShape(std::move(pConvex));
    original.AddActor(pActor);
    CPhysicsObjectBase a;
    CPhysicsObjectBase b;
    a.CopyFrom(original);
    b.CopyFrom(original);
    auto mesh = [](const CPhysicsObjectBase& d) {
        return static_cast<const CPhysicsConvexShape&>(*d.GetActor(0)->GetShapes()[0]).GetMesh();
    };
    EXPECT_EQ(mesh(a), mesh(original));
    EXPECT_EQ(mesh(b), mesh(original));
    EXPECT_EQ(pSDK->getNbConvexMeshes(), 1u);
    // Scaling must not alter a mesh that others still hold, so b gets one of its own: corners at 1
    // move to 2, and the SDK's count rises from one to two.
    b.Scale(2.0f);
    EXPECT_NE(mesh(b), mesh(original));
    EXPECT_EQ(mesh(a), mesh(original));
    for (const NxVec3& v : mesh(b)->getVertices())
        EXPECT_EQ(std::fabs(v.x), 2.0f);
    EXPECT_EQ(pSDK->getNbConvexMeshes(), 2u);
    // The last holder gives a mesh back.
    original.Clear();
    // The original and a were the remaining holders of the first mesh, so clearing both frees it.
    // The one mesh left belongs to b.
    a.Clear();
    EXPECT_EQ(pSDK->getNbConvexMeshes(), 1u);
}

TEST_F(DescriptionTest, AClothCooksItsRenderMeshAndCopiesShareTheMeshNotTheBuffers)
{
    // The two meshes differ in the last argument alone, and the cloths cooked from them must have
    // equal triangles.
    model.aMeshes.push_back(std::make_unique<CFakeRenderMesh>(4, 30.0f, false));
    model.aMeshes.push_back(std::make_unique<CFakeRenderMesh>(4, 30.0f, true));
    // Moving the meshes by 100 in z makes it visible whether cooking applies the world matrix.
    D3DXMatrixTranslation(&model.aMeshes[0]->mWorld, 0, 0, 100);
    D3DXMatrixTranslation(&model.aMeshes[1]->mWorld, 0, 0, 100);
    // Builds a whole description holding one cloth, with nMesh as the index of its render mesh and
    // -1 for none.
    auto cloth = [&](std::int32_t nMesh) {
        CRecord r;
        r.I32(3).Text("banner").I32(-1).Pose(0, 0, 5);
        for (float f : {0.2f, 900.0f, 1.0f, 1.0f, 0.5f, 0.5f, 1.0f, 1.5f})
            r.F32(f);
        // Seven switches, all on except the one at index 2, which is read back below as the
        // gravity switch.
        for (int i = 0; i < 7; ++i)
            r.Flag(i == 2 ? 0 : 1);
        r.I32(nMesh);
        CRecord d;
        d.U32(0).U32(0).U32(0).U32(1).Append(r.bytes).U32(0).I32(-1);
        return d.bytes;
    };
    // Without a render mesh there is nothing to cook and no buffers are made, but the record is
    // still read to its end and its parameters are kept.
    CPhysicsObjectBase none(&handler);
    ASSERT_TRUE(LoadBytes(cloth(-1), 125, none, &model));
    EXPECT_EQ(nLastPosition, nLastSize);
    EXPECT_EQ(none.GetCloth(0)->GetClothMesh(), nullptr);
    EXPECT_EQ(none.GetCloth(0)->GetReceiveBuffers(), nullptr);
    EXPECT_FLOAT_EQ(none.GetCloth(0)->GetParameter(CPhysicsCloth::PARAM_DENSITY), 900.0f);

    CPhysicsObjectBase narrow(&handler);
    CPhysicsObjectBase wide(&handler);
    ASSERT_TRUE(LoadBytes(cloth(0), 125, narrow, &model));
    ASSERT_TRUE(LoadBytes(cloth(1), 125, wide, &model));
    const NxClothMesh* pNarrow = narrow.GetCloth(0)->GetClothMesh();
    const NxClothMesh* pWide = wide.GetCloth(0)->GetClothMesh();
    ASSERT_NE(pNarrow, nullptr);
    ASSERT_NE(pWide, nullptr);
    EXPECT_EQ(pNarrow->getTriangles(), pWide->getTriangles());
    EXPECT_EQ(pNarrow->getPoints()[5].z, 100.0f); // cooked in world space
    ASSERT_NE(narrow.GetCloth(0)->GetReceiveBuffers(), nullptr);
    // The buffers have room for 16 vertices, as many as a grid with four on each side.
    EXPECT_EQ(narrow.GetCloth(0)->GetReceiveBuffers()->meshData.maxVertices, 16u);
    // Its gravity switch is off, the descriptor keeps gravity on.
    EXPECT_FALSE(narrow.GetCloth(0)->GetSwitch(CPhysicsCloth::SWITCH_GRAVITY));
    EXPECT_TRUE(narrow.GetCloth(0)->BuildDescriptor().flags & NX_CLF_GRAVITY);

    CPhysicsObjectBase copy;
    copy.CopyFrom(narrow);
    EXPECT_EQ(copy.GetCloth(0)->GetClothMesh(), pNarrow);
    ASSERT_NE(copy.GetCloth(0)->GetReceiveBuffers(), nullptr);
    // The simulation writes into these buffers, so two cloths must not share them.
    EXPECT_NE(copy.GetCloth(0)->GetReceiveBuffers(), narrow.GetCloth(0)->GetReceiveBuffers());
    // The descriptor inside the buffers has to point at the copy's own positions. Copying the
    // members one by one would leave it pointing into the source's array.
    EXPECT_EQ(copy.GetCloth(0)->GetReceiveBuffers()->meshData.verticesPosBegin,
              copy.GetCloth(0)->GetReceiveBuffers()->aPositions.data());

    // Thickness goes from 0.2 to 0.4 and the pose from z = 5 to 10. The copy still holds the old
    // mesh, which keeps pNarrow valid for the comparisons below.
    narrow.Scale(2.0f);
    EXPECT_FLOAT_EQ(narrow.GetCloth(0)->GetParameter(CPhysicsCloth::PARAM_THICKNESS), 0.4f);
    EXPECT_EQ(narrow.GetCloth(0)->GetPose().t, NxVec3(0, 0, 10));
    EXPECT_NE(narrow.GetCloth(0)->GetClothMesh(), pNarrow);
    EXPECT_EQ(copy.GetCloth(0)->GetClothMesh(), pNarrow);
}

TEST_F(DescriptionTest, VolumeRecordsHaveTheirSizes)
{
    struct SCase
    {
        std::uint32_t nKind;
        std::size_t nBytes;
    };
    // The sizes are those of 4, 7 and 15 floats, and for the hull 16 bytes plus 12 for each of its
    // eight points, 112 in all.
    for (const SCase& c : {SCase{0, 16}, SCase{1, 28}, SCase{2, 60}, SCase{3, 16 + 12 * 8}})
    {
        std::unique_ptr<CBoundingObject> pVolume = CBoundingObject::Create(c.nKind, nullptr);
        ASSERT_NE(pVolume, nullptr);
        // A hull's size depends on its points, so it has to be cooked before it is saved.
        if (c.nKind == 3)
            static_cast<CBoundingConvexHull&>(*pVolume).Cook(Cube(1.0f), pSDK);
        CPhysicsObjectBase d;
        // Measured before the volume is added, so the difference is the volume alone: its record
        // and 8 bytes that come with every kind.
        const std::size_t nEmpty = SaveBytes(d, 125).size();
        d.SetVolume(7, std::move(pVolume));
        EXPECT_EQ(SaveBytes(d, 125).size(), nEmpty + 8 + c.nBytes) << c.nKind;
    }
    // Kinds end at 3; an unknown one yields null instead of a volume.
    EXPECT_EQ(CBoundingObject::Create(4, nullptr), nullptr);
}

TEST_F(DescriptionTest, VolumesFitScaleAndRestore)
{
    CBoundingBox box(nullptr);
    box.FitToPoints({NxVec3(0, 0, 0), NxVec3(2, 4, 6)});
    EXPECT_EQ(box.GetCentre(), NxVec3(1, 2, 3));
    EXPECT_EQ(box.GetHalfExtents(), NxVec3(1, 2, 3));
    // Factors of zero or below are ignored. Applying them would collapse the box or turn its
    // extents negative.
    box.Scale(0.0f);
    box.Scale(-1.0f);
    EXPECT_EQ(box.GetCentre(), NxVec3(1, 2, 3));
    box.Scale(2.0f);
    EXPECT_EQ(box.GetHalfExtents(), NxVec3(2, 4, 6));
    // Scale changes the saved values along with the current ones: restoring after a factor of 2
    // gives the centre (2, 4, 6), not the (1, 2, 3) from before.
    box.RestoreSaved();
    EXPECT_EQ(box.GetCentre(), NxVec3(2, 4, 6));
    EXPECT_EQ(box.GetHalfExtents(), NxVec3(2, 4, 6));

    CBoundingSphere sphere(nullptr);
    sphere.FitToPoints({NxVec3(3, 4, 5)});
    EXPECT_EQ(sphere.GetCentre(), NxVec3(3, 4, 5));
    EXPECT_EQ(sphere.GetRadius(), 0.0f);
    // No points reset the centre to the origin instead of keeping the (3, 4, 5) of the previous
    // fit.
    sphere.FitToPoints({});
    EXPECT_EQ(sphere.GetCentre(), NxVec3());
    // The expected centre lies midway between the two outer points. The middle of the bounds would
    // be at y = 0.25 and the average of the points near 0.17.
    sphere.FitToPoints({NxVec3(-1, 0, 0), NxVec3(1, 0, 0), NxVec3(0, 0.5f, 0)});
    EXPECT_EQ(sphere.GetCentre(), NxVec3());
    EXPECT_EQ(sphere.GetRadius(), 1.0f);

    CBoundingCapsule capsule(nullptr);
    // The y range from -3 to 9 is the longest, so the ends lie along it, at the extreme points
    // themselves and not drawn in by the radius. The radius of 1 is half the x range of 0 to 2.
    capsule.FitToPoints({NxVec3(0, 5, 0), NxVec3(2, 1, 0), NxVec3(0, -3, 0), NxVec3(1, 9, 0)});
    EXPECT_EQ(capsule.GetEndA().y, -3.0f);
    EXPECT_EQ(capsule.GetEndB().y, 9.0f);
    EXPECT_EQ(capsule.GetRadius(), 1.0f);
    // A single point puts both ends in the same place.
    capsule.FitToPoints({NxVec3(1, 2, 3)});
    EXPECT_EQ(capsule.GetEndA(), NxVec3(1, 2, 3));
    EXPECT_EQ(capsule.GetEndB(), NxVec3(1, 2, 3));
}

TEST_F(DescriptionTest, VolumeDrawingsLiveInDeviceBuffersUntilTheDeviceIsLost)
{
    CNullD3D9Backend backend;
    IDirect3DDevice9 device(&backend);
    CBoundingSphere sphere(&device);
    sphere.Set(NxVec3(0, 0, 0), 5.0f);
    sphere.RebuildDrawing();
    // Seventeen rings of 31 points at 30 segments, every index inside them.
    EXPECT_EQ(sphere.GetVertexCount(), 527);
    ASSERT_NE(sphere.GetIndexBuffer(), nullptr);
    void* pData = nullptr;
    // In Direct3D 9, zero for both offset and size locks the whole buffer.
    ASSERT_TRUE(SUCCEEDED(sphere.GetIndexBuffer()->Lock(0, 0, &pData, 0)));
    const auto* pIndices = static_cast<const std::uint16_t*>(pData);
    for (int i = 0; i < sphere.GetIndexCount(); ++i)
        ASSERT_LT(pIndices[i], 527) << i;
    sphere.GetIndexBuffer()->Unlock();
    EXPECT_EQ(sphere.GetVertexCapacity(), 527);
    // Direct3D 9 can't reset a lost device while default-pool buffers are still held. The capacity
    // falls to 0 together with the buffers, so the next rebuild creates new ones instead of
    // writing into ones that are gone.
    sphere.OnLostDevice();
    EXPECT_EQ(sphere.GetVertexBuffer(), nullptr);
    EXPECT_EQ(sphere.GetIndexBuffer(), nullptr);
    EXPECT_EQ(sphere.GetVertexCapacity(), 0);
    sphere.RebuildDrawing();
    EXPECT_NE(sphere.GetVertexBuffer(), nullptr);

    CBoundingBox box(&device);
    box.FitToPoints({NxVec3(0, 0, 0), NxVec3(2, 2, 2)});
    box.RebuildDrawing();
    EXPECT_EQ(box.GetVertexCount(), 54);
    EXPECT_EQ(box.GetIndexCount(), 144);
}

TEST_F(DescriptionTest, AHullWrittenAndReadCooksTheSameHull)
{
    auto pHull = std::make_unique<CBoundingConvexHull>(nullptr);
    std::vector<NxVec3> aPoints = Cube(3.0f);
    // This point lies inside the cube, so cooking drops it: nine points go in and eight corners
    // come out.
    aPoints.push_back(NxVec3(0.5f, 0.5f, 0.5f));
    pHull->Cook(aPoints, pSDK);
    ASSERT_EQ(pHull->GetPoints().size(), 8u);
    // Six faces of two triangles with three indices each make 36.
    EXPECT_EQ(pHull->GetTriangles().size(), 36u);
    // Copied now because pHull is moved into the description below and can't be used afterwards.
    const std::vector<NxVec3> aCooked = pHull->GetPoints();
    CPhysicsObjectBase d(&handler);
    d.SetVolume(2, std::move(pHull));
    const std::vector<BYTE> aBytes = SaveBytes(d, 125);
    CPhysicsObjectBase loaded(&handler);
    ASSERT_TRUE(LoadBytes(aBytes, 125, loaded));
    const auto& hull = static_cast<const CBoundingConvexHull&>(*loaded.GetVolumes().at(2));
    EXPECT_EQ(hull.GetPoints().size(), aCooked.size());
    // Saving the loaded description must reproduce the same bytes, so a round trip through cooking
    // changes neither the points nor their order.
    EXPECT_EQ(SaveBytes(loaded, 125), aBytes);
    // The mesh it was read with went back to the SDK.
    EXPECT_EQ(pSDK->getNbConvexMeshes(), 0u);
}

TEST(PhysicsDebugRenderer, DrawsPointsLinesAndTrianglesAndRestoresTheStates)
{
    CNullD3D9Backend backend;
    IDirect3DDevice9 device(&backend);
    // Both states are set to the opposite of what the renderer draws with, so a state that isn't
    // put back shows up.
    device.SetRenderState(D3DRS_LIGHTING, 1);
    device.SetRenderState(D3DRS_ZENABLE, 0);
    NxDebugRenderable empty;
    // Forgets the calls made by the setup, so the checks see the renderer's calls alone.
    backend.Clear();
    RenderPhysicsDebug(&device, empty);
    EXPECT_TRUE(backend.GetDraws().empty());
    DWORD nValue = 0;
    device.GetRenderState(D3DRS_LIGHTING, &nValue);
    EXPECT_EQ(nValue, 1u);

    NxDebugRenderable renderable;
    renderable.points.push_back({NxVec3(1, 2, 3), 0x11223344});
    // Both lines must go out in a single draw call, hence three draws for four primitives.
    renderable.lines.push_back({NxVec3(0, 0, 0), NxVec3(1, 0, 0), 0x00FF0000});
    renderable.lines.push_back({NxVec3(0, 0, 0), NxVec3(0, 1, 0), 0x00FF0000});
    renderable.triangles.push_back({NxVec3(), NxVec3(1, 0, 0), NxVec3(0, 1, 0), 0x00FF0000});
    backend.Clear();
    RenderPhysicsDebug(&device, renderable);
    const std::vector<SD3DCall> aDraws = backend.GetDraws();
    ASSERT_EQ(aDraws.size(), 3u);
    // For a draw call nState holds the primitive type and nValue the primitive count; for a render
    // state call they hold the state and its value.
    EXPECT_EQ(aDraws[0].nState, static_cast<DWORD>(D3DPT_POINTLIST));
    EXPECT_EQ(aDraws[0].nValue, 1u);
    EXPECT_EQ(aDraws[1].nState, static_cast<DWORD>(D3DPT_LINELIST));
    EXPECT_EQ(aDraws[1].nValue, 2u);
    EXPECT_EQ(aDraws[2].nState, static_cast<DWORD>(D3DPT_TRIANGLELIST));
    EXPECT_EQ(aDraws[2].nValue, 1u);
    // Lighting off and depth on while drawing, as they were afterwards.
    bool bLightingOff = false;
    // The final value can't show that lighting was off in between, so the recorded calls are
    // searched for the moment it was set to 0.
    for (const SD3DCall& call : backend.GetCalls())
        if (call.eKind == SD3DCall::RENDER_STATE && call.nState == D3DRS_LIGHTING && call.nValue == 0)
            bLightingOff = true;
    EXPECT_TRUE(bLightingOff);
    device.GetRenderState(D3DRS_LIGHTING, &nValue);
    EXPECT_EQ(nValue, 1u);
    device.GetRenderState(D3DRS_ZENABLE, &nValue);
    EXPECT_EQ(nValue, 0u);
}
