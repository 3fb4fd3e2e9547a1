#include "system/spells/classes/Sprint.h"

#include "system/spells/SpellConstants.h"

namespace
{
unsigned int DurationAtLevel(unsigned int nLevel)
{
    return SpellConstUInt(SPELL_SPRINT_DURATION_DEFAULT_MILLISEC) +
           (nLevel - 1) * SpellConstUInt(SPELL_SPRINT_DURATION_UPGRADE_PER_LEVEL_MILLISEC);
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

bool CSPELL_Sprint::Activate(void*, void*)
{
    return true;
}

bool CSPELL_Sprint::Update()
{
    return true;
}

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
