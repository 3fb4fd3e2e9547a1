#include "system/spells/classes/AimedShots.h"

#include "system/spells/SpellConstants.h"

CSPELL_AimedShots::CSPELL_AimedShots()
{
    m_sName = "AimedShots";
    m_nId = 216;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bSwitchable = true;
}

bool CSPELL_AimedShots::Activate(void*, void*)
{
    return true;
}

bool CSPELL_AimedShots::Update()
{
    return true;
}
