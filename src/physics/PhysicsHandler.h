#pragma once
// CPhysicsHandler: the layer over the rigid-body runtime, reached through gpPhysics. This holds
// what its callers need so far: the step time of the last physics step in milliseconds, the
// registration of a form's soldiers once they are made, and the two object stores (the level's
// objects and the dynamic ones) with the queues and countdowns the next physics step works through.

#include "physics/PhysicsObjectBase.h"

#include <map>
#include <memory>
#include <vector>

class CForm;

class CPhysicsObjectBaseStore
{
public:
    // Takes ownership and places the object in the scene.
    void AddObjectToScene(CPhysicsObjectBase* pObject);
    // The first held object of kind 0 (building) bound to the owner.
    CPhysicsObjectBase* FindByOwner(const void* pOwner) const;
    bool Contains(const CPhysicsObjectBase* pObject) const;
    // Takes ownership; the next physics step places it.
    void QueueForScene(CPhysicsObjectBase* pObject);
    void QueueForRemoval(CPhysicsObjectBase* pObject);
    bool IsQueuedForRemoval(const CPhysicsObjectBase* pObject) const;
    void SetCountdown(const CPhysicsObjectBase* pObject, int nMilliseconds) { m_countdowns[pObject] = nMilliseconds; }
    int GetCountdown(const CPhysicsObjectBase* pObject) const;
    int GetObjectCount() const { return static_cast<int>(m_aObjects.size()); }
    int GetQueuedForSceneCount() const { return static_cast<int>(m_aQueuedForScene.size()); }
    CPhysicsObjectBase* GetObject(int i) const { return m_aObjects[static_cast<size_t>(i)].get(); }
    void FinishLevelObjects() { m_bLevelFinished = true; }
    bool IsLevelFinished() const { return m_bLevelFinished; }

private:
    std::vector<std::unique_ptr<CPhysicsObjectBase>> m_aObjects;
    std::vector<std::unique_ptr<CPhysicsObjectBase>> m_aQueuedForScene;
    std::vector<const CPhysicsObjectBase*> m_aQueuedForRemoval;
    std::map<const CPhysicsObjectBase*, int> m_countdowns;
    bool m_bLevelFinished = false;
};

class CPhysicsHandler
{
public:
    virtual ~CPhysicsHandler() = default;

    int GetStepTime() const { return m_nStepTime; }
    void SetStepTime(int nStepTime) { m_nStepTime = nStepTime; }
    // Nothing to register while no scene has bodies.
    void RegisterFormUnits(CForm* pForm) {}

    CPhysicsObjectBaseStore* GetLevelObjectStore(bool = false, const void* = nullptr) { return &m_levelStore; }
    CPhysicsObjectBaseStore* GetDynamicObjectStore() { return &m_dynamicStore; }
    void FinishLevelObjects() { m_levelStore.FinishLevelObjects(); }

private:
    int m_nStepTime = 0;
    CPhysicsObjectBaseStore m_levelStore;
    CPhysicsObjectBaseStore m_dynamicStore;
};

// Made by the game construction; null without physics. Not owned here.
inline CPhysicsHandler* gpPhysics = nullptr;

// Drops the physics objects registered for a form; false when it had none.
inline bool RemoveFormPhysicsObjects(CForm* pForm) { return false; }
// The process-wide physics switch: on from the start, and nothing in the game changes it.
inline BYTE gbPhysicsEnabled = 1;
