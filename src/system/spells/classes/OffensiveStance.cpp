/*
 * Changes, event by event, the armour, resistance and melee damage of the form whose store holds
 * the spell, and the armour and resistance of the enemy its unit is fighting. OnEvent rewrites the
 * caller's figure and writes nothing into the units, so the stance leaves no stored bonus behind.
 */
#include "system/spells/classes/OffensiveStance.h"

#include "system/forces/units/UnitEnemy.h"
#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_OffensiveStance::CSPELL_OffensiveStance()
{
    m_sName = "Offensive Stance";
    m_nId = 145;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bSwitchable = true;
}

bool CSPELL_OffensiveStance::Activate(void*, void*)
{
    return true;
}

bool CSPELL_OffensiveStance::Update()
{
    return true;
}

bool CSPELL_OffensiveStance::AffectsForm(CForm* pForm)
{
    // The form comes from the owner of the store, not of the spell; StoreForm gives null when no
    // form owns the store, and then nothing matches.
    return pForm && pForm == StoreForm(*this);
}

void CSPELL_OffensiveStance::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2)
{
    if (!pObject || !pOut1)
        return;
    switch (nCode)
    {
    // Armour and resistance travel as int and damage as float, so each case must keep the cast
    // that fits its code.
    case MAGIC_EVENT_ARMOUR:
    case MAGIC_EVENT_SHOOTING_ARMOUR:
    case MAGIC_EVENT_RESISTANCE:
        *static_cast<int*>(pOut1) = PercentChange(*static_cast<int*>(pOut1),
                                                  SpellConstInt(ABILITY_OFFENSIVE_STANCE_OWN_ARMOUR_CSOKKENTESE_DEFAULT_SZAZALEK));
        break;
    case MAGIC_EVENT_TARGET_ARMOUR:
    case MAGIC_EVENT_TARGET_RESISTANCE:
    {
        // Only the one the attacker is fighting loses its guard.
        const CUnitEnemy* pEnemy = static_cast<CUnit*>(pObject)->GetEnemy();
        if (pValue1 && pEnemy && pEnemy->GetUnit() == pValue1)
            *static_cast<int*>(pOut1) = PercentChange(
                *static_cast<int*>(pOut1), SpellConstInt(ABILITY_OFFENSIVE_STANCE_ENEMY_ARMOUR_CSOKKENTESE_DEFAULT_SZAZALEK));
        break;
    }
    case MAGIC_EVENT_MELEE_DAMAGE:
        *static_cast<float*>(pOut1) = FactorChange(*static_cast<float*>(pOut1),
                                                   SpellConstInt(ABILITY_OFFENSIVE_STANCE_OWN_SEBZES_NOVELES_DEFAULT_SZAZALEK));
        break;
    default: break;
    }
}
