#pragma once
// CPhysicsObjectBase: the storable description of one physical thing: its materials, rigid
// actors with their shapes, joints between the actors, cloths, and collision volumes keyed by
// shape id. Map files and model containers carry it; placed objects are copies of a template
// moved to their place. A description touches no runtime: the stores build the runtime twin.

#include "physics/PhysicsActor.h"
#include "physics/PhysicsCloth.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsMaterial.h"
#include "physics/bounding/BoundingObject.h"
#include "platform/d3d9/Math.h"
#include "platform/mfc/String.h"
#include "platform/win32/Types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CCryptedFile;
class CHierarchyMesh;
class CPhysicsHandler;
class IPhysicsModel;
class NxPhysicsSDK;

class CPhysicsObjectBase
{
public:
    enum EKind
    {
        KIND_BUILDING = 0,
        KIND_UNIT = 1,
        KIND_TERRAIN_PIECE = 2,
    };

    CPhysicsObjectBase() = default;
    explicit CPhysicsObjectBase(CPhysicsHandler* pHandler) : m_pHandler(pHandler) {}
    virtual ~CPhysicsObjectBase();
    CPhysicsObjectBase(const CPhysicsObjectBase&) = delete;
    CPhysicsObjectBase& operator=(const CPhysicsObjectBase&) = delete;

    // Deletes the actors, materials, joints and cloths (the volumes stay).
    void Clear();

    int GetKind() const { return m_nKind; }
    void SetKind(int nKind) { m_nKind = nKind; }
    CPhysicsHandler* GetHandler() const { return m_pHandler; }
    const CPhysicsObjectBase* GetTemplate() const { return m_pTemplate; }
    void SetTemplate(const CPhysicsObjectBase* p) { m_pTemplate = p; }
    std::int32_t GetGroup() const { return m_nGroup; }
    void SetGroup(std::int32_t n) { m_nGroup = n; }
    void SetDynamicFlag(int nFlag) { m_nDynamicFlag = static_cast<BYTE>(nFlag); }
    // Its place in the order in which objects entered the scene, which a load makes again.
    std::uint32_t GetSceneOrder() const { return m_nSceneOrder; }
    void SetSceneOrder(std::uint32_t n) { m_nSceneOrder = n; }
    int GetDynamicFlag() const { return m_nDynamicFlag; }
    // What the object's kind moves: a map object's placement or a model's updater; none for a
    // plain description.
    virtual const void* GetOwnerLink() const { return nullptr; }
    virtual void SetOwnerLink(const void*) {}

    int GetActorCount() const { return static_cast<int>(m_aActors.size()); }
    int GetMaterialCount() const { return static_cast<int>(m_aMaterials.size()); }
    int GetJointCount() const { return static_cast<int>(m_aJoints.size()); }
    int GetClothCount() const { return static_cast<int>(m_aCloths.size()); }
    // Null outside 0 to count - 1.
    CPhysicsActor* GetActor(int i) const;
    CPhysicsMaterial* GetMaterial(int i) const { return m_aMaterials[static_cast<std::size_t>(i)].get(); }
    CPhysicsJoint* GetJoint(int i) const { return m_aJoints[static_cast<std::size_t>(i)].get(); }
    CPhysicsCloth* GetCloth(int i) const { return m_aCloths[static_cast<std::size_t>(i)].get(); }
    CPhysicsActor* FindActorById(std::int32_t nId) const;
    const std::map<std::int32_t, std::unique_ptr<CBoundingObject>>& GetVolumes() const { return m_volumes; }
    // Takes ownership (the writers of descriptions build them this way).
    void AddMaterial(CPhysicsMaterial* p) { m_aMaterials.emplace_back(p); }
    void AddActor(CPhysicsActor* p) { m_aActors.emplace_back(p); }
    void AddJoint(CPhysicsJoint* p) { m_aJoints.emplace_back(p); }
    void AddCloth(CPhysicsCloth* p) { m_aCloths.emplace_back(p); }
    // Replaces a volume of the same shape id.
    void SetVolume(std::int32_t nShapeId, std::unique_ptr<CBoundingObject> pVolume);

    // Replaces the elements by those read and adds the volumes read. False, with a logged
    // line, for an unknown kind or link mode or a count beyond the data; the description then
    // keeps what was read before. Reading past the end throws the file's exception.
    bool Load(CCryptedFile* pFile, const CString& sPath, BYTE nVersion, const IPhysicsModel* pModel);
    // The model's meshes and frames are not reached from here yet: links find none.
    bool Load(CCryptedFile* pFile, const CString& sPath, BYTE nVersion, CHierarchyMesh* pMesh);
    void Save(CCryptedFile* pFile, const CString& sPath, BYTE nVersion) const;
    // A deep copy with fresh ids, the references between the elements following them.
    void CopyFrom(const CPhysicsObjectBase& other);
    // Places the description at the matrix (its scale dropped): poses compose after it.
    void SetPose(const D3DXMATRIX& mWorld);
    // Nothing for a factor of 0 or less, or of 1; actor poses stay.
    void Scale(float fFactor);
    // Drops the other actors and the joints that lose an end.
    void KeepActorsOfRole(std::uint32_t nRole);

private:
    NxPhysicsSDK* GetSDK() const;
    bool Fail(const char* pszReason) const;

    int m_nKind = KIND_BUILDING;
    CPhysicsHandler* m_pHandler = nullptr;
    const CPhysicsObjectBase* m_pTemplate = nullptr;
    std::int32_t m_nGroup = -1;
    BYTE m_nDynamicFlag = 0;
    std::uint32_t m_nSceneOrder = 0;
    std::vector<std::unique_ptr<CPhysicsActor>> m_aActors;
    std::vector<std::unique_ptr<CPhysicsMaterial>> m_aMaterials;
    std::vector<std::unique_ptr<CPhysicsJoint>> m_aJoints;
    std::vector<std::unique_ptr<CPhysicsCloth>> m_aCloths;
    std::map<std::int32_t, std::unique_ptr<CBoundingObject>> m_volumes;
};

// A new scene physics object of the kind (0 building, 1 unit, 2 terrain piece) from the
// description, holding its actors of the role, bound to its owner; none for another kind.
CPhysicsObjectBase* CreatePhysicsObject(const CPhysicsObjectBase& description, int nKind, int nRole, const void* pOwner);
