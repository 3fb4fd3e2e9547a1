#include "system/spells/classes/DefensiveStrategy.h"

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
    return true;
}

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
