/*
 * Builds a small physics world for the tests and records the contact and trigger events it
 * reports. The constructor creates the SDK, tunes it and then makes the scene, to which it hands
 * the two recorders. Tests add spheres and boxes, which go through one shared path that creates
 * the actor, and then advance time with Step. The recorders append to their vectors and leave
 * clearing them to the test.
 */
#include "RuntimeSceneFixture.h"

void CRecordingContactReport::onContactNotify(NxContactPair& pair, NxU32 nEvents)
{
    NxContactStreamIterator it(pair.stream);
    NxVec3 vPoint;
    // Points sit three levels deep in the stream: pair, patch, point. A contact without a point is
    // still recorded.
    if (it.goNextPair() && it.goNextPatch() && it.goNextPoint())
        vPoint = it.getPoint();
    aContacts.push_back({{pair.actors[0], pair.actors[1]}, nEvents, vPoint});
}

void CRecordingTriggerReport::onTrigger(NxShape& triggerShape, NxShape& otherShape, NxTriggerStatus status)
{
    aTriggers.push_back({&triggerShape, &otherShape, status});
}

CRuntimeScene::CRuntimeScene()
{
    pSDK = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
    pSDK->setParameter(NX_SKIN_WIDTH, pSDK->getParameter(NX_SKIN_WIDTH) * 2.0f);
    pSDK->setParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED, pSDK->getParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED) * 100.0f);
    pSDK->setParameter(NX_DEFAULT_SLEEP_ANG_VEL_SQUARED, pSDK->getParameter(NX_DEFAULT_SLEEP_ANG_VEL_SQUARED) * 100.0f);
    pSDK->setParameter(NX_BOUNCE_THRESHOLD, pSDK->getParameter(NX_BOUNCE_THRESHOLD) * 5.0f);
    pSDK->setParameter(NX_MAX_ANGULAR_VELOCITY, pSDK->getParameter(NX_MAX_ANGULAR_VELOCITY) * 10.0f);
    pSDK->setParameter(NX_VISUALIZATION_SCALE, 1.0f);
    pSDK->setParameter(NX_TRIGGER_TRIGGER_CALLBACK, 0.0f);
    pSDK->setParameter(NX_CONTINUOUS_CD, 1.0f);
    pSDK->setParameter(NX_CCD_EPSILON, 0.01f);
    pSDK->setParameter(NX_VISUALIZE_COLLISION_SHAPES, 1.0f);
    NxSceneDesc desc;
    desc.gravity = NxVec3(0.0f, 0.0f, -98.1f);
    desc.flags = NX_SF_SIMULATE_SEPARATE_THREAD | NX_SF_ENABLE_MULTITHREAD | NX_SF_DISABLE_SCENE_MUTEX;
    pScene = pSDK->createScene(desc);
    // Four substeps of 0.0125 s add up to 0.05 s, the default argument of Step.
    pScene->setTiming(0.0125f, 4, NX_TIMESTEP_VARIABLE);
    pScene->setUserTriggerReport(&triggers);
    pScene->setUserContactReport(&contacts);
    for (NxActorGroup n : {10, 11, 12, 13})
        pScene->setActorGroupPairFlags(4, n, NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_END_TOUCH);
    // This pair asks for the start of a touch alone, while the ground pairs above also report its
    // end.
    pScene->setActorGroupPairFlags(12, 11, NX_NOTIFY_ON_START_TOUCH);
    NxMaterial* pDefault = pScene->getMaterialFromIndex(0);
    pDefault->setRestitution(0.05f);
    pDefault->setStaticFriction(0.9f);
    pDefault->setDynamicFriction(0.9f);
}

CRuntimeScene::~CRuntimeScene()
{
    // The reports are members, so they outlive this call and the scene still has valid pointers
    // while the SDK goes down.
    pSDK->release();
}

NxActor* CRuntimeScene::AddActor(const NxVec3& vPosition, NxShapeDesc& shape, bool bDynamic, NxActorGroup nGroup)
{
    NxBodyDesc body;
    NxActorDesc desc;
    desc.shapes.push_back(&shape);
    desc.globalPose.t = vPosition;
    desc.density = 1.0f;
    // PhysX makes an actor without a body static.
    desc.body = bDynamic ? &body : nullptr;
    NxActor* pActor = pScene->createActor(desc);
    if (pActor)
    {
        pActor->setGroup(nGroup);
        pActor->clearBodyFlag(NX_BF_ENERGY_SLEEP_TEST);
    }
    return pActor;
}

NxActor* CRuntimeScene::AddSphere(const NxVec3& vPosition, NxReal fRadius, bool bDynamic, NxActorGroup nGroup, NxU32 nShapeFlags)
{
    NxSphereShapeDesc shape;
    shape.radius = fRadius;
    // The flags are added to the descriptor's defaults, so passing 0 leaves those untouched.
    shape.shapeFlags |= nShapeFlags;
    return AddActor(vPosition, shape, bDynamic, nGroup);
}

NxActor* CRuntimeScene::AddBox(const NxVec3& vPosition, const NxVec3& vHalfExtents, bool bDynamic, NxActorGroup nGroup,
                               NxU32 nShapeFlags)
{
    NxBoxShapeDesc shape;
    shape.dimensions = vHalfExtents;
    shape.shapeFlags |= nShapeFlags;
    return AddActor(vPosition, shape, bDynamic, nGroup);
}

bool CRuntimeScene::Step(NxReal fSeconds)
{
    pScene->simulate(fSeconds);
    pScene->flushStream();
    // With true the call blocks until the results are in, so a test can read poses and reports
    // straight after Step.
    return pScene->fetchResults(NX_RIGID_BODY_FINISHED, true);
}
