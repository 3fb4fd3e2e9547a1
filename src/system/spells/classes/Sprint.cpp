/*
 * Adds to the speed percent of the caster's own form, as a timed ability. The four levels share
 * the event handling of CSPELL_Sprint and differ only in name, id, duration and reported level.
 */
#include "system/spells/classes/Sprint.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

namespace
{
unsigned int DurationAtLevel(unsigned int nLevel)
{
    return LevelledConstUInt(SPELL_SPRINT_DURATION_DEFAULT_MILLISEC,
                             SPELL_SPRINT_DURATION_UPGRADE_PER_LEVEL_MILLISEC, nLevel);
}
} // namespace

CSPELL_Sprint::CSPELL_Sprint()
{
    m_sName = "Sprint";
    m_nId = 64;
    m_nActivationKind = MAGIC_TIMED;
    m_nTargetType = 4;
    m_nCooldown = SpellCooldownMs(SPELL_SPRINT_COOLDOWN_TIME_SEC);
    m_nDuration = DurationAtLevel(1);
}

bool CSPELL_Sprint::Activate(void* pOwner, void* pStoreOwner)
{
    return pOwner && pStoreOwner;
}

bool CSPELL_Sprint::Update()
{
    return true;
}

// The base constructor has already stored the level 1 duration, and this one replaces it. Levels 3
// and 4 work alike.
CSPELL_Sprint2::CSPELL_Sprint2()
{
    m_sName = "Sprint 2";
    m_nId = 65;
    m_nDuration = DurationAtLevel(2);
}

CSPELL_Sprint3::CSPELL_Sprint3()
{
    m_sName = "Sprint 3";
    m_nId = 66;
    m_nDuration = DurationAtLevel(3);
}

CSPELL_Sprint4::CSPELL_Sprint4()
{
    m_sName = "Sprint 4";
    m_nId = 67;
    m_nDuration = DurationAtLevel(4);
}

bool CSPELL_Sprint::AffectsForm(CForm* pForm)
{
    return pForm && pForm == CasterForm(*this);
}

// A unit counts through its form, so one without a form is not affected.
bool CSPELL_Sprint::AffectsUnit(CUnit* pUnit)
{
    return pUnit && AffectsForm(pUnit->GetForm());
}

void CSPELL_Sprint::OnEvent(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3, void* pOut1,
                            void* pOut2)
{
    // The bonus goes in twice: a table value of 20 raises a percent of 100 to 140, at any level.
    if (pObject && pOut1 && nCode == MAGIC_EVENT_SPEED_PERCENT)
        *static_cast<int*>(pOut1) += 2 * SpellConstInt(SPELL_SPRINT_MOVEBONUS_PERCENT);
}
