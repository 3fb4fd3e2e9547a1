// How a form takes on an enemy: the four attack orders, the enemies it picks by itself (within
// reach, at most a few automatic attackers per enemy, by weapon kind), the keep-the-range step of
// shooting forms, the next map object for catapults, resuming the current order, the engage
// radius, the attacked flags and the contact list.

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/core/CoreFrameServices.h"
#include "system/forces/combat/EnemyObject.h"
#include "system/forces/forms/Form.h"
#include "system/forces/forms/FormAttackers.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/forms/FormInRange.h"
#include "system/forces/forms/FormShared.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/forces/units/WeaponFields.h"
#include "system/foundation/Logger.h"
#include "system/foundation/ShellServices.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Geometry.h"
#include "system/foundation/math/Transcendental.h"
#include "system/foundation/sound/QBSoundManager.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/FormationLayout.h"
#include "system/spells/MagicStore.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace
{
constexpr int ABILITY_CHARGE = 13;
constexpr int SOUND_ATTACK_ACKNOWLEDGED = 43;

bool IsLocalForm(const CForm& form)
{
    return gpCore && form.GetPlayer() && form.GetPlayer() == gpCore->GetLocalPlayer();
}

bool IsHumanForm(const CForm& form)
{
    return form.GetPlayer() && !form.GetPlayer()->GetAI();
}

void Acknowledge(const CForm& form)
{
    if (!IsLocalForm(form))
        return;
    if (CQBSoundManager* pSounds = GetShellServices() ? GetShellServices()->GetSoundManager() : nullptr)
        pSounds->PlaySound(SOUND_ATTACK_ACKNOWLEDGED);
}

void LogAttack(const CForm& form, const char* pszFormat, const VECTOR& vAim)
{
    CLogger* pLogger = gpCore ? gpCore->GetLogger() : nullptr;
    if (pLogger && IsHumanForm(form))
        pLogger->Log(0, 0, pszFormat, form.GetIndex(), static_cast<double>(vAim.x), static_cast<double>(vAim.y));
}

// An order the form gives itself: queued for this frame, automatic, so not sent to peers.
CCommandItem SelfOrder(CForm& form, ULONG nType)
{
    CCommandItem item = form.OrderToItself(nType);
    item.fRunning = true;
    item.fAutomatic = true;
    return item;
}

bool Contains(const CForm::CandidateList& list, const CForm* pForm)
{
    return std::any_of(list.begin(), list.end(), [pForm](const auto& entry) { return entry.first == pForm; });
}

void Remove(CForm::CandidateList& list, const CForm* pForm)
{
    list.erase(std::remove_if(list.begin(), list.end(), [pForm](const auto& entry) { return entry.first == pForm; }),
               list.end());
}

// How hard a form is for archers to wear down: hit points, shooting armour and its formation's
// cover against missiles.
long long Toughness(CForm* pForm)
{
    long long nSum = 0;
    const SFormationLayout* pRecord = pForm->GetFormationRecord();
    const int a = pRecord ? pRecord->m_nPacePercent : 0;
    const int b = pRecord ? pRecord->m_nMissileDefenceBonus : 0;
    for (CUnit* pUnit : pForm->m_Units)
        if (pUnit && pUnit->IsAlive())
            nSum += static_cast<long long>(pUnit->GetHitPoints()) + 10LL * pUnit->GetShootingArmour() + 5LL * (a + 2LL * b);
    return nSum;
}
} // namespace

// Attack orders

bool CForm::Attack(CCommandItem item)
{
    if (IsDead())
        return false;
    const bool bObject = item.cmdType == CT_FORMATTACKOBJECT || item.cmdType == CT_FORMAUTOATTACKOBJECT;
    std::unique_ptr<CFormEnemy> pRecord;
    if (bObject)
    {
        CEnemyObject* pObject = item.aTargetObjects.GetCount() > 0 ? item.aTargetObjects[0] : nullptr;
        if (!pObject)
            return false;
        pRecord = std::make_unique<CFormEnemy>(pObject);
    }
    else
    {
        CForm* pTarget = item.aTargetForms.GetCount() > 0 ? item.aTargetForms[0] : nullptr;
        if (!pTarget || pTarget->IsDead())
            return false;
        pRecord = std::make_unique<CFormEnemy>(pTarget);
    }
    const VECTOR vAim = pRecord->GetAimPoint().m_vPosition;
    if (IsTooCloseForCatapult(&vAim))
        return false;
    if (bObject && pRecord->GetObject()->IsDestroyed())
    {
        RetargetNearestObject(pRecord.get());
        return false;
    }
    if (pRecord->GetSightPercent(this) == 0)
    {
        if (bObject)
            RetargetNearestObject(pRecord.get());
        return false;
    }
    const float fDistance = Distance2D(GetPosition(), vAim);
    if (HasBuiltInAbility15() && GetMissileRange() < fDistance)
        return false;

    const float fMeleeBelow = gpConstArray->GetFloat(FORM_HA_ENNEL_KOZELEBB_AZ_ELLENSEG_AKKOR_IJASZOK_TORREL_TAMADNAK);
    for (CUnit* pUnit : m_Units)
    {
        if (!pUnit || !pUnit->IsAlive())
            continue;
        pUnit->SetInMelee(false);
        pUnit->SetEngaged(false);
        if (!pUnit->GetWeapon(0) || !pUnit->GetWeapon(1))
        {
            pUnit->SetCurrentWeapon(0);
            continue;
        }
        const int nRanged = GetRangedWeaponIndex(pUnit, true);
        if (nRanged < 0)
            continue;
        const bool bShoot = !GetFlag(FLAG_MELEE_INSTEAD) && WeaponAmmunition(*pUnit->GetWeapon(nRanged)) > 0 &&
                            fDistance > fMeleeBelow;
        pUnit->SetCurrentWeapon(bShoot ? nRanged : 1 - nRanged);
    }

    const bool bHoldOrder = item.cmdType != CT_FORMATTACKFORM;
    m_bChargeAnimWanted = false;
    m_bInMelee = false;
    if (HasBuiltInAbility15())
    {
        VECTOR vFacing = vAim - GetPosition();
        vFacing.z = 0.0f;
        if (vFacing.Length() > 0.0f)
        {
            vFacing.Normalize();
            SetDirection(vFacing);
        }
        // The shooters stand where they are: only their slots turn to face the aim.
        Rearrange(static_cast<int>(m_nFormationType), true);
        SetFlag(FLAG_RUN, false);
        m_bChargeSoundDone = false;
        SetHold(bHoldOrder);
        LogAttack(*this, "Attack()1 Form: %d, m_TargetPos: X: %f; Y: %f", vAim);
        SetTarget(pRecord->GetAimPoint());
        Acknowledge(*this);
        SetEnemy(pRecord.release());
        SetState(STATE_FIGHTING);
        m_bAttackOrder = true;
        SetFightRadius(0.0f);
        return true;
    }
    if (GetFlag(FLAG_FROZEN) || GetFlag(FLAG_HOLDING))
    {
        m_bChargeSoundDone = true;
        SetHold(true);
        LogAttack(*this, "Attack()2 Form: %d, m_TargetPos: X: %f; Y: %f", vAim);
        SetTarget(pRecord->GetAimPoint());
        Acknowledge(*this);
        SetEnemy(pRecord.release());
        SetState(STATE_FIGHTING);
        m_bAttackOrder = true;
        SetFightRadius(GetFormationApproachFactor());
        return true;
    }
    SetFlag(FLAG_RUN, item.fRunning);
    m_bChargeSoundDone = false;
    SetHold(bHoldOrder);
    SetEnemy(pRecord.release());
    const int nPreviousState = m_nState;
    if (IsEnemyInAttackDistance())
        SetState(STATE_FIGHTING);
    else
    {
        C_Halo* pNet = BattleNet();
        if (SHaloCell* pCell = pNet ? pNet->GetCell(vAim) : nullptr)
            _goto(pCell, VECTOR(), static_cast<float>(GetSize()), false);
        StaggerUnitStart();
        Acknowledge(*this);
        SetState(STATE_MOVING);
    }
    m_bAttackOrder = true;
    SetFightRadius(GetFormationApproachFactor());
    if (m_Abilities.Find(ABILITY_CHARGE) != m_Abilities.end() &&
        (nPreviousState == STATE_HOLDING || nPreviousState == STATE_STANDING))
        for (CUnit* pUnit : m_Units)
            if (pUnit && pUnit->IsAlive())
            {
                pUnit->SetWaitAccumulator(0.0f);
                pUnit->SetCatchingUp(false);
            }
    return true;
}

// Automatic targets

namespace
{
// The first steps of IsFormInRangeOf, which read no shooting distance: false for a form it
// refuses whatever that distance, else the distance to the form when one is known.
bool MayBeInRange(CForm& shooter, CForm* pForm, float fRange, bool& bKnown, float& fDistance)
{
    if (!IsActive(pForm))
        return false;
    // A form farther than the range is out whatever the sight: with no spell anywhere the
    // sight probe changes nothing, and a distance already known is read without a store.
    bKnown = shooter.FindKnownDistanceTo(pForm, fDistance);
    return !(bKnown && fRange > -1.0f && CMagicStore::GetSpellCount() == 0 &&
             static_cast<float>(static_cast<int>(fRange)) < fDistance);
}

// The rest of it: the form's distance against the reach of the shooter's sight.
bool IsInSightReach(CForm& shooter, CForm* pForm, float fRange, float fShooting, bool bKnown, float fDistance)
{
    const int nReach = GetSightReachOf(shooter, pForm, fRange, fShooting);
    if (!bKnown)
        fDistance = shooter.GetDistanceToForm(pForm);
    return static_cast<float>(nReach) >= fDistance;
}
} // namespace

AArray<CForm*> CForm::CollectFormsInRange(CPlayer* pPlayer, float fRange)
{
    AArray<CForm*> aForms;
    if (!pPlayer)
        return aForms;
    // With no spell anywhere working out the shooting distance changes nothing, so it waits for
    // the first form the known distances leave in; the list's room waits for the first form taken.
    std::optional<float> fShooting;
    if (CMagicStore::GetSpellCount() != 0)
        fShooting = static_cast<float>(GetShootingDistance());
    for (int i = 0; i < pPlayer->GetFormCount(); ++i)
    {
        CForm* pForm = pPlayer->GetForm(i);
        bool bKnown = false;
        float fDistance = 0.0f;
        if (!MayBeInRange(*this, pForm, fRange, bKnown, fDistance))
            continue;
        if (!fShooting)
            fShooting = static_cast<float>(GetShootingDistance());
        if (!IsInSightReach(*this, pForm, fRange, *fShooting, bKnown, fDistance))
            continue;
        if (aForms.GetCount() == 0)
            aForms.Reserve(pPlayer->GetFormCount());
        aForms.Add(pForm);
    }
    return aForms;
}

bool IsFormInRangeOf(CForm& shooter, CForm* pForm, float fRange, float fShooting)
{
    bool bKnown = false;
    float fDistance = 0.0f;
    return MayBeInRange(shooter, pForm, fRange, bKnown, fDistance) &&
           IsInSightReach(shooter, pForm, fRange, fShooting, bKnown, fDistance);
}

int GetSightReachOf(CForm& shooter, CForm* pForm, float fRange, float fShooting)
{
    const CFormEnemy probe(pForm);
    const int nReach =
        static_cast<int>(static_cast<float>(probe.GetSightPercent(&shooter)) * fShooting * 0.01f);
    return fRange > -1.0f ? std::min(nReach, static_cast<int>(fRange)) : nReach;
}

namespace
{
// A candidate's attackers as the core's count and its farthest auto attacker take them: the forms
// that count as attackers of it, those of them on automatic attack, and the farthest of these
// from its aim point (the first of equal ones).
struct SAttackers
{
    const void* pTarget = nullptr;
    VECTOR vAim;
    int nAuto = 0;
    int nCount = 0;
    CForm* pFarthest = nullptr;
    float fFarthest = 0.0f;
};

void CountAttacker(SAttackers& attackers, CForm* pForm, bool bAuto)
{
    ++attackers.nCount;
    if (!bAuto)
        return;
    ++attackers.nAuto;
    const float f = (pForm->GetPosition() - attackers.vAim).Length();
    if (!attackers.pFarthest || f > attackers.fFarthest)
    {
        attackers.pFarthest = pForm;
        attackers.fFarthest = f;
    }
}

// The attackers of every candidate from one walk over all forms instead of one walk each: the
// walk reads nothing the candidates' tests after it write, and it meets the attackers in the
// order each walk of its own would.
void CountAttackersOf(const AArray<CForm*>& aCandidates, std::vector<SAttackers>& aAttackers)
{
    aAttackers.clear();
    for (CForm* pCandidate : aCandidates)
    {
        SAttackers& attackers = aAttackers.emplace_back();
        attackers.pTarget = pCandidate;
        attackers.vAim = CFormEnemy(pCandidate).GetAimPoint().m_vPosition;
    }
    for (int p = 0; p < gpCore->GetPlayerCount(); ++p)
    {
        const CPlayer* pPlayer = gpCore->GetPlayer(p);
        for (int i = 0; i < pPlayer->GetFormCount(); ++i)
        {
            CForm* pForm = pPlayer->GetForm(i);
            if (!pForm || !CountsAsAttacker(*pForm))
                continue;
            const void* pTarget = pForm->GetEnemy()->GetTarget();
            for (SAttackers& attackers : aAttackers)
                if (attackers.pTarget == pTarget)
                    CountAttacker(attackers, pForm, IsOnAutoAttack(*pForm));
        }
    }
}
} // namespace

CForm::CandidateList CForm::CollectAutoAttackCandidates(float fRange)
{
    CandidateList candidates;
    if (!m_pPlayer || !gpCore)
        return candidates;
    const int nMostAuto = gpConstArray->GetInt(FORM_LEGFELJEBB_ENNYI_CSAPAT_TAMAD_EGYRE_AUTOMATIKUSAN);
    CForm* pOwnEnemy = m_pEnemy ? m_pEnemy->GetForm() : nullptr;
    // The counts' room is kept from one call to the next.
    static thread_local std::vector<SAttackers> aAttackers;
    for (int e = 0; e < m_pPlayer->GetEnemyCount(); ++e)
    {
        const AArray<CForm*> aInRange = CollectFormsInRange(m_pPlayer->GetEnemy(e), fRange);
        if (aInRange.GetCount() == 0)
            continue;
        CountAttackersOf(aInRange, aAttackers);
        for (int k = 0; k < aInRange.GetCount(); ++k)
        {
            CForm* pCandidate = aInRange[k];
            const SAttackers& attackers = aAttackers[static_cast<size_t>(k)];
            int nAttackers = attackers.nCount;
            if (pCandidate == pOwnEnemy)
                --nAttackers;
            if (!m_bSeekFromHold && attackers.nAuto >= nMostAuto && attackers.pFarthest &&
                pCandidate->GetDistanceToForm(attackers.pFarthest) < pCandidate->GetDistanceToForm(this))
                continue;
            if (!Contains(candidates, pCandidate))
                candidates.emplace_back(pCandidate, nAttackers);
        }
    }
    return candidates;
}

CForm* CForm::FindEnemyInRange(float fRange, bool bFreshChoice, int* pAttackerCount, bool bKeepPinned)
{
    CandidateList candidates = CollectAutoAttackCandidates(fRange);
    const float fMissileRange = HasBuiltInAbility15() ? GetMissileRange() : 0.0f;
    for (CForm* pWithdrawn : m_aFormList4)
    {
        if (!pWithdrawn || !Contains(candidates, pWithdrawn))
            continue;
        if ((HasBuiltInAbility15() && GetDistanceToForm(pWithdrawn) > fMissileRange) ||
            IsTooCloseForCatapult(&pWithdrawn->GetPosition()) || (bFreshChoice && GetFlag(FLAG_WITHDRAWAL)))
            Remove(candidates, pWithdrawn);
    }
    if (!bKeepPinned)
    {
        CandidateList kept;
        for (const auto& entry : candidates)
            if (entry.first->GetDisengageState(nullptr) != 2)
                kept.push_back(entry);
        candidates.swap(kept);
    }

    const CUnit* pRep = GetRepresentativeUnit();
    const SWeaponDesc* pWeapon = pRep ? pRep->GetCurrentWeapon() : nullptr;
    const int nKind = pWeapon ? WeaponKind(*pWeapon) : WEAPON_KIND_MELEE;
    CForm* pChosen = nullptr;
    int nChosenCount = 0;
    if (nKind == WEAPON_KIND_BOW)
    {
        long long nLeast = LLONG_MAX;
        for (const auto& entry : candidates)
            if (const long long n = Toughness(entry.first); !pChosen || n < nLeast)
            {
                pChosen = entry.first;
                nChosenCount = entry.second;
                nLeast = n;
            }
    }
    else if (nKind == WEAPON_KIND_LINEAR)
    {
        float fNearest = 0.0f;
        for (const auto& entry : candidates)
            if (const float f = Distance2D(GetPosition(), entry.first->GetPosition()); !pChosen || f < fNearest)
            {
                pChosen = entry.first;
                nChosenCount = entry.second;
                fNearest = f;
            }
    }
    else
    {
        if (!bFreshChoice && m_pEnemy && m_pEnemy->GetForm() && gpCore)
        {
            int nAuto = 0;
            int nCount = 0;
            gpCore->CountAttackers(m_pEnemy, &nAuto, &nCount);
            pChosen = m_pEnemy->GetForm();
            nChosenCount = nCount - 1;
        }
        for (const auto& entry : candidates)
            if (!pChosen || entry.second < nChosenCount)
            {
                pChosen = entry.first;
                nChosenCount = entry.second;
            }
    }
    if (pAttackerCount && pChosen)
        *pAttackerCount = nChosenCount;
    return pChosen;
}

CForm* CForm::FindAttackerInRange()
{
    for (const auto& entry : CollectAutoAttackCandidates(static_cast<float>(m_nRetargetRange)))
        if (entry.first->GetEnemy() && entry.first->GetEnemy()->GetForm() == this)
            return entry.first;
    return nullptr;
}

bool CForm::HasNoAttackerInRange()
{
    bool bNoneNearer = false;
    return HasNoAttackerInRange(0.0f, bNoneNearer);
}

bool CForm::HasNoAttackerInRange(float fFlee, bool& bNoneNearer)
{
    bNoneNearer = false;
    // With no spell anywhere the search's listings and counts change nothing but distances
    // stored as they are read, and a distance is stored only where the reader's snapshot does
    // not answer: not for a listed form, where the candidate's snapshot shares the lists'.
    if (CMagicStore::GetSpellCount() != 0 || !m_pPlayer)
        return false;
    const CFormDistanceCache::CSnapshot* pLists = GetSnapshotOfLists();
    if (!pLists || !CFormDistanceCache::Holds(*pLists, this, MakeFormPlayerIndex(this)))
        return false;
    const float fRange = static_cast<float>(m_nRetargetRange);
    bool bAnyNearer = false;
    for (int e = 0; e < m_pPlayer->GetEnemyCount(); ++e)
    {
        const CPlayer* pEnemy = m_pPlayer->GetEnemy(e);
        for (int i = 0; pEnemy && i < pEnemy->GetFormCount(); ++i)
        {
            // The listing passes over the others; a known distance beyond the range leaves a
            // form out with nothing stored, as the listing's first test does.
            const CForm* pForm = pEnemy->GetForm(i);
            if (!IsActive(pForm))
                continue;
            float fDistance = 0.0f;
            if (pForm == this || !FindKnownDistanceTo(pForm, fDistance))
                return false;
            bAnyNearer = bAnyNearer || (fDistance < fFlee && !pForm->GetFlag(FLAG_MELEE_FIGHTING));
            if (fRange > -1.0f && static_cast<float>(static_cast<int>(fRange)) < fDistance)
                continue;
            // A candidate's distances are read to its farthest attacker, who is not itself unless
            // it targets itself, and to this form.
            const CFormEnemy* pTarget = pForm->GetEnemy();
            if ((pTarget && (pTarget->GetForm() == this || pTarget->GetTarget() == pForm)) ||
                !pForm->m_DistanceCache.AnswersLike(*pLists))
                return false;
        }
    }
    bNoneNearer = !bAnyNearer;
    return true;
}

int CForm::GetDisengageState(const CCommandItem* pCommand)
{
    if (GetFlag(FLAG_SHOOTING))
        return 1;
    CForm* pTarget = nullptr;
    if (pCommand && (pCommand->cmdType == CT_FORMATTACKFORM || pCommand->cmdType == CT_FORMAUTOATTACKFORM) &&
        pCommand->aTargetForms.GetCount() > 0)
        pTarget = pCommand->aTargetForms[0];
    const CandidateList near = CollectAutoAttackCandidates(static_cast<float>(m_nRetargetRange));
    const bool bHasTarget = pTarget && Contains(near, pTarget);
    if (!bHasTarget)
        for (const auto& entry : near)
            if (entry.first->GetEnemy() && entry.first->GetEnemy()->GetForm() == this)
                return 0;
    if (m_nState == STATE_MOVING && !near.empty())
    {
        const bool bAllFighting = std::all_of(near.begin(), near.end(), [](const auto& entry)
                                              { return entry.first->GetState() == STATE_FIGHTING; });
        if (bAllFighting && !bHasTarget)
            return 2;
    }
    if (m_nState != STATE_FIGHTING)
        return 1;
    CForm* pEnemyForm = m_pEnemy ? m_pEnemy->GetForm() : nullptr;
    if (pEnemyForm && pEnemyForm->GetFormationType() == 2)
    {
        const AArray<CForm*> aAttackers = pEnemyForm->CollectAttackersOf();
        for (int i = 0; i < std::min(2, aAttackers.GetCount()); ++i)
            if (aAttackers[i] == this)
                return 0;
    }
    return 2;
}

void CForm::KeepTheRange()
{
    if (!GetFlag(FLAG_KEEP_RANGE))
        return;
    // Unless the form shoots, its disengaging state lists the very candidates FindAttackerInRange
    // lists and answers 0 when one of them attacks it. Nothing runs in between, and with no spell
    // anywhere a listing changes nothing but distances stored as they are read, so a second
    // listing would find no attacker. A shooting form's listing is left out where a walk over
    // the enemy forms shows that none attacks it and no distance would be stored.
    const bool bAttackerSought = !GetFlag(FLAG_SHOOTING) && CMagicStore::GetSpellCount() == 0;
    if (GetDisengageState(nullptr) == 0 || !gpCore || !m_pPlayer)
        return;
    const CConstArray& c = *gpConstArray;
    const float fFlee = c.GetFloat(FORM_KEEPATRANGE_RUN_DISTANCE_SZORZO) * static_cast<float>(m_nEngageRadius);
    // Where the walk is sure, it has read every active enemy's distance as the threat walk below
    // reads it: with none out of melee nearer than fFlee, that walk would add no form.
    bool bNoneNearer = false;
    if (CForm* pAttacker = bAttackerSought || HasNoAttackerInRange(fFlee, bNoneNearer) ? nullptr : FindAttackerInRange())
    {
        CCommandItem item = SelfOrder(*this, CT_FORMAUTOATTACKFORM);
        item.aTargetForms.Add(pAttacker);
        gpCore->AddCommand(item, __FILE__, __LINE__);
        return;
    }
    // GetDistanceToForm of a listed form, a known distance read in place: the walks below ask it
    // of every enemy form at every step.
    const auto distanceTo = [this](CForm* pOther)
    {
        float fDistance = 0.0f;
        if (pOther->GetPlayer() && m_DistanceCache.Find(MakeFormPlayerIndex(pOther), fDistance))
            return fDistance;
        return GetDistanceToForm(pOther);
    };
    const float fDrop = c.GetFloat(FORM_KEEPATRANGE_STOP_DISTANCE_SZORZO) * static_cast<float>(m_nEngageRadius);
    bool bRemoved = false;
    for (int i = m_aFormList3.GetCount() - 1; i >= 0; --i)
    {
        CForm* pThreat = m_aFormList3[i];
        if (!IsActive(pThreat) || pThreat->GetFlag(FLAG_MELEE_FIGHTING) || distanceTo(pThreat) >= fDrop)
        {
            m_aFormList3.RemoveAt(i);
            bRemoved = true;
        }
    }
    bool bAdded = false;
    for (int e = 0; !bNoneNearer && e < m_pPlayer->GetEnemyCount(); ++e)
    {
        CPlayer* pEnemy = m_pPlayer->GetEnemy(e);
        for (int i = 0; pEnemy && i < pEnemy->GetFormCount(); ++i)
        {
            CForm* pForm = pEnemy->GetForm(i);
            if (IsActive(pForm) && !pForm->GetFlag(FLAG_MELEE_FIGHTING) && distanceTo(pForm) < fFlee &&
                !m_aFormList3.Contains(pForm))
            {
                m_aFormList3.Add(pForm);
                bAdded = true;
            }
        }
    }
    if (m_aFormList3.GetCount() == 0)
    {
        if (bRemoved)
            gpCore->StopForm(this);
        return;
    }
    if (m_nState == STATE_MOVING && !bAdded)
        return;
    VECTOR vAway;
    for (CForm* pThreat : m_aFormList3)
    {
        VECTOR v = GetPosition() - pThreat->GetPosition();
        v.z = 0.0f;
        if (v.Length() > 0.0f)
            v.Normalize();
        vAway += v;
    }
    const float fMinAngle = c.GetFloat(FORM_KEEPATRANGE_MINIMALIS_SZOGKULONBSEG_MENEKULESHEZ);
    const float fAway = SimMath::atan2(vAway.y, vAway.x);
    for (CForm* pThreat : m_aFormList3)
    {
        const VECTOR v = pThreat->GetPosition() - GetPosition();
        if (std::fabs(WrapAngle(SimMath::atan2(v.y, v.x) - fAway)) < fMinAngle)
            return;
    }
    if (vAway.Length() <= 0.0f)
        return;
    vAway.Normalize();
    vAway *= c.GetFloat(FORM_KEEPATRANGE_RUNNINGTO);
    C_Halo* pNet = BattleNet();
    SHaloCell* pCell = pNet ? pNet->GetCell(GetPosition() + vAway) : nullptr;
    if (!pCell)
        return;
    CCommandItem item = SelfOrder(*this, CT_FORMMOVE);
    item.aTargetPlaces.Add(pCell);
    gpCore->AddCommand(item, __FILE__, __LINE__);
}

bool CForm::RetargetNearestObject(const CFormEnemy* pOldEnemy)
{
    if (!pOldEnemy || !gpCore)
        return false;
    const VECTOR vOld = pOldEnemy->GetAimPoint().m_vPosition;
    CEnemyObject* pNearest = nullptr;
    float fNearest = 0.0f;
    for (int i = 0; i < gpCore->GetEnemyObjectCount(); ++i)
    {
        CEnemyObject* pObject = gpCore->GetEnemyObject(i);
        if (!pObject || pObject->IsDestroyed())
            continue;
        const float dx = pObject->GetPosition().x - vOld.x;
        const float dy = pObject->GetPosition().y - vOld.y;
        const float f = dx * dx + dy * dy;
        if (!pNearest || f < fNearest)
        {
            pNearest = pObject;
            fNearest = f;
        }
    }
    if (!pNearest)
        return false;
    CCommandItem item = SelfOrder(*this, CT_FORMAUTOATTACKOBJECT);
    item.aTargetObjects.Add(pNearest);
    gpCore->AddCommand(item, __FILE__, __LINE__);
    return true;
}

void CForm::ResumeOrder()
{
    const int nSteps = IsRouteFailed() ? GetRemainingStepCount() : GetStepCount();
    if (nSteps == 0 || GetRemainingStepCount() <= 0)
        return;
    C_Halo* pNet = BattleNet();
    SHaloCell* pCell = pNet ? pNet->GetCell(GetStep(GetRemainingStepCount() - 1).m_vPosition) : nullptr;
    if (!pCell)
        return;
    VECTOR vDirection;
    if (!m_CmdStack.empty() &&
        (m_CmdStack.front().cmdType == CT_FORMATTACKPOS || m_CmdStack.front().cmdType == CT_FORMATTACKFORM))
        vDirection = m_CmdStack.front().vDirection;
    for (CUnit* pUnit : m_Units)
        if (pUnit && pUnit->IsAlive())
            pUnit->ClearSteps();
    _goto(pCell, vDirection, static_cast<float>(GetSize()), false);
}

// Engage radius and automatic engagement

float CForm::GetEngageRatio() const
{
    if (m_nBaseEngageRadius == 0)
        return 1.0f;
    return static_cast<float>(m_nEngageRadius) / static_cast<float>(m_nBaseEngageRadius);
}

void CForm::SetTimedEngageRadius(float fFactor)
{
    if (CTimeLog* pClock = Clock())
    {
        pClock->Reset(m_tTimedAAR, gpConstArray->GetUInt(FORM_TIMED_AAR_TIME));
        pClock->Reset(m_tAAR);
    }
    m_bAutoEngage = true;
    m_nEngageRadius = static_cast<int>(static_cast<float>(m_nBaseEngageRadius) * fFactor);
}

void CForm::SetHold(bool bHold)
{
    if (!bHold)
    {
        m_bAutoEngage = false;
        return;
    }
    if (gpCoreFrameServices && gpCoreFrameServices->GetCoreType() == ICoreFrameServices::CORE_TYPE_DEPLOY)
        return;
    if (CTimeLog* pClock = Clock())
        pClock->Reset(m_tAAR);
    else if (CLogger* pLogger = gpCore ? gpCore->GetLogger() : nullptr)
        pLogger->Log(0, 0, "gpCore->GetTimeLog() == NULL.");
    m_bAutoEngage = true;
}

// Attacked flags and contacts

void CForm::ExpireAttackedFlags()
{
    CTimeLog* pClock = Clock();
    if (!pClock)
        return;
    for (const auto& [nFlag, tId] : {std::pair<int, DWORD>{FLAG_MELEE_ATTACKED, m_tMeleeFlag},
                                     std::pair<int, DWORD>{FLAG_MISSILE_ATTACKED, m_tMissileFlag}})
    {
        const STimeCounter* pCounter = pClock->GetCounter(tId);
        if (pCounter && pCounter->m_bCountdown && !pCounter->m_bStopped && pCounter->m_nValue == 0)
        {
            SetFlag(nFlag, false);
            pClock->Stop(tId);
        }
    }
}

int CForm::AddContactForm(CForm* pForm)
{
    const int nAt = m_aContactForms.Find(pForm);
    if (nAt >= 0)
        return nAt;
    if (!pForm || m_nState == STATE_CAMPING || m_nState == STATE_BREAKING_CAMP)
        return -1;
    m_aContactForms.Add(pForm);
    return m_aContactForms.GetCount() - 1;
}
