// CMissionManager: the campaign stream, its 39 stored steps and the reader's version gates, and
// the load that changes nothing when it fails.
#include "system/campaign/MissionManager.h"

#include "system/campaign/CampaignStreamReads.h"
#include "system/campaign/Relic.h"
#include "system/campaign/objectives/Objective.h"
#include "system/core/GameShell.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/Logger.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/UnitTexts.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{
// Every entry of a list takes at least one bit of the stream, so no count may pass the bits
// left; each entry's own reads fail when the data ends.
constexpr std::uint64_t MIN_ENTRY_BITS = 1;
const char* const STREAM_STEP = "CMissionManager::Serialize";

// A failed check throws its source line, which Serialize turns into its failure text.
void Check(bool bPassed, int nLine)
{
    // The number travels as a bare int, and helpers take it from their caller, so the failure text
    // points at the stored step and not at the helper.
    if (!bPassed)
        throw nLine;
}

int ReadCount(CSLBuffer& buffer, int nLine)
{
    int nCount = 0;
    // A negative count is refused before the cast, which would turn it into a huge unsigned
    // number. RequireCount then holds the count against the bits left, before a caller loops over
    // it.
    Check(buffer.GetInt(nCount) && nCount >= 0, nLine);
    RequireCount(buffer, static_cast<std::uint64_t>(nCount), MIN_ENTRY_BITS, STREAM_STEP);
    return nCount;
}

void CheckMarker(CSLBuffer& buffer, int nLine)
{
    Check(CheckSerializeMarker(buffer), nLine);
}

int CaptainType(const CFormData* pForm)
{
    const CEgysegtulajdonsag* pHero = pForm->GetFormMapData().m_pHeroTemplate;
    return pHero ? static_cast<int>(pHero->m_eType) : -1;
}

// The captain's type (as int, or as u32 for the fortification), then his record.
void StoreHeroRecord(CSLBuffer& buffer, int nType, bool bTypeAsULong, int nLine)
{
    CHero* pHero = GetHeroByUnitType(nType);
    Check(pHero != nullptr, nLine);
    if (bTypeAsULong)
        buffer.PutULong(static_cast<ULONG>(nType));
    else
        buffer.PutInt(nType);
    pHero->Serialize(buffer);
}

void LoadHeroRecordOfType(CSLBuffer& buffer, ULONG nType, int nLine)
{
    // The record is read straight into the shared roster hero, not into a copy, which is why
    // LoadMissionManager takes a snapshot first.
    CHero* pHero = GetHeroByUnitType(static_cast<int>(nType));
    Check(pHero != nullptr, nLine);
    pHero->Serialize(buffer);
    // A record of another type would leave the roster without its hero of this one.
    Check(pHero->m_Properties.m_eType == nType, nLine);
}

void LoadHeroRecord(CSLBuffer& buffer, int nLine)
{
    ULONG nType = 0;
    Check(buffer.GetULong(nType), nLine);
    LoadHeroRecordOfType(buffer, nType, nLine);
}

void StoreCaptains(CSLBuffer& buffer, const AArray<CFormData*>& aForms, bool bCounted, bool bTypeAsULong,
                   int nLine)
{
    // The count covers just the forms that pass the same CaptainType test as the loop below: five
    // forms with two captains store 2 and then two records. The captains of m_aForms go uncounted
    // and are closed by CAPTAINS_END_MARK instead.
    if (bCounted)
    {
        const auto nCaptains = std::count_if(aForms.begin(), aForms.end(),
                                             [](const CFormData* p) { return CaptainType(p) >= 0; });
        buffer.PutInt(static_cast<int>(nCaptains));
    }
    for (const CFormData* pForm : aForms)
        if (CaptainType(pForm) >= 0)
            StoreHeroRecord(buffer, CaptainType(pForm), bTypeAsULong, nLine);
}

void LoadCountedCaptains(CSLBuffer& buffer, int nLine)
{
    const int nCount = ReadCount(buffer, nLine);
    for (int i = 0; i < nCount; ++i)
        LoadHeroRecord(buffer, nLine);
}

void StoreForms(CSLBuffer& buffer, const AArray<CFormData*>& aForms)
{
    buffer.PutInt(aForms.GetCount());
    for (CFormData* pForm : aForms)
        pForm->Serialize(buffer);
}

// Each form joins the list before it is read, so a failed read leaves nothing unowned.
void LoadForms(CSLBuffer& buffer, AArray<CFormData*>& aForms, int nLine)
{
    const int nCount = ReadCount(buffer, nLine);
    for (int i = 0; i < nCount; ++i)
    {
        CFormData* pForm = new CFormData();
        aForms.Add(pForm);
        pForm->Serialize(buffer);
    }
}

void StoreObjectiveRecord(CSLBuffer& buffer, CObjective* pObjective)
{
    // The kind goes ahead of the record because the reader must know which class to create, or
    // which offer to look up, before it can read on.
    buffer.PutULong(static_cast<ULONG>(pObjective->GetKind()));
    pObjective->Serialize(buffer);
}

void StoreObjectives(CSLBuffer& buffer, const AArray<CObjective*>& aObjectives)
{
    buffer.PutInt(aObjectives.GetCount());
    for (CObjective* pObjective : aObjectives)
        StoreObjectiveRecord(buffer, pObjective);
}

// A kind without a class cannot be skipped: its record stores no length.
void LoadNewObjectives(CSLBuffer& buffer, AArray<CObjective*>& aObjectives, int nLine)
{
    const int nCount = ReadCount(buffer, nLine);
    for (int i = 0; i < nCount; ++i)
    {
        ULONG nKind = 0;
        Check(buffer.GetULong(nKind), nLine);
        // A kind out of range becomes -1 before the narrowing to int, so a huge value is not cast
        // to some other number. The check after it turns a missing class into a failed load.
        std::unique_ptr<CObjective> pObjective =
            CreateObjective(nKind < OBJECTIVE_KIND_COUNT ? static_cast<int>(nKind) : -1);
        Check(pObjective != nullptr, nLine);
        // Added while the unique_ptr still owns it and released only then: a throwing Add loses
        // nothing, and a throwing Serialize leaves the objective to the owner of the list.
        aObjectives.Add(pObjective.get());
        pObjective.release()->Serialize(buffer);
    }
}

void StoreRoster(CSLBuffer& buffer)
{
    if (gpGameShell)
        gpGameShell->SerializeHeroRoster(buffer);
    else
        buffer.PutInt(0);
}

void LoadRoster(CSLBuffer& buffer, int nLine)
{
    if (gpGameShell)
    {
        gpGameShell->SerializeHeroRoster(buffer);
        return;
    }
    int nCount = 0;
    // Without a roster there is nowhere to put hero records, so a stream that holds some fails
    // here.
    Check(buffer.GetInt(nCount) && nCount == 0, nLine);
}

// What the stream writes into process-wide objects: the relics' carriers and the roster
// heroes' records, taken before a load so that a failed one can give them back. Each hero is
// kept by his place in the roster, as a failed record may have changed anything of his.
class CProcessWideSnapshot
{
public:
    CProcessWideSnapshot()
    {
        for (int i = 0; i < CRelic::COUNT; ++i)
            m_apCarriers[static_cast<size_t>(i)] = GetGlobalRelic(i).GetHero();
        const int nHeroes = gpGameShell ? gpGameShell->GetHeroCount() : 0;
        for (int i = 0; i < nHeroes; ++i)
        {
            CSLMemBuffer record(true, false);
            // The record is made by the hero's own Serialize, so the snapshot covers what a stream
            // record covers. The bytes are copied out below because the buffer ends with the loop
            // pass.
            gpGameShell->GetHero(i)->Serialize(record);
            record.Flush();
            m_aHeroes.emplace_back(record.GetData(), record.GetData() + record.GetLength());
        }
    }

    void Restore()
    {
        // Expects the roster to have the same heroes at the same places as when the snapshot was
        // taken, and gpMissionManager to point at the old manager again.
        for (int i = 0; i < CRelic::COUNT; ++i)
            GetGlobalRelic(i).RestoreHero(m_apCarriers[static_cast<size_t>(i)]);
        for (size_t i = 0; i < m_aHeroes.size(); ++i)
        {
            CSLMemBuffer record(false, false);
            record.SetData(m_aHeroes[i].data(), static_cast<ULONG>(m_aHeroes[i].size()));
            // One hero who cannot be read back is logged and the rest are still restored; an
            // exception leaving here would break off the caller's own failure path.
            try
            {
                gpGameShell->GetHero(static_cast<int>(i))->Serialize(record);
            }
            catch (...)
            {
                CoreLog(LOG_KERNEL, 0, "MissionManager: roster hero %zu could not be given back", i);
            }
        }
    }

private:
    std::array<CHero*, CRelic::COUNT> m_apCarriers{};
    std::vector<std::vector<BYTE>> m_aHeroes;
};
} // namespace

ULONG CampaignStreamVersion()
{
    return gpMissionManager ? gpMissionManager->GetSaveVersion()
                            : static_cast<ULONG>(CMissionManager::SAVE_VERSION);
}

void SerializeHeroRef(CSLBuffer& buffer, CHero*& pHero)
{
    // Stores a reference and not the hero's record: a bool for his presence, then his unit type if
    // there is one. Loading looks the type up among the existing heroes, so the result is the
    // shared hero, and pHero is null when the bool was false.
    if (buffer.IsStoring())
    {
        buffer.PutBool(pHero != nullptr);
        if (pHero)
            buffer.PutULong(static_cast<ULONG>(pHero->m_Properties.m_eType));
        return;
    }
    bool bPresent = false;
    RequireRead(buffer.GetBool(bPresent), "SerializeHeroRef");
    pHero = nullptr;
    if (!bPresent)
        return;
    ULONG nType = 0;
    RequireRead(buffer.GetULong(nType), "SerializeHeroRef");
    pHero = GetHeroByUnitType(static_cast<int>(nType));
}

void CMissionManager::Serialize(CSLBuffer& buffer)
{
    ClearTurnRecords();
    // The records inside read the version and the forms from the manager being streamed.
    CMissionManager* pPrevious = gpMissionManager;
    gpMissionManager = this;
    struct SRestore
    {
        CMissionManager* pManager;
        // Runs on every way out of Serialize, exceptions included, and puts back the manager that
        // was current before the call.
        ~SRestore() { gpMissionManager = pManager; }
    } restore{pPrevious};
    try
    {
        if (buffer.IsStoring())
        {
            // A manager loaded from an older save still holds that save's version, but the records
            // written now must take the current layout.
            m_nLoadedVersion = SAVE_VERSION;
            Store(buffer);
        }
        else
            Load(buffer);
    }
    catch (int nLine)
    {
        // Whatever goes wrong leaves as a CString, the one type LoadMissionManager catches, so the
        // number of a failed check is turned into text here.
        CString sText;
        sText.Format("MissionManager::%d ", nLine);
        throw sText;
    }
    catch (const CString&)
    {
        throw;
    }
    catch (...)
    {
        throw CString("Unexpected exception in CMissionManager::Serialize");
    }
}

void CMissionManager::Store(CSLBuffer& buffer)
{
    // The order of these steps is the stream's format, and Load walks through the same one. A
    // field added to it needs a raised SAVE_VERSION and a matching gate in the reader, or older
    // saves are read out of step.
    WriteSerializeMarker(buffer);
    StoreRelicsAndForms(buffer);
    StoreHeroesAndFractions(buffer);
    StoreObjectives(buffer);
    StoreReservesAndLater(buffer);
    WriteSerializeMarker(buffer);
}

void CMissionManager::StoreRelicsAndForms(CSLBuffer& buffer)
{
    buffer.PutInt(m_nGold);
    buffer.PutByte(m_nFaith);
    SerializeHeroRef(buffer, m_pMainHero);
    buffer.PutInt(m_aRelics.GetCount());
    for (CRelic* pRelic : m_aRelics)
        pRelic->Serialize(buffer);
    buffer.PutInt(m_aOwnedRelics.GetCount());
    // Relics are referred to by their index in m_aRelics, as pointers mean nothing in another run.
    for (CRelic* pRelic : m_aOwnedRelics)
        buffer.PutInt(FindRelicIndex(pRelic));
    WriteSerializeMarker(buffer);
    buffer.PutUInt(static_cast<UINT>(m_aSelectedForms.GetCount()));
    for (int nIndex : m_aSelectedForms)
        buffer.PutBlock(&nIndex, sizeof(nIndex));
    ::StoreForms(buffer, m_aForms);
    buffer.PutInt(m_aUnitPool.GetCount());
    for (CUnitPoolData& entry : m_aUnitPool)
        entry.Serialize(buffer);
    WriteSerializeMarker(buffer);
    StoreCaptains(buffer, m_aForms, false, false, __LINE__);
    // Ends the uncounted captains. The reader meets it in the place of a hero type, so it must
    // differ from the type of any captain.
    buffer.PutULong(CAPTAINS_END_MARK);
}

void CMissionManager::StoreHeroesAndFractions(CSLBuffer& buffer)
{
    WriteSerializeMarker(buffer);
    buffer.PutInt(static_cast<int>(m_mapHeroHistory.size()));
    for (const auto& [pConstHero, bReleased] : m_mapHeroHistory)
    {
        CHero* pHero = pConstHero;
        SerializeHeroRef(buffer, pHero);
        buffer.PutBool(bReleased);
    }
    m_UnitDataStore.Serialize(buffer);
    buffer.PutInt(m_nMissionIndex);
    WriteSerializeMarker(buffer);
    for (auto& pFraction : m_apFractions)
        pFraction->Serialize(buffer);
    WriteSerializeMarker(buffer);
}

void CMissionManager::StoreObjectives(CSLBuffer& buffer)
{
    buffer.PutInt(static_cast<int>(m_mapFractionMissions.size()));
    for (const auto& [nFraction, aObjectives] : m_mapFractionMissions)
    {
        buffer.PutULong(nFraction);
        ::StoreObjectives(buffer, aObjectives);
    }
    WriteSerializeMarker(buffer);
    ::StoreObjectives(buffer, m_aOfferedMissions);
    WriteSerializeMarker(buffer);
    ::StoreObjectives(buffer, m_aMissionHistory);
    buffer.PutBool(m_bBattleWon);
    WriteSerializeMarker(buffer);
}

void CMissionManager::StoreReservesAndLater(CSLBuffer& buffer)
{
    buffer.PutBool(m_pMissionDesc != nullptr);
    if (m_pMissionDesc)
        m_pMissionDesc->Serialize(buffer);
    ::StoreForms(buffer, m_aReserveForms);
    buffer.PutULong(static_cast<ULONG>(m_eServedFraction));
    WriteSerializeMarker(buffer);
    StoreCaptains(buffer, m_aReserveForms, true, false, __LINE__);
    buffer.PutULong(m_nNoticeFlags);
    m_NoticeHandler.Serialize(buffer);
    buffer.PutInt(m_nCampaignMissionIndex);
    buffer.PutULong(static_cast<ULONG>(m_eBattleKind));
    buffer.PutByte(m_nMaxCaptainCount);
    buffer.PutByte(m_nCaptainCount);
    buffer.PutInt(m_aAvailableHeroes.GetCount());
    for (CHero* pHero : m_aAvailableHeroes)
        buffer.PutULong(static_cast<ULONG>(pHero->m_Properties.m_eType));
    buffer.PutInt(m_nRatingPoints);
    buffer.PutBool(m_bFortificationBought);
    ::StoreForms(buffer, m_aFortificationForms);
    StoreCaptains(buffer, m_aFortificationForms, true, true, __LINE__);
    buffer.PutInt(m_nStartMission);
    buffer.PutULong(m_nMachineLevel);
    StoreRoster(buffer);
    buffer.PutULong(static_cast<ULONG>(m_nDifficulty));
    buffer.PutInt(m_aSoldRelics.GetCount());
    for (CRelic* pRelic : m_aSoldRelics)
        buffer.PutInt(FindRelicIndex(pRelic));
}

void CMissionManager::Load(CSLBuffer& buffer)
{
    const ULONG nVersion = m_nLoadedVersion;
    CheckMarker(buffer, __LINE__);
    // Streams below version 5 hold one more number at this point; it is read to get past it and
    // then dropped.
    if (nVersion < 5)
    {
        ULONG nDropped = 0;
        Check(buffer.GetULong(nDropped), __LINE__);
    }
    LoadRelics(buffer);
    LoadForms(buffer);
    LoadHeroHistory(buffer);
    LoadFractionMissions(buffer);
    LoadTakenAndHistory(buffer);
    LoadDescriptionAndReserves(buffer, nVersion);
    LoadNoticesAndHeroes(buffer, nVersion);
    LoadFortificationAndLater(buffer, nVersion);
    if (nVersion >= 7)
        CheckMarker(buffer, __LINE__);
}

CRelic* CMissionManager::RelicAtStoredIndex(int nIndex, int nLine) const
{
    // -1 is allowed and gives no relic, which the callers skip. With 10 relics the range is -1 to
    // 9; any other index fails the load instead of reaching past the list.
    Check(nIndex >= -1 && nIndex < m_aRelics.GetCount(), nLine);
    return nIndex < 0 ? nullptr : m_aRelics[nIndex];
}

void CMissionManager::LoadRelics(CSLBuffer& buffer)
{
    int nGold = 0;
    BYTE nFaith = 0;
    Check(buffer.GetInt(nGold) && buffer.GetByte(nFaith), __LINE__);
    // Values out of range are clamped and not refused: a stored -50 gold becomes 0, and faith
    // above MAX_FAITH becomes MAX_FAITH.
    m_nGold = std::max(0, nGold);
    m_nFaith = std::min(nFaith, static_cast<BYTE>(MAX_FAITH));
    SerializeHeroRef(buffer, m_pMainHero);
    int nRelics = 0;
    Check(buffer.GetInt(nRelics), __LINE__);
    // The relics are existing objects read in place, so the stream must hold exactly as many; one
    // more or fewer would throw the later reads out of step.
    if (nRelics != m_aRelics.GetCount())
        throw CString("Relics cannot be loaded!");
    for (CRelic* pRelic : m_aRelics)
        pRelic->Serialize(buffer);
    m_aOwnedRelics.RemoveAll();
    const int nOwned = ReadCount(buffer, __LINE__);
    for (int i = 0; i < nOwned; ++i)
    {
        int nIndex = 0;
        Check(buffer.GetInt(nIndex), __LINE__);
        if (CRelic* pRelic = RelicAtStoredIndex(nIndex, __LINE__))
            m_aOwnedRelics.Add(pRelic);
    }
}

void CMissionManager::LoadForms(CSLBuffer& buffer)
{
    CheckMarker(buffer, __LINE__);
    RemoveAllForms();
    UINT nSelected = 0;
    Check(buffer.GetUInt(nSelected), __LINE__);
    RequireCount(buffer, nSelected, MIN_ENTRY_BITS, STREAM_STEP);
    // The indices come ahead of the forms they point to, so they are parked here until m_aForms
    // has been read and SelectForm can use them.
    AArray<int> aSelected;
    for (UINT i = 0; i < nSelected; ++i)
    {
        int nIndex = 0;
        Check(buffer.GetBlock(&nIndex, sizeof(nIndex)), __LINE__);
        aSelected.Add(nIndex);
    }
    ::LoadForms(buffer, m_aForms, __LINE__);
    for (int nIndex : aSelected)
        Check(SelectForm(nIndex), __LINE__);
    while (m_aUnitPool.GetCount() > 0)
        RemovePoolEntryAt(m_aUnitPool.GetCount() - 1);
    const int nPool = ReadCount(buffer, __LINE__);
    for (int i = 0; i < nPool; ++i)
    {
        CUnitPoolData entry;
        entry.Serialize(buffer);
        m_aUnitPool.Add(entry);
    }
    CheckMarker(buffer, __LINE__);
    // Ends at the mark or, by a failed read, at the end of the data, so a stream without the mark
    // cannot loop for good.
    for (;;)
    {
        ULONG nType = 0;
        Check(buffer.GetULong(nType), __LINE__);
        if (nType == CAPTAINS_END_MARK)
            break;
        LoadHeroRecordOfType(buffer, nType, __LINE__);
    }
}

void CMissionManager::LoadHeroHistory(CSLBuffer& buffer)
{
    CheckMarker(buffer, __LINE__);
    m_mapHeroHistory.clear();
    const int nHistory = ReadCount(buffer, __LINE__);
    for (int i = 0; i < nHistory; ++i)
    {
        CHero* pHero = nullptr;
        bool bReleased = false;
        SerializeHeroRef(buffer, pHero);
        Check(buffer.GetBool(bReleased), __LINE__);
        SetHeroHistory(pHero, bReleased);
    }
    m_UnitDataStore.Serialize(buffer);
    Check(buffer.GetInt(m_nMissionIndex), __LINE__);
    CheckMarker(buffer, __LINE__);
    for (auto& pFraction : m_apFractions)
        pFraction->Serialize(buffer);
    CheckMarker(buffer, __LINE__);
}

void CMissionManager::LoadFractionMissions(CSLBuffer& buffer)
{
    // The map holds raw pointers, so the objectives are deleted before it is cleared; clear alone
    // would leak them.
    DeleteFractionMissions();
    m_mapFractionMissions.clear();
    const int nEntries = ReadCount(buffer, __LINE__);
    for (int i = 0; i < nEntries; ++i)
    {
        ULONG nFraction = 0;
        Check(buffer.GetULong(nFraction) && nFraction < FRACTION_COUNT, __LINE__);
        AArray<CObjective*>& aObjectives = m_mapFractionMissions[nFraction];
        // For a fraction listed twice operator[] returns the list filled earlier, so its
        // objectives are deleted before the second set is read.
        DeleteObjectives(aObjectives);
        LoadNewObjectives(buffer, aObjectives, __LINE__);
    }
}

void CMissionManager::LoadTakenAndHistory(CSLBuffer& buffer)
{
    CheckMarker(buffer, __LINE__);
    // These pointers belong to the fraction lists, so the list is emptied without deleting. That
    // is also why LoadFractionMissions runs first: each record here is read over the offer found
    // there, and no new objective is created.
    m_aOfferedMissions.RemoveAll();
    const int nTaken = ReadCount(buffer, __LINE__);
    for (int i = 0; i < nTaken; ++i)
    {
        ULONG nKind = 0;
        Check(buffer.GetULong(nKind), __LINE__);
        // Only an offer of a fraction can be taken on.
        CObjective* pObjective =
            nKind < OBJECTIVE_KIND_COUNT ? FindFractionMission(static_cast<int>(nKind)) : nullptr;
        Check(pObjective != nullptr, __LINE__);
        pObjective->Serialize(buffer);
        m_aOfferedMissions.Add(pObjective);
    }
    CheckMarker(buffer, __LINE__);
    DeleteObjectives(m_aMissionHistory);
    LoadNewObjectives(buffer, m_aMissionHistory, __LINE__);
    Check(buffer.GetBool(m_bBattleWon), __LINE__);
}

void CMissionManager::LoadDescriptionAndReserves(CSLBuffer& buffer, ULONG nVersion)
{
    CheckMarker(buffer, __LINE__);
    m_pMissionDesc.reset();
    bool bDescription = false;
    Check(buffer.GetBool(bDescription), __LINE__);
    if (bDescription)
    {
        m_pMissionDesc = std::make_unique<CMissionDesc>();
        m_pMissionDesc->Serialize(buffer);
    }
    DeleteForms(m_aReserveForms);
    // An older stream has neither reserves nor a served fraction: the reserves stay empty and the
    // fraction keeps the value taken over from the former manager.
    if (nVersion >= 4)
    {
        ::LoadForms(buffer, m_aReserveForms, __LINE__);
        ULONG nServed = 0;
        // FRACTION_NONE is accepted here, as the campaign may serve no fraction, while the mission
        // lists need a real one below FRACTION_COUNT.
        Check(buffer.GetULong(nServed) && nServed <= FRACTION_NONE, __LINE__);
        m_eServedFraction = static_cast<EFractionType>(nServed);
    }
    CheckMarker(buffer, __LINE__);
}

void CMissionManager::LoadNoticesAndHeroes(CSLBuffer& buffer, ULONG nVersion)
{
    // Each gate names the first version that holds its fields. A version 8 stream gives the
    // captains and the notice flags, while the battle kind, the captain counts and the available
    // heroes keep what TakeUnreadFieldsFrom copied.
    if (nVersion >= 7)
        LoadCountedCaptains(buffer, __LINE__);
    if (nVersion >= 8)
        Check(buffer.GetULong(m_nNoticeFlags), __LINE__);
    if (nVersion >= 9)
        m_NoticeHandler.Serialize(buffer);
    if (nVersion >= 10)
    {
        ULONG nKind = 0;
        Check(buffer.GetInt(m_nCampaignMissionIndex) && buffer.GetULong(nKind), __LINE__);
        m_eBattleKind = static_cast<int>(nKind);
    }
    if (nVersion < 11)
        return;
    m_aAvailableHeroes.RemoveAll();
    Check(buffer.GetByte(m_nMaxCaptainCount) && buffer.GetByte(m_nCaptainCount), __LINE__);
    const int nHeroes = ReadCount(buffer, __LINE__);
    for (int i = 0; i < nHeroes; ++i)
    {
        ULONG nType = 0;
        Check(buffer.GetULong(nType), __LINE__);
        AddAvailableHero(GetHeroByUnitType(static_cast<int>(nType)));
    }
}

void CMissionManager::LoadFortificationAndLater(CSLBuffer& buffer, ULONG nVersion)
{
    if (nVersion >= 14)
        Check(buffer.GetInt(m_nRatingPoints) && m_nRatingPoints >= 0, __LINE__);
    // Reset outside the gate: after a stream below version 15 the campaign has no fortification,
    // whatever the manager held.
    m_bFortificationBought = false;
    DeleteForms(m_aFortificationForms);
    if (nVersion >= 15)
    {
        Check(buffer.GetBool(m_bFortificationBought), __LINE__);
        ::LoadForms(buffer, m_aFortificationForms, __LINE__);
        LoadCountedCaptains(buffer, __LINE__);
    }
    if (nVersion >= 17)
        Check(buffer.GetInt(m_nStartMission) && buffer.GetULong(m_nMachineLevel), __LINE__);
    if (nVersion >= 18)
        LoadRoster(buffer, __LINE__);
    if (nVersion >= 19)
    {
        // Read even when it is not used, or the sold relics behind it would be read from the wrong
        // place.
        ULONG nDifficulty = 0;
        Check(buffer.GetULong(nDifficulty), __LINE__);
        // In the first mission the difficulty chosen before the load stays.
        if (m_nStartMission != m_nMissionIndex)
            m_nDifficulty = static_cast<int>(nDifficulty);
    }
    if (nVersion < 20)
        return;
    m_aSoldRelics.RemoveAll();
    const int nSold = ReadCount(buffer, __LINE__);
    for (int i = 0; i < nSold; ++i)
    {
        int nIndex = 0;
        Check(buffer.GetInt(nIndex), __LINE__);
        if (CRelic* pRelic = RelicAtStoredIndex(nIndex, __LINE__))
            m_aSoldRelics.Add(pRelic);
    }
}

void CMissionManager::TakeUnreadFieldsFrom(const CMissionManager& other)
{
    // Gives a fresh manager the former values of what an old stream may lack, such as the sold
    // relics below version 20, and of what the stream does not hold at all, such as m_bAutoSave.
    // It runs before Serialize, so whatever is read replaces the copy. A newly gated field needs
    // its line here too if it is to keep its value when an old save is loaded.
    m_aSoldRelics = other.m_aSoldRelics;
    m_nDifficulty = other.m_nDifficulty;
    m_nMachineLevel = other.m_nMachineLevel;
    m_bAutoSave = other.m_bAutoSave;
    m_mapOriginalFormSizes = other.m_mapOriginalFormSizes;
    m_sCustomBattleTitle = other.m_sCustomBattleTitle;
    m_bTutorial = other.m_bTutorial;
    m_eServedFraction = other.m_eServedFraction;
    m_nNoticeFlags = other.m_nNoticeFlags;
    m_nCampaignMissionIndex = other.m_nCampaignMissionIndex;
    m_eBattleKind = other.m_eBattleKind;
    m_nMaxCaptainCount = other.m_nMaxCaptainCount;
    m_nCaptainCount = other.m_nCaptainCount;
    m_aAvailableHeroes = other.m_aAvailableHeroes;
    m_nRatingPoints = other.m_nRatingPoints;
    m_aHeroTitles = other.m_aHeroTitles;
    m_aCustomBattleForms = other.m_aCustomBattleForms;
    m_mapBattleForms = other.m_mapBattleForms;
}

bool LoadMissionManager(CSLBuffer& buffer, ULONG nVersion, CString* pError)
{
    CMissionManager* pOld = gpMissionManager;
    // The start mission goes in through the constructor, as TakeUnreadFieldsFrom does not copy it
    // and streams below version 17 do not hold it.
    auto pFresh = std::make_unique<CMissionManager>(pOld ? pOld->m_nStartMission : 0);
    if (pOld)
        pFresh->TakeUnreadFieldsFrom(*pOld);
    pFresh->m_nLoadedVersion = nVersion;
    // Taken while gpMissionManager is still the old manager, because the records look up their
    // version there.
    CProcessWideSnapshot snapshot;
    gpMissionManager = pFresh.get();
    try
    {
        pFresh->Serialize(buffer);
    }
    catch (const CString& sText)
    {
        // The old manager comes back before Restore, so that the hero records are read under the
        // same version they were taken with. The fresh manager is destroyed on return, and the
        // buffer is left partly read.
        gpMissionManager = pOld;
        snapshot.Restore();
        CoreLog(LOG_KERNEL, 0, "Campaign load failed: %s", sText.GetString());
        if (pError)
            *pError = sText;
        return false;
    }
    if (pOld)
    {
        // The battle save is moved only after the stream has been read in full; moved earlier, a
        // failed load would take it from the campaign that goes on.
        pFresh->m_pBattleSave = std::move(pOld->m_pBattleSave);
        pFresh->m_nBattleSaveSize = pOld->m_nBattleSaveSize;
    }
    // Deleted after the last use of its members. A caller holding a pointer to the old manager
    // must turn to gpMissionManager from here on.
    delete pOld;
    gpMissionManager = pFresh.release();
    gpMissionManager->RelinkOfferedMissions();
    // The loaded campaign's heroes are the ones its next battles start from.
    if (gpGameShell)
        gpGameShell->KeepHeroRecords();
    return true;
}
