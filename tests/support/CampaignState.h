#pragma once
// A campaign state built with the campaign's own operations, as the management screens and the
// host build it: a new campaign led by a roster hero, moved to a mission index, with the
// fractions' offers taken on; and a mission's battle files (set-up and terrain) copied from the
// data folder into the current one, where the campaign's battle start finds them.

#include "system/campaign/MissionManager.h"
#include "system/core/CampaignEntries.h"

// A new campaign whose main hero is the roster's hero of the unit type; false, with the
// campaign untouched, when the roster has none.
bool StartCampaignWithHero(CMissionManager& manager, int nHeroType);
// The campaign at the mission index with that mission's description.
void MoveCampaignToMission(CMissionManager& manager, int nMission);
// The offers are taken on with the library's TakeOnEveryOffer.
// The mission's set-up and terrain from the data folder; false when either is missing.
bool CopyMissionBattleFiles(int nMission);
