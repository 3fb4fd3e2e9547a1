#include "system/spells/classes/ImpedeCharge.h"

#include "system/spells/SpellConstants.h"

CSPELL_ImpedeCharge::CSPELL_ImpedeCharge()
{
    m_sName = "Impede Charge";
    m_nId = 211;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bActive = false;
}

bool CSPELL_ImpedeCharge::Activate(void*, void*)
{
    return true;
}

bool CSPELL_ImpedeCharge::Update()
{
    return true;
}
