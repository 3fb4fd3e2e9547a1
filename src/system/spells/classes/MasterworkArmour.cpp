/*
 * Raises armour, shooting armour and resistance of a form by a percentage each. OnEvent picks the
 * percentage by event code and applies it in one shared place at the end; Activate and Update do
 * no work.
 */
#include "system/spells/classes/MasterworkArmour.h"

#include "system/spells/classes/SpellHelpers.h"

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
    return false;
}

bool CSPELL_MasterworkArmour::AffectsForm(CForm* pForm)
{
    // The owner form alone matches, and null is refused before the comparison.
    return pForm && pForm == OwnerForm(*this);
}

void CSPELL_MasterworkArmour::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2)
{
    if (!pObject || !pOut1)
        return;
    int nPercent = 0;
    switch (nCode)
    {
    case MAGIC_EVENT_ARMOUR: nPercent = SpellConstInt(SPELL_MASTERWORK_ARMOUR_ARMOUR_NOVELESE_SZAZALEK); break;
    case MAGIC_EVENT_SHOOTING_ARMOUR:
        nPercent = SpellConstInt(SPELL_MASTERWORK_ARMOUR_SHOOTING_ARMOUR_NOVELESE_SZAZALEK);
        break;
    case MAGIC_EVENT_RESISTANCE: nPercent = SpellConstInt(SPELL_MASTERWORK_ARMOUR_RESISTANCE_NOVELESE_SZAZALEK); break;
    // Must return, not break: the shared line below treats pOut1 as an int, and other events may
    // carry a different type.
    default: return;
    }
    *static_cast<int*>(pOut1) = PercentChange(*static_cast<int*>(pOut1), nPercent);
}
