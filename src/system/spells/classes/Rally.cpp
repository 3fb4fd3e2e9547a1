#include "system/spells/classes/Rally.h"

#include "system/spells/SpellConstants.h"

CSPELL_Rally::CSPELL_Rally()
{
    m_sName = "Rally";
    m_nId = 68;
    m_nActivationKind = MAGIC_INSTANT;
    m_nTargetType = 0;
    m_nCooldown = SpellCooldownMs(SPELL_RALLY_COOLDOWN_TIME_SEC);
}

bool CSPELL_Rally::Activate(void*, void*)
{
    return true;
}

bool CSPELL_Rally::Update()
{
    return true;
}

CSPELL_Rally2::CSPELL_Rally2()
{
    m_sName = "Rally 2";
    m_nId = 69;
}

CSPELL_Rally3::CSPELL_Rally3()
{
    m_sName = "Rally 3";
    m_nId = 70;
}

CSPELL_Rally4::CSPELL_Rally4()
{
    m_sName = "Rally 4";
    m_nId = 71;
}
