/*
 * Cancels the vigour a form loses on the march, by overwriting the loss in OnEvent; the other
 * hooks hold no state.
 */
#include "system/spells/classes/ForcedMarch.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_ForcedMarch::CSPELL_ForcedMarch()
{
    m_sName = "Forced march";
    m_nId = 219;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bActive = false;
}

bool CSPELL_ForcedMarch::Activate(void*, void*)
{
    return true;
}

bool CSPELL_ForcedMarch::Update()
{
    return false;
}

bool CSPELL_ForcedMarch::AffectsForm(CForm* pForm)
{
    return pForm && pForm == StoreForm(*this);
}

void CSPELL_ForcedMarch::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2)
{
    // The loss is set, not scaled, so whatever amount stood in pOut1 before this handler ran is
    // dropped: 7 becomes 0.
    if (pObject && pOut1 && nCode == MAGIC_EVENT_MARCH_VIGOUR_LOSS)
        *static_cast<int*>(pOut1) = 0;
}
