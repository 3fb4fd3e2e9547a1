#pragma once
// CMissionManager: the campaign state, reached through gpMissionManager: the mission index, the
// version of the campaign save being read, the tutorial switch and progress flags, the player's
// campaign forms and whether the campaign has a relic.

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"
#include "system/foundation/stream/AArray.h"
#include "system/gamedata/MissionDesc.h"

#include <memory>

class CForm;
class CFormData;
class CMapData;
class CHero;
class CObjective;

// A faction of the campaign with the player's influence there, 0 to 16.
class CFraction
{
public:
    static constexpr int MAX_INFLUENCE = 16;
    int GetInfluence() const { return m_nInfluence; }
    void ChangeInfluence(int nDelta);

private:
    int m_nInfluence = 0;
};

class CMissionManager
{
public:
    // The version every campaign save writes.
    static constexpr int SAVE_VERSION = 21;
    static constexpr int MAX_FAITH = 10;

    CMissionManager() = default;
    virtual ~CMissionManager();

    // 0 to 14 campaign missions, 100 to 104 scenarios, 200 a custom or multiplayer battle.
    static constexpr int CUSTOM_BATTLE_MISSION = 200;
    int GetMissionIndex() const { return m_nMissionIndex; }
    void SetMissionIndex(int nIndex) { m_nMissionIndex = nIndex; }

    // The version of the campaign save being read; SAVE_VERSION while one is written.
    int GetSaveVersion() const { return m_nSaveVersion; }
    void SetSaveVersion(int nVersion) { m_nSaveVersion = nVersion; }

    // True when every bit of the mask is set in the tutorial-progress flags.
    bool HasFlags(DWORD nMask) const { return (m_nFlags & nMask) == nMask; }
    void SetFlags(DWORD nFlags) { m_nFlags = nFlags; }

    bool IsTutorial() const { return m_bTutorial; }
    void SetTutorial(bool bTutorial) { m_bTutorial = bTutorial; }

    // The player's campaign forms; the manager owns them.
    int GetFormCount() const { return m_aForms.GetCount(); }
    CFormData* GetForm(int nIndex) const { return m_aForms.GetAtOrNull(nIndex); }
    void AddForm(CFormData* pForm) { m_aForms.Add(pForm); }
    void RemoveAllForms();

    // Gold never goes below 0.
    int GetGold() const { return m_nGold; }
    void AddGold(int nAmount);
    // Factions 0 Provance, 1 Normann, 2 Lorraine, 3 French; none for other numbers.
    static constexpr int FRACTION_COUNT = 4;
    CFraction* GetFraction(int nFaction) { return nFaction >= 0 && nFaction < FRACTION_COUNT ? &m_aFractions[nFaction] : nullptr; }
    // Faith, 0 to 10. What the spells read is the faith after the main hero's spells have
    // answered for the asking hero.
    int GetFaith() const { return m_nFaith; }
    void AddFaith(int nDelta);
    int GetFaithFor(CHero* pTarget);
    // The campaign's main hero, one of the roster's heroes; not owned.
    CHero* GetMainHero() const { return m_pMainHero; }
    void SetMainHero(CHero* pHero) { m_pMainHero = pHero; }

    // The battle as it started; the manager owns the block (delete[]) and frees the one it
    // kept before.
    void SetBattleStartSave(BYTE* pData, ULONG nSize);
    const BYTE* GetBattleStartSave() const { return m_pBattleStartSave.get(); }
    ULONG GetBattleStartSaveSize() const { return m_nBattleStartSaveSize; }

    bool HasAnyRelic() const { return m_bHasRelic; }
    void SetHasAnyRelic(bool bHasRelic) { m_bHasRelic = bHasRelic; }

    // The current mission as its scripts see it: its description, built for the mission index
    // when there is none yet, and its side objectives by kind; the manager owns both.
    CMissionDesc* GetMissionDesc();
    void SetMissionDesc(std::unique_ptr<CMissionDesc> pDesc);
    // A new description for the current mission index in place of the old one. A custom or
    // multiplayer battle has its fixed title and text and no objective of its own: its loader
    // gives it one. The campaign missions' and the scenarios' rows come with the campaign; until
    // then their descriptions start empty.
    void GetMissionDescription();
    // The first objective of the kind; null when the mission has none.
    CObjective* GetObjectiveByKind(int nKind) const;
    void AddObjective(std::unique_ptr<CObjective> pObjective);
    int GetObjectiveCount() const { return m_aObjectives.GetCount(); }
    CObjective* GetObjective(int nIndex) const { return m_aObjectives.GetAtOrNull(nIndex); }
    void RemoveAllObjectives();
    // True for a battle form made from a stored campaign form.
    bool IsCampaignForm(const CForm* pForm) const;

    // The campaign's difficulty, 0 easy to 3 very hard, and the toughness it gives the
    // computer's soldiers (1.0 for any other level).
    int GetDifficultyLevel() const { return m_nDifficultyLevel; }
    void SetDifficultyLevel(int nLevel) { m_nDifficultyLevel = nLevel; }
    float GetHitPointMultiplier() const;
    float GetDamageMultiplier() const;
    // What scripts multiply their unit counts by: 0.3, 0.5, 0.75 for machine levels 0 to 2,
    // 1.0 above.
    static float GetMachineLevelFactor();

    // The two-player battle's set-up: players 0 and 1 become the host's and the client's
    // people, without a battle AI or its deployment, on deployment sides 0 and 1. The armies
    // the lobby carries are bought by the army purchase, which is not built: the set-up's own
    // forms fight. Nothing but the title without a set-up.
    void BuildNetworkBattleSetup(CMapData* pSetup, const CString& sTitle);
    const CString& GetCustomBattleTitle() const { return m_sCustomBattleTitle; }

private:
    int m_nMissionIndex = 0;
    int m_nSaveVersion = SAVE_VERSION;
    DWORD m_nFlags = 0;
    bool m_bTutorial = true;
    bool m_bHasRelic = false;
    int m_nFaith = 0;
    CHero* m_pMainHero = nullptr;
    AArray<CFormData*> m_aForms;
    int m_nGold = 0;
    std::unique_ptr<BYTE[]> m_pBattleStartSave;
    ULONG m_nBattleStartSaveSize = 0;
    CFraction m_aFractions[FRACTION_COUNT];
    std::unique_ptr<CMissionDesc> m_pMissionDesc;
    AArray<CObjective*> m_aObjectives; // owned
    int m_nDifficultyLevel = 1;
    CString m_sCustomBattleTitle;
};

extern CMissionManager* gpMissionManager;

// A faction of the strategic layer; values from 60 up name none.
enum EFractionType : int
{
    FRACTION_TYPE_COUNT = 60
};
