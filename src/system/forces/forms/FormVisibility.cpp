// Who can see a form: its visibility level for the enemy and the four flags the screens read,
// the hiding bonus of a form that was hidden for a while and is then found by a near enemy, and
// the looped sounds that follow the form's activity.

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/core/CoreFrameServices.h"
#include "system/forces/combat/EnemyObject.h"
#include "system/forces/forms/Form.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/forms/FormShared.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/forces/units/WeaponFields.h"
#include "system/foundation/ShellServices.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/sound/QBSoundManager.h"
#include "system/foundation/sound/SoundDescriptor.h"
#include "system/foundation/time/TimeLog.h"
#include "system/spells/MagicEvents.h"

namespace
{
constexpr int LEVEL_HIDDEN = 0;
constexpr int LEVEL_GROUND_HIDDEN = 1;
constexpr int LEVEL_UNSEEN = 2;
constexpr int LEVEL_REVEALED = 3;
constexpr int SOUND_MODE_FIGHT = 4;
constexpr int SOUND_MODE_ONCE = 5;
constexpr int FIGHT_HANDLE = 0;
// The fight sound plays only for weapons that reach no farther than this.
constexpr int FIGHT_SOUND_REACH = 200;

// Looks only through the owner's own enemy list, so swapping the two players can give another
// answer. A null owner has no enemies.
bool IsEnemyOf(const CPlayer* pOwner, const CPlayer* pOther)
{
    for (int i = 0; pOwner && i < pOwner->GetEnemyCount(); ++i)
        if (pOwner->GetEnemy(i) == pOther)
            return true;
    return false;
}

bool HasLivingForm(const CPlayer* pPlayer)
{
    for (int i = 0; pPlayer && i < pPlayer->GetFormCount(); ++i)
        if (const CForm* pForm = pPlayer->GetForm(i); pForm && !pForm->IsDead())
            return true;
    return false;
}

CQBSoundManager* Sounds()
{
    return GetShellServices() ? GetShellServices()->GetSoundManager() : nullptr;
}

// A count of 0 to 4 gives 1, 5 to 19 gives 2, and 20 or more gives 3.
int SizeVariant(int nCount)
{
    return nCount <= 4 ? 1 : (nCount < 20 ? 2 : 3);
}

// Tests only that the counter exists and is not stopped. A countdown that has reached 0 passes
// too, so the caller must look at the value itself.
bool IsRunningCountdown(CTimeLog& clock, DWORD tId)
{
    const STimeCounter* pCounter = clock.GetCounter(tId);
    return pCounter && !pCounter->m_bStopped;
}
} // namespace

// Works in two steps: the flags are filled from the level the previous call left, then the level
// is worked out anew. A level found here therefore reaches the flags at the next call.
void CForm::UpdateVisibility()
{
    if (!GetFlag(FLAG_HIDING_ALLOWED))
        m_nVisibility = LEVEL_HIDDEN;
    CPlayer* pLocal = gpCore ? gpCore->GetLocalPlayer() : nullptr;
    const int nLevel = m_nVisibility;
    // The test for a null player keeps a form without one from matching when there is no local
    // player either.
    if (m_pPlayer && m_pPlayer == pLocal)
        for (bool& bFlag : m_abVisibleTo)
            bFlag = nLevel != LEVEL_HIDDEN;
    else if (gpCoreFrameServices && gpCoreFrameServices->GetCoreType() == ICoreFrameServices::CORE_TYPE_DEPLOY &&
             !(pLocal && pLocal->HasSightAdvantageOver(m_pPlayer)))
        for (bool& bFlag : m_abVisibleTo)
            bFlag = false;
    else
    {
        // For another player's form, levels 1 and 2 set the first flag alone, while level 3 sets
        // all four.
        m_abVisibleTo[0] = nLevel != LEVEL_HIDDEN;
        for (int i = 1; i < 4; ++i)
            m_abVisibleTo[i] = nLevel == LEVEL_REVEALED;
    }

    // A fighting form is seen by all; a fallen one is asked at every step, mostly in that state.
    if (m_nState == STATE_FIGHTING)
    {
        m_nVisibility = LEVEL_REVEALED;
        return;
    }
    CPlayer* pViewer = m_pPlayer ? m_pPlayer->GetEnemy(0) : nullptr;
    // The first enemy in the owner's list watches by default; the local player takes its place
    // when that list holds him.
    if (pLocal && pLocal != m_pPlayer && IsEnemyOf(m_pPlayer, pLocal))
        pViewer = pLocal;
    const CFormEnemy probe(this);
    // Zero sight without any particular watcher settles the level before the watchers are asked,
    // so it also wins over the case of no viewer below.
    if (probe.GetSightPercent(nullptr) == 0)
    {
        m_nVisibility = LEVEL_GROUND_HIDDEN;
        return;
    }
    if (!pViewer)
    {
        m_nVisibility = LEVEL_REVEALED;
        return;
    }
    // Holds unless a watcher in the loop reaches the form; the first one that does ends the
    // search.
    m_nVisibility = LEVEL_UNSEEN;
    for (int i = 0; i < pViewer->GetFormCount(); ++i)
    {
        CForm* pWatcher = pViewer->GetForm(i);
        if (!IsActive(pWatcher))
            continue;
        // The watcher's shooting distance is scaled by the sight percentage: 50 percent of 300
        // gives a reach of about 150. Fractions are cut off on both sides of the comparison, and
        // an equal distance counts as seen.
        const int nReach = static_cast<int>(static_cast<float>(probe.GetSightPercent(pWatcher)) *
                                            static_cast<float>(pWatcher->GetShootingDistance()) * 0.01f);
        if (nReach >= static_cast<int>(C_Halo::GetCellDistance(GetCell(), pWatcher->GetCell())))
        {
            m_nVisibility = LEVEL_REVEALED;
            return;
        }
    }
}

// Acts on changes of the level: the delay countdown runs while the form is not revealed, and the
// step to revealed decides once whether the bonus countdown starts. It needs the level that
// UpdateVisibility stores.
void CForm::UpdateHidingBonus()
{
    CTimeLog* pClock = Clock();
    if (!pClock)
        return;
    const CConstArray& c = *gpConstArray;
    if (m_nVisibility != LEVEL_REVEALED)
    {
        // Losing sight of the form again ends a running bonus, since GetHidingBonusPercent gives 0
        // for a stopped counter.
        pClock->Stop(m_tHideDuration);
        m_nLastVisibility = m_nVisibility;
        bool bEnemyLives = false;
        for (int e = 0; m_pPlayer && e < m_pPlayer->GetEnemyCount(); ++e)
            bEnemyLives = bEnemyLives || HasLivingForm(m_pPlayer->GetEnemy(e));
        // Started only when stopped, so that repeated calls during one hiding let the delay run on
        // instead of beginning it again. Time counts only while some enemy still has a living
        // form.
        if (bEnemyLives && pClock->IsStopped(m_tHideDelay))
            pClock->Reset(m_tHideDelay, c.GetUInt(FORM_REJTOZES_BONUSZ_ENNYI_IDO_UTAN_MSEC));
        else if (!bEnemyLives && !pClock->IsStopped(m_tHideDelay))
            pClock->Stop(m_tHideDelay);
        return;
    }
    // Already handled at an earlier call; without this the bonus would be decided again at every
    // step.
    if (m_nLastVisibility == LEVEL_REVEALED)
        return;
    m_nLastVisibility = LEVEL_REVEALED;
    const STimeCounter* pDelay = pClock->GetCounter(m_tHideDelay);
    // The delay has run out only if it is a countdown, is not stopped and stands at 0. A stopped
    // counter does not count, whatever its value.
    const bool bLongHidden = pDelay && pDelay->m_bCountdown && !pDelay->m_bStopped && pDelay->m_nValue == 0;
    // Left stopped, which is the state the hidden branch looks for when it starts the delay for
    // the next hiding.
    pClock->Reset(m_tHideDelay, c.GetUInt(FORM_REJTOZES_BONUSZ_ENNYI_IDO_UTAN_MSEC));
    pClock->Stop(m_tHideDelay);
    float fNearest = 0.0f;
    // The order matters: fNearest is filled only when an enemy form is found. A distance equal to
    // the limit earns no bonus.
    if (!bLongHidden || !FindNearestEnemyForm(&fNearest) ||
        fNearest >= c.GetFloat(FORM_REJTOZES_BONUSZ_CSAK_HA_ELLENSEGES_FORM_ENNEL_KOZELEBB_VAN))
        return;
    DWORD nDuration = c.GetUInt(FORM_REJTOZES_BONUSZ_IDOTARTAMA_MSEC);
    // The event gets the duration by pointer and comes before the countdown starts, so a value
    // changed by a handler is the one used.
    RaiseMagicEvent(this, nullptr, MAGIC_EVENT_HIDING_BONUS_START, 0, 0, &nDuration, nullptr);
    pClock->Reset(m_tHideDuration, nDuration);
}

int CForm::GetHidingBonusPercent() const
{
    CTimeLog* pClock = Clock();
    if (IsDead() || !pClock || !IsRunningCountdown(*pClock, m_tHideDuration))
        return 0;
    const STimeCounter* pCounter = pClock->GetCounter(m_tHideDuration);
    // A countdown that ran out is not stopped by itself here, so the value 0 has to end the bonus.
    if (!pCounter || pCounter->m_nValue == 0)
        return 0;
    int nPercent = gpConstArray->GetInt(FORM_REJTOZES_BONUSZ_HATASA_SZAZALEK);
    // Raised at each query during the bonus, with the percentage open to change through the
    // pointer. The casts are needed because the event takes a form that is not const.
    const_cast<CForm*>(this)->RaiseMagicEvent(const_cast<CForm*>(this), nullptr, MAGIC_EVENT_HIDING_BONUS, 0, 0,
                                              &nPercent, nullptr);
    return nPercent;
}

// Searches the forms of the owner's first enemy only. Without an active form there it returns null
// and leaves the distance untouched.
CForm* CForm::FindNearestEnemyForm(float* pDistance)
{
    CPlayer* pEnemy = m_pPlayer ? m_pPlayer->GetEnemy(0) : nullptr;
    CForm* pNearest = nullptr;
    float fNearest = 0.0f;
    for (int i = 0; pEnemy && i < pEnemy->GetFormCount(); ++i)
    {
        CForm* pForm = pEnemy->GetForm(i);
        if (!IsActive(pForm))
            continue;
        // The first active form is taken whatever its distance; among equally near ones the
        // earlier in the list stays.
        if (const float f = GetDistanceToForm(pForm); !pNearest || f < fNearest)
        {
            pNearest = pForm;
            fNearest = f;
        }
    }
    if (pNearest && pDistance)
        *pDistance = fNearest;
    return pNearest;
}

void CForm::SetSoundMode(int nMode)
{
    CQBSoundManager* pSounds = Sounds();
    auto releaseAll = [this, pSounds]()
    {
        // Handles are cleared even without a sound manager, so none is left to be stopped a second
        // time.
        for (CPseudo3DSoundDescriptor*& pSound : m_ahLoopSound)
        {
            if (pSounds && pSound)
                pSounds->StopAndDeleteDescriptor(pSound);
            pSound = nullptr;
        }
    };
    // A form that may not be heard loses its loops, and mode 0 is stored so that a later call with
    // another mode starts its sound again once the form is visible.
    if (!m_abVisibleTo[1])
    {
        if (m_nSoundMode != 0)
        {
            releaseAll();
            m_nSoundMode = 0;
        }
        return;
    }
    if (nMode == m_nSoundMode)
        return;
    // The single sound is never stored as the mode, so it can be repeated at once and leaves the
    // running loop and its mode alone.
    if (nMode != SOUND_MODE_ONCE)
        m_nSoundMode = nMode;
    if (nMode == SOUND_MODE_FIGHT && !m_pEnemy)
    {
        releaseAll();
        return;
    }
    SHaloCell* pCell = GetCell();
    if (!pCell)
        return;
    if (nMode != SOUND_MODE_ONCE)
        releaseAll();
    VECTOR vAt = pCell->GetPosition();
    int nCount = m_nLivingUnits;
    int nClass = 0;
    if (const CUnit* pRep = GetRepresentativeUnit())
        nClass = static_cast<int>(pRep->m_Properties.m_nSoundClass);
    // The fight is heard at the enemy's place and sized by the enemy: by its living units for a
    // form, otherwise 1 for a standing object and 0 for none.
    if (nMode == SOUND_MODE_FIGHT)
    {
        if (MovementVertex* pEnemyCell = m_pEnemy->GetCell())
            vAt = pEnemyCell->GetPosition();
        if (CForm* pEnemyForm = m_pEnemy->GetForm())
            nCount = pEnemyForm->GetLivingUnitCount();
        else
            nCount = m_pEnemy->GetObject() && !m_pEnemy->GetObject()->IsDestroyed() ? 1 : 0;
    }
    const int nVariant = SizeVariant(nCount);
    if (!pSounds)
        return;
    // Modes 1 to 3 keep their handle in the slot of their own number; slot 0 is left for the
    // fight.
    if (nMode >= 1 && nMode <= 3)
        m_ahLoopSound[nMode] = pSounds->PlayFormSound(vAt.x, vAt.y, vAt.z, nClass, nMode, nVariant, true, true);
    else if (nMode == SOUND_MODE_FIGHT)
    {
        const CUnit* pRep = GetRepresentativeUnit();
        const SWeaponDesc* pWeapon = pRep ? pRep->GetCurrentWeapon() : nullptr;
        // A reach of exactly 200 still sounds, 201 does not.
        if (!pWeapon || WeaponRange(*pWeapon) > FIGHT_SOUND_REACH)
            return;
        const int nEnemyClass = m_pEnemy->GetCategory();
        const int nChoice = (WeaponDamageKinds(*pWeapon) & 4) ? 0 : 1;
        m_ahLoopSound[FIGHT_HANDLE] =
            pSounds->PlayBattleNoise(vAt.x, vAt.y, vAt.z, nEnemyClass, nChoice, nVariant, true, true);
    }
    else if (nMode == SOUND_MODE_ONCE)
        pSounds->PlayFormSound(vAt.x, vAt.y, vAt.z, nClass, nMode, nVariant, false, true);
}
