// The runtime layer's guarantees, each shown by a small scene stepped and observed.

#include "RuntimeSceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The expected drops are computed from this value, so it has to equal the gravity that
// CRuntimeScene sets. Gravity pulls towards -z.
constexpr NxReal kGravity = 98.1f;

int CountTriggers(const CRecordingTriggerReport& report, NxTriggerStatus status)
{
    int n = 0;
    // A status is a single value and is compared whole, unlike the contact events below, which are
    // bits.
    for (const SRecordedTrigger& t : report.aTriggers)
        n += t.status == status;
    return n;
}

int CountContacts(const CRecordingContactReport& report, NxU32 nEvent)
{
    int n = 0;
    // One record may carry several event bits and then counts for each of them, so the bit is
    // tested instead of comparing the whole mask.
    for (const SRecordedContact& c : report.aContacts)
        n += (c.nEvents & nEvent) != 0;
    return n;
}

// A flat ground box whose top is at z = 0.
NxActor* AddGround(CRuntimeScene& scene)
{
    // Group 4 is part of the set-up: the contact tests count on its pairs with groups 10 and 12
    // being flagged and its pair with group 5 not.
    return scene.AddBox(NxVec3(0.0f, 0.0f, -10.0f), NxVec3(500.0f, 500.0f, 10.0f), false, 4);
}
} // namespace

TEST(RuntimeLayer, TheSDKIsMadeForItsVersionAloneAndStartsFromTheDefaults)
{
    EXPECT_EQ(NX_PHYSICS_SDK_VERSION, 34013184u);
    NxSDKCreateError error = NXCE_NO_ERROR;
    // A wrong version must give both a null SDK and a reason. The error starts as NXCE_NO_ERROR,
    // so the value checked next was written by this call.
    EXPECT_EQ(NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION + 1, nullptr, nullptr, NxPhysicsSDKDesc(), &error), nullptr);
    EXPECT_EQ(error, NXCE_WRONG_VERSION);
    NxPhysicsSDK* pSDK = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
    ASSERT_NE(pSDK, nullptr);
    // The handler doubles the skin width to its 0.05.
    EXPECT_FLOAT_EQ(pSDK->getParameter(NX_SKIN_WIDTH) * 2.0f, 0.05f);
    EXPECT_EQ(pSDK->getParameter(NX_TRIGGER_TRIGGER_CALLBACK), 1.0f);
    // A parameter number outside the known ones reads as 0 and cannot be set, rather than touching
    // memory beyond the table.
    EXPECT_EQ(pSDK->getParameter(static_cast<NxParameter>(500)), 0.0f);
    EXPECT_FALSE(pSDK->setParameter(static_cast<NxParameter>(-1), 1.0f));
    // No CRuntimeScene is used here, so the test has to release the SDK itself.
    pSDK->release();
}

TEST(RuntimeLayer, AFreeFallOfOneSecondDropsHalfOfGravityWithinTheStepError)
{
    CRuntimeScene scene;
    NxActor* pStone = scene.AddSphere(NxVec3(0.0f, 0.0f, 1000.0f), 1.0f, true);
    // Twenty frames of 0.05 s make one second, run as 80 substeps of 0.0125 s.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(scene.Step(0.05f));
    const NxReal fDrop = 1000.0f - pStone->getGlobalPosition().z;
    // Semi-implicit steps of h fall g h T / 2 further than the exact 49.05.
    EXPECT_NEAR(fDrop, 49.05f, kGravity * 0.0125f / 2.0f + 0.01f);
    // The velocity is updated before the position, so the body falls 0.61 too far, about 49.66.
    // Updating the position first would give about 48.44, which the tolerance above lets through;
    // this line tells the two apart.
    EXPECT_GT(fDrop, 49.05f);
    // The velocity has no such error: 80 substeps each add 98.1 * 0.0125, which sums to 98.1.
    EXPECT_NEAR(pStone->getLinearVelocity().z, -kGravity, 0.01f);
}

TEST(RuntimeLayer, AFrameRunsAsEqualSubstepsOfAtMostTheMaximumStep)
{
    // From rest, n substeps of h fall g h^2 n (n + 1) / 2: the drop shows the count.
    struct SCase
    {
        NxReal fFrame;
        int nSubsteps;
    };
    // With substeps of at most 0.0125 s, 0.05 needs four and 0.03 needs three of 0.01. A frame of
    // 0.2 would need sixteen, but the count stops at four, so there each substep grows to 0.05 s.
    for (const SCase& c : {SCase{0.05f, 4}, SCase{0.025f, 2}, SCase{0.03f, 3}, SCase{0.01f, 1}, SCase{0.2f, 4}})
    {
        CRuntimeScene scene;
        NxActor* pStone = scene.AddSphere(NxVec3(0.0f, 0.0f, 0.0f), 1.0f, true);
        scene.Step(c.fFrame);
        const NxReal h = c.fFrame / static_cast<float>(c.nSubsteps);
        // For the frame of 0.05, h is 0.0125 and the drop is 98.1 * 0.00015625 * 20 / 2 = 0.153. A
        // single step of 0.05 would drop 0.245, so a wrong count is far outside the tolerance.
        const NxReal fExpected = kGravity * h * h * static_cast<float>(c.nSubsteps * (c.nSubsteps + 1)) / 2.0f;
        EXPECT_NEAR(-pStone->getGlobalPosition().z, fExpected, fExpected * 1e-4f) << c.fFrame;
    }
}

TEST(RuntimeLayer, NothingSimulatedMeansNoResultsAndAZeroFrameMovesNothing)
{
    CRuntimeScene scene;
    NxActor* pStone = scene.AddSphere(NxVec3(0.0f, 0.0f, 10.0f), 1.0f, true);
    // The call asks to wait, yet with nothing started it has to return false at once instead of
    // blocking.
    EXPECT_FALSE(scene.pScene->fetchResults(NX_RIGID_BODY_FINISHED, true));
    // A frame of zero length is still a frame: it is simulated and its results are fetched. They
    // can be fetched only once, so the call below returns false again.
    EXPECT_TRUE(scene.Step(0.0f));
    EXPECT_EQ(pStone->getGlobalPosition().z, 10.0f);
    EXPECT_FALSE(scene.pScene->fetchResults(NX_RIGID_BODY_FINISHED, true));
}

TEST(RuntimeLayer, AStoneReportsTouchOnFlaggedGroupPairsOnly)
{
    CRuntimeScene scene;
    AddGround(scene);
    NxActor* pFlagged = scene.AddSphere(NxVec3(0.0f, 0.0f, 20.0f), 2.0f, true, 12);
    NxActor* pUnflagged = scene.AddSphere(NxVec3(100.0f, 0.0f, 20.0f), 2.0f, true, 5);
    // Two seconds are enough: the 18 units down to the ground take about 0.6 s.
    for (int i = 0; i < 40; ++i)
        scene.Step();
    // The unflagged stone must be lying on the ground as well, otherwise its silence would prove
    // nothing about the flags.
    ASSERT_NEAR(pUnflagged->getGlobalPosition().z, 2.0f, 0.5f);
    // Exactly one record for 40 frames: the start of touch is told once, and the resting contact
    // after it adds nothing.
    ASSERT_EQ(scene.contacts.aContacts.size(), 1u);
    const SRecordedContact& start = scene.contacts.aContacts[0];
    EXPECT_EQ(start.nEvents, static_cast<NxU32>(NX_NOTIFY_ON_START_TOUCH));
    // The ground came first, so it is the pair's first actor.
    EXPECT_EQ(start.pActors[1], pFlagged);
    EXPECT_EQ(start.pActors[0]->getGroup(), 4);
    EXPECT_NEAR(start.vFirstPoint.z, 0.0f, 0.5f);
    EXPECT_NEAR(start.vFirstPoint.x, 0.0f, 0.5f);

    // Thrown up again, the stone ends its touch once, and starts one more on landing.
    pFlagged->setLinearVelocity(NxVec3(0.0f, 0.0f, 200.0f));
    // At 200 units a second the stone is back after about 4.1 s, so the five seconds stepped here
    // hold one flight and one landing.
    for (int i = 0; i < 100; ++i)
        scene.Step();
    EXPECT_EQ(CountContacts(scene.contacts, NX_NOTIFY_ON_END_TOUCH), 1);
    // The count includes the first landing, since the report keeps its records from the start of
    // the test.
    EXPECT_EQ(CountContacts(scene.contacts, NX_NOTIFY_ON_START_TOUCH), 2);
    EXPECT_EQ(scene.contacts.aContacts[1].nEvents, static_cast<NxU32>(NX_NOTIFY_ON_END_TOUCH));
}

TEST(RuntimeLayer, APairFlaggedForStartAloneNeverReportsItsEnd)
{
    CRuntimeScene scene;
    scene.AddBox(NxVec3(0.0f, 0.0f, -10.0f), NxVec3(50.0f, 50.0f, 10.0f), false, 11);
    NxActor* pStone = scene.AddSphere(NxVec3(0.0f, 0.0f, 10.0f), 2.0f, true, 12);
    // The stone falls 8 units in about 0.4 s, so it lies on the box well before the second is
    // over.
    for (int i = 0; i < 20; ++i)
        scene.Step();
    // Five frames at 300 units a second carry it some 70 units up. The touch has certainly ended,
    // so the missing report comes from the flags.
    pStone->setLinearVelocity(NxVec3(0.0f, 0.0f, 300.0f));
    for (int i = 0; i < 5; ++i)
        scene.Step();
    // Static group 11 against the stone: (12, 11) has start of touch only.
    EXPECT_EQ(CountContacts(scene.contacts, NX_NOTIFY_ON_START_TOUCH), 1);
    EXPECT_EQ(CountContacts(scene.contacts, NX_NOTIFY_ON_END_TOUCH), 0);
}

TEST(RuntimeLayer, ABodyPassingThroughATriggerEntersOnceStaysAndLeavesOnce)
{
    CRuntimeScene scene;
    NxActor* pTrigger = scene.AddBox(NxVec3(0.0f, 0.0f, 0.0f), NxVec3(10.0f, 10.0f, 10.0f), false, 1,
                                     NX_TRIGGER_ENABLE);
    NxActor* pBody = scene.AddSphere(NxVec3(-30.0f, 0.0f, 0.0f), 1.0f, true, 10);
    // Without gravity the body keeps to the x axis and leaves through the far face, not through
    // the bottom.
    pBody->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    pBody->setLinearVelocity(NxVec3(100.0f, 0.0f, 0.0f));
    // The body covers 5 units a frame and ends at x = 50, well past x = 11, where its surface
    // leaves the trigger.
    for (int i = 0; i < 16; ++i)
        scene.Step();
    ASSERT_GT(pBody->getGlobalPosition().x, 20.0f);
    const std::vector<SRecordedTrigger>& a = scene.triggers.aTriggers;
    // An ASSERT because front() and back() below must not be called on an empty vector.
    ASSERT_GE(a.size(), 3u);
    EXPECT_EQ(a.front().status, NX_TRIGGER_STATUS_ON_ENTER);
    EXPECT_EQ(a.back().status, NX_TRIGGER_STATUS_ON_LEAVE);
    EXPECT_EQ(CountTriggers(scene.triggers, NX_TRIGGER_STATUS_ON_ENTER), 1);
    EXPECT_EQ(CountTriggers(scene.triggers, NX_TRIGGER_STATUS_ON_LEAVE), 1);
    // Twenty-two units at five a frame: a stay in each frame between.
    EXPECT_GE(CountTriggers(scene.triggers, NX_TRIGGER_STATUS_ON_STAY), 3);
    for (const SRecordedTrigger& t : a)
    {
        // The trigger's shape comes first and the entering shape second in each report, whichever
        // of them moves.
        EXPECT_EQ(t.pTrigger, pTrigger->getShapes()[0]);
        EXPECT_EQ(t.pOther, pBody->getShapes()[0]);
    }
    // The trigger stopped nothing.
    EXPECT_NEAR(pBody->getLinearVelocity().x, 100.0f, 1e-3f);
}

TEST(RuntimeLayer, EveryStepInsideATriggerReportsAStay)
{
    CRuntimeScene scene;
    scene.AddBox(NxVec3(0.0f, 0.0f, 0.0f), NxVec3(10.0f, 10.0f, 10000.0f), false, 1, NX_TRIGGER_ENABLE);
    NxActor* pBody = scene.AddSphere(NxVec3(0.0f, 0.0f, 0.0f), 1.0f, true, 10);
    pBody->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    // The entering frame reports only the enter. The stays begin with the next frame, which is why
    // 30 further frames give exactly 30 of them.
    scene.Step();
    EXPECT_EQ(CountTriggers(scene.triggers, NX_TRIGGER_STATUS_ON_ENTER), 1);
    for (int i = 0; i < 30; ++i)
        scene.Step();
    // Asleep or not, the body is still inside.
    EXPECT_EQ(CountTriggers(scene.triggers, NX_TRIGGER_STATUS_ON_STAY), 30);
    EXPECT_EQ(CountTriggers(scene.triggers, NX_TRIGGER_STATUS_ON_LEAVE), 0);
}

TEST(RuntimeLayer, TwoTriggersAndAStaticActorNeverReportToATrigger)
{
    CRuntimeScene scene;
    scene.AddBox(NxVec3(0.0f, 0.0f, 0.0f), NxVec3(10.0f, 10.0f, 10.0f), false, 1, NX_TRIGGER_ENABLE);
    // A dynamic actor whose one shape is a trigger, a static solid one, both inside the box.
    NxActor* pMovingTrigger = scene.AddSphere(NxVec3(0.0f, 0.0f, 0.0f), 3.0f, true, 2, NX_TRIGGER_ENABLE);
    pMovingTrigger->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    // The solid sphere spans x from 3 to 7, well inside the trigger, so only its being static
    // keeps it from being reported.
    scene.AddSphere(NxVec3(5.0f, 0.0f, 0.0f), 2.0f, false, 3);
    for (int i = 0; i < 10; ++i)
        scene.Step();
    // An empty list rules out enter, stay and leave alike.
    EXPECT_TRUE(scene.triggers.aTriggers.empty());
}

TEST(RuntimeLayer, ABodyComesToRestAndASmoothImpulseWakesIt)
{
    CRuntimeScene scene;
    AddGround(scene);
    NxActor* pBox = scene.AddBox(NxVec3(0.0f, 0.0f, 5.0f), NxVec3(3.0f, 3.0f, 3.0f), true, 10);
    int nSteps = 0;
    // The limit of 200 frames, 10 s, keeps a body that does not settle from hanging the test; the
    // ASSERT after the loop then reports it.
    while (!pBox->isSleeping() && nSteps < 200)
    {
        scene.Step();
        ++nSteps;
    }
    ASSERT_TRUE(pBox->isSleeping()) << "still awake after 10 s";
    // The box's half height is 3, so its centre rests at z = 3. The tolerance leaves room for the
    // skin width and the solver.
    EXPECT_NEAR(pBox->getGlobalPosition().z, 3.0f, 0.3f);
    EXPECT_LE(pBox->getLinearVelocity().magnitude(), pBox->getSleepLinearVelocity());
    EXPECT_FLOAT_EQ(pBox->getSleepLinearVelocity(), 1.5f);
    EXPECT_FLOAT_EQ(pBox->getSleepAngularVelocity(), 1.4f);

    // Scaled by the mass, the impulse changes the speed by 100 units a second whatever the box
    // weighs. The last argument asks for the sleeping body to be woken.
    pBox->addForce(NxVec3(0.0f, 0.0f, 100.0f * pBox->getMass()), NX_SMOOTH_IMPULSE, true);
    EXPECT_FALSE(pBox->isSleeping());
    scene.Step();
    // One frame of 0.05 s at up to 100 units a second lifts the box by less than 5 units, from
    // about 3 to beyond 5. Had it slept on, it would still be at 3.
    EXPECT_GT(pBox->getGlobalPosition().z, 5.0f);
}

TEST(RuntimeLayer, AFastSmallSphereStopsAtAThinBoxOnlyWithContinuousCollision)
{
    for (bool bContinuous : {false, true})
    {
        CRuntimeScene scene;
        scene.AddBox(NxVec3(0.0f, 0.0f, 0.0f), NxVec3(0.5f, 50.0f, 50.0f), false, 4);
        NxActor* pBullet = scene.AddSphere(NxVec3(-20.0f, 0.0f, 0.0f), 1.0f, true, 10);
        pBullet->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
        if (bContinuous)
        {
            // The skeleton is two points inside the sphere, whose radius of 1 is more than their
            // distance of 0.87 from the centre. It has no triangles.
            const NxVec3 aPoints[2] = {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
            NxSimpleTriangleMesh skeleton;
            skeleton.numVertices = 2;
            skeleton.pointStrideBytes = sizeof(NxVec3);
            skeleton.points = aPoints;
            pBullet->getShapes()[0]->setCCDSkeleton(scene.pSDK->createCCDSkeleton(skeleton));
            pBullet->getShapes()[0]->setFlag(NX_SF_DYNAMIC_DYNAMIC_CCD, true);
            // The threshold is what switches the test on: the bullet moves far more than 1 in a
            // substep, while the huge value in the other branch is out of its reach.
            pBullet->setCCDMotionThreshold(1.0f);
        }
        else
            pBullet->setCCDMotionThreshold(100000000.0f);
        // 40 units a substep against a wall one unit thick.
        pBullet->setLinearVelocity(NxVec3(3200.0f, 0.0f, 0.0f));
        for (int i = 0; i < 4; ++i)
            scene.Step();
        // Stopped means still on the side it came from. Unhindered, 16 substeps of 40 units take
        // it to x = 620.
        if (bContinuous)
            EXPECT_LT(pBullet->getGlobalPosition().x, 0.0f);
        else
            EXPECT_GT(pBullet->getGlobalPosition().x, 100.0f);
    }
}

TEST(RuntimeLayer, BodiesRestOnAHeightfieldAtItsSampledHeights)
{
    CRuntimeScene scene;
    // 5 x 5 samples, 20 units apart: high (40) in rows 3 and 4 of columns 0 and 1, low (10)
    // elsewhere, so a swap of rows and columns would show.
    std::vector<NxHeightFieldSample> aSamples(25);
    // The samples are stored row after row: row r, column c is at r * 5 + c, so row 3, column 1 is
    // sample 16.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            aSamples[static_cast<std::size_t>(r * 5 + c)].height = (r >= 3 && c <= 1) ? 40 : 10;
    NxHeightFieldDesc fieldDesc;
    fieldDesc.nbRows = 5;
    fieldDesc.nbColumns = 5;
    fieldDesc.sampleStride = sizeof(NxHeightFieldSample);
    fieldDesc.samples = aSamples.data();
    // Negative, so the field is solid downwards from its surface, not upwards.
    fieldDesc.verticalExtent = -10000.0f;
    NxHeightField* pField = scene.pSDK->createHeightField(fieldDesc);
    ASSERT_NE(pField, nullptr);
    NxHeightFieldShapeDesc shape;
    shape.heightField = pField;
    shape.rowScale = 20.0f;
    shape.columnScale = 20.0f;
    shape.shapeFlags = NX_SF_VISUALIZATION | NX_SF_FEATURE_INDICES;
    NxActorDesc ground;
    ground.shapes.push_back(&shape);
    // Rows along world y, heights along z, columns along x; the first sample at the corner.
    const NxReal aRotation[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
    ground.globalPose.M.setRowMajor(aRotation);
    ground.globalPose.t = NxVec3(1000.0f, 2000.0f, 0.0f);
    NxActor* pGround = scene.pScene->createActor(ground);
    ASSERT_NE(pGround, nullptr);
    pGround->setGroup(4);
    EXPECT_EQ(pGround->getShapes()[0]->getType(), NX_SHAPE_HEIGHTFIELD);

    // Over the cell between rows 3 and 4, columns 0 and 1 (high), and rows 0 and 1, columns 3
    // and 4 (low).
    NxActor* pHigh = scene.AddBox(NxVec3(1010.0f, 2070.0f, 60.0f), NxVec3(2.0f, 2.0f, 2.0f), true, 10);
    NxActor* pLow = scene.AddBox(NxVec3(1070.0f, 2010.0f, 60.0f), NxVec3(2.0f, 2.0f, 2.0f), true, 10);
    for (int i = 0; i < 60; ++i)
        scene.Step();
    // Sampled height plus the box's half height: 40 + 2 here and 10 + 2 for the other box.
    EXPECT_NEAR(pHigh->getGlobalPosition().z, 42.0f, 0.3f);
    EXPECT_NEAR(pLow->getGlobalPosition().z, 12.0f, 0.3f);
    // One touch for each box, though a heightfield is made of many triangles: the report is for
    // the pair of actors.
    EXPECT_EQ(CountContacts(scene.contacts, NX_NOTIFY_ON_START_TOUCH), 2);
}

TEST(RuntimeLayer, AJointHoldsUnderItsLimitAndBreaksBeyondIt)
{
    CRuntimeScene scene;
    NxActor* pHeld = scene.AddBox(NxVec3(0.0f, 0.0f, 100.0f), NxVec3(2.0f, 2.0f, 2.0f), true, 10);
    NxActor* pBroken = scene.AddBox(NxVec3(50.0f, 0.0f, 100.0f), NxVec3(2.0f, 2.0f, 2.0f), true, 10);
    // The weight is m g; the weak joint holds a tenth of it.
    const NxReal fWeight = pHeld->getMass() * kGravity;
    auto attach = [&](NxActor* pActor, NxReal fMaxForce) {
        NxFixedJointDesc desc;
        // The second actor is left null, which fixes the box to the world. The anchor is on the
        // middle of its top face, 2 above the centre.
        desc.actor[0] = pActor;
        desc.maxForce = fMaxForce;
        desc.maxTorque = fMaxForce;
        NxGetUtilLib()->NxJointDesc_SetGlobalAnchor(desc, pActor->getGlobalPosition() + NxVec3(0.0f, 0.0f, 2.0f));
        NxGetUtilLib()->NxJointDesc_SetGlobalAxis(desc, NxVec3(0.0f, 0.0f, 1.0f));
        return scene.pScene->createJoint(desc);
    };
    // NX_MAX_REAL as the limit makes the joint unbreakable in practice.
    NxJoint* pStrong = attach(pHeld, NX_MAX_REAL);
    NxJoint* pWeak = attach(pBroken, 0.1f * fWeight);
    ASSERT_NE(pStrong, nullptr);
    ASSERT_NE(pWeak, nullptr);
    EXPECT_EQ(scene.pScene->getNbJoints(), 2u);
    for (int i = 0; i < 20; ++i)
        scene.Step();
    EXPECT_EQ(pStrong->getState(), NX_JS_SIMULATING);
    EXPECT_EQ(pWeak->getState(), NX_JS_BROKEN);
    EXPECT_NEAR(pHeld->getGlobalPosition().z, 100.0f, 0.5f);
    // One second of free fall from 100 ends near 51, so being below 60 means the joint broke
    // almost at once and no longer held the box.
    EXPECT_LT(pBroken->getGlobalPosition().z, 60.0f);
}

TEST(RuntimeLayer, InvalidJointsAreRefused)
{
    CRuntimeScene scene;
    NxActor* pBox = scene.AddBox(NxVec3(0.0f, 0.0f, 10.0f), NxVec3(1.0f, 1.0f, 1.0f), true);
    NxSphericalJointDesc same;
    // Each descriptor breaks one rule. Here a body would be joined to itself; the next names no
    // actor at all, which would join the world to the world.
    same.actor[0] = same.actor[1] = pBox;
    EXPECT_EQ(scene.pScene->createJoint(same), nullptr);
    NxRevoluteJointDesc world;
    EXPECT_EQ(scene.pScene->createJoint(world), nullptr);
    NxRevoluteJointDesc skewed;
    skewed.actor[0] = pBox;
    // Only the axis is turned; the normal keeps its default along x, so the two are no longer at
    // right angles.
    skewed.localAxis[0] = NxVec3(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(scene.pScene->createJoint(skewed), nullptr);
    EXPECT_EQ(scene.pScene->getNbJoints(), 0u);
}

TEST(RuntimeLayer, ReleasingAnActorReleasesItsJoints)
{
    CRuntimeScene scene;
    NxActor* pA = scene.AddBox(NxVec3(0.0f, 0.0f, 10.0f), NxVec3(1.0f, 1.0f, 1.0f), true);
    NxActor* pB = scene.AddBox(NxVec3(3.0f, 0.0f, 10.0f), NxVec3(1.0f, 1.0f, 1.0f), true);
    NxSphericalJointDesc desc;
    desc.actor[0] = pA;
    desc.actor[1] = pB;
    ASSERT_NE(scene.pScene->createJoint(desc), nullptr);
    // The joint goes with either of its actors, so pB stays in the scene without it.
    scene.pScene->releaseActor(*pA);
    EXPECT_EQ(scene.pScene->getNbJoints(), 0u);
    EXPECT_EQ(scene.pScene->getNbActors(), 1u);
    // The step shows that the solver no longer follows a joint to the released actor.
    scene.Step();
}

TEST(RuntimeLayer, ShapesComeBackInTheDescriptorsOrder)
{
    CRuntimeScene scene;
    NxBoxShapeDesc box;
    NxSphereShapeDesc sphere;
    sphere.localPose.t = NxVec3(0.0f, 0.0f, 3.0f);
    NxCapsuleShapeDesc capsule;
    // The trigger flag is added to the default flags with |=, so the others stay set.
    capsule.shapeFlags |= NX_TRIGGER_ENABLE;
    NxSphereShapeDesc last;
    last.radius = 0.5f;
    NxBodyDesc body;
    NxActorDesc desc;
    desc.body = &body;
    desc.density = 1.0f;
    // The shapes are of mixed types with a trigger between solid ones, so a scene that grouped
    // them by type or kept triggers apart would return another order. The descriptors are locals,
    // needed only until createActor returns.
    desc.shapes = {&box, &capsule, &sphere, &last};
    NxActor* pActor = scene.pScene->createActor(desc);
    ASSERT_NE(pActor, nullptr);
    ASSERT_EQ(pActor->getNbShapes(), 4u);
    const NxShapeType aTypes[4] = {NX_SHAPE_BOX, NX_SHAPE_CAPSULE, NX_SHAPE_SPHERE, NX_SHAPE_SPHERE};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(pActor->getShapes()[i]->getType(), aTypes[i]);
        EXPECT_EQ(&pActor->getShapes()[i]->getActor(), pActor);
        // The SDK's doubled skin width for shapes that left theirs unset.
        EXPECT_FLOAT_EQ(pActor->getShapes()[i]->getSkinWidth(), 0.05f);
    }
    // The radius tells the two spheres apart; their type alone would not show a swap.
    EXPECT_FLOAT_EQ(pActor->getShapes()[3]->isSphere()->getRadius(), 0.5f);
    EXPECT_EQ(pActor->getShapes()[2]->getLocalPose().t, NxVec3(0.0f, 0.0f, 3.0f));
    // isSphere is a checked cast: it gives null for a shape of another type.
    EXPECT_EQ(pActor->getShapes()[0]->isSphere(), nullptr);
    // Mass from the density and the volumes: 8 + 4/3 pi (1 + 1/8) + pi (1 + 4/3) for the capsule.
    EXPECT_NEAR(pActor->getMass(), 8.0f + 4.18879f * 1.125f + 3.14159f * (1.0f + 4.0f / 3.0f), 1e-3f);
}

TEST(RuntimeLayer, InvalidDescriptorsCreateNothing)
{
    CRuntimeScene scene;
    NxMaterialDesc material;
    EXPECT_TRUE(material.isValid());
    // Each row breaks one limit: a negative static friction, a negative dynamic friction, then a
    // restitution below 0 and one above 1.
    for (auto [fStatic, fDynamic, fRestitution] : {std::tuple{-0.1f, 0.5f, 0.5f}, std::tuple{0.5f, -0.01f, 0.5f},
                                                   std::tuple{0.5f, 0.5f, -0.1f}, std::tuple{0.5f, 0.5f, 1.1f}})
    {
        material.staticFriction = fStatic;
        material.dynamicFriction = fDynamic;
        material.restitution = fRestitution;
        EXPECT_FALSE(material.isValid());
        EXPECT_EQ(scene.pScene->createMaterial(material), nullptr);
    }
    NxConvexShapeDesc convex;
    EXPECT_FALSE(convex.isValid());
    NxClothDesc cloth;
    EXPECT_FALSE(cloth.isValid());
    EXPECT_EQ(scene.pScene->createCloth(cloth), nullptr);
    NxActorDesc actor;
    // An invalid shape makes the whole actor invalid; it is not created without that shape.
    actor.shapes.push_back(&convex);
    EXPECT_EQ(scene.pScene->createActor(actor), nullptr);
    NxActorDesc empty;
    EXPECT_EQ(scene.pScene->createActor(empty), nullptr);
    // A body needs a density or a mass.
    NxSphereShapeDesc sphere;
    NxBodyDesc body;
    NxActorDesc weightless;
    weightless.shapes.push_back(&sphere);
    weightless.body = &body;
    EXPECT_EQ(scene.pScene->createActor(weightless), nullptr);
    // The refused actors leave nothing half made in the scene.
    EXPECT_EQ(scene.pScene->getNbActors(), 0u);
}

TEST(RuntimeLayer, MaterialsTakeTheLowestFree16BitIndex)
{
    CRuntimeScene scene;
    NxMaterialDesc desc;
    NxMaterial* pFirst = scene.pScene->createMaterial(desc);
    NxMaterial* pSecond = scene.pScene->createMaterial(desc);
    // Index 0 belongs to the default material, so the first one made gets 1.
    EXPECT_EQ(pFirst->getMaterialIndex(), 1);
    EXPECT_EQ(pSecond->getMaterialIndex(), 2);
    scene.pScene->releaseMaterial(*pFirst);
    EXPECT_EQ(scene.pScene->getMaterialFromIndex(1), nullptr);
    // The freed index is used again before 3 is handed out. From the release on, pFirst must not
    // be used.
    EXPECT_EQ(scene.pScene->createMaterial(desc)->getMaterialIndex(), 1);
    // The default material stays.
    scene.pScene->releaseMaterial(*scene.pScene->getMaterialFromIndex(0));
    EXPECT_NE(scene.pScene->getMaterialFromIndex(0), nullptr);
    EXPECT_FLOAT_EQ(scene.pScene->getMaterialFromIndex(0)->getDynamicFriction(), 0.9f);
}

TEST(RuntimeLayer, ConvexCookingMakesTheHullOfThePointsAndRefusesAFlatOne)
{
    CRuntimeScene scene;
    std::vector<NxVec3> aPoints;
    // The three low bits of i choose the signs of x, y and z, which gives the corners of a cube of
    // side 4 and so a volume of 64.
    for (int i = 0; i < 8; ++i)
        aPoints.push_back(NxVec3((i & 1) ? 2.0f : -2.0f, (i & 2) ? 2.0f : -2.0f, (i & 4) ? 2.0f : -2.0f));
    aPoints.push_back(NxVec3(0.5f, 0.5f, 0.5f)); // inside
    NxConvexMeshDesc desc;
    desc.numVertices = static_cast<NxU32>(aPoints.size());
    desc.pointStrideBytes = sizeof(NxVec3);
    desc.points = aPoints.data();
    desc.flags = NX_CF_COMPUTE_CONVEX;
    // The cooking library has to be started before the first cook call and is closed at the end of
    // the test.
    ASSERT_TRUE(NxInitCooking());
    MemoryWriteBuffer cooked;
    ASSERT_TRUE(NxCookConvexMesh(desc, cooked));
    NxConvexMesh* pMesh = scene.pSDK->createConvexMesh(MemoryReadBuffer(cooked));
    ASSERT_NE(pMesh, nullptr);
    // Nine points go in and eight come out: the inner one is not part of the hull.
    EXPECT_EQ(pMesh->getCount(0, NX_ARRAY_VERTICES), 8u);
    EXPECT_NEAR(pMesh->getVolume(), 64.0f, 1e-3f);

    // A shape holds the mesh: the SDK keeps it until the shape is gone.
    NxConvexShapeDesc shape;
    shape.meshData = pMesh;
    NxActorDesc actor;
    actor.shapes.push_back(&shape);
    NxActor* pActor = scene.pScene->createActor(actor);
    ASSERT_NE(pActor, nullptr);
    // Refused while the shape still uses the mesh, and not remembered either: the same call has to
    // be made again after the actor is gone.
    scene.pSDK->releaseConvexMesh(*pMesh);
    EXPECT_EQ(scene.pSDK->getNbConvexMeshes(), 1u);
    scene.pScene->releaseActor(*pActor);
    scene.pSDK->releaseConvexMesh(*pMesh);
    EXPECT_EQ(scene.pSDK->getNbConvexMeshes(), 0u);

    // With z set to 0 all points lie in one plane, so the hull would have no volume and cooking
    // must fail.
    for (NxVec3& v : aPoints)
        v.z = 0.0f;
    MemoryWriteBuffer flat;
    EXPECT_FALSE(NxCookConvexMesh(desc, flat));
    // Bytes that are no cooked mesh make none.
    const NxU8 aJunk[12] = {1, 2, 3};
    EXPECT_EQ(scene.pSDK->createConvexMesh(MemoryReadBuffer(aJunk, sizeof(aJunk))), nullptr);
    // Well-formed convex data is still refused as a cloth mesh, so the loader checks the kind and
    // not just that the bytes were cooked.
    EXPECT_EQ(scene.pSDK->createClothMesh(MemoryReadBuffer(cooked)), nullptr);
    NxCloseCooking();
}

namespace
{
// A square cloth of n x n vertices, side units wide, in the xy plane at height z.
struct SClothGrid
{
    // nSide must be at least 2, as the spacing divides by nSide - 1. Five vertices over 20 units
    // are 5 apart.
    SClothGrid(int nSide, NxReal fSize, NxReal fHeight)
    {
        // Vertex (i, j) is at j * nSide + i, so the first nSide vertices are the row at y = 0. The
        // hanging test relies on this.
        for (int j = 0; j < nSide; ++j)
            for (int i = 0; i < nSide; ++i)
                aPoints.push_back(NxVec3(fSize * static_cast<float>(i) / static_cast<float>(nSide - 1),
                                         fSize * static_cast<float>(j) / static_cast<float>(nSide - 1), fHeight));
        for (int j = 0; j + 1 < nSide; ++j)
            for (int i = 0; i + 1 < nSide; ++i)
            {
                const NxU32 a = static_cast<NxU32>(j * nSide + i);
                const NxU32 b = a + 1;
                const NxU32 c = a + static_cast<NxU32>(nSide);
                // Two triangles for each cell, both turning the same way. In a grid of 5 the first
                // cell gives (0, 1, 5) and (1, 6, 5), and the whole grid has 32 triangles.
                aIndices.insert(aIndices.end(), {a, b, c, b, c + 1, c});
            }
    }
    NxClothMesh* Cook(NxPhysicsSDK& sdk) const
    {
        NxClothMeshDesc desc;
        desc.numVertices = static_cast<NxU32>(aPoints.size());
        desc.numTriangles = static_cast<NxU32>(aIndices.size() / 3);
        desc.pointStrideBytes = sizeof(NxVec3);
        desc.triangleStrideBytes = 3 * sizeof(NxU32);
        desc.points = aPoints.data();
        desc.triangles = aIndices.data();
        MemoryWriteBuffer cooked;
        // Null tells the caller that cooking failed; the tests assert on the mesh before or
        // through the cloth made from it.
        if (!NxCookClothMesh(desc, cooked))
            return nullptr;
        return sdk.createClothMesh(MemoryReadBuffer(cooked));
    }
    std::vector<NxVec3> aPoints;
    std::vector<NxU32> aIndices;
};

struct SClothBuffers
{
    explicit SClothBuffers(NxU32 n) : aPositions(n), aNormals(n) {}
    // The result points into this object's own vectors and counter, which the runtime writes while
    // the scene steps. The buffers therefore must not be copied, resized or destroyed while a
    // cloth still fills them.
    NxMeshData MeshData()
    {
        NxMeshData data;
        data.verticesPosBegin = aPositions.data();
        data.verticesNormalBegin = aNormals.data();
        data.verticesPosByteStride = data.verticesNormalByteStride = sizeof(NxVec3);
        data.maxVertices = static_cast<NxU32>(aPositions.size());
        data.numVerticesPtr = &nWritten;
        return data;
    }
    std::vector<NxVec3> aPositions;
    std::vector<NxVec3> aNormals;
    NxU32 nWritten = 0;
};
} // namespace

TEST(RuntimeLayer, AClothFallsEvenWithItsGravityFlagOffAndFillsItsBuffers)
{
    CRuntimeScene scene;
    const SClothGrid grid(5, 20.0f, 0.0f);
    SClothBuffers buffers(25);
    NxClothDesc desc;
    desc.clothMesh = grid.Cook(*scene.pSDK);
    ASSERT_NE(desc.clothMesh, nullptr);
    desc.meshData = buffers.MeshData();
    desc.globalPose.t = NxVec3(0.0f, 0.0f, 500.0f);
    // Clears the default flags, gravity among them; the cloth has to fall all the same.
    desc.flags = 0;
    NxCloth* pCloth = scene.pScene->createCloth(desc);
    ASSERT_NE(pCloth, nullptr);
    EXPECT_EQ(scene.pScene->getNbCloths(), 1u);
    for (int i = 0; i < 10; ++i)
        scene.Step();
    EXPECT_EQ(buffers.nWritten, 25u);
    // Half a second of fall in world positions.
    for (const NxVec3& p : buffers.aPositions)
        EXPECT_LT(p.z, 500.0f - 0.4f * 0.5f * kGravity * 0.25f);
    EXPECT_EQ(pCloth->getMeshData().maxVertices, 25u);
}

TEST(RuntimeLayer, AClothHangsFromItsShapeAndMovesNoBody)
{
    CRuntimeScene scene;
    // A rod along x holding the cloth's first row, and a resting box under the cloth.
    NxActor* pRod = scene.AddBox(NxVec3(10.0f, 0.0f, 100.0f), NxVec3(12.0f, 1.0f, 1.0f), false, 3);
    AddGround(scene);
    NxActor* pBox = scene.AddBox(NxVec3(10.0f, 10.0f, 2.0f), NxVec3(6.0f, 6.0f, 2.0f), true, 10);
    const SClothGrid grid(5, 20.0f, 100.0f);
    SClothBuffers buffers(25);
    NxClothDesc desc;
    desc.clothMesh = grid.Cook(*scene.pSDK);
    desc.meshData = buffers.MeshData();
    NxCloth* pCloth = scene.pScene->createCloth(desc);
    ASSERT_NE(pCloth, nullptr);
    // Only vertices inside the shape are held. The rod covers y from -1 to 1, which takes in the
    // row at y = 0 and misses the next one at y = 5.
    pCloth->attachToShape(pRod->getShapes()[0], 0);
    EXPECT_TRUE(pCloth->isAttachedTo(*pRod->getShapes()[0]));
    for (int i = 0; i < 60; ++i)
        scene.Step();
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(buffers.aPositions[static_cast<std::size_t>(i)].z, 100.0f, 1e-3f) << i;
    // The free rows hang below the rod; the cloth is not lost.
    for (std::size_t i = 5; i < 25; ++i)
    {
        EXPECT_LT(buffers.aPositions[i].z, 99.0f) << i;
        // The cloth is 20 long, so its lower edge should hang near z = 80; 60 leaves room for
        // stretch but not for a cloth that came loose.
        EXPECT_GT(buffers.aPositions[i].z, 60.0f) << i;
    }
    // The box rests where it would without the cloth (at 2, or asleep a hair lower).
    EXPECT_NEAR(pBox->getGlobalPosition().z, 2.0f, 0.1f);
}

namespace
{
// A small busy scene: ground, a stack, stones, a hinge, a trigger.
std::vector<NxMat34> RunBusyScene()
{
    CRuntimeScene scene;
    AddGround(scene);
    scene.AddBox(NxVec3(0.0f, 0.0f, 0.0f), NxVec3(30.0f, 30.0f, 100.0f), false, 1, NX_TRIGGER_ENABLE);
    std::vector<NxActor*> aBodies;
    // Each box is 6 high and 6.5 above the one before, and shifted by 0.3, so the stack first
    // drops together and leans by 1.2 at the top.
    for (int i = 0; i < 5; ++i)
        aBodies.push_back(scene.AddBox(NxVec3(0.3f * static_cast<float>(i), 0.0f, 3.0f + 6.5f * static_cast<float>(i)),
                                       NxVec3(3.0f, 3.0f, 3.0f), true, 11));
    for (int i = 0; i < 3; ++i)
    {
        NxActor* pStone = scene.AddSphere(NxVec3(-80.0f + 5.0f * static_cast<float>(i), 1.0f, 20.0f), 2.0f, true, 12);
        pStone->setLinearVelocity(NxVec3(150.0f, 0.0f, 40.0f));
        aBodies.push_back(pStone);
    }
    NxRevoluteJointDesc hinge;
    // Only one actor is named, so the top box hinges on the world, with half a radian of play to
    // either side about y.
    hinge.actor[0] = aBodies[4];
    hinge.flags = NX_RJF_LIMIT_ENABLED | NX_RJF_SPRING_ENABLED;
    hinge.limit.low.value = -0.5f;
    hinge.limit.high.value = 0.5f;
    hinge.spring.spring = 50.0f;
    NxGetUtilLib()->NxJointDesc_SetGlobalAnchor(hinge, aBodies[4]->getGlobalPosition() + NxVec3(0.0f, 0.0f, 3.0f));
    NxGetUtilLib()->NxJointDesc_SetGlobalAxis(hinge, NxVec3(0.0f, 1.0f, 0.0f));
    scene.pScene->createJoint(hinge);
    // The frames run from 0.010 to 0.049 s, which covers one to four substeps, and the pattern
    // starts again at i = 40. Both runs get the same sequence.
    for (int i = 0; i < 60; ++i)
        scene.Step(0.01f + 0.001f * static_cast<float>(i % 40));
    // The poses are copied out because the actors end with the scene.
    std::vector<NxMat34> aPoses;
    for (NxActor* pBody : aBodies)
        aPoses.push_back(pBody->getGlobalPose());
    // Without contacts and triggers the comparison would say little, so the scene has to prove
    // that it was busy.
    EXPECT_FALSE(scene.contacts.aContacts.empty());
    EXPECT_FALSE(scene.triggers.aTriggers.empty());
    return aPoses;
}
} // namespace

TEST(RuntimeLayer, TheSameSceneInTwoWorldsGivesTheSameBits)
{
    const std::vector<NxMat34> a = RunBusyScene();
    const std::vector<NxMat34> b = RunBusyScene();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(std::memcmp(&a[i], &b[i], sizeof(NxMat34)), 0) << i;
}

TEST(RuntimeLayer, TheDebugRenderableShowsTheShapesOnlyWhenAskedFor)
{
    CRuntimeScene scene;
    EXPECT_EQ(scene.pScene->getDebugRenderable()->getNbLines(), 0u);
    scene.AddBox(NxVec3(0.0f, 0.0f, 0.0f), NxVec3(1.0f, 1.0f, 1.0f), false);
    const NxDebugRenderable* pRenderable = scene.pScene->getDebugRenderable();
    // A box has twelve edges, so at least twelve lines are needed to draw it.
    EXPECT_GE(pRenderable->getNbLines(), 12u);
    // The top byte of the colour is its alpha; a line with 0 there could be drawn invisibly.
    for (NxU32 i = 0; i < pRenderable->getNbLines(); ++i)
        EXPECT_EQ(pRenderable->getLines()[i].color >> 24, 0xFFu);
    scene.pSDK->setParameter(NX_VISUALIZE_COLLISION_SHAPES, 0.0f);
    // The renderable is asked for anew, since the change of the parameter shows in what the call
    // returns now.
    EXPECT_EQ(scene.pScene->getDebugRenderable()->getNbLines(), 0u);
}

TEST(RuntimeLayer, TheUtilityBoxHasEightCornersAndTwelveOutwardTriangles)
{
    NxBox box;
    box.center = NxVec3(1.0f, 2.0f, 3.0f);
    box.extents = NxVec3(1.0f, 2.0f, 3.0f);
    NxVec3 aCorners[8];
    ASSERT_TRUE(NxGetUtilLib()->NxComputeBoxPoints(box, aCorners));
    // The corners run from the centre minus the extents, (0, 0, 0), to the centre plus them, (2,
    // 4, 6).
    EXPECT_EQ(aCorners[0], NxVec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(aCorners[7], NxVec3(2.0f, 4.0f, 6.0f));
    const NxU32* pTriangles = NxGetUtilLib()->NxGetBoxTriangles();
    for (int t = 0; t < 12; ++t)
    {
        const NxVec3 a = aCorners[pTriangles[3 * t]];
        // The cross product of two edges follows the order of the corners. The vector from the
        // box's centre to a corner of the face leans outwards, so a positive dot product means
        // that the triangle faces out.
        const NxVec3 n = (aCorners[pTriangles[3 * t + 1]] - a).cross(aCorners[pTriangles[3 * t + 2]] - a);
        EXPECT_GT(n.dot(a - box.center), 0.0f) << t;
    }
}

TEST(RuntimeLayer, UserDataStaysWithItsActor)
{
    CRuntimeScene scene;
    int nMark = 1;
    NxActor* pActor = scene.AddSphere(NxVec3(0.0f, 0.0f, 0.0f), 1.0f, true);
    // The pointer starts as null, so code can tell an actor that nobody marked. The runtime only
    // carries it; nMark stays the test's own.
    EXPECT_EQ(pActor->userData, nullptr);
    pActor->userData = &nMark;
    scene.Step();
    EXPECT_EQ(scene.pScene->getActors()[0]->userData, &nMark);
}
