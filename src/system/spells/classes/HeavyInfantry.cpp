/*
 * Gives heavy infantry units a lasting damage and armour bonus. The event path is a category
 * filter followed by AddTroopBonus, with no distance measured on the way.
 */
#include "system/spells/classes/HeavyInfantry.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_HeavyInfantry::CSPELL_HeavyInfantry()
{
    m_sName = "HeavyInfantry";
    m_nId = 275;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 0;
    m_bActive = false;
}

CSPELL_HeavyInfantry2::CSPELL_HeavyInfantry2()
{
    m_sName = "HeavyInfantry 2";
    m_nId = 276;
}

CSPELL_HeavyInfantry3::CSPELL_HeavyInfantry3()
{
    m_sName = "HeavyInfantry 3";
    m_nId = 277;
}

CSPELL_HeavyInfantry4::CSPELL_HeavyInfantry4()
{
    m_sName = "HeavyInfantry 4";
    m_nId = 278;
}

bool CSPELL_HeavyInfantry::IsInRange(CForm* pForm)
{
    // A unit without a form is refused; any other passes, wherever it stands and whatever the
    // level.
    return pForm != nullptr;
}

void CSPELL_HeavyInfantry::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3,
                                   void* pOut1, void* pOut2)
{
    CUnit* pUnit = pOut1 ? TroopEventUnit(pObject, nCode) : nullptr;
    // The order of the tests matters: the unit must be known to exist before its category and form
    // are read.
    if (!pUnit || pUnit->m_Properties.m_eCategory != TIPUS_HEAVY_INFANTRY || !IsInRange(pUnit->GetForm()))
        return;
    AddTroopBonus(nCode, pOut1, SPELL_HEAVYINFANTRY_DAMAGE_BONUS_PERCENT,
                  SPELL_HEAVYINFANTRY_ARMOUR_BONUS_PERCENT);
}
