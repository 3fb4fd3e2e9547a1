#include "system/spells/classes/MasterfulTactics.h"

#include "system/spells/SpellConstants.h"

CSPELL_MasterfulTactics::CSPELL_MasterfulTactics()
{
    m_sName = "Masterful Tactics";
    m_nId = 28;
    m_nActivationKind = MAGIC_TIMED;
    m_nTargetType = 0;
    m_nManaCost = SpellConstInt(ABILITY_MASTERFULTACTICS_MANACOST);
    m_nCooldown = SpellCooldownMs(ABILITY_MASTERFULTACTICS_COOLDOWN_TIME_SEC);
    m_nDuration = SpellConstUInt(ABILITY_MASTERFULTACTICS_DURATION_MSEC);
}

bool CSPELL_MasterfulTactics::Activate(void*, void*)
{
    return true;
}

bool CSPELL_MasterfulTactics::Update()
{
    return true;
}

CSPELL_MasterfulTactics2::CSPELL_MasterfulTactics2()
{
    m_sName = "Masterful Tactics2";
    m_nId = 29;
}

CSPELL_MasterfulTactics3::CSPELL_MasterfulTactics3()
{
    m_sName = "Masterful Tactics3";
    m_nId = 30;
}

CSPELL_MasterfulTactics4::CSPELL_MasterfulTactics4()
{
    m_sName = "Masterful Tactics4";
    m_nId = 31;
}
