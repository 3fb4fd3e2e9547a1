#include "system/spells/classes/WeaponMaster.h"

#include "system/spells/SpellConstants.h"

CSPELL_WeaponMaster::CSPELL_WeaponMaster()
{
    m_sName = "Weapon master";
    m_nId = 84;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 0;
    m_bActive = false;
}

bool CSPELL_WeaponMaster::Activate(void*, void*)
{
    return true;
}

bool CSPELL_WeaponMaster::Update()
{
    return true;
}

CSPELL_WeaponMaster2::CSPELL_WeaponMaster2()
{
    m_sName = "Weapon master 2";
    m_nId = 85;
}

CSPELL_WeaponMaster3::CSPELL_WeaponMaster3()
{
    m_sName = "Weapon master 3";
    m_nId = 86;
}

CSPELL_WeaponMaster4::CSPELL_WeaponMaster4()
{
    m_sName = "Weapon master 4";
    m_nId = 87;
}
