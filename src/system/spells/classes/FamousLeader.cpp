#include "system/spells/classes/FamousLeader.h"

#include "system/spells/SpellConstants.h"

CSPELL_FamousLeader::CSPELL_FamousLeader()
{
    m_sName = "Famous Leader 1";
    m_nId = 32;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 0;
    m_bActive = false;
}

bool CSPELL_FamousLeader::Activate(void*, void*)
{
    return true;
}

bool CSPELL_FamousLeader::Update()
{
    return true;
}

CSPELL_FamousLeader2::CSPELL_FamousLeader2()
{
    m_sName = "Famous Leader 2";
    m_nId = 33;
}

CSPELL_FamousLeader3::CSPELL_FamousLeader3()
{
    m_sName = "Famous Leader 3";
    m_nId = 34;
}

CSPELL_FamousLeader4::CSPELL_FamousLeader4()
{
    m_sName = "Famous Leader 4";
    m_nId = 35;
}
