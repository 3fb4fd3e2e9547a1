/*
 * Adjusts melee and missile damage for the forms of the caster's player, with all levels sharing
 * one implementation. The derived constructors run after the base one and replace just the name
 * and id, while OnEvent asks the virtual GetLevel how large the bonus is.
 */
#include "system/spells/classes/OffensiveStrategy.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_OffensiveStrategy::CSPELL_OffensiveStrategy()
{
    m_sName = "Offensive Strategy";
    m_nId = 80;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 0;
    m_bActive = false;
}

bool CSPELL_OffensiveStrategy::Activate(void*, void*)
{
    return true;
}

bool CSPELL_OffensiveStrategy::Update()
{
    return false;
}

CSPELL_OffensiveStrategy2::CSPELL_OffensiveStrategy2()
{
    m_sName = "Offensive Strategy 2";
    m_nId = 81;
}

CSPELL_OffensiveStrategy3::CSPELL_OffensiveStrategy3()
{
    m_sName = "Offensive Strategy 3";
    m_nId = 82;
}

CSPELL_OffensiveStrategy4::CSPELL_OffensiveStrategy4()
{
    m_sName = "Offensive Strategy 4";
    m_nId = 83;
}

bool CSPELL_OffensiveStrategy::AffectsForm(CForm* pForm)
{
    // The player is reached through the caster's form, so a caster without a form or a player
    // affects nobody.
    return IsOfCasterPlayer(*this, pForm);
}

void CSPELL_OffensiveStrategy::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2)
{
    if (!pObject || !pOut1)
        return;
    int nPercent = 0;
    // The percent is a base plus one step for each level above the first: with a base of 10 and a
    // step of 5, level 3 gives 10 + 2 * 5 = 20.
    if (nCode == MAGIC_EVENT_MELEE_DAMAGE)
        nPercent = SpellConstInt(SPELL_OFFENSIVE_STRATEGY_HIT_DAMAGE_BONUS_DEFAULT_PERCENT) +
                   (GetLevel() - 1) * SpellConstInt(SPELL_OFFENSIVE_STRATEGY_HIT_DAMAGE_BONUS_UPGRADE_PER_LEVEL_PERCENT);
    else if (nCode == MAGIC_EVENT_MISSILE_DAMAGE)
        nPercent = SpellConstInt(SPELL_OFFENSIVE_STRATEGY_SHOOT_DAMAGE_BONUS_DEFAULT_PERCENT) +
                   (GetLevel() - 1) * SpellConstInt(SPELL_OFFENSIVE_STRATEGY_SHOOT_DAMAGE_BONUS_UPGRADE_PER_LEVEL_PERCENT);
    else
        return;
    *static_cast<float*>(pOut1) = FactorChange(*static_cast<float*>(pOut1), nPercent);
}
