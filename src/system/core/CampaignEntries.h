#pragma once
// What the host program does with the campaign, as the management screens will: start a new
// campaign, take on the offers, start the current mission's battle, leave a battle for
// management, save and load by name, and a report of the campaign. Plain C entries found by
// name, as the battle report's are.

#include "system/foundation/LibraryExport.h"

class CMissionManager;

// Takes on every offered objective that no exclusion blocks, fractions in index order; the
// number taken on.
int TakeOnEveryOffer(CMissionManager& manager);

struct SCampaignReport
{
    int nMission = -1;
    int nGold = 0;
    int nFaith = 0;
    int nRating = 0;
    int nForms = 0;        // in service
    int nReserveForms = 0;
    int nOwnedRelics = 0;  // owned, no hero carrying them
    int nSoldRelics = 0;
    int anInfluence[4] = {};
    int nTakenObjectives = 0;
};

// A new campaign led by the roster hero of the unit type, and its first management; false for
// a type without a roster hero or without a campaign state.
extern "C" VARANDELS_API bool VarandelsStartCampaign(int nHeroType);
// Takes on every offered objective that no exclusion blocks, fractions in index order; the
// number taken on.
extern "C" VARANDELS_API int VarandelsTakeOnOffers();
// The current mission's battle from management; false when it did not start.
extern "C" VARANDELS_API bool VarandelsStartCampaignBattle();
// Ends the battle and opens management, where the turn settles it; false without a battle.
extern "C" VARANDELS_API bool VarandelsLeaveBattle();
// A save under "SaveGame" by a name of letters, digits and '_' (at most 64); false for any
// other name or a failed write or load.
extern "C" VARANDELS_API bool VarandelsSaveCampaign(const char* pszName);
extern "C" VARANDELS_API bool VarandelsLoadCampaign(const char* pszName);
// False without a campaign state or a null report.
extern "C" VARANDELS_API bool VarandelsGetCampaignReport(SCampaignReport* pReport);
