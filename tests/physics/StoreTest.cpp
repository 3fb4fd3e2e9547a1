// The stores: descriptions into runtime bodies by store, role and kind, what a failed addition
// leaves, the queues, lifetimes and forces.

#include "StoreFixture.h"

#include "physics/PhysicsJoint.h"
#include "physics/PhysicsMaterial.h"
#include "physics/PhysicsObjectUnit.h"
#include "platform/physx/PhysicsSDK.h"
#include "system/foundation/Logger.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace
{
// Every channel open, into "./Logs/system.log" of a folder of the test's own.
class CLogged
{
public:
    std::string Text() const { return ReadSystemLog(); }

private:
    // Declared ahead of the log scope: members are destroyed in reverse order, so the folder
    // object outlives the scope that writes into it.
    CTempDir m_dir;
    CCurrentLogScope m_log;
};
} // namespace

// Each row sends one object through the add queue and reads the result from the runtime actor. In
// the dynamic store a group of -1 becomes 10 and a set group is kept; in the level store the group
// is 3 whatever the description says, so 7 gives 3 there. A trigger part or a static actor gets no
// dynamic body, and with it no continuous collision.
TEST_F(StoreTest, ActorsTakeTheirStoresGroupTheirRolesTriggersAndContinuousCollision)
{
    const struct
    {
        const char* pszName;
        std::uint32_t nStore;
        std::int32_t nGroup;
        std::uint32_t nRole;
        bool bStatic;
        NxActorGroup nExpectedGroup;
        bool bTrigger;
        bool bDynamic;
    } CASES[] = {
        {"dynamic store, no group", 1, -1, 0, false, 10, false, true},
        {"dynamic store, group 7", 1, 7, 0, false, 7, false, true},
        {"dynamic store, a stone", 1, 12, 0, false, 12, false, true},
        {"level store, group 7", 0, 7, 0, false, 3, false, true},
        {"level store, trigger part", 0, -1, 1, false, 3, true, false},
        {"dynamic store, static actor", 1, -1, 0, true, 10, false, false},
    };
    for (const auto& c : CASES)
    {
        CPhysicsObjectBase& description = NewDescription();
        AddActor(description, NxVec3(0.0f, 0.0f, 0.0f), c.nRole, true, c.bStatic);
        description.SetGroup(c.nGroup);
        // Store 0 in the table is the level store, 1 the dynamic one.
        CPhysicsObjectBaseStore& store = c.nStore == 0 ? Level() : Dynamic();
        auto* pObject = CreatePhysicsObject(description, CPhysicsObjectBase::KIND_TERRAIN_PIECE, static_cast<int>(c.nRole), nullptr);
        store.QueueAdding(pObject);
        store.ProcessQueues();
        ASSERT_TRUE(store.Contains(pObject)) << c.pszName;
        const NxActor* pActor = SceneActor(store, *pObject);
        ASSERT_NE(pActor, nullptr) << c.pszName;
        EXPECT_EQ(pActor->getGroup(), c.nExpectedGroup) << c.pszName;
        EXPECT_EQ(pActor->isDynamic(), c.bDynamic) << c.pszName;
        EXPECT_FALSE(pActor->readBodyFlag(NX_BF_ENERGY_SLEEP_TEST)) << c.pszName;
        const NxShape* pShape = pActor->getShapes()[0];
        EXPECT_EQ(pShape->isTrigger(), c.bTrigger) << c.pszName;
        // The threshold, the skeleton and the shape flag go together: a dynamic body has all
        // three, any other has a threshold of zero and neither of the rest.
        EXPECT_FLOAT_EQ(pActor->getCCDMotionThreshold(), c.bDynamic ? 100000000.0f : 0.0f) << c.pszName;
        EXPECT_EQ(pShape->getCCDSkeleton() != nullptr, c.bDynamic) << c.pszName;
        EXPECT_EQ(pShape->getFlag(NX_SF_DYNAMIC_DYNAMIC_CCD), c.bDynamic) << c.pszName;
    }
}

// One object with two actors covers both cases: the first shape names a material of the
// description, the second an id that the description does not hold.
TEST_F(StoreTest, ShapesTakeTheirMaterialsIndexAndAnUnknownMaterialTheDefault)
{
    CPhysicsObjectBase& description = NewDescription();
    auto* pMaterial = new CPhysicsMaterial();
    pMaterial->SetValues(0.3f, 0.4f, 0.5f);
    description.AddMaterial(pMaterial);
    CPhysicsActor* pKnown = AddActor(description, NxVec3(0.0f, 0.0f, 0.0f));
    pKnown->GetShapes()[0]->SetMaterialId(pMaterial->GetId());
    CPhysicsActor* pUnknown = AddActor(description, NxVec3(100.0f, 0.0f, 0.0f));
    pUnknown->GetShapes()[0]->SetMaterialId(987654);
    auto* pObject = CreatePhysicsObject(description, CPhysicsObjectBase::KIND_TERRAIN_PIECE, 0, nullptr);
    ASSERT_TRUE(Dynamic().AddObjectToScene(pObject, false, nullptr));
    const NxMaterialIndex nIndex = SceneActor(Dynamic(), *pObject, 0)->getShapes()[0]->getMaterial();
    // Index 0 is the scene's default material, so a shape that found its own must show another
    // index.
    EXPECT_NE(nIndex, 0);
    const NxMaterial* pRuntime = handler.GetScene()->getMaterialFromIndex(nIndex);
    ASSERT_NE(pRuntime, nullptr);
    EXPECT_FLOAT_EQ(pRuntime->getRestitution(), 0.3f);
    EXPECT_FLOAT_EQ(pRuntime->getStaticFriction(), 0.4f);
    EXPECT_FLOAT_EQ(pRuntime->getDynamicFriction(), 0.5f);
    EXPECT_EQ(SceneActor(Dynamic(), *pObject, 1)->getShapes()[0]->getMaterial(), 0);
    // Removal gives the scene its material back.
    Dynamic().QueueRemoval(pObject);
    // Queueing alone changes nothing in the scene; the removal happens here.
    Dynamic().ProcessQueues();
    EXPECT_EQ(handler.GetScene()->getMaterialFromIndex(nIndex), nullptr);
    EXPECT_EQ(handler.GetScene()->getNbActors(), 0u);
    EXPECT_EQ(Dynamic().GetMaterialEntryCount(), 0);
}

// Each fault lets some part of the object be built before the addition fails, so the checks show
// that the earlier parts are taken back: actors, materials and joints in the scene, and the
// store's own tables.
TEST_F(StoreTest, AFailedAdditionLeavesNothingInTheSceneOrTheTables)
{
    enum EFault
    {
        SAME_ACTORS,
        STATIC_END,
        BAD_MATERIAL,
    };
    const struct
    {
        const char* pszName;
        EFault fault;
    } CASES[] = {{"a spherical joint with one actor at both ends", SAME_ACTORS},
                 {"a spherical joint to a static actor", STATIC_END},
                 {"a material with negative friction", BAD_MATERIAL}};
    for (const auto& c : CASES)
    {
        CPhysicsObjectBase& description = NewDescription();
        auto* pMaterial = new CPhysicsMaterial();
        // Negative friction is what the material fault consists of; the other cases use values
        // that are accepted, so that the joint alone fails.
        pMaterial->SetValues(0.1f, c.fault == BAD_MATERIAL ? -1.0f : 0.5f, 0.5f);
        auto* pGood = new CPhysicsMaterial();
        // The good material goes in ahead of the bad one, so there is one to take back when the
        // second is refused. The other cases have no use for it and delete it.
        if (c.fault == BAD_MATERIAL)
            description.AddMaterial(pGood);
        else
            delete pGood;
        description.AddMaterial(pMaterial);
        CPhysicsActor* pFirst = AddActor(description, NxVec3(0.0f, 0.0f, 0.0f));
        CPhysicsActor* pSecond = AddActor(description, NxVec3(50.0f, 0.0f, 0.0f), 0, true, c.fault == STATIC_END);
        auto* pJoint = new CPhysicsJoint();
        pJoint->SetKind(CPhysicsJoint::KIND_SPHERICAL);
        pJoint->SetFirstActorId(pFirst->GetId());
        // Naming the first actor at both ends makes the joint degenerate; the second actor is
        // still in the description but unconnected.
        pJoint->SetSecondActorId(c.fault == SAME_ACTORS ? pFirst->GetId() : pSecond->GetId());
        description.AddJoint(pJoint);
        // A refused object stays with the caller, so the test holds it in a unique_ptr; an object
        // that enters is left to the store.
        std::unique_ptr<CPhysicsObjectBase> pObject(
            CreatePhysicsObject(description, CPhysicsObjectBase::KIND_TERRAIN_PIECE, 0, nullptr));
        EXPECT_FALSE(Dynamic().AddObjectToScene(pObject.get(), false, nullptr)) << c.pszName;
        EXPECT_FALSE(Dynamic().Contains(pObject.get())) << c.pszName;
        EXPECT_EQ(handler.GetScene()->getNbActors(), 0u) << c.pszName;
        // The one material left is the scene's default, which is there without any object.
        EXPECT_EQ(handler.GetScene()->getNbMaterials(), 1u) << c.pszName;
        EXPECT_EQ(handler.GetScene()->getNbJoints(), 0u) << c.pszName;
        EXPECT_EQ(Dynamic().GetSceneActor(pObject->GetActor(0)->GetId()), nullptr) << c.pszName;
        EXPECT_EQ(Dynamic().GetMaterialEntryCount(), 0) << c.pszName;
        EXPECT_EQ(Dynamic().GetJointEntryCount(), 0) << c.pszName;
    }
}

TEST_F(StoreTest, AJointBetweenTwoBodiesEntersAndLeavesWithItsObject)
{
    CPhysicsObjectBase& description = NewDescription();
    CPhysicsActor* pFirst = AddActor(description, NxVec3(0.0f, 0.0f, 0.0f));
    CPhysicsActor* pSecond = AddActor(description, NxVec3(50.0f, 0.0f, 0.0f));
    auto* pJoint = new CPhysicsJoint();
    pJoint->SetKind(CPhysicsJoint::KIND_SPHERICAL);
    pJoint->SetFirstActorId(pFirst->GetId());
    pJoint->SetSecondActorId(pSecond->GetId());
    // Both anchors name the same point in space: 0 + 25 from the first actor and 50 - 25 from the
    // second, so the joint starts without strain.
    pJoint->SetLocalAnchor(0, NxVec3(25.0f, 0.0f, 0.0f));
    pJoint->SetLocalAnchor(1, NxVec3(-25.0f, 0.0f, 0.0f));
    description.AddJoint(pJoint);
    auto* pObject = CreatePhysicsObject(description, CPhysicsObjectBase::KIND_TERRAIN_PIECE, 0, nullptr);
    ASSERT_TRUE(Dynamic().AddObjectToScene(pObject, false, nullptr));
    EXPECT_EQ(handler.GetScene()->getNbJoints(), 1u);
    EXPECT_EQ(Dynamic().GetJointEntryCount(), 1);
    // The two hang together: they fall as one.
    for (int i = 0; i < 10; ++i)
        handler.Step(50);
    // Falling alone would not change the gap, so this checks that the joint neither pulls the
    // bodies together nor drives them apart over half a second.
    const NxVec3 vGap = SceneActor(Dynamic(), *pObject, 1)->getGlobalPosition() - SceneActor(Dynamic(), *pObject, 0)->getGlobalPosition();
    EXPECT_NEAR(vGap.magnitude(), 50.0f, 1.0f);
    Dynamic().QueueRemoval(pObject);
    // A step of no length still works off the queues, so the removal takes effect without moving
    // anything.
    handler.Step(0);
    EXPECT_EQ(handler.GetScene()->getNbJoints(), 0u);
    EXPECT_EQ(handler.GetScene()->getNbActors(), 0u);
    EXPECT_EQ(Dynamic().GetJointEntryCount(), 0);
}

// Follows one unit from the queue to its removal. The lifetime of 20000 starts when the unit
// enters the store, Update counts it down, and reaching zero only marks the unit as expired: it
// stays in the store until it is queued for removal.
TEST_F(StoreTest, QueuesHoldAnObjectOnceAndTheAdditionOfAQueuedUnitStartsItsLifetime)
{
    CPhysicsObjectBase& description = NewDescription();
    AddActor(description, NxVec3(0.0f, 0.0f, 0.0f));
    CTestUpdater updater;
    // The owner is passed as an untyped pointer elsewhere, so the cast fixes which base the
    // address refers to before the type is lost.
    auto* pUnit = CreatePhysicsObject(description, CPhysicsObjectBase::KIND_UNIT, 0, static_cast<IPhysicsUpdater*>(&updater));
    EXPECT_EQ(Dynamic().QueueAdding(pUnit), 0);
    // -1 reports that the object is already waiting; the first call gave its place, 0.
    EXPECT_EQ(Dynamic().QueueAdding(pUnit), -1);
    EXPECT_TRUE(Dynamic().IsQueuedForAdding(pUnit));
    Dynamic().ProcessQueues();
    EXPECT_EQ(Dynamic().GetObjectCount(), 1);
    EXPECT_FALSE(Dynamic().HasExpired(pUnit));
    ASSERT_EQ(Dynamic().GetLifetimes().size(), 1u);
    EXPECT_EQ(Dynamic().GetLifetimes()[0].second, 20000u);
    // Leaves 20000 - 19999 = 1, the last value that does not count as expired.
    Dynamic().Update(19999);
    EXPECT_FALSE(Dynamic().HasExpired(pUnit));
    // More than the 1 that is left: the unsigned lifetime must stop at 0 and not wrap round to a
    // huge value.
    Dynamic().Update(6001);
    EXPECT_TRUE(Dynamic().HasExpired(pUnit));
    EXPECT_EQ(Dynamic().GetLifetimes()[0].second, 0u);
    EXPECT_EQ(Dynamic().QueueRemoval(pUnit), 0);
    EXPECT_EQ(Dynamic().QueueRemoval(pUnit), -1);
    Dynamic().ProcessQueues();
    EXPECT_EQ(Dynamic().GetObjectCount(), 0);
    EXPECT_TRUE(Dynamic().GetLifetimes().empty());
    // A lifetime set again is replaced, not added.
    int nOther = 0;
    // The address serves purely as a key. The store holds no such object, yet a lifetime can be
    // set for it.
    const auto* pKey = reinterpret_cast<const CPhysicsObjectBase*>(&nOther);
    EXPECT_TRUE(Dynamic().SetLifetime(pKey, 5));
    // False means that an entry was there already and took the new value.
    EXPECT_FALSE(Dynamic().SetLifetime(pKey, 7));
    EXPECT_EQ(Dynamic().GetLifetimes().size(), 1u);
    EXPECT_FALSE(Dynamic().HasExpired(nullptr));
}

// A force is kept by actor id. If the id has no body at an update, the force loses its retry mark
// and stays; if there is still none at the next, it is dropped.
TEST_F(StoreTest, AForceWaitsOneFrameForItsActorAndIsDroppedAfterThat)
{
    CPhysicsObjectBase& description = NewDescription();
    // Without shapes the actor gets no body in the scene, though its object enters the store, so a
    // force on it can never land.
    CPhysicsActor* pBare = AddActor(description, NxVec3(0.0f, 0.0f, 0.0f), 0, false);
    auto* pEmpty = CreatePhysicsObject(description, CPhysicsObjectBase::KIND_TERRAIN_PIECE, 0, nullptr);
    ASSERT_TRUE(Dynamic().AddObjectToScene(pEmpty, false, nullptr));
    EXPECT_EQ(Dynamic().GetSceneActor(pEmpty->GetActor(0)->GetId()), nullptr);
    EXPECT_EQ(handler.GetScene()->getNbActors(), 0u);
    handler.AddForceToActor(pEmpty->GetActor(0)->GetId(), NxVec3(1.0f, 0.0f, 0.0f));
    Dynamic().Update(10);
    ASSERT_EQ(Dynamic().GetForces().size(), 1u);
    // The single retry is used up, and the next update is the last this force sees.
    EXPECT_EQ(Dynamic().GetForces()[0].bRetry, 0);
    Dynamic().Update(10);
    EXPECT_TRUE(Dynamic().GetForces().empty());
    (void)pBare;

    // An object queued in the same frame as its force: the force meets it one frame later.
    CPhysicsObjectBase& bodied = NewDescription();
    AddActor(bodied, NxVec3(0.0f, 0.0f, 0.0f));
    auto* pQueued = CreatePhysicsObject(bodied, CPhysicsObjectBase::KIND_TERRAIN_PIECE, 0, nullptr);
    Dynamic().QueueAdding(pQueued);
    handler.AddForceToActor(pQueued->GetActor(0)->GetId(), NxVec3(1000.0f, 0.0f, 0.0f));
    // The object is still queued, so the force finds no body and waits. Once ProcessQueues has
    // brought the object in, the second update hands the force over and the list is empty because
    // it was applied, not because it was dropped.
    Dynamic().Update(10);
    EXPECT_EQ(Dynamic().GetForces().size(), 1u);
    Dynamic().ProcessQueues();
    Dynamic().Update(10);
    EXPECT_TRUE(Dynamic().GetForces().empty());
    // The force becomes velocity only when the scene is simulated; the positive x speed is what
    // tells an applied force from a dropped one.
    handler.Step(50);
    EXPECT_GT(SceneActor(Dynamic(), *pQueued)->getLinearVelocity().x, 0.0f);
}

// Two objects that must be refused stand in the queue ahead of a good one, so a failure that
// stopped the queue would keep the good one out.
TEST_F(StoreTest, AnObjectOfUnknownKindOrOneThatCannotEnterLeavesTheQueueWithALine)
{
    CLogged log;
    CPhysicsObjectBase& description = NewDescription();
    AddActor(description, NxVec3(0.0f, 0.0f, 0.0f));
    auto* pStrange = CreatePhysicsObject(description, CPhysicsObjectBase::KIND_TERRAIN_PIECE, 0, nullptr);
    pStrange->SetKind(7);
    // A unit needs an updater as its owner; with null it has a known kind but cannot enter.
    auto* pNoUpdater = CreatePhysicsObject(description, CPhysicsObjectBase::KIND_UNIT, 0, nullptr);
    auto* pGood = CreatePhysicsObject(description, CPhysicsObjectBase::KIND_TERRAIN_PIECE, 0, nullptr);
    Dynamic().QueueAdding(pStrange);
    // Gives the strange object an entry outside the queue, to show that its lifetime goes with it.
    Dynamic().SetLifetime(pStrange, 100);
    Dynamic().QueueAdding(pNoUpdater);
    Dynamic().QueueAdding(pGood);
    Dynamic().ProcessQueues();
    EXPECT_TRUE(Dynamic().GetAddQueue().empty());
    EXPECT_EQ(Dynamic().GetObjectCount(), 1);
    EXPECT_TRUE(Dynamic().Contains(pGood));
    EXPECT_TRUE(Dynamic().GetLifetimes().empty());
    EXPECT_EQ(handler.GetScene()->getNbActors(), 1u);
    EXPECT_NE(log.Text().find("object of unknown kind 7 deleted"), std::string::npos);
    EXPECT_NE(log.Text().find("object of kind 1 could not enter the scene"), std::string::npos);
}

// The object is in the store, in the removal queue and in the lifetime list when RemoveObject is
// called, and must be gone from all three. An entry left in a queue would point at freed memory
// after the delete below.
TEST_F(StoreTest, RemovingAnObjectTakesItOutOfEverythingAndTheCallerKeepsIt)
{
    CPhysicsObjectBase& description = NewDescription();
    AddActor(description, NxVec3(0.0f, 0.0f, 0.0f));
    auto* pObject = CreatePhysicsObject(description, CPhysicsObjectBase::KIND_BUILDING, 0, nullptr);
    ASSERT_TRUE(Dynamic().AddObjectToScene(pObject, false, nullptr));
    // A second addition of the same object is refused and leaves the first in place.
    EXPECT_FALSE(Dynamic().AddObjectToScene(pObject, false, nullptr));
    Dynamic().SetLifetime(pObject, 10);
    Dynamic().QueueRemoval(pObject);
    // Fetched while the object is still in the scene; the pointer must not be used after
    // RemoveObject, which releases the actor.
    NxActor* pActor = SceneActor(Dynamic(), *pObject);
    EXPECT_EQ(Dynamic().FindObjectByActor(pActor), pObject);
    EXPECT_EQ(Dynamic().FindObjectByShape(pActor->getShapes()[0]), pObject);
    EXPECT_EQ(Level().FindObjectByActor(pActor), nullptr);
    handler.RemoveObject(pObject);
    EXPECT_FALSE(Dynamic().Contains(pObject));
    EXPECT_TRUE(Dynamic().GetRemovalQueue().empty());
    EXPECT_TRUE(Dynamic().GetLifetimes().empty());
    EXPECT_EQ(handler.GetScene()->getNbActors(), 0u);
    // RemoveObject only detaches, so the test frees the object itself.
    delete pObject;
}

TEST_F(StoreTest, TheCopyOfAPositionMovesEveryBodyOfTheObject)
{
    CPhysicsObjectBase& description = NewDescription();
    AddActor(description, NxVec3(0.0f, 0.0f, 0.0f));
    // This actor has no shapes and so no body; the move has to get past an actor that is not in
    // the scene.
    AddActor(description, NxVec3(40.0f, 0.0f, 0.0f), 0, false);
    auto* pObject = CreatePhysicsObject(description, CPhysicsObjectBase::KIND_TERRAIN_PIECE, 0, nullptr);
    ASSERT_TRUE(Level().AddObjectToScene(pObject, false, nullptr));
    // The matrix gives the new place itself, not an offset: the body ends at (5, 6, 7).
    Level().SetObjectPosition(pObject, Translation(5.0f, 6.0f, 7.0f));
    EXPECT_EQ(SceneActor(Level(), *pObject)->getGlobalPosition(), NxVec3(5.0f, 6.0f, 7.0f));
}
