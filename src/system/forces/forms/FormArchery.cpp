// What shooting forms decide before they loose: who shoots and which arrows reach the target
// area, how good a shot is from the ground, the weather and the height, how crowded the target
// area is with own soldiers, whether the enemy is in range, and when to switch to a weaker
// enemy. Beside them the two castle-wall orders, which become fixed sequences of plain orders.

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/forms/FormCrowdCount.h"
#include "system/forces/forms/FormDistanceCache.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/forms/FormInRange.h"
#include "system/forces/forms/FormShared.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/ModifierChains.h"
#include "system/forces/units/Unit.h"
#include "system/forces/units/WeaponFields.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/FormationLayout.h"
#include "system/spells/MagicEvents.h"
#include "system/spells/MagicStore.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace
{
SWeaponDesc* BowOf(const CUnit* pUnit)
{
    const int nSlot = CForm::GetRangedWeaponIndex(pUnit, false);
    return nSlot >= 0 ? pUnit->GetWeapon(nSlot) : nullptr;
}

// The living share of a form's formation: 0 for a form that is gone.
float LivingShare(const CForm* pForm)
{
    if (!pForm || pForm->IsDead() || pForm->GetState() == CForm::STATE_ROUTED)
        return 0.0f;
    const SFormationLayout* pRecord = pForm->GetFormationRecord();
    const int nMax = pRecord ? pRecord->m_nCapacity : 0;
    return nMax > 0 ? static_cast<float>(pForm->GetLivingUnitCount()) / static_cast<float>(nMax) : 0.0f;
}

// A form the archers may switch to, after its living share. While the list leaves the sight for
// later, the distance it has to reach.
struct SCandidate
{
    float fShare = 0.0f;
    float fDistance = 0.0f;
    CForm* pForm = nullptr;
};

// The forms CollectFormsInRange would give, in its order, each after its living share.
void AddSharesInRange(CForm& shooter, CPlayer* pPlayer, float fRange, std::vector<SCandidate>& aOut)
{
    if (!pPlayer)
        return;
    const float fShooting = static_cast<float>(shooter.GetShootingDistance());
    for (int i = 0; i < pPlayer->GetFormCount(); ++i)
        if (CForm* pForm = pPlayer->GetForm(i); IsFormInRangeOf(shooter, pForm, fRange, fShooting))
            aOut.push_back({LivingShare(pForm), 0.0f, pForm});
}

// CForm::FindKnownDistanceTo of a form, read from the shooter's cache in place: the walk below
// asks it of every enemy form.
bool FindKnownDistance(const CForm& shooter, const CForm& form, float& fDistance)
{
    if (!form.GetPlayer())
    {
        fDistance = Distance2D(shooter.GetPosition(), form.GetPosition());
        return true;
    }
    return shooter.m_DistanceCache.Find(MakeFormPlayerIndex(&form), fDistance);
}

// The forms that pass every step of IsFormInRangeOf but the sight, in its order, each after its
// living share and with its distance, read or stored as that test does it. Only while no spell
// is anywhere: then the sight changes nothing and may be tried later, on the few that come up.
void AddSharesWithinDistance(CForm& shooter, CPlayer* pPlayer, float fRange, std::vector<SCandidate>& aOut)
{
    if (!pPlayer)
        return;
    const float fLimit = static_cast<float>(static_cast<int>(fRange));
    for (int i = 0; i < pPlayer->GetFormCount(); ++i)
    {
        CForm* pForm = pPlayer->GetForm(i);
        if (!IsActive(pForm))
            continue;
        float fDistance = 0.0f;
        if (!FindKnownDistance(shooter, *pForm, fDistance))
            fDistance = shooter.GetDistanceToForm(pForm);
        // The sight's reach never passes the range: a form beyond it is out whatever its sight.
        if (!(fLimit < fDistance))
            aOut.push_back({LivingShare(pForm), fDistance, pForm});
    }
}

// Highest share first, equals in their order. A few candidates are sorted in place without the
// stable sort's buffer; a long list, where moving each one past the others would grow with the
// square of their number, takes the stable sort. Both give the same order.
void SortByShareStable(std::vector<SCandidate>& aShares)
{
    constexpr size_t FEW_CANDIDATES = 32;
    if (aShares.size() > FEW_CANDIDATES)
    {
        std::stable_sort(aShares.begin(), aShares.end(),
                         [](const SCandidate& a, const SCandidate& b) { return a.fShare > b.fShare; });
        return;
    }
    for (size_t i = 1; i < aShares.size(); ++i)
    {
        const SCandidate item = aShares[i];
        size_t j = i;
        for (; j > 0 && item.fShare > aShares[j - 1].fShare; --j)
            aShares[j] = aShares[j - 1];
        aShares[j] = item;
    }
}

// Whether the shooter's side or an enemy has many forms. Listing a few at the first count
// costs more than reading their lists; of many, the box leaves most out of every count.
bool HasManyForms(const CForm& shooter)
{
    constexpr int MANY_FORMS = 32;
    const CPlayer* pPlayer = shooter.GetPlayer();
    if (!pPlayer)
        return false;
    if (pPlayer->GetFormCount() > MANY_FORMS)
        return true;
    for (int e = 0; e < pPlayer->GetEnemyCount(); ++e)
        if (const CPlayer* pEnemy = pPlayer->GetEnemy(e); pEnemy && pEnemy->GetFormCount() > MANY_FORMS)
            return true;
    return false;
}

// Readies the counts for the candidates' target areas, which lie in the box of their places,
// when there are many forms to count.
void ResetForAreasOf(CFormCrowdCount& counts, const CForm& shooter, const std::vector<SCandidate>& aCandidates,
                     float fCrowdRange)
{
    if (aCandidates.empty() || !HasManyForms(shooter))
    {
        counts.Reset();
        return;
    }
    VECTOR vLow = aCandidates.front().pForm->GetPosition();
    VECTOR vHigh = vLow;
    for (const SCandidate& candidate : aCandidates)
    {
        const VECTOR& vArea = candidate.pForm->GetPosition();
        vLow.x = std::min(vLow.x, vArea.x);
        vLow.y = std::min(vLow.y, vArea.y);
        vHigh.x = std::max(vHigh.x, vArea.x);
        vHigh.y = std::max(vHigh.y, vArea.y);
    }
    counts.ResetForBox(vLow, vHigh, fCrowdRange);
}

// The first of the highest share: where the stable sort by share puts it. Shares are never
// NaN (a whole count over a whole capacity above nought), so the order is total.
size_t FindFirstOfHighestShare(const std::vector<SCandidate>& aCandidates)
{
    size_t nBest = 0;
    for (size_t i = 1; i < aCandidates.size(); ++i)
        if (aCandidates[i].fShare > aCandidates[nBest].fShare)
            nBest = i;
    return nBest;
}

// Whether the candidate passes: when the list left the sight for later, its sight reaches it,
// and its target area is not crowded with own soldiers. The shooting distance is read at the
// first sight tried.
class CCandidateTest
{
public:
    CCandidateTest(CForm& shooter, CFormCrowdCount& counts, bool bSightLater, float fRange,
                   const std::optional<int>& nShootingRead)
        : m_shooter(shooter), m_counts(counts), m_bSightLater(bSightLater), m_fRange(fRange),
          m_nShootingRead(nShootingRead),
          m_fCrowdRange(static_cast<float>(gpConstArray->GetInt(FORM_IJASZAT_TALALATI_RANGE))),
          m_fCrowdLimit(gpConstArray->GetFloat(FORM_IJASZAT_MEGENGEDHETO_SAJAT_EGYSEG_ARANY_A_CELTERULETEN))
    {
    }
    float GetCrowdRange() const { return m_fCrowdRange; }
    bool Passes(const SCandidate& candidate)
    {
        return IsInSight(candidate) &&
               !m_counts.IsTargetAreaCrowded(m_shooter, candidate.pForm, m_fCrowdRange, m_fCrowdLimit);
    }
    // Passes, for a candidate whose area the counts found no own form near.
    bool PassesWithoutOwnNear(const SCandidate& candidate)
    {
        return IsInSight(candidate) &&
               !m_counts.IsAreaWithoutOwnCrowded(candidate.pForm, m_fCrowdRange, m_fCrowdLimit);
    }

private:
    bool IsInSight(const SCandidate& candidate)
    {
        if (!m_bSightLater)
            return true;
        if (!m_bShootingRead)
            m_fShooting =
                static_cast<float>(m_nShootingRead ? *m_nShootingRead : m_shooter.GetShootingDistance());
        m_bShootingRead = true;
        const int nReach = GetSightReachOf(m_shooter, candidate.pForm, m_fRange, m_fShooting);
        return static_cast<float>(nReach) >= candidate.fDistance;
    }

    CForm& m_shooter;
    CFormCrowdCount& m_counts;
    bool m_bSightLater;
    float m_fRange;
    const std::optional<int>& m_nShootingRead;
    float m_fCrowdRange;
    float m_fCrowdLimit;
    float m_fShooting = 0.0f;
    bool m_bShootingRead = false;
};

// What a switch must beat: the held target's living share, and how much more share a candidate
// needs to be switched to.
struct SHeldTarget
{
    float fShare = 0.0f;
    float fMargin = 0.0f;

    bool IsBeatenBy(const SCandidate& candidate) const { return candidate.fShare - fShare >= fMargin; }
};

// Some candidate that passes the test, or null when none does. Those whose area no own form
// reaches are tried first: their crowd count stops at the first soldier of theirs, where a
// count beside own soldiers runs over both sides. Nothing moves while they are tried, so
// whether an own form is near is asked once a candidate, and the count of one with none near
// does not walk the own forms again.
const SCandidate* FindAnyClear(CForm& shooter, CCandidateTest& test, CFormCrowdCount& counts,
                               const std::vector<SCandidate>& aCandidates)
{
    // The second pass reads only flags the first wrote: it comes only after the first tried all.
    static thread_local std::vector<unsigned char> s_abOwnNear;
    std::vector<unsigned char>& abOwnNear = s_abOwnNear;
    if (abOwnNear.size() < aCandidates.size())
        abOwnNear.resize(aCandidates.size());
    for (size_t i = 0; i < aCandidates.size(); ++i)
    {
        const bool bOwnNear = counts.HasOwnFormNear(shooter, aCandidates[i].pForm, test.GetCrowdRange());
        abOwnNear[i] = bOwnNear ? 1 : 0;
        if (!bOwnNear && test.PassesWithoutOwnNear(aCandidates[i]))
            return &aCandidates[i];
    }
    for (size_t i = 0; i < aCandidates.size(); ++i)
        if (abOwnNear[i] != 0 && test.Passes(aCandidates[i]))
            return &aCandidates[i];
    return nullptr;
}

// The first candidate in share order (highest first, equals in their order) that passes the
// test; null when none does. Most choices end at the first, so it is found by one pass over
// the candidates; only when it fails is the list sorted, and the first of the sorted list is
// the very one tried, so the rest are tried from the second on. When not even the highest
// share beats the held target, no candidate does (a difference rounds monotonically): then it
// only matters whether one passes, and any that does is given in place of the first.
const SCandidate* FindFirstClear(CForm& shooter, std::vector<SCandidate>& aCandidates, bool bSightLater,
                                 float fRange, const std::optional<int>& nShootingRead, const SHeldTarget& held)
{
    // Nothing moves while the candidates are tried: the forms around them are read once, only
    // those that may reach into the box of the candidates' areas.
    static thread_local CFormCrowdCount s_counts;
    CCandidateTest test(shooter, s_counts, bSightLater, fRange, nShootingRead);
    ResetForAreasOf(s_counts, shooter, aCandidates, test.GetCrowdRange());
    if (aCandidates.empty())
        return nullptr;
    const size_t nFirst = FindFirstOfHighestShare(aCandidates);
    if (!held.IsBeatenBy(aCandidates[nFirst]))
        return FindAnyClear(shooter, test, s_counts, aCandidates);
    if (test.Passes(aCandidates[nFirst]))
        return &aCandidates[nFirst];
    SortByShareStable(aCandidates);
    for (size_t i = 1; i < aCandidates.size(); ++i)
        if (test.Passes(aCandidates[i]))
            return &aCandidates[i];
    return nullptr;
}

void AppendMove(CForm& form, const VECTOR& vPoint)
{
    CCommandItem item = form.OrderToItself(CT_FORMMOVE);
    if (C_Halo* pNet = BattleNet())
        if (MovementVertex* pCell = pNet->GetCell(vPoint))
            item.aTargetPlaces.Add(pCell);
    form.m_CmdStack.push_back(item);
}

void AppendRearrange(CForm& form, UINT nFormationType)
{
    CCommandItem item = form.OrderToItself(CT_FORMREARRANGE);
    item.nFormType = nFormationType;
    form.m_CmdStack.push_back(item);
}
} // namespace

CForm::VolleyResult CForm::PrepareVolley(const SWeaponDesc*& pWeapon, bool& bHeroShoots)
{
    pWeapon = nullptr;
    bHeroShoots = false;
    if (m_bHasHero)
        if (CUnit* pHero = GetUnit(0))
        {
            const SWeaponDesc* pHeroWeapon = pHero->GetCurrentWeapon();
            if (pHeroWeapon && WeaponRange(*pHeroWeapon) > 200)
                bHeroShoots = true;
            else if (pHero->GetRenderUnit())
                pHero->GetRenderUnit()->PlayAnimation(ANIM_IDLE);
        }
    CUnit* pFirst = GetUnit(m_bHasHero ? 1 : 0);
    const SWeaponDesc* pBow = pFirst ? BowOf(pFirst) : nullptr;
    if (!pBow || !m_pEnemy)
        return VolleyResult();
    pWeapon = pBow;
    return RollVolleyHits(m_pEnemy->GetShootingDefence(GetCell()));
}

CForm::VolleyResult CForm::RollVolleyHits(int nDifficulty)
{
    VolleyResult result;
    if (!GetCell() || !m_pEnemy)
        return result;
    const VECTOR vAim = m_pEnemy->GetAimPoint().m_vPosition;
    const VECTOR vDiff = vAim - GetPosition();
    if (static_cast<float>(static_cast<int>(vDiff.Length())) > GetMissileRange())
        return result;
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    for (int i = m_bHasHero ? 1 : 0; i < GetUnitCount(); ++i)
    {
        CUnit* pUnit = GetUnit(i);
        SWeaponDesc* pBow = pUnit && pUnit->IsAlive() ? BowOf(pUnit) : nullptr;
        if (!pBow || WeaponAmmunition(*pBow) <= 0)
            continue;
        int nArrows = 1;
        pUnit->RaiseMagicEvent(pUnit, nullptr, MAGIC_EVENT_ROUNDS_PER_SHOT, 0, 0, &nArrows, nullptr);
        // Each arrow loosed uses a round; a unit cannot loose more than it has.
        nArrows = std::clamp(nArrows, 0, WeaponAmmunition(*pBow));
        WeaponAmmunition(*pBow) -= nArrows;
        AArray<int> aHits;
        for (int a = 0; a < nArrows; ++a)
        {
            const int nScore = GetArcheryHitScore(WeaponAccuracy(*pBow)) + 33 - nDifficulty;
            bool bHit = false;
            if (nScore > 0)
                bHit = random.RandInt(RANDOM_SIMULATION, 100, __FILE__, __LINE__) <= nScore;
            aHits.Add(bHit ? 1 : 0);
        }
        result.emplace_back(pUnit, aHits);
    }
    return result;
}

int CForm::GetArcheryHitScore(int nAccuracy)
{
    if (!m_pEnemy)
        return 0;
    MovementVertex* pOwnCell = GetCell();
    int nScore = ApplyGroundModifier(GROUND_ARCHERY_HIT, nAccuracy, pOwnCell, nullptr, nullptr);
    nScore = ApplyWeatherModifiers(WEATHER_ARCHERY_HIT, nScore, nullptr, nullptr);
    C_Halo* pNet = BattleNet();
    MovementVertex* pAimCell = pNet ? pNet->GetCell(m_pEnemy->GetAimPoint().m_vPosition) : nullptr;
    if (pAimCell && pOwnCell && pAimCell->height != pOwnCell->height)
        nScore += pAimCell->height > pOwnCell->height ? -10 : 10;
    RaiseMagicEvent(this, nullptr, MAGIC_EVENT_HIT_CHANCE, 0, 0, &nScore, nullptr);
    return nScore;
}

float CForm::GetArcheryCrowdRatio(CForm* pTarget)
{
    if (!pTarget)
        return 1.0f;
    const float fRange = static_cast<float>(gpConstArray->GetInt(FORM_IJASZAT_TALALATI_RANGE));
    const int nOwn = CountUnitsNear(m_pPlayer, pTarget->GetPosition(), fRange);
    const int nTheirs = CountUnitsNear(pTarget->GetPlayer(), pTarget->GetPosition(), fRange);
    return nTheirs == 0 ? 1.0f : static_cast<float>(nOwn) / static_cast<float>(nTheirs);
}

bool CForm::IsEnemyInShootingRange()
{
    if (!GetRepresentativeUnit() || !m_pEnemy || !m_pEnemy->GetForm())
        return false;
    const VECTOR vDiff = m_pEnemy->GetAimPoint().m_vPosition - GetPosition();
    return vDiff.Length() < GetMissileRange();
}

bool CForm::SwitchArcherTarget()
{
    const CUnit* pRep = GetRepresentativeUnit();
    const SWeaponDesc* pWeapon = pRep ? pRep->GetCurrentWeapon() : nullptr;
    const int nKind = pWeapon ? WeaponKind(*pWeapon) : -1;
    if ((nKind != WEAPON_KIND_BOW && nKind != WEAPON_KIND_LINEAR) || !m_pEnemy || !m_pEnemy->GetForm())
        return false;
    if (CTimeLog* pClock = gpCore ? gpCore->GetTimeLog() : nullptr)
        pClock->Reset(m_tArcherRetarget, gpConstArray->GetUInt(FORM_IJASZCELPONT_VALTAS_GYAKORISAGA_MSEC));

    // Enemy players in their order, each one's forms in form order: the first of equals wins.
    // The best is the first of the highest living share whose target area is not crowded with
    // own soldiers: tried from the highest share down, ties in candidate order, the first that
    // passes is the one, and the costly crowd counts stop there.
    // A form's sight is tried only when it comes up in share order: the forms in range keep
    // their order among the others, and the first that passes is the same.
    static thread_local std::vector<SCandidate> s_aByShare;
    std::vector<SCandidate>& aByShare = s_aByShare;
    aByShare.clear();
    // With no spell about, the shooting distance cannot change before the sights are tried.
    std::optional<int> nShooting;
    const float fRange = GetMissileRangeOf(*this, nShooting);
    const bool bSightLater = fRange > -1.0f && CMagicStore::GetSpellCount() == 0;
    for (int e = 0; m_pPlayer && e < m_pPlayer->GetEnemyCount(); ++e)
        if (bSightLater)
            AddSharesWithinDistance(*this, m_pPlayer->GetEnemy(e), fRange, aByShare);
        else
            AddSharesInRange(*this, m_pPlayer->GetEnemy(e), fRange, aByShare);
    SHeldTarget held;
    held.fShare = LivingShare(m_pEnemy->GetForm());
    held.fMargin = gpConstArray->GetFloat(FORM_IJASZCELPONTVALTAS_ARANY_KULONBSEG_MINIMUM);
    const SCandidate* pBest = FindFirstClear(*this, aByShare, bSightLater, fRange, nShooting, held);
    if (!pBest)
        return true;
    if (held.IsBeatenBy(*pBest))
    {
        m_pEnemy->SetTarget(pBest->pForm);
        return true;
    }
    return false;
}

void CForm::StartWallClimb(int nWall)
{
    if (!gpCore)
        return;
    AMap<int, SVarfalData>& walls = gpCore->GetVarfalMap();
    const auto it = walls.Find(nWall);
    if (it == walls.end())
        return;
    SVarfalData& wall = it->second;
    wall.pForm = this;
    m_nWallId = nWall;
    AppendMove(*this, wall.avPoints[0]);
    AppendRearrange(*this, 2);
    AppendMove(*this, wall.avPoints[1]);
    AppendRearrange(*this, 0);
}

void CForm::StartWallStorm(int nWall)
{
    if (!gpCore)
        return;
    AMap<int, SVarfalData>& walls = gpCore->GetVarfalMap();
    const auto it = walls.Find(nWall);
    if (it == walls.end() || !it->second.pForm)
        return;
    SVarfalData& wall = it->second;
    CCommandItem attack = OrderToItself(CT_FORMATTACKFORM);
    attack.aTargetForms.Add(wall.pForm);
    m_CmdStack.push_back(attack);
    AppendRearrange(*this, 0);
    AppendMove(*this, wall.avPoints[2]);
}
