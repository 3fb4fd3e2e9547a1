#include "system/spells/classes/Armour.h"

#include "system/spells/SpellConstants.h"

CSPELL_Armour::CSPELL_Armour()
{
    m_sName = "Armour 1";
    m_nId = 290;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bActive = false;
}

bool CSPELL_Armour::Activate(void*, void*)
{
    return true;
}

bool CSPELL_Armour::Update()
{
    return true;
}

CSPELL_Armour_2::CSPELL_Armour_2()
{
    m_sName = "Armour 2";
    m_nId = 291;
}

CSPELL_Armour_3::CSPELL_Armour_3()
{
    m_sName = "Armour 3";
    m_nId = 292;
}

CSPELL_Armour_4::CSPELL_Armour_4()
{
    m_sName = "Armour 4";
    m_nId = 293;
}
