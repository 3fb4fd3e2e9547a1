#pragma once
// CPhysicsHandler: the layer over the rigid-body runtime, reached through gpPhysics. This holds
// what its callers need so far: the step time of the last physics step in milliseconds, the
// registration of a form's soldiers once they are made, and the two object stores (the level's
// objects and the dynamic ones) with the queues and lifetimes the next physics step works
// through. Until the runtime steps them, the stores note every queue and lifetime call in the
// handler's call record, in the order they came, so that callers can be checked.

#include "physics/PhysicsObjectBase.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CForm;
class NxPhysicsSDK;

class CPhysicsObjectBaseStore
{
public:
    // The store's name in the call record and the record it writes to (none: nothing noted).
    CPhysicsObjectBaseStore(const char* pszName, std::vector<std::string>* pCalls) : m_sName(pszName), m_pCalls(pCalls)
    {
    }

    // Takes ownership and places the object in the scene.
    void AddObjectToScene(CPhysicsObjectBase* pObject);
    // The first held object of kind 0 (building) bound to the owner.
    CPhysicsObjectBase* FindBuildingOfOwner(const void* pOwner) const;
    bool Contains(const CPhysicsObjectBase* pObject) const;
    // Takes ownership; the next physics step places it.
    void QueueAdd(CPhysicsObjectBase* pObject);
    void QueueRemoval(CPhysicsObjectBase* pObject);
    bool IsPendingRemoval(const CPhysicsObjectBase* pObject) const;
    // The object goes that many milliseconds after it was added.
    void SetLifetime(const CPhysicsObjectBase* pObject, int nMilliseconds);
    int GetLifetime(const CPhysicsObjectBase* pObject) const;
    int GetObjectCount() const { return static_cast<int>(m_aObjects.size()); }
    int GetQueuedForSceneCount() const { return static_cast<int>(m_aQueuedForScene.size()); }
    CPhysicsObjectBase* GetObject(int i) const { return m_aObjects[static_cast<size_t>(i)].get(); }
    void FinishLevelObjects() { m_bLevelFinished = true; }
    bool IsLevelFinished() const { return m_bLevelFinished; }

private:
    void Note(const std::string& sCall) const;

    std::string m_sName;
    std::vector<std::string>* m_pCalls; // the handler's; not owned
    std::vector<std::unique_ptr<CPhysicsObjectBase>> m_aObjects;
    std::vector<std::unique_ptr<CPhysicsObjectBase>> m_aQueuedForScene;
    std::vector<const CPhysicsObjectBase*> m_aQueuedForRemoval;
    std::map<const CPhysicsObjectBase*, int> m_lifetimes;
    bool m_bLevelFinished = false;
};

class CPhysicsHandler
{
public:
    CPhysicsHandler() = default;
    virtual ~CPhysicsHandler() = default;
    // The stores write to the handler's own record.
    CPhysicsHandler(const CPhysicsHandler&) = delete;
    CPhysicsHandler& operator=(const CPhysicsHandler&) = delete;

    // The runtime's SDK the descriptions cook their meshes with; none until the runtime is made.
    NxPhysicsSDK* GetSDK() const { return m_pSDK; }
    void SetSDK(NxPhysicsSDK* pSDK) { m_pSDK = pSDK; }
    int GetStepTime() const { return m_nStepTime; }
    void SetStepTime(int nStepTime) { m_nStepTime = nStepTime; }
    // Nothing to register while no scene has bodies.
    void RegisterFormUnits(CForm* pForm) {}

    CPhysicsObjectBaseStore* GetLevelObjectStore(bool = false, const void* = nullptr) { return &m_levelStore; }
    CPhysicsObjectBaseStore* GetDynamicObjectStore() { return &m_dynamicStore; }
    void FinishLevelObjects() { m_levelStore.FinishLevelObjects(); }
    // The stores' queue and lifetime calls in order, each "<store> <call>[ <value>]".
    const std::vector<std::string>& GetCalls() const { return m_aCalls; }

private:
    NxPhysicsSDK* m_pSDK = nullptr; // not owned
    int m_nStepTime = 0;
    std::vector<std::string> m_aCalls;
    CPhysicsObjectBaseStore m_levelStore{"level", &m_aCalls};
    CPhysicsObjectBaseStore m_dynamicStore{"dynamic", &m_aCalls};
};

// Made by the game construction; null without physics. Not owned here.
inline CPhysicsHandler* gpPhysics = nullptr;

// Drops the physics objects registered for a form; false when it had none.
inline bool RemoveFormPhysicsObjects(CForm* pForm) { return false; }
// The process-wide physics switch: on from the start, and nothing in the game changes it.
inline BYTE gbPhysicsEnabled = 1;
