#include "system/spells/classes/Leech.h"

#include "system/spells/SpellConstants.h"

CSPELL_Leech::CSPELL_Leech()
{
    m_sName = "Leech";
    m_nId = 221;
    m_nActivationKind = MAGIC_PERIODIC;
    m_nTargetType = 4;
    m_nPeriod = SpellConstUInt(SPELL_LEECH_QUERY_TIME_MILLISEC);
    m_bActive = false;
}

bool CSPELL_Leech::Activate(void*, void*)
{
    return true;
}

bool CSPELL_Leech::Update()
{
    return true;
}
