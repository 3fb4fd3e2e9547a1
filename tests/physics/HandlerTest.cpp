// The handler's runtime and scene as Init makes them, the step's time and order, and the box
// meshes that give shapes their continuous collision.

#include "StoreFixture.h"

#include "physics/ContactReport.h"
#include "physics/PhysicsConvexShape.h"
#include "physics/PhysicsObjectUnit.h"
#include "physics/TriggerCallback.h"

#include <cmath>

// The parameters are checked as multiples of an untouched runtime's defaults, then the scene, the
// group pairs and the default material against fixed values.
TEST(PhysicsHandler, InitSetsTheParametersTheSceneItsReportsGroupPairsAndDefaultMaterial)
{
    // This second runtime must be separate from the handler's: if both shared one set of
    // parameters, the expected values would be scaled along with the tested ones.
    NxPhysicsSDK* pDefaults = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
    CPhysicsHandler handler;
    ASSERT_TRUE(handler.Init());
    NxPhysicsSDK* pSDK = handler.GetSDK();
    NxScene* pScene = handler.GetScene();
    ASSERT_NE(pScene, nullptr);
    const struct
    {
        NxParameter n;
        NxReal fExpected;
    } PARAMETERS[] = {
        {NX_SKIN_WIDTH, pDefaults->getParameter(NX_SKIN_WIDTH) * 2.0f},
        {NX_DEFAULT_SLEEP_LIN_VEL_SQUARED, pDefaults->getParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED) * 100.0f},
        {NX_DEFAULT_SLEEP_ANG_VEL_SQUARED, pDefaults->getParameter(NX_DEFAULT_SLEEP_ANG_VEL_SQUARED) * 100.0f},
        {NX_BOUNCE_THRESHOLD, pDefaults->getParameter(NX_BOUNCE_THRESHOLD) * 5.0f},
        {NX_MAX_ANGULAR_VELOCITY, pDefaults->getParameter(NX_MAX_ANGULAR_VELOCITY) * 10.0f},
        {NX_VISUALIZATION_SCALE, 1.0f},
        {NX_TRIGGER_TRIGGER_CALLBACK, 0.0f},
        {NX_CONTINUOUS_CD, 1.0f},
        {NX_CCD_EPSILON, 0.01f},
        {NX_VISUALIZE_COLLISION_SHAPES, 1.0f},
    };
    for (const auto& p : PARAMETERS)
        EXPECT_FLOAT_EQ(pSDK->getParameter(p.n), p.fExpected) << p.n;
    // This pins the absolute value as well as the ratio: a default of 0.025 doubled gives 0.05,
    // the skin the box mesh test counts on.
    EXPECT_FLOAT_EQ(pSDK->getParameter(NX_SKIN_WIDTH), 0.05f);
    pDefaults->release();

    EXPECT_EQ(pScene->getGravity(), NxVec3(0.0f, 0.0f, -98.1f));
    NxReal fStep = 0.0f;
    NxU32 nIterations = 0;
    // Starts as the method that is not expected, so the check below passes only if getTiming
    // overwrites it.
    NxTimeStepMethod method = NX_TIMESTEP_FIXED;
    pScene->getTiming(fStep, nIterations, method);
    // 0.0125 s times the 4 iterations gives 0.05 s, the same 50 ms at which Step caps a frame.
    EXPECT_FLOAT_EQ(fStep, 0.0125f);
    EXPECT_EQ(nIterations, 4u);
    EXPECT_EQ(method, NX_TIMESTEP_VARIABLE);
    EXPECT_EQ(pScene->getUserContactReport(), &gContactReport);
    EXPECT_EQ(pScene->getUserTriggerReport(), &gTriggerCallback);

    // Group pairs have no order: 13 with 4 is asked for in reverse, and 11 with 12 in both
    // directions. The rows with 0 make sure that neighbouring pairs, and a group with itself, stay
    // unreported.
    const NxU32 START_AND_END = NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_END_TOUCH;
    const struct
    {
        NxActorGroup a, b;
        NxU32 nFlags;
    } PAIRS[] = {{4, 10, START_AND_END}, {4, 11, START_AND_END}, {4, 12, START_AND_END}, {13, 4, START_AND_END},
                 {12, 11, NX_NOTIFY_ON_START_TOUCH}, {11, 12, NX_NOTIFY_ON_START_TOUCH}, {4, 3, 0},
                 {10, 10, 0}, {12, 10, 0}, {1, 10, 0}, {2, 12, 0}, {4, 4, 0}};
    for (const auto& p : PAIRS)
        EXPECT_EQ(pScene->getActorGroupPairFlags(p.a, p.b), p.nFlags) << p.a << " " << p.b;

    // Index 0 is the scene's default material, which shapes get when they name none.
    const NxMaterial* pDefault = pScene->getMaterialFromIndex(0);
    EXPECT_FLOAT_EQ(pDefault->getRestitution(), 0.05f);
    EXPECT_FLOAT_EQ(pDefault->getStaticFriction(), 0.9f);
    EXPECT_FLOAT_EQ(pDefault->getDynamicFriction(), 0.9f);
}

TEST(PhysicsHandler, InitTwiceStartsFromNothingOfTheFirst)
{
    CPhysicsHandler handler;
    ASSERT_TRUE(handler.Init());
    // An actor and a material are left behind in the first scene, so anything that survives the
    // second Init shows up in the counts.
    NxBoxShapeDesc box;
    NxActorDesc desc;
    desc.shapes.push_back(&box);
    ASSERT_NE(handler.GetScene()->createActor(desc), nullptr);
    NxMaterialDesc material;
    handler.GetScene()->createMaterial(material);
    // Parameters scaled twice would show that the first SDK lived on.
    ASSERT_TRUE(handler.Init());
    EXPECT_EQ(handler.GetScene()->getNbActors(), 0u);
    // The one material is the new scene's own default; the one created above would make it two.
    EXPECT_EQ(handler.GetScene()->getNbMaterials(), 1u);
    EXPECT_EQ(handler.GetSDK()->getNbScenes(), 1u);
    // Scaling the same runtime twice would give 0.1 here.
    EXPECT_FLOAT_EQ(handler.GetSDK()->getParameter(NX_SKIN_WIDTH), 0.05f);
}

TEST(PhysicsHandler, WithoutARuntimeEveryOperationDoesNothing)
{
    // Init is deliberately not called, so there is neither an SDK nor a scene behind the calls
    // below.
    CPhysicsHandler handler;
    CPhysicsObjectBase description(&handler);
    auto* pActor = new CPhysicsActor();
    description.AddActor(pActor);
    auto* pQueued = CreatePhysicsObject(description, CPhysicsObjectBase::KIND_TERRAIN_PIECE, 0, nullptr);
    handler.GetDynamicObjectStore()->QueueAdding(pQueued);
    handler.AddForceToActor(pActor->GetId(), NxVec3(1.0f, 0.0f, 0.0f));
    handler.Step(40);
    handler.ReleaseSceneContents();
    handler.RenderDebug(nullptr);
    handler.Shutdown();
    EXPECT_EQ(handler.GetScene(), nullptr);
    EXPECT_EQ(handler.GetLastStepTime(), 0);
    // Step returns without touching the queues, and neither the release nor the shutdown empties
    // them: the object and the force are both still waiting.
    EXPECT_TRUE(handler.GetDynamicObjectStore()->IsQueuedForAdding(pQueued));
    EXPECT_EQ(handler.GetDynamicObjectStore()->GetForces().size(), 1u);
    // The store refuses this object, so it stays the caller's to delete; hence the unique_ptr.
    std::unique_ptr<CPhysicsObjectBase> pObject(
        CreatePhysicsObject(description, CPhysicsObjectBase::KIND_BUILDING, 0, nullptr));
    EXPECT_FALSE(handler.GetLevelObjectStore()->AddObjectToScene(pObject.get(), false, nullptr));
    EXPECT_EQ(handler.GetLevelObjectStore()->GetObjectCount(), 0);
}

TEST_F(StoreTest, AFrameIsSimulatedForAtMost50MsAndTheStepTimeIsItsWholeMilliseconds)
{
    CPhysicsObjectBase& description = NewDescription();
    AddActor(description, NxVec3(0.0f, 0.0f, 1000.0f));
    CPhysicsObjectBase* pFalling = CreatePhysicsObject(description, CPhysicsObjectBase::KIND_TERRAIN_PIECE, 0, nullptr);
    ASSERT_TRUE(Dynamic().AddObjectToScene(pFalling, false, nullptr));
    const NxActor* pActor = SceneActor(Dynamic(), *pFalling);
    // 200 ms is cut to 50, so the fall gains 98.1 * 0.05 = 4.905 in speed. The 0 comes straight
    // after it, so a step time left over from the frame before would be noticed. A frame of -1
    // counts as a full 50 ms.
    const struct
    {
        int nFrameMs;
        int nStepMs;
        float fSeconds;
    } CASES[] = {{200, 50, 0.05f}, {0, 0, 0.0f}, {16, 16, 0.016f}, {33, 33, 0.033f}, {50, 50, 0.05f}, {-1, 50, 0.05f}};
    for (const auto& c : CASES)
    {
        // The body keeps its speed from case to case, so only the change over this one step is
        // compared.
        const float fVelocity = pActor->getLinearVelocity().z;
        handler.Step(c.nFrameMs);
        EXPECT_EQ(handler.GetLastStepTime(), c.nStepMs) << c.nFrameMs;
        EXPECT_NEAR(pActor->getLinearVelocity().z - fVelocity, -98.1f * c.fSeconds, 0.01f) << c.nFrameMs;
    }
}

TEST_F(StoreTest, AFrameOfNothingStillRunsTheQueuesAndTheSettling)
{
    CPhysicsObjectBase& description = NewDescription();
    AddActor(description, NxVec3(0.0f, 0.0f, 100.0f));
    CTestUpdater updater;
    CTestRenderUnit renderUnit;
    updater.pRenderUnit = &renderUnit;
    // The owner argument takes unrelated types, so the cast fixes which address is handed over:
    // that of the IPhysicsUpdater base, which may differ from the address of the whole object.
    auto* pUnit = CreatePhysicsObject(description, CPhysicsObjectBase::KIND_UNIT, 0, static_cast<IPhysicsUpdater*>(&updater));
    auto* pPiece = CreatePhysicsObject(description, CPhysicsObjectBase::KIND_TERRAIN_PIECE, 0, nullptr);
    Dynamic().QueueAdding(pUnit);
    Level().QueueAdding(pPiece);
    handler.Step(0);
    EXPECT_TRUE(Dynamic().Contains(pUnit));
    EXPECT_TRUE(Level().Contains(pPiece));
    // A lifetime run out ends the thrown unit at the next frame, whatever its body does.
    Dynamic().SetLifetime(pUnit, 0);
    handler.Step(0);
    // Leaving takes two frames: this one freezes the unit and queues it, and the next one takes it
    // out. With no time simulated, the updater is not driven at all.
    EXPECT_TRUE(Dynamic().IsQueuedForRemoval(pUnit));
    EXPECT_EQ(updater.nDriven, 0);
    EXPECT_TRUE(updater.bFrozen);
    handler.Step(0);
    EXPECT_EQ(Dynamic().GetObjectCount(), 0);
}

TEST_F(StoreTest, TheStepPlacesQueuedObjectsBeforeItSimulatesAndCopiesPosesAfter)
{
    CPhysicsObjectBase& description = NewDescription();
    AddActor(description, NxVec3(0.0f, 0.0f, 500.0f));
    // Only the address matters: it is the key under which the scenery finds the placement for this
    // owner.
    int nOwner = 0;
    CTestPlacement placement;
    scenery.placements[&nOwner] = &placement;
    auto* pPiece = CreatePhysicsObject(description, CPhysicsObjectBase::KIND_TERRAIN_PIECE, 0, &nOwner);
    Dynamic().QueueAdding(pPiece);
    handler.Step(50);
    // Placed, then fallen for one step, then its placement moved to where it fell.
    const NxActor* pActor = SceneActor(Dynamic(), *pPiece);
    ASSERT_NE(pActor, nullptr);
    // Being below 500 after a single Step proves the order: an object added after the simulation
    // would still be at its starting height.
    EXPECT_LT(pActor->getGlobalPosition().z, 500.0f);
    EXPECT_FLOAT_EQ(placement.mWorld._43, pActor->getGlobalPosition().z);
    // One step that moves the piece rebuilds its clip data once.
    EXPECT_EQ(placement.nClipRebuilds, 1);
}

TEST_F(StoreTest, TheShapeBoxLiesInsideTheShapeByTheSkinAndATenth)
{
    NxPhysicsSDK* pSDK = handler.GetSDK();
    NxSphereShapeDesc sphere;
    sphere.radius = 10.0f;
    NxCapsuleShapeDesc capsule;
    capsule.radius = 5.0f;
    capsule.height = 20.0f;
    NxBoxShapeDesc box;
    box.dimensions = NxVec3(10.0f, 20.0f, 30.0f);
    const std::vector<NxVec3> aCube = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    std::shared_ptr<NxConvexMesh> pHull = CPhysicsConvexShape::CookMesh(aCube, pSDK);
    ASSERT_NE(pHull, nullptr);
    // The shape description holds a bare pointer to the hull, so pHull has to stay alive while the
    // actor uses it.
    NxConvexShapeDesc convex;
    convex.meshData = pHull.get();
    NxActorDesc desc;
    // This order sets the indices used below: 0 to 2 are the shapes that get a box, 3 is the
    // convex one.
    desc.shapes = {&sphere, &capsule, &box, &convex};
    NxActor* pActor = handler.GetScene()->createActor(desc);
    ASSERT_NE(pActor, nullptr);
    // The skin of 0.05 and a tenth more: 0.05 * 1.1 = 0.055.
    const float s = 0.055f;
    // For round shapes the margin comes off the radius before the inscribed cube is taken: (10 -
    // 0.055) / sqrt(3) = 5.74175. The capsule gets (5 - 0.055) / sqrt(3) = 2.855, plus half its
    // height of 20 along y, 12.855. The box just loses the margin on each side.
    const struct
    {
        const char* pszName;
        NxVec3 vHalf;
    } CASES[] = {{"sphere", NxVec3(5.74175f, 5.74175f, 5.74175f)},
                 {"capsule", NxVec3(2.855f, 12.855f, 2.855f)},
                 {"box", NxVec3(10.0f - s, 20.0f - s, 30.0f - s)}};
    for (int i = 0; i < 3; ++i)
    {
        SShapeBoxMesh mesh;
        ASSERT_TRUE(CPhysicsHandler::BuildShapeBoxMesh(mesh, *pActor->getShapes()[i])) << CASES[i].pszName;
        EXPECT_EQ(mesh.mesh.numVertices, 8u);
        EXPECT_EQ(mesh.mesh.numTriangles, 12u);
        EXPECT_EQ(mesh.mesh.pointStrideBytes, 12u);
        EXPECT_EQ(mesh.mesh.triangleStrideBytes, 12u);
        // The description points into the struct's own corner array, so it is valid only as long
        // as that array is.
        EXPECT_EQ(mesh.mesh.points, mesh.aPoints.data());
        // Corner 7 is the +x +y +z one.
        EXPECT_NEAR(mesh.aPoints[7].x, CASES[i].vHalf.x, 1e-4f) << CASES[i].pszName;
        EXPECT_NEAR(mesh.aPoints[7].y, CASES[i].vHalf.y, 1e-4f) << CASES[i].pszName;
        EXPECT_NEAR(mesh.aPoints[7].z, CASES[i].vHalf.z, 1e-4f) << CASES[i].pszName;
        // Corner 0 is the opposite one; its negated x shows the box is centred on the shape's
        // origin.
        EXPECT_NEAR(mesh.aPoints[0].x, -CASES[i].vHalf.x, 1e-4f) << CASES[i].pszName;
    }
    SShapeBoxMesh none;
    // A convex shape succeeds with an empty mesh, so a true result alone does not mean there is a
    // box to use; numVertices tells.
    EXPECT_TRUE(CPhysicsHandler::BuildShapeBoxMesh(none, *pActor->getShapes()[3]));
    EXPECT_EQ(none.mesh.numVertices, 0u);

    // Two rows by two columns, a single cell, need four samples.
    const NxHeightFieldSample samples[4];
    NxHeightFieldDesc field;
    field.nbRows = 2;
    field.nbColumns = 2;
    field.sampleStride = sizeof(NxHeightFieldSample);
    field.samples = samples;
    NxHeightFieldShapeDesc ground;
    ground.heightField = pSDK->createHeightField(field);
    ASSERT_NE(ground.heightField, nullptr);
    NxActorDesc groundDesc;
    groundDesc.shapes = {&ground};
    NxActor* pGround = handler.GetScene()->createActor(groundDesc);
    ASSERT_NE(pGround, nullptr);
    SShapeBoxMesh unused;
    // A height field is refused outright, unlike the convex shape, which returns true without a
    // mesh.
    EXPECT_FALSE(CPhysicsHandler::BuildShapeBoxMesh(unused, *pGround->getShapes()[0]));
}
