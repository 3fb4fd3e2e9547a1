// What the bodies move: a building's meshes and its object's bounds, a terrain piece's
// placement, a soldier's bones through his updater; and the moves between the stores.

#include "StoreFixture.h"

#include "DescriptionFixture.h"
#include "physics/PhysicsCloth.h"
#include "physics/PhysicsObjectUnit.h"

#include <cmath>

namespace
{
// Compares all sixteen elements with an absolute tolerance of 0.001, since the matrices come out
// of float products.
bool SameMatrix(const D3DXMATRIX& a, const D3DXMATRIX& b)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(a.m[r][c] - b.m[r][c]) > 1e-3f)
                return false;
    return true;
}
} // namespace

TEST_F(StoreTest, ABuildingsActorMovesEachOfItsMeshesAndTheBoundsFollow)
{
    // Relative to the actor at z 100 the roof sits 10 higher and the wall 30 along x. These
    // offsets are what the body has to carry along.
    CMovedMesh roof(D3DXVECTOR3(0.0f, 0.0f, 110.0f));
    CMovedMesh wall(D3DXVECTOR3(30.0f, 0.0f, 100.0f));
    int nCast = 0;
    CTestPlacement placement;
    placement.aMeshes = {&roof, &wall};
    // The address of nCast serves as the owner's key; its value plays no part.
    scenery.placements[&nCast] = &placement;
    CPhysicsObjectBase& description = NewDescription();
    CPhysicsActor* pActor = AddActor(description, NxVec3(0.0f, 0.0f, 100.0f));
    pActor->AddMesh(&roof);
    pActor->AddMesh(&wall);
    auto* pObject = CreatePhysicsObject(description, CPhysicsObjectBase::KIND_BUILDING, 0, &nCast);
    ASSERT_TRUE(Dynamic().AddObjectToScene(pObject, false, &nCast));
    NxActor* pRuntime = SceneActor(Dynamic(), *pObject);
    // One record for each mesh, both under the same actor.
    EXPECT_EQ(Dynamic().GetActorMeshes(pRuntime).size(), 2u);
    EXPECT_EQ(Dynamic().FindNxActorByOwner(&nCast), pRuntime);
    EXPECT_EQ(Dynamic().FindBuildingByOwner(&nCast), pObject);
    // The lookup by owner is kept per store, so the level store knows nothing of this building.
    EXPECT_EQ(Level().FindBuildingByOwner(&nCast), nullptr);

    // Turned a quarter about z and lifted: both meshes keep their place on the body.
    NxMat34 pose;
    // Only the xy block is set; the rest keeps the identity. The wall's offset (30, 0, 0) becomes
    // x = 0 * 30 = 0 and y = 1 * 30 = 30.
    pose.M.m[0][0] = 0.0f;
    pose.M.m[0][1] = -1.0f;
    pose.M.m[1][0] = 1.0f;
    pose.M.m[1][1] = 0.0f;
    pose.t = NxVec3(0.0f, 0.0f, 300.0f);
    pRuntime->setGlobalPose(pose);
    // Updates the store without stepping the simulation, so the meshes get exactly the pose set
    // above.
    Dynamic().Update(0);
    // While a body moves it, the mesh points at a matrix other than its own.
    ASSERT_NE(roof.pWorld, &roof.mOwn);
    // The roof's offset lies along the axis of the turn, so it is only lifted: 300 + 10 = 310.
    EXPECT_NEAR(roof.pWorld->_43, 310.0f, 1e-3f);
    EXPECT_NEAR(wall.pWorld->_41, 0.0f, 1e-3f);
    EXPECT_NEAR(wall.pWorld->_42, 30.0f, 1e-3f);
    EXPECT_NEAR(wall.pWorld->_43, 300.0f, 1e-3f);
    // The bounds are recomputed once for the object, not once for each mesh.
    EXPECT_EQ(placement.nBoundsRecomputes, 1);
    // The bounds span both meshes: the highest z comes from the roof at 310, the largest y from
    // the wall at 30.
    EXPECT_NEAR(placement.vMax.z, 310.0f, 1e-3f);
    EXPECT_NEAR(placement.vMax.y, 30.0f, 1e-3f);
    // Moving single meshes leaves the placement's clip alone; a terrain piece, which moves as a
    // whole, rebuilds it.
    EXPECT_EQ(placement.nClipRebuilds, 0);

    // Removed, each mesh has its own matrix back and the placement its initial one.
    placement.mWorld = Translation(9.0f, 9.0f, 9.0f);
    // The world matrix was just set to a value that is not the initial one, so the check below can
    // only pass if removal writes it. Queueing only marks the object; ProcessQueues takes it out.
    Dynamic().QueueRemoval(pObject);
    Dynamic().ProcessQueues();
    EXPECT_EQ(roof.pWorld, &roof.mOwn);
    EXPECT_EQ(wall.pWorld, &wall.mOwn);
    EXPECT_TRUE(SameMatrix(placement.mWorld, placement.mInitial));
    // The meshes must point at their own matrices again by the time their records are gone.
    EXPECT_EQ(Dynamic().GetMeshDataCount(), 0);
}

TEST_F(StoreTest, ATerrainPieceMovesItsWholePlacementAndRebuildsItsClip)
{
    int nCast = 0;
    CTestPlacement placement;
    scenery.placements[&nCast] = &placement;
    CPhysicsObjectBase& description = NewDescription();
    // No mesh is added to this actor, so the single record that results stands for the whole
    // placement.
    AddActor(description, NxVec3(10.0f, 20.0f, 500.0f));
    auto* pObject = CreatePhysicsObject(description, CPhysicsObjectBase::KIND_TERRAIN_PIECE, 0, &nCast);
    ASSERT_TRUE(Dynamic().AddObjectToScene(pObject, false, &nCast));
    // Time has to pass here: the fall below z 500 shows that the matrix follows the simulation and
    // not just the starting pose.
    handler.Step(50);
    const NxVec3 v = SceneActor(Dynamic(), *pObject)->getGlobalPosition();
    // A free fall does not turn the body, so a pure translation is expected.
    EXPECT_TRUE(SameMatrix(placement.mWorld, Translation(v.x, v.y, v.z)));
    EXPECT_LT(v.z, 500.0f);
    EXPECT_EQ(placement.nClipRebuilds, 1);
    // A record switched off keeps the matrix it had.
    const D3DXMATRIX mBefore = placement.mWorld;
    ASSERT_EQ(Dynamic().GetActorMeshes(SceneActor(Dynamic(), *pObject)).size(), 1u);
    // The body goes on falling in the next step, but neither the matrix nor the clip count may
    // change.
    Dynamic().GetActorMeshes(SceneActor(Dynamic(), *pObject))[0]->bActive = 0;
    handler.Step(50);
    EXPECT_TRUE(SameMatrix(placement.mWorld, mBefore));
    EXPECT_EQ(placement.nClipRebuilds, 1);
}

TEST_F(StoreTest, WithoutAScenerySetTheHandlersOwnKeepsThePlacementsMatrices)
{
    // With no scenery given, the handler falls back on its headless one, which keeps a placement
    // for each owner.
    handler.SetScenery(nullptr);
    int nCast = 0;
    CPhysicsObjectBase& description = NewDescription();
    AddActor(description, NxVec3(10.0f, 20.0f, 30.0f));
    auto* pObject = CreatePhysicsObject(description, CPhysicsObjectBase::KIND_TERRAIN_PIECE, 0, &nCast);
    ASSERT_TRUE(Level().AddObjectToScene(pObject, false, &nCast));
    Level().Update(0);
    // Looked up with the same address that the object was given as its owner.
    const CHeadlessPlacement* pPlacement = handler.GetHeadlessScenery().Placement(&nCast);
    EXPECT_TRUE(SameMatrix(pPlacement->GetWorldMatrix(), Translation(10.0f, 20.0f, 30.0f)));
    EXPECT_EQ(pPlacement->GetClipRebuilds(), 1);
}

TEST_F(StoreTest, ASoldiersBodyDrivesHisBonesOnlyWhenItsFirstActorIsOrdinary)
{
    // Role 0 is driven once and holds the render unit at 100000; role 1 does neither.
    const struct
    {
        const char* pszName;
        std::uint32_t nRole;
        int nDriven;
        float fHold;
    } CASES[] = {{"thrown body", 0, 1, 100000.0f}, {"trigger body", 1, 0, 0.0f}};
    for (const auto& c : CASES)
    {
        CTestRenderUnit renderUnit;
        CTestUpdater updater;
        updater.pRenderUnit = &renderUnit;
        int nHead = 0;
        int nArm = 0;
        // The head's frame is at z 170 and the arm's at (20, 0, 140). The two differ so that the
        // checks can tell which bone placed the body.
        updater.frames[&nHead] = Translation(0.0f, 0.0f, 170.0f);
        updater.frames[&nArm] = Translation(20.0f, 0.0f, 140.0f);
        CPhysicsObjectBase& description = NewDescription();
        CPhysicsActor* pActor = AddActor(description, NxVec3(0.0f, 0.0f, 0.0f), c.nRole);
        // The order matters: the arm is added last and so decides where the body goes.
        pActor->AddBone({&nHead, Translation(0.0f, 0.0f, 10.0f)});
        pActor->AddBone({&nArm, Translation(0.0f, 0.0f, 0.0f)});
        auto* pObject =
            CreatePhysicsObject(description, CPhysicsObjectBase::KIND_UNIT, static_cast<int>(c.nRole), static_cast<IPhysicsUpdater*>(&updater));
        ASSERT_TRUE(Level().AddObjectToScene(pObject, c.nRole == 1, &updater)) << c.pszName;
        // Both kinds of body override both bones; only the drive count and the hold tell them
        // apart.
        EXPECT_EQ(updater.overrides.size(), 2u) << c.pszName;
        EXPECT_EQ(updater.nDriven, c.nDriven) << c.pszName;
        EXPECT_EQ(renderUnit.fHold, c.fHold) << c.pszName;
        // The body was put onto the last bone: offset followed by its pose gives the frame.
        const NxActor* pRuntime = SceneActor(Level(), *pObject);
        EXPECT_NEAR(pRuntime->getGlobalPosition().x, 20.0f, 1e-3f) << c.pszName;
        EXPECT_NEAR(pRuntime->getGlobalPosition().z, 140.0f, 1e-3f) << c.pszName;
        Level().Update(0);
        ASSERT_NE(updater.overrides[&nHead], nullptr);
        // The head's offset of 10 on the body at 140 gives 150, not the 170 of its own frame: from
        // now on the bone follows the body.
        EXPECT_NEAR(updater.overrides[&nHead]->_43, 150.0f, 1e-3f) << c.pszName;
        // The updater and the render unit end with this pass of the loop, so the object that
        // refers to them has to leave the store first.
        Level().QueueRemoval(pObject);
        Level().ProcessQueues();
    }
}

TEST_F(StoreTest, ASoldiersBodyNeedsItsOwnUpdaterAndItsBonesFrames)
{
    CTestUpdater updater;
    CTestUpdater other;
    int nFrame = 0;
    CPhysicsObjectBase& description = NewDescription();
    AddActor(description, NxVec3(0.0f, 0.0f, 0.0f))->AddBone({&nFrame, Translation(0.0f, 0.0f, 0.0f)});
    // The object's own updater must be there, must be the one passed as the link, and must know a
    // frame for each bone. Here its list of frames is empty, so the third case fails on the bone.
    const struct
    {
        const char* pszName;
        IPhysicsUpdater* pOwn;
        const void* pLink;
    } CASES[] = {{"no updater", nullptr, nullptr}, {"another updater", &updater, &other}, {"a bone without its frame", &updater, &updater}};
    for (const auto& c : CASES)
    {
        // A refused object is not taken over by the store, so the test keeps it and frees it.
        std::unique_ptr<CPhysicsObjectBase> pObject(CreatePhysicsObject(description, CPhysicsObjectBase::KIND_UNIT, 0, c.pOwn));
        EXPECT_FALSE(Level().AddObjectToScene(pObject.get(), false, c.pLink)) << c.pszName;
        // A refusal leaves nothing behind, neither an actor in the scene nor a mesh record.
        EXPECT_EQ(handler.GetScene()->getNbActors(), 0u) << c.pszName;
        EXPECT_EQ(Level().GetMeshDataCount(), 0) << c.pszName;
    }
}

TEST_F(StoreTest, MakingALevelObjectDynamicQueuesItsFreeCopyByKind)
{
    int nCast = 0;
    CTestPlacement placement;
    scenery.placements[&nCast] = &placement;
    CTestRenderUnit renderUnit;
    CTestUpdater updater;
    CPhysicsObjectBase& description = NewDescription();
    // The description has one actor for each role. The level object is built from role 1 at z 50
    // and its free copy from role 0 at z 60, so the height tells which one was used.
    AddActor(description, NxVec3(0.0f, 0.0f, 50.0f), 1);
    AddActor(description, NxVec3(0.0f, 0.0f, 60.0f), 0);
    // The cast to IPhysicsUpdater fixes which address is stored before the type is lost in the
    // plain pointer.
    const struct
    {
        const char* pszName;
        int nKind;
        const void* pOwner;
    } CASES[] = {{"terrain piece", CPhysicsObjectBase::KIND_TERRAIN_PIECE, &nCast},
                 {"building", CPhysicsObjectBase::KIND_BUILDING, &nCast},
                 {"unit", CPhysicsObjectBase::KIND_UNIT, static_cast<IPhysicsUpdater*>(&updater)}};
    for (const auto& c : CASES)
    {
        auto* pLevelObject = CreatePhysicsObject(description, c.nKind, 1, c.pOwner);
        if (c.nKind == CPhysicsObjectBase::KIND_UNIT)
            static_cast<CPhysicsObjectUnit*>(pLevelObject)->SetRenderUnit(&renderUnit);
        ASSERT_TRUE(Level().AddObjectToScene(pLevelObject, true, c.pOwner)) << c.pszName;
        // Moves the body away from its description, so that the copy's pose shows where it was
        // taken from.
        SceneActor(Level(), *pLevelObject)->setGlobalPosition(NxVec3(7.0f, 8.0f, 9.0f));
        // Called twice on purpose: the second call must not queue another copy, hence the queue
        // size of 1 below.
        handler.MakeDynamic(pLevelObject);
        handler.MakeDynamic(pLevelObject);
        EXPECT_TRUE(Level().IsQueuedForRemoval(pLevelObject)) << c.pszName;
        ASSERT_EQ(Dynamic().GetAddQueue().size(), 1u) << c.pszName;
        CPhysicsObjectBase* pCopy = Dynamic().GetAddQueue()[0];
        EXPECT_EQ(pCopy->GetKind(), c.nKind) << c.pszName;
        EXPECT_EQ(pCopy->GetOwnerLink(), c.pOwner) << c.pszName;
        EXPECT_EQ(pCopy->GetTemplate(), &description) << c.pszName;
        ASSERT_EQ(pCopy->GetActorCount(), 1) << c.pszName;
        EXPECT_EQ(pCopy->GetActor(0)->GetRole(), 0u) << c.pszName;
        EXPECT_EQ(pCopy->GetDynamicFlag(), 0) << c.pszName;
        // Only a terrain piece goes on from where its body is. The other kinds start from the pose
        // of the description's role 0 actor.
        const NxVec3 vExpected = c.nKind == CPhysicsObjectBase::KIND_TERRAIN_PIECE ? NxVec3(7.0f, 8.0f, 9.0f) : NxVec3(0.0f, 0.0f, 60.0f);
        EXPECT_EQ(pCopy->GetActor(0)->GetPose().t, vExpected) << c.pszName;
        // Works off both queues, so the next case again finds the add queue empty.
        handler.Step(0);
    }
    EXPECT_TRUE(placement.bFullMesh);
    // Objects keep the order in which they were added, so index 2 is the unit of the third case.
    // Its render unit must point at the copy, since the level object is gone.
    EXPECT_EQ(renderUnit.pObject, Dynamic().GetObject(2));
    EXPECT_EQ(static_cast<CPhysicsObjectUnit*>(Dynamic().GetObject(2))->GetRenderUnit(), &renderUnit);
    EXPECT_EQ(Level().GetObjectCount(), 0);
}

TEST_F(StoreTest, TheLevelsClothObjectsLeaveForTheDynamicStore)
{
    CFakeRenderMesh sail(3, 100.0f, false);
    CPhysicsObjectBase& description = NewDescription();
    AddActor(description, NxVec3(0.0f, 0.0f, 0.0f), 1);
    auto* pCloth = new CPhysicsCloth();
    pCloth->Cook(sail, handler.GetSDK());
    ASSERT_NE(pCloth->GetClothMesh(), nullptr);
    description.AddCloth(pCloth);
    // This description has no cloth, so the wall made from it has no reason to leave the level.
    CPhysicsObjectBase& plain = NewDescription();
    AddActor(plain, NxVec3(0.0f, 0.0f, 0.0f), 1);
    int nFlagCast = 0;
    int nWallCast = 0;
    CTestUpdater updater;
    auto* pFlag = CreatePhysicsObject(description, CPhysicsObjectBase::KIND_BUILDING, 1, &nFlagCast);
    auto* pWall = CreatePhysicsObject(plain, CPhysicsObjectBase::KIND_TERRAIN_PIECE, 1, &nWallCast);
    auto* pBody = CreatePhysicsObject(description, CPhysicsObjectBase::KIND_UNIT, 1, static_cast<IPhysicsUpdater*>(&updater));
    ASSERT_TRUE(Level().AddObjectToScene(pFlag, true, &nFlagCast));
    ASSERT_TRUE(Level().AddObjectToScene(pWall, true, &nWallCast));
    ASSERT_TRUE(Level().AddObjectToScene(pBody, true, &updater));
    // The flag and the body have one cloth each.
    EXPECT_EQ(handler.GetScene()->getNbCloths(), 2u);
    handler.MoveClothObjectsToDynamicStore();
    // Both objects with cloth leave the level, but only the flag gets a copy in the dynamic store;
    // the soldier's body is just removed.
    EXPECT_EQ(Level().GetRemovalQueue(), (std::vector<CPhysicsObjectBase*>{pFlag, pBody}));
    ASSERT_EQ(Dynamic().GetAddQueue().size(), 1u);
    EXPECT_EQ(Dynamic().GetAddQueue()[0]->GetOwnerLink(), &nFlagCast);
    handler.Step(0);
    // Three objects less the two queued leave the wall. The one cloth that remains belongs to the
    // flag's copy.
    EXPECT_EQ(Level().GetObjectCount(), 1);
    EXPECT_EQ(Dynamic().GetObjectCount(), 1);
    EXPECT_EQ(handler.GetScene()->getNbCloths(), 1u);
}

TEST_F(StoreTest, AThrownSoldierWhoseFirstTwoActorsSleepGoesBackToHisAnimation)
{
    CTestRenderUnit renderUnit;
    CTestUpdater updater;
    updater.pRenderUnit = &renderUnit;
    CPhysicsObjectBase& description = NewDescription();
    // Three actors, so that one can keep moving while the first two sleep.
    for (float x : {0.0f, 100.0f, 200.0f})
        AddActor(description, NxVec3(x, 0.0f, 0.0f));
    auto* pBody = CreatePhysicsObject(description, CPhysicsObjectBase::KIND_UNIT, 0, static_cast<IPhysicsUpdater*>(&updater));
    static_cast<CPhysicsObjectUnit*>(pBody)->SetRenderUnit(&renderUnit);
    // Linked both ways, so the test can see the render unit let go of the body later.
    renderUnit.pObject = pBody;
    // Queued objects enter the store with the next step, which is why a step comes before the
    // first check.
    Dynamic().QueueAdding(pBody);
    handler.Step(0);
    ASSERT_TRUE(Dynamic().Contains(pBody));
    // One sleeping actor of the first two is not enough to end the flight.
    SceneActor(Dynamic(), *pBody, 0)->putToSleep();
    handler.Step(0);
    EXPECT_FALSE(Dynamic().IsQueuedForRemoval(pBody));
    // The third actor still moves; the first two decide.
    SceneActor(Dynamic(), *pBody, 0)->putToSleep();
    SceneActor(Dynamic(), *pBody, 1)->putToSleep();
    // A velocity keeps the third actor awake.
    SceneActor(Dynamic(), *pBody, 2)->setLinearVelocity(NxVec3(0.0f, 0.0f, 500.0f));
    handler.Step(0);
    // The render unit is released in the same step that queues the body: the link is cleared, the
    // hold ends and the animation is applied again. The body itself stays in the store until the
    // next step.
    EXPECT_TRUE(Dynamic().IsQueuedForRemoval(pBody));
    EXPECT_EQ(renderUnit.pObject, nullptr);
    EXPECT_EQ(renderUnit.fHold, 0.0f);
    EXPECT_EQ(renderUnit.nReapplied, 1);
    EXPECT_EQ(updater.nDriven, 0);
    EXPECT_TRUE(updater.bFrozen);
    // The dynamic store moved the soldier to his body while it flew.
    EXPECT_FALSE(renderUnit.aPositions.empty());
    handler.Step(0);
    EXPECT_EQ(Dynamic().GetObjectCount(), 0);
}

TEST_F(StoreTest, ATerrainPieceAtRestOnTheGroundReturnsToTheLevelWhereItLies)
{
    int nCast = 0;
    CPhysicsObjectBase& description = NewDescription();
    // Both roles start at the origin. The piece flies as role 0, and its resting copy is built
    // from role 1.
    AddActor(description, NxVec3(0.0f, 0.0f, 0.0f), 1);
    AddActor(description, NxVec3(0.0f, 0.0f, 0.0f), 0);
    auto* pPiece = CreatePhysicsObject(description, CPhysicsObjectBase::KIND_TERRAIN_PIECE, 0, &nCast);
    ASSERT_TRUE(Dynamic().AddObjectToScene(pPiece, false, &nCast));
    NxActor* pActor = SceneActor(Dynamic(), *pPiece);
    // A position that the description does not contain, so the pose found later can only come from
    // the body.
    pActor->setGlobalPosition(NxVec3(300.0f, 400.0f, 5.0f));
    // In the air, or on the ground but still moving, it stays dynamic.
    pActor->setLinearVelocity(NxVec3(0.0f, 0.0f, 0.0f));
    // Standing still is not enough: the actor has not been marked as grounded yet.
    handler.Step(0);
    EXPECT_FALSE(Dynamic().IsQueuedForRemoval(pPiece));
    MarkActorGrounded(*pActor);
    pActor->setLinearVelocity(NxVec3(100.0f, 0.0f, 0.0f));
    handler.Step(0);
    EXPECT_FALSE(Dynamic().IsQueuedForRemoval(pPiece));
    // Rest needs the turning to stop as well as the movement, so both velocities are cleared.
    pActor->setLinearVelocity(NxVec3(0.0f, 0.0f, 0.0f));
    pActor->setAngularVelocity(NxVec3(0.0f, 0.0f, 0.0f));
    // Checked first, so that a failure below points at the store and not at the test for rest.
    ASSERT_TRUE(IsActorAtRest(*pActor));
    handler.Step(0);
    EXPECT_TRUE(Dynamic().IsQueuedForRemoval(pPiece));
    ASSERT_EQ(Level().GetAddQueue().size(), 1u);
    const CPhysicsObjectBase* pResting = Level().GetAddQueue()[0];
    EXPECT_EQ(pResting->GetKind(), CPhysicsObjectBase::KIND_TERRAIN_PIECE);
    EXPECT_EQ(pResting->GetOwnerLink(), &nCast);
    ASSERT_EQ(pResting->GetActorCount(), 1);
    EXPECT_EQ(pResting->GetActor(0)->GetRole(), 1u);
    // The resting copy takes over the place where the body lay.
    EXPECT_EQ(pResting->GetActor(0)->GetPose().t, NxVec3(300.0f, 400.0f, 5.0f));
    handler.Step(0);
    EXPECT_EQ(Dynamic().GetObjectCount(), 0);
    ASSERT_EQ(Level().GetObjectCount(), 1);
    // In the level the piece is a trigger again, as role 1 asks.
    EXPECT_TRUE(SceneActor(Level(), *Level().GetObject(0))->getShapes()[0]->isTrigger());
}

TEST_F(StoreTest, BuildingPiecesSettleTheirMeshesAndLoseTheirBodies)
{
    // bAlwaysSinks marks the cases where the mesh must be told to sink. For the others either
    // answer is accepted, as the check on aSettled passes whenever the flag is false.
    const struct
    {
        const char* pszName;
        bool bExpired;
        std::int32_t nGroup;
        bool bAlwaysSinks;
    } CASES[] = {{"at rest, stone-damaged group", false, 11, true}, {"at rest, a stone", false, 12, true},
                 {"at rest, no group", false, -1, false}, {"expired", true, 11, false}};
    for (const auto& c : CASES)
    {
        CMovedMesh mesh(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        CPhysicsObjectBase& description = NewDescription();
        // Only the first actor has a mesh; the second shows that the rest of the object stays.
        AddActor(description, NxVec3(0.0f, 0.0f, 0.0f))->AddMesh(&mesh);
        AddActor(description, NxVec3(100.0f, 0.0f, 0.0f), 0, true, true);
        description.SetGroup(c.nGroup);
        auto* pPiece = CreatePhysicsObject(description, CPhysicsObjectBase::KIND_BUILDING, 0, nullptr);
        ASSERT_TRUE(Dynamic().AddObjectToScene(pPiece, false, nullptr)) << c.pszName;
        NxActor* pActor = SceneActor(Dynamic(), *pPiece);
        // Two ways to the same end: a lifetime of 0 that runs out, or a body that lies still on
        // the ground.
        if (c.bExpired)
            Dynamic().SetLifetime(pPiece, 0);
        else
            MarkActorGrounded(*pActor);
        pActor->setLinearVelocity(NxVec3(0.0f, 0.0f, 0.0f));
        handler.Step(0);
        // The mesh is settled exactly once.
        ASSERT_EQ(mesh.aSettled.size(), 1u) << c.pszName;
        EXPECT_TRUE(mesh.aSettled[0] || !c.bAlwaysSinks) << c.pszName;
        // The first actor loses its body, while the second keeps its own and the object stays in
        // the store.
        EXPECT_EQ(SceneActor(Dynamic(), *pPiece), nullptr) << c.pszName;
        EXPECT_NE(SceneActor(Dynamic(), *pPiece, 1), nullptr) << c.pszName;
        EXPECT_EQ(Dynamic().GetMeshDataCount(), 0) << c.pszName;
        // The object does not leave by itself, and the mesh it was built with ends with this pass
        // of the loop.
        Dynamic().QueueRemoval(pPiece);
        handler.Step(0);
    }
}

namespace
{
// A sail whose vertices the cloth writes, or that refuses them as a buffer it cannot lock.
class CWrittenSail : public CFakeRenderMesh
{
public:
    CWrittenSail() : CFakeRenderMesh(3, 100.0f, false) {}
    // Counts the attempt and keeps the positions even when locked; only the return value tells the
    // caller that the mesh did not take them.
    bool WriteClothVertices(const std::vector<NxVec3>& aPositions, const std::vector<NxVec3>&) override
    {
        ++nWrites;
        aWritten = aPositions;
        return !bLocked;
    }

    std::vector<NxVec3> aWritten;
    int nWrites = 0;
    bool bLocked = false;
};
} // namespace

TEST_F(StoreTest, EachFrameCopiesTheClothsVerticesAndAMeshThatCannotTakeThemHoldsBackTheForces)
{
    CWrittenSail sail;
    CPhysicsObjectBase& description = NewDescription();
    AddActor(description, NxVec3(0.0f, 0.0f, 500.0f));
    auto* pCloth = new CPhysicsCloth();
    pCloth->Cook(sail, handler.GetSDK());
    // Cooking only reads the mesh; this makes it the target of each frame's vertices as well.
    pCloth->SetRenderMesh(&sail);
    description.AddCloth(pCloth);
    int nCast = 0;
    CPhysicsObjectBase* pFlag = CreatePhysicsObject(description, CPhysicsObjectBase::KIND_BUILDING, 0, &nCast);
    ASSERT_TRUE(Dynamic().AddObjectToScene(pFlag, false, &nCast));
    handler.Step(20);
    ASSERT_EQ(sail.nWrites, 1);
    // The buffers belong to the object's own cloth, so they are asked from the flag and not from
    // the description.
    const SClothReceiveBuffers* pBuffers = pFlag->GetCloth(0)->GetReceiveBuffers();
    ASSERT_NE(pBuffers, nullptr);
    // The positions are copied, not computed again, so they must be exactly equal.
    EXPECT_EQ(sail.aWritten, pBuffers->aPositions);
    EXPECT_EQ(sail.aWritten.size(), sail.aPoints.size());
    // The flag's actor is its own: the force finds it, but waits while the sail is locked.
    sail.bLocked = true;
    handler.AddForceToActor(pFlag->GetActor(0)->GetId(), NxVec3(0.0f, 0.0f, 10.0f));
    handler.Step(20);
    // The locked sail was tried again, which makes two writes, and the force is still waiting in
    // the list.
    EXPECT_EQ(sail.nWrites, 2);
    EXPECT_EQ(Dynamic().GetForces().size(), 1u);
    sail.bLocked = false;
    // Once a write succeeds, the waiting force is used up in the same step.
    handler.Step(20);
    EXPECT_TRUE(Dynamic().GetForces().empty());
}
