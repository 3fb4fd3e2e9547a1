/*
 * Manages the lifetime of the campaign's state. Construction goes through ResetCampaign, which
 * frees the owned forms and objectives, empties the lists that merely point at such objects and
 * then builds new fractions. The Delete helpers carry the ownership rules, so a list sharing their
 * objects must be emptied along with them. The other methods tell map-placed forms from campaign
 * ones, keep the battle save and prepare a network battle.
 */
#include "system/campaign/MissionManager.h"

#include "system/campaign/Relic.h"
#include "system/campaign/fractions/FractionFrench.h"
#include "system/campaign/fractions/FractionLorraine.h"
#include "system/campaign/fractions/FractionNormann.h"
#include "system/campaign/fractions/FractionProvance.h"
#include "system/campaign/objectives/Objective.h"
#include "system/core/GameShell.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"

CMissionManager* gpMissionManager = nullptr;

// Null counts as type 0. Equal types fall back to the address, so two heroes of type 23 stay
// distinct instead of comparing as equal.
bool SHeroByUnitType::operator()(const CHero* a, const CHero* b) const
{
    const auto nA = a ? a->m_Properties.m_eType : 0u;
    const auto nB = b ? b->m_Properties.m_eType : 0u;
    return nA != nB ? nA < nB : a < b;
}

CMissionManager::CMissionManager(int nStartMission) : m_nStartMission(nStartMission)
{
    ResetCampaign();
}

CMissionManager::~CMissionManager()
{
    DeleteForms(m_aForms);
    DeleteForms(m_aReserveForms);
    DeleteForms(m_aFortificationForms);
    DeleteObjectives(m_aMissionHistory);
    DeleteFractionMissions();
}

// m_nStartMission is left alone, so a reset returns to the mission the manager was made with.
void CMissionManager::ResetCampaign()
{
    m_nGold = 0;
    m_nFaith = 0;
    m_pMainHero = nullptr;
    m_bBattleWon = false;
    m_nMissionIndex = m_nStartMission;
    m_nCampaignMissionIndex = m_nStartMission;
    m_eServedFraction = FRACTION_NONE;
    m_nNoticeFlags = 0;
    m_bTutorial = true;
    m_eBattleKind = 0;
    m_nMaxCaptainCount = NO_CAPTAIN_LIMIT;
    m_nCaptainCount = 0;
    m_nRatingPoints = START_RATING;
    m_bFortificationBought = false;
    m_pMissionDesc.reset();
    SetBattleSave(nullptr, 0);
    while (m_aUnitPool.GetCount() > 0)
        RemovePoolEntryAt(m_aUnitPool.GetCount() - 1);
    DeleteForms(m_aForms);
    m_aSelectedForms.RemoveAll();
    DeleteForms(m_aReserveForms);
    DeleteForms(m_aFortificationForms);
    DeleteObjectives(m_aMissionHistory);
    m_aOwnedRelics.RemoveAll();
    m_aHeroTitles.RemoveAll();
    m_aAvailableHeroes.RemoveAll();
    m_aCustomBattleForms.RemoveAll();
    m_mapBattleForms.clear();
    m_mapHeroHistory.clear();
    // The fractions' entries stay, with their lists emptied.
    DeleteFractionMissions();
    ClearTurnRecords();
    m_NoticeHandler.Clear();
    m_UnitDataStore.Reset();
    m_aRelics.RemoveAll();
    // The entries point at the global relics, which are not owned here; emptying the list deletes
    // none.
    for (int i = 0; i < CRelic::COUNT; ++i)
        m_aRelics.Add(&GetGlobalRelic(i));
    CreateFractions();
}

void CMissionManager::CreateFractions()
{
    for (auto& pFraction : m_apFractions)
        pFraction.reset();
    m_apFractions[FRACTION_NORMANN] = std::make_unique<CFractionNormann>();
    m_apFractions[FRACTION_FRENCH] = std::make_unique<CFractionFrench>();
    m_apFractions[FRACTION_PROVANCE] = std::make_unique<CFractionProvance>();
    m_apFractions[FRACTION_LORRAINE] = std::make_unique<CFractionLorraine>();
}

void CMissionManager::ClearTurnRecords()
{
    m_mapTurnFormSpells.clear();
    m_mapTurnHeroAbilities.clear();
}

void CMissionManager::DeleteForms(AArray<CFormData*>& aForms)
{
    // Last first, as the single-form removal walks them.
    for (int i = aForms.GetCount() - 1; i >= 0; --i)
        delete aForms[i];
    aForms.RemoveAll();
}

void CMissionManager::DeleteObjectives(AArray<CObjective*>& aObjectives)
{
    for (CObjective* pObjective : aObjectives)
        delete pObjective;
    aObjectives.RemoveAll();
}

// The offered list is emptied too, as it points at objectives the fraction lists own and would be
// left with deleted ones.
void CMissionManager::DeleteFractionMissions()
{
    m_aOfferedMissions.RemoveAll();
    for (auto& [nFraction, aObjectives] : m_mapFractionMissions)
        DeleteObjectives(aObjectives);
}

// The selection is emptied with the forms so that it keeps no pointer to a deleted one.
void CMissionManager::RemoveAllForms()
{
    DeleteForms(m_aForms);
    m_aSelectedForms.RemoveAll();
}

void CMissionManager::SetMissionDesc(std::unique_ptr<CMissionDesc> pDesc)
{
    m_pMissionDesc = std::move(pDesc);
}

// True for a human player's form in a non-network battle of kind 0 when no entry of
// m_mapBattleForms leads to it. With that map empty, every such form qualifies.
bool CMissionManager::IsMapProvidedForm(const CForm* pForm) const
{
    if (!pForm || (gpGameShell && gpGameShell->IsNetworkGame()) || m_eBattleKind != 0)
        return false;
    const CPlayer* pPlayer = pForm->GetPlayer();
    if (!pPlayer || pPlayer->IsComputer())
        return false;
    for (const auto& [nCampaignForm, nBattleForm] : m_mapBattleForms)
        if (pPlayer->GetForm(nBattleForm) == pForm)
            return false;
    return true;
}

// Takes ownership of pData and frees the buffer held before, so pData must not be that same
// buffer. Null drops the save and forces the size to 0.
void CMissionManager::SetBattleSave(BYTE* pData, ULONG nSize)
{
    m_pBattleSave.reset(pData);
    m_nBattleSaveSize = pData ? nSize : 0;
}

void CMissionManager::BuildNetworkBattleSetup(CMapData* pSetup, const CString& sTitle)
{
    m_sCustomBattleTitle = sTitle;
    if (!pSetup)
        return;
    // Only the first two players become human, with deploy modes 0 and 1; a shorter list is
    // accepted, and further players keep their settings.
    for (int i = 0; i < 2 && i < pSetup->m_aPlayers.GetCount(); ++i)
    {
        SPlayerMapData& player = pSetup->m_aPlayers[i];
        player.m_bComputer = false;
        player.m_bAIDeploy = false;
        player.m_nAIID = -1;
        player.m_nDeployMode = i;
    }
}
