/*
 * Answers the questions the spell classes share: who owns or casts a spell, which form or player
 * that leads to, how strong a constant or a relic is, and what an event's object points to. The
 * lookups build on one another, from OwnerUnit to CasterForm to CasterPlayer, and a null at one
 * step is handed on as null. Callers can therefore test just the final result.
 */
#include "system/spells/classes/SpellHelpers.h"

#include "system/campaign/MissionManager.h"
#include "system/forces/forms/Form.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/constants/ConstArray.h"

#include <cmath>

float SpellConstFloat(int nIndex)
{
    // Without a constant table each value reads as 0.
    return gpConstArray ? gpConstArray->GetFloat(nIndex) : 0.0f;
}

int LevelledConstInt(int nBaseIndex, int nStepIndex, int nLevel)
{
    // Level 1 gives the base alone; with a base of 20 and a step of 5, level 3 gives 20 + 2 * 5 =
    // 30.
    return SpellConstInt(nBaseIndex) + (nLevel - 1) * SpellConstInt(nStepIndex);
}

unsigned int LevelledConstUInt(int nBaseIndex, int nStepIndex, unsigned int nLevel)
{
    // The level must be at least 1, since 0 - 1 wraps round to a huge number in unsigned
    // arithmetic.
    return SpellConstUInt(nBaseIndex) + (nLevel - 1) * SpellConstUInt(nStepIndex);
}

CForm* StoreForm(const CMagic& spell)
{
    const CMagicStore* pStore = spell.GetStore();
    if (!pStore)
        return nullptr;
    void* pOwner = nullptr;
    int nKind = MAGIC_OWNER_NONE;
    pStore->GetOwner(pOwner, nKind);
    // The owner comes back as an untyped pointer, so the kind must be checked before the cast.
    return nKind == MAGIC_OWNER_FORM ? static_cast<CForm*>(pOwner) : nullptr;
}

CForm* OwnerForm(const CMagic& spell)
{
    // IsFormOwned tells which type the owner pointer has; OwnerUnit makes the opposite choice, so
    // at most one of the two gives a result.
    return spell.IsFormOwned() ? static_cast<CForm*>(spell.GetOwner()) : nullptr;
}

CUnit* OwnerUnit(const CMagic& spell)
{
    return spell.IsFormOwned() ? nullptr : static_cast<CUnit*>(spell.GetOwner());
}

CForm* CasterForm(const CMagic& spell)
{
    const CUnit* pUnit = OwnerUnit(spell);
    return pUnit ? pUnit->GetForm() : nullptr;
}

CPlayer* CasterPlayer(const CMagic& spell)
{
    const CForm* pForm = CasterForm(spell);
    return pForm ? pForm->GetPlayer() : nullptr;
}

CHero* OwnerHero(const CMagic& spell)
{
    CUnit* pUnit = OwnerUnit(spell);
    // The cast down to CHero rests on IsHero, so an ordinary unit gives null.
    return pUnit && pUnit->IsHero() ? static_cast<CHero*>(pUnit) : nullptr;
}

bool IsOfCasterPlayer(const CMagic& spell, const CForm* pForm)
{
    const CPlayer* pPlayer = CasterPlayer(spell);
    // The null test on the player matters: without it, a form with no player would match a caster
    // with no player.
    return pForm && pPlayer && pForm->GetPlayer() == pPlayer;
}

bool IsWithinCasterRange(const CMagic& spell, const CForm* pForm, float flRange)
{
    const CForm* pCaster = CasterForm(spell);
    if (!pForm || !pCaster)
        return false;
    const VECTOR& a = pCaster->GetPosition();
    const VECTOR& b = pForm->GetPosition();
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    // A straight distance in three dimensions between form positions, height included; a form
    // exactly at flRange counts as inside.
    return std::sqrt(dx * dx + dy * dy + dz * dz) <= flRange;
}

void RaiseInOwnStore(const CMagic& spell, void* pObject, void* pValue1, int nCode, int nValue2, int nValue3,
                     void* pOut1, void* pOut2)
{
    // The event goes through the store that holds the spell; a spell without a store raises
    // nothing.
    if (CMagicStore* pStore = spell.GetStore())
        pStore->DispatchEvent(pObject, pValue1, nCode, nValue2, nValue3, pOut1, pOut2);
}

int RelicFaith(const CMagic& spell)
{
    // No mission manager means no faith, so bonuses that are multiplied by faith come to nothing.
    if (!gpMissionManager)
        return 0;
    // The mask keeps the low byte, so the result lies between 0 and 255; 300 would come back as
    // 44.
    return gpMissionManager->GetFaithFor(OwnerHero(spell)) & 0xFF;
}

CForm* HeroFormOf(void* pObject, bool bObjectIsForm)
{
    // A form must be turned away before the cast below, which treats the object as a unit.
    if (bObjectIsForm || !pObject)
        return nullptr;
    CUnit* pUnit = static_cast<CUnit*>(pObject);
    return pUnit->IsHero() ? pUnit->GetForm() : nullptr;
}

CForm* EnemyFormOf(CForm* pForm)
{
    const CFormEnemy* pRecord = pForm ? pForm->GetEnemy() : nullptr;
    return pRecord ? pRecord->GetForm() : nullptr;
}

CForm* TargetFormOfEnemyRecord(void* pRecord)
{
    return pRecord ? static_cast<CFormEnemy*>(pRecord)->GetForm() : nullptr;
}

namespace
{
// Events that ask for a troop's armour, resistance or damage.
bool IsTroopEvent(int nCode)
{
    // These codes are the ones whose object the two functions below know how to read.
    return nCode == MAGIC_EVENT_ARMOUR || nCode == MAGIC_EVENT_SHOOTING_ARMOUR ||
           nCode == MAGIC_EVENT_RESISTANCE || nCode == MAGIC_EVENT_MELEE_DAMAGE ||
           nCode == MAGIC_EVENT_MISSILE_DAMAGE;
}
} // namespace

CUnit* TroopEventUnit(void* pObject, int nCode)
{
    if (!pObject || !IsTroopEvent(nCode))
        return nullptr;
    // Missile damage is raised for a whole form, so one unit stands for it; the other troop events
    // already carry a unit.
    return nCode == MAGIC_EVENT_MISSILE_DAMAGE ? static_cast<CForm*>(pObject)->GetRepresentativeUnit()
                                               : static_cast<CUnit*>(pObject);
}

CForm* TroopEventForm(void* pObject, int nCode)
{
    if (!pObject || !IsTroopEvent(nCode))
        return nullptr;
    return nCode == MAGIC_EVENT_MISSILE_DAMAGE ? static_cast<CForm*>(pObject) : FormOfUnit(pObject);
}

void AddTroopBonus(int nCode, void* pOut, int nDamagePercentIndex, int nArmourPercentIndex)
{
    // Damage is a float and the remaining troop figures are int. The else branch takes any other
    // code as int, so callers must filter the codes first, for example through TroopEventForm, and
    // pOut must not be null.
    if (nCode == MAGIC_EVENT_MELEE_DAMAGE || nCode == MAGIC_EVENT_MISSILE_DAMAGE)
        *static_cast<float*>(pOut) =
            FactorChange(*static_cast<float*>(pOut), SpellConstInt(nDamagePercentIndex));
    else
        *static_cast<int*>(pOut) =
            PercentChange(*static_cast<int*>(pOut), SpellConstInt(nArmourPercentIndex));
}
