#include "system/spells/classes/Infantry.h"

#include "system/spells/SpellConstants.h"

CSPELL_Infantry::CSPELL_Infantry()
{
    m_sName = "Infantry";
    m_nId = 279;
    m_nActivationKind = MAGIC_TIMED;
    m_nTargetType = 0;
    m_nCooldown = SpellCooldownMs(SPELL_INFANTRY_COOLDOWN_TIME_SEC);
    m_nDuration = SpellConstUInt(SPELL_INFANTRY_DURATION_DEFAULT_MILLISEC);
}

bool CSPELL_Infantry::Activate(void*, void*)
{
    return true;
}

bool CSPELL_Infantry::Update()
{
    return true;
}

CSPELL_Infantry2::CSPELL_Infantry2()
{
    m_sName = "Infantry 2";
    m_nId = 280;
}

CSPELL_Infantry3::CSPELL_Infantry3()
{
    m_sName = "Infantry 3";
    m_nId = 281;
}

CSPELL_Infantry4::CSPELL_Infantry4()
{
    m_sName = "Infantry 4";
    m_nId = 282;
}
