#include "system/spells/classes/Warcry.h"

#include "system/spells/SpellConstants.h"

CSPELL_Warcry::CSPELL_Warcry()
{
    m_sName = "Warcry";
    m_nId = 72;
    m_nActivationKind = MAGIC_TIMED;
    m_nTargetType = 5;
    m_nCooldown = SpellCooldownMs(SPELL_WARCRY_COOLDOWN_TIME_SEC);
    m_nDuration = SpellConstUInt(SPELL_WARCRY_DURATION_DEFAULT_MILLISEC);
}

bool CSPELL_Warcry::Activate(void*, void*)
{
    return true;
}

bool CSPELL_Warcry::Update()
{
    return true;
}

CSPELL_Warcry2::CSPELL_Warcry2()
{
    m_sName = "Warcry 2";
    m_nId = 73;
}

CSPELL_Warcry3::CSPELL_Warcry3()
{
    m_sName = "Warcry 3";
    m_nId = 74;
}

CSPELL_Warcry4::CSPELL_Warcry4()
{
    m_sName = "Warcry 4";
    m_nId = 75;
}
