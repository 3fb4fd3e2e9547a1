#include "system/spells/classes/MasterworkWeaponry.h"

#include "system/spells/SpellConstants.h"

CSPELL_MasterworkWeaponry::CSPELL_MasterworkWeaponry()
{
    m_sName = "Masterwork Weaponry";
    m_nId = 218;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bActive = false;
}

bool CSPELL_MasterworkWeaponry::Activate(void*, void*)
{
    return true;
}

bool CSPELL_MasterworkWeaponry::Update()
{
    return true;
}
