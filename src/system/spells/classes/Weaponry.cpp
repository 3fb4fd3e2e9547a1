#include "system/spells/classes/Weaponry.h"

#include "system/spells/SpellConstants.h"

CSPELL_Weaponry::CSPELL_Weaponry()
{
    m_sName = "Weaponry 1";
    m_nId = 295;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bActive = false;
}

bool CSPELL_Weaponry::Activate(void*, void*)
{
    return true;
}

bool CSPELL_Weaponry::Update()
{
    return true;
}

CSPELL_Weaponry_2::CSPELL_Weaponry_2()
{
    m_sName = "Weaponry 2";
    m_nId = 296;
}

CSPELL_Weaponry_3::CSPELL_Weaponry_3()
{
    m_sName = "Weaponry 3";
    m_nId = 297;
}

CSPELL_Weaponry_4::CSPELL_Weaponry_4()
{
    m_sName = "Weaponry 4";
    m_nId = 298;
}
