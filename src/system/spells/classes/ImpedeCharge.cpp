/*
 * Multiplies the formation bonuses of the form that owns the spell, by a factor that depends on
 * the enemy it faces. OnEvent first works out which form the event is about, then picks the
 * factor, then scales the value as float or int.
 */
#include "system/spells/classes/ImpedeCharge.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_ImpedeCharge::CSPELL_ImpedeCharge()
{
    m_sName = "Impede Charge";
    m_nId = 211;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bActive = false;
}

bool CSPELL_ImpedeCharge::Activate(void*, void*)
{
    return true;
}

bool CSPELL_ImpedeCharge::Update()
{
    return false;
}

bool CSPELL_ImpedeCharge::AffectsForm(CForm* pForm)
{
    return pForm && pForm == OwnerForm(*this);
}

void CSPELL_ImpedeCharge::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2)
{
    // This is a range test on the event codes, so it relies on the formation events standing
    // together in the enumeration between these two.
    if (!pObject || !pOut1 || nCode < MAGIC_EVENT_FORMATION_ARMOUR || nCode > MAGIC_EVENT_MEETING_STRENGTH)
        return;
    CForm* pForm = nullptr;
    // The type of pObject varies with the code: a unit, an enemy record or the form itself. A new
    // code in the range falls to the default and must therefore carry a form.
    switch (nCode)
    {
    case MAGIC_EVENT_FORMATION_ARMOUR:
    case MAGIC_EVENT_FORMATION_SHOOTING_ARMOUR:
    case MAGIC_EVENT_FORMATION_DAMAGE: pForm = FormOfUnit(pObject); break;
    case MAGIC_EVENT_FORMATION_ENEMY: pForm = TargetFormOfEnemyRecord(pObject); break;
    default: pForm = static_cast<CForm*>(pObject); break;
    }
    // Also stops a null form, so the enemy lookup below gets a real one.
    if (!AffectsForm(pForm))
        return;
    // Twice the bonus against foot soldiers, three times against riders or with no enemy.
    const CForm* pEnemy = EnemyFormOf(pForm);
    const CUnit* pEnemyUnit = pEnemy ? pEnemy->GetRepresentativeUnit() : nullptr;
    const float flMultiplier = pEnemyUnit && pEnemyUnit->IsOnFoot()
                                   ? SpellConstFloat(SPELL_IMPEDECHARGE_ALAKZAT_BONUS_SZORZO_ALTALANOS_ELLEN)
                                   : SpellConstFloat(SPELL_IMPEDECHARGE_ALAKZAT_BONUS_SZORZO_LOVAS_ELLEN);
    // These two events carry a float, the rest of the range an int.
    if (nCode == MAGIC_EVENT_FORMATION_DAMAGE || nCode == MAGIC_EVENT_FORMATION_SPEED)
    {
        float* pValue = static_cast<float*>(pOut1);
        if (*pValue > 0.0f)
            *pValue *= flMultiplier;
        return;
    }
    int* pValue = static_cast<int*>(pOut1);
    // Zero and negative values are left alone, so a penalty does not grow. The result is cut to a
    // whole number: 5 times 1.5 gives 7.
    if (*pValue > 0)
        *pValue = static_cast<int>(static_cast<float>(*pValue) * flMultiplier);
}
