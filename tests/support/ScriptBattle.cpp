#include "tests/support/ScriptBattle.h"

#include "tests/support/CampaignObjectives.h"
#include "tests/support/CampaignState.h"

#include "engine/scene/HeadlessPresentation.h"
#include "engine/scene/HeadlessScriptPresentation.h"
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
#include <iterator>
#include <utility>

namespace
{
// Every test campaign is led by the hero whose form the missions' set-ups give the main hero.
constexpr int MAIN_HERO_TYPE = 26;

// The side objectives (kinds) the campaign takes on from the fractions' offers before each
// mission's test battle, in the order taken, as a player picks them on the management screen: every
// offer but mission 2's kill (the renegades stay the human's to find) and mission 4's kind 7.
const std::vector<int> TAKEN_OFFERS[] = {{},           {29},         {0, 2},       {3, 4, 5},    {6, 8},
                                         {9, 10, 11},  {12, 13, 14}, {15, 16, 17}, {18, 19, 20}, {21, 22, 36},
                                         {23, 24, 25}, {26, 27, 28}, {30, 31, 32}, {33, 34, 35}, {}};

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
    m_net.NoteGroundChanged();
}

CReplayIO CScriptBattle::Recording() const
{
    CReplayIO recording;
    for (int i = 0; i < m_pCore->GetSystemReplay().GetCount(); ++i)
        recording.Add(m_pCore->GetSystemReplay().GetAt(i));
    return recording;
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
    OnLevelStarted();
    return true;
}

void CScriptBattle::OnLevelStarted()
{
    // The clock moves by the fixed frames alone, so that reruns and loads see the same times.
    m_pCore->GetTimeLog()->ResetAll(true);
    if (m_bPlayBack)
        m_pCore->SetReplayItems(m_playBack, {}, {});
}

void CScriptBattle::PlayBack(const CReplayIO& replay)
{
    m_playBack = replay;
    m_bPlayBack = true;
}

bool CScriptBattle::StartMission(const char* pszName, const std::vector<int>* pSideObjectives)
{
    return StartMission(MissionIndexOfName(pszName ? pszName : ""), pSideObjectives);
}

bool CScriptBattle::StartMission(int nMission, const std::vector<int>* pSideObjectives)
{
    // The mission's offers replace the side objectives; those the test took on come after them.
    std::vector<int> aTakenByTest;
    for (int i = 0; i < m_missionManager.GetTakenMissionCount(); ++i)
        aTakenByTest.push_back(m_missionManager.GetTakenMission(i)->GetKind());
    const bool bScenario = nMission >= SCENARIO_FIRST_MISSION;
    if (!CopyMissionBattleFiles(nMission) || !PrepareCampaign(nMission, bScenario, pSideObjectives))
        return false;
    for (int nKind : aTakenByTest)
        TakeOnObjective(m_missionManager, nKind);
    // The campaign's own battle start prepares the set-up (slots, loader, texts) and hands it to
    // the shell; the level is set up here, so that the clock counts the fixed frames only.
    const bool bPrepared =
        bScenario ? m_missionManager.StartScenarioBattle(false) : m_missionManager.StartCampaignBattle(false);
    if (!bPrepared || !StartOnMap(m_missionManager.GetMapData().m_sMapName, m_missionManager.GetMapData()))
        return false;
    SetMainHero();
    // The roster's hero comes to each battle whole, whatever the last one did to him.
    if (CHero* pHero = m_missionManager.GetMainHero())
        pHero->Revive();
    return true;
}

bool CScriptBattle::PrepareCampaign(int nMission, bool bScenario, const std::vector<int>* pSideObjectives)
{
    if (!StartCampaignWithHero(m_missionManager, MAIN_HERO_TYPE))
        return false;
    if (bScenario)
    {
        m_missionManager.EnterScenario(nMission - SCENARIO_FIRST_MISSION);
        return m_missionManager.GetMissionIndex() == nMission;
    }
    MoveCampaignToMission(m_missionManager, nMission);
    OfferMissionObjectives(m_missionManager);
    if (pSideObjectives)
        TakeOnOffersOfKinds(m_missionManager, *pSideObjectives);
    else if (nMission >= 0 && nMission < static_cast<int>(std::size(TAKEN_OFFERS)))
        TakeOnOffersOfKinds(m_missionManager, TAKEN_OFFERS[nMission]);
    return m_missionManager.LoadMissionMapData() &&
           TakeSetupFormsIntoCampaign(m_missionManager, m_missionManager.GetMapData());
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
    OnLevelStarted();
    return true;
}

void CScriptBattle::SetMainHero()
{
    // The campaign's hero in the battle is the hero of his type leading a human form; none when
    // he does not fight in it.
    CPlayer* pHuman = Player(0);
    CHero* pBattleHero = nullptr;
    for (int i = 0; pHuman && !pBattleHero && i < pHuman->GetFormCount(); ++i)
        if (CHero* pHero = pHuman->GetForm(i)->GetHero(); pHero && pHero->m_Properties.m_eType == MAIN_HERO_TYPE)
            pBattleHero = pHero;
    m_missionManager.SetMainHero(pBattleHero);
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
