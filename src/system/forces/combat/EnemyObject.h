#pragma once
// CEnemyObject: an attackable map object, found by its name. This holds what its attackers ask
// of one so far: its name and owning player, and what a blow reads and does to it (radius,
// armour class, defence, damage, placement, the units attacking it).

#include "platform/mfc/String.h"
#include "system/foundation/math/Motion.h"
#include "system/foundation/stream/AArray.h"
#include "system/spells/MagicStoreHolder.h"

class CPlayer;
class CUnit;

class CEnemyObject : public CMagicStoreHolder
{
public:
    CEnemyObject() = default;
    explicit CEnemyObject(const CString& sName, CPlayer* pOwner = nullptr) : m_sName(sName), m_pOwner(pOwner) {}
    ~CEnemyObject() override = default;

    CEnemyObject(const CEnemyObject&) = delete;
    CEnemyObject& operator=(const CEnemyObject&) = delete;

    const CString& GetName() const { return m_sName; }
    CPlayer* GetOwner() const { return m_pOwner; }
    // The scene object it was made from (its physics actor); not owned.
    void* GetSourceObject() const { return m_pSourceObject; }
    void SetSourceObject(void* pSource) { m_pSourceObject = pSource; }

    bool IsDestroyed() const { return m_nHitPoints <= 0; }
    float GetRadius() const { return m_fRadius; }
    int GetArmourClass() const { return m_nArmourClass; }
    int GetDefence() const { return m_nDefence; }
    int GetHitPoints() const { return m_nHitPoints; }
    // The unit category the object counts as for its attackers.
    int GetCategory() const { return m_nCategory; }
    // Takes the damage off its points.
    void TakeDamage(int nValue) { m_nHitPoints -= nValue; }
    AArray<CUnit*>& GetAttackers() { return m_Attackers; }
    const SPositionDir& GetPlacement() const { return m_Placement; }

    void SetValues(int nHitPoints, int nDefence, int nArmourClass, float fRadius, const SPositionDir& placement)
    {
        m_nHitPoints = nHitPoints;
        m_nDefence = nDefence;
        m_nArmourClass = nArmourClass;
        m_fRadius = fRadius;
        m_Placement = placement;
    }

private:
    CString m_sName;
    CPlayer* m_pOwner = nullptr; // not owned
    void* m_pSourceObject = nullptr; // not owned
    int m_nHitPoints = 0;
    int m_nDefence = 0;
    int m_nArmourClass = 0;
    float m_fRadius = 0.0f;
    int m_nCategory = 2;
    SPositionDir m_Placement;
    AArray<CUnit*> m_Attackers; // not owned
};
