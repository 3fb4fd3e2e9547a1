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

bool CSPELL_HeavyInfantry::Activate(void* pOwner, void* pStoreOwner)
{
    return pOwner && pStoreOwner;
}

bool CSPELL_HeavyInfantry::Update()
{
    return true;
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

bool CSPELL_HeavyInfantry::AffectsForm(CForm* pForm)
{
    return IsOfCasterPlayer(*this, pForm);
}

bool CSPELL_HeavyInfantry::IsInRange(CForm* pForm)
{
    return pForm != nullptr;
}

void CSPELL_HeavyInfantry::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2)
{
    if (!pObject || !pOut1)
        return;
    CUnit* pUnit = nullptr;
    switch (nCode)
    {
    case MAGIC_EVENT_ARMOUR:
    case MAGIC_EVENT_SHOOTING_ARMOUR:
    case MAGIC_EVENT_RESISTANCE:
    case MAGIC_EVENT_MELEE_DAMAGE: pUnit = static_cast<CUnit*>(pObject); break;
    case MAGIC_EVENT_MISSILE_DAMAGE: pUnit = static_cast<CForm*>(pObject)->GetRepresentativeUnit(); break;
    default: return;
    }
    if (!pUnit || pUnit->m_Properties.m_eCategory != TIPUS_HEAVY_INFANTRY || !IsInRange(pUnit->GetForm()))
        return;
    if (nCode == MAGIC_EVENT_MELEE_DAMAGE || nCode == MAGIC_EVENT_MISSILE_DAMAGE)
        *static_cast<float*>(pOut1) = FactorChange(*static_cast<float*>(pOut1), SpellConstInt(SPELL_HEAVYINFANTRY_DAMAGE_BONUS_PERCENT));
    else
        *static_cast<int*>(pOut1) = PercentChange(*static_cast<int*>(pOut1), SpellConstInt(SPELL_HEAVYINFANTRY_ARMOUR_BONUS_PERCENT));
}
