#include "system/spells/classes/OverwhelmingShots.h"

#include "system/spells/SpellConstants.h"

CSPELL_OverwhelmingShots::CSPELL_OverwhelmingShots()
{
    m_sName = "Overwhelming Shots";
    m_nId = 262;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bActive = false;
}

bool CSPELL_OverwhelmingShots::Activate(void*, void*)
{
    return true;
}

bool CSPELL_OverwhelmingShots::Update()
{
    return true;
}
