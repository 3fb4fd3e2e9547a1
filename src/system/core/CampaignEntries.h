#pragma once
// What the host program does with the campaign, as the management screens will: start a new
// campaign, take on the offers, start the current mission's battle, leave a battle for
// management, save and load by name, and a report of the campaign. Plain C entries found by
// name, as the battle report's are.

#include "system/foundation/LibraryExport.h"

#include <cstdint>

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
    int nMainHeroType = -1;
};

// A form of the campaign, in service or in reserve; its captain by hero unit type, -1 for none.
struct SCampaignFormReport
{
    std::uint64_t nIdentity = 0; // the same form while this campaign state lives; not for printing
    char szName[64] = {};
    bool bReserve = false;
    int nUnitType = -1;
    int nSoldiers = 0; // the captain included
    int nRank = 0;
    int nExperience = 0;
    int nCaptainType = -1;
};

constexpr int CAMPAIGN_RELIC_OWNED = 0;   // owned, no hero carrying it
constexpr int CAMPAIGN_RELIC_CARRIED = 1; // carried by a hero of the player
constexpr int CAMPAIGN_RELIC_SOLD = 2;

struct SCampaignRelicReport
{
    int nNumber = -1;
    int nState = CAMPAIGN_RELIC_OWNED;
    int nCarrierType = -1; // the carrying hero's unit type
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
// The load goes through management as a screen's load does: a save that does not load leaves
// the shell at the main menu.
extern "C" VARANDELS_API bool VarandelsLoadCampaign(const char* pszName);
// False without a campaign state or a null report.
extern "C" VARANDELS_API bool VarandelsGetCampaignReport(SCampaignReport* pReport);
// The forms in service, then those in reserve; false for an index out of range.
extern "C" VARANDELS_API int VarandelsGetCampaignFormCount();
extern "C" VARANDELS_API bool VarandelsGetCampaignForm(int nIndex, SCampaignFormReport* pReport);
// The relics owned, then those the player's heroes carry, then those sold.
extern "C" VARANDELS_API int VarandelsGetCampaignRelicCount();
extern "C" VARANDELS_API bool VarandelsGetCampaignRelic(int nIndex, SCampaignRelicReport* pReport);
// The influence bands a fraction has entered, ascending, each with the mission it was first
// entered in; false for a fraction or an index out of range.
extern "C" VARANDELS_API int VarandelsGetCampaignBandCount(int nFraction);
extern "C" VARANDELS_API bool VarandelsGetCampaignBand(int nFraction, int nIndex, int* pnBand, int* pnMission);
// The hash and the size of the campaign state as a save stores it; false without a campaign.
extern "C" VARANDELS_API bool VarandelsGetCampaignStateHash(std::uint64_t* pnHash, unsigned* pnSize);
// The campaign's forms in the running battle's slots: the campaign form's index (in service), the
// index and the name of the human side's battle form made from it; false out of range or without
// a battle.
extern "C" VARANDELS_API int VarandelsGetCampaignBattleFormCount();
extern "C" VARANDELS_API bool VarandelsGetCampaignBattleForm(int nIndex, int* pnCampaignForm, int* pnBattleForm,
                                                             char* pszBattleName, int nNameSize);
// Whether the battles that follow play the human side's orders from their recorded system
// replay (the battle's terrain file name with ".sys").
extern "C" VARANDELS_API void VarandelsPlayRecordedOrders(bool bPlay);
