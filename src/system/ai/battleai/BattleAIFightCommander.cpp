/*
 * Runs the fights of one computer player: it creates them, keeps them in a map by id, steps them
 * and deletes them, as their sole owner. Callers hold the integer id and ask by it, so a fight can
 * end without leaving them a stale pointer. StartFight gathers an army's forms and the enemies
 * near it, then either widens a fight already going on or opens a new one; UpdateFights later
 * steps and removes it. The search and reach methods measure ground distances over the AI's form
 * lists and its candidate armies, and StartFight builds on them. After a load, RelinkFights has to
 * run before the fights' form pointers can be used.
 */
#include "system/ai/battleai/BattleAIFightCommander.h"

#include "system/ai/AISaveShared.h"
#include "system/ai/armies/AISeregBase.h"
#include "system/ai/armies/SeregKindCasts.h"
#include "system/ai/armies/TamadoSereg.h"
#include "system/ai/battleai/BattleAIFight.h"
#include "system/ai/battleai/BattleAIFightHelper.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/ai/battleai/TravelEstimates.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/QBException.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
const char* const SOURCE = "System/Ai/BattleAI/BattleAIFightCommander";
constexpr UINT UNIT_CLASS_SHOOTER = 2;
constexpr UINT CATEGORY_SHOOTERS = 16;
// Compared with a squared distance, so no root is taken: the square root of 4000000 is 2000, the
// distance below which a supporter counts as near.
constexpr float NEAR_SUPPORTER_DISTANCE_SQ = 4000000.0f;
constexpr float SUPPORT_NEED = 0.1f;
// Added to the missile range in GetCandidatesNearArmy only; the other reach tests take their
// margin from the constant array through ShootingReach.
constexpr float NEAR_ARMY_SHOOTING_MARGIN = 500.0f;

// How well each attacker role (rows: light and heavy cavalry, light and heavy infantry,
// spearmen, other) fares against each target role (columns, the same and the covered and the
// lone shooters).
constexpr float ROLE_TABLE[6][8] = {
    {3, 1, 2, 1, 1, 1, 1, 8}, {4, 3, 4, 3, 2, 3, 4, 8}, {3, 2, 3, 2, 2, 2, 3, 6},
    {4, 3, 5, 3, 4, 3, 4, 6}, {5, 5, 3, 2, 3, 3, 3, 6}, {3, 3, 3, 3, 3, 3, 4, 6},
};

// Accepts null, so callers can pass list entries unchecked. A routed form counts as not living
// although it is not dead.
bool IsLiving(const CForm* pForm)
{
    return pForm && !pForm->IsDead() && pForm->GetState() != CForm::STATE_ROUTED;
}

float GroundDistance(const VECTOR& a, const VECTOR& b)
{
    return std::sqrt(DistanceSq2D(a, b));
}

float ShootingReach()
{
    return gpConstArray->GetFloat(BATTLEAI_REACHABLE_DISTANCE_MODIFIER_FOR_SHOOTING_RANGE);
}

// The distance the form can cover in the time, from its speed and its current and maximum vigour.
// The form must not be null; callers that read the AI's lists test it first.
float ReachOf(const CForm* pForm, int nTime)
{
    return CalcFightAmount(pForm->GetUnitSpeed(), pForm->GetMaxVigour(), pForm->GetVigour(), nTime);
}

// The candidates' members after the list's forms, in order, read in place and with the room
// made once.
template <typename CANDIDATES>
void AppendMembers(const CANDIDATES& aCandidates, AArray<CForm*>& aForms)
{
    // A first pass only counts, so the second adds without growing the list again. Nothing is
    // filtered: dead members and forms already in the list are added as well.
    int nForms = aForms.GetCount();
    for (const CSeregTest* pCandidate : aCandidates)
        nForms += pCandidate->GetFormCount();
    aForms.Reserve(nForms);
    for (const CSeregTest* pCandidate : aCandidates)
        for (int i = 0; i < pCandidate->GetFormCount(); ++i)
            aForms.Add(pCandidate->GetForm(i));
}
} // namespace

CBattleAIFightCommander::CBattleAIFightCommander(CLevel0AI* pAI) : m_pAI(pAI)
{
    FillRoleTable();
}

CBattleAIFightCommander::~CBattleAIFightCommander()
{
    DeleteFights();
}

// Appends the rows without clearing, so it must run once only, as the constructor does; a second
// call would leave 12 rows and let GetTableValue accept rows 6 to 11.
void CBattleAIFightCommander::FillRoleTable()
{
    for (const auto& row : ROLE_TABLE)
        m_aRoleTable.emplace_back(std::begin(row), std::end(row));
}

float CBattleAIFightCommander::GetTableValue(int nRow, int nColumn) const
{
    // Negative indices are rejected before the casts to size_t, which would turn them into huge
    // values. Valid are rows 0 to 5 and columns 0 to 7: row 4, column 0 gives 5, while row 6
    // throws.
    if (nRow < 0 || nRow >= static_cast<int>(m_aRoleTable.size()) || nColumn < 0 ||
        nColumn >= static_cast<int>(m_aRoleTable[static_cast<size_t>(nRow)].size()))
        throw SQBException(SOURCE, __LINE__);
    return m_aRoleTable[static_cast<size_t>(nRow)][static_cast<size_t>(nColumn)];
}

void CBattleAIFightCommander::DeleteFights()
{
    for (auto& entry : m_mapFights)
        delete entry.second;
    // The map must not keep the deleted pointers, as Load goes on to fill it again after this
    // call.
    m_mapFights.clear();
}

// Fights by id

CBattleAIFight* CBattleAIFightCommander::FindFight(int nId) const
{
    const auto it = m_mapFights.find(nId);
    return it == m_mapFights.end() ? nullptr : it->second;
}

// The line comes from the caller, so the exception points at the query that was given the unknown
// id and not at this helper.
CBattleAIFight* CBattleAIFightCommander::FightOrThrow(int nId, int nLine) const
{
    CBattleAIFight* pFight = FindFight(nId);
    if (!pFight)
        throw SQBException(SOURCE, nLine);
    return pFight;
}

// An unknown id counts as over, because UpdateFights erases a fight as soon as it has ended. An
// army can thus go on asking with an old id, where the queries built on FightOrThrow would throw.
bool CBattleAIFightCommander::IsFightOver(int nId) const
{
    const CBattleAIFight* pFight = FindFight(nId);
    return !pFight || pFight->IsOver();
}

int CBattleAIFightCommander::GetFightUnitCount(int nId) const
{
    return FightOrThrow(nId, __LINE__)->GetUnitCount();
}

bool CBattleAIFightCommander::IsArmageddonFight(int nId) const
{
    return FightOrThrow(nId, __LINE__)->IsArmageddon();
}

void CBattleAIFightCommander::CheckArmageddonFight(int nId) const
{
    FightOrThrow(nId, __LINE__)->CheckArmageddonPlayers();
}

CString CBattleAIFightCommander::GetFightStatusText(int nId) const
{
    const CBattleAIFight* pFight = FindFight(nId);
    return pFight ? pFight->GetStatusText() : CString("deleted");
}

VECTOR CBattleAIFightCommander::GetFightCentre(int nId) const
{
    return FightOrThrow(nId, __LINE__)->GetCentre();
}

float CBattleAIFightCommander::GetFightSupportNeed(int nId) const
{
    return FightOrThrow(nId, __LINE__)->GetSupportNeed();
}

void CBattleAIFightCommander::GetFightEnemyForms(int nId, AArray<CForm*>& aForms) const
{
    aForms = FightOrThrow(nId, __LINE__)->GetEnemyForms();
}

float CBattleAIFightCommander::GetFightStrengthRatio(int nId) const
{
    return FightOrThrow(nId, __LINE__)->GetStrengthRatio();
}

void CBattleAIFightCommander::SetFightDoomed(int nId)
{
    FightOrThrow(nId, __LINE__)->SetDoomed();
}

bool CBattleAIFightCommander::ReleaseFormsFromFight(int nId, const AArray<CForm*>& aForms)
{
    return FightOrThrow(nId, __LINE__)->ReleaseForms(aForms);
}

// Searches

int CBattleAIFightCommander::FindNearestFight(const VECTOR& vPoint, float fRadius) const
{
    // The best id starts at -1 and stays so when no fight qualifies. A radius of zero or less
    // means no limit; otherwise a centre exactly at the radius still counts.
    int nBest = -1;
    float fBest = 0.0f;
    for (const auto& [nId, pFight] : m_mapFights)
    {
        const float fDistance = GroundDistance(vPoint, pFight->GetCentre());
        if (fRadius > 0.0f && fDistance > fRadius)
            continue;
        // The test on the id lets the first fight in whatever its distance, as the starting 0 in
        // fBest is no real distance. With centres 900, 400 and 400 away, the first 400 replaces
        // 900 and the second does not replace it, so a tie keeps the fight met first.
        if (nBest < 0 || fDistance < fBest)
        {
            nBest = nId;
            fBest = fDistance;
        }
    }
    return nBest;
}

// Each fight is tested with its own range, and the first that matches is returned, which need not
// be the nearest. A point exactly at the range is outside.
int CBattleAIFightCommander::FindFightInRange(const VECTOR& vPoint) const
{
    for (const auto& [nId, pFight] : m_mapFights)
        if (GroundDistance(vPoint, pFight->GetCentre()) < pFight->GetFightRange())
            return nId;
    return -1;
}

// Finds a form on either side of a fight. Forms still approaching do not count, as ContainsForm
// leaves them out, so such a form gives -1.
int CBattleAIFightCommander::FindFightOfForm(const CForm* pForm) const
{
    if (!pForm)
        throw SQBException(SOURCE, __LINE__);
    for (const auto& [nId, pFight] : m_mapFights)
        if (pFight->ContainsForm(pForm))
            return nId;
    return -1;
}

int CBattleAIFightCommander::FindArmageddonFight() const
{
    // Every fight compares its value with the same whole of both sides: it is summed once.
    if (m_mapFights.empty())
        return -1;
    const int nAll = m_mapFights.begin()->second->GetAllUnitValue();
    for (const auto& [nId, pFight] : m_mapFights)
        if (pFight->IsArmageddonOf(nAll))
            return nId;
    return -1;
}

AArray<int> CBattleAIFightCommander::GetFightsNeedingSupport() const
{
    AArray<int> aIds;
    for (const SNeedyFight& fight : GetNeedyFights())
        aIds.Add(fight.nId);
    return aIds;
}

std::vector<CBattleAIFightCommander::SNeedyFight> CBattleAIFightCommander::GetNeedyFights() const
{
    std::vector<SNeedyFight> aFights;
    // The need must be above 0.1; a fight at exactly that value is left out. The need is kept
    // beside the id so that a caller can weigh the fights without computing it again.
    for (const auto& [nId, pFight] : m_mapFights)
        if (const float fNeed = pFight->GetSupportNeed(); fNeed > SUPPORT_NEED)
            aFights.push_back({nId, fNeed});
    return aFights;
}

// Strength and reach

float CBattleAIFightCommander::GetEnemyStrength(bool bMelee, bool bRanged) const
{
    return GetFormsStrength(m_pAI->GetEnemyForms(), bMelee, bRanged, FORMS_COMPOSITION_MIXED);
}

float CBattleAIFightCommander::GetOwnStrength(bool bMelee, bool bRanged) const
{
    return GetFormsStrength(m_pAI->GetControlledForms(), bMelee, bRanged, FORMS_COMPOSITION_MIXED);
}

bool CBattleAIFightCommander::AnyOwnFormWithin(const VECTOR& vPoint, float fRadius) const
{
    // Counts every form that is not null, dead and routed ones too, unlike AnyEnemyFormCanArrive,
    // which wants living forms. A distance equal to the radius is within it.
    for (int i = 0; i < m_pAI->GetOwnFormCount(); ++i)
        if (const CForm* pForm = m_pAI->GetOwnForm(i); pForm && GroundDistance(pForm->GetPosition(), vPoint) <= fRadius)
            return true;
    return false;
}

bool CBattleAIFightCommander::AnyEnemyFormWithin(const VECTOR& vPoint, float fRadius) const
{
    for (int i = 0; i < m_pAI->GetEnemyFormCount(); ++i)
        if (const CForm* pForm = m_pAI->GetEnemyForm(i);
            pForm && GroundDistance(pForm->GetPosition(), vPoint) <= fRadius)
            return true;
    return false;
}

bool CBattleAIFightCommander::AnyEnemyFormCanArrive(const VECTOR& vPoint, float fSpeed, int nMaxVigour, int nVigour,
                                                    int nTime) const
{
    // The reach comes from the speed and vigour passed in, not from the enemy forms' own, so it is
    // the same for the whole list and is worked out once. CanFormReach is the test that uses each
    // form's own values.
    const float fReach = CalcFightAmount(fSpeed, nMaxVigour, nVigour, nTime);
    for (int i = 0; i < m_pAI->GetEnemyFormCount(); ++i)
        if (const CForm* pForm = m_pAI->GetEnemyForm(i);
            IsLiving(pForm) && GroundDistance(pForm->GetPosition(), vPoint) <= fReach)
            return true;
    return false;
}

bool CBattleAIFightCommander::CanFormReach(const VECTOR& vPoint, CForm* pForm, int nTime,
                                           bool bWithShootingRange) const
{
    if (!IsLiving(pForm))
        return false;
    float fReach = ReachOf(pForm, nTime);
    if (bWithShootingRange)
    {
        // The representative unit is needed only to decide about shooting, so a form without one
        // throws here but passes when shooting is not asked for.
        const CUnit* pRep = pForm->GetRepresentativeUnit();
        if (!pRep)
            throw SQBException(SOURCE, __LINE__);
        if (pRep->m_Properties.m_nFightKind == UNIT_CLASS_SHOOTER && pRep->GetCurrentWeapon())
            fReach = std::max(fReach, pForm->GetMissileRange() + ShootingReach());
    }
    return GroundDistance(pForm->GetPosition(), vPoint) <= fReach;
}

bool CBattleAIFightCommander::AnyEnemyFormCanReach(const VECTOR& vPoint, int nTime, bool bWithShootingRange) const
{
    for (int i = 0; i < m_pAI->GetEnemyFormCount(); ++i)
        if (CanFormReach(vPoint, m_pAI->GetEnemyForm(i), nTime, bWithShootingRange))
            return true;
    return false;
}

void CBattleAIFightCommander::GetEnemyFormsInReachOfArmy(const CAISeregBase* pSereg, int nTime,
                                                         AArray<CForm*>& aForms) const
{
    if (!pSereg)
        throw SQBException(SOURCE, __LINE__);
    // The answer replaces what the list held.
    aForms.RemoveAll();
    AArray<CForm*> aOwn;
    pSereg->GetForms(aOwn);
    for (CForm* pForm : aOwn)
    {
        // Every form of the army gets its own reach, but the distance below is measured from the
        // army's position and not from the form's. The form with the longest reach therefore
        // decides which enemies are found.
        float fReach = ReachOf(pForm, nTime);
        const CUnit* pRep = pForm->GetRepresentativeUnit();
        // A form without a representative unit is treated as no shooter here, where CanFormReach
        // would throw. Shooters are also told by their category and not by their fight kind.
        if (pRep && pRep->m_Properties.m_eCategory == CATEGORY_SHOOTERS)
            fReach = std::max(fReach, pForm->GetMissileRange() + ShootingReach());
        for (int i = 0; i < m_pAI->GetEnemyFormCount(); ++i)
        {
            CForm* pEnemy = m_pAI->GetEnemyForm(i);
            // Several forms of the army can reach the same enemy, so it is added only if it is not
            // in the list yet.
            if (IsLiving(pEnemy) && !aForms.Contains(pEnemy) &&
                GroundDistance(pEnemy->GetPosition(), pSereg->GetPosition()) <= fReach)
                aForms.Add(pEnemy);
        }
    }
}

bool CBattleAIFightCommander::IsFormThreateningArmy(const CAISeregBase* pSereg, CForm* pForm, int nTime) const
{
    if (!pSereg || !pForm)
        throw SQBException(SOURCE, __LINE__);
    if (!IsLiving(pForm))
        return false;
    const CFormEnemy* pEnemy = pForm->GetEnemy();
    // An enemy already shooting at a form of the army threatens it at any distance, so this comes
    // before the reach test. Other enemies must be able to get to the army's position in the time.
    if (pForm->GetFlag(CForm::FLAG_SHOOTING) && pEnemy && pSereg->ContainsForm(pEnemy->GetForm()))
        return true;
    return GroundDistance(pForm->GetPosition(), pSereg->GetPosition()) <= ReachOf(pForm, nTime);
}

// Candidate armies

bool CBattleAIFightCommander::IsCandidateInReach(const CAISeregBase* pSereg, const CSeregTest& candidate,
                                                 int nTime) const
{
    if (!pSereg)
        throw SQBException(SOURCE, __LINE__);
    // One threatening form is enough to bring the whole candidate in; null members are passed
    // over.
    for (int i = 0; i < candidate.GetFormCount(); ++i)
        if (candidate.GetForm(i) && IsFormThreateningArmy(pSereg, candidate.GetForm(i), nTime))
            return true;
    return false;
}

void CBattleAIFightCommander::GetCandidatesInReach(const CAISeregBase* pSereg, int nTime,
                                                   AArray<const CSeregTest*>& aCandidates) const
{
    if (!pSereg)
        throw SQBException(SOURCE, __LINE__);
    aCandidates.RemoveAll();
    for (const CSeregTest& candidate : m_pAI->GetEnemySeregTests())
        if (IsCandidateInReach(pSereg, candidate, nTime))
            aCandidates.Add(&candidate);
}

void CBattleAIFightCommander::GetCandidateFormsInReach(const CAISeregBase* pSereg, int nTime,
                                                       AArray<CForm*>& aForms) const
{
    AArray<const CSeregTest*> aCandidates;
    GetCandidatesInReach(pSereg, nTime, aCandidates);
    aForms.RemoveAll();
    // Takes in all members of a matching candidate: if one of five forms threatens the army, all
    // five are returned, the distant ones too.
    AppendMembers(aCandidates, aForms);
}

bool CBattleAIFightCommander::AnyCandidateFormWithin(const VECTOR& vPoint, const CSeregTest& candidate,
                                                     float fDistance) const
{
    for (int i = 0; i < candidate.GetFormCount(); ++i)
        if (const CForm* pForm = candidate.GetForm(i);
            IsLiving(pForm) && GroundDistance(pForm->GetPosition(), vPoint) <= fDistance)
            return true;
    return false;
}

void CBattleAIFightCommander::GetCandidatesNearArmy(const CAISeregBase* pSereg, int nTime, bool bWithShootingRange,
                                                    AArray<const CSeregTest*>& aCandidates) const
{
    if (!pSereg)
        throw SQBException(SOURCE, __LINE__);
    aCandidates.RemoveAll();
    // Here the army moves and the candidates stand still: the reach comes from the army's mean
    // speed and endurance. GetCandidatesNearPoint works the other way round, with the reach of
    // each candidate's forms.
    float fReach = CalcFightAmount(pSereg->GetMeanSpeed(), pSereg->GetMeanMaxEndurance(), pSereg->GetMeanEndurance(),
                                   nTime);
    if (bWithShootingRange)
    {
        for (CForm* pShooter : pSereg->GetShooterForms())
        {
            const CUnit* pRep = pShooter->GetRepresentativeUnit();
            if (!pRep)
                throw SQBException(SOURCE, __LINE__);
            // A single armed shooter with a long range widens the reach for the whole army, which
            // is still measured from the army's position.
            if (pRep->GetCurrentWeapon())
                fReach = std::max(fReach, pShooter->GetMissileRange() + NEAR_ARMY_SHOOTING_MARGIN);
        }
    }
    for (const CSeregTest& candidate : m_pAI->GetEnemySeregTests())
        if (AnyCandidateFormWithin(pSereg->GetPosition(), candidate, fReach))
            aCandidates.Add(&candidate);
}

void CBattleAIFightCommander::GetFormsNearArmy(const CAISeregBase* pSereg, int nTime, bool bWithShootingRange,
                                               AArray<CForm*>& aForms) const
{
    AArray<const CSeregTest*> aCandidates;
    GetCandidatesNearArmy(pSereg, nTime, bWithShootingRange, aCandidates);
    // Adds to the caller's list without emptying it, unlike GetCandidateFormsInReach and
    // GetCandidateFormsNearPoint, so forms already there stay and may appear twice.
    AppendMembers(aCandidates, aForms);
}

bool CBattleAIFightCommander::AnyCandidateFormCanReach(const VECTOR& vPoint, const CSeregTest& candidate, int nTime,
                                                       bool bWithShootingRange) const
{
    for (int i = 0; i < candidate.GetFormCount(); ++i)
        if (CanFormReach(vPoint, candidate.GetForm(i), nTime, bWithShootingRange))
            return true;
    return false;
}

void CBattleAIFightCommander::GetCandidatesNearPoint(const VECTOR& vPoint, int nTime, bool bWithShootingRange,
                                                     AArray<const CSeregTest*>& aCandidates) const
{
    aCandidates.RemoveAll();
    for (const CSeregTest& candidate : m_pAI->GetEnemySeregTests())
        if (AnyCandidateFormCanReach(vPoint, candidate, nTime, bWithShootingRange))
            aCandidates.Add(&candidate);
}

void CBattleAIFightCommander::GetCandidateFormsNearPoint(const VECTOR& vPoint, int nTime, bool bWithShootingRange,
                                                         AArray<CForm*>& aForms) const
{
    // The candidates that reach are kept in a list of the thread's, and their members are
    // read in place, so that a call allocates no more than the answer's room.
    static thread_local std::vector<const CSeregTest*> aReaching;
    // The list outlives the call, so without this the candidates of the previous call would be
    // mixed into the answer.
    aReaching.clear();
    for (const CSeregTest& candidate : m_pAI->GetEnemySeregTests())
        if (AnyCandidateFormCanReach(vPoint, candidate, nTime, bWithShootingRange))
            aReaching.push_back(&candidate);
    // Emptied keeping its room, for a caller that asks again with the same list.
    aForms.RemoveRange(0, aForms.GetCount());
    AppendMembers(aReaching, aForms);
}

// Fight management

int CBattleAIFightCommander::StartFight(CAISeregBase* pSereg, const AArray<CForm*>* pEnemyForms)
{
    if (!pSereg)
        throw SQBException(SOURCE, __LINE__);
    AArray<CForm*> aNear;
    // The forms are copied out before the army is broken up, so the list does not depend on what
    // the break-up leaves in the army. The supporters are handled in the same order.
    pSereg->GetForms(aNear);
    pSereg->BreakUpArmy();
    AArray<CForm*> aFar;
    for (int i = 0; i < pSereg->GetSupporterCount(); ++i)
    {
        CAISeregBase* pSupporter = pSereg->GetSupporter(i);
        if (!pSupporter)
            throw SQBException(SOURCE, __LINE__);
        AArray<CForm*> aForms;
        pSupporter->GetForms(aForms);
        pSupporter->BreakUpArmy();
        // A supporter 1500 away gives 2250000 and is near; one at exactly 2000 is far. Near forms
        // are handed to a new fight's constructor, far ones are added once it exists.
        const bool bNear = DistanceSq2D(pSupporter->GetPosition(), pSereg->GetPosition()) < NEAR_SUPPORTER_DISTANCE_SQ;
        (bNear ? aNear : aFar).Append(aForms, true);
    }
    AArray<CForm*> aEnemies;
    if (pEnemyForms)
        aEnemies = *pEnemyForms;
    else
    {
        // Without a list from the caller, the enemies are those of two searches: whole candidates
        // that threaten the army, and single forms that the army can reach. The first search
        // empties aEnemies before filling it, so it has to come first.
        const int nTime = pSereg->GetArriveTime();
        AArray<CForm*> aInReach;
        GetCandidateFormsInReach(pSereg, nTime, aEnemies);
        GetEnemyFormsInReachOfArmy(pSereg, nTime, aInReach);
        for (CForm* pForm : aInReach)
            aEnemies.AddUnique(pForm);
    }
    // The army and its supporters are already broken up at this point, so a caller that gets -1
    // must not count on them being as before.
    if (aEnemies.GetCount() == 0)
        return -1;
    AArray<CForm*> aFighting;
    // The enemies are split into those already in a fight and those still free. The index moves on
    // only when nothing is removed, since RemoveAt brings the next form to the same place.
    for (int i = 0; i < aEnemies.GetCount();)
    {
        if (!aEnemies[i])
            throw SQBException(SOURCE, __LINE__);
        if (FindFightOfForm(aEnemies[i]) >= 0)
        {
            aFighting.Add(aEnemies[i]);
            aEnemies.RemoveAt(i);
        }
        else
            ++i;
    }
    // An existing fight is widened only if more enemies are fighting than free: three against two
    // joins it, two against two opens a new fight with the two free ones. The first fighting form
    // decides which fight it is, even if others belong to a different one.
    if (aFighting.GetCount() > aEnemies.GetCount())
    {
        const int nId = FindFightOfForm(aFighting[0]);
        // If the army ignores that fight, control falls through to a new fight against the free
        // enemies alone.
        if (!pSereg->IsFightIgnored(nId))
        {
            CBattleAIFight* pFight = FightOrThrow(nId, __LINE__);
            pFight->AddAIForms(aNear);
            pFight->AddAIForms(aFar);
            // Only the free enemies are left in this list, so forms already in a fight are not
            // added again.
            pFight->AddEnemyForms(aEnemies);
            CString sLine;
            sLine.Format("Fight %d has broadened", nId);
            m_pAI->Log(sLine);
            return nId;
        }
    }
    // Reached with an empty list when every enemy is in a fight and the army ignores the first
    // one's fight; a new fight would have nobody to oppose.
    if (aEnemies.GetCount() == 0)
        return -1;
    // Ids count upwards and are not handed out again when a fight ends, so an old id held by an
    // army cannot come to mean a newer fight. Store saves the counter for the same reason.
    const int nId = m_nNextFightId++;
    auto* pFight = new CBattleAIFight(m_pAI, nId, aNear, aEnemies);
    // The fight is entered only after its constructor has finished, so a lookup by this id during
    // construction finds nothing.
    m_mapFights[nId] = pFight;
    pFight->AddAIForms(aFar);
    for (int i = 0; i < pSereg->GetSupporterCount(); ++i)
    {
        CAISeregBase* pSupporter = pSereg->GetSupporter(i);
        if (!pSupporter)
            throw SQBException(SOURCE, __LINE__);
        // Supporters are told the id whether their forms were near or far. The army itself is not
        // told here; its caller gets the id as the result.
        pSupporter->JoinFight(nId);
    }
    return nId;
}

void CBattleAIFightCommander::JoinArmyToFight(int nId, CAISeregBase* pSereg)
{
    if (!pSereg)
        throw SQBException(SOURCE, __LINE__);
    // Looked up before anything is done to the army, so an unknown id throws and leaves it as it
    // was.
    CBattleAIFight* pFight = FightOrThrow(nId, __LINE__);
    // Every caller turns the army into an attacking one first: it marches on the fight.
    if (auto* pAttacker = AsAttackerSereg(pSereg))
        pAttacker->SetTargetPos(pFight->GetCentre().x, pFight->GetCentre().y);
    pSereg->JoinFight(nId);
    AArray<CForm*> aForms;
    pSereg->GetForms(aForms);
    pSereg->BreakUpArmy();
    pFight->AddAIForms(aForms);
}

void CBattleAIFightCommander::UpdateFights()
{
    for (auto it = m_mapFights.begin(); it != m_mapFights.end();)
    {
        CBattleAIFight* pFight = it->second;
        // Update returns false until the fight's interval has passed, and then IsOver is not
        // asked. A fight that has lost its last enemy therefore stays in the map until its next
        // update that runs.
        if (pFight->Update() && pFight->IsOver())
        {
            pFight->End();
            delete pFight;
            // Erasing invalidates this iterator, so the loop goes on with the one that erase
            // returns and advances by itself only in the other branch.
            it = m_mapFights.erase(it);
        }
        else
            ++it;
    }
}

void CBattleAIFightCommander::RelinkFights()
{
    for (auto& [nId, pFight] : m_mapFights)
    {
        // A loaded fight has only index records; the core turns them into form pointers, so its
        // forms must exist by now. Each list is replaced outright, which makes this a step for
        // after a load and not for a running game.
        pFight->SetAIForms(gpCore->GetFormsByIndex(pFight->GetAIFormIndices()));
        pFight->SetExtraForms1(gpCore->GetFormsByIndex(pFight->GetExtraFormIndices1()));
        pFight->SetExtraForms2(gpCore->GetFormsByIndex(pFight->GetExtraFormIndices2()));
        pFight->SetEnemyForms(gpCore->GetFormsByIndex(pFight->GetEnemyFormIndices()));
        pFight->SetApproachingForms(gpCore->GetFormsByIndex(pFight->GetApproachingFormIndices()));
        pFight->SetVLRacer(gpCore->GetFormByIndex(pFight->GetVLRacerIndex()));
        pFight->SetProtector(gpCore->GetFormByIndex(pFight->GetProtectorIndex()));
    }
}

// Persistence

void CBattleAIFightCommander::Serialize(CSLBuffer& buffer)
{
    GuardSerialize("BattleAIFightCommander", "CBattleAIFightCommander::Serialize", [&] {
        if (buffer.IsStoring())
            Store(buffer);
        else
            Load(buffer);
    });
}

void CBattleAIFightCommander::Store(CSLBuffer& buffer)
{
    // The order is a contract with Load: marker, next id, count, then an id and its fight for each
    // entry, and a closing marker. A value added here must be read at the same place there.
    WriteSerializeMarker(buffer);
    buffer.PutInt(m_nNextFightId);
    buffer.PutInt(static_cast<int>(m_mapFights.size()));
    for (auto& entry : m_mapFights)
    {
        // The id goes ahead of the fight's data because Load needs it to construct the fight that
        // then reads that data.
        buffer.PutInt(entry.first);
        entry.second->Serialize(buffer);
    }
    WriteSerializeMarker(buffer);
}

void CBattleAIFightCommander::Load(CSLBuffer& buffer)
{
    CHECK_SERIALIZE_MARKER(buffer);
    // Read into a local, so the member is set only after the check.
    int nNextId = FIRST_FIGHT_ID;
    ai_save::Require(buffer.GetInt(nNextId), __LINE__);
    m_nNextFightId = nNextId;
    // Fights from before the load are dropped first; otherwise their ids could clash with the
    // stored ones in the check for duplicates below.
    DeleteFights();
    int nCount = 0;
    ai_save::Require(buffer.GetInt(nCount) && nCount >= 0, __LINE__);
    for (int i = 0; i < nCount; ++i)
    {
        // A count past what the stream holds fails where the data ends.
        int nId = -1;
        ai_save::Require(buffer.GetRemainingBits() > 0 && buffer.GetInt(nId), __LINE__);
        // A repeated id is refused, as storing it would overwrite the pointer to the earlier
        // fight, which nothing would then delete.
        ai_save::Require(m_mapFights.find(nId) == m_mapFights.end(), __LINE__);
        auto* pFight = new CBattleAIFight(m_pAI, nId);
        // Entered before its data is read, so that if reading fails partway the map already owns
        // the fight and DeleteFights will free it.
        m_mapFights[nId] = pFight;
        pFight->Serialize(buffer);
    }
    CHECK_SERIALIZE_MARKER(buffer);
}
