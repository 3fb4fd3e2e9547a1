/*
 * Changes the armour, shooting armour and resistance of a target by one percentage from the
 * constant table, whenever one of those events reaches the spell.
 */
#include "system/spells/classes/ArmourPiercing.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_ArmourPiercing::CSPELL_ArmourPiercing()
{
    m_sName = "Armour piercing";
    m_nId = 144;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bActive = false;
}

bool CSPELL_ArmourPiercing::Activate(void*, void*)
{
    return true;
}

bool CSPELL_ArmourPiercing::Update()
{
    return true;
}

bool CSPELL_ArmourPiercing::AffectsForm(CForm* pForm)
{
    // Tests against the form whose store holds the spell, through StoreForm, not against the
    // caster's form.
    return pForm && pForm == StoreForm(*this);
}

void CSPELL_ArmourPiercing::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2)
{
    // pValue1 is required although its content is not read: an event without it leaves the armour
    // unchanged.
    if (!pObject || !pValue1 || !pOut1)
        return;
    // One percentage serves all three codes; any other event passes through untouched.
    if (nCode == MAGIC_EVENT_TARGET_ARMOUR || nCode == MAGIC_EVENT_TARGET_RESISTANCE ||
        nCode == MAGIC_EVENT_TARGET_SHOOTING_ARMOUR)
        *static_cast<int*>(pOut1) = PercentChange(*static_cast<int*>(pOut1),
                                                  SpellConstInt(ABILITY_ARMOUR_PIERCING_ARMOUR_CSOKKENTESE_DEFAULT_SZAZALEK));
}
