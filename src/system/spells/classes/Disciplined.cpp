/*
 * Rescales the vigour a form loses in a fight by a configured percentage. Activate and Update do
 * no work of their own, so the whole effect sits in OnEvent, which rewrites the loss in place.
 */
#include "system/spells/classes/Disciplined.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_Disciplined::CSPELL_Disciplined()
{
    m_sName = "Disciplined";
    m_nId = 215;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bActive = false;
}

bool CSPELL_Disciplined::Activate(void*, void*)
{
    return true;
}

bool CSPELL_Disciplined::Update()
{
    return false;
}

bool CSPELL_Disciplined::AffectsForm(CForm* pForm)
{
    // The null test comes first so that a null argument cannot match a null result from StoreForm.
    return pForm && pForm == StoreForm(*this);
}

void CSPELL_Disciplined::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2)
{
    if (pObject && pOut1 && nCode == MAGIC_EVENT_FIGHT_VIGOUR_LOSS)
        *static_cast<int*>(pOut1) = PercentChange(*static_cast<int*>(pOut1),
                                                  SpellConstInt(ABILITY_DISCIPLINED_FARADTSAG_VESZTESEG_CSOKKENTESE_SZAZALEK));
}
