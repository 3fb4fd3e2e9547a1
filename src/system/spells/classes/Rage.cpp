/*
 * Alters the attack interval for the form the caster stands in, by a percentage that depends on
 * the level. The levels share this code: derived constructors replace the name and id, and
 * GetLevel sets the percent in OnEvent.
 */
#include "system/spells/classes/Rage.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_Rage::CSPELL_Rage()
{
    m_sName = "Rage 1";
    m_nId = 24;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bActive = false;
}

bool CSPELL_Rage::Activate(void* pOwner, void* pStoreOwner)
{
    return pOwner && pStoreOwner;
}

bool CSPELL_Rage::Update()
{
    return true;
}

CSPELL_Rage2::CSPELL_Rage2()
{
    m_sName = "Rage 2";
    m_nId = 25;
}

CSPELL_Rage3::CSPELL_Rage3()
{
    m_sName = "Rage 3";
    m_nId = 26;
}

CSPELL_Rage4::CSPELL_Rage4()
{
    m_sName = "Rage 4";
    m_nId = 27;
}

bool CSPELL_Rage::AffectsForm(CForm* pForm)
{
    // CasterForm is null for a spell owned by a form, so only a spell owned by a unit can match.
    return pForm && pForm == CasterForm(*this);
}

void CSPELL_Rage::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2)
{
    if (!pObject || !pOut1 || nCode != MAGIC_EVENT_ATTACK_INTERVAL)
        return;
    // With a base of 10 and a step of 5, level 4 gives 10 + 3 * 5 = 25.
    const int nPercent = SpellConstInt(ABILITY_RAGE_ATTACK_RATE_CSOKKENTESE_SZAZALEK) +
                         (GetLevel() - 1) * SpellConstInt(ABILITY_RAGE_UPGRADE_ATTACK_RATE_CSOKKENTESE_SZAZALEK_PER_LEVEL);
    *static_cast<float*>(pOut1) = FactorChange(*static_cast<float*>(pOut1), nPercent);
}
