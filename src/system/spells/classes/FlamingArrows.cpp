#include "system/spells/classes/FlamingArrows.h"

#include "system/spells/SpellConstants.h"

CSPELL_FlamingArrows::CSPELL_FlamingArrows()
{
    m_sName = "FieryArrow";
    m_nId = 10;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bSwitchable = true;
}

bool CSPELL_FlamingArrows::Activate(void*, void*)
{
    return true;
}

bool CSPELL_FlamingArrows::Update()
{
    return true;
}
