/*
 * Adds flat armour bonuses through OnEvent, one for plain armour and another for shooting armour,
 * while Activate and Update do no work.
 */
#include "system/spells/classes/Dodge.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_Dodge::CSPELL_Dodge()
{
    m_sName = "Dodge";
    m_nId = 220;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bSwitchable = true;
}

bool CSPELL_Dodge::Activate(void*, void*)
{
    return true;
}

bool CSPELL_Dodge::Update()
{
    return false;
}

bool CSPELL_Dodge::AffectsForm(CForm* pForm)
{
    return pForm && pForm == StoreForm(*this);
}

void CSPELL_Dodge::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2)
{
    if (!pObject || !pOut1)
        return;
    // The constants are points, not percentages: with a constant of 3, an armour of 10 becomes 13.
    // Other event codes leave pOut1 untouched.
    if (nCode == MAGIC_EVENT_ARMOUR)
        *static_cast<int*>(pOut1) += SpellConstInt(SPELL_DODGE_ARMOUR_BONUS);
    else if (nCode == MAGIC_EVENT_SHOOTING_ARMOUR)
        *static_cast<int*>(pOut1) += SpellConstInt(SPELL_DODGE_SHOOTING_ARMOUR_BONUS);
}
