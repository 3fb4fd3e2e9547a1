/*
 * Changes armour, resistance and melee damage by separate percentages while the ability applies to
 * a form. All of it happens in OnEvent, which rewrites the value the event carries; Activate and
 * Update do no work.
 */
#include "system/spells/classes/HeroicDefense.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_HeroicDefense::CSPELL_HeroicDefense()
{
    m_sName = "HeroicDefense";
    m_nId = 214;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bSwitchable = true;
}

bool CSPELL_HeroicDefense::Activate(void*, void*)
{
    return true;
}

bool CSPELL_HeroicDefense::Update()
{
    return false;
}

bool CSPELL_HeroicDefense::AffectsForm(CForm* pForm)
{
    // Only the form that holds the spell matches, and a null form never does.
    return pForm && pForm == StoreForm(*this);
}

void CSPELL_HeroicDefense::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2)
{
    if (!pObject || !pOut1)
        return;
    // Armour and resistance arrive as int and go through PercentChange, while melee damage arrives
    // as float and goes through FactorChange. A new event here needs the cast that fits its value.
    // Codes outside these three change nothing.
    if (nCode == MAGIC_EVENT_ARMOUR)
        *static_cast<int*>(pOut1) = PercentChange(*static_cast<int*>(pOut1),
                                                  SpellConstInt(ABILITY_HEROICDEFENSE_ARMOUR_BONUS_SZAZALEK));
    else if (nCode == MAGIC_EVENT_RESISTANCE)
        *static_cast<int*>(pOut1) = PercentChange(*static_cast<int*>(pOut1),
                                                  SpellConstInt(ABILITY_HEROICDEFENSE_RESISTANCE_BONUS_SZAZALEK));
    else if (nCode == MAGIC_EVENT_MELEE_DAMAGE)
        *static_cast<float*>(pOut1) = FactorChange(*static_cast<float*>(pOut1),
                                                   SpellConstInt(ABILITY_HEROICDEFENSE_SEBZES_BONUS_SZAZALEK));
}
