#include "system/spells/classes/Infantry.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_Infantry::CSPELL_Infantry()
{
    m_sName = "Infantry";
    m_nId = 279;
    m_nActivationKind = MAGIC_TIMED;
    m_nTargetType = 0;
    m_nCooldown = SpellCooldownMs(SPELL_INFANTRY_COOLDOWN_TIME_SEC);
    m_nDuration = SpellConstUInt(SPELL_INFANTRY_DURATION_DEFAULT_MILLISEC);
}

bool CSPELL_Infantry::Activate(void* pOwner, void* pStoreOwner)
{
    return pOwner && pStoreOwner;
}

bool CSPELL_Infantry::Update()
{
    return true;
}

CSPELL_Infantry2::CSPELL_Infantry2()
{
    m_sName = "Infantry 2";
    m_nId = 280;
}

CSPELL_Infantry3::CSPELL_Infantry3()
{
    m_sName = "Infantry 3";
    m_nId = 281;
}

CSPELL_Infantry4::CSPELL_Infantry4()
{
    m_sName = "Infantry 4";
    m_nId = 282;
}

namespace
{
// Light cavalry, light infantry and spearmen.
bool IsFootSoldierCategory(UINT nCategory)
{
    return nCategory == TIPUS_LIGHT_CAVALRY || nCategory == TIPUS_LIGHT_INFANTRY || nCategory == TIPUS_SPEARMAN;
}
} // namespace

bool CSPELL_Infantry::AffectsForm(CForm* pForm)
{
    return IsOfCasterPlayer(*this, pForm);
}

bool CSPELL_Infantry::IsInRange(CForm* pForm)
{
    const float flRange = static_cast<float>(SpellConstInt(SPELL_INFANTRY_RANGE_DEFAULT) +
                                             (GetLevel() - 1) * SpellConstInt(SPELL_INFANTRY_RANGE_UPGRADE_PER_LEVEL));
    return IsWithinCasterRange(*this, pForm, flRange);
}

void CSPELL_Infantry::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2)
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
    if (!pUnit || !IsFootSoldierCategory(pUnit->m_Properties.m_eCategory) || !IsInRange(pUnit->GetForm()))
        return;
    if (nCode == MAGIC_EVENT_MELEE_DAMAGE || nCode == MAGIC_EVENT_MISSILE_DAMAGE)
        *static_cast<float*>(pOut1) = FactorChange(*static_cast<float*>(pOut1), SpellConstInt(SPELL_INFANTRY_DAMAGE_BONUS_PERCENT));
    else
        *static_cast<int*>(pOut1) = PercentChange(*static_cast<int*>(pOut1), SpellConstInt(SPELL_INFANTRY_ARMOUR_BONUS_PERCENT));
}
