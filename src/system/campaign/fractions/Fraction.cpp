/*
 * Carries the influence logic the fractions share: saving and loading it, changing it, and the
 * helpers with which the derived classes turn it into objectives, pool entries and a hero.
 * ChangeInfluence runs a change in a fixed order: the derived class adjusts the delta, the clamped
 * value is stored, the derived class reacts to it, the band is recorded, and the maximum is raised
 * last. The helpers that change the pool or the forms work through gpMissionManager and do nothing
 * while it is null.
 */
#include "system/campaign/fractions/Fraction.h"

#include "system/campaign/CampaignStreamReads.h"
#include "system/campaign/MissionManager.h"
#include "system/campaign/objectives/Objective.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/StringTable.h"
#include "system/gamedata/UnitTexts.h"

#include <algorithm>
#include <cstdint>

namespace
{
// Must stay in ascending order, as BandOf takes the first match from the end.
constexpr int THRESHOLDS[] = {2, 5, 8, 12, 16};
// A band entry needs at least its two block lengths and five bytes.
constexpr std::uint64_t MIN_BAND_ENTRY_BITS = 5 * 8;
} // namespace

void CFraction::Serialize(CSLBuffer& buffer)
{
    if (buffer.IsStoring())
    {
        buffer.PutByte(m_nInfluence);
        buffer.PutByte(m_nMaxInfluence);
        buffer.PutUInt(static_cast<UINT>(m_mapBandMissions.size()));
        for (const auto& [nBand, nMission] : m_mapBandMissions)
        {
            buffer.PutBlock(&nBand, 1);
            buffer.PutBlock(&nMission, 4);
        }
        OnSerialized(buffer);
        return;
    }
    const ULONG nVersion = CampaignStreamVersion();
    RequireRead(buffer.GetByte(m_nInfluence), "CFraction::Serialize");
    if (m_nInfluence > MAX_INFLUENCE)
        throw CString("CFraction::Serialize: influence out of range");
    // Reset before the version test, so that a stream older than version 3 leaves 0 here and not
    // the value from before the load. The band map below is cleared for the same reason.
    m_nMaxInfluence = 0;
    if (nVersion >= 3)
        RequireRead(buffer.GetByte(m_nMaxInfluence), "CFraction::Serialize");
    m_mapBandMissions.clear();
    if (nVersion >= 12)
        LoadBandMissions(buffer);
    OnSerialized(buffer);
}

void CFraction::LoadBandMissions(CSLBuffer& buffer)
{
    UINT nCount = 0;
    RequireRead(buffer.GetUInt(nCount), "CFraction::Serialize");
    RequireCount(buffer, nCount, MIN_BAND_ENTRY_BITS, "CFraction::Serialize");
    for (UINT i = 0; i < nCount; ++i)
    {
        BYTE nBand = 0;
        int nMission = 0;
        RequireRead(buffer.GetBlock(&nBand, 1), "CFraction::Serialize");
        RequireRead(buffer.GetBlock(&nMission, 4), "CFraction::Serialize");
        // A band repeated in the stream keeps its last mission, unlike RecordInfluenceBand, which
        // keeps the first.
        m_mapBandMissions[nBand] = nMission;
    }
}

void CFraction::ChangeInfluence(int nDelta)
{
    const int nOld = m_nInfluence;
    AdjustInfluenceDelta(&nDelta);
    // Added in 64 bits, so a huge delta cannot overflow ahead of the clamp. From 14, a delta of 5
    // makes 19 and stores 16; from 3, a delta of -10 stores 0.
    const long long nNew =
        std::clamp(static_cast<long long>(nOld) + nDelta, 0ll, static_cast<long long>(MAX_INFLUENCE));
    m_nInfluence = static_cast<BYTE>(nNew);
    // Tests the value and not the delta: a gain at 16 or a loss at 0 changes nothing and calls no
    // effects.
    if (m_nInfluence != nOld)
        OnInfluenceChanged(nOld);
    RecordInfluenceBand(nOld);
    m_nMaxInfluence = std::max(m_nMaxInfluence, m_nInfluence);
}

BYTE CFraction::BandOf(int nInfluence)
{
    // Searched from the top, so the first threshold reached is the highest: 9 fails 16 and 12 and
    // gives 8, while 1 reaches none and gives 0.
    for (int i = static_cast<int>(std::size(THRESHOLDS)) - 1; i >= 0; --i)
        if (nInfluence >= THRESHOLDS[i])
            return static_cast<BYTE>(THRESHOLDS[i]);
    return 0;
}

// Must run after m_nInfluence has its new value, since it compares that with the old one.
void CFraction::RecordInfluenceBand(int nOldInfluence)
{
    // Equal bands: every threshold is reached by both or by neither.
    if (BandOf(nOldInfluence) == BandOf(m_nInfluence))
        return;
    if (gpMissionManager)
        gpMissionManager->GetNoticeHandler().OnFractionLevelChanged(m_eType);
    const int nMission = gpMissionManager ? gpMissionManager->GetMissionIndex() : 0;
    // An existing entry is left alone, so a band entered again keeps its first mission. A fall
    // enters a band too: going from 5 to 4 notes band 2 if it has no entry yet.
    m_mapBandMissions.emplace(BandOf(m_nInfluence), nMission);
}

bool CFraction::GetBandReachedInMission(int nMission, BYTE& nBand) const
{
    // Without a match nBand keeps the value the caller gave it.
    for (const auto& [nKey, nEntered] : m_mapBandMissions)
        if (nEntered == nMission)
        {
            nBand = nKey;
            return true;
        }
    return false;
}

CString CFraction::GetInfluenceText(bool bCaption, BYTE nLevel) const
{
    if (nLevel > MAX_INFLUENCE)
        nLevel = m_nInfluence;
    return bCaption ? GetInfluenceCaption(nLevel) : GetInfluenceDescription(nLevel);
}

CString CFraction::LevelText(UINT nFirst, BYTE nLevel)
{
    return nLevel < LEVEL_COUNT ? LoadDllString(nFirst + nLevel) : CString();
}

AArray<CObjective*> CFraction::MakeOffers(const int* pKindByMission, UINT nMission) const
{
    AArray<CObjective*> aOffers;
    // The mission is tested before it indexes the table, which needs an entry for each index up to
    // LAST_CAMPAIGN_MISSION. Kind 0 is a real kind; negative ones mean no offer. The release hands
    // the new objective to the list, whose plain pointers the caller must delete.
    if (nMission <= static_cast<UINT>(CMissionManager::LAST_CAMPAIGN_MISSION) &&
        pKindByMission[nMission] >= 0)
        if (std::unique_ptr<CObjective> pObjective = CreateObjective(pKindByMission[nMission]))
            aOffers.Add(pObjective.release());
    for (CObjective* pObjective : aOffers)
        pObjective->SetOffer(m_eType, static_cast<int>(nMission));
    return aOffers;
}

void CFraction::AddTypeToPool(int nUnitType)
{
    if (!gpMissionManager)
        return;
    SPoolEntryCreateInfo info;
    info.nUnitType = nUnitType;
    info.nSoldiers = -1;
    // Without a first form the entry has no upgrade ceilings.
    if (const CFormData* pFirst = gpMissionManager->GetForm(0))
    {
        info.nMaxWeaponryLevel = pFirst->GetMaxWeaponryLevel();
        info.nMaxArmourLevel = pFirst->GetMaxArmourLevel();
    }
    gpMissionManager->AddToUnitPool(info);
}

void CFraction::RemoveTypeFromPool(int nUnitType)
{
    if (gpMissionManager)
        gpMissionManager->RemovePoolEntryOfType(nUnitType);
}

// Meant to be called every turn: the tests on the hero's past service and on the player's present
// heroes keep him from being given twice.
void CFraction::GiveFractionHero(int nHeroType, int nFormType) const
{
    CMissionManager* pManager = gpMissionManager;
    CHero* pHero = GetHeroByUnitType(nHeroType);
    // The form count is tested here because the first form is read further down for its ceilings,
    // with no null test there.
    if (m_nInfluence < MAX_INFLUENCE || !pManager || !pHero || pManager->GetFormCount() == 0 ||
        pManager->HasHeroServed(pHero))
        return;
    for (const CHero* pLeader : pManager->GetPlayerHeroes(false))
        if (static_cast<int>(pLeader->m_Properties.m_eType) == nHeroType)
            return;
    const CFormData* pFirst = pManager->GetForm(0);
    SFormCreateInfo info;
    info.eUnitType = static_cast<EGYSEGTIPUS>(nFormType);
    info.pCaptain = pHero;
    info.nMaxWeaponryLevel = pFirst->GetMaxWeaponryLevel();
    info.nMaxArmourLevel = pFirst->GetMaxArmourLevel();
    info.nSoldiers = -1;
    pManager->MoveFormToReserve(pManager->CreateForm(info));
}

int CFraction::TimesPercent(int nValue, int nPercent)
{
    // Multiplied in 64 bits and then narrowed, because overflow in a plain int product would be
    // undefined. 99 at 105 percent is 10395 and gives 103; 30000000 at 105 percent wraps to
    // -1144967296 and gives -11449672.
    const auto nProduct = static_cast<std::int32_t>(static_cast<std::int64_t>(nValue) * nPercent);
    return nProduct / 100;
}
