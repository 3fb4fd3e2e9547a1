// The one road of every wound (Sebez), death and what follows it.

#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/forces/units/RenderUnit.h"
#include "system/forces/units/WeaponFields.h"
#include "system/foundation/Logger.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/sound/QBSoundManager.h"

#include <algorithm>
#include <cstdint>

// Takes nValue from the hit points and returns what is left, which may be zero or below. A
// negative nValue raises them, with no ceiling applied here. A blocked blow returns the points
// unchanged.
int CUnit::Sebez(int nValue, DWORD dwSebzesTipus, CUnit* pSebzoEgyseg, bool fKill)
{
    int& nHitPoints = m_Properties.m_nHitPoints;
    // A unit already at zero or below takes no further wound, so its death and the form's count
    // are not run through again from here.
    if (nHitPoints <= 0)
        return nHitPoints;
    // fKill only bypasses the block roll and the sharing with a partner; the points still fall by
    // nValue and no more.
    if (!fKill)
    {
        if ((dwSebzesTipus & SEBZES_PHYSICS) && RollBlock())
            return nHitPoints;
        if ((dwSebzesTipus & (SEBZES_MELEE | SEBZES_MISSILE)) && IsHero())
        {
            const int nBefore = nValue;
            // GetDamagePartner may lower nValue through the pointer, and the partner takes the
            // difference: a blow of 10 lowered to 6 sends him 4. His wound is a full Sebez call,
            // with its own block roll, and ends before this one is applied.
            if (CUnit* pPartner = GetDamagePartner(&nValue))
                pPartner->Sebez(nBefore - nValue, dwSebzesTipus, pSebzoEgyseg, false);
        }
    }
    // Comes after the block roll, so a blocked blow does not mark the form as attacked.
    if (m_pForm)
        m_pForm->MarkAttacked(dwSebzesTipus);
    // In 64 bits: a physics blow deals a hundred times the points left, and a heal is negative.
    nHitPoints = static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int64_t>(nHitPoints) - nValue,
                                                           INT32_MIN, INT32_MAX));
    // The form is told the whole blow, not just the points lost: 10 dealt to a unit with 3 left
    // leaves -7 and adds 10.
    if (!(dwSebzesTipus & SEBZES_TRAMPLE) && m_pForm)
        m_pForm->AddDamageReceived(nValue);
    if (nHitPoints > 0)
        return nHitPoints;
    Die(nValue, dwSebzesTipus, pSebzoEgyseg, fKill);
    return nHitPoints;
}

void CUnit::Die(int nValue, DWORD dwSebzesTipus, CUnit* pSebzoEgyseg, bool fKill)
{
    const SWeaponDesc* pWeapon = GetCurrentWeapon();
    CQBSoundManager* pSound = gpGameShell ? gpGameShell->GetSoundManager() : nullptr;
    if (pWeapon && WeaponKind(*pWeapon) == WEAPON_KIND_CATAPULT && pSound)
    {
        const VECTOR& v = GetPosition();
        pSound->PlaySoundAtOnce(CATAPULT_DEATH_SOUND, v.x, v.y, v.z,
                                gpConstArray->GetInt(SOUND_FORM_CSILLAPODAS_MINIMALIS_TAVOLSAG),
                                gpConstArray->GetInt(SOUND_FORM_CSILLAPODAS_MAXIMALIS_TAVOLSAG), false);
    }
    if (m_fAlive)
    {
        // The flag goes first: by the time OnDeath raises its events, the unit already counts as
        // dead and its magic is cleared.
        SetDeadFlag();
        OnDeath(pSebzoEgyseg);
        if (IsHero())
            CoreLog(0, 0,
                    "Hero is dead: CUnit::Sebez and SetDeadFlag(); nValue: %d dwSebzesTipus: %d pSebzoEgyseg: %d "
                    "fKill: %d",
                    nValue, static_cast<int>(dwSebzesTipus),
                    static_cast<int>(reinterpret_cast<std::intptr_t>(pSebzoEgyseg)), fKill ? 1 : 0);
    }
    if (!m_pForm)
        return;
    if (m_pForm->GetState() != CForm::STATE_ROUTED && m_pForm->GetPlayer())
        m_pForm->GetPlayer()->CountKilledUnit(m_Properties.m_eType);
    // Both the count and the flag drawn from it are brought up to date before RefillSlot runs.
    --m_pForm->m_nLivingUnits;
    m_pForm->m_bLiving = m_pForm->m_nLivingUnits > 0;
    m_pForm->RefillSlot(this, 0);
}

// A second call does nothing, so the magic is cleared and OnDead called once per death. Hit points
// and the form's count are left to the callers.
void CUnit::SetDeadFlag()
{
    if (!m_fAlive)
        return;
    m_fAlive = false;
    ClearMagic();
    OnDead();
}

void CUnit::OnDeath(CUnit* pKiller)
{
    if (m_pRenderUnit)
        m_pRenderUnit->ChangeAnimation(ANIM_DEATH, true, 0);

    // Every store that may answer a death hears of it, in a fixed order; the heroes' stores
    // only for deaths outside the hero's own place.
    DispatchMagicEvent(this, pKiller, EVENT_UNIT_DIED, 0, 0, nullptr, nullptr);
    const int nPlayers = gpCore ? gpCore->GetPlayerCount() : 0;
    for (int p = 0; p < nPlayers; ++p)
    {
        CPlayer* pPlayer = gpCore->GetPlayer(p);
        pPlayer->DispatchMagicEvent(this, pKiller, EVENT_UNIT_DIED, 0, 0, nullptr, nullptr);
        for (int f = 0; f < pPlayer->GetFormCount(); ++f)
        {
            CForm* pForm = pPlayer->GetForm(f);
            pForm->DispatchMagicEvent(this, pKiller, EVENT_UNIT_DIED, 0, 0, nullptr, nullptr);
            CUnit* pHero = pForm->GetHero();
            // The index tested is the dead unit's, so a death at index 0 is kept from the heroes
            // of all forms, not just its own.
            if (pHero && m_nUnitIndex != 0)
                pHero->DispatchMagicEvent(this, pKiller, EVENT_UNIT_DIED, 0, 0, nullptr, nullptr);
        }
    }

    // Kill points: the killer's side, else this side's first enemy.
    const float flPoints = static_cast<float>(GetKillValue());
    CPlayer* pScorer = nullptr;
    // A killer without a form yields no scorer, and the first enemy is not tried in his place.
    if (pKiller)
        pScorer = pKiller->GetPlayer();
    else if (CPlayer* pOwn = GetPlayer())
        pScorer = pOwn->GetEnemy(0);
    if (pScorer)
    {
        pScorer->AddKillScore(flPoints);
        return;
    }
    if (!pKiller)
        CoreLog(0, 0, "Unit %d of form %d of player %d died and noone got XP for it", m_nUnitIndex,
                m_pForm ? m_pForm->GetIndex() : -1, GetPlayer() ? GetPlayer()->GetIndex() : -1);
}
