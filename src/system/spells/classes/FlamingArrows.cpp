/*
 * Changes three things about a form's shooting through OnEvent: the hit chance, whether the
 * missiles burn, and their damage. Activate only checks that there is a store owner.
 */
#include "system/spells/classes/FlamingArrows.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_FlamingArrows::CSPELL_FlamingArrows()
{
    m_sName = "FieryArrow";
    m_nId = 10;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bSwitchable = true;
}

bool CSPELL_FlamingArrows::Activate(void*, void* pStoreOwner)
{
    return pStoreOwner != nullptr;
}

bool CSPELL_FlamingArrows::Update()
{
    return false;
}

bool CSPELL_FlamingArrows::AffectsForm(CForm* pForm)
{
    return pForm && pForm == StoreForm(*this);
}

void CSPELL_FlamingArrows::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2)
{
    // The type behind pOut1 depends on the event code: int for the hit chance, BYTE for the
    // burning flag and float for the damage. Each case must cast to the type of its own event, or
    // it would write the wrong size or format.
    if (!pOut1)
        return;
    switch (nCode)
    {
    case MAGIC_EVENT_HIT_CHANCE:
        *static_cast<int*>(pOut1) = PercentChange(*static_cast<int*>(pOut1),
                                                  SpellConstInt(SPELL_FLAMINGARROWS_SHOOT_CSOKKENTESE_SZAZALEK));
        break;
    case MAGIC_EVENT_BURNING_MISSILES: *static_cast<BYTE*>(pOut1) = 1; break;
    case MAGIC_EVENT_MISSILE_DAMAGE:
        *static_cast<float*>(pOut1) = FactorChange(*static_cast<float*>(pOut1),
                                                   SpellConstInt(SPELL_FLAMINGARROWS_SHOOT_DAMAGE_NOVELESE_SZAZALEK));
        break;
    // Events the spell does not know leave the value as it was.
    default: break;
    }
}
