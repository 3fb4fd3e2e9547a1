/*
 * Periodically gives hit points to the wounded units of a resting form. The work is done in
 * Update, straight on the units, so no event handler is involved.
 */
#include "system/spells/classes/Leech.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_Leech::CSPELL_Leech()
{
    m_sName = "Leech";
    m_nId = 221;
    m_nActivationKind = MAGIC_PERIODIC;
    m_nTargetType = 4;
    m_nPeriod = SpellConstUInt(SPELL_LEECH_QUERY_TIME_MILLISEC);
    m_bActive = false;
}

bool CSPELL_Leech::Activate(void*, void*)
{
    return true;
}

bool CSPELL_Leech::Update()
{
    // Without an owner form Update reports false; a form that is merely busy still reports true.
    CForm* pForm = OwnerForm(*this);
    if (!pForm)
        return false;
    // Only a form at rest (frozen, holding or standing) heals.
    if (pForm->GetState() < 0 || pForm->GetState() > CForm::STATE_STANDING)
        return true;
    for (int i = 0; i < pForm->GetUnitCount(); ++i)
    {
        CUnit* pUnit = pForm->GetUnit(i);
        // Wounded means below the hit points in the unit's base properties, so units at or above
        // that value gain nothing.
        if (pUnit && pUnit->m_Properties.m_nHitPoints < pUnit->m_BaseProperties.m_nHitPoints)
            pUnit->m_Properties.m_nHitPoints += SpellConstInt(SPELL_LEECH_HP_BONUS);
    }
    return true;
}

bool CSPELL_Leech::AffectsForm(CForm* pForm)
{
    return pForm && pForm == StoreForm(*this);
}
