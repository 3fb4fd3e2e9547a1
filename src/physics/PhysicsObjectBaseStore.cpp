/*
 * Turns physics descriptions into PhysX materials, actors, joints and cloths in the handler's
 * scene and takes them out again. Maps from element id to runtime element link the two sides, so
 * an id must not occur twice within one store. ProcessQueues empties the removal queue first, then
 * passes waiting objects through AddQueued to AddObjectToScene and frees those that cannot enter.
 * Bind leaves mesh records that tie runtime actors to drawn meshes or bones, and Update refreshes
 * them, counts lifetimes down and applies the collected forces. The scene belongs to the handler,
 * the objects in the scene list and the add queue to the store.
 */
#include "physics/PhysicsObjectBaseStore.h"

#include "physics/PhysicsActor.h"
#include "physics/PhysicsBoxShape.h"
#include "physics/PhysicsCapsuleShape.h"
#include "physics/PhysicsCloth.h"
#include "physics/PhysicsConvexShape.h"
#include "physics/PhysicsHandler.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsMaterial.h"
#include "physics/PhysicsModel.h"
#include "physics/PhysicsObjectBase.h"
#include "physics/PhysicsObjectUnit.h"
#include "physics/PhysicsPose.h"
#include "physics/PhysicsPresentation.h"
#include "physics/PhysicsSphereShape.h"
#include "platform/physx/PhysicsSDK.h"
#include "system/foundation/Logger.h"

#include <algorithm>
#include <set>

namespace
{
// Actors of the level store get GROUP_LEVEL whatever their object says. In other stores
// GROUP_DYNAMIC stands in for an object's group of -1.
constexpr NxActorGroup GROUP_LEVEL = 3;
constexpr NxActorGroup GROUP_DYNAMIC = 10;
constexpr NxReal CCD_MOTION_THRESHOLD = 100000000.0f;
constexpr float KNOCKDOWN_HOLD = 100000.0f;

// By the shape's class: its kind word only says what was read.
std::unique_ptr<NxShapeDesc> MakeShapeDescriptor(const CPhysicsShape& shape)
{
    if (const auto* pSphere = dynamic_cast<const CPhysicsSphereShape*>(&shape))
    {
        auto pDesc = std::make_unique<NxSphereShapeDesc>();
        pDesc->radius = pSphere->GetRadius();
        return pDesc;
    }
    if (const auto* pCapsule = dynamic_cast<const CPhysicsCapsuleShape*>(&shape))
    {
        auto pDesc = std::make_unique<NxCapsuleShapeDesc>();
        pDesc->radius = pCapsule->GetRadius();
        // PhysX measures a capsule's height between the centres of its two end spheres: radius 1
        // and height 2 give a body 4 long.
        pDesc->height = pCapsule->GetHeight();
        return pDesc;
    }
    if (const auto* pBox = dynamic_cast<const CPhysicsBoxShape*>(&shape))
    {
        auto pDesc = std::make_unique<NxBoxShapeDesc>();
        // PhysX takes half extents here, so dimensions of 1, 2 and 3 give a box of 2 by 4 by 6.
        pDesc->dimensions = pBox->GetDimensions();
        return pDesc;
    }
    if (const auto* pConvex = dynamic_cast<const CPhysicsConvexShape*>(&shape))
    {
        auto pDesc = std::make_unique<NxConvexShapeDesc>();
        // The descriptor refers to the cooked mesh and does not copy it. Without a mesh it is
        // invalid, and AddActor then refuses the object.
        pDesc->meshData = pConvex->GetMesh();
        return pDesc;
    }
    // For a shape of another class AddActor leaves out that shape and goes on with the rest.
    return nullptr;
}

void SetLimit(NxJointLimitDesc& desc, const SPhysicsJointLimit& limit)
{
    desc.value = limit.fValue;
    desc.restitution = limit.fRestitution;
    desc.hardness = limit.fHardness;
}

void SetSpring(NxSpringDesc& desc, const SPhysicsJointSpring& spring)
{
    desc.spring = spring.fSpring;
    desc.damper = spring.fDamper;
    desc.targetValue = spring.fTarget;
}

// Fills in what is special to the joint's kind; AddJoints adds the ends, anchors, axes and
// breaking forces common to the kinds. Null for an unknown kind, which AddJoints passes over
// without failing.
std::unique_ptr<NxJointDesc> MakeJointDescriptor(const CPhysicsJoint& joint)
{
    if (joint.GetKind() == CPhysicsJoint::KIND_FIXED)
        return std::make_unique<NxFixedJointDesc>();
    if (joint.GetKind() == CPhysicsJoint::KIND_SPHERICAL)
    {
        auto pDesc = std::make_unique<NxSphericalJointDesc>();
        pDesc->swingAxis = joint.GetSwingAxis();
        SetLimit(pDesc->twistLimit.low, joint.GetTwistLow());
        SetLimit(pDesc->twistLimit.high, joint.GetTwistHigh());
        SetLimit(pDesc->swingLimit, joint.GetSwingLimit());
        SetSpring(pDesc->twistSpring, joint.GetTwistSpring());
        SetSpring(pDesc->swingSpring, joint.GetSwingSpring());
        SetSpring(pDesc->jointSpring, joint.GetJointSpring());
        // The order must match the switch numbers of GetSphericalSwitch: switch 0 turns on the
        // twist limit, switch 4 the joint spring. Limits and springs are copied above in any case,
        // but PhysX heeds them only where the flag is set.
        const NxU32 aFlags[5] = {NX_SJF_TWIST_LIMIT_ENABLED, NX_SJF_SWING_LIMIT_ENABLED, NX_SJF_TWIST_SPRING_ENABLED,
                                 NX_SJF_SWING_SPRING_ENABLED, NX_SJF_JOINT_SPRING_ENABLED};
        for (int i = 0; i < 5; ++i)
            if (joint.GetSphericalSwitch(i))
                pDesc->flags |= aFlags[i];
        // Lets PhysX pull the two ends back together when the solver lets them drift apart.
        pDesc->projectionMode = NX_JPM_LINEAR_MINDIST;
        return pDesc;
    }
    if (joint.GetKind() == CPhysicsJoint::KIND_REVOLUTE)
    {
        auto pDesc = std::make_unique<NxRevoluteJointDesc>();
        SetLimit(pDesc->limit.low, joint.GetLowLimit());
        SetLimit(pDesc->limit.high, joint.GetHighLimit());
        SetSpring(pDesc->spring, joint.GetSpring());
        if (joint.IsLimitEnabled())
            pDesc->flags |= NX_RJF_LIMIT_ENABLED;
        if (joint.IsSpringEnabled())
            pDesc->flags |= NX_RJF_SPRING_ENABLED;
        pDesc->projectionMode = NX_JPM_LINEAR_MINDIST;
        return pDesc;
    }
    return nullptr;
}

// The matrix must be invertible, as a pose or bone offset without a zero scale is.
D3DXMATRIX Inverse(const D3DXMATRIX& m)
{
    D3DXMATRIX mInverse;
    D3DXMatrixInverse(&mInverse, nullptr, &m);
    return mInverse;
}
} // namespace

CPhysicsObjectBaseStore::CPhysicsObjectBaseStore(std::uint32_t nNumber, CPhysicsHandler* pHandler)
    : m_nNumber(nNumber), m_pHandler(pHandler)
{
}

// Gathers the objects in a set first, so that one standing in both lists is deleted once. An
// object found only in the removal queue is not the store's and is left alone, as in
// ProcessQueues.
CPhysicsObjectBaseStore::~CPhysicsObjectBaseStore()
{
    // The scene is the handler's to release; the objects are the store's to free.
    std::set<CPhysicsObjectBase*> deleted;
    for (CPhysicsObjectBase* pObject : m_aObjects)
        deleted.insert(pObject);
    for (CPhysicsObjectBase* pObject : m_aAddQueue)
        deleted.insert(pObject);
    for (CPhysicsObjectBase* pObject : deleted)
    {
        pObject->Clear();
        Free(pObject);
    }
}

// Null without a handler, which is how AddObjectToScene and the release methods notice that there
// is no scene to work on.
NxScene* CPhysicsObjectBaseStore::GetScene() const
{
    return m_pHandler ? m_pHandler->GetScene() : nullptr;
}

// All or nothing: each step notes in made what it created, and a failure hands that to Undo, so a
// refused object leaves no runtime elements behind. On false the object is not in the list and the
// caller still has to deal with it; AddQueued frees it.
bool CPhysicsObjectBaseStore::AddObjectToScene(CPhysicsObjectBase* pObject, bool bTriggerMode, const void* pOwnerLink)
{
    if (!GetScene() || !pObject || Contains(pObject))
        return false;
    // A unit needs an owner link, and the caller must name the same one, because BindUnit will
    // write to that updater.
    if (pObject->GetKind() == CPhysicsObjectBase::KIND_UNIT && (!pObject->GetOwnerLink() || pOwnerLink != pObject->GetOwnerLink()))
        return false;
    SMade made;
    std::map<std::int32_t, NxShape*> clothAnchors;
    // Materials come first, since AddActor looks up their runtime indexes for its shapes.
    bool bMade = AddMaterials(*pObject, made);
    for (int i = 0; bMade && i < pObject->GetActorCount(); ++i)
        bMade = AddActor(*pObject, *pObject->GetActor(i), bTriggerMode, clothAnchors, made);
    // Bind has to run before AddJoints: for a unit it moves the actors to the pose of their bones,
    // and the joint anchors are worked out from the actors' poses at that moment. Cloths come last
    // because they attach to shapes that AddActor collected.
    bMade = bMade && Bind(*pObject, pOwnerLink) && AddJoints(*pObject, made) && AddCloths(*pObject, clothAnchors, made);
    if (!bMade)
    {
        Undo(made);
        return false;
    }
    m_aObjects.push_back(pObject);
    // The number is taken after everything has succeeded, so a refused object uses up none.
    if (m_pHandler)
        pObject->SetSceneOrder(m_pHandler->TakeSceneOrder());
    return true;
}

bool CPhysicsObjectBaseStore::AddMaterials(const CPhysicsObjectBase& object, SMade& made)
{
    NxScene* pScene = GetScene();
    for (int i = 0; i < object.GetMaterialCount(); ++i)
    {
        const CPhysicsMaterial* pMaterial = object.GetMaterial(i);
        NxMaterialDesc desc;
        desc.dynamicFriction = pMaterial->GetDynamicFriction();
        desc.staticFriction = pMaterial->GetStaticFriction();
        desc.restitution = pMaterial->GetRestitution();
        if (!desc.isValid())
            return false;
        NxMaterial* pRuntime = pScene->createMaterial(desc);
        if (!pRuntime)
            return false;
        // Shapes refer to a PhysX material by index, not by pointer, so the map keeps the index.
        // The id is noted in made at once, so that a failure at a later material still releases
        // this one.
        m_materials[pMaterial->GetId()] = pRuntime->getMaterialIndex();
        made.aMaterials.push_back(pMaterial->GetId());
    }
    return true;
}

// Builds one runtime actor with its shapes. In trigger mode the shapes report contacts without
// colliding and the actor gets no body. For an object with cloths, clothAnchors receives the
// runtime shapes the cloths name, for AddCloths to use.
bool CPhysicsObjectBaseStore::AddActor(const CPhysicsObjectBase& object, const CPhysicsActor& actor, bool bTriggerMode,
                                       std::map<std::int32_t, NxShape*>& clothAnchors, SMade& made)
{
    // An actor without shapes succeeds but gets no runtime twin, so later steps must expect
    // GetSceneActor to return null for it.
    if (actor.GetShapes().empty())
        return true;
    // The actor descriptor holds plain pointers to the shape descriptors, so this list must keep
    // them alive until createActor has run.
    std::vector<std::unique_ptr<NxShapeDesc>> aShapes;
    NxActorDesc desc;
    for (const auto& pShape : actor.GetShapes())
    {
        std::unique_ptr<NxShapeDesc> pDesc = MakeShapeDescriptor(*pShape);
        if (!pDesc)
            continue;
        pDesc->localPose = pShape->GetLocalPose();
        const auto it = m_materials.find(pShape->GetMaterialId());
        // Index 0 is the default material of PhysX, used when the shape names a material the store
        // does not know.
        pDesc->materialIndex = it == m_materials.end() ? 0 : it->second;
        if (bTriggerMode)
            pDesc->shapeFlags |= NX_TRIGGER_ENABLE;
        if (!pDesc->isValid())
            return false;
        desc.shapes.push_back(pDesc.get());
        aShapes.push_back(std::move(pDesc));
    }
    const bool bStatic = bTriggerMode || actor.IsStatic();
    NxBodyDesc body;
    desc.globalPose = actor.GetPose();
    // The description's density is a thousand times the one used in the scene: 1000 becomes 1.
    desc.density = actor.GetDensity() * 0.001f;
    // PhysX treats an actor without a body as static. With a body left at its defaults, the mass
    // follows from the density and the shapes.
    desc.body = bStatic ? nullptr : &body;
    if (!desc.isValid())
        return false;
    NxActor* pRuntime = GetScene()->createActor(desc);
    if (!pRuntime)
        return false;
    // Noted before the remaining steps, so that a failure further down still releases this actor
    // through Undo.
    made.aActors.push_back(actor.GetId());
    m_actors[actor.GetId()] = pRuntime;
    pRuntime->clearBodyFlag(NX_BF_ENERGY_SLEEP_TEST);
    if (m_nNumber == LEVEL_STORE)
        pRuntime->setGroup(GROUP_LEVEL);
    else
        pRuntime->setGroup(object.GetGroup() == -1 ? GROUP_DYNAMIC : static_cast<NxActorGroup>(object.GetGroup()));
    if (!bStatic)
        AddContinuousCollision(*pRuntime);
    if (object.GetClothCount() == 0)
        return true;
    for (std::size_t i = 0; i < actor.GetShapes().size(); ++i)
    {
        if (i >= pRuntime->getNbShapes())
            return false;
        const std::int32_t nShapeId = actor.GetShapes()[i]->GetId();
        for (int c = 0; c < object.GetClothCount(); ++c)
            if (object.GetCloth(c)->GetAttachedShapeId() == nShapeId)
                clothAnchors[nShapeId] = pRuntime->getShapes()[i];
    }
    return true;
}

// Gives each shape of a moving actor a box mesh as its skeleton for continuous collision, so that
// fast bodies can be caught between two steps. A shape whose box mesh cannot be built, or is
// empty, keeps ordinary collision; without an SDK no shape gets a skeleton.
void CPhysicsObjectBaseStore::AddContinuousCollision(NxActor& actor)
{
    actor.setCCDMotionThreshold(CCD_MOTION_THRESHOLD);
    NxPhysicsSDK* pSDK = m_pHandler->GetSDK();
    for (NxU32 i = 0; pSDK && i < actor.getNbShapes(); ++i)
    {
        NxShape* pShape = actor.getShapes()[i];
        SShapeBoxMesh box;
        if (!CPhysicsHandler::BuildShapeBoxMesh(box, *pShape) || box.mesh.numVertices == 0)
            continue;
        NxCCDSkeleton* pSkeleton = pSDK->createCCDSkeleton(box.mesh);
        pShape->setFlag(NX_SF_DYNAMIC_DYNAMIC_CCD, true);
        pShape->setCCDSkeleton(pSkeleton);
    }
}

// Creates the records through which runtime movement reaches the drawn world: one per bone for a
// unit, one per actor for a terrain piece, one per mesh for a building. Records made before a
// failure need no cleaning up here, because Undo releases the actors and ReleaseSceneActor deletes
// their records.
bool CPhysicsObjectBaseStore::Bind(const CPhysicsObjectBase& object, const void* pOwnerLink)
{
    IPhysicsScenery* pScenery = m_pHandler->GetScenery();
    IPhysicsPlacement* pPlacement =
        object.GetKind() == CPhysicsObjectBase::KIND_UNIT ? nullptr : pScenery->GetPlacement(pOwnerLink);
    for (int i = 0; i < object.GetActorCount(); ++i)
    {
        const CPhysicsActor& actor = *object.GetActor(i);
        NxActor* pRuntime = GetSceneActor(actor.GetId());
        if (!pRuntime)
            continue;
        if (object.GetKind() == CPhysicsObjectBase::KIND_UNIT)
        {
            if (!BindUnit(object, actor, *pRuntime, pOwnerLink))
                return false;
            continue;
        }
        if (object.GetKind() == CPhysicsObjectBase::KIND_TERRAIN_PIECE)
        {
            auto pRecord = std::make_unique<SPhysicsMeshData>();
            pRecord->pActor = pRuntime;
            // The record gets an owner but no mesh: FindNxActorByOwner can find the piece by it,
            // while UpdateMeshData asks for no new bounds.
            pRecord->pOwner = pPlacement;
            m_aMeshData.push_back(std::move(pRecord));
            continue;
        }
        // With the offset taken against this pose, offset times pose gives back the mesh's present
        // matrix. For a mesh at x = 12 and an unrotated actor at x = 10, the offset is 2.
        const D3DXMATRIX mInversePose = Inverse(NxMat34ToMatrix(pRuntime->getGlobalPose()));
        for (IPhysicsRenderMesh* pMesh : actor.GetMeshes())
        {
            auto pRecord = std::make_unique<SPhysicsMeshData>();
            pRecord->pActor = pRuntime;
            pRecord->pMesh = pMesh;
            pRecord->pOwner = pPlacement;
            pRecord->pSavedMeshMatrix = pMesh->GetWorldMatrixPointer();
            // The mesh stays where it is drawn now: its matrix followed by the inverse pose.
            if (pRecord->pSavedMeshMatrix)
                D3DXMatrixMultiply(&pRecord->mOffset, pRecord->pSavedMeshMatrix, &mInversePose);
            else
                pRecord->mOffset = mInversePose;
            m_aMeshData.push_back(std::move(pRecord));
        }
    }
    return true;
}

// Ties an actor to the bones of its unit and moves it to where the animation has them now. The
// updater must be the one named by the caller, and each bone's frame must exist, or the whole
// object is refused.
bool CPhysicsObjectBaseStore::BindUnit(const CPhysicsObjectBase& object, const CPhysicsActor& actor, NxActor& runtime,
                                       const void* pOwnerLink)
{
    IPhysicsUpdater* pUpdater = static_cast<const CPhysicsObjectUnit&>(object).GetUpdater();
    if (!pUpdater || pOwnerLink != static_cast<const void*>(pUpdater))
        return false;
    for (const SPhysicsBone& bone : actor.GetBones())
    {
        const D3DXMATRIX* pFrame = pUpdater->GetFrameMatrix(bone.pFrame);
        if (!pFrame)
            return false;
        // The record lives on the heap because the updater is given the address of its mWorld.
        // Moving the pointer into the list, or the list growing, leaves that address valid.
        auto pRecord = std::make_unique<SPhysicsMeshData>();
        pRecord->pActor = &runtime;
        // Points into the description, so the record must be deleted before the object it came
        // from.
        pRecord->pBone = &bone;
        pRecord->mOffset = bone.mOffset;
        pUpdater->SetOverrideMatrix(bone.pFrame, &pRecord->mWorld);
        D3DXMATRIX mPose;
        const D3DXMATRIX mInverseOffset = Inverse(bone.mOffset);
        // Solves offset times pose = frame for the pose, so the bone does not jump when physics
        // takes over. If an actor has several bones, the last one decides its pose.
        D3DXMatrixMultiply(&mPose, &mInverseOffset, pFrame);
        runtime.setGlobalPose(MatrixToNxMat34(mPose));
        m_aMeshData.push_back(std::move(pRecord));
    }
    // Bind calls this from its loop over the actors, so actor 0 exists. Its role speaks for the
    // whole object, and each further actor sets the same values again.
    const bool bDriven = object.GetActor(0)->GetRole() == 0;
    pUpdater->SetRagdoll(bDriven);
    if (IPhysicsRenderUnit* pRenderUnit = pUpdater->GetOwner())
        pRenderUnit->SetKnockdownTimer(bDriven ? KNOCKDOWN_HOLD : 0.0f);
    return true;
}

bool CPhysicsObjectBaseStore::AddJoints(const CPhysicsObjectBase& object, SMade& made)
{
    NxUtilLib* pUtil = NxGetUtilLib();
    for (int i = 0; i < object.GetJointCount(); ++i)
    {
        const CPhysicsJoint& joint = *object.GetJoint(i);
        std::unique_ptr<NxJointDesc> pDesc = MakeJointDescriptor(joint);
        if (!pDesc)
            continue;
        // An end of -1 is fixed to the world, which PhysX expresses as a null actor. An id without
        // a runtime actor, such as that of an actor without shapes, comes out the same way.
        pDesc->actor[0] = joint.GetFirstActorId() == -1 ? nullptr : GetSceneActor(joint.GetFirstActorId());
        pDesc->actor[1] = joint.GetSecondActorId() == -1 ? nullptr : GetSceneActor(joint.GetSecondActorId());
        for (int e = 0; e < 2; ++e)
        {
            pDesc->localNormal[e] = joint.GetLocalNormal(e);
            pDesc->localAxis[e] = joint.GetLocalAxis(e);
            pDesc->localAnchor[e] = joint.GetLocalAnchor(e);
        }
        pDesc->maxForce = joint.GetMaxForce();
        pDesc->maxTorque = joint.GetMaxTorque();
        // Equal ends cover two cases: an actor joined to itself, and both ends null, which would
        // join the world to the world.
        if (!pDesc->isValid() || pDesc->actor[0] == pDesc->actor[1])
            return false;
        // A static end refuses the object. Trigger mode makes its actors static, so an object
        // entering that way must not have joints between them.
        for (NxActor* pEnd : pDesc->actor)
            if (pEnd && !pEnd->isDynamic())
                return false;
        // At least one end is an actor after the check above, so this picks an end that exists.
        const int nFrom = pDesc->actor[0] ? 0 : 1;
        if (NxActor* pFrom = pDesc->actor[nFrom])
        {
            NxVec3 vAxis = pFrom->getGlobalOrientation() * joint.GetLocalAxis(0);
            // A zero axis cannot be normalized and is passed on as it is.
            if (vAxis.magnitude() != 0.0f)
                vAxis.normalize();
            // Anchor and axis are taken into world space, and the utility functions then write the
            // local values of both ends anew, replacing those set in the loop above. For unrotated
            // actors at x = 10 and x = 15, a local anchor of 2 becomes 12 in the world, and so 2
            // and -3 at the ends.
            pUtil->NxJointDesc_SetGlobalAnchor(*pDesc, pFrom->getGlobalPose() * joint.GetLocalAnchor(0));
            pUtil->NxJointDesc_SetGlobalAxis(*pDesc, vAxis);
        }
        NxJoint* pRuntime = GetScene()->createJoint(*pDesc);
        if (!pRuntime)
            return false;
        m_joints[joint.GetId()] = pRuntime;
        made.aJoints.push_back(joint.GetId());
    }
    return true;
}

bool CPhysicsObjectBaseStore::AddCloths(const CPhysicsObjectBase& object, const std::map<std::int32_t, NxShape*>& clothAnchors,
                                        SMade& made)
{
    for (int i = 0; i < object.GetClothCount(); ++i)
    {
        const CPhysicsCloth& cloth = *object.GetCloth(i);
        const NxClothDesc desc = cloth.BuildDescriptor();
        if (!desc.isValid())
            return false;
        NxCloth* pRuntime = GetScene()->createCloth(desc);
        // Failing to create a cloth does not refuse the object: the null is stored under its id,
        // and the release code checks for it. A cloth whose shape has no entry in clothAnchors is
        // created unattached.
        if (pRuntime && cloth.GetAttachedShapeId() != -1)
            if (const auto it = clothAnchors.find(cloth.GetAttachedShapeId()); it != clothAnchors.end())
                pRuntime->attachToShape(it->second, 0);
        m_cloths[cloth.GetId()] = pRuntime;
        made.aCloths.push_back(cloth.GetId());
    }
    return true;
}

// Releases in the reverse order of creation, so nothing is released while a later element still
// uses it. AddObjectToScene calls it only after it has found a scene.
void CPhysicsObjectBaseStore::Undo(const SMade& made)
{
    NxScene* pScene = GetScene();
    for (std::int32_t nId : made.aCloths)
    {
        if (NxCloth* pCloth = m_cloths[nId])
            pScene->releaseCloth(*pCloth);
        m_cloths.erase(nId);
    }
    for (std::int32_t nId : made.aJoints)
        ReleaseJoint(nId);
    for (std::int32_t nId : made.aActors)
        ReleaseSceneActor(nId);
    for (std::int32_t nId : made.aMaterials)
    {
        if (NxMaterial* pMaterial = pScene->getMaterialFromIndex(m_materials[nId]))
            pScene->releaseMaterial(*pMaterial);
        m_materials.erase(nId);
    }
}

void CPhysicsObjectBaseStore::ReleaseJoint(std::int32_t nJointId)
{
    const auto it = m_joints.find(nJointId);
    if (it == m_joints.end())
        return;
    NxJoint* pJoint = it->second;
    m_joints.erase(it);
    if (NxScene* pScene = GetScene(); pScene && pJoint)
        pScene->releaseJoint(*pJoint);
}

// The mesh records go before the actor because they point to it, and Update would otherwise reach
// a released actor. Unknown ids are ignored.
void CPhysicsObjectBaseStore::ReleaseSceneActor(std::int32_t nActorId)
{
    const auto it = m_actors.find(nActorId);
    if (it == m_actors.end())
        return;
    NxActor* pActor = it->second;
    DeleteMeshDataOf(pActor);
    m_actors.erase(it);
    if (NxScene* pScene = GetScene(); pScene && pActor)
        pScene->releaseActor(*pActor);
}

void CPhysicsObjectBaseStore::DeleteMeshDataOf(const NxActor* pActor)
{
    std::erase_if(m_aMeshData, [&](const std::unique_ptr<SPhysicsMeshData>& pRecord) {
        if (pRecord->pActor != pActor)
            return false;
        // Unbinding must come before the record is freed, since a unit's updater was given an
        // address inside it.
        pRecord->Unbind();
        return true;
    });
}

// Works from the description's ids and passes over those without a runtime element. It can
// therefore be called for an object that never entered the scene, or one that has already lost
// actors through ReleaseActor.
void CPhysicsObjectBaseStore::ReleaseRuntime(const CPhysicsObjectBase& object)
{
    // The runtime takes an actor's joints with it, so the joints go first.
    for (int i = 0; i < object.GetJointCount(); ++i)
        ReleaseJoint(object.GetJoint(i)->GetId());
    for (int i = 0; i < object.GetActorCount(); ++i)
        ReleaseSceneActor(object.GetActor(i)->GetId());
    NxScene* pScene = GetScene();
    for (int i = 0; i < object.GetMaterialCount(); ++i)
    {
        const auto it = m_materials.find(object.GetMaterial(i)->GetId());
        if (it == m_materials.end())
            continue;
        NxMaterial* pMaterial = pScene ? pScene->getMaterialFromIndex(it->second) : nullptr;
        m_materials.erase(it);
        if (pMaterial)
            pScene->releaseMaterial(*pMaterial);
    }
    for (int i = 0; i < object.GetClothCount(); ++i)
    {
        const auto it = m_cloths.find(object.GetCloth(i)->GetId());
        if (it == m_cloths.end())
            continue;
        NxCloth* pCloth = it->second;
        m_cloths.erase(it);
        if (pScene && pCloth)
            pScene->releaseCloth(*pCloth);
    }
}

// Takes the object out of the scene without deleting it, and leaves both queues as they are.
void CPhysicsObjectBaseStore::RemoveObjectFromScene(CPhysicsObjectBase* pObject)
{
    if (!Contains(pObject))
        return;
    ReleaseRuntime(*pObject);
    std::erase(m_aObjects, pObject);
    DropLifetime(pObject);
}

// Forgets the object everywhere in the store, queues included, but does not delete it;
// ProcessQueues decides that. The object must still be alive, because its element ids are read.
void CPhysicsObjectBaseStore::RemoveObject(CPhysicsObjectBase* pObject)
{
    if (!pObject)
        return;
    ReleaseRuntime(*pObject);
    std::erase(m_aObjects, pObject);
    std::erase(m_aAddQueue, pObject);
    std::erase(m_aRemovalQueue, pObject);
    DropLifetime(pObject);
}

void CPhysicsObjectBaseStore::DropLifetime(const CPhysicsObjectBase* pObject)
{
    std::erase_if(m_lifetimes, [&](const auto& entry) { return entry.first == pObject; });
}

// Gives the place in the queue, or -1 for null or an object already waiting. Nothing enters the
// scene until ProcessQueues runs.
int CPhysicsObjectBaseStore::QueueAdding(CPhysicsObjectBase* pObject)
{
    if (!pObject || IsQueuedForAdding(pObject))
        return -1;
    m_aAddQueue.push_back(pObject);
    return static_cast<int>(m_aAddQueue.size()) - 1;
}

int CPhysicsObjectBaseStore::QueueRemoval(CPhysicsObjectBase* pObject)
{
    if (!pObject || IsQueuedForRemoval(pObject))
        return -1;
    m_aRemovalQueue.push_back(pObject);
    return static_cast<int>(m_aRemovalQueue.size()) - 1;
}

bool CPhysicsObjectBaseStore::IsQueuedForAdding(const CPhysicsObjectBase* pObject) const
{
    return std::find(m_aAddQueue.begin(), m_aAddQueue.end(), pObject) != m_aAddQueue.end();
}

bool CPhysicsObjectBaseStore::IsQueuedForRemoval(const CPhysicsObjectBase* pObject) const
{
    return std::find(m_aRemovalQueue.begin(), m_aRemovalQueue.end(), pObject) != m_aRemovalQueue.end();
}

bool CPhysicsObjectBaseStore::Contains(const CPhysicsObjectBase* pObject) const
{
    return std::find(m_aObjects.begin(), m_aObjects.end(), pObject) != m_aObjects.end();
}

void CPhysicsObjectBaseStore::ProcessQueues()
{
    // Removals go first, so an object waiting in both queues is freed here and never enters the
    // scene.
    while (!m_aRemovalQueue.empty())
    {
        CPhysicsObjectBase* pObject = m_aRemovalQueue.front();
        m_aRemovalQueue.erase(m_aRemovalQueue.begin());
        // Ownership has to be asked before RemoveObject, which erases the object from the very
        // lists that are searched.
        const bool bOwned = Contains(pObject) || IsQueuedForAdding(pObject);
        RemoveObject(pObject);
        if (bOwned)
            Free(pObject);
        else
            CoreLog(LOG_KERNEL, 1, "CPhysicsObjectBaseStore::ProcessQueues: store %u does not hold the object to remove", m_nNumber);
    }
    while (!m_aAddQueue.empty())
    {
        CPhysicsObjectBase* pObject = m_aAddQueue.front();
        m_aAddQueue.erase(m_aAddQueue.begin());
        AddQueued(pObject);
    }
}

// Takes over an object that has just left the add queue: it either enters the scene or is freed,
// so a pointer kept by whoever queued it may be dead afterwards. The role of the first actor
// chooses trigger mode for the whole object.
void CPhysicsObjectBaseStore::AddQueued(CPhysicsObjectBase* pObject)
{
    const int nKind = pObject->GetKind();
    if (nKind < CPhysicsObjectBase::KIND_BUILDING || nKind > CPhysicsObjectBase::KIND_TERRAIN_PIECE)
    {
        CoreLog(LOG_KERNEL, 1, "CPhysicsObjectBaseStore::ProcessQueues: object of unknown kind %d deleted", nKind);
        DropLifetime(pObject);
        Free(pObject);
        return;
    }
    const CPhysicsActor* pFirst = pObject->GetActor(0);
    const bool bTrigger = pFirst && pFirst->GetRole() == 1;
    if (!AddObjectToScene(pObject, bTrigger, pObject->GetOwnerLink()))
    {
        CoreLog(LOG_KERNEL, 1, "CPhysicsObjectBaseStore::ProcessQueues: object of kind %d could not enter the scene", nKind);
        DropLifetime(pObject);
        Free(pObject);
        return;
    }
    // Starts the countdown on entry, so time spent in the queue does not count.
    if (nKind == CPhysicsObjectBase::KIND_UNIT)
        SetLifetime(pObject, UNIT_LIFETIME_MS);
}

void CPhysicsObjectBaseStore::Update(int nElapsedMs)
{
    if (m_nNumber == DYNAMIC_STORE)
        MoveDynamicUnits();
    UpdateMeshData();
    CountDownLifetimes(nElapsedMs);
    // A mesh that cannot be written leaves the rest of the frame, forces too, for the next.
    if (!CopyClothVertices())
        return;
    ApplyForces();
}

// Cloths without a render mesh or receive buffers are passed over. The first mesh that refuses the
// write ends the copying for this frame.
bool CPhysicsObjectBaseStore::CopyClothVertices() const
{
    for (const CPhysicsObjectBase* pObject : m_aObjects)
        for (int i = 0; i < pObject->GetClothCount(); ++i)
        {
            const CPhysicsCloth& cloth = *pObject->GetCloth(i);
            const SClothReceiveBuffers* pBuffers = cloth.GetReceiveBuffers();
            if (cloth.GetRenderMesh() && pBuffers && !cloth.GetRenderMesh()->WriteClothVertices(pBuffers->aPositions, pBuffers->aNormals))
                return false;
        }
    return true;
}

// Lets the drawn unit follow its first actor. Only the position is handed over here; turning comes
// through the bone records.
void CPhysicsObjectBaseStore::MoveDynamicUnits()
{
    for (CPhysicsObjectBase* pObject : m_aObjects)
    {
        if (pObject->GetKind() != CPhysicsObjectBase::KIND_UNIT)
            continue;
        IPhysicsRenderUnit* pRenderUnit = static_cast<CPhysicsObjectUnit*>(pObject)->GetRenderUnit();
        const CPhysicsActor* pFirst = pObject->GetActor(0);
        NxActor* pActor = pFirst ? GetSceneActor(pFirst->GetId()) : nullptr;
        if (!pRenderUnit || !pActor)
            continue;
        const NxVec3 v = pActor->getGlobalPosition();
        pRenderUnit->SetPosition(D3DXVECTOR3(v.x, v.y, v.z));
    }
}

void CPhysicsObjectBaseStore::UpdateMeshData()
{
    std::vector<IPhysicsPlacement*> aTouched;
    // Update stands first in the condition so that it runs for every record. The placements are
    // gathered without repeats and their bounds computed after the loop, when all meshes have
    // moved: three moved meshes of one placement cost one computation.
    for (const auto& pRecord : m_aMeshData)
        if (pRecord->Update() && pRecord->pMesh && pRecord->pOwner &&
            std::find(aTouched.begin(), aTouched.end(), pRecord->pOwner) == aTouched.end())
            aTouched.push_back(pRecord->pOwner);
    for (IPhysicsPlacement* pPlacement : aTouched)
        pPlacement->RecomputeObjectBounds();
}

// Only counts; nothing is removed here, and HasExpired tells when the time is up. The values are
// unsigned, so they stop at 0 instead of wrapping: 50 less 30 leaves 20, but 30 less 50 leaves 0.
// A negative elapsed time counts as 0.
void CPhysicsObjectBaseStore::CountDownLifetimes(int nElapsedMs)
{
    const unsigned int nElapsed = nElapsedMs > 0 ? static_cast<unsigned int>(nElapsedMs) : 0;
    for (auto& entry : m_lifetimes)
        entry.second = entry.second > nElapsed ? entry.second - nElapsed : 0;
}

// A force whose actor is not in the scene yet may wait for one more call if its retry mark is set.
// The mark is cleared as it is kept, so the second miss drops it. A force that is not finite is
// dropped even when its actor exists.
void CPhysicsObjectBaseStore::ApplyForces()
{
    std::vector<SAddingForceToActor> aKept;
    for (SAddingForceToActor& force : m_aForces)
    {
        if (NxActor* pActor = GetSceneActor(force.nActorId))
        {
            if (force.vForce.isFinite())
                pActor->addForce(force.vForce, NX_SMOOTH_IMPULSE, true);
            continue;
        }
        if (force.bRetry)
        {
            force.bRetry = 0;
            aKept.push_back(force);
        }
    }
    m_aForces = std::move(aKept);
}

// True for a new entry, false when an existing countdown was restarted with the new time. An
// object therefore never has two entries.
bool CPhysicsObjectBaseStore::SetLifetime(const CPhysicsObjectBase* pObject, unsigned int nMilliseconds)
{
    for (auto& entry : m_lifetimes)
        if (entry.first == pObject)
        {
            entry.second = nMilliseconds;
            return false;
        }
    m_lifetimes.emplace_back(pObject, nMilliseconds);
    return true;
}

// An object without a lifetime never expires.
bool CPhysicsObjectBaseStore::HasExpired(const CPhysicsObjectBase* pObject) const
{
    for (const auto& entry : m_lifetimes)
        if (entry.first == pObject)
            return entry.second == 0;
    return false;
}

CPhysicsObjectBase* CPhysicsObjectBaseStore::GetObject(int i) const
{
    return i >= 0 && i < GetObjectCount() ? m_aObjects[static_cast<std::size_t>(i)] : nullptr;
}

NxJoint* CPhysicsObjectBaseStore::GetSceneJoint(std::int32_t nJointId) const
{
    const auto it = m_joints.find(nJointId);
    return it == m_joints.end() ? nullptr : it->second;
}

NxActor* CPhysicsObjectBaseStore::GetSceneActor(std::int32_t nActorId) const
{
    const auto it = m_actors.find(nActorId);
    return it == m_actors.end() ? nullptr : it->second;
}

// Goes from the runtime actor to its id, then to the object in the scene whose description holds
// that id. Null if either step finds nothing.
CPhysicsObjectBase* CPhysicsObjectBaseStore::FindObjectByActor(const NxActor* pActor) const
{
    if (!pActor)
        return nullptr;
    for (const auto& [nId, pRuntime] : m_actors)
    {
        if (pRuntime != pActor)
            continue;
        for (CPhysicsObjectBase* pObject : m_aObjects)
            if (pObject->FindActorById(nId))
                return pObject;
        return nullptr;
    }
    return nullptr;
}

CPhysicsObjectBase* CPhysicsObjectBaseStore::FindObjectByShape(const NxShape* pShape) const
{
    return pShape ? FindObjectByActor(&pShape->getActor()) : nullptr;
}

// Gives the actor of the first record with this owner, even if the object has several. It searches
// the mesh records, so a building without meshes is not found, nor are units, whose records get no
// owner.
NxActor* CPhysicsObjectBaseStore::FindNxActorByOwner(const void* pOwner) const
{
    IPhysicsPlacement* pPlacement = m_pHandler && pOwner ? m_pHandler->GetScenery()->GetPlacement(pOwner) : nullptr;
    for (const auto& pRecord : m_aMeshData)
        if (pPlacement && pRecord->pOwner == pPlacement)
            return pRecord->pActor;
    return nullptr;
}

CPhysicsObjectBase* CPhysicsObjectBaseStore::FindBuildingByOwner(const void* pOwner) const
{
    for (CPhysicsObjectBase* pObject : m_aObjects)
        if (pObject->GetKind() == CPhysicsObjectBase::KIND_BUILDING && pObject->GetOwnerLink() == pOwner)
            return pObject;
    return nullptr;
}

// Uses only the translation row of the matrix; the actors keep their orientation, and each one is
// set to this same point.
void CPhysicsObjectBaseStore::SetObjectPosition(CPhysicsObjectBase* pObject, const D3DXMATRIX& m)
{
    if (!pObject)
        return;
    for (int i = 0; i < pObject->GetActorCount(); ++i)
        if (NxActor* pActor = GetSceneActor(pObject->GetActor(i)->GetId()))
            pActor->setGlobalPosition(NxVec3(m.m[3][0], m.m[3][1], m.m[3][2]));
}

// The records stay the store's, and the pointers hold only until their actor is released.
std::vector<SPhysicsMeshData*> CPhysicsObjectBaseStore::GetActorMeshes(const NxActor* pActor) const
{
    std::vector<SPhysicsMeshData*> aRecords;
    for (const auto& pRecord : m_aMeshData)
        if (pActor && pRecord->pActor == pActor)
            aRecords.push_back(pRecord.get());
    return aRecords;
}

// True means that mesh records went with the actor, not merely that it was released: an actor
// without records gives false. The description keeps the actor and its joints, and ReleaseRuntime
// later passes over their missing ids.
bool CPhysicsObjectBaseStore::ReleaseActor(CPhysicsObjectBase* pObject, std::int32_t nActorId)
{
    NxActor* pActor = GetSceneActor(nActorId);
    if (!pObject || !pActor)
        return false;
    for (int i = 0; i < pObject->GetJointCount(); ++i)
    {
        const CPhysicsJoint& joint = *pObject->GetJoint(i);
        if (joint.GetFirstActorId() == nActorId || joint.GetSecondActorId() == nActorId)
            ReleaseJoint(joint.GetId());
    }
    const std::size_t nBefore = m_aMeshData.size();
    ReleaseSceneActor(nActorId);
    return m_aMeshData.size() < nBefore;
}

// The link to the render unit must be dropped while the object still exists. The cast relies on
// the kind, so KIND_UNIT may be set only on a CPhysicsObjectUnit.
void CPhysicsObjectBaseStore::Free(CPhysicsObjectBase* pObject)
{
    if (pObject->GetKind() == CPhysicsObjectBase::KIND_UNIT)
        static_cast<const CPhysicsObjectUnit*>(pObject)->DropRenderUnitLink();
    delete pObject;
}

// For a render unit about to go away: waiting objects are searched as well as those in the scene,
// since either may point to it.
void CPhysicsObjectBaseStore::ForgetRenderUnit(const IPhysicsRenderUnit* pRenderUnit)
{
    for (const std::vector<CPhysicsObjectBase*>* pList : {&m_aObjects, &m_aAddQueue})
        for (CPhysicsObjectBase* pObject : *pList)
            if (pObject->GetKind() == CPhysicsObjectBase::KIND_UNIT)
                if (auto* pUnit = static_cast<CPhysicsObjectUnit*>(pObject); pUnit->GetRenderUnit() == pRenderUnit)
                    pUnit->ForgetRenderUnit();
}
