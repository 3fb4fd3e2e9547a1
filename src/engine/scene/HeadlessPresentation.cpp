#include "engine/scene/HeadlessPresentation.h"

#include "engine/render/RenderCore.h"
#include "engine/scene/HeadlessScriptPresentation.h"
#include "engine/terrain/Terrain.h"
#include "system/battlenet/Halo.h"
#include "system/battlenet/ObstacleScene.h"
#include "system/battlenet/Rock.h"
#include "system/forces/combat/AttackableMapObject.h"
#include "system/core/Core.h"
#include "system/core/LevelData.h"

#include <cstdio>
#include <sys/stat.h>

namespace
{
constexpr const char* ENGINE_LOG_FOLDER = "Logs";
constexpr const char* ENGINE_LOG = "Logs/engine.log";

int CoreTypeOf(ERenderCoreKind eKind)
{
    switch (eKind)
    {
    case RCK_BATTLE:
        return ICoreFrameServices::CORE_TYPE_BATTLE;
    case RCK_DEPLOY:
        return ICoreFrameServices::CORE_TYPE_DEPLOY;
    case RCK_MENU:
        return ICoreFrameServices::CORE_TYPE_MENU;
    default:
        // The hero selector and the management screen have no battle either.
        return ICoreFrameServices::CORE_TYPE_MENU;
    }
}

// Installed before main, so that the game finds its presentation from the first call on.
[[maybe_unused]] const bool gbRegistered = [] {
    gpGamePresentation = &HeadlessPresentation();
    return true;
}();
} // namespace

CHeadlessPresentation& HeadlessPresentation()
{
    static CHeadlessPresentation presentation;
    return presentation;
}

CHeadlessPresentation::~CHeadlessPresentation()
{
    if (gpSceneRock == m_pRock.get())
        gpSceneRock = nullptr;
    if (gpCoreFrameServices == this)
        gpCoreFrameServices = nullptr;
    if (gpGamePresentation == this)
        gpGamePresentation = nullptr;
}

bool CHeadlessPresentation::CreateObject(EPresentationObject eObject)
{
    if (eObject < 0 || eObject >= PO_COUNT)
        return false;
    m_abObjects[eObject] = true;
    // Each game's engine log starts empty.
    if (eObject == PO_ENGINE_LOG)
    {
        ::mkdir(ENGINE_LOG_FOLDER, 0755);
        if (std::FILE* pFile = std::fopen(ENGINE_LOG, "w"))
            std::fclose(pFile);
    }
    return true;
}

void CHeadlessPresentation::DeleteObject(EPresentationObject eObject)
{
    if (eObject >= 0 && eObject < PO_COUNT)
        m_abObjects[eObject] = false;
}

bool CHeadlessPresentation::HasObject(EPresentationObject eObject) const
{
    return eObject >= 0 && eObject < PO_COUNT && m_abObjects[eObject];
}

void CHeadlessPresentation::LogEngine(const char* pszText)
{
    if (!m_abObjects[PO_ENGINE_LOG])
        return;
    ::mkdir(ENGINE_LOG_FOLDER, 0755);
    if (std::FILE* pFile = std::fopen(ENGINE_LOG, "a"))
    {
        std::fprintf(pFile, "%s\n", pszText);
        std::fclose(pFile);
    }
}

void CHeadlessPresentation::CreateRenderCore(ERenderCoreKind eKind)
{
    m_nCoreType = CoreTypeOf(eKind);
    gpCoreFrameServices = this;
}

void CHeadlessPresentation::LoadLevel(const SLevelData& level, CMapData*)
{
    // The switch from deployment to battle loads the level again: the soldiers already stand
    // on this net, so the loaded map stays. A new level unloads the old one first.
    const std::string sMap = std::string(level.HaloPath.GetString()) + level.HaloFileName.GetString();
    if (m_pNet && sMap == m_sLoadedMap)
    {
        if (gpCore)
            gpCore->SetBattleNet(m_pNet.get());
        return;
    }
    UnloadLevel();
    auto pNet = std::make_unique<C_Halo>();
    auto pTerrain = std::make_unique<CTerrain>();
    pTerrain->SetNet(pNet.get());
    if (!pTerrain->Load(level.HaloPath, level.HaloFileName, TERRAIN_LOAD_FULL))
    {
        LogEngine(("The map " + sMap + " could not be loaded").c_str());
        return;
    }
    m_sLoadedMap = sMap;
    m_pNet = std::move(pNet);
    m_pTerrain = std::move(pTerrain);
    // The obstacle set holds every obstacle of the map, as the battle scene's does; the net adds
    // the outline of each road it builds later.
    m_pRock = std::make_unique<CRock>();
    for (const CObstacle& obstacle : m_pTerrain->GetObstacles())
        m_pRock->AddObstacle(obstacle);
    gpSceneRock = m_pRock.get();
    // The placed objects serve the battle's obstacles, its attackable map objects and the
    // scripts; the terrain withdraws itself when it goes.
    gpObstacleCastSource = m_pTerrain.get();
    gpAttackableMapObjectSource = m_pTerrain.get();
    gpScriptMapObjects = m_pTerrain.get();
    HeadlessScriptPresentation().SetTerrain(m_pTerrain.get());
    if (gpCore)
        gpCore->SetBattleNet(m_pNet.get());
}

void CHeadlessPresentation::UnloadLevel()
{
    if (gpCore && m_pNet && gpCore->GetBattleNet() == m_pNet.get())
        gpCore->SetBattleNet(nullptr);
    if (gpSceneRock == m_pRock.get())
        gpSceneRock = nullptr;
    m_pRock.reset();
    HeadlessScriptPresentation().SetTerrain(nullptr);
    m_pTerrain.reset();
    m_pNet.reset();
    m_sLoadedMap.clear();
}

CHexaHalo* CHeadlessPresentation::GetHexNet() const
{
    return gpRenderCore ? gpRenderCore->m_pHexaHalo : nullptr;
}

bool CHeadlessPresentation::GetStrategicVisibility() const
{
    return gpRenderCore ? gpRenderCore->m_bStrategicVisibility : true;
}

void CHeadlessPresentation::DeleteRenderCore()
{
    m_nCoreType = CORE_TYPE_NONE;
    if (gpCoreFrameServices == this)
        gpCoreFrameServices = nullptr;
}

void CHeadlessPresentation::ShowLoadingScreen(const char* pszImage, int nSteps)
{
    m_sLoadingScreen = pszImage ? pszImage : "";
    m_bLoadingScreenOn = true;
}

void CHeadlessPresentation::AddMessage(const CString& sText, int nValue)
{
    m_aMessages.push_back(std::string("message: ") + sText.GetString() + " (" + std::to_string(nValue) + ")");
    LogEngine(m_aMessages.back().c_str());
}

void CHeadlessPresentation::AddBattleEvent(const CString& sTitle, const CString& sText, int nValue)
{
    m_aMessages.push_back(std::string("event: ") + sTitle.GetString() + ": " + sText.GetString() + " (" +
                          std::to_string(nValue) + ")");
    LogEngine(m_aMessages.back().c_str());
}
