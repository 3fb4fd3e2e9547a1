#pragma once
// What the spell classes share: the percent rules of the battle's arithmetic and the ways a
// spell names the forms it acts for (its own form, the form it was started for, the form and
// the side of the hero who owns it).

#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/spells/Magic.h"
#include "system/spells/MagicEvents.h"
#include "system/spells/MagicStore.h"
#include "system/spells/SpellConstants.h"

class CHero;

// value + value x percent / 100 in 32-bit integers, the product first.
inline int PercentChange(int nValue, int nPercent)
{
    return nValue + nValue * nPercent / 100;
}

// factor x (100 + percent) x 0.01.
inline float FactorChange(float fFactor, int nPercent)
{
    return fFactor * static_cast<float>(100 + nPercent) * 0.01f;
}

float SpellConstFloat(int nIndex);

// A constant that grows with the level: base + (level - 1) x step, both read from the table.
int LevelledConstInt(int nBaseIndex, int nStepIndex, int nLevel);
unsigned int LevelledConstUInt(int nBaseIndex, int nStepIndex, unsigned int nLevel);

// The form whose store holds the spell; null when the store belongs to anything else.
CForm* StoreForm(const CMagic& spell);
// The form the spell was started for; null when it was started for a unit.
CForm* OwnerForm(const CMagic& spell);
// The unit or hero the spell was started for; null when it was started for a form.
CUnit* OwnerUnit(const CMagic& spell);
// The form of the hero (or unit) that owns the spell, and its side.
CForm* CasterForm(const CMagic& spell);
CPlayer* CasterPlayer(const CMagic& spell);
// The owner as a hero; null when the owner is a form or an ordinary unit.
CHero* OwnerHero(const CMagic& spell);

// The form of an event's unit object; null for none.
inline CForm* FormOfUnit(void* pUnit)
{
    return pUnit ? static_cast<CUnit*>(pUnit)->GetForm() : nullptr;
}

// A form of the caster's side (false for none or a caster without a side).
bool IsOfCasterPlayer(const CMagic& spell, const CForm* pForm);
// The distance of the form from the caster's form is at most the range.
bool IsWithinCasterRange(const CMagic& spell, const CForm* pForm, float flRange);

// Hands an event to the other spells of the spell's own store.
void RaiseInOwnStore(const CMagic& spell, void* pObject, void* pValue1, int nCode, int nValue2, int nValue3,
                     void* pOut1, void* pOut2);

// The campaign faith as the owner hero reads it (relic devotion may raise it), low byte only;
// 0 without a campaign.
int RelicFaith(const CMagic& spell);

// The form of a hero the spell was started for; null for a form, an ordinary unit or a hero
// without a form.
CForm* HeroFormOf(void* pObject, bool bObjectIsForm);

// Every unit of the form's list, in order.
template <typename FN> void ForEachUnit(CForm* pForm, FN&& fn)
{
    for (int i = 0; i < pForm->GetUnitCount(); ++i)
        if (CUnit* pUnit = pForm->GetUnit(i))
            fn(*pUnit);
}

// The form the form is fighting; null without an enemy form.
CForm* EnemyFormOf(CForm* pForm);
// The form an enemy record (an event's object) names; null for none.
CForm* TargetFormOfEnemyRecord(void* pRecord);

// The unit whose armour, resistance or damage an event asks for: the event's unit, or for a
// missile hit the shooting form's representative unit; null for any other event or no object.
CUnit* TroopEventUnit(void* pObject, int nCode);
// The form of that unit, or the shooting form itself; null as above.
CForm* TroopEventForm(void* pObject, int nCode);
// Changes the value of an armour or resistance event (an int, by percent) or of a damage event
// (a float factor) by the percent the table holds at the index for that kind of value.
void AddTroopBonus(int nCode, void* pOut, int nDamagePercentIndex, int nArmourPercentIndex);

// A hero's ability for the troops of its own side (or, with AffectsForm replaced, of another
// side) within the reach IsInRange gives; one class a level, each naming its level.
class CHeroTroopSpell : public CMagic
{
public:
    bool Activate(void* pOwner, void* pStoreOwner) override { return pOwner && pStoreOwner; }
    bool Update() override { return true; }
    bool AffectsForm(CForm* pForm) override { return IsOfCasterPlayer(*this, pForm); }
    virtual bool IsInRange(CForm* pForm) = 0;
    virtual int GetLevel() const { return 1; }
};
