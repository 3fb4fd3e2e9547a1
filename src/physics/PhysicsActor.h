#pragma once
// A rigid actor of a description: its pose in object space, density, static flag, role (0
// ordinary, 1 the trigger part), shapes, and what of the model follows it: meshes (buildings)
// or bones (units).

#include "physics/PhysicsShape.h"
#include "platform/d3d9/Math.h"
#include "platform/mfc/String.h"
#include "platform/physx/NxFoundation.h"

#include <cstdint>
#include <memory>
#include <vector>

class CCryptedFile;
class IPhysicsModel;
class IPhysicsRenderMesh;
class NxPhysicsSDK;

// A frame of the model that follows an actor, with its offset from the actor's pose.
struct SPhysicsBone
{
    const void* pFrame = nullptr; // the model's; not owned
    D3DXMATRIX mOffset;
};

class CPhysicsActor
{
public:
    CPhysicsActor();
    // A copy with the same id and copies of the shapes (same ids).
    CPhysicsActor(const CPhysicsActor& other);
    CPhysicsActor& operator=(const CPhysicsActor&) = delete;

    std::int32_t GetId() const { return m_nId; }
    void NewId();
    const CString& GetName() const { return m_sName; }
    const NxMat34& GetPose() const { return m_pose; }
    void SetPose(const NxMat34& pose) { m_pose = pose; }
    // Only a pose of twelve finite numbers is taken.
    void SetPoseChecked(const NxMat34& pose);
    float GetDensity() const { return m_fDensity; }
    bool IsStatic() const { return m_bStatic != 0; }
    void SetStatic(bool b) { m_bStatic = b ? 1 : 0; }
    std::uint32_t GetRole() const { return m_nRole; }
    void SetRole(std::uint32_t n) { m_nRole = n; }
    const std::vector<std::unique_ptr<CPhysicsShape>>& GetShapes() const { return m_aShapes; }
    void AddShape(std::unique_ptr<CPhysicsShape> pShape) { m_aShapes.push_back(std::move(pShape)); }
    const std::vector<IPhysicsRenderMesh*>& GetMeshes() const { return m_aMeshes; }
    const std::vector<SPhysicsBone>& GetBones() const { return m_aBones; }
    void AddMesh(IPhysicsRenderMesh* pMesh) { m_aMeshes.push_back(pMesh); }
    void InsertMesh(int nPosition, IPhysicsRenderMesh* pMesh);
    void RemoveMesh(IPhysicsRenderMesh* pMesh);
    void ClearMeshes() { m_aMeshes.clear(); }
    // The mesh indices and frame names of the links as read, for writing them back.
    const std::vector<std::int32_t>& GetMeshIndices() const { return m_aMeshIndices; }
    const std::vector<CString>& GetBoneNames() const { return m_aBoneNames; }
    void SetMeshIndices(const std::vector<std::int32_t>& a) { m_aMeshIndices = a; }
    void SetBoneNames(const std::vector<CString>& a) { m_aBoneNames = a; }

    // False, with the reason in sError, for an unknown shape kind or link mode or a count
    // that cannot be in the bytes left.
    bool Load(CCryptedFile& file, const CString& sPath, unsigned char nVersion, NxPhysicsSDK* pSDK,
              const IPhysicsModel* pModel, CString& sError);
    void Save(CCryptedFile& file, const CString& sPath, unsigned char nVersion) const;

private:
    bool LoadLinks(CCryptedFile& file, unsigned char nVersion, const IPhysicsModel* pModel, CString& sError);

    std::int32_t m_nId;
    CString m_sName;
    NxMat34 m_pose;
    float m_fDensity = 1000.0f;
    unsigned char m_bStatic = 0;
    std::uint32_t m_nRole = 0;
    std::vector<std::unique_ptr<CPhysicsShape>> m_aShapes;
    std::vector<IPhysicsRenderMesh*> m_aMeshes; // the model's; not owned
    std::vector<SPhysicsBone> m_aBones;
    std::vector<std::int32_t> m_aMeshIndices;
    std::vector<CString> m_aBoneNames;
};
