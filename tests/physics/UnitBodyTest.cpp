// Soldiers' bodies: the committed descriptions per body kind, the updater's frames and
// overrides, the master unit's instance, and a body that follows its soldier, is thrown by an
// impulse and goes with him.

#include "UnitBodyFixture.h"

#include "physics/PhysicsActor.h"
#include "physics/PhysicsObjectBase.h"
#include "physics/PhysicsObjectUnit.h"
#include "platform/physx/PhysicsSDK.h"
#include "system/forces/units/RenderUnitMachine.h"

#include <string>

namespace
{
// D3DXMatrixTranslation puts the offset in the fourth row, so the tests read x, y and z back from
// m[3][0], m[3][1] and m[3][2].
D3DXMATRIX At(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

// The tests tell two roles apart: 1 is the single trigger part, 0 an ordinary part of the jointed
// body.
int CountRole(const CPhysicsObjectBase& object, std::uint32_t nRole)
{
    int n = 0;
    for (int i = 0; i < object.GetActorCount(); ++i)
        n += object.GetActor(i)->GetRole() == nRole ? 1 : 0;
    return n;
}
} // namespace

TEST_F(UnitBodyTest, EachBodyKindsFileGivesATriggerPartAndAJointedBodyOnItsFrames)
{
    for (int nKind = 0; nKind < CHierarchyMeshUpdaterBody::BODY_KINDS; ++nKind)
    {
        SCOPED_TRACE(nKind);
        const CMasterUnitBase* pMaster = CMasterUnitBase::GetBodyMasterUnit(nKind);
        ASSERT_NE(pMaster, nullptr);
        const CPhysicsObjectBase& body = *pMaster->GetPhysicsDescription();
        const auto& aTree = CHierarchyMeshUpdaterBody::GetFrameTree(nKind);
        EXPECT_EQ(CountRole(body, 1), 1);
        EXPECT_EQ(CountRole(body, 0), static_cast<int>(aTree.size()));
        // A tree of n frames has n - 1 links, so each part but the root needs one joint to hang
        // on.
        EXPECT_EQ(body.GetJointCount(), static_cast<int>(aTree.size()) - 1);
        // Every actor follows a frame of its kind's tree; the ordinary ones one each, in order.
        int nOrdinary = 0;
        for (int i = 0; i < body.GetActorCount(); ++i)
        {
            const CPhysicsActor& actor = *body.GetActor(i);
            ASSERT_EQ(actor.GetBones().size(), 1u) << i;
            // Only ordinary parts advance nOrdinary, so the trigger part may stand anywhere in the
            // actor list without shifting the comparison. Frames are compared by address, which
            // means the loaded description must point into the very tree that GetFrameTree
            // returns.
            if (actor.GetRole() == 0)
            {
                EXPECT_EQ(actor.GetBones()[0].pFrame, &aTree[static_cast<std::size_t>(nOrdinary++)]) << i;
            }
        }
    }
    // Valid kinds run from 0 to BODY_KINDS - 1; the values just outside either end give null.
    EXPECT_EQ(CMasterUnitBase::GetBodyMasterUnit(-1), nullptr);
    EXPECT_EQ(CMasterUnitBase::GetBodyMasterUnit(CHierarchyMeshUpdaterBody::BODY_KINDS), nullptr);
}

TEST_F(UnitBodyTest, AMissingOrBrokenBodyFileGivesNoMasterUnitAndNoBodies)
{
    // The edits touch only the copy that SetUp put in the current folder. Kind 1 loses its file;
    // kind 2 gets a copy of kind 0's file cut to 40 bytes. Kind 0 still loads below, so the cut
    // alone explains why kind 2 fails.
    std::filesystem::remove("Bodies/Body1.phx");
    std::filesystem::copy_file("Bodies/Body0.phx", "Bodies/Body2.phx", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file("Bodies/Body2.phx", 40);
    // Drops master units loaded before the edits, so that the lookups below meet the changed
    // files.
    CMasterUnitBase::ReleaseBodyMasterUnits();
    EXPECT_NE(CMasterUnitBase::GetBodyMasterUnit(0), nullptr);
    EXPECT_EQ(CMasterUnitBase::GetBodyMasterUnit(1), nullptr);
    EXPECT_EQ(CMasterUnitBase::GetBodyMasterUnit(2), nullptr);
    CUnit unit;
    // The fight kind picks the body kind, here the one whose file is gone, so no body can be made
    // for this soldier.
    unit.m_Properties.m_nFightKind = 1;
    EXPECT_EQ(CHeadlessUnitBody::Create(&unit), nullptr);
}

TEST_F(UnitBodyTest, TheMasterUnitsInstanceIsARole1BodyOfTheUpdater)
{
    const CMasterUnitBase& master = *CMasterUnitBase::GetBodyMasterUnit(1);
    CHierarchyMeshUpdaterBody updater(1);
    // Without an updater there is nothing for the instance to follow, and none is made.
    EXPECT_EQ(master.CreatePhysicsInstance(nullptr), nullptr);
    // The caller owns the new instance, hence the unique_ptr; the updater is declared earlier and
    // so outlives it.
    std::unique_ptr<CPhysicsObjectBase> pInstance(master.CreatePhysicsInstance(&updater));
    ASSERT_NE(pInstance, nullptr);
    EXPECT_EQ(pInstance->GetKind(), CPhysicsObjectBase::KIND_UNIT);
    EXPECT_EQ(pInstance->GetOwnerLink(), &updater);
    EXPECT_EQ(pInstance->GetTemplate(), master.GetPhysicsDescription());
    // The description also holds the jointed parts, but the instance takes over just the trigger
    // part.
    EXPECT_EQ(pInstance->GetActorCount(), 1);
    EXPECT_EQ(CountRole(*pInstance, 1), 1);
    // A default-constructed master unit has no description to copy from, so even a valid updater
    // gets nothing.
    CMasterUnitBase empty;
    EXPECT_EQ(empty.CreatePhysicsInstance(&updater), nullptr);
}

TEST_F(UnitBodyTest, TheUpdatersFramesFollowThePlacementAndTakeOverridesOnlyWhilePhysicsDrives)
{
    CHierarchyMeshUpdaterBody updater(1);
    const auto& aTree = CHierarchyMeshUpdaterBody::GetFrameTree(1);
    // A frame is named by the address of its tree entry. The entries used here are 0 for the
    // pelvis and 2 for the head.
    const void* pHead = &aTree[2];
    const D3DXMATRIX mStand = At(100.0f, 50.0f, 0.0f);
    updater.Animate(&mStand, nullptr);
    // Pelvis 9 up, spine 6 above it, head 6 above that.
    EXPECT_FLOAT_EQ(updater.GetFrameMatrix(pHead)->m[3][0], 100.0f);
    // The heights add up along the chain: 9 + 6 + 6 = 21, on a placement at height 0.
    EXPECT_FLOAT_EQ(updater.GetFrameMatrix(pHead)->m[3][2], 21.0f);
    D3DXMATRIX mHeld = At(1.0f, 2.0f, 3.0f);
    // The updater keeps the pointer and not a copy, as the address check below shows, so the
    // matrix must live as long as the override. The two calls after it change nothing: a null
    // matrix neither adds nor clears an override, and an address outside the tree is no frame. The
    // count stays at 1.
    updater.SetOverrideMatrix(pHead, &mHeld);
    updater.SetOverrideMatrix(pHead, nullptr);
    updater.SetOverrideMatrix(&mHeld, &mHeld);
    EXPECT_EQ(updater.GetOverrideCount(), 1);
    // An override is stored at once but stays without effect until the ragdoll switch goes on.
    EXPECT_NE(updater.GetFrameMatrix(pHead), &mHeld);
    updater.SetRagdoll(true);
    EXPECT_EQ(updater.GetFrameMatrix(pHead), &mHeld);
    // Leaving ragdoll also drops the stored overrides, so a later throw doesn't start from old
    // matrices.
    updater.SetRagdoll(false);
    EXPECT_EQ(updater.GetOverrideCount(), 0);
    updater.SetFrozen(true);
    const D3DXMATRIX mOrigin = At(0.0f, 0.0f, 0.0f);
    // A frozen updater ignores the new placement: the head stays at x = 100 instead of moving to
    // 0.
    updater.Animate(&mOrigin, nullptr);
    EXPECT_FLOAT_EQ(updater.GetFrameMatrix(pHead)->m[3][0], 100.0f);
    EXPECT_EQ(updater.GetFrameMatrix(&mHeld), nullptr);
    D3DXMATRIX mFound;
    EXPECT_EQ(updater.FindFrame("Head", mFound), pHead);
    EXPECT_EQ(updater.FindFrame("Tail", mFound), nullptr);
    // An unknown kind stands on foot.
    EXPECT_EQ(CHierarchyMeshUpdaterBody(7).GetBodyKind(), 1);
}

TEST_F(UnitBodyTest, ASoldierCarriesABodyThatFollowsHimAndEntersTheLevelAsATriggerPart)
{
    CForm* pForm = MakeTroop(PlayerA(), 2, 300.0f, 200.0f);
    CHeadlessUnitBody* pBody = BodyOf(*pForm, 0);
    ASSERT_NE(pBody, nullptr);
    CUnit* pUnit = pForm->GetUnit(0);
    EXPECT_EQ(pBody->GetHierarchyUpdater().GetBodyKind(), static_cast<int>(pUnit->m_Properties.m_nFightKind));
    CPhysicsObjectBase* pObject = pBody->GetPhysicsObject();
    ASSERT_NE(pObject, nullptr);
    EXPECT_EQ(static_cast<CPhysicsObjectUnit*>(pObject)->GetRenderUnit(), pBody);
    // The body must be in the scene before the update below, or there would be no scene actor to
    // look up. Entering as a trigger part neither starts ragdoll nor knocks the soldier down.
    ASSERT_TRUE(Level().AddObjectToScene(pObject, true, pBody->GetUpdater()));
    EXPECT_FALSE(pBody->GetHierarchyUpdater().IsRagdoll());
    EXPECT_EQ(pUnit->GetKnockdownTimer(), 0.0f);
    // The soldier moves from (300, 200) to (320, 210); the render unit's update has to carry both
    // the scene actor and the frames along.
    PlaceRenderUnit(*pUnit->GetRenderUnit(), SPositionDir(320.0f, 210.0f, 0.0f));
    pUnit->GetRenderUnit()->Update(20, true);
    const NxActor* pActor = Level().GetSceneActor(pObject->GetActor(0)->GetId());
    ASSERT_NE(pActor, nullptr);
    EXPECT_FLOAT_EQ(pActor->getGlobalPosition().x, 320.0f);
    EXPECT_FLOAT_EQ(pActor->getGlobalPosition().y, 210.0f);
    // This takes the soldier to be of body kind 1, since a frame is found by its address in that
    // kind's tree.
    const void* pPelvis = &CHierarchyMeshUpdaterBody::GetFrameTree(1)[0];
    EXPECT_FLOAT_EQ(pBody->GetHierarchyUpdater().GetFrameMatrix(pPelvis)->m[3][0], 320.0f);
}

TEST_F(UnitBodyTest, AnImpulseThrowsTheBodyOnlyWithTheBattlesRagdollSwitchOn)
{
    // The throw must work the same for a body already in the level store and for one that was
    // never added to a store.
    for (const bool bListed : {true, false})
    {
        SCOPED_TRACE(bListed);
        CForm* pForm = MakeTroop(PlayerA(), 1, 300.0f, 200.0f);
        CUnit* pUnit = pForm->GetUnit(0);
        CHeadlessUnitBody* pBody = BodyOf(*pForm, 0);
        ASSERT_NE(pBody, nullptr);
        CPhysicsObjectBase* pLevelBody = pBody->GetPhysicsObject();
        if (bListed)
        {
            ASSERT_TRUE(Level().AddObjectToScene(pLevelBody, true, pBody->GetUpdater()));
        }
        // With the switch off the impulse is refused and the body keeps its object.
        m_pCore->SetRagDollPhysics(false);
        EXPECT_FALSE(pBody->ApplyImpulse(D3DXVECTOR3(1.0f, 0.0f, 0.0f), 5000.0f));
        EXPECT_EQ(pBody->GetPhysicsObject(), pLevelBody);
        m_pCore->SetRagDollPhysics(true);
        // Both counts are read just before the throw and compared as differences, because the
        // second pass runs in the same battle as the first.
        const int nReapplied = pBody->GetReapplyCount();
        const std::size_t nForces = Dynamic().GetForces().size();
        pUnit->GetRenderUnit()->ApplyImpulse(VECTOR(2.0f, 0.0f, 0.0f), 5000.0f);
        EXPECT_EQ(pBody->GetReapplyCount(), nReapplied + 1);
        CPhysicsObjectBase* pThrown = pBody->GetPhysicsObject();
        // The throw gives the body a new object. From here on the test uses pLevelBody only as a
        // key for the store lookup and doesn't read through it.
        ASSERT_NE(pThrown, pLevelBody);
        // The new object waits in the dynamic store's queue, with one force per actor, until the
        // handler steps.
        EXPECT_TRUE(Dynamic().IsQueuedForAdding(pThrown));
        EXPECT_EQ(Dynamic().GetForces().size(), nForces + static_cast<std::size_t>(pThrown->GetActorCount()));
        for (int nStep = 0; nStep < 3; ++nStep)
            m_pHandler->Step(20);
        // After the steps the trigger body is out of the level store and the thrown one, made of
        // ordinary parts alone, is in the dynamic store.
        EXPECT_FALSE(Level().Contains(pLevelBody));
        ASSERT_TRUE(Dynamic().Contains(pThrown));
        EXPECT_EQ(CountRole(*pThrown, 0), pThrown->GetActorCount());
        EXPECT_TRUE(pBody->GetHierarchyUpdater().IsRagdoll());
        EXPECT_EQ(pUnit->GetKnockdownTimer(), 100000.0f);
        EXPECT_FALSE(Dynamic().HasExpired(pThrown));
        const NxActor* pPelvis = Dynamic().GetSceneActor(pThrown->GetActor(0)->GetId());
        ASSERT_NE(pPelvis, nullptr);
        // The impulse points along +x, so the pelvis gains speed in x and none in y.
        EXPECT_GT(pPelvis->getLinearVelocity().x, 0.0f);
        EXPECT_FLOAT_EQ(pPelvis->getLinearVelocity().y, 0.0f);
        // The dynamic store tells the render unit where the thrown body lies.
        EXPECT_FLOAT_EQ(pBody->GetThrownPosition().x, pPelvis->getGlobalPosition().x);
        // A second impulse pushes the thrown body again without another copy.
        EXPECT_TRUE(pBody->ApplyImpulse(D3DXVECTOR3(0.0f, 0.0f, 0.0f), 5000.0f));
        // The zero direction above still counts as a successful push, and the object stays the
        // same one.
        EXPECT_EQ(pBody->GetPhysicsObject(), pThrown);
    }
}

TEST_F(UnitBodyTest, KillingThroughTheBodyTakesTheSoldiersRemainingHitPoints)
{
    CForm* pForm = MakeTroop(PlayerA(), 2, 300.0f, 200.0f);
    // The kill reaches the body's own soldier alone; the other one in the same form must stay
    // alive.
    BodyOf(*pForm, 0)->KillUnit(SEBZES_FALL);
    EXPECT_FALSE(pForm->GetUnit(0)->IsAlive());
    EXPECT_TRUE(pForm->GetUnit(1)->IsAlive());
}

TEST_F(UnitBodyTest, ABodyGoesOutOfItsStoreWithItsSoldierAndForgetsAnObjectItsStoreFreed)
{
    CForm* pForm = MakeTroop(PlayerA(), 2, 300.0f, 200.0f);
    m_pCore->SetRagDollPhysics(true);
    // One body goes to each store: soldier 0's enters the level store, soldier 1's is thrown into
    // the dynamic one.
    ASSERT_TRUE(Level().AddObjectToScene(BodyOf(*pForm, 0)->GetPhysicsObject(), true, BodyOf(*pForm, 0)->GetUpdater()));
    ASSERT_TRUE(BodyOf(*pForm, 1)->ApplyImpulse(D3DXVECTOR3(1.0f, 0.0f, 0.0f), 100.0f));
    // The thrown body is only queued until this step; without it the dynamic store would still be
    // empty.
    m_pHandler->Step(20);
    ASSERT_EQ(Level().GetObjectCount(), 1);
    ASSERT_EQ(Dynamic().GetObjectCount(), 1);
    const int nActors = static_cast<int>(m_pHandler->GetScene()->getNbActors());
    // Taking the render unit away must remove its body from the store and its actors from the
    // scene, not just from the soldier.
    pForm->m_Units[0]->SetRenderUnit(nullptr);
    EXPECT_EQ(Level().GetObjectCount(), 0);
    EXPECT_LT(static_cast<int>(m_pHandler->GetScene()->getNbActors()), nActors);
    // A new level frees what the stores hold: the soldier's body then has none.
    m_pHandler->ReleaseSceneContents();
    m_pHandler->Initialize();
    // The soldier and his body outlive the freed object, so the body's pointer has to be cleared
    // or it would dangle.
    EXPECT_EQ(BodyOf(*pForm, 1)->GetPhysicsObject(), nullptr);
}
