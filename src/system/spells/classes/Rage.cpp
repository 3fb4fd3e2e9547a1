#include "system/spells/classes/Rage.h"

#include "system/spells/SpellConstants.h"

CSPELL_Rage::CSPELL_Rage()
{
    m_sName = "Rage 1";
    m_nId = 24;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bActive = false;
}

bool CSPELL_Rage::Activate(void*, void*)
{
    return true;
}

bool CSPELL_Rage::Update()
{
    return true;
}

CSPELL_Rage2::CSPELL_Rage2()
{
    m_sName = "Rage 2";
    m_nId = 25;
}

CSPELL_Rage3::CSPELL_Rage3()
{
    m_sName = "Rage 3";
    m_nId = 26;
}

CSPELL_Rage4::CSPELL_Rage4()
{
    m_sName = "Rage 4";
    m_nId = 27;
}
