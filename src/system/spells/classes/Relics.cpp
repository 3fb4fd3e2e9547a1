#include "system/spells/classes/Relics.h"

CSPELL_S_Ostmunds_Horn::CSPELL_S_Ostmunds_Horn()
{
    m_sName = "S. Ostmund's Horn";
    m_nId = 300;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_nManaCost = 0;
    m_bActive = false;
}

bool CSPELL_S_Ostmunds_Horn::Activate(void*, void*)
{
    return true;
}

bool CSPELL_S_Ostmunds_Horn::Update()
{
    return true;
}

CSPELL_Tears_of_the_Blessed_Quenlis::CSPELL_Tears_of_the_Blessed_Quenlis()
{
    m_sName = "Tears of the Blessed Quenlis";
    m_nId = 301;
    m_nActivationKind = MAGIC_INSTANT;
    m_nTargetType = 4;
    m_nManaCost = 0;
    m_bActive = false;
}

bool CSPELL_Tears_of_the_Blessed_Quenlis::Activate(void*, void*)
{
    return true;
}

bool CSPELL_Tears_of_the_Blessed_Quenlis::Update()
{
    return true;
}

CSPELL_The_Pieces_of_the_Cross::CSPELL_The_Pieces_of_the_Cross()
{
    m_sName = "The pieces of the cross";
    m_nId = 302;
    m_nActivationKind = MAGIC_INSTANT;
    m_nTargetType = 4;
    m_nManaCost = 0;
    m_bActive = false;
}

bool CSPELL_The_Pieces_of_the_Cross::Activate(void*, void*)
{
    return true;
}

bool CSPELL_The_Pieces_of_the_Cross::Update()
{
    return true;
}

CSPELL_S_Pellins_Ring::CSPELL_S_Pellins_Ring()
{
    m_sName = "S. Pellin's Ring";
    m_nId = 303;
    m_nActivationKind = MAGIC_INSTANT;
    m_nTargetType = 4;
    m_nManaCost = 0;
    m_bActive = false;
}

bool CSPELL_S_Pellins_Ring::Activate(void*, void*)
{
    return true;
}

bool CSPELL_S_Pellins_Ring::Update()
{
    return true;
}

CSPELL_S_Corvanes_Locket::CSPELL_S_Corvanes_Locket()
{
    m_sName = "S. Corvane's Locket";
    m_nId = 304;
    m_nActivationKind = MAGIC_INSTANT;
    m_nTargetType = 4;
    m_nManaCost = 0;
    m_bActive = false;
}

bool CSPELL_S_Corvanes_Locket::Activate(void*, void*)
{
    return true;
}

bool CSPELL_S_Corvanes_Locket::Update()
{
    return true;
}

CSPELL_S_Pellins_Skull::CSPELL_S_Pellins_Skull()
{
    m_sName = "S. Pellin's Skull";
    m_nId = 305;
    m_nActivationKind = MAGIC_INSTANT;
    m_nTargetType = 4;
    m_nManaCost = 0;
    m_bActive = false;
}

bool CSPELL_S_Pellins_Skull::Activate(void*, void*)
{
    return true;
}

bool CSPELL_S_Pellins_Skull::Update()
{
    return true;
}

CSPELL_S_Dunmires_Hand::CSPELL_S_Dunmires_Hand()
{
    m_sName = "S. Dunmire's Hand";
    m_nId = 306;
    m_nActivationKind = MAGIC_INSTANT;
    m_nTargetType = 4;
    m_nManaCost = 0;
    m_bActive = false;
}

bool CSPELL_S_Dunmires_Hand::Activate(void*, void*)
{
    return true;
}

bool CSPELL_S_Dunmires_Hand::Update()
{
    return true;
}

CSPELL_S_Meridocs_Bones::CSPELL_S_Meridocs_Bones()
{
    m_sName = "S. Meridoc's Bones";
    m_nId = 307;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_nManaCost = 0;
    m_bActive = false;
}

bool CSPELL_S_Meridocs_Bones::Activate(void*, void*)
{
    return true;
}

bool CSPELL_S_Meridocs_Bones::Update()
{
    return true;
}

CSPELL_S_Talveks_Blood::CSPELL_S_Talveks_Blood()
{
    m_sName = "S. Talvek's Blood";
    m_nId = 308;
    m_nActivationKind = MAGIC_LASTING;
    m_nTargetType = 4;
    m_nManaCost = 0;
    m_bActive = false;
}

bool CSPELL_S_Talveks_Blood::Activate(void*, void*)
{
    return true;
}

bool CSPELL_S_Talveks_Blood::Update()
{
    return true;
}
