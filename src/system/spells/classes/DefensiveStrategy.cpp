/*
 * Adds a level-dependent bonus to armour, shooting armour or resistance. OnEvent picks a base and
 * a step from the constant table by event code and combines them with GetLevel; the higher classes
 * change only name, ID and level.
 */
#include "system/spells/classes/DefensiveStrategy.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_DefensiveStrategy::CSPELL_DefensiveStrategy()
{
    m_sName = "Defensive Strategy";
    m_nId = 76;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 0;
    m_bActive = false;
}

bool CSPELL_DefensiveStrategy::Activate(void*, void*)
{
    return true;
}

bool CSPELL_DefensiveStrategy::Update()
{
    return false;
}

// Activation kind, target type and the inactive start come from the base constructor, which runs
// first.
CSPELL_DefensiveStrategy2::CSPELL_DefensiveStrategy2()
{
    m_sName = "Defensive Strategy 2";
    m_nId = 77;
}

CSPELL_DefensiveStrategy3::CSPELL_DefensiveStrategy3()
{
    m_sName = "Defensive Strategy 3";
    m_nId = 78;
}

CSPELL_DefensiveStrategy4::CSPELL_DefensiveStrategy4()
{
    m_sName = "Defensive Strategy 4";
    m_nId = 79;
}

bool CSPELL_DefensiveStrategy::AffectsForm(CForm* pForm)
{
    // The test goes by the caster's player, so it is not limited to one form.
    return IsOfCasterPlayer(*this, pForm);
}

void CSPELL_DefensiveStrategy::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2)
{
    if (!pObject || !pOut1)
        return;
    // Each case that goes on sets both numbers. With a base of 4 and a step of 2, level 1 adds 4
    // and level 3 adds 4 + 2 * 2 = 8.
    int nBase = 0;
    int nStep = 0;
    switch (nCode)
    {
    case MAGIC_EVENT_ARMOUR:
        nBase = SpellConstInt(SPELL_DEFENSIVE_STRATEGY_ARMOUR_BONUS_DEFAULT);
        nStep = SpellConstInt(SPELL_DEFENSIVE_STRATEGY_ARMOUR_BONUS_UPGRADE_PER_LEVEL);
        break;
    case MAGIC_EVENT_SHOOTING_ARMOUR:
        nBase = SpellConstInt(SPELL_DEFENSIVE_STRATEGY_SHOOTING_ARMOUR_BONUS_DEFAULT);
        nStep = SpellConstInt(SPELL_DEFENSIVE_STRATEGY_SHOOTING_ARMOUR_BONUS_UPGRADE_PER_LEVEL);
        break;
    case MAGIC_EVENT_RESISTANCE:
        nBase = SpellConstInt(SPELL_DEFENSIVE_STRATEGY_RESISTANCE_BONUS_DEFAULT);
        nStep = SpellConstInt(SPELL_DEFENSIVE_STRATEGY_RESISTANCE_BONUS_UPGRADE_PER_LEVEL);
        break;
    // Leaves before the write, as the value of another event need not be an int.
    default: return;
    }
    *static_cast<int*>(pOut1) += nBase + (GetLevel() - 1) * nStep;
}
