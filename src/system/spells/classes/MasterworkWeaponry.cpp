/*
 * Adjusts the melee and missile damage of the one form that owns the spell, by percentages read
 * from the spell constants. Nothing is kept between events: AffectsForm picks out the form, and
 * OnEvent rewrites the figure the caller passes in.
 */
#include "system/spells/classes/MasterworkWeaponry.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_MasterworkWeaponry::CSPELL_MasterworkWeaponry()
{
    m_sName = "Masterwork Weaponry";
    m_nId = 218;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bActive = false;
}

bool CSPELL_MasterworkWeaponry::Activate(void*, void*)
{
    return true;
}

bool CSPELL_MasterworkWeaponry::Update()
{
    return false;
}

bool CSPELL_MasterworkWeaponry::AffectsForm(CForm* pForm)
{
    return pForm && pForm == OwnerForm(*this);
}

void CSPELL_MasterworkWeaponry::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2)
{
    if (!pObject || !pOut1)
        return;
    // Both events carry the damage as a float in pOut1, and each has its own constant; any other
    // code leaves the value alone.
    if (nCode == MAGIC_EVENT_MELEE_DAMAGE)
        *static_cast<float*>(pOut1) = FactorChange(*static_cast<float*>(pOut1),
                                                   SpellConstInt(SPELL_MASTERWORK_WEAPONRY_HIT_DAMAGE_NOVELESE_SZAZALEK));
    else if (nCode == MAGIC_EVENT_MISSILE_DAMAGE)
        *static_cast<float*>(pOut1) = FactorChange(*static_cast<float*>(pOut1),
                                                   SpellConstInt(SPELL_MASTERWORK_WEAPONRY_SHOOT_DAMAGE_NOVELESE_SZAZALEK));
}
