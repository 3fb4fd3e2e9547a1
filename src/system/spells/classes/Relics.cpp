/*
 * Turns the relics a hero carries into bonuses sized by the hero's faith. The instant relics do
 * their work in Activate: HeroFormOf finds the form, RelicFaith gives the strength, and the result
 * is written into the units, their weapon records or the form's vigour. The lasting ones write
 * nothing into the units and adjust figures in OnEvent as they are asked for. Written bonuses
 * build on the figures already there, so a second Activate would add to the first.
 */
#include "system/spells/classes/Relics.h"

#include "system/forces/units/WeaponFields.h"
#include "system/spells/classes/SpellHelpers.h"

namespace
{
// The resistance percent of each weapon record the unit has.
template <typename FN> void ForEachResistance(CUnit& unit, FN&& fn)
{
    // A slot may hold no record and is then skipped. The callback gets the stored percent by
    // reference, so it can change the record itself.
    for (int i = 0; i < CUnit::WEAPON_COUNT; ++i)
        if (SWeaponDesc* pWeapon = unit.GetWeapon(i))
            fn(WeaponResistance(*pWeapon));
}
} // namespace

CSPELL_S_Ostmunds_Horn::CSPELL_S_Ostmunds_Horn()
{
    m_sName = "S. Ostmund's Horn";
    m_nId = 300;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_nManaCost = 0;
    m_bActive = false;
}

bool CSPELL_S_Ostmunds_Horn::Activate(void* pOwner, void* pStoreOwner)
{
    // The store must belong to the very form the unit is in. IsFormOwned is tested before the
    // cast, because pOwner is a CUnit only when the spell is not owned by a form.
    return pOwner && pStoreOwner && !IsFormOwned() && pStoreOwner == static_cast<CUnit*>(pOwner)->GetForm();
}

bool CSPELL_S_Ostmunds_Horn::Update()
{
    return true;
}

CSPELL_Tears_of_the_Blessed_Quenlis::CSPELL_Tears_of_the_Blessed_Quenlis()
{
    m_sName = "Tears of the Blessed Quenlis";
    m_nId = 301;
    m_nActivationKind = MAGIC_INSTANT;
    m_nTargetType = 4;
    m_nManaCost = 0;
    m_bActive = false;
}

bool CSPELL_Tears_of_the_Blessed_Quenlis::Activate(void* pOwner, void*)
{
    // HeroFormOf gives null for a form owner, a null owner or a unit that is not a hero, so the
    // relic does not start for any of these.
    CForm* pForm = HeroFormOf(pOwner, IsFormOwned());
    if (!pForm)
        return false;
    // Faith is read through the spell's own owner, not through pOwner, so the owner must be set on
    // the spell before this call.
    const int nFaith = RelicFaith(*this);
    const int nPercent = nFaith * SpellConstInt(ABILITY_RELIC_TEARS_OF_THE_BLESSED_QUENLIS_ADD_HP_PERCENT_PER_FAITH);
    ForEachUnit(pForm, [nPercent](CUnit& unit) {
        // Each property set grows by a share of its own figure: at 20 percent, 80 gains 16 and 100
        // gains 20. Multiplying before dividing matters, since 20 / 100 alone would be 0 in
        // integers.
        unit.m_Properties.m_nHitPoints += nPercent * unit.m_Properties.m_nHitPoints / 100;
        unit.m_BaseProperties.m_nHitPoints += nPercent * unit.m_BaseProperties.m_nHitPoints / 100;
    });
    return true;
}

bool CSPELL_Tears_of_the_Blessed_Quenlis::Update()
{
    return true;
}

CSPELL_The_Pieces_of_the_Cross::CSPELL_The_Pieces_of_the_Cross()
{
    m_sName = "The pieces of the cross";
    m_nId = 302;
    m_nActivationKind = MAGIC_INSTANT;
    m_nTargetType = 4;
    m_nManaCost = 0;
    m_bActive = false;
}

bool CSPELL_The_Pieces_of_the_Cross::Activate(void* pOwner, void*)
{
    CForm* pForm = HeroFormOf(pOwner, IsFormOwned());
    if (!pForm)
        return false;
    const int nFaith = RelicFaith(*this);
    const int nPercent = nFaith * SpellConstInt(ABILITY_RELIC_THE_PIECES_OF_THE_CROSS_ADD_RESISTANCE_PERCENT_PER_FAITH);
    // Each resistance grows by a share of itself, so 0 stays 0. At 20 percent, 15 gains 20 * 15 /
    // 100 = 3 and becomes 18, while 4 gains nothing because 80 / 100 is cut to 0.
    ForEachUnit(pForm, [nPercent](CUnit& unit) { ForEachResistance(unit, [nPercent](int& r) { r += nPercent * r / 100; }); });
    return true;
}

bool CSPELL_The_Pieces_of_the_Cross::Update()
{
    return true;
}

CSPELL_S_Pellins_Ring::CSPELL_S_Pellins_Ring()
{
    m_sName = "S. Pellin's Ring";
    m_nId = 303;
    m_nActivationKind = MAGIC_INSTANT;
    m_nTargetType = 4;
    m_nManaCost = 0;
    m_bActive = false;
}

bool CSPELL_S_Pellins_Ring::Activate(void* pOwner, void*)
{
    CForm* pForm = HeroFormOf(pOwner, IsFormOwned());
    if (!pForm)
        return false;
    const int nFaith = RelicFaith(*this);
    // A flat amount, not a percentage: faith 4 at 2 per point adds 8 to each weapon record, even
    // to one whose defence is 0.
    const int nBonus = nFaith * SpellConstInt(ABILITY_RELIC_S_PELLINS_RING_ARMOUR_BONUS_PER_FAITH);
    ForEachUnit(pForm, [nBonus](CUnit& unit) {
        for (int i = 0; i < CUnit::WEAPON_COUNT; ++i)
            if (SWeaponDesc* pWeapon = unit.GetWeapon(i))
                WeaponDefence(*pWeapon) += nBonus;
    });
    return true;
}

bool CSPELL_S_Pellins_Ring::Update()
{
    return true;
}

CSPELL_S_Corvanes_Locket::CSPELL_S_Corvanes_Locket()
{
    m_sName = "S. Corvane's Locket";
    m_nId = 304;
    m_nActivationKind = MAGIC_INSTANT;
    m_nTargetType = 4;
    m_nManaCost = 0;
    m_bActive = false;
}

bool CSPELL_S_Corvanes_Locket::Activate(void* pOwner, void*)
{
    CForm* pForm = HeroFormOf(pOwner, IsFormOwned());
    if (!pForm)
        return false;
    const int nFaith = RelicFaith(*this);
    const int nPercent = nFaith * SpellConstInt(ABILITY_RELIC_S_CORVANES_LOCKET_ADD_TIREDNESS_PERCENT_PER_FAITH);
    // The maximum goes up before vigour is added, so the second call works on a form that already
    // has the raised maximum.
    pForm->RaiseMaxVigourPercent(nPercent);
    pForm->AddVigourPercent(nPercent);
    return true;
}

bool CSPELL_S_Corvanes_Locket::Update()
{
    return true;
}

CSPELL_S_Pellins_Skull::CSPELL_S_Pellins_Skull()
{
    m_sName = "S. Pellin's Skull";
    m_nId = 305;
    m_nActivationKind = MAGIC_INSTANT;
    m_nTargetType = 4;
    m_nManaCost = 0;
    m_bActive = false;
}

bool CSPELL_S_Pellins_Skull::Activate(void* pOwner, void*)
{
    CForm* pForm = HeroFormOf(pOwner, IsFormOwned());
    if (!pForm)
        return false;
    const int nFaith = RelicFaith(*this);
    const int nBonus = nFaith * SpellConstInt(ABILITY_RELIC_S_PELLINS_SKULL_ADD_SHOOTING_ARMOUR_PER_FAITH);
    // The same flat bonus goes into both property sets, which keeps the difference between them
    // unchanged. The weapon records are left alone, unlike with S. Pellin's Ring.
    ForEachUnit(pForm, [nBonus](CUnit& unit) {
        unit.m_Properties.m_nDefence += nBonus;
        unit.m_BaseProperties.m_nDefence += nBonus;
    });
    return true;
}

bool CSPELL_S_Pellins_Skull::Update()
{
    return true;
}

CSPELL_S_Dunmires_Hand::CSPELL_S_Dunmires_Hand()
{
    m_sName = "S. Dunmire's Hand";
    m_nId = 306;
    m_nActivationKind = MAGIC_INSTANT;
    m_nTargetType = 4;
    m_nManaCost = 0;
    m_bActive = false;
}

bool CSPELL_S_Dunmires_Hand::Activate(void* pOwner, void*)
{
    CForm* pForm = HeroFormOf(pOwner, IsFormOwned());
    if (!pForm)
        return false;
    const int nFaith = RelicFaith(*this);
    // Turns the percent into a multiplier: faith 5 at 2 percent per point gives 10 * 0.01 + 1 =
    // 1.1. Faith 0 gives 1, which leaves the weapons as they were.
    const float flFactor =
        static_cast<float>(nFaith * SpellConstInt(ABILITY_RELIC_S_DUNMIRES_HAND_ADD_ATTACK_RATE_PERCENT_PER_FAITH)) * 0.01f +
        1.0f;
    ForEachUnit(pForm, [flFactor](CUnit& unit) {
        for (int i = 0; i < CUnit::WEAPON_COUNT; ++i)
            if (SWeaponDesc* pWeapon = unit.GetWeapon(i))
                pWeapon->m_fValue5 *= flFactor;
    });
    return true;
}

bool CSPELL_S_Dunmires_Hand::Update()
{
    return true;
}

CSPELL_S_Meridocs_Bones::CSPELL_S_Meridocs_Bones()
{
    m_sName = "S. Meridoc's Bones";
    m_nId = 307;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_nManaCost = 0;
    m_bActive = false;
}

// Nothing is checked or prepared here, since OnEvent does the work and reads the faith afresh each
// time.
bool CSPELL_S_Meridocs_Bones::Activate(void*, void*)
{
    return true;
}

bool CSPELL_S_Meridocs_Bones::Update()
{
    return true;
}

CSPELL_S_Talveks_Blood::CSPELL_S_Talveks_Blood()
{
    m_sName = "S. Talvek's Blood";
    m_nId = 308;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_nManaCost = 0;
    m_bActive = false;
}

// Starts without conditions; the effect lies wholly in OnEvent, which acts on vigour changes.
bool CSPELL_S_Talveks_Blood::Activate(void*, void*)
{
    return true;
}

bool CSPELL_S_Talveks_Blood::Update()
{
    return true;
}

bool CSPELL_S_Ostmunds_Horn::AffectsForm(CForm* pForm)
{
    // The caster's form is looked up on each call, not remembered from Activate.
    return pForm && pForm == CasterForm(*this);
}

bool CSPELL_S_Ostmunds_Horn::AffectsUnit(CUnit* pUnit)
{
    // The answer is taken from the unit's form, so the two tests cannot disagree; a unit without a
    // form is refused because AffectsForm rejects null.
    return pUnit && AffectsForm(pUnit->GetForm());
}

void CSPELL_S_Ostmunds_Horn::OnEvent(void* pObject, void*, int nCode, int, int, void* pOut1, void*)
{
    if (!pObject || !pOut1)
        return;
    // What pObject points to depends on the event: the form itself for missile damage, but a
    // single unit for melee damage. The cast must follow the code, and for other codes pForm stays
    // null and the next test ends the call.
    CForm* pForm = nullptr;
    if (nCode == MAGIC_EVENT_MISSILE_DAMAGE)
        pForm = static_cast<CForm*>(pObject);
    else if (nCode == MAGIC_EVENT_MELEE_DAMAGE)
        pForm = FormOfUnit(pObject);
    if (!pForm || pForm != CasterForm(*this))
        return;
    // Faith 10 at 3 percent per point gives 30 * 0.01 + 1 = 1.3, so a damage of 50 becomes 65.
    // Without faith the factor is 1 and the damage does not change.
    const float flPercent = static_cast<float>(RelicFaith(*this) *
                                               SpellConstInt(ABILITY_RELIC_S_OSTMUNDS_HORN_DAMAGEFACTOR_PERCENT_PER_FAITH));
    *static_cast<float*>(pOut1) *= flPercent * 0.01f + 1.0f;
}

// Activate does not ask this; it takes its form from the owner it is given.
bool CSPELL_Tears_of_the_Blessed_Quenlis::AffectsForm(CForm* pForm)
{
    return pForm && pForm == CasterForm(*this);
}

bool CSPELL_Tears_of_the_Blessed_Quenlis::AffectsUnit(CUnit* pUnit)
{
    return pUnit && AffectsForm(pUnit->GetForm());
}

bool CSPELL_The_Pieces_of_the_Cross::AffectsForm(CForm* pForm)
{
    return pForm && pForm == CasterForm(*this);
}

bool CSPELL_The_Pieces_of_the_Cross::AffectsUnit(CUnit* pUnit)
{
    return pUnit && AffectsForm(pUnit->GetForm());
}

bool CSPELL_S_Pellins_Ring::AffectsForm(CForm* pForm)
{
    return pForm && pForm == CasterForm(*this);
}

bool CSPELL_S_Pellins_Ring::AffectsUnit(CUnit* pUnit)
{
    return pUnit && AffectsForm(pUnit->GetForm());
}

bool CSPELL_S_Corvanes_Locket::AffectsForm(CForm* pForm)
{
    return pForm && pForm == CasterForm(*this);
}

bool CSPELL_S_Corvanes_Locket::AffectsUnit(CUnit* pUnit)
{
    return pUnit && AffectsForm(pUnit->GetForm());
}

bool CSPELL_S_Pellins_Skull::AffectsForm(CForm* pForm)
{
    return pForm && pForm == CasterForm(*this);
}

bool CSPELL_S_Pellins_Skull::AffectsUnit(CUnit* pUnit)
{
    return pUnit && AffectsForm(pUnit->GetForm());
}

bool CSPELL_S_Dunmires_Hand::AffectsForm(CForm* pForm)
{
    return pForm && pForm == CasterForm(*this);
}

bool CSPELL_S_Dunmires_Hand::AffectsUnit(CUnit* pUnit)
{
    return pUnit && AffectsForm(pUnit->GetForm());
}

bool CSPELL_S_Meridocs_Bones::AffectsForm(CForm* pForm)
{
    return pForm && pForm == CasterForm(*this);
}

bool CSPELL_S_Meridocs_Bones::AffectsUnit(CUnit* pUnit)
{
    return pUnit && AffectsForm(pUnit->GetForm());
}

void CSPELL_S_Meridocs_Bones::OnEvent(void* pObject, void* pValue1, int nCode, int, int, void* pOut1, void*)
{
    if (!pObject || !pValue1 || !pOut1)
        return;
    // Only questions about a target's figures pass, so events about the form's own armour are left
    // untouched.
    if (nCode != MAGIC_EVENT_TARGET_ARMOUR && nCode != MAGIC_EVENT_TARGET_RESISTANCE &&
        nCode != MAGIC_EVENT_TARGET_SHOOTING_ARMOUR)
        return;
    // The weapon in hand at that moment decides: with none, or with a melee one, the target's
    // figure stays as it is.
    const SWeaponDesc* pWeapon = static_cast<CUnit*>(pObject)->GetCurrentWeapon();
    if (!pWeapon || WeaponKind(*pWeapon) == WEAPON_KIND_MELEE)
        return;
    // The share is worked out from the incoming figure and cut toward zero by the cast, so a share
    // of less than one point changes nothing.
    int* pValue = static_cast<int*>(pOut1);
    *pValue += static_cast<int>(static_cast<float>(RelicFaith(*this) *
                                                   SpellConstInt(ABILITY_RELIC_S_MERIDOCS_BONES_ARMOUR_PIERCING_BONUS_PERCENT_PER_FAITH) *
                                                   *pValue) *
                                0.01f);
}

bool CSPELL_S_Talveks_Blood::AffectsForm(CForm* pForm)
{
    return pForm && pForm == CasterForm(*this);
}

bool CSPELL_S_Talveks_Blood::AffectsUnit(CUnit* pUnit)
{
    return pUnit && AffectsForm(pUnit->GetForm());
}

void CSPELL_S_Talveks_Blood::OnEvent(void* pObject, void*, int nCode, int, int, void* pOut1, void*)
{
    if (!pObject || !pOut1 || nCode != MAGIC_EVENT_VIGOUR_CHANGE)
        return;
    int* pChange = static_cast<int*>(pOut1);
    // Losses of vigour pass through unchanged, so the relic works on gains alone. With faith 5 at
    // 4 percent per point, a gain of 30 gets 5 * 4 * 30 * 0.01 = 6 more and becomes 36.
    if (*pChange < 0)
        return;
    *pChange += static_cast<int>(static_cast<float>(RelicFaith(*this) *
                                                    SpellConstInt(ABILITY_RELIC_S_TALVEKS_BLOOD_FARADTSAG_VISSZANYERES_BONUS_PERCENT_PER_FAITH) *
                                                    *pChange) *
                                 0.01f);
}
