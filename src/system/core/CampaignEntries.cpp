/*
 * Runs the campaign for the host by acting on the global mission manager and then switching the
 * shell's mode. The usual path is start, take on offers, start the battle, leave it, and back to
 * management. Entries that change the mode read it back from the shell afterwards, so their result
 * tells whether the switch took place.
 */
#include "system/core/CampaignEntries.h"

#include "system/campaign/MissionManager.h"
#include "system/campaign/fractions/Fraction.h"
#include "system/campaign/objectives/Objective.h"
#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/foundation/Logger.h"
#include "system/gamedata/UnitTexts.h"

#include <cctype>
#include <cstring>

namespace
{
constexpr size_t MAX_HOST_SAVE_NAME = 64;

// Letters, digits and '_' only: the name cannot leave the save folder or hide a file.
bool IsHostSaveName(const char* pszName)
{
    // Null and empty names are refused; exactly 64 characters still pass.
    if (!pszName || !*pszName || std::strlen(pszName) > MAX_HOST_SAVE_NAME)
        return false;
    // The cast matters because isalnum is undefined for negative values, and a plain char may be
    // negative.
    for (const char* p = pszName; *p; ++p)
        if (!std::isalnum(static_cast<unsigned char>(*p)) && *p != '_')
            return false;
    return true;
}

// Expects a name that IsHostSaveName has accepted; "slot_1" gives "SaveGame\slot_1.sav".
CString SavePath(const char* pszName)
{
    return CString("SaveGame\\") + pszName + ".sav";
}

// Exclusion is checked in both directions, so it is enough that either the offer or a taken
// mission names the other's kind.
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

// The shell builds the screen of the mode it was given.
void EnterMode(int nMode, void* pData)
{
    // The order counts: SetMode has to come before SwitchGameMode, which acts on the mode just
    // set.
    gCoreRunning = false;
    gpGameShell->SetMode(nMode, 0, pData);
    gpGameShell->SwitchGameMode();
}
} // namespace

bool VarandelsStartCampaign(int nHeroType)
{
    // The hero is looked up before the reset, so an unknown type returns false and leaves the
    // current campaign as it was.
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
    // Each offer is judged after the earlier ones were taken on, so of two that exclude each other
    // the first one reached wins.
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
    // StartCampaignBattle stands last in the test, so it runs only once the manager, shell and
    // core are known to exist.
    if (!gpMissionManager || !gpGameShell || !gpCore || !gpMissionManager->StartCampaignBattle(false))
        return false;
    // The shell receives the address of the manager's own map data.
    EnterMode(GSM_BATTLE, &gpMissionManager->GetMapData());
    // Can be false with the shell already in battle mode, when the map did not load.
    return gpGameShell->GetMode() == GSM_BATTLE && gpCore->IsMapLoaded();
}

bool VarandelsLeaveBattle()
{
    // After a successful leave the mode is management, so a second call is refused.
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
    return CMissionManager::LoadManagement(SavePath(pszName));
}

bool VarandelsGetCampaignReport(SCampaignReport* pReport)
{
    // A failure here leaves the caller's report untouched, as the reset comes later.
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
    // anInfluence has four slots, which FRACTION_COUNT must not exceed; a missing fraction stays
    // 0.
    for (int i = 0; i < CMissionManager::FRACTION_COUNT; ++i)
        if (const CFraction* pFraction = manager.GetFraction(i))
            pReport->anInfluence[i] = pFraction->GetInfluence();
    pReport->nTakenObjectives = manager.GetTakenMissionCount();
    return true;
}
