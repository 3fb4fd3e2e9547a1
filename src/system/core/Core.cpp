#include "system/core/Core.h"

#include "physics/PhysicsHandler.h"
#include "system/core/CoreShared.h"
#include "system/campaign/MissionManager.h"
#include "system/core/commands/ReplaySideFiles.h"

#include "system/core/Console.h"
#include "system/core/CoreFrameServices.h"
#include "system/core/GameShell.h"
#include "system/battlenet/Halo.h"
#include "system/core/network/NetBase.h"
#include "system/foundation/sound/QBSoundManager.h"
#include "system/forces/combat/EnemyObject.h"
#include "system/forces/combat/StoneShotManager.h"
#include "system/forces/forms/Form.h"
#include "system/forces/movement/RouteGraph.h"
#include "system/forces/players/NeutralPlayer.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/FailedDetours.h"
#include "system/forces/units/Hero.h"
#include "system/forces/units/Unit.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "system/foundation/Logger.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/MapData.h"
#include "system/gamedata/RuleTables.h"
#include "system/gamedata/UnitTexts.h"

#include <algorithm>

CCore* gpCore = nullptr;
BYTE gReplayFlags = 0;
ICoreFrameServices* gpCoreFrameServices = nullptr;

namespace
{
// Save versions at which the generator entered the battle save.
constexpr int FIRST_VERSION_WITH_CHANNEL0 = 25;
constexpr int FIRST_VERSION_WITH_GENERATOR = 39;
// Unit types 0 to 120 may have a hero in the roster.
constexpr int ROSTER_UNIT_TYPES = 121;

ICoreServices* RunningCore()
{
    return gpCore;
}
} // namespace

CLogger* RunningGameLogger()
{
    CLogger* pLogger = gpCore ? gpCore->GetLogger() : nullptr;
    if (!pLogger && gpGameShell)
        pLogger = gpGameShell->GetLogger();
    return pLogger;
}

CCore::CCore()
    : m_qCommands(COMMAND_QUEUE_CAPACITY, "CommandQueue"), m_pOwnTimeLog(std::make_unique<CTimeLog>(nullptr)),
      m_qFrameTimes(FRAME_TIME_QUEUE_CAPACITY, nullptr, "gpCore->m_qFrameTimes")
{
    SetMagicOwner(this, MAGIC_OWNER_CORE);
    SetCoreServicesHook(&RunningCore);
    CLogger::SetCurrentLoggerHook(&RunningGameLogger);
    m_pTimeLog = m_pOwnTimeLog.get();
    AddCoreCounters();
}

CCore::~CCore()
{
    // The scripts give their clock counters back while the clock, a later member, still exists.
    m_ScriptingModule.Clear();
    // The core's spells may refer to the forms that go with the players below.
    ClearMagic();
    EndSpellsBeforeTeardown();
    for (auto& entry : m_mapEnemyObjects)
        if (entry.second)
            entry.second->ClearMagic();
    if (m_pMapData)
    {
        m_pMapData->Clear();
        delete m_pMapData;
        m_pMapData = nullptr;
    }
    delete m_pNeutralPlayer;
    m_pNeutralPlayer = nullptr;
    for (CPlayer* pPlayer : m_aPlayers)
        delete pPlayer;
    m_aPlayers.RemoveAll();
    ClearEnemyObjects();
    // Stones in the air belong to this battle.
    GetStoneShotManager()->Clear();
    for (CVictoryLocationBase* pLocation : m_aVictoryLocations)
        delete pLocation;
    m_aVictoryLocations.RemoveAll();
}

void CCore::AddCoreCounters()
{
    for (unsigned int nSlot = CORE_SCRIPTINGMODULE_SLOT; nSlot <= CORE_PATHSEARCH_SLOT; ++nSlot)
        m_pOwnTimeLog->Add(nSlot);
    m_pOwnTimeLog->AddCountdown(CORE_AUTOSAVE_SLOT, m_nAutoSavePeriod);
    m_pOwnTimeLog->Stop(CORE_AUTOSAVE_SLOT);
}

void CCore::SetLogger(CLogger* pLogger)
{
    m_pLogger = pLogger;
    m_qCommands.SetLogger(pLogger);
    m_qFrameTimes.SetLogger(pLogger);
    if (m_pOwnTimeLog)
        m_pOwnTimeLog->SetLogger(pLogger);
}

void CCore::Init(CLogger* pLogger)
{
    SetLogger(pLogger);
    CoreLog(LOG_KERNEL, 1, "Core initializing...");
    m_nGameState = GS_INITIALIZED;
    BuildRuleTables();
    m_nMoraleTurn = 0;
    m_nLocalPlayer = -1;
    // The rolling demo runs without the developer's commands.
    const int nLaunchMode = gpCoreFrameServices ? gpCoreFrameServices->GetLaunchMode() : 0;
    if (gpConsole && nLaunchMode != 1)
        RegisterConsoleHandlers(*gpConsole);
    CoreLog(LOG_KERNEL, 1, "Core initialized.");
}

void CCore::SetGameState(int nState)
{
    if (nState == GS_PAUSED && IsNetworkGame())
        return;
    if (IsHandshakeState(m_nGameState))
        return;
    if ((nState == GS_PAUSED || nState == GS_SCRIPTSONLY) && m_pTimeLog)
        m_pTimeLog->SetResync();
    m_nGameState = nState;
}

void CCore::SerializeRandomGenerator(CSLBuffer& buffer)
{
    CRandomGenerator& generator = CRandomGenerator::GetInstance();
    if (buffer.IsStoring() || m_nSaveVersion >= FIRST_VERSION_WITH_GENERATOR)
    {
        generator.Serialize(buffer);
        return;
    }
    if (m_nSaveVersion < FIRST_VERSION_WITH_CHANNEL0)
        return;
    int nState = 0;
    if (!buffer.GetInt(nState))
        throw CString("Core::SerializeRandomGenerator");
    generator.SetSeed(RANDOM_SIMULATION, nState);
}

void CCore::ResetStatistics()
{
    for (int& nCounter : m_anStatistics)
        nCounter = 0;
}

void CCore::SetAutoSave(bool bOn, const CString& sName)
{
    m_sAutoSaveName = sName;
    if (!m_pTimeLog)
        return;
    m_pTimeLog->Reset(CORE_AUTOSAVE_SLOT, m_nAutoSavePeriod);
    if (!bOn)
        m_pTimeLog->Stop(CORE_AUTOSAVE_SLOT);
}

void CCore::AddPoint(const VECTOR& vPoint)
{
    m_aPoints.AddUnique(vPoint);
}

void CCore::ClearLocalStorages()
{
    m_aPathSearchRequests.RemoveAll();
    m_aFormAARSettings.RemoveAll();
}

// The core outlives its battles: what one battle wrote of its records must not reach the next,
// which then starts as it would in a fresh process.
void CCore::ResetBattleRecords()
{
    m_aVictoryPoints.RemoveAll();
    m_bVictoryPointsChanged = true;
    m_mapPlacements.clear();
    m_aPoints.RemoveAll();
    m_aRoutePoints.RemoveAll();
    m_aMarkedPoints.RemoveAll();
    m_mapVarfal.RemoveAll();
    m_ObstacleChecker.Clear();
    m_qCommands.Clear();
    m_LocalPlaceTests = SLocalPlaceTests();
    m_aPlaceCandidates.clear();
    CFailedDetours::ForgetThisThreads();
    m_nMoraleTurn = 0;
    m_nFrame = 0;
    m_nAllowedFrame = 0;
    if (m_pTimeLog)
        m_pTimeLog->ClearBattleCounters();
    // The weather that the scripts of a battle set; the level's own preset comes after.
    m_nPrecipitation = 0;
    m_nWind = 0;
    m_nTimeOfDay = 0;
    // The routes of the last battle's net, which the scene frees with it: a search before this
    // level's graph is built makes a fresh one, as in the first battle.
    delete gpRouteGraph;
    gpRouteGraph = nullptr;
}

void CCore::AddPlayer(CPlayer* pPlayer)
{
    if (!pPlayer)
        return;
    pPlayer->SetIndex(m_aPlayers.GetCount());
    m_aPlayers.Add(pPlayer);
}

bool CCore::AddEnemyObject(CEnemyObject* pObject)
{
    if (!pObject || m_mapEnemyObjects.Find(pObject->GetName()) != m_mapEnemyObjects.end())
        return false;
    m_mapEnemyObjects[pObject->GetName()] = pObject;
    return true;
}

CEnemyObject* CCore::FindEnemyObjectByName(const CString& sName) const
{
    const auto it = m_mapEnemyObjects.Find(sName);
    return it == m_mapEnemyObjects.end() ? nullptr : it->second;
}

CEnemyObject* CCore::GetEnemyObject(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_mapEnemyObjects.GetCount())
        return nullptr;
    CString sName;
    CEnemyObject* pObject = nullptr;
    m_mapEnemyObjects.GetAt(nIndex, sName, pObject);
    return pObject;
}

void CCore::ClearEnemyObjects()
{
    for (auto& entry : m_mapEnemyObjects)
        delete entry.second;
    m_mapEnemyObjects.RemoveAll();
}

void CCore::SetNeutralPlayer(CNeutralPlayer* pNeutral)
{
    if (pNeutral == m_pNeutralPlayer)
        return;
    delete m_pNeutralPlayer;
    m_pNeutralPlayer = pNeutral;
}

void CCore::EndSpellsBeforeTeardown()
{
    for (CPlayer* pPlayer : m_aPlayers)
    {
        if (!pPlayer)
            continue;
        pPlayer->ClearMagic();
        for (int f = 0; f < pPlayer->GetFormCount(); ++f)
        {
            CForm* pForm = pPlayer->GetForm(f);
            if (!pForm)
                continue;
            pForm->ClearMagic();
            for (int u = 0; u < pForm->GetUnitCount(); ++u)
            {
                // The roster's hero outlives the battle and keeps its own store.
                if (u == 0 && pForm->HasHero() && !pForm->m_bOwnsHero)
                    continue;
                if (CUnit* pUnit = pForm->GetUnit(u))
                    pUnit->ClearMagic();
            }
        }
    }
}

void CCore::UnloadPlayerData()
{
    m_bMapLoaded = false;
    // The core's spells and the players' end while every hero they were cast for still exists.
    ClearMagic();
    EndSpellsBeforeTeardown();
    // Each player's AI object goes with the player.
    for (CPlayer* pPlayer : m_aPlayers)
        delete pPlayer;
    m_aPlayers.RemoveAll();
    m_mapValues.RemoveAll();
    m_mapBonusParams.RemoveAll();
}

int CCore::GetMountedUnitType(int nType) const
{
    return MountedVariantOfUnitType(nType);
}

void CCore::ReleaseBattle()
{
    m_ScriptingModule.Clear();
    if (m_pLogger)
        m_pLogger->Flush();
    SetNeutralPlayer(nullptr);
    m_qCommands.Clear();
    m_nMoraleTurn = 0;
    ClearMagic();
    if (gpCoreFrameServices)
        gpCoreFrameServices->ReleaseRenderCore();
    if (CNetBase* pPeer = gpGameShell ? gpGameShell->GetNetPeer() : nullptr)
        for (int nCode : CORE_NET_EVENTS)
            pPeer->UnregisterEventCallback(nCode);
    if (CQBSoundManager* pSound = gpGameShell ? gpGameShell->GetSoundManager() : nullptr)
        pSound->ReleaseDescriptors();
    // A roster hero outlives the battle; its spells and the soldiers it fought, followed or
    // trampled belong to the battle and must go with it (the campaign's save stores the hero).
    if (gpGameShell)
        for (int nType = 0; nType < ROSTER_UNIT_TYPES; ++nType)
            if (CHero* pHero = gpGameShell->GetHeroByUnitType(nType))
            {
                pHero->ClearMagic();
                pHero->DeleteEnemy();
                pHero->ClearAttackers();
                pHero->ClearFollowedUnit();
                pHero->ClearTrampleTimes();
            }
    ClearMagic();
    if (m_pBattleNet)
        m_pBattleNet->ClearMagic();
    ClearEnemyObjects();
    GetStoneShotManager()->Clear();
    if (gpPhysicsHandler)
    {
        gpPhysicsHandler->ReleaseSceneContents();
        gpPhysicsHandler->Initialize();
    }
    if (m_pTimeLog)
        m_pTimeLog->RemoveAbove10();
}

void CCore::LoadReplaySideFiles(const CString& sBaseName)
{
    SReplayLists lists;
    ::LoadReplaySideFiles(lists, sBaseName, gReplayFlags);
    m_SystemReplay = lists.m_SystemReplay;
    m_aCameraReplay = lists.m_aCameraReplay;
    m_aUIReplay = lists.m_aUIReplay;
    m_sReplayBaseName = lists.m_sReplayBaseName;
}

bool CCore::SaveReplaySideFiles()
{
    SReplayLists lists;
    lists.m_SystemReplay = m_SystemReplay;
    lists.m_aCameraReplay = m_aCameraReplay;
    lists.m_aUIReplay = m_aUIReplay;
    lists.m_sReplayBaseName = m_sReplayBaseName;
    return ::SaveReplaySideFiles(lists, gReplayFlags);
}

void CCore::EndBattle()
{
    // The campaign learns of a win of the local player alone; its turn settles the rest.
    const int nWinners = static_cast<int>(
        std::count_if(m_aPlayers.begin(), m_aPlayers.end(), [](const CPlayer* p) { return p->HasWon(); }));
    int nWinner = -1;
    if (!m_bAbandonedForRestart && nWinners == 1 && GetWinner(nWinner) && nWinner == m_nLocalPlayer &&
        gpMissionManager)
        gpMissionManager->SetBattleWon(true);
    m_bAbandonedForRestart = false;
    if (m_aPlayers.GetCount() > 0)
        SaveReplaySideFiles();
    m_SystemReplay.RemoveAll();
    m_aCameraReplay.RemoveAll();
    m_aUIReplay.RemoveAll();
    ReleaseBattle();
}

void CCore::ResetAfterBattle(bool bKeepScene)
{
    UnloadPlayerData();
    if (!bKeepScene && gpCoreFrameServices)
        gpCoreFrameServices->UnloadLevel();
    m_pBattleNet = nullptr;
    // Normally the battle's release has deleted it; one left over would be lost here.
    SetNeutralPlayer(nullptr);
    m_bRunSystem = false;
    m_nGameState = GS_RUNNING;
    m_sMapTitle = "";
}

void CCore::PrepareBattleRun()
{
    // A client's clock moves only by the frame times of the host, and a run with a fixed frame
    // time only by that time: both count game ticks from 0, so their saves repeat run by run.
    const bool bFrameDriven =
        gpGameShell && (gpGameShell->GetNetworkRole() == NR_CLIENT || gpGameShell->GetFrameTime() >= 0);
    if (m_pTimeLog)
        m_pTimeLog->ResetAll(bFrameDriven);
    m_bReadyToLoadReceived = false;
    m_bReadyToBattleReceived = false;
    RegisterNetCallbacks();
}
