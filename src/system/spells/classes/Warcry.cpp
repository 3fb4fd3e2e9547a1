/*
 * Changes the damage, armour and resistance of enemy forms within reach of the caster's form.
 * AffectsForm answers for the side, while OnEvent tests the distance anew at each event, so a form
 * that walks out of reach loses the effect.
 */
#include "system/spells/classes/Warcry.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_Warcry::CSPELL_Warcry()
{
    m_sName = "Warcry";
    m_nId = 72;
    m_nActivationKind = MAGIC_TIMED;
    m_nTargetType = 5;
    m_nCooldown = SpellCooldownMs(SPELL_WARCRY_COOLDOWN_TIME_SEC);
    m_nDuration = SpellConstUInt(SPELL_WARCRY_DURATION_DEFAULT_MILLISEC);
}

CSPELL_Warcry2::CSPELL_Warcry2()
{
    m_sName = "Warcry 2";
    m_nId = 73;
}

CSPELL_Warcry3::CSPELL_Warcry3()
{
    m_sName = "Warcry 3";
    m_nId = 74;
}

CSPELL_Warcry4::CSPELL_Warcry4()
{
    m_sName = "Warcry 4";
    m_nId = 75;
}

bool CSPELL_Warcry::AffectsForm(CForm* pForm)
{
    // Without a caster side no form counts as an enemy.
    const CPlayer* pCaster = CasterPlayer(*this);
    return pForm && pCaster && pCaster->IsEnemy(pForm->GetPlayer());
}

bool CSPELL_Warcry::IsInRange(CForm* pForm)
{
    // The reach depends on the level: a base of 20 and a step of 5 give 35 at level 4.
    const float flRange = static_cast<float>(
        LevelledConstInt(SPELL_WARCRY_RANGE_DEFAULT, SPELL_WARCRY_RANGE_UPGRADE_PER_LEVEL, GetLevel()));
    return IsWithinCasterRange(*this, pForm, flRange);
}

void CSPELL_Warcry::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1,
                            void* pOut2)
{
    // TroopEventForm gives null for events of other kinds, which ends the handling here.
    CForm* pForm = pOut1 ? TroopEventForm(pObject, nCode) : nullptr;
    if (pForm && IsInRange(pForm))
        AddTroopBonus(nCode, pOut1, SPELL_WARCRY_ENEMY_DAMAGE_BONUS_PERCENT,
                      SPELL_WARCRY_ENEMY_ARMOUR_BONUS_PERCENT);
}
