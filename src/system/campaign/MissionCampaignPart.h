#pragma once
// The campaign's part of a mission's test battle, a key=value file beside its battle set-up:
// the mission index, the side objectives taken on by kind and the player-0 form whose hero is
// the campaign's main hero. It stands in for what the campaign cannot hand a mission before
// its battle start exists.

#include "system/campaign/MissionManager.h"

#include <string>
#include <vector>

// "MAPS\Mission3.mission" beside "MAPS\Mission3.cfg" (scenarios likewise); empty for an index
// without a battle set-up.
CString GetMissionCampaignPartFile(int nMission);

// Reads the file into the manager: the mission index, the mission's description for it, the
// fractions' offers for the mission in place of the last mission's, and of them the side
// objectives the file lists taken on (pSideObjectives in place of the file's when given; at
// most 64 are read; a kind no fraction offers for the mission is logged and left out).
// sMainHeroForm gets the main hero's form name, empty when the file names none. False, with
// the manager untouched, when the file cannot be read.
bool LoadMissionCampaignPart(const char* pszFile, CMissionManager& manager, std::string& sMainHeroForm,
                             const std::vector<int>* pSideObjectives = nullptr);
