#include "tests/support/CampaignState.h"

#include "system/campaign/objectives/Objective.h"
#include "system/forces/units/Hero.h"
#include "system/gamedata/UnitTexts.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace
{
// A kind excludes an offer when either names the other.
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

std::filesystem::path LocalPath(const CString& sDataPath)
{
    std::string sPath = sDataPath.GetString();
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
    manager.GetMissionDescription();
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
        if (error)
            return false;
    }
    return true;
}
