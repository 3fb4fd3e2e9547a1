/*
 * Strengthens the forms near the caster while the ability runs. OnEvent first finds the form
 * behind the event and measures it against the range, then changes the value, raises a second
 * event in the spell's own store, or does both. Those second events have their own TACTICS codes,
 * which lets other spells in that store add to this one.
 */
#include "system/spells/classes/MasterfulTactics.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_MasterfulTactics::CSPELL_MasterfulTactics()
{
    m_sName = "Masterful Tactics";
    m_nId = 28;
    m_nActivationKind = MAGIC_TIMED;
    m_nTargetType = 0;
    m_nManaCost = SpellConstInt(ABILITY_MASTERFULTACTICS_MANACOST);
    m_nCooldown = SpellCooldownMs(ABILITY_MASTERFULTACTICS_COOLDOWN_TIME_SEC);
    m_nDuration = SpellConstUInt(ABILITY_MASTERFULTACTICS_DURATION_MSEC);
}

bool CSPELL_MasterfulTactics::Activate(void* pOwner, void* pStoreOwner)
{
    return pOwner && pStoreOwner;
}

bool CSPELL_MasterfulTactics::Update()
{
    return true;
}

CSPELL_MasterfulTactics2::CSPELL_MasterfulTactics2()
{
    m_sName = "Masterful Tactics2";
    m_nId = 29;
}

CSPELL_MasterfulTactics3::CSPELL_MasterfulTactics3()
{
    m_sName = "Masterful Tactics3";
    m_nId = 30;
}

CSPELL_MasterfulTactics4::CSPELL_MasterfulTactics4()
{
    m_sName = "Masterful Tactics4";
    m_nId = 31;
}

bool CSPELL_MasterfulTactics::AffectsForm(CForm* pForm)
{
    // Each level above the first adds one step to the range: with a default of 300 and a step of
    // 50, level 3 reaches 300 + 2 * 50 = 400.
    const float flRange = static_cast<float>(SpellConstInt(ABILITY_MASTERFULTACTICS_RANGE_DEFAULT) +
                                             (GetLevel() - 1) * SpellConstInt(ABILITY_MASTERFULTACTICS_RANGE_UPGRADE_PER_LEVEL));
    return IsWithinCasterRange(*this, pForm, flRange);
}

void CSPELL_MasterfulTactics::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1, void* pOut2)
{
    if (!pObject || !pOut1)
        return;
    CForm* pForm = nullptr;
    // The first switch only finds the form. The unit events need FormOfUnit, while the others pass
    // the form itself, so a code put in the wrong group would cast the pointer to the wrong type.
    switch (nCode)
    {
    case MAGIC_EVENT_ARMOUR:
    case MAGIC_EVENT_SHOOTING_ARMOUR:
    case MAGIC_EVENT_RESISTANCE:
    case MAGIC_EVENT_MELEE_DAMAGE: pForm = FormOfUnit(pObject); break;
    case MAGIC_EVENT_MANA_COST:
    case MAGIC_EVENT_MISSILE_DAMAGE:
    case MAGIC_EVENT_MOVE_SPEED:
    case MAGIC_EVENT_SPEED_PERCENT: pForm = static_cast<CForm*>(pObject); break;
    // The missile defence names a target record, not a form: there is no form to measure.
    default: return;
    }
    if (!AffectsForm(pForm))
        return;
    switch (nCode)
    {
    case MAGIC_EVENT_ARMOUR:
        *static_cast<int*>(pOut1) += SpellConstInt(ABILITY_MASTERFULTACTICS_ARMOUR_NOVELESE);
        // Raised after the bonus is added, so handlers of the second event start from the
        // increased armour.
        RaiseInOwnStore(*this, pObject, pValue1, MAGIC_EVENT_TACTICS_ARMOUR, nValue2, nValue3, pOut1, pOut2);
        break;
    case MAGIC_EVENT_SHOOTING_ARMOUR:
    {
        int* pArmour = static_cast<int*>(pOut1);
        const int nBefore = *pArmour;
        RaiseInOwnStore(*this, pObject, pValue1, MAGIC_EVENT_TACTICS_SHOOTING_ARMOUR, nValue2, nValue3, pArmour, pOut2);
        *pArmour = nBefore + SpellConstInt(ABILITY_MASTERFULTACTICS_SHOOTINGARMOUR_NOVELESE);
        break;
    }
    // Both damage events carry a float and share this step, although missile damage names a form
    // and melee damage a unit. The percentage is applied before the second event goes out.
    case MAGIC_EVENT_MISSILE_DAMAGE:
    case MAGIC_EVENT_MELEE_DAMAGE:
        *static_cast<float*>(pOut1) = FactorChange(*static_cast<float*>(pOut1),
                                                   SpellConstInt(ABILITY_MASTERFULTACTICS_SEBZES_NOVELESE_SZAZALEK));
        RaiseInOwnStore(*this, pObject, pValue1, MAGIC_EVENT_TACTICS_DAMAGE, nValue2, nValue3, pOut1, pOut2);
        break;
    // Resistance gets its flat bonus here and raises no second event.
    case MAGIC_EVENT_RESISTANCE:
        *static_cast<int*>(pOut1) += SpellConstInt(ABILITY_MASTERFULTACTICS_RESISTANCE_NOVELESE);
        break;
    // This spell does not change the mana cost itself; it only passes the value on, so any change
    // comes from a handler of the second event. The two speed events below work the same way, also
    // without a second output.
    case MAGIC_EVENT_MANA_COST:
        RaiseInOwnStore(*this, pObject, pValue1, MAGIC_EVENT_TACTICS_MANA_COST, nValue2, nValue3, pOut1, nullptr);
        break;
    case MAGIC_EVENT_MOVE_SPEED:
        RaiseInOwnStore(*this, pObject, pValue1, MAGIC_EVENT_TACTICS_MOVE_SPEED, nValue2, nValue3, pOut1, nullptr);
        break;
    case MAGIC_EVENT_SPEED_PERCENT:
        RaiseInOwnStore(*this, pObject, pValue1, MAGIC_EVENT_TACTICS_SPEED_PERCENT, nValue2, nValue3, pOut1, nullptr);
        break;
    default: break;
    }
}
