// CMissionManager: single values, the fractions' offers and the missions taken on.
#include "system/campaign/MissionManager.h"

#include "system/campaign/objectives/Objective.h"
#include "system/campaign/objectives/ObjectiveKinds.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/constants/ConstArray.h"

#include <algorithm>
#include <climits>

namespace
{
constexpr int FORTIFICATION_MIN_RATING = 3;
constexpr int FORTIFICATION_FIRST_MISSION = 2;
constexpr int FORTIFICATION_CLOSED_MISSION = 15;

// Takes a sum already formed in 64 bits, so an overflow of int is still visible here, and brings
// it into 0 to INT_MAX. Rating points and gold both go through it, so neither can turn negative: 5
// minus 8 is stored as 0.
int ClampToInt(long long n)
{
    return static_cast<int>(std::clamp(n, 0ll, static_cast<long long>(INT_MAX)));
}
} // namespace

// nMask may carry several bits at once; bits outside it keep their state in both directions.
void CMissionManager::SetFlags(DWORD nMask, bool bOn)
{
    if (bOn)
        m_nNoticeFlags |= nMask;
    else
        m_nNoticeFlags &= ~nMask;
}

void CMissionManager::AddRatingPoints(int nPoints)
{
    m_nRatingPoints = ClampToInt(static_cast<long long>(m_nRatingPoints) + nPoints);
}

// Three conditions must hold together: no earlier purchase, at least 3 rating points and mission
// index 2 or later. BuyFortification relies on this check before it charges.
bool CMissionManager::CanBuyFortification() const
{
    return !m_bFortificationBought && m_nRatingPoints >= FORTIFICATION_MIN_RATING &&
           m_nMissionIndex >= FORTIFICATION_FIRST_MISSION;
}

// Not the opposite of CanBuyFortification: at mission index 1 without a purchase both return
// false, meaning that the offer is not open yet but is not over either.
bool CMissionManager::IsFortificationClosed() const
{
    return m_bFortificationBought || m_nMissionIndex >= FORTIFICATION_CLOSED_MISSION;
}

// nIndex is a position in m_aForms. Selecting a form that is already selected also returns true
// and leaves one entry, so false means only an index out of range.
bool CMissionManager::SelectForm(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_aForms.GetCount())
        return false;
    m_aSelectedForms.AddUnique(nIndex);
    return true;
}

void CMissionManager::AddGold(int nAmount)
{
    m_nGold = ClampToInt(static_cast<long long>(m_nGold) + nAmount);
}

void CMissionManager::AddFaith(int nDelta)
{
    if (nDelta == 0)
        return;
    // The sum is formed in 64 bits and clamped before it is narrowed to BYTE; narrowing first
    // would wrap, for instance 2 - 3 to 255.
    m_nFaith = static_cast<BYTE>(
        std::clamp(static_cast<long long>(m_nFaith) + nDelta, 0ll, static_cast<long long>(MAX_FAITH)));
    // No notice is queued during the start mission. Afterwards a nonzero delta queues one even
    // when the clamp leaves the faith unchanged.
    if (m_nMissionIndex != m_nStartMission)
        m_NoticeHandler.QueueNotice13();
}

int CMissionManager::GetFaithFor(CHero* pTarget)
{
    // The event gets the address of this local copy, so the main hero can alter the value for this
    // one target while m_nFaith stays as it is.
    int nFaith = m_nFaith;
    if (m_pMainHero)
        m_pMainHero->DispatchMagicEvent(pTarget, nullptr, MAGIC_EVENT_FAITH, 0, 0, &nFaith, nullptr);
    return nFaith;
}

float CMissionManager::GetHitPointMultiplier() const
{
    // Indexed by m_nDifficulty, so the order of the four entries must match the difficulty values
    // 0 to 3.
    static constexpr int HIT_POINTS[] = {
        MANAGEMENT_DIFFICULTYLEVEL_HP_SZORZO_EASY, MANAGEMENT_DIFFICULTYLEVEL_HP_SZORZO_NORMAL,
        MANAGEMENT_DIFFICULTYLEVEL_HP_SZORZO_HARD, MANAGEMENT_DIFFICULTYLEVEL_HP_SZORZO_VERYHARD};
    // 1.0 leaves the hit points unscaled when the difficulty is outside the table or the constants
    // are not there.
    if (m_nDifficulty < 0 || m_nDifficulty > 3 || !gpConstArray)
        return 1.0f;
    return gpConstArray->GetFloat(HIT_POINTS[m_nDifficulty]);
}

float CMissionManager::GetDamageMultiplier() const
{
    // Same order by difficulty as the table in GetHitPointMultiplier.
    static constexpr int DAMAGE[] = {
        MANAGEMENT_DIFFICULTYLEVEL_SEBZES_SZORZO_EASY, MANAGEMENT_DIFFICULTYLEVEL_SEBZES_SZORZO_NORMAL,
        MANAGEMENT_DIFFICULTYLEVEL_SEBZES_SZORZO_HARD, MANAGEMENT_DIFFICULTYLEVEL_SEBZES_SZORZO_VERYHARD};
    if (m_nDifficulty < 0 || m_nDifficulty > 3 || !gpConstArray)
        return 1.0f;
    return gpConstArray->GetFloat(DAMAGE[m_nDifficulty]);
}

CFraction* CMissionManager::GetFraction(int nFraction) const
{
    return nFraction >= 0 && nFraction < FRACTION_COUNT ? m_apFractions[nFraction].get() : nullptr;
}

// Hands out a copy of the pointer list, so changing it does not change the offers. The objectives
// themselves are not copied: after ReplaceMissionObjectives or RemoveAllFractionMissions the
// pointers must no longer be used.
AArray<CObjective*> CMissionManager::GetOfferedMissions(int nFraction) const
{
    const auto it = m_mapFractionMissions.find(static_cast<ULONG>(nFraction));
    return it == m_mapFractionMissions.end() ? AArray<CObjective*>() : it->second;
}

// Takes over the objective in every case: it is either released into the fraction's list or, with
// a fraction out of range, destroyed when the parameter goes out of scope.
void CMissionManager::AddFractionMission(int nFraction, std::unique_ptr<CObjective> pObjective)
{
    if (pObjective && nFraction >= 0 && nFraction < FRACTION_COUNT)
        m_mapFractionMissions[static_cast<ULONG>(nFraction)].Add(pObjective.release());
}

void CMissionManager::RemoveAllFractionMissions()
{
    DeleteFractionMissions();
}

bool CMissionManager::TakeOnMission(CObjective* pObjective)
{
    // Only an objective that is currently on some fraction's list can be taken on. The search
    // compares addresses, so it does not read through the pointer.
    if (!pObjective || FindFractionOfMission(pObjective) == FRACTION_NONE)
        return false;
    // Taking on the same mission again adds no second entry and still returns true.
    m_aOfferedMissions.AddUnique(pObjective);
    RelinkOfferedMissions();
    return true;
}

EFractionType CMissionManager::FindFractionOfMission(const CObjective* pObjective) const
{
    for (const auto& [nFraction, aObjectives] : m_mapFractionMissions)
        for (CObjective* pOffer : aObjectives)
            if (pOffer == pObjective && nFraction < FRACTION_COUNT)
                return static_cast<EFractionType>(nFraction);
    return FRACTION_NONE;
}

CObjective* CMissionManager::FindFractionMission(int nKind) const
{
    for (const auto& [nFraction, aObjectives] : m_mapFractionMissions)
        for (CObjective* pOffer : aObjectives)
            if (pOffer->GetKind() == nKind)
                return pOffer;
    return nullptr;
}

// Looks only among the missions taken on, whereas FindFractionMission looks through everything the
// fractions offer.
CObjective* CMissionManager::FindOfferedMission(int nKind) const
{
    for (CObjective* pObjective : m_aOfferedMissions)
        if (pObjective->GetKind() == nKind)
            return pObjective;
    return nullptr;
}

// Drops all present offers and builds one objective for each kind. Every objective created is both
// offered by its fraction and passed on to AddOfferedMission; kinds for which CreateObjective
// returns nothing are skipped.
void CMissionManager::ReplaceMissionObjectives(const std::vector<int>& aKinds)
{
    DeleteFractionMissions();
    for (int nKind : aKinds)
    {
        std::unique_ptr<CObjective> pObjective = CreateObjective(nKind);
        const EFractionType eFraction = GetOfferingFraction(nKind);
        if (!pObjective)
            continue;
        pObjective->SetOffer(eFraction, m_nMissionIndex);
        // The raw pointer is fetched before the move, because the move leaves pObjective empty and
        // AddOfferedMission still needs the address.
        CObjective* pOffer = pObjective.get();
        AddFractionMission(eFraction, std::move(pObjective));
        AddOfferedMission(pOffer);
    }
}

void CMissionManager::AddMissionHistory(std::unique_ptr<CObjective> pObjective)
{
    if (pObjective)
        m_aMissionHistory.Add(pObjective.release());
}

// Keeps one entry per hero; a later call replaces the earlier value.
void CMissionManager::SetHeroHistory(CHero* pHero, bool bReleased)
{
    if (pHero)
        m_mapHeroHistory[pHero] = bReleased;
}

void CMissionManager::AddToMaxCaptainCount(int nDelta)
{
    // Computed as int, then clamped to the range of a BYTE: 250 + 10 gives 255, and 2 - 5 gives 0.
    m_nMaxCaptainCount = static_cast<BYTE>(std::clamp(static_cast<int>(m_nMaxCaptainCount) + nDelta, 0, 255));
}
