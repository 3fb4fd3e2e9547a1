/*
 * Carries an objective from its catalogue row to its reward. ApplyRow fills the fixed part during
 * construction, SetOffer and SetState record what happens in the campaign, and GiveRowReward
 * finally pays out through gpMissionManager or takes influence away. Serialize stores the changing
 * part and reads older stream versions field by field. The relic helpers at the end are static and
 * serve the reward code at the top, which filters the candidates before it draws one.
 */
#include "system/campaign/objectives/Objective.h"

#include "system/campaign/CampaignStreamReads.h"
#include "system/campaign/MissionManager.h"
#include "system/campaign/Relic.h"
#include "system/campaign/objectives/ObjectiveCatalogue.h"
#include "system/gamedata/FormData.h"
#include "system/gamedata/NoticeHandler.h"
#include "system/scripting/ScriptFactory.h"
#include "system/foundation/StringTable.h"
#include "system/foundation/time/RandomGenerator.h"

namespace
{
constexpr BYTE CAMPAIGN_CHANNEL = 2;
constexpr int NIGHT_RAID_KINDS[] = {3, 4, 5};

void ChangeInfluence(const CMissionManager& manager, EFractionType eFraction, int nDelta)
{
    if (CFraction* pFraction = manager.GetFraction(eFraction))
        pFraction->ChangeInfluence(nDelta);
}

void GiveRelic(CMissionManager& manager, const SObjectiveReward& reward)
{
    // A direct relic takes precedence over the random list: once nRelic is set, the candidates are
    // not looked at, even if the relic isn't found.
    if (reward.nRelic != 0)
    {
        if (CRelic* pRelic = manager.FindRelicById(reward.nRelic))
            manager.AddRelic(pRelic, false);
        return;
    }
    // The first slot decides whether there is a list at all. Zeros in later slots are merely
    // skipped, so {1, 8, 4, 0, 0} gives at most three candidates.
    if (reward.aRandomRelics[0] == 0)
        return;
    AArray<CRelic*> aCandidates;
    for (int nRelic : reward.aRandomRelics)
        if (nRelic != 0)
            CObjective::AddRelicCandidate(aCandidates, manager.FindRelicById(nRelic));
    CObjective::GiveRandomRelic(aCandidates);
}

// A new form of the type in the reserve, with the ceilings the first form had before the
// reward; without a first form the ceilings are 0.
void GiveForm(CMissionManager& manager, int nUnitType, int nMaxWeaponryLevel, int nMaxArmourLevel)
{
    SFormCreateInfo info;
    info.eUnitType = static_cast<EGYSEGTIPUS>(nUnitType);
    info.nMaxWeaponryLevel = nMaxWeaponryLevel;
    info.nMaxArmourLevel = nMaxArmourLevel;
    info.nSoldiers = -1;
    CFormData* pForm = manager.CreateForm(info);
    if (!pForm)
        return;
    manager.MoveFormToReserve(pForm);
    manager.GetNoticeHandler().QueueNotice12();
}
} // namespace

// Appends to the excluding kinds and map points without clearing them, so it must run once per
// object, as the kind's constructor does. nPointCount must not exceed the two places in aPoints.
void CObjective::ApplyRow(const SObjectiveRow& row)
{
    m_sTitle = LoadDllString(row.nTitle);
    m_sDescription = LoadDllString(row.nDescription);
    m_nDifficulty = row.nDifficulty;
    if (row.nExcludedBy >= 0)
        m_aExcludingKinds.Add(static_cast<EObjectiveType>(row.nExcludedBy));
    for (int i = 0; i < row.nPointCount; ++i)
        m_aMapPoints.Add(CPoint(row.aPoints[i].x, row.aPoints[i].y));
}

// Works with the fraction named in the row, not with m_eFraction, so SetOffer has no say in whose
// influence moves. Does nothing without a mission manager.
void CObjective::GiveRowReward(const SObjectiveRow& row) const
{
    if (!gpMissionManager)
        return;
    CMissionManager& manager = *gpMissionManager;
    // An objective still open counts as not achieved: states 1 and 3 both cost the offering
    // fraction one influence, and none of the row's reward is given.
    if (!IsSuccess())
    {
        ChangeInfluence(manager, row.eOfferedBy, -1);
        return;
    }
    const SObjectiveReward& reward = row.reward;
    // Read before the influence moves, so a ceiling that this reward's own threshold raises
    // does not reach the new form.
    const CFormData* pFirst = manager.GetForm(0);
    const int nMaxWeaponryLevel = pFirst ? pFirst->GetMaxWeaponryLevel() : 0;
    const int nMaxArmourLevel = pFirst ? pFirst->GetMaxArmourLevel() : 0;
    ChangeInfluence(manager, row.eOfferedBy, reward.nInfluence);
    if (reward.eRival != FRACTION_NONE)
        ChangeInfluence(manager, reward.eRival, -1);
    if (reward.nGold != 0)
        manager.AddGold(reward.nGold);
    if (reward.nFaith != 0)
        manager.AddFaith(reward.nFaith);
    GiveRelic(manager, reward);
    if (reward.nFormUnitType >= 0)
        GiveForm(manager, reward.nFormUnitType, nMaxWeaponryLevel, nMaxArmourLevel);
    if (reward.bCaptainSlot)
        manager.AddToMaxCaptainCount(1);
}

AArray<IScriptBase*> CObjective::CreateRowScripts(const SObjectiveRow& row)
{
    AArray<IScriptBase*> aScripts;
    // A null script is left out, so the caller gets an empty array and never a null entry.
    if (IScriptBase* pScript = CreateScript(row.nScriptType))
        aScripts.Add(pScript);
    return aScripts;
}

// Replaces the catalogue's difficulty with one that depends on how many of the three kinds are
// offered. With kinds 3 and 5 offered, nTaken is 2 and the difficulty 1; all three give 2, while
// one, none or a missing manager gives 0.
void CObjective::RefreshNightRaidDifficulty()
{
    int nTaken = 0;
    for (int nKind : NIGHT_RAID_KINDS)
        if (gpMissionManager && gpMissionManager->IsMissionOffered(nKind))
            ++nTaken;
    m_nDifficulty = nTaken == 3 ? 2 : nTaken == 2 ? 1 : 0;
}

// The order written here (state, fraction, mission index, difficulty) must match the order
// LoadFields reads. OnSerialized runs last in both directions, so a kind's own data follows the
// common fields.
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
    // Version 0 holds just the bool and version 1 holds the bool followed by the number, so both
    // ifs run for version 1 and the number overwrites the state. From version 2 on the bool is
    // gone and must not be read.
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
    // Reset first, so that loading a stream older than version 13 leaves no offer behind from the
    // object's earlier use.
    m_eFraction = FRACTION_NONE;
    m_nMissionIndex = -1;
    if (nVersion >= 13)
    {
        RequireRead(buffer.GetULong(nValue), "CObjective::Serialize");
        // Checked before the cast to the enum. The value is unsigned, so a negative number written
        // to the stream arrives as a huge one and is refused too; 4, for no fraction, is accepted.
        if (nValue > FRACTION_NONE)
            throw CString("CObjective::Serialize: fraction out of range");
        m_eFraction = static_cast<EFractionType>(nValue);
        RequireRead(buffer.GetInt(m_nMissionIndex), "CObjective::Serialize");
    }
    // Older streams leave m_nDifficulty alone, so the value ApplyRow set from the catalogue stays
    // in force.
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

// Overwrites m_eKind as well, but the virtual methods still use the row of the object's own class.
// Both objects should therefore be of the same kind, as with one made by CreateSameKind.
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
    // The null test comes first because callers pass the result of FindRelicById unchecked.
    // AddUnique below keeps a relic named twice from getting a double chance.
    if (!pRelic || !gpMissionManager || gpMissionManager->IsRelicOwned(pRelic) || pRelic->GetHero() ||
        gpMissionManager->IsRelicSold(pRelic))
        return;
    aCandidates.AddUnique(pRelic);
}

void CObjective::GiveRandomRelic(const AArray<CRelic*>& aCandidates)
{
    // With every candidate filtered out there is nothing to draw from, so no relic is given and
    // the rest of the reward goes on.
    if (aCandidates.GetCount() == 0 || !gpMissionManager)
        return;
    const int nPick = CRandomGenerator::GetInstance().RandInt(CAMPAIGN_CHANNEL, aCandidates.GetCount(),
                                                              "Objective", __LINE__);
    gpMissionManager->AddRelic(aCandidates[nPick], false);
}
