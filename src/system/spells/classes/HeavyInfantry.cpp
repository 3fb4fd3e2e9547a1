#include "system/spells/classes/HeavyInfantry.h"

#include "system/spells/SpellConstants.h"

CSPELL_HeavyInfantry::CSPELL_HeavyInfantry()
{
    m_sName = "HeavyInfantry";
    m_nId = 275;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 0;
    m_bActive = false;
}

bool CSPELL_HeavyInfantry::Activate(void*, void*)
{
    return true;
}

bool CSPELL_HeavyInfantry::Update()
{
    return true;
}

CSPELL_HeavyInfantry2::CSPELL_HeavyInfantry2()
{
    m_sName = "HeavyInfantry 2";
    m_nId = 276;
}

CSPELL_HeavyInfantry3::CSPELL_HeavyInfantry3()
{
    m_sName = "HeavyInfantry 3";
    m_nId = 277;
}

CSPELL_HeavyInfantry4::CSPELL_HeavyInfantry4()
{
    m_sName = "HeavyInfantry 4";
    m_nId = 278;
}
