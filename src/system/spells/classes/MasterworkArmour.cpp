#include "system/spells/classes/MasterworkArmour.h"

#include "system/spells/SpellConstants.h"

CSPELL_MasterworkArmour::CSPELL_MasterworkArmour()
{
    m_sName = "Masterwork Armour 1";
    m_nId = 217;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bActive = false;
}

bool CSPELL_MasterworkArmour::Activate(void*, void*)
{
    return true;
}

bool CSPELL_MasterworkArmour::Update()
{
    return true;
}
