/*
 * Adds a flat amount to the damage of the form the spell was started for: a table factor times the
 * m_nHit of the form's player.
 */
#include "system/spells/classes/Zeal.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_Zeal::CSPELL_Zeal()
{
    m_sName = "Zeal";
    m_nId = 222;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bActive = false;
}

bool CSPELL_Zeal::Activate(void*, void*)
{
    return true;
}

bool CSPELL_Zeal::Update()
{
    return false;
}

bool CSPELL_Zeal::AffectsForm(CForm* pForm)
{
    return pForm && pForm == OwnerForm(*this);
}

void CSPELL_Zeal::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2)
{
    if (!pObject || !pOut2)
        return;
    const CForm* pForm = nullptr;
    int nFactor = 0;
    if (nCode == MAGIC_EVENT_MISSILE_DAMAGE)
    {
        // The missile event carries the shooting form as its object and the melee event a unit, so
        // the cast must match the event code.
        pForm = static_cast<const CForm*>(pObject);
        nFactor = SpellConstInt(SPELL_ZEAL_SHOOTING_DAMAGE_FAITH_FACTOR);
    }
    else if (nCode == MAGIC_EVENT_MELEE_DAMAGE)
    {
        pForm = FormOfUnit(pObject);
        nFactor = SpellConstInt(SPELL_ZEAL_HIT_DAMAGE_FAITH_FACTOR);
    }
    // Other events leave pForm null and change nothing. With a factor of 2 and an m_nHit of 3 the
    // damage rises by 6.
    const CPlayer* pPlayer = pForm ? pForm->GetPlayer() : nullptr;
    if (pPlayer)
        *static_cast<int*>(pOut2) += nFactor * pPlayer->m_nHit;
}
