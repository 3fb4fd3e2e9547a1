#pragma once
// Mouse-sensitive objects: casts of placed map objects that react to the mouse in battle. A
// "Turn On Physics" object, once switched active, retires its cast's static physics body when
// the player holds the left button over it and lets a dynamic copy fall or tumble; then it
// removes itself. The one manager tests every active object against the mouse once per battle
// frame; objects never leave the list during a test, they queue themselves for the next one.

#include "platform/engine/DeviceRestorable.h"
#include "platform/mfc/String.h"
#include "system/foundation/math/BoundBox.h"
#include "system/foundation/stream/AArray.h"

struct STerrainMeshCastInfo;
class CPhysicsObjectBase;

// The names of the mouse kinds; nothing reads them.
inline const CString gsMouseSensitiveTypeNames[2] = {"Non sensitive", "Turn On Physics"};

class CMouseSensitiveObjectBase : public CDeviceRestorable
{
public:
    static constexpr int KIND_NONE = 0;
    static constexpr int KIND_TURN_ON_PHYSICS = 1;

    explicit CMouseSensitiveObjectBase(STerrainMeshCastInfo* pCast);
    ~CMouseSensitiveObjectBase() override = default;

    void OnLostDevice() override {}
    void OnRestoreDevice() override {}
    virtual void OnMouseEnter() = 0;
    virtual void OnMouseOver() = 0;
    virtual void OnMouseLeave() = 0;
    virtual void OnLeftButtonDown() = 0;
    virtual void OnRightButtonDown() = 0;

    // The box against the camera's pick ray through the mouse's current screen position.
    bool IsUnderMouse() const;
    void SetActive(bool bActive) { m_bActive = bActive; }
    bool IsActive() const { return m_bActive; }
    bool IsHovered() const { return m_bHovered; }
    void SetHovered(bool bHovered) { m_bHovered = bHovered; }
    STerrainMeshCastInfo* GetCast() const { return m_pCast; }
    int GetKind() const { return m_nKind; }
    const CBoundBox& GetBox() const { return m_box; }

protected:
    int m_nKind = KIND_NONE;

private:
    STerrainMeshCastInfo* m_pCast; // not owned
    CBoundBox m_box;
    bool m_bHovered = false;
    bool m_bActive = true;
};

class CMouseSensitiveObjectTurnOnPhysics : public CMouseSensitiveObjectBase
{
public:
    // The engine's cursor shown over an active object.
    static constexpr int CURSOR_TYPE = 12;
    static constexpr int DYNAMIC_COUNTDOWN_MS = 15000;

    explicit CMouseSensitiveObjectTurnOnPhysics(STerrainMeshCastInfo* pCast);

    // The cast's static body: the first building-kind object of the level store bound to it.
    bool FindPhysicsObject();
    CPhysicsObjectBase* GetPhysicsObject() const { return m_pPhysicsObject; }

    void OnMouseEnter() override {}
    void OnMouseOver() override;
    void OnMouseLeave() override {}
    void OnLeftButtonDown() override;
    void OnRightButtonDown() override {}

private:
    CPhysicsObjectBase* m_pPhysicsObject = nullptr; // held by the level store
};

class CMouseSensitiveObjectManager : public CDeviceRestorable
{
public:
    ~CMouseSensitiveObjectManager() override { Clear(); }

    // Takes ownership; an object already listed (or null) is ignored.
    void Add(CMouseSensitiveObjectBase* pObject);
    CMouseSensitiveObjectBase* FindByCast(const STerrainMeshCastInfo* pCast) const;
    void QueueRemoval(CMouseSensitiveObjectBase* pObject) { m_aRemovals.Add(pObject); }
    // Deletes the object when it is listed.
    void Remove(CMouseSensitiveObjectBase* pObject);
    void Clear();
    void Update();
    int GetCount() const { return m_aObjects.GetCount(); }
    CMouseSensitiveObjectBase* GetAt(int i) const { return m_aObjects[i]; }

private:
    AArray<CMouseSensitiveObjectBase*> m_aObjects;
    AArray<CMouseSensitiveObjectBase*> m_aRemovals;
};

// Made by the game construction; null before. Owned by whoever made it.
inline CMouseSensitiveObjectManager* gpMouseSensitiveManager = nullptr;
