#include "system/core/CampaignEntries.h"

#include "system/campaign/MissionManager.h"
#include "system/campaign/Relic.h"
#include "system/campaign/fractions/Fraction.h"
#include "system/campaign/objectives/Objective.h"
#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/Logger.h"
#include "system/foundation/stream/Fnv1a.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/FormData.h"
#include "system/gamedata/UnitTexts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <vector>

namespace
{
constexpr size_t MAX_HOST_SAVE_NAME = 64;

// Letters, digits and '_' only: the name cannot leave the save folder or hide a file.
bool IsHostSaveName(const char* pszName)
{
    if (!pszName || !*pszName || std::strlen(pszName) > MAX_HOST_SAVE_NAME)
        return false;
    for (const char* p = pszName; *p; ++p)
        if (!std::isalnum(static_cast<unsigned char>(*p)) && *p != '_')
            return false;
    return true;
}

CString SavePath(const char* pszName)
{
    return CString("SaveGame\\") + pszName + ".sav";
}

bool IsBlocked(const CMissionManager& manager, const CObjective& offer)
{
    for (EObjectiveType eKind : offer.GetExcludingKinds())
        if (manager.FindOfferedMission(eKind))
            return true;
    for (int i = 0; i < manager.GetTakenMissionCount(); ++i)
        if (manager.GetTakenMission(i)->GetExcludingKinds().Contains(offer.GetKind()))
            return true;
    return false;
}

int HeroType(const CHero* pHero)
{
    return pHero ? static_cast<int>(pHero->m_Properties.m_eType) : -1;
}

int CaptainType(const SFormMapData& data)
{
    return data.m_pHeroTemplate.Get() ? static_cast<int>(data.m_pHeroTemplate->m_eType) : -1;
}

// The relics in the report's order: owned, carried by the player's heroes, sold.
std::vector<SCampaignRelicReport> CampaignRelics(const CMissionManager& manager)
{
    std::vector<SCampaignRelicReport> aRelics;
    for (int i = 0; i < manager.GetOwnedRelicCount(); ++i)
        if (const CRelic* pRelic = manager.GetOwnedRelic(i))
            aRelics.push_back({pRelic->GetNumber(), CAMPAIGN_RELIC_OWNED, -1});
    const AArray<CHero*> aHeroes = manager.GetPlayerHeroes(true);
    for (int i = 0; i < manager.GetRelicCount(); ++i)
    {
        const CRelic* pRelic = manager.GetRelic(i);
        if (pRelic && pRelic->GetHero() && std::find(aHeroes.begin(), aHeroes.end(), pRelic->GetHero()) != aHeroes.end())
            aRelics.push_back({pRelic->GetNumber(), CAMPAIGN_RELIC_CARRIED, HeroType(pRelic->GetHero())});
    }
    for (int i = 0; i < manager.GetSoldRelicCount(); ++i)
        if (const CRelic* pRelic = manager.GetSoldRelic(i))
            aRelics.push_back({pRelic->GetNumber(), CAMPAIGN_RELIC_SOLD, -1});
    return aRelics;
}

const std::map<BYTE, int>* Bands(int nFraction)
{
    const CFraction* pFraction = gpMissionManager && nFraction >= 0 && nFraction < CMissionManager::FRACTION_COUNT
                                     ? gpMissionManager->GetFraction(nFraction)
                                     : nullptr;
    return pFraction ? &pFraction->GetBandMissions() : nullptr;
}

// The shell builds the screen of the mode it was given.
void EnterMode(int nMode, void* pData)
{
    gCoreRunning = false;
    gpGameShell->SetMode(nMode, 0, pData);
    gpGameShell->SwitchGameMode();
}
} // namespace

bool VarandelsStartCampaign(int nHeroType)
{
    CHero* pHero = GetHeroByUnitType(nHeroType);
    if (!gpMissionManager || !gpGameShell || !pHero)
        return false;
    gpMissionManager->ResetCampaign();
    gpMissionManager->StartNewCampaign(pHero);
    EnterMode(GSM_MANAGEMENT, nullptr);
    return gpGameShell->GetMode() == GSM_MANAGEMENT;
}

int TakeOnEveryOffer(CMissionManager& manager)
{
    int nTaken = 0;
    for (int nFraction = 0; nFraction < CMissionManager::FRACTION_COUNT; ++nFraction)
        for (CObjective* pOffer : manager.GetOfferedMissions(nFraction))
            if (pOffer && !manager.FindOfferedMission(pOffer->GetKind()) && !IsBlocked(manager, *pOffer) &&
                manager.TakeOnMission(pOffer))
                ++nTaken;
    return nTaken;
}

int VarandelsTakeOnOffers()
{
    return gpMissionManager ? TakeOnEveryOffer(*gpMissionManager) : 0;
}

bool VarandelsStartCampaignBattle()
{
    if (!gpMissionManager || !gpGameShell || !gpCore || !gpMissionManager->StartCampaignBattle(false))
        return false;
    EnterMode(GSM_BATTLE, &gpMissionManager->GetMapData());
    return gpGameShell->GetMode() == GSM_BATTLE && gpCore->IsMapLoaded();
}

bool VarandelsLeaveBattle()
{
    if (!gpGameShell || !gpCore || gpGameShell->GetMode() != GSM_BATTLE || !gpCore->IsMapLoaded())
        return false;
    gpCore->EndBattle();
    EnterMode(GSM_MANAGEMENT, nullptr);
    return gpGameShell->GetMode() == GSM_MANAGEMENT;
}

bool VarandelsSaveCampaign(const char* pszName)
{
    if (!IsHostSaveName(pszName))
    {
        CoreLog(LOG_KERNEL, 0, "VarandelsSaveCampaign: the name is refused");
        return false;
    }
    return gpMissionManager && gpMissionManager->SaveManagement(SavePath(pszName));
}

bool VarandelsLoadCampaign(const char* pszName)
{
    if (!IsHostSaveName(pszName))
    {
        CoreLog(LOG_KERNEL, 0, "VarandelsLoadCampaign: the name is refused");
        return false;
    }
    if (!gpGameShell)
        return false;
    EnterMode(GSM_MANAGEMENT, new CString(SavePath(pszName)));
    return gpGameShell->GetMode() == GSM_MANAGEMENT;
}

bool VarandelsGetCampaignReport(SCampaignReport* pReport)
{
    if (!pReport || !gpMissionManager)
        return false;
    const CMissionManager& manager = *gpMissionManager;
    *pReport = SCampaignReport();
    pReport->nMission = manager.GetMissionIndex();
    pReport->nGold = manager.GetGold();
    pReport->nFaith = manager.GetFaith();
    pReport->nRating = manager.GetRatingPoints();
    pReport->nForms = manager.GetFormCount();
    pReport->nReserveForms = manager.GetReserveFormCount();
    pReport->nOwnedRelics = manager.GetOwnedRelicCount();
    pReport->nSoldRelics = manager.GetSoldRelicCount();
    for (int i = 0; i < CMissionManager::FRACTION_COUNT; ++i)
        if (const CFraction* pFraction = manager.GetFraction(i))
            pReport->anInfluence[i] = pFraction->GetInfluence();
    pReport->nTakenObjectives = manager.GetTakenMissionCount();
    pReport->nMainHeroType = HeroType(manager.GetMainHero());
    return true;
}

int VarandelsGetCampaignFormCount()
{
    return gpMissionManager ? gpMissionManager->GetFormCount() + gpMissionManager->GetReserveFormCount() : 0;
}

bool VarandelsGetCampaignForm(int nIndex, SCampaignFormReport* pReport)
{
    if (!pReport || !gpMissionManager || nIndex < 0 || nIndex >= VarandelsGetCampaignFormCount())
        return false;
    const int nInService = gpMissionManager->GetFormCount();
    const bool bReserve = nIndex >= nInService;
    const CFormData* pForm =
        bReserve ? gpMissionManager->GetReserveForm(nIndex - nInService) : gpMissionManager->GetForm(nIndex);
    if (!pForm)
        return false;
    const SFormMapData& data = pForm->GetFormMapData();
    *pReport = SCampaignFormReport();
    pReport->nIdentity = reinterpret_cast<std::uintptr_t>(pForm);
    std::snprintf(pReport->szName, sizeof(pReport->szName), "%s", data.m_sName.GetString());
    pReport->bReserve = bReserve;
    pReport->nUnitType = data.m_pUnitProperties.Get() ? static_cast<int>(data.m_pUnitProperties->m_eType) : -1;
    pReport->nSoldiers = data.m_nUnitNumber;
    pReport->nRank = pForm->GetRank();
    pReport->nExperience = pForm->GetExperience();
    pReport->nCaptainType = CaptainType(data);
    return true;
}

int VarandelsGetCampaignRelicCount()
{
    return gpMissionManager ? static_cast<int>(CampaignRelics(*gpMissionManager).size()) : 0;
}

bool VarandelsGetCampaignRelic(int nIndex, SCampaignRelicReport* pReport)
{
    if (!pReport || !gpMissionManager || nIndex < 0)
        return false;
    const std::vector<SCampaignRelicReport> aRelics = CampaignRelics(*gpMissionManager);
    if (nIndex >= static_cast<int>(aRelics.size()))
        return false;
    *pReport = aRelics[static_cast<size_t>(nIndex)];
    return true;
}

int VarandelsGetCampaignBandCount(int nFraction)
{
    const std::map<BYTE, int>* pBands = Bands(nFraction);
    return pBands ? static_cast<int>(pBands->size()) : 0;
}

bool VarandelsGetCampaignBand(int nFraction, int nIndex, int* pnBand, int* pnMission)
{
    const std::map<BYTE, int>* pBands = Bands(nFraction);
    if (!pBands || !pnBand || !pnMission || nIndex < 0 || nIndex >= static_cast<int>(pBands->size()))
        return false;
    const auto it = std::next(pBands->begin(), nIndex);
    *pnBand = it->first;
    *pnMission = it->second;
    return true;
}

bool VarandelsGetCampaignStateHash(std::uint64_t* pnHash, unsigned* pnSize)
{
    if (!pnHash || !pnSize || !gpMissionManager)
        return false;
    CSLMemBuffer buffer(true, true);
    gpMissionManager->Serialize(buffer);
    buffer.Flush();
    CFnv1a hash;
    hash.Add(buffer.GetData(), buffer.GetLength());
    *pnHash = hash.Get();
    *pnSize = static_cast<unsigned>(buffer.GetLength());
    return true;
}

int VarandelsGetCampaignBattleFormCount()
{
    return gpMissionManager ? static_cast<int>(gpMissionManager->GetBattleForms().size()) : 0;
}

bool VarandelsGetCampaignBattleForm(int nIndex, int* pnCampaignForm, int* pnBattleForm, char* pszBattleName,
                                    int nNameSize)
{
    if (!pnCampaignForm || !pnBattleForm || !pszBattleName || nNameSize <= 0 || nIndex < 0 || nIndex >= VarandelsGetCampaignBattleFormCount())
        return false;
    const CPlayer* pHuman = gpCore && gpCore->GetPlayerCount() > 0 ? gpCore->GetPlayer(0) : nullptr;
    if (!pHuman)
        return false;
    const auto it = std::next(gpMissionManager->GetBattleForms().begin(), nIndex);
    const CForm* pForm = it->second >= 0 && it->second < pHuman->GetFormCount() ? pHuman->GetForm(it->second) : nullptr;
    *pnCampaignForm = it->first;
    *pnBattleForm = it->second;
    std::snprintf(pszBattleName, static_cast<size_t>(nNameSize), "%s", pForm ? pForm->GetName().GetString() : "");
    return pForm != nullptr;
}

void VarandelsPlayRecordedOrders(bool bPlay)
{
    gReplayFlags = static_cast<BYTE>(bPlay ? gReplayFlags | REPLAY_PLAY_SYSTEM : gReplayFlags & ~REPLAY_PLAY_SYSTEM);
}
