#include "system/spells/classes/ForcedMarch.h"

#include "system/spells/SpellConstants.h"

CSPELL_ForcedMarch::CSPELL_ForcedMarch()
{
    m_sName = "Forced march";
    m_nId = 219;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bActive = false;
}

bool CSPELL_ForcedMarch::Activate(void*, void*)
{
    return true;
}

bool CSPELL_ForcedMarch::Update()
{
    return true;
}
