/*
 * Multiplies the volley multiplier of the form that owns the spell by a spell constant, and
 * ignores all other events.
 */
#include "system/spells/classes/OverwhelmingShots.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_OverwhelmingShots::CSPELL_OverwhelmingShots()
{
    m_sName = "Overwhelming Shots";
    m_nId = 262;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bActive = false;
}

bool CSPELL_OverwhelmingShots::Activate(void*, void*)
{
    return true;
}

bool CSPELL_OverwhelmingShots::Update()
{
    return false;
}

bool CSPELL_OverwhelmingShots::AffectsForm(CForm* pForm)
{
    return pForm && pForm == OwnerForm(*this);
}

void CSPELL_OverwhelmingShots::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2)
{
    // The multiplier comes back through pOut2, not through pOut1 as damage does. It is multiplied
    // in place, so a factor already in it is kept.
    if (pObject && pOut2 && nCode == MAGIC_EVENT_VOLLEY_MULTIPLIER)
        *static_cast<int*>(pOut2) *= SpellConstInt(SPELL_OVERWHELMINGSHOTS_HIT_DAMAGE_FACTOR);
}
