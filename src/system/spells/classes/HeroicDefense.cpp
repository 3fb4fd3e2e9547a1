#include "system/spells/classes/HeroicDefense.h"

#include "system/spells/SpellConstants.h"

CSPELL_HeroicDefense::CSPELL_HeroicDefense()
{
    m_sName = "HeroicDefense";
    m_nId = 214;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bSwitchable = true;
}

bool CSPELL_HeroicDefense::Activate(void*, void*)
{
    return true;
}

bool CSPELL_HeroicDefense::Update()
{
    return true;
}
