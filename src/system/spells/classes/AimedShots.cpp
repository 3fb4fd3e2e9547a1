/*
 * Adjusts the shots of the form that owns the spell by rewriting values passed in events. OnEvent
 * changes the target's armour figures as integers and the missile damage and reload interval as
 * floats, with percentages read from the constant table.
 */
#include "system/spells/classes/AimedShots.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_AimedShots::CSPELL_AimedShots()
{
    m_sName = "AimedShots";
    m_nId = 216;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bSwitchable = true;
}

bool CSPELL_AimedShots::Activate(void*, void*)
{
    return true;
}

bool CSPELL_AimedShots::Update()
{
    return false;
}

bool CSPELL_AimedShots::AffectsForm(CForm* pForm)
{
    // The null test matters: OwnerForm may have no form to give, and two nulls would otherwise
    // compare equal.
    return pForm && pForm == OwnerForm(*this);
}

void CSPELL_AimedShots::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2)
{
    // pOut1 holds the value to change in every case below, so nothing can be done without it.
    if (!pObject || !pOut1)
        return;
    switch (nCode)
    {
    // The three kinds of armour share one percentage. It is read at each event, so a changed
    // constant also reaches spells already running.
    case MAGIC_EVENT_TARGET_ARMOUR:
    case MAGIC_EVENT_TARGET_RESISTANCE:
    case MAGIC_EVENT_TARGET_SHOOTING_ARMOUR:
        *static_cast<int*>(pOut1) = PercentChange(*static_cast<int*>(pOut1),
                                                  SpellConstInt(SPELL_AIMEDSHOTS_SHOOT_ENEMY_ARMOUR_CSOKKENTESE_SZAZALEK));
        break;
    case MAGIC_EVENT_MISSILE_DAMAGE:
        // pObject is taken as a form here, and the value changes only if that is the owner's form.
        // These two cases carry floats, so they use FactorChange and not PercentChange.
        if (AffectsForm(static_cast<CForm*>(pObject)))
            *static_cast<float*>(pOut1) = FactorChange(*static_cast<float*>(pOut1),
                                                       SpellConstInt(SPELL_AIMEDSHOTS_SHOOT_DAMAGE_NOVELESE_SZAZALEK));
        break;
    case MAGIC_EVENT_RELOAD_INTERVAL:
        if (AffectsForm(static_cast<CForm*>(pObject)))
            *static_cast<float*>(pOut1) = FactorChange(*static_cast<float*>(pOut1),
                                                       SpellConstInt(SPELL_AIMEDSHOTS_SHOOT_ATTACKRATE_NOVELESE_SZAZALEK));
        break;
    default: break;
    }
}
