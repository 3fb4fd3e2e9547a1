#include "system/spells/classes/Cleave.h"

#include "system/spells/SpellConstants.h"

namespace
{
unsigned int DurationAtLevel(unsigned int nLevel)
{
    return SpellConstUInt(ABILITY_CLEAVE_DURATION_MSEC) +
           (nLevel - 1) * SpellConstUInt(ABILITY_CLEAVE_UPGRADE_DURATION_MSEC_PER_LEVEL);
}
} // namespace

CSPELL_Cleave::CSPELL_Cleave()
{
    m_sName = "Cleave";
    m_nId = 20;
    m_nActivationKind = MAGIC_TIMED;
    m_nTargetType = 3;
    m_nManaCost = SpellConstInt(ABILITY_CLEAVE_MANACOST);
    m_nCooldown = SpellCooldownMs(ABILITY_CLEAVE_COOLDOWN_TIME_SEC);
    m_nDuration = DurationAtLevel(1);
}

bool CSPELL_Cleave::Activate(void*, void*)
{
    return true;
}

bool CSPELL_Cleave::Update()
{
    return true;
}

CSPELL_Cleave2::CSPELL_Cleave2()
{
    m_sName = "Cleave2";
    m_nId = 21;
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
