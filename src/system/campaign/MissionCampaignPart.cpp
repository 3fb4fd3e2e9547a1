#include "system/campaign/MissionCampaignPart.h"

#include "system/foundation/files/KeyValueFile.h"
#include "system/gamedata/MissionDesc.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace
{
using TextMap = AMap<CString, CString, CString>;

// Numbers the file gives outside this range are taken as 0; a mission has a few objectives.
constexpr long MAX_NUMBER = 1000000;
constexpr int MAX_OBJECTIVES = 64;

int Number(const TextMap& map, const std::string& sKey)
{
    const auto it = map.Find(CString(sKey.c_str()));
    if (it == map.end())
        return 0;
    const long n = std::strtol(it->second.GetString(), nullptr, 10);
    return n >= 0 && n <= MAX_NUMBER ? static_cast<int>(n) : 0;
}
} // namespace

bool LoadMissionCampaignPart(const char* pszFile, CMissionManager& manager, std::string& sMainHeroForm,
                             const std::vector<int>* pSideObjectives)
{
    TextMap map;
    if (!pszFile || !ReadKeyValueFile(pszFile, map))
        return false;
    manager.SetMissionIndex(Number(map, "Mission"));
    auto pDesc = std::make_unique<CMissionDesc>();
    for (int i = 0; i < std::min(Number(map, "ObjectiveNum"), MAX_OBJECTIVES); ++i)
    {
        const std::string sObjective = "Objective" + std::to_string(i);
        CMissionObjective objective;
        objective.SetTitleId(static_cast<UINT>(Number(map, sObjective + "Title")));
        objective.SetDescriptionId(static_cast<UINT>(Number(map, sObjective + "Description")));
        pDesc->AddObjective(objective);
    }
    manager.SetMissionDesc(std::move(pDesc));
    std::vector<int> aKinds;
    for (int i = 0; i < std::min(Number(map, "SideObjectiveNum"), MAX_OBJECTIVES); ++i)
        aKinds.push_back(Number(map, "SideObjective" + std::to_string(i) + "Kind"));
    manager.ReplaceMissionObjectives(pSideObjectives ? *pSideObjectives : aKinds);
    const auto it = map.Find("MainHeroForm");
    sMainHeroForm = it == map.end() ? "" : it->second.GetString();
    return true;
}
