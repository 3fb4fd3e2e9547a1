#include "system/spells/classes/Dodge.h"

#include "system/spells/SpellConstants.h"

CSPELL_Dodge::CSPELL_Dodge()
{
    m_sName = "Dodge";
    m_nId = 220;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bSwitchable = true;
}

bool CSPELL_Dodge::Activate(void*, void*)
{
    return true;
}

bool CSPELL_Dodge::Update()
{
    return true;
}
