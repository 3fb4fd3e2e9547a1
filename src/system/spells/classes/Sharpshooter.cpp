/*
 * Sets the distance misses of the form that owns the spell to zero, and leaves other events alone.
 */
#include "system/spells/classes/Sharpshooter.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_Sharpshooter::CSPELL_Sharpshooter()
{
    m_sName = "Sharpshooter";
    m_nId = 213;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bActive = false;
}

bool CSPELL_Sharpshooter::Activate(void*, void*)
{
    return true;
}

bool CSPELL_Sharpshooter::Update()
{
    return false;
}

bool CSPELL_Sharpshooter::AffectsForm(CForm* pForm)
{
    return pForm && pForm == OwnerForm(*this);
}

void CSPELL_Sharpshooter::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2)
{
    // The count is overwritten, not scaled, so nothing gathered before it survives. The form is
    // checked here as well, so an event about another form keeps its count.
    if (pObject && pOut1 && nCode == MAGIC_EVENT_DISTANCE_MISSES && AffectsForm(static_cast<CForm*>(pObject)))
        *static_cast<int*>(pOut1) = 0;
}
