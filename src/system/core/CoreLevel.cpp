// Setting up a level before its battle runs: the battle set-up, the level's constants, the map
// through the current screen, the battle net, the players with their forms, armies and enemies,
// and the start state. Every step is logged before it starts, so the log shows where a level
// failed to set up.

#include "system/core/Core.h"

#include "physics/PhysicsHandler.h"
#include "system/battlenet/DeployZone.h"
#include "system/battlenet/Halo.h"
#include "system/campaign/MissionManager.h"
#include "system/core/CoreFrameServices.h"
#include "system/core/CoreShared.h"
#include "system/core/LevelData.h"
#include "system/core/GamePresentation.h"
#include "system/core/GameShell.h"
#include "system/core/commands/CommandItem.h"
#include "system/forces/combat/EnemyObject.h"
#include "system/forces/forms/Form.h"
#include "system/forces/movement/RouteGraph.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/AnimationTable.h"
#include "system/foundation/Logger.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/options/UserOptions.h"
#include "system/foundation/sound/QBSoundManager.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/gamedata/MapData.h"
#include "system/scripting/ScriptingModule.h"
#include "system/spells/victory/VictoryLocationBase.h"

namespace
{
constexpr int MIN_SETUP_PLAYERS = 2;
constexpr int ARMY_SOURCE_LINE = 1405;
constexpr int WEATHER_PRESET_COUNT = 13;
const char* const CORE_SOURCE = "System/Main/Core";

// The net's sounds of water, wind and woods play where they stand, fading with distance.
void StartTerrainSounds()
{
    CQBSoundManager* pSound = gpGameShell ? gpGameShell->GetSoundManager() : nullptr;
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    if (!pSound || !pNet || !gpConstArray)
        return;
    const int nNear = gpConstArray->GetInt(SOUND_TEREPTARGY_CSILLAPODAS_MINIMALIS_TAVOLSAG);
    const int nFar = gpConstArray->GetInt(SOUND_TEREPTARGY_CSILLAPODAS_MAXIMALIS_TAVOLSAG);
    for (const STerepSounds& sound : pNet->GetTerrainSounds())
        pSound->PlaySoundAt(static_cast<LONG>(sound.m_nSound), sound.m_vPosition.x, sound.m_vPosition.y,
                            sound.m_vPosition.z, nNear, nFar, true);
}

// The attackable objects of the map's placed objects. Their owner is the first enemy of
// player 0, so the players and their enemies must exist first. A name made twice keeps its
// first object.
void RegisterEnemyObjects(CCore& core)
{
    core.ClearEnemyObjects();
    if (!gpAttackableMapObjectSource)
        return;
    gpAttackableMapObjectSource->VisitAttackableMapObjects([&core](const IAttackableMapObject& placed) {
        for (CEnemyObject* pObject : BuildEnemyObjects(placed))
        {
            if (core.AddEnemyObject(pObject))
                continue;
            CoreLog(LOG_KERNEL, 0, "InitLevel: map object %s is named twice; only the first can be attacked.",
                    pObject->GetName().GetString());
            delete pObject;
        }
    });
}

void Step(const char* pszLine)
{
    CoreLog(LOG_KERNEL, 0, "%s", pszLine);
}
} // namespace

bool CCore::InitLevel(const SLevelData& level, CMapData* pSetup, int nWeather)
{
    m_ScriptingModule.Clear();
    m_bAbandonedForRestart = false;
    // Every battle alone draws from the game's seed; the peers of a network game take theirs
    // together below.
    if (!IsNetworkGame())
        CRandomGenerator::GetInstance().RestartSimulationChannel();
    if (!m_pMapData)
        m_pMapData = new CMapData();
    else
        m_pMapData->Clear();

    Step("InitLevel MapData->Load...");
    if (pSetup)
    {
        // The caller keeps its set-up for the next battle; the scripts are made by name.
        m_pMapData->m_sMapName = pSetup->m_sMapName;
        m_pMapData->m_aScriptNames = pSetup->m_aScriptNames;
        m_pMapData->m_aPlayers = pSetup->m_aPlayers;
        m_pMapData->m_mapBonusParams = pSetup->m_mapBonusParams;
        m_pMapData->m_aUnitsToPreload = pSetup->m_aUnitsToPreload;
        m_pMapData->m_mapUnitCounts = pSetup->m_mapUnitCounts;
    }
    else if (!level.MapFile.IsEmpty())
        m_pMapData->LoadBattleMapSetup(level.MapFile.GetString());
    // Two sides are the least a battle is made of; the deploy modes below take both.
    if (m_pMapData->m_aPlayers.GetCount() < MIN_SETUP_PLAYERS)
    {
        CoreLog(LOG_KERNEL, 0, "InitLevel: the battle set-up has %d players, a battle needs %d.",
                m_pMapData->m_aPlayers.GetCount(), MIN_SETUP_PLAYERS);
        m_nGameState = GS_QUIT;
        return false;
    }

    Step("InitLevel ClearLocalStorages...");
    ClearLocalStorages();
    // No unit type keeps the model animations of the level before, and every soldier made from
    // here on takes those of this level's data root.
    CAnimationTable::GetInstance().FillForLevel();
    ResetBattleRecords();
    Step("InitLevel UnloadPlayerData...");
    UnloadPlayerData();
    if (gpGameShell)
        gpGameShell->RestoreHeroesForLevel();
    Step("InitLevel Physics->Initialize...");
    // A peer or a replay must see the same bodies fly: the option counts once, here.
    m_bRagDollPhysics = gbRagDollPhysics && !IsNetworkGame();
    // A level set up over another without its clean-up leaves no bodies of that one behind.
    if (gpPhysicsHandler)
    {
        gpPhysicsHandler->ReleaseSceneContents();
        gpPhysicsHandler->Initialize();
    }
    Step("InitLevel ConstArray->Load...");
    if (!level.ConstFile.IsEmpty() && gpConstArray)
        gpConstArray->ReadIniFile(level.ConstFile, true);
    Step("InitLevel InitLODAndBillboardDistances...");
    Step("InitLevel RenderCore->Load...");
    m_LevelData = level;
    // A new level starts from a fresh scene; only the switch from deployment to battle keeps
    // the one it loads again.
    if (gpCoreFrameServices)
    {
        gpCoreFrameServices->UnloadLevel();
        gpCoreFrameServices->LoadLevel(m_LevelData, m_pMapData);
    }
    Step("InitLevel Terep->Init*...");
    if (m_pBattleNet)
    {
        m_pBattleNet->MarkCellsNearUnitObstacles();
        m_pBattleNet->SelectSoleVictoryLocationSet();
        m_pBattleNet->RefreshRetreatPointHeights();
    }
    Step("InitLevel Start preloaded sounds...");
    StartTerrainSounds();
    Step("InitLevel InitVictoryLocations...");
    CreateVictoryLocations();
    m_pNeutralPlayer = nullptr;

    Step("InitLevel Set Player deploy modes...");
    // Two computers without a human would both take side 1 and deploy on each other in its
    // zones: they take the sides of network play.
    const bool bComputersOnly = m_pMapData->m_aPlayers[0].m_bComputer && m_pMapData->m_aPlayers[1].m_bComputer;
    for (int i = 0; i < MIN_SETUP_PLAYERS; ++i)
    {
        SPlayerMapData& entry = m_pMapData->m_aPlayers[i];
        entry.m_nDeployMode = IsNetworkGame() || bComputersOnly ? i : (entry.m_bComputer ? 1 : 0);
    }
    Step("InitLevel CheckPlayerFormPositions...");
    CheckPlayerFormPositions(true);
    Step("InitLevel LoadMap...");
    LoadMapFile(m_pMapData);
    RegisterEnemyObjects(*this);
    m_bMapLoaded = true;
    Step("InitLevel Physics->CreateHeightfield...");
    if (gpPhysicsHandler)
        gpPhysicsHandler->CreateHeightfield();
    Step("InitLevel InitializeMinimap...");
    m_bRunSystem = level.RunSystem;
    Step("InitLevel LoadOptions...");
    if (gpGameShell && !gpGameShell->GetOptionsFile().IsEmpty())
        LoadOptions(gpGameShell->GetOptionsFile());
    Step("InitLevel Terep->SetActualSet...");
    if (m_pBattleNet && m_pBattleNet->GetVictoryLocationSetCount() > 0)
        m_pBattleNet->SetActiveVictoryLocationSet(m_pBattleNet->GetVictoryLocationSetId(0));
    Step("InitLevel AI Deploy...");
    DeployPlayerAIs();
    Step("InitLevel CastPassiveSpells...");
    CastPassiveSpells();
    Step("InitLevel InitReplay...");
    LoadReplaySideFiles(m_pMapData->m_sMapName);
    if (gpCoreFrameServices && gpCoreFrameServices->GetCoreType() == ICoreFrameServices::CORE_TYPE_DEPLOY)
    {
        Step("InitLevel DeployDisableFormAARs...");
        DeployDisableFormAARs(true);
    }
    Step("InitLevel WeatherSystem->SetWeather...");
    if (gpGamePresentation && nWeather >= 0 && nWeather < WEATHER_PRESET_COUNT)
        gpGamePresentation->SelectWeatherPreset(nWeather);
    Step("InitLevel done.");
    // Both peers start from the same seed.
    if (IsNetworkGame())
        CRandomGenerator::GetInstance().SetSeed(RANDOM_SIMULATION, 1);
    m_nGameState = GS_RUNNING;
    ResetStatistics();
    if (gpGameShell)
        gpGameShell->PrepareHeroesForLevel();
    CoreLog(LOG_KERNEL, 0, "Running scripts the first time");
    m_ScriptingModule.RunAllScripts();
    // Routes of this map only.
    delete gpRouteGraph;
    gpRouteGraph = new CRouteGraph();
    gpRouteGraph->BuildGraph();
    StoreBattleStartSave();
    return true;
}

bool CCore::CheckPlayerFormPositions(bool bAssign)
{
    if (!m_pMapData)
        return true;
    for (SPlayerMapData& entry : m_pMapData->m_aPlayers)
    {
        if (entry.m_bComputer && entry.m_bAIDeploy)
            continue;
        bool bUnplaced = false;
        for (const SFormMapData& form : entry.m_aForms)
            bUnplaced = bUnplaced || form.IsPlacementAsked();
        if (!bUnplaced)
            continue;
        if (!bAssign)
            return false;
        const int nSide = entry.m_nDeployMode;
        if (!m_pBattleNet || m_pBattleNet->GetDeployPointCount(nSide) < entry.m_aForms.GetCount())
            return false;
        for (int j = 0; j < entry.m_aForms.GetCount(); ++j)
        {
            const SDeployPoint point = m_pBattleNet->GetDeployPoint(nSide, j);
            const MovementVertex* pCell = point.m_pZone ? point.m_pZone->GetPointCell(point.m_nPoint) : nullptr;
            if (!pCell)
                continue;
            SFormMapData& form = entry.m_aForms[j];
            form.m_nPositionX = pCell->x;
            form.m_nPositionY = pCell->y;
            form.SetPlacementGiven();
        }
    }
    return true;
}

void CCore::StoreBattleStartSave()
{
    const int nType = gpCoreFrameServices ? gpCoreFrameServices->GetCoreType() : ICoreFrameServices::CORE_TYPE_NONE;
    if (nType != ICoreFrameServices::CORE_TYPE_BATTLE && nType != ICoreFrameServices::CORE_TYPE_DEPLOY)
        return;
    BYTE* pData = nullptr;
    const ULONG nSize = SaveAll(&pData);
    // Outside the campaign nobody keeps it.
    if (gpMissionManager && nSize > 0)
        gpMissionManager->SetBattleSave(pData, nSize);
    else
        delete[] pData;
}

void CCore::LoadFormFromSetup(CForm& form, const SFormMapData& entry)
{
    form.SetFlag(CForm::FLAG_HIDING_ALLOWED, entry.m_bVisible);
    if (entry.m_pUnitProperties)
        form.AddUnits(entry.m_nUnitNumber, *entry.m_pUnitProperties, entry.m_pWeapon1, entry.m_pWeapon2,
                      entry.m_pHeroTemplate);
    CoreLog(LOG_KERNEL, 1, " Reading form data...");
    form.Rearrange(static_cast<int>(entry.m_eFormationType), false);
    // Placed, its soldiers stand in their slots from the start.
    form.SetInitialPosition(
        SPositionDir(static_cast<float>(entry.m_nPositionX), static_cast<float>(entry.m_nPositionY), 0.0f,
                     static_cast<float>(entry.m_nDirectionX), static_cast<float>(entry.m_nDirectionY), 0.0f));
    form.SetFlag(CForm::FLAG_MAY_FIGHT_BACK, entry.m_bHumanHasControl);
    // The set-up's name is the one scripts find the form by, and its banner's.
    form.SetScriptName(entry.m_sName);
    form.SetName(entry.m_sName);
    // -1 and 0 keep the form's own start values.
    if (entry.m_nMorale != -1 && entry.m_nMorale != 0)
    {
        form.m_nMorale = form.m_nMaxMorale = entry.m_nMorale;
        form.m_fMoraleFactor = static_cast<float>(entry.m_nMorale) * 0.01f;
    }
    if (entry.m_nTiredness != -1 && entry.m_nTiredness != 0)
    {
        form.m_nVigour = form.m_nMaxVigour = entry.m_nTiredness;
        form.m_fVigourPercentUnit = static_cast<float>(entry.m_nTiredness) * 0.01f;
    }
}

void CCore::LoadMapFile(CMapData* pSetup)
{
    CoreLog(LOG_KERNEL, 1, ">>> Mapfile loading started.");
    if (!pSetup)
        return;
    CoreLog(LOG_KERNEL, 1, " Bonusparams...");
    for (const auto& entry : pSetup->m_mapBonusParams)
        m_mapBonusParams[entry.first] = entry.second;

    CoreLog(LOG_KERNEL, 1, " Loading players...");
    for (int i = 0; i < pSetup->m_aPlayers.GetCount(); ++i)
    {
        const SPlayerMapData& entry = pSetup->m_aPlayers[i];
        auto* pPlayer = new CPlayer();
        pPlayer->SetComputer(entry.m_bComputer);
        if (!entry.m_bComputer)
        {
            if (IsNetworkGame())
                m_nLocalPlayer = gpGameShell->IsHost() ? 0 : 1;
            else if (m_nLocalPlayer == -1)
                m_nLocalPlayer = i;
        }
        CreatePlayerAI(*pPlayer, entry);
        pPlayer->SetName(entry.m_sName);
        AddPlayer(pPlayer);
        CoreLog(LOG_KERNEL, 1, " Player %d added. (%s)", i, entry.m_bComputer ? "Computer" : "Player");

        CoreLog(LOG_KERNEL, 1, " Loading forms...");
        for (int j = 0; j < entry.m_aForms.GetCount(); ++j)
        {
            const SFormMapData& form = entry.m_aForms[j];
            CForm* pForm = pPlayer->CreateForm();
            CoreLog(LOG_KERNEL, 1, " Form %d added.", j);
            CoreLog(LOG_KERNEL, 1, " Loading Units...");
            LoadFormFromSetup(*pForm, form);
        }

        CoreLog(LOG_KERNEL, 1, " Loading armies...");
        for (int k = 0; k < entry.m_aArmies.GetCount(); ++k)
        {
            const SSeregMapData& army = entry.m_aArmies[k];
            CoreLog(LOG_KERNEL, 1, " Creating %d. army.", k);
            CCommandItem item = CCommandItem::Make(CT_SEREGCREATE, pPlayer);
            // A form index from the file that names no form of the player is left out.
            for (int nForm : army.m_aFormIndices)
            {
                if (nForm < 0 || nForm >= pPlayer->GetFormCount())
                {
                    CoreLog(LOG_KERNEL, 0, " Army %d of player %d names form %d, which the player does not have.", k,
                            i, nForm);
                    continue;
                }
                item.aTargetForms.Add(pPlayer->GetForm(nForm));
            }
            item.nSpecialArrangement = static_cast<UINT>(army.m_nLineType);
            if (!army.m_sName.IsEmpty())
                item.sName = army.m_sName;
            _AddCommandToQueue(item, m_nFrame, false, CORE_SOURCE, ARMY_SOURCE_LINE, false);
        }
    }

    CoreLog(LOG_KERNEL, 1, " Adding scripts...");
    AddSetupScripts(*pSetup);
    CoreLog(LOG_KERNEL, 1, " Loading enemies...");
    for (int i = 0; i < pSetup->m_aPlayers.GetCount(); ++i)
        for (int nEnemy : pSetup->m_aPlayers[i].m_aEnemies)
        {
            if (nEnemy < 0 || nEnemy >= m_aPlayers.GetCount())
            {
                CoreLog(LOG_KERNEL, 0, " Player %d names enemy %d, which is no player.", i, nEnemy);
                continue;
            }
            m_aPlayers[i]->AddEnemy(m_aPlayers[nEnemy]);
        }
    CoreLog(LOG_KERNEL, 1, " Initializing statistics...");
    m_PlacementChecker.Build();
    UpdatePlacementGrid();
    CoreLog(LOG_KERNEL, 1, ">>> Mapfile loaded.");
}
