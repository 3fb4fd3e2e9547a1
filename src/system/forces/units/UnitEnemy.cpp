/*
 * Answers combat's questions about an opponent by passing each one to the unit or the map object
 * the record points at. The kind picks which pointer counts: the getters hand back null for the
 * other one, so every method tries the unit, then the object, then falls to a neutral answer. A
 * unit kind with a null pointer, as in a default record, therefore also counts as no enemy. After
 * a load the unit pointer stays null until SetUnit is called with the unit that the index record
 * names.
 */
#include "system/forces/units/UnitEnemy.h"

#include "system/forces/combat/EnemyObject.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/forces/units/WeaponFields.h"

namespace
{
// The lines a record's bad markers report, as saves have always named them.
constexpr int OPENING_MARKER_LINE = 242;
constexpr int CLOSING_MARKER_LINE = 257;
} // namespace

// A record copied between its load and its relinking carries the unit kind with a null pointer and
// no index to find the unit by, so relink first.
CUnitEnemy& CUnitEnemy::operator=(const CUnitEnemy& other)
{
    // The index record belongs to a save in progress, never to a copy.
    m_nKind = other.m_nKind;
    m_pUnit = other.m_pUnit;
    m_pObject = other.m_pObject;
    return *this;
}

// Only the pointer of the given kind is written; the other keeps its old value, hidden by the kind
// test in the getters. The cast from void is unchecked, so pEnemy must really be of the type nKind
// names.
void CUnitEnemy::Set(DWORD nKind, void* pEnemy)
{
    m_nKind = nKind;
    if (nKind == KIND_UNIT)
        m_pUnit = static_cast<CUnit*>(pEnemy);
    else if (nKind == KIND_OBJECT)
        m_pObject = static_cast<CEnemyObject*>(pEnemy);
}

// No enemy answers false, the same as a living one, so this alone does not tell whether there is
// an enemy.
bool CUnitEnemy::IsDead() const
{
    if (CUnit* pUnit = GetUnit())
        return !pUnit->IsAlive();
    if (CEnemyObject* pObject = GetObject())
        return pObject->IsDestroyed();
    return false;
}

CPlayer* CUnitEnemy::GetPlayer() const
{
    if (CUnit* pUnit = GetUnit())
        return pUnit->GetPlayer();
    if (CEnemyObject* pObject = GetObject())
        return pObject->GetOwner();
    return nullptr;
}

float CUnitEnemy::GetRadius() const
{
    if (CUnit* pUnit = GetUnit())
        return pUnit->m_Properties.m_fRadius;
    if (CEnemyObject* pObject = GetObject())
        return pObject->GetRadius();
    return 0.0f;
}

int CUnitEnemy::GetArmourClass() const
{
    if (CUnit* pUnit = GetUnit())
    {
        const SWeaponDesc* pWeapon = pUnit->GetCurrentWeapon();
        return pWeapon ? WeaponArmourClass(*pWeapon) : 0;
    }
    if (CEnemyObject* pObject = GetObject())
        return pObject->GetArmourClass();
    return 0;
}

int CUnitEnemy::GetDefence() const
{
    if (CUnit* pUnit = GetUnit())
        return pUnit->GetDefence();
    if (CEnemyObject* pObject = GetObject())
        return pObject->GetDefence();
    return 0;
}

// Only units resist; a map object answers 0, like no enemy.
int CUnitEnemy::GetResistance() const
{
    if (CUnit* pUnit = GetUnit())
        return pUnit->GetResistance();
    return 0;
}

// An object receives the bare value: the flags and the attacker reach units only.
void CUnitEnemy::Damage(int nValue, DWORD dwFlags, CUnit* pAttacker) const
{
    if (CUnit* pUnit = GetUnit())
        pUnit->Sebez(nValue, dwFlags, pAttacker, false);
    else if (CEnemyObject* pObject = GetObject())
        pObject->TakeDamage(nValue);
}

// Points at the enemy's own list, so changes through it are seen by the enemy; null when there is
// none.
AArray<CUnit*>* CUnitEnemy::GetAttackers() const
{
    if (CUnit* pUnit = GetUnit())
        return &pUnit->GetAttackers();
    if (CEnemyObject* pObject = GetObject())
        return &pObject->GetAttackers();
    return nullptr;
}

SPositionDir CUnitEnemy::GetPlacement() const
{
    if (CUnit* pUnit = GetUnit())
        return pUnit->GetPositionDir();
    if (CEnemyObject* pObject = GetObject())
        return pObject->GetPlacement();
    return SPositionDir();
}

void CUnitEnemy::Serialize(CSLBuffer& buffer)
{
    GuardSerialize("UnitEnemy", "CUnitEnemy::Serialize",
                   [&]
                   {
                       if (buffer.IsStoring())
                       {
                           WriteSerializeMarker(buffer);
                           buffer.PutULong(m_nKind);
                           if (m_nKind == KIND_UNIT)
                           {
                               const CUnit* pUnit = m_pUnit;
                               // A unit without a form or player has no place to index, so a
                               // default record is written instead and the layout stays the same.
                               m_Index = (pUnit && pUnit->GetForm() && pUnit->GetForm()->GetPlayer())
                                             ? MakeUnitFormPlayerIndex(pUnit)
                                             : SUnitFormPlayerIndex();
                               m_Index.Serialize(buffer);
                           }
                           WriteSerializeMarker(buffer);
                           return;
                       }
                       if (!CheckSerializeMarker(buffer))
                           throw OPENING_MARKER_LINE;
                       // Read into a local, so a failure here leaves the record as it was. Once
                       // the pointers are cleared, a later failure leaves it answering as no
                       // enemy, whatever kind it holds.
                       ULONG nKind = 0;
                       if (!buffer.GetULong(nKind))
                           throw static_cast<int>(__LINE__);
                       m_pUnit = nullptr;
                       m_pObject = nullptr;
                       m_Index = SUnitFormPlayerIndex();
                       if (nKind == KIND_UNIT)
                       {
                           // The three numbers must be read in the order the index record writes
                           // them.
                           if (!buffer.GetInt(m_Index.m_nUnit) || !buffer.GetInt(m_Index.m_nForm) ||
                               !buffer.GetInt(m_Index.m_nPlayer))
                               throw static_cast<int>(__LINE__);
                       }
                       // The save keeps no name of a map object, so its pointer cannot come back:
                       // such a record loads as no enemy rather than as an object that is null.
                       m_nKind = nKind == KIND_OBJECT ? KIND_NONE : nKind;
                       if (!CheckSerializeMarker(buffer))
                           throw CLOSING_MARKER_LINE;
                   });
}
