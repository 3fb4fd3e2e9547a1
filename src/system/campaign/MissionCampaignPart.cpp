/*
 * Reads a key=value file into a text map and turns it into campaign state on the mission manager.
 * The mission index is set first, because the description and the fractions' offers are both
 * looked up by it; the side objectives taken on are then picked out of those offers. A file that
 * cannot be read ends the load before the manager is touched.
 */
#include "system/campaign/MissionCampaignPart.h"

#include "system/campaign/objectives/Objective.h"
#include "system/foundation/Logger.h"
#include "system/foundation/files/KeyValueFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
using TextMap = AMap<CString, CString, CString>;

// Numbers the file gives outside this range are taken as 0; a mission has a few side objectives.
constexpr long MAX_NUMBER = 1000000;
constexpr int MAX_OBJECTIVES = 64;

// A missing key, text that does not start with a number and a value outside 0 to MAX_NUMBER all
// give 0, so callers cannot tell them from a written 0.
int Number(const TextMap& map, const std::string& sKey)
{
    const auto it = map.Find(CString(sKey.c_str()));
    if (it == map.end())
        return 0;
    const long n = std::strtol(it->second.GetString(), nullptr, 10);
    return n >= 0 && n <= MAX_NUMBER ? static_cast<int>(n) : 0;
}
// The fractions' offers for the mission in place of the last mission's, and of them the kinds
// listed taken on, each once.
void TakeOnOffers(CMissionManager& manager, const std::vector<int>& aKinds)
{
    manager.RemoveAllFractionMissions();
    const UINT nMission = static_cast<UINT>(manager.GetMissionIndex());
    // Each offer is handed over in a unique_ptr, so the manager owns it; the offered list below
    // gets plain pointers to the same objects.
    for (int i = 0; i < CMissionManager::FRACTION_COUNT; ++i)
        for (CObjective* pOffer : manager.GetFraction(i)->GetOfferedObjectives(nMission))
            manager.AddFractionMission(i, std::unique_ptr<CObjective>(pOffer));
    // A kind listed twice is added on its first turn and skipped on the second.
    for (int nKind : aKinds)
    {
        CObjective* pOffer = manager.FindFractionMission(nKind);
        if (!pOffer)
            CoreLog(LOG_KERNEL, 0, "Mission campaign part: no fraction offers kind %d for mission %u", nKind, nMission);
        else if (!manager.IsMissionOffered(nKind))
            manager.AddOfferedMission(pOffer);
    }
}
} // namespace

CString GetMissionCampaignPartFile(int nMission)
{
    std::string sFile = CMissionManager::GetMissionSetupFile(nMission).GetString();
    if (sFile.empty())
        return CString();
    // Each non-empty set-up name ends in .cfg, so four characters can be cut without a check.
    sFile.replace(sFile.size() - std::strlen(".cfg"), std::string::npos, ".mission");
    return sFile.c_str();
}

bool LoadMissionCampaignPart(const char* pszFile, CMissionManager& manager, std::string& sMainHeroForm,
                             const std::vector<int>* pSideObjectives)
{
    TextMap map;
    if (!pszFile || !ReadKeyValueFile(pszFile, map))
        return false;
    manager.SetMissionIndex(Number(map, "Mission"));
    manager.GetMissionDescription();
    std::vector<int> aKinds;
    for (int i = 0; i < std::min(Number(map, "SideObjectiveNum"), MAX_OBJECTIVES); ++i)
        aKinds.push_back(Number(map, "SideObjective" + std::to_string(i) + "Kind"));
    TakeOnOffers(manager, pSideObjectives ? *pSideObjectives : aKinds);
    const auto it = map.Find("MainHeroForm");
    sMainHeroForm = it == map.end() ? "" : it->second.GetString();
    return true;
}
