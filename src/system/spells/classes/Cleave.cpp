/*
 * Lets a hero hit more targets per blow for a limited time. The constructors take cost, cooldown
 * and duration from the constant table; OnEvent raises the target count itself and passes melee
 * damage and attack intervals on as Cleave events in the spell's own store, where they can be
 * altered.
 */
#include "system/spells/classes/Cleave.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

namespace
{
// The level is a parameter because a virtual GetLevel called in a base constructor would give the
// base's level, not the derived one's.
unsigned int DurationAtLevel(unsigned int nLevel)
{
    return LevelledConstUInt(ABILITY_CLEAVE_DURATION_MSEC, ABILITY_CLEAVE_UPGRADE_DURATION_MSEC_PER_LEVEL,
                             nLevel);
}
} // namespace

CSPELL_Cleave::CSPELL_Cleave()
{
    m_sName = "Cleave";
    m_nId = 20;
    m_nActivationKind = MAGIC_TIMED;
    m_nTargetType = 3;
    // Cost and cooldown are set here alone, so all four levels share them.
    m_nManaCost = SpellConstInt(ABILITY_CLEAVE_MANACOST);
    m_nCooldown = SpellCooldownMs(ABILITY_CLEAVE_COOLDOWN_TIME_SEC);
    m_nDuration = DurationAtLevel(1);
}

bool CSPELL_Cleave::Activate(void* pOwner, void*)
{
    return pOwner != nullptr;
}

bool CSPELL_Cleave::Update()
{
    return true;
}

CSPELL_Cleave2::CSPELL_Cleave2()
{
    m_sName = "Cleave2";
    m_nId = 21;
    // Replaces the level 1 duration the base constructor has just set.
    m_nDuration = DurationAtLevel(2);
}

CSPELL_Cleave3::CSPELL_Cleave3()
{
    m_sName = "Cleave3";
    m_nId = 22;
    m_nDuration = DurationAtLevel(3);
}

CSPELL_Cleave4::CSPELL_Cleave4()
{
    m_sName = "Cleave4";
    m_nId = 23;
    m_nDuration = DurationAtLevel(4);
}

bool CSPELL_Cleave::AffectsForm(CForm*)
{
    // The ability belongs to a single unit; AffectsUnit decides instead.
    return false;
}

bool CSPELL_Cleave::AffectsUnit(CUnit* pUnit)
{
    return pUnit && pUnit == GetOwner();
}

void CSPELL_Cleave::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1,
                            void* pOut2)
{
    if (!pObject || !pOut1)
        return;
    // Handled ahead of the owner test below. With a constant of 2, level 3 adds 2 * 3 + 1 = 7
    // targets.
    if (nCode == MAGIC_EVENT_TARGETS_PER_BLOW)
    {
        *static_cast<int*>(pOut1) +=
            SpellConstInt(ABILITY_CLEAVE_TAMADOTT_UNITOK_EGY_IDOBEN_UPGRADE_PER_LEVEL) * GetLevel() + 1;
        return;
    }
    if (pObject != GetOwner())
        return;
    switch (nCode)
    {
    case MAGIC_EVENT_MELEE_DAMAGE:
    {
        // A local copy carries the damage through the event and is written back afterwards, so the
        // caller's value changes once, at the end.
        float fFactor = *static_cast<float*>(pOut1);
        RaiseInOwnStore(*this, pObject, pValue1, MAGIC_EVENT_CLEAVE_DAMAGE, nValue2, nValue3, &fFactor,
                        nullptr);
        *static_cast<float*>(pOut1) = fFactor;
        break;
    }
    case MAGIC_EVENT_ATTACK_INTERVAL:
    case MAGIC_EVENT_RELOAD_INTERVAL:
        // Both out pointers are handed on, so changes go straight to the caller's interval.
        // OnEvent handles neither Cleave code, which keeps the raised events from recursing.
        RaiseInOwnStore(*this, pObject, pValue1, MAGIC_EVENT_CLEAVE_INTERVAL, nValue2, nValue3, pOut1, pOut2);
        break;
    default:
        break;
    }
}
