#pragma once
// CEnemyObject: an attackable map object, one per instance of a placed map object that carries
// the attackable flag. Forms and units attack it like an enemy form; missiles and stones wear its
// points down. It has a spell store of its own and is saved with the battle. The battle core
// owns every object; the placed object it was made from belongs to the scene.

#include "platform/mfc/Rgn.h"
#include "platform/mfc/String.h"
#include "system/forces/combat/AttackableMapObject.h"
#include "system/foundation/math/Motion.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/spells/MagicStoreHolder.h"

class CPlayer;
class CUnit;
class CUnitEnemy;
struct MovementVertex;

class CEnemyObject : public CMagicStoreHolder, public ISerializable
{
public:
    CEnemyObject() = default;
    explicit CEnemyObject(const CString& sName, CPlayer* pOwner = nullptr) : m_pOwner(pOwner), m_sName(sName) {}
    ~CEnemyObject() override;

    CEnemyObject(const CEnemyObject&) = delete;
    CEnemyObject& operator=(const CEnemyObject&) = delete;

    // Name, size, points, the further value, defence, placement, category, armour class, the
    // owner's index and the optional unit enemy record, between two markers.
    void Serialize(CSLBuffer& buffer) override;

    // Identity and owner
    const CString& GetName() const { return m_sName; }
    CPlayer* GetOwner() const { return m_pOwner; }
    void SetOwner(CPlayer* pOwner) { m_pOwner = pOwner; }
    // The scene's instance it was made from (also its physics actor); not owned.
    void* GetSourceObject() const { return m_pSourceObject; }
    void SetSourceObject(void* pSource) { m_pSourceObject = pSource; }

    // Placement
    const SPositionDir& GetPlacement() const { return m_Placement; }
    const VECTOR& GetPosition() const { return m_Placement.m_vPosition; }
    const VECTOR& GetCentre() const { return m_vCentre; }
    // The battle net's cell under the object; null outside a battle or the net.
    MovementVertex* GetCell() const;

    // Attack settings and points
    bool IsDestroyed() const { return m_nPoints <= 0; }
    // The radius, used as the width and depth of the target.
    float GetRadius() const { return m_fSize; }
    float GetSize() const { return m_fSize; }
    int GetArmourClass() const { return m_nArmourClass; }
    int GetDefence() const { return m_nDefence; }
    int GetPoints() const { return m_nPoints; }
    int GetHitPoints() const { return m_nPoints; }
    // The placed object's points; -1 for an object not made from one.
    int GetMaxPoints() const { return m_nMaxPoints; }
    int GetExtraValue() const { return m_nExtraValue; }
    // The unit category the object counts as for its attackers.
    int GetCategory() const { return static_cast<int>(m_nCategory); }
    // Points go down by the damage, never below 0; the points left.
    int TakeDamage(int nValue);

    AArray<CUnit*>& GetAttackers() { return m_Attackers; }
    CUnitEnemy* GetUnitEnemy() const { return m_pUnitEnemy; }
    // Takes ownership (null deletes the current one).
    void SetUnitEnemy(CUnitEnemy* pEnemy);

    void SetValues(int nPoints, int nDefence, int nArmourClass, float fSize, const SPositionDir& placement)
    {
        m_nPoints = nPoints;
        m_nDefence = nDefence;
        m_nArmourClass = nArmourClass;
        m_fSize = fSize;
        m_Placement = placement;
    }
    // What a placed object's instance gives: settings, centre and maximal points.
    void SetFromPlacedObject(const IAttackableMapObject& placed, int nInstance);
    // A battle load: the saved state of the object of this name (points, settings, placement,
    // owner and enemy record, which it takes over) replaces this one's. What the scene gave
    // (source, centre, maximal points) stays; the attackers are forgotten, since the units
    // they were are gone.
    void TakeSavedState(CEnemyObject& saved);

private:
    void Store(CSLBuffer& buffer);
    void Load(CSLBuffer& buffer);

    AArray<CUnit*> m_Attackers;      // not owned
    void* m_pSourceObject = nullptr; // not owned
    CRgn m_Region;                   // the footprint; stays empty
    CPlayer* m_pOwner = nullptr;     // not owned
    SPositionDir m_Placement;
    CString m_sName;
    CUnitEnemy* m_pUnitEnemy = nullptr; // owned
    float m_fSize = 0.0f;
    VECTOR m_vCentre;
    UINT m_nCategory = 0;
    int m_nPoints = -1;
    int m_nExtraValue = 0;
    int m_nDefence = 0;
    int m_nArmourClass = 0;
    int m_nMaxPoints = -1;
};

// One object per instance of a placed object that carries the attackable flag, owned by the
// caller; none for any other object. The owner of each is the first enemy of player 0, so that
// every peer of a network battle makes the same objects.
AArray<CEnemyObject*> BuildEnemyObjects(const IAttackableMapObject& placed);
