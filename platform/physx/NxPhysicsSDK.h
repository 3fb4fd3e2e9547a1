#pragma once
// The SDK: its parameters, its scenes and the geometry that scenes share (convex and cloth
// meshes, continuous-collision skeletons, heightfields). It owns all of them; releasing the SDK
// releases its scenes first.

#include "platform/physx/NxDescriptors.h"
#include "platform/physx/NxEnums.h"
#include "platform/physx/NxFoundation.h"

#include <array>
#include <memory>
#include <vector>

class NxCCDSkeleton;
class NxClothMesh;
class NxConvexMesh;
class NxHeightField;
class NxScene;
class NxStream;
class NxUserAllocator;
class NxUserOutputStream;

enum NxSDKCreateError
{
    NXCE_NO_ERROR = 0,
    NXCE_WRONG_VERSION = 3,
};

class NxPhysicsSDK
{
public:
    NxPhysicsSDK();
    virtual ~NxPhysicsSDK();
    NxPhysicsSDK(const NxPhysicsSDK&) = delete;
    NxPhysicsSDK& operator=(const NxPhysicsSDK&) = delete;

    void release() { delete this; }
    // Unknown parameters read 0 and take no value.
    bool setParameter(NxParameter n, NxReal f);
    NxReal getParameter(NxParameter n) const;

    // Null for an invalid description.
    NxScene* createScene(const NxSceneDesc& desc);
    void releaseScene(NxScene& scene);
    NxU32 getNbScenes() const { return static_cast<NxU32>(m_aScenes.size()); }

    // Null for bytes that are not a cooked mesh.
    NxConvexMesh* createConvexMesh(const NxStream& stream);
    NxClothMesh* createClothMesh(const NxStream& stream);
    NxCCDSkeleton* createCCDSkeleton(const NxSimpleTriangleMesh& mesh);
    NxHeightField* createHeightField(const NxHeightFieldDesc& desc);
    // A mesh still used by a shape or cloth stays: the call then does nothing.
    void releaseConvexMesh(NxConvexMesh& mesh);
    void releaseClothMesh(NxClothMesh& mesh);
    void releaseCCDSkeleton(NxCCDSkeleton& skeleton);
    void releaseHeightField(NxHeightField& field);
    NxU32 getNbConvexMeshes() const { return static_cast<NxU32>(m_aConvexMeshes.size()); }
    NxU32 getNbClothMeshes() const { return static_cast<NxU32>(m_aClothMeshes.size()); }
    NxU32 getNbCCDSkeletons() const { return static_cast<NxU32>(m_aSkeletons.size()); }
    NxU32 getNbHeightFields() const { return static_cast<NxU32>(m_aHeightFields.size()); }

private:
    std::array<NxReal, NX_PARAMS_NUM_VALUES> m_aParameters{};
    std::vector<std::unique_ptr<NxScene>> m_aScenes;
    std::vector<std::unique_ptr<NxConvexMesh>> m_aConvexMeshes;
    std::vector<std::unique_ptr<NxClothMesh>> m_aClothMeshes;
    std::vector<std::unique_ptr<NxCCDSkeleton>> m_aSkeletons;
    std::vector<std::unique_ptr<NxHeightField>> m_aHeightFields;
};

// Null for any version but NX_PHYSICS_SDK_VERSION.
NxPhysicsSDK* NxCreatePhysicsSDK(NxU32 nVersion, NxUserAllocator* pAllocator = nullptr,
                                 NxUserOutputStream* pOutputStream = nullptr,
                                 const NxPhysicsSDKDesc& desc = NxPhysicsSDKDesc(), NxSDKCreateError* pError = nullptr);
