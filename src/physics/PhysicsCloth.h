#pragma once
// A cloth of a description: the model's render mesh that shows it, the shape it hangs on (-1
// for none), its parameters and switches, the cloth mesh cooked from the render mesh's
// triangles in world space (shared by copies, given back to the SDK with the last one) and the
// buffers the runtime writes the simulated vertices into (each copy its own).

#include "platform/mfc/String.h"
#include "platform/physx/NxDescriptors.h"
#include "platform/physx/NxFoundation.h"

#include <cstdint>
#include <memory>
#include <vector>

class CCryptedFile;
class IPhysicsModel;
class IPhysicsRenderMesh;
class NxClothMesh;
class NxPhysicsSDK;

// The runtime's mesh-data record and the storage it points at.
struct SClothReceiveBuffers
{
    explicit SClothReceiveBuffers(std::uint32_t nVertices);
    SClothReceiveBuffers(const SClothReceiveBuffers& other);
    SClothReceiveBuffers& operator=(const SClothReceiveBuffers&) = delete;

    std::vector<NxVec3> aPositions;
    std::vector<NxVec3> aNormals;
    std::vector<std::uint32_t> aParentIndices;
    std::uint32_t nVertices = 0;
    std::uint32_t nIndices = 0;
    std::uint32_t nParentIndices = 0;
    NxMeshData meshData;

private:
    void Bind();
};

class CPhysicsCloth
{
public:
    enum ESwitch
    {
        SWITCH_COLLISION,
        SWITCH_SELF_COLLISION,
        SWITCH_GRAVITY,
        SWITCH_BENDING,
        SWITCH_DAMPING,
        SWITCH_PRESSURE,
        SWITCH_TEARABLE,
        SWITCH_COUNT
    };
    enum EParameter
    {
        PARAM_THICKNESS,
        PARAM_DENSITY,
        PARAM_BENDING_STIFFNESS,
        PARAM_STRETCHING_STIFFNESS,
        PARAM_DAMPING,
        PARAM_FRICTION,
        PARAM_PRESSURE,
        PARAM_TEAR_FACTOR,
        PARAM_COUNT
    };

    CPhysicsCloth();
    CPhysicsCloth(const CPhysicsCloth& other);
    CPhysicsCloth& operator=(const CPhysicsCloth&) = delete;

    std::int32_t GetId() const { return m_nId; }
    void NewId();
    const CString& GetName() const { return m_sName; }
    IPhysicsRenderMesh* GetRenderMesh() const { return m_pRenderMesh; }
    void SetRenderMesh(IPhysicsRenderMesh* p) { m_pRenderMesh = p; }
    std::int32_t GetAttachedShapeId() const { return m_nAttachedShapeId; }
    void SetAttachedShapeId(std::int32_t n) { m_nAttachedShapeId = n; }
    NxClothMesh* GetClothMesh() const { return m_pClothMesh.get(); }
    SClothReceiveBuffers* GetReceiveBuffers() const { return m_pBuffers.get(); }
    const NxMat34& GetPose() const { return m_pose; }
    float GetParameter(EParameter n) const { return m_afParameters[n]; }
    void SetParameter(EParameter n, float f) { m_afParameters[n] = f; }
    bool GetSwitch(ESwitch n) const { return m_abSwitches[n] != 0; }
    void SetSwitch(ESwitch n, bool b) { m_abSwitches[n] = b ? 1 : 0; }
    std::int32_t GetMeshIndex() const { return m_nMeshIndex; }
    // The runtime's descriptor: gravity always on, the switches as flags.
    NxClothDesc BuildDescriptor() const;

    void Load(CCryptedFile& file, const CString& sPath, unsigned char nVersion, NxPhysicsSDK* pSDK, const IPhysicsModel* pModel);
    void Save(CCryptedFile& file, const CString& sPath, unsigned char nVersion) const;
    // Composed after the pose, as the actors' poses are.
    void TransformPose(const NxMat34& transform);
    // Nothing for a factor of 0 or less or without a cloth mesh; the cooking must succeed.
    void Scale(float fFactor, NxPhysicsSDK* pSDK);
    // Cooks the render mesh's triangles (its points in world space).
    void Cook(const IPhysicsRenderMesh& mesh, NxPhysicsSDK* pSDK);

    static std::shared_ptr<NxClothMesh> CookMesh(const std::vector<NxVec3>& aPoints, const std::vector<std::uint32_t>& aIndices,
                                                 NxPhysicsSDK* pSDK);

private:
    std::int32_t m_nId;
    CString m_sName;
    IPhysicsRenderMesh* m_pRenderMesh = nullptr; // the model's; not owned
    std::int32_t m_nAttachedShapeId = -1;
    std::shared_ptr<NxClothMesh> m_pClothMesh;
    std::unique_ptr<SClothReceiveBuffers> m_pBuffers;
    NxMat34 m_pose;
    float m_afParameters[PARAM_COUNT] = {0.1f, 1000.0f, 1.0f, 1.0f, 0.5f, 0.5f, 1.0f, 1.5f};
    unsigned char m_abSwitches[SWITCH_COUNT] = {1, 0, 1, 0, 0, 0, 0};
    std::int32_t m_nMeshIndex = -1;
};
