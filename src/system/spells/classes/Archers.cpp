#include "system/spells/classes/Archers.h"

#include "system/spells/SpellConstants.h"

CSPELL_Archers::CSPELL_Archers()
{
    m_sName = "Archers";
    m_nId = 263;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 0;
    m_bActive = false;
}

bool CSPELL_Archers::Activate(void*, void*)
{
    return true;
}

bool CSPELL_Archers::Update()
{
    return true;
}

CSPELL_Archers2::CSPELL_Archers2()
{
    m_sName = "Archers 2";
    m_nId = 264;
}

CSPELL_Archers3::CSPELL_Archers3()
{
    m_sName = "Archers 3";
    m_nId = 265;
}

CSPELL_Archers4::CSPELL_Archers4()
{
    m_sName = "Archers 4";
    m_nId = 266;
}
