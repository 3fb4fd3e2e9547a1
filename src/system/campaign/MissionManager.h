#pragma once
// CMissionManager: everything of a campaign that lasts between battles, reached through
// gpMissionManager: the player's forms in service, in reserve and of the fortification, the
// unit pool, captains and heroes, the ten relics, gold, faith and rating, the four fractions
// and the missions they offer, the current mission and its description, and the notices. Its
// one persistent form is Serialize, the campaign stream; LoadMissionManager reads a stream so
// that a failed load changes nothing.
//
// The class is spread over file pairs by concern: state and stream (MissionManager.cpp,
// MissionManagerStream.cpp), accessors, relics, captains, the unit pool with the machine
// level, the forms and their reserve, the prices and rules of the economy, and the heroes,
// learnable spells, missions taken on and turn records.

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"
#include "system/campaign/SaveSummary.h"
#include "system/campaign/fractions/Fraction.h"
#include "system/campaign/fractions/FractionType.h"
#include "system/campaign/fractions/ValueModifier.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/gamedata/FormData.h"
#include "system/gamedata/MapData.h"
#include "system/gamedata/MissionDesc.h"
#include "system/gamedata/NoticeHandler.h"
#include "system/gamedata/UnitDataStore.h"
#include "system/gamedata/UnitPoolData.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CForm;
class CHero;
class CObjective;
class CRelic;
struct SStartRow;
struct SWeaponDesc;

// The creation record of a unit pool entry, taken by value.
struct SPoolEntryCreateInfo
{
    int nUnitType = 0;
    BYTE nMaxWeaponryLevel = 0;
    BYTE nMaxArmourLevel = 0;
    int nSoldiers = 0; // 0 or less, or above the type's soldiers per form: the type's full size
    int nRank = 0;     // 0 to 10
    CString sFormationName = "fal";
    CHero* pCaptain = nullptr;
    bool bDefaultWeapons = true;
    SWeaponDesc* pWeapon1 = nullptr; // used when bDefaultWeapons is clear
    SWeaponDesc* pWeapon2 = nullptr;
    bool bCaptainDefaultWeapon = true;
    SWeaponDesc* pCaptainWeapon = nullptr; // used when bCaptainDefaultWeapon is clear
    CString sName;
    // Copied unchanged into the set-up record.
    int nPositionX = 0;
    int nPositionY = 0;
    bool bVisible = true;
    int nDirectionX = 0;
    int nDirectionY = 1;
    int nMorale = 0;
    int nTiredness = 0;
    bool bHumanHasControl = false;
};

// The creation record of a campaign form, taken by value by CreateForm.
struct SFormCreateInfo
{
    EGYSEGTIPUS eUnitType = 0;
    CHero* pCaptain = nullptr;
    // 0 to 4; a larger value is ignored and leaves the level at 0.
    int nWeaponryLevel = 0;
    int nArmourLevel = 0;
    int nMaxWeaponryLevel = 0;
    int nMaxArmourLevel = 0;
    int nSoldiers = 0;   // 0 or less, or above the type's soldiers per form: the type's full size
    int nRank = 0;       // 0 to 10
    int nExperience = 0; // 0 with a rank above 0: the rank's experience
    int nSetupValue = 6; // the formation type; 6 is the line
    bool bDefaultWeapons = true;
    SWeaponDesc* pWeapon1 = nullptr; // used when bDefaultWeapons is clear
    SWeaponDesc* pWeapon2 = nullptr;
    bool bCaptainDefaultWeapon = true;
    SWeaponDesc* pCaptainWeapon = nullptr; // used when bCaptainDefaultWeapon is clear and it is set
    CString sName;
    // Copied unchanged into the set-up record.
    int nPositionX = 0;
    int nPositionY = 0;
    bool bVisible = true;
    int nDirectionX = 0;
    int nDirectionY = 1;
    int nMorale = 0;
    int nTiredness = 0;
    bool bHumanHasControl = false;
};

// A new campaign's and the turn's help forms: the type's full size, the captain given, levels
// and experience 0, set-up value 0, default weapons, no name; the placement values the battle
// slot replaces.
SFormCreateInfo CampaignFormInfo(int nUnitType, CHero* pCaptain);

// The spell ids every form of the unit type has from its creation.
AArray<UINT> GetInnateSpellIds(int nUnitType);
// The ability type ids the hero may learn, by his unit type; empty for none.
AArray<UINT> GetLearnableHeroAbilities(const CHero* pHero);

// Orders the heroes of a campaign map by their unit type, so that the stream and every walk
// over the map have the same order in every process.
struct SHeroByUnitType
{
    bool operator()(const CHero* a, const CHero* b) const;
};

class CMissionManager : public ISerializable
{
public:
    // The version every campaign stream is written in.
    static constexpr int SAVE_VERSION = 21;
    static constexpr int MAX_FAITH = 10;
    static constexpr int FRACTION_COUNT = 4;
    static constexpr int LAST_CAMPAIGN_MISSION = 14;
    static constexpr int CUSTOM_BATTLE_MISSION = 200;
    static constexpr int SCENARIO_COUNT = 5;
    static constexpr BYTE NO_CAPTAIN_LIMIT = 255;
    static constexpr int START_DIFFICULTY = 2;
    static constexpr UINT START_MACHINE_LEVEL = 3;
    static constexpr int START_RATING = 10;
    static constexpr ULONG CAPTAINS_END_MARK = 565656;
    static constexpr UINT JOURNAL_TEXT_BASE = 3312;

    explicit CMissionManager(int nStartMission = 0);
    ~CMissionManager() override;
    CMissionManager(const CMissionManager&) = delete;
    CMissionManager& operator=(const CMissionManager&) = delete;

    // A new campaign: clears what a campaign gathers and keeps the start mission, the sold
    // relics, the difficulty, the machine level, the autosave switch, the unscaled form sizes,
    // the battle set-up, the custom battle's title and the loaded version.
    void ResetCampaign();

    // The whole campaign stream (39 steps; the reader's version is GetSaveVersion). A failure
    // throws its text: "MissionManager::<line> " for a check, a text unchanged, anything else
    // "Unexpected exception in CMissionManager::Serialize". Both turn records are emptied
    // first, so a stored or loaded campaign starts a fresh management visit.
    void Serialize(CSLBuffer& buffer) override;

    // Mission and battle
    int GetMissionIndex() const { return m_nMissionIndex; }
    void SetMissionIndex(int nIndex) { m_nMissionIndex = nIndex; }
    int GetStartMission() const { return m_nStartMission; }
    int GetCampaignMissionIndex() const { return m_nCampaignMissionIndex; }
    // True above mission 14: a scenario, a custom battle, or after the last mission.
    bool IsNonCampaignMission() const { return m_nMissionIndex > LAST_CAMPAIGN_MISSION; }
    // 0 campaign mission, 1 scenario, 2 custom or multiplayer battle.
    int GetBattleKind() const { return m_eBattleKind; }
    static int GetScenarioCount() { return SCENARIO_COUNT; }
    void SetBattleWon(bool bWon) { m_bBattleWon = bWon; }
    bool IsBattleWon() const { return m_bBattleWon; }
    // The version of the campaign stream being read; SAVE_VERSION once one is written.
    ULONG GetSaveVersion() const { return m_nLoadedVersion; }
    void SetSaveVersion(ULONG nVersion) { m_nLoadedVersion = nVersion; }
    CMapData& GetMapData() { return m_MapData; }

    // Notices, tutorial and rating
    bool HasFlags(DWORD nMask) const { return (m_nNoticeFlags & nMask) == nMask; }
    void SetFlags(DWORD nMask, bool bOn = true);
    bool IsTutorial() const { return m_bTutorial; }
    void SetTutorial(bool bTutorial) { m_bTutorial = bTutorial; }
    CNoticeHandler& GetNoticeHandler() { return m_NoticeHandler; }
    int GetRatingPoints() const { return m_nRatingPoints; }
    void AddRatingPoints(int nPoints);
    bool CanBuyFortification() const;
    bool IsFortificationClosed() const;
    bool IsAutoSave() const { return m_bAutoSave; }
    void SetAutoSave(bool bAutoSave) { m_bAutoSave = bAutoSave; }

    // Forms; the manager owns them. Index accessors answer null outside the list.
    int GetFormCount() const { return m_aForms.GetCount(); }
    CFormData* GetForm(int nIndex) const { return m_aForms.GetAtOrNull(nIndex); }
    void AddForm(CFormData* pForm) { m_aForms.Add(pForm); }
    void RemoveAllForms();
    int GetReserveFormCount() const { return m_aReserveForms.GetCount(); }
    CFormData* GetReserveForm(int nIndex) const { return m_aReserveForms.GetAtOrNull(nIndex); }
    void AddReserveForm(CFormData* pForm) { m_aReserveForms.Add(pForm); }
    int GetFortificationFormCount() const { return m_aFortificationForms.GetCount(); }
    CFormData* GetFortificationForm(int nIndex) const { return m_aFortificationForms.GetAtOrNull(nIndex); }
    void AddFortificationForm(CFormData* pForm) { m_aFortificationForms.Add(pForm); }
    const AArray<int>& GetSelectedForms() const { return m_aSelectedForms; }
    // False for an index outside the forms.
    bool SelectForm(int nIndex);

    // Money, faith and difficulty
    int GetGold() const { return m_nGold; }
    void AddGold(int nAmount);
    int GetFaith() const { return m_nFaith; }
    void AddFaith(int nDelta);
    // The faith after the main hero's spells have answered for the asking hero.
    int GetFaithFor(CHero* pTarget);
    // 0 easy, 1 normal, 2 hard, 3 very hard.
    int GetDifficulty() const { return m_nDifficulty; }
    void SetDifficulty(int nDifficulty) { m_nDifficulty = nDifficulty; }
    // The toughness the difficulty gives the computer's soldiers (1.0 for any other level).
    float GetHitPointMultiplier() const;
    float GetDamageMultiplier() const;

    // Fractions 0 Provance, 1 Normann, 2 Lorraine, 3 French; null for any other index.
    CFraction* GetFraction(int nFraction) const;
    EFractionType GetServedFraction() const { return m_eServedFraction; }

    // Missions the fractions offer and those taken on. The offers are owned per fraction; the
    // missions taken on are those very objects.
    AArray<CObjective*> GetOfferedMissions(int nFraction) const;
    // Adds an owned offer to the fraction's list.
    void AddFractionMission(int nFraction, std::unique_ptr<CObjective> pObjective);
    // Deletes every fraction's offers and empties the missions taken on.
    void RemoveAllFractionMissions();
    // Takes the offer on; false for an objective that no fraction offers.
    bool TakeOnMission(CObjective* pObjective);
    int GetTakenMissionCount() const { return m_aOfferedMissions.GetCount(); }
    CObjective* GetTakenMission(int nIndex) const { return m_aOfferedMissions.GetAtOrNull(nIndex); }
    // The first fraction (0 to 3) whose offers hold that object; 4 when none does.
    EFractionType FindFractionOfMission(const CObjective* pObjective) const;
    // The first offer of the kind, fractions in index order, each list in order.
    CObjective* FindFractionMission(int nKind) const;
    // The first mission taken on of the kind; null when none is.
    CObjective* FindOfferedMission(int nKind) const;
    // A mission's own side objectives in place of the last mission's: each kind offered by its
    // fraction for the current mission and taken on.
    void ReplaceMissionObjectives(const std::vector<int>& aKinds);
    int GetMissionHistoryCount() const { return m_aMissionHistory.GetCount(); }
    CObjective* GetMissionHistoryEntry(int nIndex) const { return m_aMissionHistory.GetAtOrNull(nIndex); }
    void AddMissionHistory(std::unique_ptr<CObjective> pObjective);

    // The current mission's description, built for the mission index when there is none yet.
    CMissionDesc* GetMissionDesc();
    // The description as it stands, none while nothing has asked for it: a save builds none.
    CMissionDesc* FindMissionDesc() const { return m_pMissionDesc.get(); }
    void SetMissionDesc(std::unique_ptr<CMissionDesc> pDesc);
    // A new description for the current mission index in place of the old one: the mission's
    // texts, objectives with their map points, form limit and markers; empty for an index
    // without a row.
    void GetMissionDescription();
    // Reads the current mission's battle set-up into the set-up holder and names its terrain;
    // false, with the holder as it was, for an index without files or a set-up that cannot be
    // read (both logged).
    bool LoadMissionMapData();
    // The battle set-up and terrain files of a mission index; empty for an index without them.
    static CString GetMissionSetupFile(int nMission);
    static CString GetMissionMapFile(int nMission);
    // Text ids of a mission (-1 the current one); 0 for an index without them.
    UINT GetMissionTitleId(int nMission = -1) const;
    UINT GetMissionDescriptionId(int nMission = -1) const;
    CString GetMissionTitleText(int nMission) const;
    // Texts of the current mission; empty where the tables have none. The loading texts are
    // the next mission's after a won battle.
    CString GetMissionName() const;
    CString GetLoadingText() const;
    CString GetMissionTitle() const;
    // Journal texts: the mission's, the main hero's story for the mission, a fraction band's
    // story, an objective kind's outcome.
    CString GetJournalText(int nMission) const;
    CString GetHeroJournalTitle(int nMission) const;
    CString GetHeroJournalText(int nMission) const;
    CString GetFractionBandTitle(int nFraction, int nBand) const;
    CString GetFractionBandText(int nFraction, int nBand) const;
    CString GetObjectiveResultText(int nKind, bool bAccomplished) const;
    // Pictures of the current mission; empty where the tables have none. The management
    // loading screen is the next mission's after a won battle.
    CString GetManagementLoadingScreen() const;
    CString GetBattleLoadingScreen() const;
    CString GetMissionMapPicture() const;
    CString GetJournalMapPicture() const;
    CString GetScenarioTroopsPicture() const;
    // True for a form of the human player in a campaign battle that was not made from one of
    // the campaign's forms: the map's own forms.
    bool IsMapProvidedForm(const CForm* pForm) const;
    // The battle being fought: campaign form index to the battle form made from it.
    const std::map<int, int>& GetBattleForms() const { return m_mapBattleForms; }
    void SetBattleForms(const std::map<int, int>& mapForms) { m_mapBattleForms = mapForms; }

    // The battle as it started; the manager owns the block (delete[]) and frees the one before.
    void SetBattleSave(BYTE* pData, ULONG nSize);
    const BYTE* GetBattleSave() const { return m_pBattleSave.get(); }
    ULONG GetBattleSaveSize() const { return m_nBattleSaveSize; }

    // Heroes. The main hero and the available heroes are roster heroes, never owned.
    CHero* GetMainHero() const { return m_pMainHero; }
    void SetMainHero(CHero* pHero) { m_pMainHero = pHero; }
    const AArray<CHero*>& GetAvailableHeroes() const { return m_aAvailableHeroes; }
    void AddAvailableHero(CHero* pHero)
    {
        if (pHero)
            m_aAvailableHeroes.AddUnique(pHero);
    }
    // True: released and may be hired again; false: serving or fallen.
    const std::map<CHero*, bool, SHeroByUnitType>& GetHeroHistory() const { return m_mapHeroHistory; }
    void SetHeroHistory(CHero* pHero, bool bReleased);
    int GetMaxCaptainCount() const { return m_nMaxCaptainCount; }
    int GetCaptainCount() const { return m_nCaptainCount; }
    void AddToMaxCaptainCount(int nDelta);
    bool IsCaptainLimitReached() const { return m_nCaptainCount >= m_nMaxCaptainCount; }

    // Captains and relic links
    void AttachHeroToForm(CHero* pHero, CFormData* pForm, bool bDefaultWeapon, SWeaponDesc* pWeapon);
    // A living available hero of the type who leads no form, drawn on the campaign's channel;
    // null at the captain limit or without one. It is not attached.
    CHero* PickCaptainForForm(int nUnitType);
    void PromoteCaptainToMainHero(CFormData* pForm);
    void ChangeFormUnitType(CFormData* pForm, int nUnitType);
    // The hero selector's entries, walked from the last: an entry led by an available hero is
    // taken out of the list and its hero kept, any other captain is noted as dismissed.
    void TakeHeroesFromSetup(AArray<SFormMapData>& aEntries);
    bool AttachRelicToHero(CRelic* pRelic, CHero* pHero);
    CRelic* FindRelicOfHero(const CHero* pHero) const;
    // The form in service, else in reserve, whose captain is of the hero's unit type.
    CFormData* FindFormOfHero(const CHero* pHero) const;
    // The main hero's figure on the management map.
    void PlaceMainHeroOnMap();
    void ShowMainHeroOnMap() { PlaceMainHeroOnMap(); }

    // Relics. The table holds the ten relics; owned ones no hero carries, and sold ones, are
    // references into it.
    int GetRelicCount() const { return m_aRelics.GetCount(); }
    CRelic* GetRelic(int nTableIndex) const { return m_aRelics.GetAtOrNull(nTableIndex); }
    // Owned once; the notice comes unless quiet, whenever the campaign is past its start
    // mission, also for a relic already owned.
    void AddRelic(CRelic* pRelic, bool bQuiet);
    void SellRelic(CRelic* pRelic);
    void RemoveOwnedRelic(CRelic* pRelic) { m_aOwnedRelics.Remove(pRelic); }
    int GetOwnedRelicCount() const { return m_aOwnedRelics.GetCount(); }
    CRelic* GetOwnedRelic(int nIndex) const { return m_aOwnedRelics.GetAtOrNull(nIndex); }
    int GetSoldRelicCount() const { return m_aSoldRelics.GetCount(); }
    CRelic* GetSoldRelic(int nIndex) const { return m_aSoldRelics.GetAtOrNull(nIndex); }
    bool IsRelicOwned(const CRelic* pRelic) const;
    bool IsRelicSold(const CRelic* pRelic) const;
    CRelic* FindRelicById(int nNumber) const;
    // An owned relic, or one carried by a hero who leads a form of the player.
    bool HasAnyRelic() const;

    // Unit pool and machine level
    // Null when the pool has an entry of the type already.
    CUnitPoolData* AddToUnitPool(SPoolEntryCreateInfo info);
    void RemovePoolEntryAt(int nIndex);
    void RemovePoolEntryOfType(int nUnitType);
    CUnitPoolData* FindPoolEntryOfType(int nUnitType);
    int GetUnitPoolCount() const { return m_aUnitPool.GetCount(); }
    CUnitPoolData* GetUnitPoolEntry(int nIndex);
    // Scales every unit type's soldiers per form by the user's machine level; nothing in a
    // network game. The unscaled sizes are kept at the first call.
    void ApplyMachineLevel();
    // After loading a save of the campaign's first mission: the level again, and the forms in
    // service and the pool entries cut to it.
    void RefreshUnitLimits();
    UINT GetMachineLevel() const { return m_nMachineLevel; }
    // 0.3, 0.5, 0.75 for levels 0 to 2; 1.0 for 3 and any other value.
    float GetMachineLevelScale() const;

    // The battle starts (MissionManagerBattleStart.cpp). A campaign battle fills the human
    // player's prepared slots with the selected forms and the fortification forms (forms that
    // do not fit stay home, logged), adds the mission's loader script and the set-up texts of
    // the missions taken on, writes the battle-crossing save and the autosave unless resuming,
    // and switches the game shell to the battle. False, with management as it was, when the
    // mission's set-up does not load.
    bool StartCampaignBattle(bool bResume);
    // Its steps on the set-up: the machine-level scaling of a single-player battle, the
    // prepared slots (the battle forms recorded), the soldier counts, the loader script and the
    // set-up texts.
    void PrepareCampaignSetup(CMapData& setup);
    bool StartScenarioBattle(bool bResume);
    // Scenarios 0 to 4; a larger number is ignored.
    void EnterScenario(int nScenario);
    void LeaveScenario();
    void StartCustomBattle();
    // The peer's forms of a two-player battle; a form whose unit type lies outside 0 to 120 or
    // whose templates do not resolve is refused with a log line.
    void SetCustomBattleForms(const AArray<CFormData>& aForms);
    const AArray<CFormData>& GetCustomBattleForms() const { return m_aCustomBattleForms; }
    // The two-player battle's set-up: players 0 and 1 become the host's and the client's
    // people, without a battle AI or its deployment, on deployment sides 0 and 1; the local
    // forms fill the local side's slots, the peer's the other (at most the entry's slots), and
    // the surplus slots go.
    void BuildNetworkBattleSetup(CMapData* pSetup, const CString& sTitle);
    // Until the lobby buys the armies: the local side's campaign forms are its entry's forms in
    // the set-up (entry 0 on the host, 1 on the client), the peer's forms the other entry's, in
    // the set-up's order and with its spells, so that the battle plays as its set-up says.
    void TakeNetworkFormsFromSetup(const CMapData& setup);
    // A form of the local human player in a battle run straight from a set-up file: the
    // smallest free key from 0 to 2047 maps to its index; nothing (logged) when all are taken.
    void RegisterBattleForm(const CForm* pForm);
    // Reload the battle-crossing save and start its battle again; a failed load shows text
    // 3398. Call them on the class: the load replaces the manager.
    static bool RestartCampaignBattle();
    static bool RestartScenarioBattle();
    static constexpr UINT RESTART_FAILED_TEXT = 3398;
    // The loader script of the mission's row (campaign missions, scenarios, the custom battle)
    // at the end of the set-up's scripts; nothing for a mission without a row.
    static void AppendLoaderScript(CMapData& setup, int nMission);
    // The battle-slot copy of a campaign form; the two-player battle writes no experience and
    // clears the hero of a slot whose form has no captain.
    static void CopyFormToSlot(const CFormData& form, SFormMapData& slot, bool bCampaignBattle);
    const CString& GetCustomBattleTitle() const { return m_sCustomBattleTitle; }

    // Forms in service and in reserve (MissionManagerForms.cpp). Every change of m_aForms
    // leaves the selection with valid indices: additions sort the list, removals clear the
    // battle forms.
    CFormData* CreateForm(SFormCreateInfo info);
    CFormData* AddFormFromSetup(const SFormMapData& entry, int nWeaponryLevel, int nArmourLevel,
                                int nMaxWeaponryLevel, int nMaxArmourLevel, int nRank, int nExperience);
    CFormData* CreateFortificationForm(int nUnitType, CHero* pCaptain, int nWeaponryLevel, int nArmourLevel,
                                       int nSoldiers, int nRank, int nExperience);
    void MoveFormToReserve(CFormData* pForm);
    void MoveFormToReserveAt(int nIndex);
    void MoveFormFromReserve(CFormData* pForm);
    void MoveFormFromReserveAt(int nIndex);
    void DeleteFormAt(int nIndex);
    void DeleteReserveForm(CFormData* pForm);
    void DeleteAllReserveForms();
    // Sells the form for its sell value.
    void DismissForm(int nIndex, bool bInReserve);
    int GetFormSellValue(int nIndex, bool bInReserve) const;
    // The soldiers added; with bPay each costs one soldier's purchase price until the gold runs out.
    int RefillForm(int nIndex, bool bPay, bool bInReserve);
    void AutoSelectMainHeroForm();
    void ClearBattleForms();
    // Main, fraction and other special heroes' forms first, then by category and unit type.
    void SortForms(AArray<CFormData*>& aForms);
    void SortFormsByCategory(AArray<CFormData*>& aForms);
    void SortFormsByUnitType(AArray<CFormData*>& aForms);
    int GetFormIndex(const CFormData* pForm) const;
    int GetReserveFormIndex(const CFormData* pForm) const;
    void UnselectForm(int nIndex) { m_aSelectedForms.Remove(nIndex); }
    bool IsFormSelected(int nIndex) const { return m_aSelectedForms.Contains(nIndex); }
    int GetSelectedForm(int nPosition) const;
    int GetSelectedFormCount() const { return m_aSelectedForms.GetCount(); }

    // Prices and the economy (MissionManagerEconomy.cpp), in gold.
    // bValue: the value price (worth, sale); clear: the purchase price, which faith lowers.
    int GetUnitPrice(int nUnitType, int nRank, bool bValue, int nCount, bool bHero) const;
    int GetUpgradePriceA(int nLevel) const;
    int GetUpgradePriceB(int nLevel) const;
    // The value passes through fractions 0 to 3 in turn.
    void AskFractions(EValueModifier eKind, int* pValue, float* pAmount, void* pExtra = nullptr) const;
    bool CanServeFraction(int nFraction) const;
    void SetServedFraction(int nFraction);
    // The highest influence; the lowest index among equals.
    EFractionType GetLeadingFraction() const;
    // -1: the current mission; 0 for a mission without a value.
    int GetExpectedRatingPoints(int nMission) const;
    int GetRecommendedArmyValue(int nMission) const;
    // -1: the current rating.
    UINT GetRatingText(int nValue) const;
    void BuyFortification();
    bool IsFortificationBought() const { return m_bFortificationBought; }
    bool IsPastMission3() const { return m_nMissionIndex > 3; }
    int GetArmyValue() const;
    int GetTotalWealth() const;
    int GetRetrainPrice(const CFormData* pForm, int nNewUnitType) const;
    void SetMaxCaptainCount(int nCount);
    int GetFreeCaptainCount() const;

    // Heroes, learnable spells, missions taken on and the visit's records (MissionManagerHeroes.cpp).
    AArray<UINT> GetLearnableFormSpells(UINT nCategory) const;
    bool HasAvailableHero(const CHero* pHero) const;
    // The available heroes whose own category is the unit type's category.
    AArray<CHero*> GetAvailableHeroesOfType(int nUnitType) const;
    // The heroes leading the forms in service, then in reserve; without captains unless asked.
    AArray<CHero*> GetPlayerHeroes(bool bWithCaptains) const;
    bool HasHeroServed(const CHero* pHero) const;
    bool IsHeroReleased(const CHero* pHero) const;
    void ReleaseHero(CHero* pHero) { SetHeroHistory(pHero, true); }
    void DeleteFromAvailableHeroes(CHero* pHero) { SetHeroHistory(pHero, false); }
    int GetOfferedMissionCount() const { return m_aOfferedMissions.GetCount(); }
    CObjective* GetOfferedMission(int nIndex) const { return m_aOfferedMissions.GetAtOrNull(nIndex); }
    int GetOfferedMissionIndex(const CObjective* pObjective) const;
    bool IsMissionOffered(int nKind) const { return FindOfferedMission(nKind) != nullptr; }
    void AddOfferedMission(CObjective* pObjective);
    void RemoveOfferedMission(CObjective* pObjective);
    // Every offer recomputes what depends on the missions taken on.
    void RelinkOfferedMissions();
    void RecordSpell(CFormData* pForm, UINT nSpell);
    bool WasSpellAddedThisTurn(CFormData* pForm, UINT nSpell) const;
    void UnrecordSpell(CFormData* pForm, UINT nSpell);
    void ForgetFormTurnRecord(CFormData* pForm) { m_mapTurnFormSpells.erase(pForm); }
    // The first level recorded in a visit stays.
    void RecordAbilityLevel(CHero* pHero, int nAbility, BYTE nLevel);
    // 255 when nothing is recorded.
    BYTE GetTurnAbilityBaseLevel(CHero* pHero, int nAbility) const;
    void UnrecordAbility(CHero* pHero, int nAbility);
    void ForgetHeroTurnRecord(CHero* pHero) { m_mapTurnHeroAbilities.erase(pHero); }
    void ClearTurnRecords();

    // The campaign turn (MissionManagerTurn.cpp): run when management opens without a load. It
    // settles the battle the core still holds, moves the mission on after a win and prepares
    // the visit. Every step logs on channel 0.
    void StartMissionManagement();
    // Fills the hired captains once; later calls change nothing.
    void InitializeCaptains();
    void UpdatesAfterFight();
    void GiveBattleReward();
    void ManipulateUnitPool();
    void CreateFortificationForms();
    void AddTittleOrHelp();
    // Titles 0 to 7; any other value is ignored.
    void AddHeroTitle(int nTitle);
    const AArray<int>& GetHeroTitles() const { return m_aHeroTitles; }
    void ManipulateGraphic() {}

    // A new campaign from its main hero, on a freshly reset state (MissionManagerStart.cpp).
    void StartNewCampaign(CHero* pHero);

    // The save files (MissionManagerSaves.cpp): "SaveGame\<name>.sav" with the campaign stream
    // and the summary "<name>.inf" beside it. A save writes both beside their targets and moves
    // them over the old pair only when both were written; false leaves the old pair.
    static const char* const BATTLE_CROSSING_SAVE;
    // A name a user gives: refused when empty, longer than 64 characters, starting with a dot,
    // holding "..", a control character or any of \ / : * ? " < > |.
    static bool IsSaveNameAllowed(const CString& sName);
    // "SaveGame\<name>.sav"; empty, logged, for a refused name.
    static CString GetSaveGamePath(const CString& sName);
    bool SaveManagement(const CString& sPath);
    bool WriteSaveInfo(const CString& sPath);
    // Loads into a fresh manager that takes gpMissionManager's place on success, so call it on
    // the class: the object it was called on may be gone afterwards. A failed load changes
    // nothing.
    static bool LoadManagement(const CString& sPath);
    static bool LoadManagementInfo(const CString& sPath, SSaveSummary& summary);
    // The summary file's bytes: the u32 count, then the unpacked fields (the time without its
    // day of the week and milliseconds).
    static std::vector<unsigned char> EncodeSaveSummary(const SSaveSummary& summary);
    void Autosave();
    // Moves the pair base_n (base for 0) to base_(n+1), making room first.
    static bool ShiftSaveFiles(const CString& sBase, int n);
    // The saves of "SaveGame\" with a readable summary, newest first.
    static AArray<CString> ListSaveGames();

private:
    friend bool LoadMissionManager(CSLBuffer& buffer, ULONG nVersion, CString* pError);

    void DeleteForms(AArray<CFormData*>& aForms);
    void DeleteObjectives(AArray<CObjective*>& aObjectives);
    void DeleteFractionMissions();
    void CreateFractions();
    // What a stream of an older version leaves unread stays as it was before the load.
    void TakeUnreadFieldsFrom(const CMissionManager& other);
    int FindRelicIndex(const CRelic* pRelic) const;
    int GetLoadingTextKey() const;
    CRelic* RelicAtStoredIndex(int nIndex, int nLine) const;
    // A new form of the record, the captain not attached yet; not in any list.
    CFormData* BuildForm(const SFormCreateInfo& info) const;
    void DeleteFormRecords(CFormData* pForm);
    int GetCaptainValue(const CFormData* pForm) const;

    void FillPreparedSlots(SPlayerMapData& human);
    void HandBattleParameters();
    void SwitchToBattle(bool bResume);
    static bool IsAcceptablePeerForm(const CFormData& form);
    void FillEntry(CMapData& setup, int nEntry, const AArray<const CFormData*>& aForms);
    static bool RestartBattle(bool bScenario);

    // The counted images of the summary and of the save; a failed stream throws its text.
    std::vector<unsigned char> BuildSummaryImage();
    std::vector<unsigned char> BuildSaveImage();
    // Either file may be left out (null).
    bool WriteSaveFiles(const CString* pSavePath, const CString* pSummaryPath);

    // The turn's steps (MissionManagerTurn.cpp); the settling answers the loss value.
    int SettleBattleForms(bool bFirstVictory);
    // False when the form is to be deleted.
    bool SettleBattleForm(CForm& battleForm, CFormData& form, bool bFirstVictory, int& nLoss);
    void RewardLivingCaptain(CHero& captain, bool bFirstVictory);
    // The dead the fallen captain counts for.
    int ReplaceFallenCaptain(CHero& fallen, CForm& battleForm, CFormData& form, bool bFirstVictory, int& nLoss);
    void TakeOverFallenCaptain(CHero& fallen, CHero& heir);
    void HealWithRelic(CHero& captain, int& nDied, int& nLiving);
    void FinishTurn(int nLoss);
    void AddHelpForm(int nUnitType);
    void KeepHeroes();
    void ApplyStartRow(const SStartRow& row, CHero* pHero);

    // The stream, step by step (MissionManagerStream.cpp).
    void Store(CSLBuffer& buffer);
    void StoreRelicsAndForms(CSLBuffer& buffer);
    void StoreHeroesAndFractions(CSLBuffer& buffer);
    void StoreObjectives(CSLBuffer& buffer);
    void StoreReservesAndLater(CSLBuffer& buffer);
    void Load(CSLBuffer& buffer);
    void LoadRelics(CSLBuffer& buffer);
    void LoadForms(CSLBuffer& buffer);
    void LoadHeroHistory(CSLBuffer& buffer);
    void LoadFractionMissions(CSLBuffer& buffer);
    void LoadTakenAndHistory(CSLBuffer& buffer);
    void LoadDescriptionAndReserves(CSLBuffer& buffer, ULONG nVersion);
    void LoadNoticesAndHeroes(CSLBuffer& buffer, ULONG nVersion);
    void LoadFortificationAndLater(CSLBuffer& buffer, ULONG nVersion);

    int m_eBattleKind = 0;
    int m_nDifficulty = START_DIFFICULTY;
    int m_nGold = 0;
    BYTE m_nFaith = 0;
    CHero* m_pMainHero = nullptr;   // not owned
    AArray<CRelic*> m_aRelics;      // the global relics, not owned
    AArray<CRelic*> m_aOwnedRelics; // into m_aRelics
    AArray<CRelic*> m_aSoldRelics;  // into m_aRelics
    AArray<CUnitPoolData> m_aUnitPool;
    AArray<int> m_aSelectedForms;             // into m_aForms
    AArray<CFormData*> m_aForms;              // owned
    AArray<CFormData*> m_aReserveForms;       // owned
    AArray<CFormData*> m_aFortificationForms; // owned
    std::map<CHero*, bool, SHeroByUnitType> m_mapHeroHistory;
    CUnitDataStore m_UnitDataStore;
    int m_nMissionIndex = 0;
    int m_nStartMission = 0;
    int m_nCampaignMissionIndex = 0;
    std::unique_ptr<CFraction> m_apFractions[FRACTION_COUNT];
    EFractionType m_eServedFraction = FRACTION_NONE;
    AArray<CObjective*> m_aOfferedMissions;                     // the fractions' objects
    AArray<CObjective*> m_aMissionHistory;                      // owned
    std::map<ULONG, AArray<CObjective*>> m_mapFractionMissions; // owned
    ULONG m_nLoadedVersion = SAVE_VERSION;
    CMapData m_MapData;
    bool m_bBattleWon = false;
    std::unique_ptr<CMissionDesc> m_pMissionDesc;
    std::unique_ptr<BYTE[]> m_pBattleSave;
    ULONG m_nBattleSaveSize = 0;
    std::map<int, int> m_mapBattleForms;
    // The management visit's raises that may still be taken back; never stored.
    std::map<CFormData*, AArray<UINT>> m_mapTurnFormSpells;
    std::map<CHero*, std::map<int, BYTE>> m_mapTurnHeroAbilities;
    DWORD m_nNoticeFlags = 0;
    bool m_bTutorial = true;
    CNoticeHandler m_NoticeHandler;
    AArray<int> m_aHeroTitles;
    AArray<CHero*> m_aAvailableHeroes; // not owned
    BYTE m_nMaxCaptainCount = NO_CAPTAIN_LIMIT;
    BYTE m_nCaptainCount = 0;
    AArray<CFormData> m_aCustomBattleForms;
    CString m_sCustomBattleTitle;
    int m_nRatingPoints = START_RATING;
    bool m_bAutoSave = true;
    bool m_bFortificationBought = false;
    UINT m_nMachineLevel = START_MACHINE_LEVEL;
    std::map<int, UINT> m_mapOriginalFormSizes;
};

extern CMissionManager* gpMissionManager;

// The hero reference of the campaign stream: a bool (present), then the hero's unit type as
// u32, loaded back as the roster hero of that type (null for a type without one).
void SerializeHeroRef(CSLBuffer& buffer, CHero*& pHero);

// Reads a campaign stream of that version into a fresh manager, which takes gpMissionManager's
// place (the old one is deleted) only when the whole stream was read. A failed load leaves the
// campaign as it was, the relics' carriers and the roster heroes' records included, and gives
// the failure text. gpMissionManager must exist.
bool LoadMissionManager(CSLBuffer& buffer, ULONG nVersion, CString* pError);
