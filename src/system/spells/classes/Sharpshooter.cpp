#include "system/spells/classes/Sharpshooter.h"

#include "system/spells/SpellConstants.h"

CSPELL_Sharpshooter::CSPELL_Sharpshooter()
{
    m_sName = "Sharpshooter";
    m_nId = 213;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bActive = false;
}

bool CSPELL_Sharpshooter::Activate(void*, void*)
{
    return true;
}

bool CSPELL_Sharpshooter::Update()
{
    return true;
}
