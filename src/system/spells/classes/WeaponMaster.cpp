/*
 * Raises the percent carried by an upgrade event for forms of the caster's side; Weaponry raises
 * such an event before it works out its damage. The levels share all code and differ in name, id
 * and GetLevel.
 */
#include "system/spells/classes/WeaponMaster.h"

#include "system/spells/classes/SpellHelpers.h"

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
    return false;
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

bool CSPELL_WeaponMaster::AffectsForm(CForm* pForm)
{
    return IsOfCasterPlayer(*this, pForm);
}

void CSPELL_WeaponMaster::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2)
{
    if (!pObject || !pOut1 || nCode != MAGIC_EVENT_UPGRADE_PERCENT)
        return;
    // The bonus is a share of the percent, not points added to it, and integer division drops the
    // rest: 30 with a bonus of 25 becomes 37, while 5 with a bonus of 10 stays 5.
    const int nBonus = SpellConstInt(SPELL_WEAPON_MASTER_BONUS_DEFAULT_PERCENT) +
                       (GetLevel() - 1) * SpellConstInt(SPELL_WEAPON_MASTER_BONUS_UPGRADE_PER_LEVEL_PERCENT);
    *static_cast<int*>(pOut1) = PercentChange(*static_cast<int*>(pOut1), nBonus);
}
