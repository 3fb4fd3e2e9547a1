#include "tests/support/CampaignState.h"

#include "system/campaign/fractions/Fraction.h"
#include "system/campaign/objectives/Objective.h"
#include "system/forces/units/Hero.h"
#include "system/gamedata/FormData.h"
#include "system/gamedata/UnitTexts.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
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

void OfferMissionObjectives(CMissionManager& manager)
{
    manager.RemoveAllFractionMissions();
    const UINT nMission = static_cast<UINT>(manager.GetMissionIndex());
    for (int i = 0; i < CMissionManager::FRACTION_COUNT; ++i)
        if (CFraction* pFraction = manager.GetFraction(i))
            for (CObjective* pOffer : pFraction->GetOfferedObjectives(nMission))
                manager.AddFractionMission(i, std::unique_ptr<CObjective>(pOffer));
}

void TakeOnOffersOfKinds(CMissionManager& manager, const std::vector<int>& aKinds)
{
    for (int nKind : aKinds)
        if (CObjective* pOffer = manager.FindFractionMission(nKind); pOffer && !manager.FindOfferedMission(nKind))
            manager.TakeOnMission(pOffer);
}

bool TakeSetupFormsIntoCampaign(CMissionManager& manager, const CMapData& setup)
{
    const auto human = std::find_if(setup.m_aPlayers.begin(), setup.m_aPlayers.end(),
                                    [](const SPlayerMapData& player) { return !player.m_bComputer; });
    if (human == setup.m_aPlayers.end())
        return false;
    for (int i = manager.GetFormCount() - 1; i >= 0; --i)
        manager.DeleteFormAt(i);
    // Every addition sorts the forms: the selection is made once all are in.
    std::vector<const CFormData*> aAdded;
    for (const SFormMapData& entry : human->m_aForms)
        aAdded.push_back(manager.AddFormFromSetup(entry, 0, 0, 0, 0, 0, 0));
    for (const CFormData* pForm : aAdded)
        manager.SelectForm(manager.GetFormIndex(pForm));
    return true;
}
