#include "system/spells/classes/HeavyCavalry.h"

#include "system/spells/SpellConstants.h"

CSPELL_HeavyCavalry::CSPELL_HeavyCavalry()
{
    m_sName = "HeavyCavalry";
    m_nId = 267;
    m_nActivationKind = MAGIC_TIMED;
    m_nTargetType = 0;
    m_nCooldown = SpellCooldownMs(SPELL_HEAVYCAVALRY_COOLDOWN_TIME_SEC);
    m_nDuration = SpellConstUInt(SPELL_HEAVYCAVALRY_DURATION_DEFAULT_MILLISEC);
}

bool CSPELL_HeavyCavalry::Activate(void*, void*)
{
    return true;
}

bool CSPELL_HeavyCavalry::Update()
{
    return true;
}

CSPELL_HeavyCavalry2::CSPELL_HeavyCavalry2()
{
    m_sName = "HeavyCavalry 2";
    m_nId = 268;
}

CSPELL_HeavyCavalry3::CSPELL_HeavyCavalry3()
{
    m_sName = "HeavyCavalry 3";
    m_nId = 269;
}

CSPELL_HeavyCavalry4::CSPELL_HeavyCavalry4()
{
    m_sName = "HeavyCavalry 4";
    m_nId = 270;
}
