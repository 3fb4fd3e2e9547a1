#pragma once
// The campaign's part of a mission's test battle, a key=value file beside its map: the mission
// index, the mission description's objectives by text number, the side objectives by kind and
// the player-0 form whose hero is the campaign's main hero. It stands in for what the campaign
// hands a mission until the campaign is built.

#include "system/campaign/MissionManager.h"

#include <string>
#include <vector>

// Reads the file into the manager: the mission index, a new mission description, and the
// mission's side objectives in place of the last mission's, each offered by its fraction and
// taken on (pSideObjectives in place of the file's when given); at most 64 of each are taken.
// sMainHeroForm gets the main hero's form name, empty when the file names none. False, with
// the manager untouched, when the file cannot be read.
bool LoadMissionCampaignPart(const char* pszFile, CMissionManager& manager, std::string& sMainHeroForm,
                             const std::vector<int>* pSideObjectives = nullptr);
