#include "system/campaign/objectives/Objective.h"

#include "system/campaign/CampaignStreamReads.h"
#include "system/campaign/MissionManager.h"
#include "system/campaign/Relic.h"
#include "system/foundation/StringTable.h"
#include "system/foundation/time/RandomGenerator.h"

namespace
{
constexpr BYTE CAMPAIGN_CHANNEL = 2;
} // namespace

void CObjective::Serialize(CSLBuffer& buffer)
{
    if (buffer.IsStoring())
    {
        buffer.PutULong(static_cast<ULONG>(m_nState));
        buffer.PutULong(static_cast<ULONG>(m_eFraction));
        buffer.PutInt(m_nMissionIndex);
        buffer.PutULong(static_cast<ULONG>(m_nDifficulty));
    }
    else
        LoadFields(buffer);
    OnSerialized(buffer);
}

void CObjective::LoadFields(CSLBuffer& buffer)
{
    const ULONG nVersion = CampaignStreamVersion();
    if (nVersion <= 1)
    {
        bool bHolding = false;
        RequireRead(buffer.GetBool(bHolding), "CObjective::Serialize");
        m_nState = bHolding ? STATE_HOLDING : STATE_OPEN;
    }
    ULONG nValue = 0;
    if (nVersion >= 1)
    {
        RequireRead(buffer.GetULong(nValue), "CObjective::Serialize");
        m_nState = static_cast<int>(nValue);
    }
    m_eFraction = FRACTION_NONE;
    m_nMissionIndex = -1;
    if (nVersion >= 13)
    {
        RequireRead(buffer.GetULong(nValue), "CObjective::Serialize");
        if (nValue > FRACTION_NONE)
            throw CString("CObjective::Serialize: fraction out of range");
        m_eFraction = static_cast<EFractionType>(nValue);
        RequireRead(buffer.GetInt(m_nMissionIndex), "CObjective::Serialize");
    }
    if (nVersion >= 21)
    {
        RequireRead(buffer.GetULong(nValue), "CObjective::Serialize");
        m_nDifficulty = static_cast<int>(nValue);
    }
}

CString CObjective::GetDifficultyText() const
{
    if (m_nDifficulty < 0 || m_nDifficulty >= static_cast<int>(std::size(DIFFICULTY_TEXTS)))
        return CString();
    return LoadDllString(static_cast<UINT>(DIFFICULTY_TEXTS[m_nDifficulty]));
}

void CObjective::SetOffer(EFractionType eFraction, int nMissionIndex)
{
    m_eFraction = eFraction;
    m_nMissionIndex = nMissionIndex;
}

void CObjective::SetState(int nState)
{
    m_nState = nState;
    if (nState == STATE_ACCOMPLISHED || nState == STATE_FAILED)
        m_aMarkers.RemoveAll();
}

void CObjective::CopyFrom(const CObjective& other)
{
    m_eKind = other.m_eKind;
    m_sTitle = other.m_sTitle;
    m_sDescription = other.m_sDescription;
    m_mapSetupEntries = other.m_mapSetupEntries;
    m_aMapPoints = other.m_aMapPoints;
    m_aExcludingKinds = other.m_aExcludingKinds;
    m_aMarkers = other.m_aMarkers;
    m_nState = other.m_nState;
    m_nDifficulty = other.m_nDifficulty;
    m_eFraction = other.m_eFraction;
    m_nMissionIndex = other.m_nMissionIndex;
}

void CObjective::AddRelicCandidate(AArray<CRelic*>& aCandidates, CRelic* pRelic)
{
    if (!pRelic || !gpMissionManager || gpMissionManager->IsRelicOwned(pRelic) || pRelic->GetHero() ||
        gpMissionManager->IsRelicSold(pRelic))
        return;
    aCandidates.AddUnique(pRelic);
}

void CObjective::GiveRandomRelic(const AArray<CRelic*>& aCandidates)
{
    if (aCandidates.GetCount() == 0 || !gpMissionManager)
        return;
    const int nPick = CRandomGenerator::GetInstance().RandInt(CAMPAIGN_CHANNEL, aCandidates.GetCount(),
                                                              "Objective", __LINE__);
    gpMissionManager->AddRelic(aCandidates[nPick], false);
}
