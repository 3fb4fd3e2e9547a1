#include "system/spells/classes/ArmourPiercing.h"

#include "system/spells/SpellConstants.h"

CSPELL_ArmourPiercing::CSPELL_ArmourPiercing()
{
    m_sName = "Armour piercing";
    m_nId = 144;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bActive = false;
}

bool CSPELL_ArmourPiercing::Activate(void*, void*)
{
    return true;
}

bool CSPELL_ArmourPiercing::Update()
{
    return true;
}
