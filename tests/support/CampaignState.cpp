/*
 * Puts a campaign into a given state through the manager's own calls, and copies a mission's two
 * battle files to the same relative paths under the current folder.
 */
#include "tests/support/CampaignState.h"

#include "system/forces/units/Hero.h"
#include "system/gamedata/UnitTexts.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace
{
std::filesystem::path LocalPath(const CString& sDataPath)
{
    std::string sPath = sDataPath.GetString();
    // The data path ".\Maps\a.dat" becomes "Maps/a.dat", which can be joined to the data folder.
    if (sPath.rfind(".\\", 0) == 0)
        sPath.erase(0, 2);
    std::replace(sPath.begin(), sPath.end(), '\\', '/');
    return sPath;
}
} // namespace

bool StartCampaignWithHero(CMissionManager& manager, int nHeroType)
{
    CHero* pHero = GetHeroByUnitType(nHeroType);
    if (!pHero)
        return false;
    manager.StartNewCampaign(pHero);
    return true;
}

void MoveCampaignToMission(CMissionManager& manager, int nMission)
{
    manager.SetMissionIndex(nMission);
    // Asked for after the index is set, so that it concerns the new mission.
    manager.GetMissionDescription();
}

bool CopyMissionBattleFiles(int nMission)
{
    const std::filesystem::path from = VARANDELS_DATA_DIR;
    std::error_code error;
    for (const CString& sFile : {CMissionManager::GetMissionSetupFile(nMission), CMissionManager::GetMissionMapFile(nMission)})
    {
        const std::filesystem::path file = LocalPath(sFile);
        if (file.empty())
            return false;
        std::filesystem::create_directories(file.parent_path(), error);
        std::filesystem::copy_file(from / file, file, std::filesystem::copy_options::overwrite_existing, error);
        // copy_file clears or sets the error anew, so this tells of the copy alone.
        if (error)
            return false;
    }
    return true;
}
