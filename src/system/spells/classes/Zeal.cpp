#include "system/spells/classes/Zeal.h"

#include "system/spells/SpellConstants.h"

CSPELL_Zeal::CSPELL_Zeal()
{
    m_sName = "Zeal";
    m_nId = 222;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bActive = false;
}

bool CSPELL_Zeal::Activate(void*, void*)
{
    return true;
}

bool CSPELL_Zeal::Update()
{
    return true;
}
