#include "system/spells/classes/SwiftAttack.h"

#include "system/spells/SpellConstants.h"

CSPELL_SwiftAttack::CSPELL_SwiftAttack()
{
    m_sName = "Swift Attack 1";
    m_nId = 60;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 3;
    m_bActive = false;
}

bool CSPELL_SwiftAttack::Activate(void*, void*)
{
    return true;
}

bool CSPELL_SwiftAttack::Update()
{
    return true;
}

CSPELL_SwiftAttack2::CSPELL_SwiftAttack2()
{
    m_sName = "Swift Attack 2";
    m_nId = 61;
}

CSPELL_SwiftAttack3::CSPELL_SwiftAttack3()
{
    m_sName = "Swift Attack 3";
    m_nId = 62;
}

CSPELL_SwiftAttack4::CSPELL_SwiftAttack4()
{
    m_sName = "Swift Attack 4";
    m_nId = 63;
}
