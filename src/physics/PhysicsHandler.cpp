/*
 * Runs the rigid-body world of a battle and moves physics objects between a level store and a
 * dynamic store. Step applies the stores' queues and the requests left by the previous step's
 * trigger reports, simulates, and then looks for dynamic objects that have come to rest.
 * MakeDynamic queues an object out of the level and a free copy into the dynamic store; the
 * settling methods let an object go or, for terrain pieces, queue a resting copy back into the
 * level. Both directions share BuildReplacement. Init has to create the scene before Step does
 * anything, and Shutdown takes things down as contents, scene, runtime.
 */
#include "physics/PhysicsHandler.h"

#include "physics/ContactReport.h"
#include "physics/PhysicsActor.h"
#include "physics/PhysicsModel.h"
#include "physics/PhysicsObjectBase.h"
#include "physics/PhysicsObjectUnit.h"
#include "physics/PhysicsPresentation.h"
#include "physics/TriggerCallback.h"
#include "physics/debug/PhysicsDebugRenderer.h"
#include "platform/physx/PhysicsSDK.h"
#include "system/foundation/time/RandomGenerator.h"

#include <cmath>
#include <vector>

namespace
{
// The contact report's mark of an actor's first ground contact: its address, never its value.
BYTE gGroundedMark = 1;

constexpr BYTE RANDOM_PRESENTATION = 1;

// The scene as the game wants it: z up, software, variable substeps of at most 12.5 ms.
NxSceneDesc BuildSceneDesc()
{
    NxSceneDesc desc;
    desc.gravity = NxVec3(0.0f, 0.0f, -98.1f);
    // The three timing values here last only until CreateScene calls setTiming, which replaces
    // them.
    desc.maxTimestep = 1.0f / 60.0f;
    desc.maxIter = 8;
    desc.timeStepMethod = NX_TIMESTEP_FIXED;
    desc.simType = NX_SIMULATION_SW;
    desc.groundPlane = false;
    desc.boundsPlanes = false;
    // With the scene mutex disabled the SDK does no locking of its own, so nothing may touch the
    // scene from another thread while Step is between simulate and fetchResults.
    desc.flags = NX_SF_SIMULATE_SEPARATE_THREAD | NX_SF_ENABLE_MULTITHREAD | NX_SF_DISABLE_SCENE_MUTEX;
    return desc;
}
} // namespace

bool IsActorGrounded(const NxActor& actor)
{
    // The mark takes up the actor's whole userData, so storing anything else there would wipe it
    // out and the actor would count as never having landed.
    return actor.userData == &gGroundedMark;
}

void MarkActorGrounded(NxActor& actor)
{
    actor.userData = &gGroundedMark;
}

bool IsActorAtRest(const NxActor& actor)
{
    // The limits are inclusive and both must hold. This is weaker than sleeping: an actor can pass
    // while the SDK still simulates it, for instance at the top of a throw, so callers pair it
    // with the ground mark.
    return actor.getLinearVelocity().magnitude() <= actor.getSleepLinearVelocity() &&
           actor.getAngularVelocity().magnitude() <= actor.getSleepAngularVelocity();
}

CPhysicsHandler::CPhysicsHandler()
    : m_pLevelStore(std::make_unique<CPhysicsObjectBaseStore>(CPhysicsObjectBaseStore::LEVEL_STORE, this)),
      m_pDynamicStore(std::make_unique<CPhysicsObjectBaseStore>(CPhysicsObjectBaseStore::DYNAMIC_STORE, this)),
      m_pHeadless(std::make_unique<CHeadlessPhysicsScenery>())
{
}

CPhysicsHandler::~CPhysicsHandler()
{
    // The stores free their objects before the runtime goes, which their shapes' meshes need.
    m_pLevelStore.reset();
    // Left to the members' own destruction, the stores would go after this body, and so after
    // Shutdown had released the runtime.
    m_pDynamicStore.reset();
    Shutdown();
}

void CPhysicsHandler::SetSDK(NxPhysicsSDK* pSDK)
{
    // Replacing an owned runtime would lose the pointer that Shutdown has to release.
    if (m_bOwnsSDK)
        return;
    m_pSDK = pSDK;
}

bool CPhysicsHandler::Init()
{
    // Makes a repeated Init start from nothing. A borrowed SDK is not released by this, merely
    // forgotten when m_pSDK is overwritten below.
    Shutdown();
    NxPhysicsSDKDesc sdkDesc;
    sdkDesc.hwPageSize = 65536;
    sdkDesc.hwMaxPages = 256;
    sdkDesc.hwConvexMax = 2048;
    sdkDesc.flags = 0;
    m_pSDK = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, nullptr, sdkDesc, nullptr);
    if (!m_pSDK)
        return false;
    // Set before the scene is made, so that after a failure in CreateScene the next Shutdown still
    // releases the runtime.
    m_bOwnsSDK = true;
    SetParameters();
    if (!CreateScene())
        return false;
    NxInitCooking(nullptr, nullptr);
    // Index 0 is the scene's default material, which shapes use when they name no other.
    // ReleaseSceneContents leaves it in place, so these values outlast a level change.
    NxMaterial* pDefault = m_pScene->getMaterialFromIndex(0);
    pDefault->setRestitution(0.05f);
    pDefault->setStaticFriction(0.9f);
    pDefault->setDynamicFriction(0.9f);
    return true;
}

void CPhysicsHandler::SetParameters()
{
    // Scales whatever value the runtime holds now, so a second call on the same runtime would
    // multiply again: a skin width doubled twice is four times the default.
    auto scale = [&](NxParameter n, NxReal fFactor) { m_pSDK->setParameter(n, m_pSDK->getParameter(n) * fFactor); };
    scale(NX_SKIN_WIDTH, 2.0f);
    // These two parameters are squared velocities: a factor of 100 raises the sleep velocity
    // itself tenfold. IsActorAtRest compares with the resulting limits, so changing them also
    // changes when pieces settle.
    scale(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED, 100.0f);
    scale(NX_DEFAULT_SLEEP_ANG_VEL_SQUARED, 100.0f);
    scale(NX_BOUNCE_THRESHOLD, 5.0f);
    scale(NX_MAX_ANGULAR_VELOCITY, 10.0f);
    m_pSDK->setParameter(NX_VISUALIZATION_SCALE, 1.0f);
    // Two overlapping triggers raise no callback; otherwise the ground cells' boxes could be kept
    // awake by other triggers instead of by bodies.
    m_pSDK->setParameter(NX_TRIGGER_TRIGGER_CALLBACK, 0.0f);
    m_pSDK->setParameter(NX_CONTINUOUS_CD, 1.0f);
    m_pSDK->setParameter(NX_CCD_EPSILON, 0.01f);
    m_pSDK->setParameter(NX_VISUALIZE_COLLISION_SHAPES, 1.0f);
}

bool CPhysicsHandler::CreateScene()
{
    m_pScene = m_pSDK->createScene(BuildSceneDesc());
    if (!m_pScene)
        return false;
    // Four substeps of 12.5 ms make 50 ms, which is the cap Step puts on a frame. Raising one
    // without the other would lose simulated time or leave substeps unused.
    m_pScene->setTiming(0.0125f, 4, NX_TIMESTEP_VARIABLE);
    m_pScene->setUserTriggerReport(&gTriggerCallback);
    m_pScene->setUserContactReport(&gContactReport);
    SetGroupPairs();
    return true;
}

void CPhysicsHandler::SetGroupPairs()
{
    // The SDK reports contacts just for group pairs that ask for them. Ground contacts are needed
    // for the landing mark without which pieces do not settle before they expire.
    const NxU32 nStartAndEnd = NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_END_TOUCH;
    for (NxActorGroup nGroup : {GROUP_DYNAMIC, GROUP_DAMAGED_BY_STONES, GROUP_FLYING_STONE, GROUP_SPENT_STONE})
        m_pScene->setActorGroupPairFlags(GROUP_GROUND, nGroup, nStartAndEnd);
    m_pScene->setActorGroupPairFlags(GROUP_FLYING_STONE, GROUP_DAMAGED_BY_STONES, NX_NOTIFY_ON_START_TOUCH);
}

void CPhysicsHandler::Initialize()
{
    // Releases no actor of the scene directly; that is the work of ReleaseSceneContents. The form
    // and cell records are dropped along with the stores because they point at the old level's
    // actors.
    m_pLevelStore = std::make_unique<CPhysicsObjectBaseStore>(CPhysicsObjectBaseStore::LEVEL_STORE, this);
    m_pDynamicStore = std::make_unique<CPhysicsObjectBaseStore>(CPhysicsObjectBaseStore::DYNAMIC_STORE, this);
    // The spheres' actors go with the scene's contents.
    ForgetFormTriggers();
    ForgetCells();
    // The last level's placements are gone with it.
    m_pHeadless = std::make_unique<CHeadlessPhysicsScenery>();
}

void CPhysicsHandler::ReleaseSceneContents()
{
    if (!m_pScene)
        return;
    // The spheres' records would point at released actors.
    ForgetFormTriggers();
    // Has to precede the loop over the actors: the cells reach their heightfields through the
    // ground actors' shapes, which that loop would already have released.
    ReleaseCellGrounds();
    // Releasing changes the scene's lists: each sort is collected before the first goes.
    const std::vector<NxActor*> aActors(m_pScene->getActors(), m_pScene->getActors() + m_pScene->getNbActors());
    for (NxActor* pActor : aActors)
        m_pScene->releaseActor(*pActor);
    std::vector<NxMaterial*> aMaterials;
    // Starts at 1 because the default material at 0 stays. Indices may have gaps, so the loop ends
    // by count: with materials at 0, 2 and 5 it collects 2 and 5, and then 2 + 1 is no longer
    // below 3. The test for 0 stops it should the index wrap around.
    for (NxMaterialIndex n = 1; aMaterials.size() + 1 < m_pScene->getNbMaterials() && n != 0; ++n)
        if (NxMaterial* pMaterial = m_pScene->getMaterialFromIndex(n))
            aMaterials.push_back(pMaterial);
    for (NxMaterial* pMaterial : aMaterials)
        m_pScene->releaseMaterial(*pMaterial);
    const std::vector<NxCloth*> aCloths(m_pScene->getCloths(), m_pScene->getCloths() + m_pScene->getNbCloths());
    for (NxCloth* pCloth : aCloths)
        m_pScene->releaseCloth(*pCloth);
}

void CPhysicsHandler::Shutdown()
{
    ReleaseSceneContents();
    // A borrowed SDK is left to its owner. After an owned one is released the cleared members make
    // a further call do nothing, which the destructor and Init rely on.
    if (!m_bOwnsSDK)
        return;
    NxCloseCooking();
    if (m_pScene)
        m_pSDK->releaseScene(*m_pScene);
    m_pSDK->release();
    m_pScene = nullptr;
    m_pSDK = nullptr;
    m_bOwnsSDK = false;
}

void CPhysicsHandler::Step(int nFrameMs)
{
    if (!m_pScene)
        return;
    // Objects enter and leave the scene here, before simulate, when no simulation is running.
    m_pLevelStore->ProcessQueues();
    m_pDynamicStore->ProcessQueues();
    // Builds the ground asked for by the trigger reports of the previous step, so that it is there
    // before the bodies move again.
    StepCells();
    MoveFormTriggers();
    StepFormBodies();
    // The unsigned cast turns a negative frame time into a huge one, which the cap then cuts to 50
    // ms. A frame of 16 ms gives 0.016 s; one of 80 ms gives 0.05 s, and the other 30 ms are
    // dropped, not carried over.
    NxReal fSeconds = static_cast<NxReal>(static_cast<unsigned int>(nFrameMs)) * 0.001f;
    if (fSeconds > 0.05f)
        fSeconds = 0.05f;
    m_nLastStepTime = static_cast<int>(fSeconds * 1000.0f);
    m_pScene->simulate(fSeconds);
    m_pScene->flushStream();
    // Waits for the simulation to finish. The scene's trigger and contact reports run inside this
    // call, so the stores are updated after the touches are known.
    if (m_pScene->fetchResults(NX_RIGID_BODY_FINISHED, true))
    {
        m_pLevelStore->Update(m_nLastStepTime);
        m_pDynamicStore->Update(m_nLastStepTime);
    }
    ApplyClothWind();
    // Runs after the results are in, so poses, velocities and ground marks are those of this step.
    // The removals and additions it queues are taken up at the start of the next one.
    SettleDynamicObjects();
}

void CPhysicsHandler::ApplyClothWind()
{
    // GetScenery falls back to the headless scenery, so there is a wind to ask for even without a
    // presentation.
    const D3DXVECTOR3 vWind = GetScenery()->GetWind();
    const NxVec3 vForce(100.0f * vWind.x, 100.0f * vWind.y, 100.0f * vWind.z);
    const NxU16 nCloths = static_cast<NxU16>(m_pScene->getNbCloths());
    for (NxU16 i = 0; i < nCloths; ++i)
    {
        NxCloth* pCloth = m_pScene->getCloths()[i];
        const NxMeshData data = pCloth->getMeshData();
        // Given as an acceleration, the wind moves light and heavy cloths alike. It comes after
        // this step's simulation and so acts in the next one.
        for (NxU32 v = 0; v < data.maxVertices; ++v)
            pCloth->addForceAtVertex(vForce, v, NX_ACCELERATION);
    }
}

void CPhysicsHandler::SettleDynamicObjects()
{
    // Objects of other kinds are passed over and stay in the store as far as settling is
    // concerned.
    for (int i = 0; i < m_pDynamicStore->GetObjectCount(); ++i)
    {
        CPhysicsObjectBase& object = *m_pDynamicStore->GetObject(i);
        if (object.GetKind() == CPhysicsObjectBase::KIND_UNIT)
            SettleUnit(object);
        else if (object.GetKind() == CPhysicsObjectBase::KIND_TERRAIN_PIECE)
            SettleTerrainPiece(object);
        else if (object.GetKind() == CPhysicsObjectBase::KIND_BUILDING)
            SettleBuildingPiece(object);
    }
}

void CPhysicsHandler::SettleUnit(CPhysicsObjectBase& object)
{
    CPhysicsObjectBaseStore& store = *m_pDynamicStore;
    // A body waits while either of its first two actors is awake; the remaining actors are not
    // asked. An actor that is no longer in the scene does not hold it back, and an expired body
    // skips the test.
    if (!store.HasExpired(&object))
        for (int i = 0; i < 2 && i < object.GetActorCount(); ++i)
            if (const NxActor* pActor = store.GetSceneActor(object.GetActor(i)->GetId()); pActor && !pActor->isSleeping())
                return;
    // Keeps the hand-back below from running twice for one body.
    if (store.IsQueuedForRemoval(&object))
        return;
    store.QueueRemoval(&object);
    auto& unit = static_cast<CPhysicsObjectUnit&>(object);
    if (IPhysicsRenderUnit* pRenderUnit = unit.GetRenderUnit())
    {
        // The render unit outlives the body, so its link is cut before the queued removal takes
        // the object away. No resting copy is built for a soldier.
        pRenderUnit->SetPhysicsObject(nullptr);
        pRenderUnit->SetKnockdownTimer(0.0f);
        pRenderUnit->ReapplyAnimationPose();
    }
    if (IPhysicsUpdater* pUpdater = unit.GetUpdater())
    {
        pUpdater->SetRagdoll(false);
        pUpdater->SetFrozen(true);
    }
}

void CPhysicsHandler::SettleTerrainPiece(CPhysicsObjectBase& object)
{
    CPhysicsObjectBaseStore& store = *m_pDynamicStore;
    // Until its time is up, a piece waits for all its actors that are in the scene to have touched
    // the ground and come to rest. One that hangs still without a ground contact keeps waiting.
    if (!store.HasExpired(&object))
        for (int i = 0; i < object.GetActorCount(); ++i)
            if (const NxActor* pActor = store.GetSceneActor(object.GetActor(i)->GetId());
                pActor && !(IsActorGrounded(*pActor) && IsActorAtRest(*pActor)))
                return;
    if (store.IsQueuedForRemoval(&object))
        return;
    if (object.GetGroup() == GROUP_FLYING_STONE)
    {
        for (int i = 0; i < object.GetActorCount(); ++i)
        {
            if (object.GetActor(i)->IsStatic())
                continue;
            // A flying stone gets no resting copy in the level: the owners of its moving actors'
            // mesh records are told to sink instead.
            for (SPhysicsMeshData* pRecord : store.GetActorMeshes(store.GetSceneActor(object.GetActor(i)->GetId())))
            {
                if (!pRecord->pOwner)
                    continue;
                store.QueueRemoval(&object);
                pRecord->pOwner->SinkIntoGround();
            }
        }
        return;
    }
    store.QueueRemoval(&object);
    // The old actor is still in the scene, since its removal is merely queued, so the copy can
    // take over the place where the piece came to rest.
    const NxMat34 pose = FirstActorPose(store, object);
    if (CPhysicsObjectBase* pResting = BuildReplacement(object, 1, &pose))
        m_pLevelStore->QueueAdding(pResting);
}

void CPhysicsHandler::SettleBuildingPiece(CPhysicsObjectBase& object)
{
    CPhysicsObjectBaseStore& store = *m_pDynamicStore;
    // Building parts settle one actor at a time, unlike terrain pieces: a fallen part goes while
    // others of the same building are still moving. Static parts are passed over even when the
    // object has expired.
    const bool bExpired = store.HasExpired(&object);
    for (int i = 0; i < object.GetActorCount(); ++i)
    {
        const CPhysicsActor& actor = *object.GetActor(i);
        const NxActor* pActor = store.GetSceneActor(actor.GetId());
        if (!pActor || actor.IsStatic())
            continue;
        if (bExpired || (IsActorGrounded(*pActor) && IsActorAtRest(*pActor)))
            SettleActor(object, actor.GetId(), bExpired);
    }
}

bool CPhysicsHandler::SettleActor(CPhysicsObjectBase& object, std::int32_t nActorId, bool bDraw)
{
    CPhysicsObjectBaseStore& store = *m_pDynamicStore;
    const NxActor* pActor = store.GetSceneActor(nActorId);
    // The caller must have found this actor in the scene, because it is used without a test for
    // null. The group is read, and the mesh records are walked, before ReleaseActor takes the
    // actor away.
    const NxActorGroup nGroup = pActor->getGroup();
    // Parts in the two stone groups sink without a draw when they came to rest by themselves; when
    // the object expired, they are drawn for like the rest.
    const bool bAlwaysSinks = !bDraw && (nGroup == GROUP_DAMAGED_BY_STONES || nGroup == GROUP_FLYING_STONE);
    for (SPhysicsMeshData* pRecord : store.GetActorMeshes(pActor))
    {
        if (!pRecord->pMesh)
            continue;
        // Each mesh gets its own draw, and a draw below 1 is the one case that gives false. When
        // bAlwaysSinks is set no number is taken, so changing this condition also shifts the later
        // numbers of that random stream.
        const bool bSink =
            bAlwaysSinks || CRandomGenerator::GetInstance().RandInt(RANDOM_PRESENTATION, 5, __FILE__, __LINE__) >= 1;
        pRecord->pMesh->Settle(bSink);
    }
    return store.ReleaseActor(&object, nActorId);
}

NxMat34 CPhysicsHandler::FirstActorPose(const CPhysicsObjectBaseStore& store, const CPhysicsObjectBase& object) const
{
    const CPhysicsActor* pFirst = object.GetActor(0);
    const NxActor* pActor = pFirst ? store.GetSceneActor(pFirst->GetId()) : nullptr;
    // An object without actors, or whose first actor is not in the scene, yields a default matrix
    // and no error.
    return pActor ? pActor->getGlobalPose() : NxMat34();
}

CPhysicsObjectBase* CPhysicsHandler::BuildReplacement(const CPhysicsObjectBase& object, int nRole, const NxMat34* pPose) const
{
    // Prefers the template the object was itself made from, so repeated trips between the stores
    // copy one description and not a copy of a copy.
    const CPhysicsObjectBase* pTemplate = object.GetTemplate() ? object.GetTemplate() : &object;
    // Callers here pass role 1 for a copy bound for the level store and 0 for the dynamic one. The
    // result may be null and belongs to no store until the caller queues it.
    CPhysicsObjectBase* pCopy = CreatePhysicsObject(*pTemplate, object.GetKind(), nRole, object.GetOwnerLink());
    if (pCopy && pCopy->GetActor(0) && pPose)
        pCopy->GetActor(0)->SetPoseChecked(*pPose);
    return pCopy;
}

std::vector<float> CPhysicsHandler::GetDynamicBodyState() const
{
    std::vector<float> aState;
    for (int i = 0; i < m_pDynamicStore->GetObjectCount(); ++i)
    {
        const CPhysicsObjectBase& object = *m_pDynamicStore->GetObject(i);
        for (int a = 0; a < object.GetActorCount(); ++a)
        {
            const NxActor* pActor = m_pDynamicStore->GetSceneActor(object.GetActor(a)->GetId());
            if (!pActor)
                continue;
            const NxMat34 pose = pActor->getGlobalPose();
            for (int r = 0; r < 3; ++r)
                aState.insert(aState.end(), {pose.M.m[r][0], pose.M.m[r][1], pose.M.m[r][2]});
            const NxVec3 vLinear = pActor->getLinearVelocity();
            const NxVec3 vAngular = pActor->getAngularVelocity();
            // With the nine rotation values this makes 18 floats an actor, so an object with three
            // actors in the scene adds 54. Actors outside the scene leave no gap, and positions in
            // the list shift accordingly.
            aState.insert(aState.end(), {pose.t.x, pose.t.y, pose.t.z, vLinear.x, vLinear.y, vLinear.z, vAngular.x, vAngular.y,
                                         vAngular.z});
        }
    }
    return aState;
}

void CPhysicsHandler::RemoveObject(CPhysicsObjectBase* pObject)
{
    m_pLevelStore->RemoveObject(pObject);
    m_pDynamicStore->RemoveObject(pObject);
}

void CPhysicsHandler::RenderDebug(IDirect3DDevice9* pDevice)
{
    if (m_pScene && pDevice)
        if (const NxDebugRenderable* pRenderable = m_pScene->getDebugRenderable())
            RenderPhysicsDebug(pDevice, *pRenderable);
}

void CPhysicsHandler::AddForceToActor(std::int32_t nActorId, const NxVec3& vForce)
{
    SAddingForceToActor force;
    force.nActorId = nActorId;
    force.vForce = vForce;
    force.bRetry = 1;
    m_pDynamicStore->AddForce(force);
}

void CPhysicsHandler::MakeDynamic(CPhysicsObjectBase* pObject)
{
    // Several touches can ask for the same object before the queues are worked off; these tests
    // let just the first one build a copy.
    if (!pObject || m_pLevelStore->IsQueuedForRemoval(pObject) || m_pDynamicStore->IsQueuedForAdding(pObject) ||
        m_pDynamicStore->Contains(pObject))
        return;
    IPhysicsRenderUnit* pRenderUnit = pObject->GetKind() == CPhysicsObjectBase::KIND_UNIT
                                          ? static_cast<CPhysicsObjectUnit*>(pObject)->GetRenderUnit()
                                          : nullptr;
    m_pLevelStore->QueueRemoval(pObject);
    const NxMat34 pose = FirstActorPose(*m_pLevelStore, *pObject);
    const bool bPiece = pObject->GetKind() == CPhysicsObjectBase::KIND_TERRAIN_PIECE;
    // Terrain pieces start from where they lie now; other kinds start from the pose in their
    // description.
    CPhysicsObjectBase* pCopy = BuildReplacement(*pObject, 0, bPiece ? &pose : nullptr);
    if (!pCopy)
        return;
    if (pCopy->GetKind() == CPhysicsObjectBase::KIND_UNIT && pRenderUnit)
    {
        // Links copy and render unit both ways, so the soldier follows the new body and SettleUnit
        // can find the render unit to release it.
        static_cast<CPhysicsObjectUnit*>(pCopy)->SetRenderUnit(pRenderUnit);
        pRenderUnit->SetPhysicsObject(pCopy);
    }
    else if (pCopy->GetKind() == CPhysicsObjectBase::KIND_BUILDING)
    {
        if (IPhysicsPlacement* pPlacement = GetScenery()->GetPlacement(pCopy->GetOwnerLink()))
            pPlacement->ShowFullMesh();
    }
    m_pDynamicStore->QueueAdding(pCopy);
}

void CPhysicsHandler::MoveClothObjectsToDynamicStore()
{
    for (int i = 0; i < m_pLevelStore->GetObjectCount(); ++i)
    {
        CPhysicsObjectBase* pObject = m_pLevelStore->GetObject(i);
        if (pObject->GetClothCount() == 0 || m_pLevelStore->IsQueuedForRemoval(pObject))
            continue;
        m_pLevelStore->QueueRemoval(pObject);
        // Soldiers with cloths leave the level store without a dynamic copy.
        if (pObject->GetKind() == CPhysicsObjectBase::KIND_UNIT)
            continue;
        if (CPhysicsObjectBase* pCopy = BuildReplacement(*pObject, 0, nullptr))
            m_pDynamicStore->QueueAdding(pCopy);
    }
}

bool CPhysicsHandler::BuildShapeBoxMesh(SShapeBoxMesh& box, const NxShape& shape)
{
    // The inner box keeps a tenth more than the skin width away from the surface.
    const NxReal fSkin = shape.getSkinWidth() * 1.1f;
    NxBox bounds;
    NxShape& mutableShape = const_cast<NxShape&>(shape);
    if (const NxBoxShape* pBox = mutableShape.isBox())
    {
        const NxVec3& v = pBox->getDimensions();
        bounds.extents = NxVec3(v.x - fSkin, v.y - fSkin, v.z - fSkin);
    }
    else if (const NxSphereShape* pSphere = mutableShape.isSphere())
    {
        // A box with half edges r / sqrt(3) has its corners at distance r. For a radius of 10 and
        // a margin of 0.055 the half edge is about 5.742, and the corners lie 9.945 from the
        // centre.
        const NxReal r = (pSphere->getRadius() - fSkin) / std::sqrt(3.0f);
        bounds.extents = NxVec3(r, r, r);
    }
    else if (const NxCapsuleShape* pCapsule = mutableShape.isCapsule())
    {
        const NxReal r = (pCapsule->getRadius() - fSkin) / std::sqrt(3.0f);
        // The capsule's axis is its local y and its height runs between the centres of the caps,
        // so the corners end up inside the caps by the same rule as for the sphere.
        bounds.extents = NxVec3(r, pCapsule->getHeight() / 2.0f + r, r);
    }
    else
        return shape.getType() == NX_SHAPE_CONVEX;
    NxUtilLib* pUtil = NxGetUtilLib();
    pUtil->NxComputeBoxPoints(bounds, box.aPoints.data());
    const NxU32* pTriangles = pUtil->NxGetBoxTriangles();
    std::copy(pTriangles, pTriangles + 36, box.aTriangles.begin());
    box.mesh.numVertices = 8;
    box.mesh.numTriangles = 12;
    box.mesh.pointStrideBytes = sizeof(NxVec3);
    box.mesh.triangleStrideBytes = 3 * sizeof(NxU32);
    // The mesh points into the box's own arrays. A copied or moved SShapeBoxMesh would still refer
    // to the arrays of the one it came from.
    box.mesh.points = box.aPoints.data();
    box.mesh.triangles = box.aTriangles.data();
    box.mesh.flags = 0;
    return true;
}
