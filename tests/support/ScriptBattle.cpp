#include "tests/support/ScriptBattle.h"

#include "tests/support/CampaignObjectives.h"

#include "engine/scene/HeadlessPresentation.h"
#include "engine/scene/HeadlessScriptPresentation.h"
#include "system/campaign/MissionCampaignPart.h"
#include "system/core/LevelData.h"
#include "system/forces/forms/Form.h"
#include "system/forces/units/Hero.h"
#include "system/forces/players/Player.h"
#include "system/foundation/Logger.h"
#include "system/foundation/SharedHelpers.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/foundation/time/TimeLog.h"
#include "system/battlenet/MovementVertex.h"
#include "system/battlenet/NetRecords.h"
#include "system/gamedata/UnitTemplates.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

namespace
{
// A data path of the system (backslashes, perhaps a leading ".\\") as a relative file path.
std::filesystem::path LocalPath(const CString& sDataPath)
{
    std::string sPath = sDataPath.GetString();
    if (sPath.rfind(".\\", 0) == 0)
        sPath.erase(0, 2);
    std::replace(sPath.begin(), sPath.end(), '\\', '/');
    return sPath;
}

// The mission's battle (set-up, campaign part, terrain) from the data folder into the current
// one.
bool CopyMissionFiles(int nMission)
{
    const std::filesystem::path from = VARANDELS_DATA_DIR;
    std::error_code error;
    for (const CString& sFile : {CMissionManager::GetMissionSetupFile(nMission), GetMissionCampaignPartFile(nMission),
                                 CMissionManager::GetMissionMapFile(nMission)})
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

// "Mission03" is mission 3, "Scenario1" mission 101; -1 for any other name.
int MissionIndexOfName(const std::string& sName)
{
    for (const auto& [pszPrefix, nFirst] : {std::pair{"Mission", 0}, std::pair{"Scenario", 100}})
    {
        const std::string sPrefix = pszPrefix;
        if (sName.rfind(sPrefix, 0) == 0 && sName.size() > sPrefix.size() &&
            std::all_of(sName.begin() + static_cast<long>(sPrefix.size()), sName.end(), ::isdigit))
            return nFirst + std::stoi(sName.substr(sPrefix.size()));
    }
    return -1;
}

// The battle's set-up and its map folder from the data folder into MAPS/ of the current one.
bool CopyBattleFiles(const std::string& sName)
{
    const std::filesystem::path from = std::filesystem::path(VARANDELS_DATA_DIR) / "MAPS";
    std::error_code error;
    std::filesystem::create_directories("MAPS", error);
    std::filesystem::copy(from / sName, std::filesystem::path("MAPS") / sName,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          error);
    if (!error)
        std::filesystem::copy_file(from / (sName + ".cfg"), std::filesystem::path("MAPS") / (sName + ".cfg"),
                                   std::filesystem::copy_options::overwrite_existing, error);
    return !error;
}
} // namespace

void CScriptBattleScreen::RenderFrame(bool bSkipDraw, int nFrameTime)
{
    HeadlessPresentation().RenderFrame(bSkipDraw, nFrameTime);
}

void CScriptBattleScreen::LoadLevel(const SLevelData& level, CMapData* pSetup)
{
    if (m_bMapFile)
        HeadlessPresentation().LoadLevel(level, pSetup);
    else
        gpCore->SetBattleNet(&m_net);
}

void CScriptBattleScreen::UnloadLevel()
{
    if (m_bMapFile)
        HeadlessPresentation().UnloadLevel();
    else
        gpCore->SetBattleNet(nullptr);
}

CScriptBattle::CScriptBattle(float fOrigin, float fSpacing)
{
    gpConstArray = &m_constants;
    m_pShell = std::make_unique<CGameShell>();
    gpGameShell = m_pShell.get();
    m_pCore = std::make_unique<CCore>();
    gpCore = m_pCore.get();
    gpCoreFrameServices = &m_screen;
    gpMissionManager = &m_missionManager;
    // The mission tests were measured at normal difficulty; a campaign starts at hard.
    m_missionManager.SetDifficulty(1);
    // A battle made in code is no mission: its description has no objective until the test
    // gives it some (StartMission gives the mission's own).
    m_missionManager.SetMissionDesc(std::make_unique<CMissionDesc>());
    HeadlessScriptPresentation().Reset();
    CRandomGenerator::GetInstance().Restart();
    m_pCore->Init(m_pShell->GetLogger());
    // The heroes that lead forms come from the roster.
    m_pShell->BuildHeroRoster();

    m_net.CreateCells(NET_CELLS, NET_CELLS);
    const float fSize = fSpacing * static_cast<float>(NET_CELLS - 1);
    const float fMax = fOrigin + fSize;
    m_net.SetCorner(0, VECTOR(fOrigin, fOrigin, 0.0f));
    m_net.SetCorner(1, VECTOR(fMax, fOrigin, 0.0f));
    m_net.SetCorner(2, VECTOR(fOrigin, fMax, 0.0f));
    m_net.SetCorner(3, VECTOR(fMax, fMax, 0.0f));
    m_net.SetBounds(fSize, fSize, fOrigin, fMax, fOrigin, fMax);
    m_net.UpdateCellSpacingFromBounds();
    for (int r = 0; r < NET_CELLS; ++r)
        for (int c = 0; c < NET_CELLS; ++c)
        {
            MovementVertex* pCell = m_net.GetCellAtColRow(c, r);
            pCell->x = static_cast<short>(fOrigin + static_cast<float>(c) * fSpacing);
            pCell->y = static_cast<short>(fOrigin + static_cast<float>(r) * fSpacing);
            pCell->height = 0;
            pCell->SetGroundCode(TEREPTIPUS_MEZO);
        }
}

CScriptBattle::~CScriptBattle()
{
    // The scripts leave through this battle's core, whichever was made last.
    gpCore = m_pCore.get();
    gpMissionManager = &m_missionManager;
    m_pCore->ReleaseBattle();
    m_pCore->UnloadPlayerData();
    m_pCore->SetBattleNet(nullptr);
    HeadlessPresentation().UnloadLevel();
    m_pCore.reset();
    gpCore = nullptr;
    gpMissionManager = nullptr;
    gpCoreFrameServices = nullptr;
    m_pShell.reset();
    gpGameShell = nullptr;
    gpConstArray = nullptr;
}

int CScriptBattle::AddPlayer(bool bComputer)
{
    SPlayerMapData entry;
    entry.m_bComputer = bComputer;
    const int nIndex = m_setup.m_aPlayers.GetCount();
    for (int i = 0; i < nIndex; ++i)
    {
        entry.m_aEnemies.Add(i);
        m_setup.m_aPlayers[i].m_aEnemies.Add(nIndex);
    }
    m_setup.m_aPlayers.Add(entry);
    return nIndex;
}

void CScriptBattle::AddForm(int nPlayer, const SForm& form)
{
    SFormMapData entry;
    entry.m_sName = form.pszName;
    entry.m_sUnitTemplateName = form.pszUnit;
    entry.m_sWeapon1Name = form.pszWeapon;
    entry.m_sFormationName = form.pszFormation;
    entry.m_sRankName = "RANG1";
    entry.m_nUnitNumber = form.nSoldiers;
    entry.m_nPositionX = form.x;
    entry.m_nPositionY = form.y;
    entry.m_bHumanHasControl = form.bHumanControl;
    entry.ResolveTemplates();
    if (form.nHeroType >= 0)
        entry.m_pHeroTemplate = GetUnitTypeProperties(static_cast<EGYSEGTIPUS>(form.nHeroType));
    m_setup.m_aPlayers[nPlayer].m_aForms.Add(entry);
}

void CScriptBattle::AddScriptKey(const char* pszKey)
{
    m_setup.m_aScriptNames.Add(CString(pszKey));
}

void CScriptBattle::AddVictoryLocation(int nKind, const VECTOR& vPosition)
{
    if (m_net.GetVictoryLocationSetCount() == 0)
        m_net.AddVictoryLocationSet(0, "Scripts");
    SVictoryLocation location;
    location.m_nKind = nKind;
    location.m_vPosition = vPosition;
    m_net.FindVictoryLocationSet(0)->m_aLocations.Add(location);
}

bool CScriptBattle::Start()
{
    SLevelData level;
    level.HaloFileName = "Scripts.ktf";
    if (!m_pCore->InitLevel(level, &m_setup, 0))
        return false;
    // The clock moves by the fixed frames alone, so that reruns and loads see the same times.
    m_pCore->GetTimeLog()->ResetAll(true);
    return true;
}

bool CScriptBattle::StartMission(const char* pszName, const std::vector<int>* pSideObjectives)
{
    return StartMission(MissionIndexOfName(pszName ? pszName : ""), pSideObjectives);
}

bool CScriptBattle::StartMission(int nMission, const std::vector<int>* pSideObjectives)
{
    // The mission's part replaces the side objectives; those the test took on come after its own.
    std::vector<int> aTakenByTest;
    for (int i = 0; i < m_missionManager.GetTakenMissionCount(); ++i)
        aTakenByTest.push_back(m_missionManager.GetTakenMission(i)->GetKind());
    if (!CopyMissionFiles(nMission) ||
        !LoadMissionCampaignPart(GetMissionCampaignPartFile(nMission).GetString(), m_missionManager, m_sMainHeroForm,
                                 pSideObjectives) ||
        !m_missionManager.LoadMissionMapData())
        return false;
    // As the campaign's battle start does, the set-up gets its mission's loader here.
    CMissionManager::AppendLoaderScript(m_missionManager.GetMapData(), nMission);
    for (int nKind : aTakenByTest)
        TakeOnObjective(m_missionManager, nKind);
    if (!StartOnMap(m_missionManager.GetMapData().m_sMapName, m_missionManager.GetMapData()))
        return false;
    SetMainHero();
    // The roster's hero comes to each battle whole, whatever the last one did to him.
    if (CHero* pHero = m_missionManager.GetMainHero())
        pHero->Revive();
    return true;
}

bool CScriptBattle::StartBattle(const char* pszName)
{
    const std::string sName = pszName;
    return CopyBattleFiles(sName) && m_setup.LoadBattleMapSetup(("MAPS/" + sName + ".cfg").c_str()) &&
           StartOnMap(("MAPS/" + sName + "/" + sName + ".KTF").c_str(), m_setup);
}

bool CScriptBattle::StartOnMap(const CString& sMapName, CMapData& setup)
{
    m_screen.UseMapFile();
    SLevelData level;
    SplitPath(sMapName, level.HaloPath, level.HaloFileName);
    if (!m_pCore->InitLevel(level, &setup, 0))
        return false;
    m_pCore->GetTimeLog()->ResetAll(true);
    return true;
}

void CScriptBattle::SetMainHero()
{
    if (m_sMainHeroForm.empty())
        return;
    CForm* pForm = Form(0, m_sMainHeroForm.c_str());
    m_missionManager.SetMainHero(pForm ? pForm->GetHero() : nullptr);
}

void CScriptBattle::RunFrames(int nFrames)
{
    for (int i = 0; i < nFrames; ++i)
    {
        m_realClock.AdvanceMilliseconds(FRAME_MS);
        m_nRealMs += FRAME_MS;
        m_pCore->RunOneFrame(FRAME_MS);
    }
}

void CScriptBattle::RunUntil(DWORD nGameMs)
{
    // A battle that has ended, or is paused, stops its clock.
    while (GameTime() < nGameMs && m_pCore->GetGameState() == CCore::GS_RUNNING)
        RunFrames(1);
}

CPlayer* CScriptBattle::Player(int nIndex) const
{
    return m_pCore->GetPlayer(nIndex);
}

CForm* CScriptBattle::Form(int nPlayer, const char* pszName) const
{
    CPlayer* pPlayer = Player(nPlayer);
    return pPlayer ? pPlayer->FindFormByName(pszName) : nullptr;
}

DWORD CScriptBattle::GameTime() const
{
    return m_pCore->GetTimeLog()->GetGameTime();
}

CHeadlessScriptPresentation& CScriptBattle::Presentation()
{
    return HeadlessScriptPresentation();
}

std::uint64_t CScriptBattle::Hash()
{
    std::uint64_t nHash = 0;
    return m_pCore->GetStateHash(nHash) ? nHash : 0;
}

std::vector<BYTE> CScriptBattle::Save()
{
    BYTE* pData = nullptr;
    const ULONG nSize = m_pCore->SaveAll(&pData);
    std::vector<BYTE> save(pData, pData + nSize);
    delete[] pData;
    return save;
}

bool CScriptBattle::Load(const std::vector<BYTE>& save, DWORD nSavedAtRealMs)
{
    if (nSavedAtRealMs > m_nRealMs)
    {
        m_realClock.AdvanceMilliseconds(nSavedAtRealMs - m_nRealMs);
        m_nRealMs = nSavedAtRealMs;
    }
    const bool bLoaded = m_pCore->LoadAll(save.data(), static_cast<ULONG>(save.size()));
    // The loaded battle's soldiers are new: the campaign's hero is the loaded one.
    SetMainHero();
    return bLoaded;
}

std::string CScriptBattle::Log()
{
    m_pShell->GetLogger()->Flush();
    return ReadSystemLog();
}
