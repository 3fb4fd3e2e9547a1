/*
 * Gives light troops and spearmen near the caster a timed damage and armour bonus. OnEvent turns
 * the event into a unit, checks its category and the range of its form, and passes the value to
 * AddTroopBonus.
 */
#include "system/spells/classes/Infantry.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_Infantry::CSPELL_Infantry()
{
    m_sName = "Infantry";
    m_nId = 279;
    m_nActivationKind = MAGIC_TIMED;
    m_nTargetType = 0;
    m_nCooldown = SpellCooldownMs(SPELL_INFANTRY_COOLDOWN_TIME_SEC);
    m_nDuration = SpellConstUInt(SPELL_INFANTRY_DURATION_DEFAULT_MILLISEC);
}

// The cooldown and duration come from the base constructor and are the same at each level.
CSPELL_Infantry2::CSPELL_Infantry2()
{
    m_sName = "Infantry 2";
    m_nId = 280;
}

CSPELL_Infantry3::CSPELL_Infantry3()
{
    m_sName = "Infantry 3";
    m_nId = 281;
}

CSPELL_Infantry4::CSPELL_Infantry4()
{
    m_sName = "Infantry 4";
    m_nId = 282;
}

namespace
{
// Light cavalry, light infantry and spearmen.
bool IsFootSoldierCategory(UINT nCategory)
{
    // The test is wider than the function's name, since light cavalry passes too.
    return nCategory == TIPUS_LIGHT_CAVALRY || nCategory == TIPUS_LIGHT_INFANTRY ||
           nCategory == TIPUS_SPEARMAN;
}
} // namespace

bool CSPELL_Infantry::IsInRange(CForm* pForm)
{
    // GetLevel is asked at the time of the check, so the subclass decides how far the ability
    // reaches.
    const float flRange = static_cast<float>(
        LevelledConstInt(SPELL_INFANTRY_RANGE_DEFAULT, SPELL_INFANTRY_RANGE_UPGRADE_PER_LEVEL, GetLevel()));
    return IsWithinCasterRange(*this, pForm, flRange);
}

void CSPELL_Infantry::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1,
                              void* pOut2)
{
    CUnit* pUnit = pOut1 ? TroopEventUnit(pObject, nCode) : nullptr;
    // The category test comes before the range test, so no distance is measured for units that
    // could not gain anyway.
    if (!pUnit || !IsFootSoldierCategory(pUnit->m_Properties.m_eCategory) || !IsInRange(pUnit->GetForm()))
        return;
    AddTroopBonus(nCode, pOut1, SPELL_INFANTRY_DAMAGE_BONUS_PERCENT, SPELL_INFANTRY_ARMOUR_BONUS_PERCENT);
}
