/*
 * Gives heavy cavalry units near the caster a damage and armour bonus for a limited time. OnEvent
 * finds the unit behind an event, filters it by category and range, and leaves the bonus itself to
 * AddTroopBonus.
 */
#include "system/spells/classes/HeavyCavalry.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_HeavyCavalry::CSPELL_HeavyCavalry()
{
    m_sName = "HeavyCavalry";
    m_nId = 267;
    m_nActivationKind = MAGIC_TIMED;
    m_nTargetType = 0;
    m_nCooldown = SpellCooldownMs(SPELL_HEAVYCAVALRY_COOLDOWN_TIME_SEC);
    m_nDuration = SpellConstUInt(SPELL_HEAVYCAVALRY_DURATION_DEFAULT_MILLISEC);
}

// The base constructor has already set the kind, cooldown and duration, so a higher level replaces
// just the name and id.
CSPELL_HeavyCavalry2::CSPELL_HeavyCavalry2()
{
    m_sName = "HeavyCavalry 2";
    m_nId = 268;
}

CSPELL_HeavyCavalry3::CSPELL_HeavyCavalry3()
{
    m_sName = "HeavyCavalry 3";
    m_nId = 269;
}

CSPELL_HeavyCavalry4::CSPELL_HeavyCavalry4()
{
    m_sName = "HeavyCavalry 4";
    m_nId = 270;
}

bool CSPELL_HeavyCavalry::IsInRange(CForm* pForm)
{
    // The range is looked up at each call, not in the constructor, so GetLevel answers for the
    // actual subclass.
    const float flRange = static_cast<float>(LevelledConstInt(
        SPELL_HEAVYCAVALRY_RANGE_DEFAULT, SPELL_HEAVYCAVALRY_RANGE_UPGRADE_PER_LEVEL, GetLevel()));
    return IsWithinCasterRange(*this, pForm, flRange);
}

void CSPELL_HeavyCavalry::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3,
                                  void* pOut1, void* pOut2)
{
    // Without an output there is nothing to change, so the unit is not even looked up. A null unit
    // ends the handler before its category is read.
    CUnit* pUnit = pOut1 ? TroopEventUnit(pObject, nCode) : nullptr;
    if (!pUnit || pUnit->m_Properties.m_eCategory != TIPUS_HEAVY_CAVALRY || !IsInRange(pUnit->GetForm()))
        return;
    AddTroopBonus(nCode, pOut1, SPELL_HEAVYCAVALRY_DAMAGE_BONUS_PERCENT,
                  SPELL_HEAVYCAVALRY_ARMOUR_BONUS_PERCENT);
}
