#include "system/spells/classes/OffensiveStrategy.h"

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
    return true;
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
