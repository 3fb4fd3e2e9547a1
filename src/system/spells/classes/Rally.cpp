/*
 * Changes the vigour of the player's forms near the hero once, in Activate, with nothing left to
 * do on later events. The levels differ in name, id and the percent derived from GetLevel.
 */
#include "system/spells/classes/Rally.h"

#include "system/spells/classes/SpellHelpers.h"

#include "system/spells/SpellConstants.h"

CSPELL_Rally::CSPELL_Rally()
{
    m_sName = "Rally";
    m_nId = 68;
    m_nActivationKind = MAGIC_INSTANT;
    m_nTargetType = 0;
    m_nCooldown = SpellCooldownMs(SPELL_RALLY_COOLDOWN_TIME_SEC);
}

bool CSPELL_Rally::Activate(void* pOwner, void* pStoreOwner)
{
    // The store owner is taken as a player, so the spell belongs in a player's store, and the
    // hero's form must be of that same player.
    const CForm* pHeroForm = pOwner ? static_cast<CUnit*>(pOwner)->GetForm() : nullptr;
    const CPlayer* pPlayer = static_cast<CPlayer*>(pStoreOwner);
    if (!pHeroForm || !pPlayer || pHeroForm->GetPlayer() != pPlayer)
        return false;
    const int nPercent = SpellConstInt(SPELL_RALLY_CHANGE_TIREDNESS_PERCENT) +
                         (GetLevel() - 1) * SpellConstInt(SPELL_RALLY_CHANGE_TIREDNESS_UPGRADE_PER_LEVEL_PERCENT);
    // IsInRange refuses a null form, so an empty slot is passed over. It finds the caster through
    // the spell, not through pOwner, so the spell's owner must be set before Activate runs.
    for (int i = 0; i < pPlayer->GetFormCount(); ++i)
        if (CForm* pForm = pPlayer->GetForm(i); IsInRange(pForm))
            pForm->AddVigourPercent(nPercent);
    return true;
}

bool CSPELL_Rally::Update()
{
    return true;
}

CSPELL_Rally2::CSPELL_Rally2()
{
    m_sName = "Rally 2";
    m_nId = 69;
}

CSPELL_Rally3::CSPELL_Rally3()
{
    m_sName = "Rally 3";
    m_nId = 70;
}

CSPELL_Rally4::CSPELL_Rally4()
{
    m_sName = "Rally 4";
    m_nId = 71;
}

bool CSPELL_Rally::AffectsForm(CForm* pForm)
{
    return pForm && pForm == CasterForm(*this);
}

bool CSPELL_Rally::AffectsUnit(CUnit* pUnit)
{
    return pUnit && AffectsForm(pUnit->GetForm());
}

bool CSPELL_Rally::IsInRange(CForm* pForm)
{
    return IsWithinCasterRange(*this, pForm, static_cast<float>(SpellConstInt(SPELL_RALLY_RANGE_DEFAULT)));
}
