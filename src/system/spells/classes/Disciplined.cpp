#include "system/spells/classes/Disciplined.h"

#include "system/spells/SpellConstants.h"

CSPELL_Disciplined::CSPELL_Disciplined()
{
    m_sName = "Disciplined";
    m_nId = 215;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bActive = false;
}

bool CSPELL_Disciplined::Activate(void*, void*)
{
    return true;
}

bool CSPELL_Disciplined::Update()
{
    return true;
}
