#include "system/spells/classes/OffensiveStance.h"

#include "system/spells/SpellConstants.h"

CSPELL_OffensiveStance::CSPELL_OffensiveStance()
{
    m_sName = "Offensive Stance";
    m_nId = 145;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bSwitchable = true;
}

bool CSPELL_OffensiveStance::Activate(void*, void*)
{
    return true;
}

bool CSPELL_OffensiveStance::Update()
{
    return true;
}
