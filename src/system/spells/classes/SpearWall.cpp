#include "system/spells/classes/SpearWall.h"

#include "system/spells/SpellConstants.h"

CSPELL_SpearWall::CSPELL_SpearWall()
{
    m_sName = "SpearWall";
    m_nId = 260;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_bActive = false;
}

bool CSPELL_SpearWall::Activate(void*, void*)
{
    return true;
}

bool CSPELL_SpearWall::Update()
{
    return true;
}
