#pragma once
// CPhysicsObjectBaseStore: the physics objects of one store in the scene (number 0: the level's,
// number 1: the dynamic ones). It turns their descriptions into runtime materials, actors,
// joints and cloths, keeps the tables from description ids to them, ties actors to what they
// move, queues objects in and out, counts lifetimes and applies forces. The store owns every
// object in its list and its add queue; tables go by ids, lifetimes by the order they were set.

#include "physics/PhysicsMeshData.h"
#include "platform/d3d9/Math.h"
#include "platform/physx/NxFoundation.h"
#include "platform/win32/Types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class CPhysicsActor;
class CPhysicsHandler;
class CPhysicsObjectBase;
class IPhysicsRenderUnit;
class NxActor;
class NxCloth;
class NxJoint;
class NxScene;
class NxShape;

struct SAddingForceToActor
{
    std::int32_t nActorId = -1;
    NxVec3 vForce;
    BYTE bRetry = 0; // 1: one more frame when the actor is not in the scene yet
};

class CPhysicsObjectBaseStore
{
public:
    static constexpr std::uint32_t LEVEL_STORE = 0;
    static constexpr std::uint32_t DYNAMIC_STORE = 1;
    static constexpr unsigned int UNIT_LIFETIME_MS = 20000;

    explicit CPhysicsObjectBaseStore(std::uint32_t nNumber, CPhysicsHandler* pHandler = nullptr);
    virtual ~CPhysicsObjectBaseStore();
    CPhysicsObjectBaseStore(const CPhysicsObjectBaseStore&) = delete;
    CPhysicsObjectBaseStore& operator=(const CPhysicsObjectBaseStore&) = delete;

    std::uint32_t GetNumber() const { return m_nNumber; }
    void SetHandler(CPhysicsHandler* pHandler) { m_pHandler = pHandler; }

    // Places the object in the scene and lists it (the store then owns it). False when there is
    // no scene or something of it cannot be made: what was made is released again and the
    // caller keeps the object. A unit object takes only its own updater as owner link.
    bool AddObjectToScene(CPhysicsObjectBase* pObject, bool bTriggerMode, const void* pOwnerLink);
    // Out of the scene and the list (the caller then owns it); nothing for an unlisted object.
    void RemoveObjectFromScene(CPhysicsObjectBase* pObject);
    // As RemoveObjectFromScene for any object, also out of both queues and the lifetimes.
    void RemoveObject(CPhysicsObjectBase* pObject);

    // -1 when the object is queued already, else its place in the queue. The add queue owns.
    int QueueAdding(CPhysicsObjectBase* pObject);
    int QueueRemoval(CPhysicsObjectBase* pObject);
    bool IsQueuedForAdding(const CPhysicsObjectBase* pObject) const;
    bool IsQueuedForRemoval(const CPhysicsObjectBase* pObject) const;
    bool Contains(const CPhysicsObjectBase* pObject) const;
    void ProcessQueues();
    // After the scene's results: the copy back, lifetimes, forces.
    void Update(int nElapsedMs);

    // True when it inserted.
    bool SetLifetime(const CPhysicsObjectBase* pObject, unsigned int nMilliseconds);
    bool HasExpired(const CPhysicsObjectBase* pObject) const;
    void AddForce(const SAddingForceToActor& force) { m_aForces.push_back(force); }

    int GetObjectCount() const { return static_cast<int>(m_aObjects.size()); }
    // Null outside the list.
    CPhysicsObjectBase* GetObject(int i) const;
    NxActor* GetSceneActor(std::int32_t nActorId) const;
    NxJoint* GetSceneJoint(std::int32_t nJointId) const;
    CPhysicsObjectBase* FindObjectByActor(const NxActor* pActor) const;
    CPhysicsObjectBase* FindObjectByShape(const NxShape* pShape) const;
    NxActor* FindNxActorByOwner(const void* pOwner) const;
    CPhysicsObjectBase* FindBuildingByOwner(const void* pOwner) const;
    void SetObjectPosition(CPhysicsObjectBase* pObject, const D3DXMATRIX& m);
    // The unit objects listed or queued here forget the render unit, which is going.
    void ForgetRenderUnit(const IPhysicsRenderUnit* pRenderUnit);
    std::vector<SPhysicsMeshData*> GetActorMeshes(const NxActor* pActor) const;
    // Releases the actor with its joints and records; true when a record went with it.
    bool ReleaseActor(CPhysicsObjectBase* pObject, std::int32_t nActorId);

    // The queues, lifetimes and forces as they stand, for the save and the tests.
    const std::vector<CPhysicsObjectBase*>& GetAddQueue() const { return m_aAddQueue; }
    const std::vector<CPhysicsObjectBase*>& GetRemovalQueue() const { return m_aRemovalQueue; }
    const std::vector<std::pair<const CPhysicsObjectBase*, unsigned int>>& GetLifetimes() const { return m_lifetimes; }
    const std::vector<SAddingForceToActor>& GetForces() const { return m_aForces; }
    int GetMeshDataCount() const { return static_cast<int>(m_aMeshData.size()); }
    int GetMaterialEntryCount() const { return static_cast<int>(m_materials.size()); }
    int GetJointEntryCount() const { return static_cast<int>(m_joints.size()); }
    int GetClothEntryCount() const { return static_cast<int>(m_cloths.size()); }

private:
    // What one AddObjectToScene made, to release it again when the call fails.
    struct SMade
    {
        std::vector<std::int32_t> aMaterials;
        std::vector<std::int32_t> aActors;
        std::vector<std::int32_t> aJoints;
        std::vector<std::int32_t> aCloths;
    };

    NxScene* GetScene() const;
    // The cloths' simulated vertices into their render meshes; false at the first mesh that
    // cannot take them.
    bool CopyClothVertices() const;
    // Frees an object of the store; a unit's render unit first loses its link to it.
    static void Free(CPhysicsObjectBase* pObject);
    bool AddMaterials(const CPhysicsObjectBase& object, SMade& made);
    bool AddActor(const CPhysicsObjectBase& object, const CPhysicsActor& actor, bool bTriggerMode,
                  std::map<std::int32_t, NxShape*>& clothAnchors, SMade& made);
    void AddContinuousCollision(NxActor& actor);
    bool Bind(const CPhysicsObjectBase& object, const void* pOwnerLink);
    bool BindUnit(const CPhysicsObjectBase& object, const CPhysicsActor& actor, NxActor& runtime, const void* pOwnerLink);
    bool AddJoints(const CPhysicsObjectBase& object, SMade& made);
    bool AddCloths(const CPhysicsObjectBase& object, const std::map<std::int32_t, NxShape*>& clothAnchors, SMade& made);
    void Undo(const SMade& made);
    // Releases what the object has in the scene and its table entries.
    void ReleaseRuntime(const CPhysicsObjectBase& object);
    void ReleaseJoint(std::int32_t nJointId);
    void ReleaseSceneActor(std::int32_t nActorId);
    void DeleteMeshDataOf(const NxActor* pActor);
    void DropLifetime(const CPhysicsObjectBase* pObject);
    void AddQueued(CPhysicsObjectBase* pObject);
    void MoveDynamicUnits();
    void UpdateMeshData();
    void CountDownLifetimes(int nElapsedMs);
    void ApplyForces();

    std::uint32_t m_nNumber;
    CPhysicsHandler* m_pHandler;
    std::vector<CPhysicsObjectBase*> m_aObjects; // owned
    std::vector<std::unique_ptr<SPhysicsMeshData>> m_aMeshData;
    std::map<std::int32_t, NxMaterialIndex> m_materials;
    std::map<std::int32_t, NxActor*> m_actors;
    std::map<std::int32_t, NxJoint*> m_joints;
    std::map<std::int32_t, NxCloth*> m_cloths;
    std::vector<CPhysicsObjectBase*> m_aAddQueue; // owned
    std::vector<CPhysicsObjectBase*> m_aRemovalQueue;
    std::vector<std::pair<const CPhysicsObjectBase*, unsigned int>> m_lifetimes;
    std::vector<SAddingForceToActor> m_aForces;
};
