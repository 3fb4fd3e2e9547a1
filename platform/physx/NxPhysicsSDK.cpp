/*
 * Holds the simulation's global parameters and owns every scene and shared mesh through lists of
 * unique pointers. The create methods check their input or load it first, add the object to its
 * list and hand out a raw pointer; the release methods take it out of the list, which destroys it.
 * Shared geometry goes only when its reference count is zero, while a scene goes at once.
 */
#include "platform/physx/NxPhysicsSDK.h"

#include "platform/physx/NxMeshes.h"
#include "platform/physx/NxScene.h"
#include "platform/physx/NxStream.h"

#include <algorithm>

namespace
{
// Finds the owner by address, and erasing it destroys the item, so the caller's reference is dead
// afterwards. With a count above zero nothing happens, and the release has to be asked for again
// later.
template <typename T> void ReleaseUnused(std::vector<std::unique_ptr<T>>& a, T& item)
{
    if (item.getReferenceCount() == 0)
        std::erase_if(a, [&](const std::unique_ptr<T>& p) { return p.get() == &item; });
}
} // namespace

NxPhysicsSDK::NxPhysicsSDK()
{
    // Parameters not assigned here keep the 0 the array starts with.
    m_aParameters[NX_PENALTY_FORCE] = NxDefaults::kPenaltyForce;
    m_aParameters[NX_SKIN_WIDTH] = NxDefaults::kSkinWidth;
    m_aParameters[NX_DEFAULT_SLEEP_LIN_VEL_SQUARED] = NxDefaults::kSleepLinVelSquared;
    m_aParameters[NX_DEFAULT_SLEEP_ANG_VEL_SQUARED] = NxDefaults::kSleepAngVelSquared;
    m_aParameters[NX_BOUNCE_THRESHOLD] = NxDefaults::kBounceThreshold;
    m_aParameters[NX_DYN_FRICT_SCALING] = NxDefaults::kFrictionScaling;
    m_aParameters[NX_STA_FRICT_SCALING] = NxDefaults::kFrictionScaling;
    m_aParameters[NX_MAX_ANGULAR_VELOCITY] = NxDefaults::kMaxAngularVelocity;
    m_aParameters[NX_CONTINUOUS_CD] = NxDefaults::kContinuousCD;
    m_aParameters[NX_VISUALIZATION_SCALE] = NxDefaults::kVisualizationScale;
    m_aParameters[NX_VISUALIZE_COLLISION_SHAPES] = NxDefaults::kVisualizeCollisionShapes;
    m_aParameters[NX_TRIGGER_TRIGGER_CALLBACK] = NxDefaults::kTriggerTriggerCallback;
    m_aParameters[NX_CCD_EPSILON] = NxDefaults::kCCDEpsilon;
}

NxPhysicsSDK::~NxPhysicsSDK()
{
    // Scenes hold the shared geometry; they go first.
    m_aScenes.clear();
}

bool NxPhysicsSDK::setParameter(NxParameter n, NxReal f)
{
    // Both ends are checked because the value becomes an array index, and an enum variable can
    // hold a number outside its named values.
    if (n < 0 || n >= NX_PARAMS_NUM_VALUES)
        return false;
    m_aParameters[static_cast<std::size_t>(n)] = f;
    return true;
}

NxReal NxPhysicsSDK::getParameter(NxParameter n) const
{
    return n >= 0 && n < NX_PARAMS_NUM_VALUES ? m_aParameters[static_cast<std::size_t>(n)] : 0.0f;
}

NxScene* NxPhysicsSDK::createScene(const NxSceneDesc& desc)
{
    if (!desc.isValid())
        return nullptr;
    // The scene gets the SDK itself, not a copy of the parameters, so a later setParameter also
    // shows in the scene's getParameter.
    m_aScenes.push_back(std::make_unique<NxScene>(*this, desc));
    // The object sits behind a unique pointer, so this address survives the list growing.
    return m_aScenes.back().get();
}

void NxPhysicsSDK::releaseScene(NxScene& scene)
{
    // A scene that is not in this list is left alone.
    std::erase_if(m_aScenes, [&](const std::unique_ptr<NxScene>& p) { return p.get() == &scene; });
}

NxConvexMesh* NxPhysicsSDK::createConvexMesh(const NxStream& stream)
{
    // Loaded before it joins the list: a failed load frees the mesh here and leaves the list as it
    // was.
    auto pMesh = std::make_unique<NxConvexMesh>();
    if (!pMesh->load(stream))
        return nullptr;
    m_aConvexMeshes.push_back(std::move(pMesh));
    return m_aConvexMeshes.back().get();
}

NxClothMesh* NxPhysicsSDK::createClothMesh(const NxStream& stream)
{
    auto pMesh = std::make_unique<NxClothMesh>();
    if (!pMesh->load(stream))
        return nullptr;
    m_aClothMeshes.push_back(std::move(pMesh));
    return m_aClothMeshes.back().get();
}

NxCCDSkeleton* NxPhysicsSDK::createCCDSkeleton(const NxSimpleTriangleMesh& mesh)
{
    if (!mesh.isValid())
        return nullptr;
    m_aSkeletons.push_back(std::make_unique<NxCCDSkeleton>(mesh));
    return m_aSkeletons.back().get();
}

NxHeightField* NxPhysicsSDK::createHeightField(const NxHeightFieldDesc& desc)
{
    // Checked first because the constructor reads the samples through the description's pointer
    // and stride and cannot report a failure.
    if (!desc.isValid())
        return nullptr;
    m_aHeightFields.push_back(std::make_unique<NxHeightField>(desc));
    return m_aHeightFields.back().get();
}

void NxPhysicsSDK::releaseConvexMesh(NxConvexMesh& mesh)
{
    ReleaseUnused(m_aConvexMeshes, mesh);
}

void NxPhysicsSDK::releaseClothMesh(NxClothMesh& mesh)
{
    ReleaseUnused(m_aClothMeshes, mesh);
}

void NxPhysicsSDK::releaseCCDSkeleton(NxCCDSkeleton& skeleton)
{
    ReleaseUnused(m_aSkeletons, skeleton);
}

void NxPhysicsSDK::releaseHeightField(NxHeightField& field)
{
    ReleaseUnused(m_aHeightFields, field);
}

NxPhysicsSDK* NxCreatePhysicsSDK(NxU32 nVersion, NxUserAllocator*, NxUserOutputStream*, const NxPhysicsSDKDesc&,
                                 NxSDKCreateError* pError)
{
    // The version must match exactly. The error code is optional and is written on success too;
    // the caller ends the returned object's life with release().
    const bool bKnown = nVersion == NX_PHYSICS_SDK_VERSION;
    if (pError)
        *pError = bKnown ? NXCE_NO_ERROR : NXCE_WRONG_VERSION;
    return bKnown ? new NxPhysicsSDK() : nullptr;
}
