#pragma once
// CCore: the one battle core of the process, reached through gpCore. Everything that makes up
// a running battle hangs on it: the players, the game clock and its counters, the command
// queue, the scripting module, the victory points and the game state that tells every other
// part whether the battle runs, is paused, waits for a network handshake or is over.
//
// The game state changes through SetGameState, which refuses a pause in a network game and
// every change while a handshake is under way; the victory, the handshakes and a loaded save
// write the state directly.

#include "platform/mfc/String.h"
#include "system/foundation/CoreServices.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/AMap.h"
#include "system/core/commands/ChanneledQueue.h"
#include "system/core/commands/CommandItemIO.h"
#include "system/core/commands/CameraReplayItem.h"
#include "system/core/commands/Queue.h"
#include "system/core/commands/ReplayIO.h"
#include "system/core/commands/ScreenSaverGuard.h"
#include "system/core/commands/UIReplayItem.h"
#include "system/core/LevelData.h"
#include "system/core/commands/VarfalData.h"
#include "system/forces/movement/ObstacleChecker.h"
#include "system/forces/movement/PlacementChecker.h"
#include "system/scripting/ScriptingModule.h"
#include "system/spells/MagicStoreHolder.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CEnemyObject;
class CFormEnemy;
class CLogger;
class CPlayer;
class CTimeLog;
class CSLBuffer;
class CMapData;
class C_Halo;
struct MovementVertex;
class CPlayer;
class CArmy;
class CForm;
class CNeutralPlayer;
class CUnit;
class CVictoryLocationBase;
struct SLevelData;
struct SFormMapData;
struct SPlayerMapData;
class CNPStartBattle;

// Replay flags of the process: 1 record the system replay, 2 record the camera, 4 play the
// system replay, 8 play the camera replay.
constexpr BYTE REPLAY_RECORD_SYSTEM = 1;
constexpr BYTE REPLAY_RECORD_CAMERA = 2;
constexpr BYTE REPLAY_PLAY_SYSTEM = 4;
constexpr BYTE REPLAY_PLAY_CAMERA = 8;
extern BYTE gReplayFlags;

class CCore : public ICoreServices, public CMagicStoreHolder
{
public:
    // Game states
    static constexpr int GS_INITIALIZED = 0;
    static constexpr int GS_RUNNING = 2;
    static constexpr int GS_PAUSED = 3;
    static constexpr int GS_SCRIPTSONLY = 4;
    static constexpr int GS_QUIT = 5;
    static constexpr int GS_PLAYERSONLY = 6;
    static constexpr int GS_HOST_WAITS_READYTOLOAD = 7;
    static constexpr int GS_CLIENT_WAITS_STARTLOAD = 8;
    static constexpr int GS_HOST_WAITS_READYTOBATTLE = 9;
    static constexpr int GS_CLIENT_WAITS_STARTBATTLE = 10;

    // The core's counters on the game clock.
    static constexpr unsigned int CORE_SCRIPTINGMODULE_SLOT = 1;
    static constexpr unsigned int CORE_NEUTRALPLAYER_SLOT = 2;
    static constexpr unsigned int CORE_MORALE_SLOT = 3;
    static constexpr unsigned int CORE_VICTORYPOINTS_SLOT = 4;
    static constexpr unsigned int CORE_PATHSEARCH_SLOT = 5;
    static constexpr unsigned int CORE_AUTOSAVE_SLOT = 6;

    static constexpr unsigned int DEFAULT_AUTOSAVE_PERIOD = 30000;
    static constexpr int STATISTICS_COUNT = 10;

    // One record per player, in player order.
    struct SVictoryPointsData
    {
        int nPlayer = -1;
        float flShown = 0.0f;
        float flMaximum = 0.0f;
        float flRemaining = 0.0f;
        float flReference = 0.0f; // the value that corresponds to the maximum

        bool operator==(const SVictoryPointsData& o) const
        {
            return nPlayer == o.nPlayer && flShown == o.flShown && flMaximum == o.flMaximum &&
                   flRemaining == o.flRemaining && flReference == o.flReference;
        }
    };

    // A pending route search. Saves store it as its 44 raw bytes, so the layout is fixed and
    // the padding is always zero.
    struct SPathSearchReqData
    {
        int nPlayer = -1;
        bool bIsForm = false;
        unsigned char abPadding[3] = {};
        int nIndex = -1; // of the form or army within its player
        VECTOR vDestination;
        VECTOR vSecondPoint;
        int nParam1 = 0;
        int nParam2 = 0;

        bool operator==(const SPathSearchReqData& o) const
        {
            return nPlayer == o.nPlayer && bIsForm == o.bIsForm && nIndex == o.nIndex && vDestination == o.vDestination &&
                   vSecondPoint == o.vSecondPoint && nParam1 == o.nParam1 && nParam2 == o.nParam2;
        }
    };

    // Makes the running core (gpCore) and its logger reachable from the layers below.
    static constexpr int COMMAND_QUEUE_CAPACITY = 200;
    static constexpr int FRAME_TIME_QUEUE_CAPACITY = 200;

    CCore();
    ~CCore() override;
    CCore(const CCore&) = delete;
    CCore& operator=(const CCore&) = delete;

    // Life
    // Once, before the first level: takes the logger, builds the rule tables, state 0.
    void Init(CLogger* pLogger);

    CLogger* GetLogger() const override { return m_pLogger; }
    void SetLogger(CLogger* pLogger);

    // The battle's game clock, owned by the core. Another clock may be lent to it.
    CTimeLog* GetTimeLog() const override { return m_pTimeLog; }
    void SetTimeLog(CTimeLog* pTimeLog) { m_pTimeLog = pTimeLog; }

    // 186 while a save is written; the stored number while one is read.
    int GetSaveVersion() const override { return m_nSaveVersion; }
    void SetSaveVersion(int nVersion) { m_nSaveVersion = nVersion; }
    // The random generator in a battle save: whole from version 39, channel 0's state alone
    // from 25 to 38, nothing before. Throws the serialisation text when the stream fails.
    void SerializeRandomGenerator(CSLBuffer& buffer);

    // Game state
    int GetGameState() const { return m_nGameState; }
    // Whether thrown soldiers' bodies fly in this battle.
    bool IsRagDollPhysics() const { return m_bRagDollPhysics; }
    void SetRagDollPhysics(bool bOn) { m_bRagDollPhysics = bOn; }
    // Under the rules: no pause in a network game, no change during a handshake; a pause and
    // the scripts-only state leave the time they last out of the game time.
    void SetGameState(int nState);
    // The victory, the handshakes and a loaded save bypass the rules.
    void SetGameStateDirect(int nState) { m_nGameState = nState; }
    static bool IsHandshakeState(int nState) { return nState >= GS_HOST_WAITS_READYTOLOAD && nState <= GS_CLIENT_WAITS_STARTBATTLE; }

    // The mounted variant of a unit type; 121 (none) for every type without one.
    int GetMountedUnitType(int nType) const;

    // Game speed: the game clock scales real time by it.
    float GetTimeMultiplier() const override { return m_flTimeMultiplier; }
    void SetTimeMultiplier(float fMultiplier) { m_flTimeMultiplier = fMultiplier; }
    // When not 0, the battle ends once the game time passes it.
    void SetExitAt(unsigned int nGameMs) { m_nExitAt = nGameMs; }
    unsigned int GetExitAt() const { return m_nExitAt; }

    // The number of the next core frame.
    unsigned int GetFrameCounter() const override { return m_nFrame; }
    // The player whose combat-morale pass comes next.
    int GetMoraleTurn() const { return m_nMoraleTurn; }
    void IncreaseFrameCounter() { ++m_nFrame; }

    // Messages to the player: the sound is played and the text with its value goes to the battle
    // core's message list (the text given, or by its number); a battle message is a title and a
    // text, by their numbers, with a value, for the event list.
    void ShowMessageWithSound(const CString& sText, int nValue, int nSound);
    void ShowMessageWithSound(UINT nTextNumber, int nValue, int nSound);
    void ShowBattleMessage(UINT nTitleNumber, UINT nTextNumber, int nValue);

    // The weather states that select rows of the unit modifiers.
    unsigned int GetPrecipitation() const { return m_nPrecipitation; }
    void SetPrecipitation(unsigned int nValue) { m_nPrecipitation = nValue; }
    unsigned int GetWind() const { return m_nWind; }
    void SetWind(unsigned int nValue) { m_nWind = nValue; }
    unsigned int GetTimeOfDay() const { return m_nTimeOfDay; }
    void SetTimeOfDay(unsigned int nValue) { m_nTimeOfDay = nValue; }

    // Players, in set-up order; a player's position is its index.
    int GetPlayerCount() const { return m_aPlayers.GetCount(); }
    CPlayer* GetPlayer(int nIndex) const { return m_aPlayers.GetAtOrNull(nIndex); }
    // Takes ownership and numbers the player by its position.
    void AddPlayer(CPlayer* pPlayer);
    // Needs a valid local player index: none before a map is loaded.
    CPlayer* GetLocalPlayer() const { return m_aPlayers.GetAtOrNull(m_nLocalPlayer); }
    void SetLocalPlayerIndex(int nIndex) { m_nLocalPlayer = nIndex; }
    CNeutralPlayer* GetNeutralPlayer() const { return m_pNeutralPlayer; }
    // Takes ownership of the neutral player.
    void SetNeutralPlayer(CNeutralPlayer* pNeutral);
    // The attackable map objects by name, owned. Adding fails (and the caller keeps the
    // object) when there is none or its name is taken.
    bool AddEnemyObject(CEnemyObject* pObject);
    CEnemyObject* FindEnemyObjectByName(const CString& sName) const;
    // The object whose source is the pointer (a physics contact names its actor); none else.
    CEnemyObject* FindEnemyObjectByActor(const void* pActor) const;
    // In name order; none outside 0 to count - 1.
    CEnemyObject* GetEnemyObject(int nIndex) const;
    int GetEnemyObjectCount() const { return m_mapEnemyObjects.GetCount(); }
    void ClearEnemyObjects();

    // Look-ups by index record: -1 anywhere gives none; a player index outside the player list
    // throws std::out_of_range.
    CForm* GetFormByIndex(int nForm, int nPlayer) const;
    CForm* GetFormByIndex(const SFormPlayerIndex& index) const { return GetFormByIndex(index.m_nForm, index.m_nPlayer); }
    CArmy* GetArmyByIndex(int nArmy, int nPlayer) const;
    CArmy* GetArmyByIndex(const SArmyPlayerIndex& index) const { return GetArmyByIndex(index.m_nArmy, index.m_nPlayer); }
    AArray<CForm*> GetFormsByIndex(const AArray<SFormPlayerIndex>& aIndexes) const;
    AArray<CArmy*> GetArmiesByIndex(const AArray<SArmyPlayerIndex>& aIndexes) const;
    CUnit* GetUnitByIndex(const SUnitFormPlayerIndex& index) const;
    // The same for records that may name anything (a save's, a replay's): none where the
    // look-ups above would throw as well.
    CForm* FindFormByIndex(const SFormPlayerIndex& index) const;
    CUnit* FindUnitByIndex(const SUnitFormPlayerIndex& index) const;
    AArray<CUnit*> GetUnitsByIndex(const AArray<SUnitFormPlayerIndex>& aIndexes) const;

    // Movement queries
    // True when the unit may step onto (x, y): a passable cell, no unit of a nearby form in the
    // way and no obstacle record too near. The blocker and its distance come out (none and -1
    // when the cell itself is closed).
    bool IsPlaceFree(CUnit* pUnit, float x, float y, CUnit** ppBlocker, float* pfDistance);
    // Place tests of one unit around where it stands while nothing moves (its search for a way
    // round): a place within fRange of the unit then reads only the neighbours that could reach
    // so far, found once. Until EndLocalPlaceTests; other units and places read every neighbour.
    void BeginLocalPlaceTests(const CUnit* pUnit, float fRange);
    void EndLocalPlaceTests();
    // False when the other unit blocks the place: a foot unit by its circle, widened by the
    // factor and the allowance; a mounted unit by its footprint for the moving unit's class.
    bool TestUnitCollision(const CUnit* pUnit, const VECTOR& vPlace, CUnit* pOther, CUnit** ppBlocker,
                           float* pfDistance, int nColumn, int nRow, float fAllowance, float fFactor);
    // True when no obstacle record near the place is closer than the unit's radius allows.
    bool IsClearOfObstacles(const CUnit* pUnit, float x, float y) const;
    // The unit's collision radius (or its square), widened while its form fights; 0 for none.
    static float GetUnitRadius(const CUnit* pUnit, bool bSquared);
    // The first living unit, in player, form and unit order, standing on the cell of (x, y).
    CUnit* FindAttackableUnitAt(float x, float y) const;
    // The forms attacking the enemy record's target: all of them are counted (shooting forms,
    // dead and routed ones aside); those on an automatic attack order are listed.
    AArray<CForm*> CountAttackers(const CFormEnemy* pEnemy, int* pAutoCount, int* pCount) const;
    // Of the listed automatic attackers, the one farthest (3-D) from the record's aim point.
    CForm* FindFarthestAutoAttacker(const CFormEnemy* pEnemy, int* pAutoCount, int* pCount) const;
    // The forms whose enemy is the map object: all are counted, those on an automatic attack
    // order listed; and the listed one farthest (3-D) from the object.
    AArray<CForm*> GetFormsAttackingObject(const CEnemyObject* pObject, int* pCount) const;
    CForm* GetFarthestFormAttackingObject(const CEnemyObject* pObject) const;

    // The victory locations of the battle, in index order; owned.
    AArray<CVictoryLocationBase*>& GetVictoryLocations() { return m_aVictoryLocations; }

    int GetLocalPlayerIndex() const { return m_nLocalPlayer; }
    bool IsRunSystem() const { return m_bRunSystem; }
    void SetRunSystem(bool bRun) { m_bRunSystem = bRun; }
    bool IsAIEnabled() const { return m_bAIEnabled; }
    void SetAIEnabled(bool bEnabled) { m_bAIEnabled = bEnabled; }
    // Fixed at 0.0: a measured rate would differ between peers and replays, and the script
    // job picks how many scripts run by it.
    float GetFrameRate() const { return m_flFrameRate; }

    AArray<SVictoryPointsData>* GetVictoryPointsArray() { return &m_aVictoryPoints; }
    bool HaveVictoryPointsChanged() const { return m_bVictoryPointsChanged; }
    void ClearVictoryPointsChanged() { m_bVictoryPointsChanged = false; }
    const int* GetStatistics() const { return m_anStatistics; }
    void ResetStatistics();

    CMapData* GetMapData() const { return m_pMapData; }
    C_Halo* GetBattleNet() const { return m_pBattleNet; }
    void SetBattleNet(C_Halo* pNet) { m_pBattleNet = pNet; }
    CScriptingModule& GetScriptingModule() { return m_ScriptingModule; }
    // Positions the AI's deployment search looked at, each once; saved nowhere.
    void AddMarkedPoint(const VECTOR& vPosition) { m_aMarkedPoints.AddUnique(vPosition); }
    const AArray<VECTOR>& GetMarkedPoints() const { return m_aMarkedPoints; }
    bool AreSoundsLoaded() const { return m_bSoundsLoaded; }
    bool IsMapLoaded() const { return m_bMapLoaded; }
    void RequestBattleStart() { m_bStartBattlePending = true; }
    bool IsBattleStartPending() const { return m_bStartBattlePending; }
    const CString& GetMapTitle() const { return m_sMapTitle; }

    // Autosave: the countdown restarts at its period, and stops when it is switched off.
    void SetAutoSave(bool bOn, const CString& sName);
    const CString& GetAutoSaveName() const { return m_sAutoSaveName; }
    unsigned int GetAutoSavePeriod() const { return m_nAutoSavePeriod; }

    // The placement entries in key order: position and the two numbers; false outside the list.
    struct SPlacementValues
    {
        int nValue1 = 0;
        int nValue2 = 0;
    };
    bool GetPlacement(int nIndex, VECTOR& vPosition, int& nValue1, int& nValue2) const;
    int GetPlacementCount() const { return static_cast<int>(m_mapPlacements.size()); }
    void SetPlacement(const VECTOR& vPosition, int nValue1, int nValue2) { m_mapPlacements[vPosition] = {nValue1, nValue2}; }

    CPlacementChecker* GetPlacementChecker() { return &m_PlacementChecker; }
    CObstacleChecker* GetObstacleChecker() { return &m_ObstacleChecker; }
    // Castle-wall records by wall number.
    AMap<int, SVarfalData>& GetVarfalMap() { return m_mapVarfal; }

    // Points
    const VECTOR& GetRoutePoint(int nIndex) const { return m_aRoutePoints[nIndex]; }
    int GetRoutePointCount() const { return m_aRoutePoints.GetCount(); }
    // Appends the point unless an equal one is there.
    void AddPoint(const VECTOR& vPoint);
    const AArray<VECTOR>& GetPoints() const { return m_aPoints; }

    // The core frame and the game step
    // One core frame; the frame time is in game milliseconds, or -1 for the real clock.
    // False once the battle has quit.
    bool RunOneFrame(int nFrameTime);
    // Everything that changes the battle, in its fixed order.
    void ProcessFrame();
    void UpdatePlacementGrid();

    // Lockstep: a client queues the host's frame times and steps exactly those frames.
    // A frame time the queue cannot take drops the connection, since the frame would be lost.
    bool QueueFrameTime(unsigned int nFrameTime, unsigned int nFrame);
    unsigned int GetAllowedFrame() const { return m_nAllowedFrame; }
    int GetQueuedFrameTimeCount() const { return m_qFrameTimes.GetCount(); }
    void SetReadyToLoadReceived(bool bReceived) { m_bReadyToLoadReceived = bReceived; }
    void SetReadyToBattleReceived(bool bReceived) { m_bReadyToBattleReceived = bReceived; }

    // Network game: the callbacks of the battle's peer, the two handshake events and the
    // peer's orders, which are checked before they are queued.
    void RegisterNetCallbacks();
    // The start of loading: the next core frame switches from deployment to battle.
    void OnStartLoad();
    // Both sides start the battle in the same frame with the host's random state.
    void OnStartBattle(CNPStartBattle& packet);

    // Battle start
    // The switches a form or army had before deployment took them away.
    struct SFormAARSetting
    {
        CForm* pForm = nullptr;
        CArmy* pArmy = nullptr;
        bool bIsForm = false;
        bool bAAR = false;
        bool bSecond = false;
        float fEngageFactor = 0.0f;
    };
    // Replaces the deployment core by the battle core, carrying over the control groups and the
    // selection; gives the forms back their switches and starts the battle music. In a network
    // game the battle-start handshake follows.
    void StartBattleFromDeployment();
    // True: every form's and army's automatic engagement is noted and switched off; false: what
    // was noted is given back, in order.
    void DeployDisableFormAARs(bool bDisable);
    const AArray<SFormAARSetting>& GetFormAARSettings() const { return m_aFormAARSettings; }
    // Starts the passive spells of every form and of every form's hero.
    void CastPassiveSpells();
    // Registers the battle's sounds and the interface sounds with the shell's sound manager.
    void LoadBattleSounds();
    void LoadInterfaceSounds();
    // Refused, with the connection closed, when the order names a player other than the
    // sender's or a source army or form that is not its player's.
    void OnReceivedCommand(const CCommandItem& item, unsigned int nFrame);
    // The index of the other side's player: the host plays 0 and the client 1.
    int GetRemotePlayerIndex() const;

    // Route searches: one request per form or army, served one per period.
    void AddPathSReq(CForm* pForm, const VECTOR& vDestination, const VECTOR& vSecondPoint, int nParam1, int nParam2);
    void AddArmyPathSReq(CArmy* pArmy, const VECTOR& vDestination, const VECTOR& vSecondPoint, int nParam1,
                         int nParam2);
    void RemoveFormPathSReq(CForm* pForm);
    void RemoveArmyPathSReq(CArmy* pArmy);
    bool HasPathSReq(CForm* pForm) const;
    // Carries out the oldest request; one whose form died or whose army is gone is dropped.
    void ProcessPathSearchRequest();
    const AArray<SPathSearchReqData>& GetPathSearchRequests() const { return m_aPathSearchRequests; }
    // The count, then each request as its 44 raw bytes. Throws the serialisation text when
    // the stream fails.
    void SerializePathSearchRequests(CSLBuffer& buffer);

    // Victory
    // The victory points from the players' scores, then the victory check.
    void UpdateVictoryPoints();
    // Ends the battle when exactly one player has won.
    void CheckVictory();
    // The index of the only player whose victory flag is set, or -1.
    int FindWinner();
    // The first player whose victory flag is set, with its index; none when no player has it.
    CPlayer* GetWinner(int& nIndex) const;
    // Takes points from the player's remaining ones, kept within 0 and its maximum.
    void DecreaseVictoryPoints(CPlayer* pPlayer, float flAmount);
    // A fresh list of victory locations, one for each record of the battle net's active set.
    void CreateVictoryLocations();
    // Adds the outcome of every form and unit of the local player and of its enemies.
    void CollectStatistics();

    // Commands
    // Queues the order for the current frame; false when it was not queued. In a network game
    // a local order is also sent to the peer, and both run it NET_COMMANDITEM_DELAY frames on.
    bool AddCommand(const CCommandItem& item, const char* pszFile, int nLine);
    bool AddCommand(const CCommandItem& item) { return AddCommand(item, "Unknown", 999); }
    // For the orders of scripts and the AI: every peer makes them itself in the same step, so
    // they are queued like an order a form gives itself and never sent. Orders queued through
    // AddCommand while the scripts run are queued so as well.
    bool AddSimulationCommand(const CCommandItem& item, const char* pszFile, int nLine);
    bool _AddCommandToQueue(const CCommandItem& item, unsigned int nFrame, bool bFromReplay, const char* pszFile,
                            int nLine, bool bFromNetwork, bool bLocalOnly = false);
    // A command message of the peer: its item and execution frame (-1 from a deployment core).
    void OnSendCommandPacket(const CCommandItem& item, unsigned int nFrame);
    // Executes every queued order whose frame has come, in frame order, then queue order.
    void ExecuteCommands();
    // True when everything the order names still exists and lives.
    bool IsCommandValid(const CCommandItem& item) const;
    void StopForm(CForm* pForm);
    ChanneledQueue& GetCommandQueue() { return m_qCommands; }
    const CReplayIO& GetSystemReplay() const { return m_SystemReplay; }

    // Replays
    // Feeds back the recorded orders and interface events whose time has come, and hands the
    // camera its records.
    void PlayReplay();
    // Whether this side plays a replayed order: always alone; in a network game only its own
    // player's, and on the host those of the computer's players too.
    bool IsReplayItemPlayedHere(const CCommandItem& item) const;
    // Only while a replay plays: the lists to play; the interface events in time order.
    void SetReplayItems(const CReplayIO& systemItems, const AArray<CCameraReplayItem>& aCameraItems,
                        const AArray<CUIReplayItem>& aUIItems);
    void AddCameraReplayItem(const CCameraReplayItem& item) { m_aCameraReplay.Add(item); }
    void AddUIReplayItem(const CUIReplayItem& item) { m_aUIReplay.Add(item); }
    void GetCameraReplayItems(AArray<CCameraReplayItem>& aItems) const { aItems = m_aCameraReplay; }
    void GetUIReplayItems(AArray<CUIReplayItem>& aItems) const { aItems = m_aUIReplay; }

    // Battle save
    // Stores the battle; on success the new block (delete[]) is the caller's and its size is
    // returned; 0 and no block on failure, or while no battle or deployment core is current.
    ULONG SaveAll(BYTE** ppData);
    // Reads a block of SaveAll over a battle set up from the same level, with the battle core
    // current. A failed load is logged and leaves the core in state 5, so that no half-loaded
    // battle runs on.
    bool LoadAll(const BYTE* pData, ULONG nSize);
    // The block behind a u32 byte count. A file that cannot be written whole keeps its old
    // content.
    bool SaveToFile(const CString& sPath);
    bool LoadFromFile(const CString& sPath);
    // Single player only: "AutoSave\<name>__<hour>_<minute>_<second>".
    void AutoSave();
    static CString MakeAutoSaveName(const CString& sName, int nHour, int nMinute, int nSecond);
    // The hash of the simulation state alone: equal battles give equal hashes, in one process or
    // two, on either peer of a network game. False while no battle or deployment core is current
    // or when a record cannot be written.
    bool GetStateHash(std::uint64_t& nHash);
    // True while the state hash writes its records: what a record holds only as this side
    // sees the battle (whose the local player is) is left out of it.
    bool IsWritingStateHash() const { return m_bWritingStateHash; }
    const SLevelData& GetLevelData() const { return m_LevelData; }
    void SetLevelData(const SLevelData& level) { m_LevelData = level; }

    // Level set-up
    // Sets up a level from its record and a battle set-up to copy (none reads the record's
    // set-up file): players, forms, queued army orders, enemies, state 2. A set-up
    // of fewer than two players is refused with a log line and leaves the core quitting.
    bool InitLevel(const SLevelData& level, CMapData* pSetup, int nWeather);
    // Players, forms, army orders and enemies of the set-up; indices that name nothing are
    // skipped with a log line.
    // One form of the set-up: its soldiers, formation, place, flags, name and start values.
    void LoadFormFromSetup(CForm& form, const SFormMapData& entry);
    void LoadMapFile(CMapData* pSetup);
    // The scripts the set-up names, made by their keys and added to the scripting module.
    void AddSetupScripts(const CMapData& setup);

    // What the scripts show on the battle screen: a string-table text as the message line
    // (show time in ms, -1 until replaced) with its sound, and a notice window.
    void ShowMessage(int nText, int nShowMs, int nSound);
    void QueueNotice(int nTitleText, int nBodyText, int nPicture);
    // False when a form of the set-up has no position (players whose AI deploys itself aside).
    // With assign, such a player's forms take the deploy points of its zone in order instead;
    // false when the zone has fewer points than the player has forms.
    bool CheckPlayerFormPositions(bool bAssign);
    // The battle as it starts, kept by the campaign.
    void StoreBattleStartSave();

    // Runs the console lines of an options file, without output; "#" lines and empty lines
    // are skipped.
    void LoadOptions(const CString& sPath);

    // Tear-down between battles
    // The players, their AI objects and the set-up's string maps go.
    void UnloadPlayerData();
    void ClearLocalStorages();
    void ResetBattleRecords();
    // The battle's objects go: scripts, the neutral player, queued orders, the core's spells,
    // the render core, the core's network callbacks, attackable objects and the battle's
    // counters of the clock.
    void ReleaseBattle();
    // The end of a battle: the replay lists are emptied, then the battle is released.
    // The replay side files named after the base name, as the process's replay flags ask: read
    // at level set-up, written at the end of a recorded battle.
    void LoadReplaySideFiles(const CString& sBaseName);
    bool SaveReplaySideFiles();
    void EndBattle();
    // The running battle is left for a restart from the battle-crossing save: its end tells the
    // campaign of no win, since the restarted battle is the one the campaign's turn settles. The
    // next level start forgets it.
    void AbandonBattleForRestart() { m_bAbandonedForRestart = true; }
    // Ready for the next level: no players, no battle net, the battle system off, state 2.
    void ResetAfterBattle(bool bKeepScene);
    // A new clock for the battle (frozen in a client, which moves by the host's frame times)
    // and no handshake message received yet.
    void PrepareBattleRun();
    // The event codes of the core's network callbacks, in the order they are removed.
    static constexpr int CORE_NET_EVENTS[] = {19, 17, 20, 18, 21, 23, 24, 22, 12, 13, 25, 14};

private:
    // The player that lists the form among its forms, or null.
    const CPlayer* FindListingPlayer(const CForm* pForm) const;
    // FindListingPlayer made part of the place test's loop: the form's own player where it and
    // the players list each other at their own indexes, the search otherwise.
    const CPlayer* FindListingPlayerInline(const CForm* pForm) const;
    // The search of FindListingPlayer past its fast path.
    const CPlayer* SearchListingPlayer(const CForm* pForm) const;
    // Ends the spells of every player's, form's and form-owned unit's store. A spell ends
    // through the lists of the one it was cast for, and a hero's spell may sit in another form's
    // or player's store: every store is emptied before any of them is deleted.
    void EndSpellsBeforeTeardown();
    // The steps of the battle save, each framed by its markers; they throw the failure text.
    void SerializeMapName(CSLBuffer& buffer);
    void SerializeSimpleMembers(CSLBuffer& buffer);
    void SerializeComplexMembers(CSLBuffer& buffer);
    void SerializeCommands(CSLBuffer& buffer);
    void SerializeOrderStacks(CSLBuffer& buffer);
    void SerializePlayers(CSLBuffer& buffer);
    void SerializeVictoryLocationList(CSLBuffer& buffer);
    void SerializeReplayLists(CSLBuffer& buffer);
    // After the scene: the attackable map objects' state and the stones in flight.
    void SerializeMapObjectsAndStones(CSLBuffer& buffer);
    // The records of the state hash.
    void SerializeSimulationState(CSLBuffer& buffer);
    void SerializePhysics(CSLBuffer& buffer);
    void LoadAllSteps(CSLBuffer& buffer);
    // One load attempt; bReport logs the success line (the put-back of the old battle does not).
    bool LoadAllFrom(const BYTE* pData, ULONG nSize, bool bReport);
    void DropHalfLoadedBattle();
    void RelinkAfterLoad();
    void RelinkSpellTargets(CMagicStoreHolder& holder);
    void RelinkPlayer(int nPlayer);
    void RelinkUnitRecords(CUnit& unit) const;
    void DropPlayedReplayOrders();

    void AddCoreCounters();
    // A counter that can be queried and has reached the period; false for a missing counter.
    bool HasCounterReached(unsigned int nSlot, unsigned int nPeriod) const;
    void RestartCounter(unsigned int nSlot);
    // The frame steps
    void RunPlayersOnly();
    bool RunClientFrames();
    // The host's side of the two handshakes; true when the frame ends with it.
    bool RunHostHandshake();
    bool WaitForHost();
    void AdvanceHostClock(int nFrameTime);
    bool FinishFrame(int nFrameTime);
    void SetFrameVolumes();
    // The render units' animation and movement passes of every soldier.
    void StepRenderUnits(DWORD nStep);
    void StepForms();
    void RunScriptJob();
    void RunAIJob();
    // The battle AI of the computer players: made with the map, deployed at level start,
    // linked again after a load.
    void CreatePlayerAI(CPlayer& player, const SPlayerMapData& entry);
    void DeployPlayerAIs();
    void RelinkPlayerAI(int nPlayer);
    void UpdateFightsAfterLoad();
    void RunRunningJobs();
    void RunMoraleJob();
    int FindPathSReq(bool bIsForm, int nPlayer, int nIndex) const;
    void AddRequest(const SPathSearchReqData& request);
    void InitVictoryPoints();
    void StopSurvivors(int nWinner);

    // In declaration order of the battle's members.
    AArray<CPlayer*> m_aPlayers; // owned
    AMap<CString, CString> m_mapValues;
    AMap<CString, CString> m_mapBonusParams;
    int m_nLocalPlayer = -1;
    bool m_bWritingStateHash = false;
    // The "RagDollPhysics" option as the level started with it; off in a network battle.
    bool m_bRagDollPhysics = false;
    bool m_bRunSystem = false;
    bool m_bAIEnabled = true;
    AArray<SVictoryPointsData> m_aVictoryPoints;
    bool m_bVictoryPointsChanged = true;
    unsigned int m_nPrecipitation = 0;
    unsigned int m_nWind = 0;
    unsigned int m_nTimeOfDay = 0;
    int m_anStatistics[STATISTICS_COUNT] = {};
    unsigned int m_nExitAt = 0;
    float m_flTimeMultiplier = 1.0f;
    float m_flFrameRate = 0.0f;
    AArray<CVictoryLocationBase*> m_aVictoryLocations; // owned
    CPlacementChecker m_PlacementChecker;
    struct SLocalPlaceTests
    {
        const CUnit* pUnit = nullptr;
        VECTOR vCentre;
        float fRange = 0.0f;
        // The neighbour list they read and its length then, and the places in it of the
        // neighbours that can reach the range.
        const AArray<CUnit*>* pList = nullptr;
        int nListCount = 0;
        int nTests = 0;
        std::vector<int> anNear;
    };
    SLocalPlaceTests m_LocalPlaceTests;
    // The local tests' neighbours, or null where the test must read the whole list.
    const std::vector<int>* FindLocalNeighbours(const CUnit* pUnit, const AArray<CUnit*>& aList, float x, float y,
                                                float fAllowance, float fFactor);
    // One place test's mover, place and its net cell, widening, and where its blocker goes.
    struct SPlaceProbe
    {
        CUnit* pUnit;
        VECTOR vPlace;
        const MovementVertex* pCell;
        float fAllowance;
        float fFactor;
        CUnit** ppBlocker;
        float* pfDistance;
    };
    // Whether a unit of the mover's neighbour list blocks the place, the first in the list's
    // order: by a walk of the list, or through the place index of the few units near the place
    // (-1 where the index cannot answer).
    template <typename CANDIDATE>
    bool FindPlaceBlockerInList(const SPlaceProbe& probe, CANDIDATE isCandidate);
    template <typename CANDIDATE>
    int FindPlaceBlockerNear(const SPlaceProbe& probe, CANDIDATE isCandidate, float fFightingFactor);
    static constexpr float PLACE_INDEX_MAX_REACH = 128.0f;
    // A candidate form's answer, kept for the other units of the form in one place test.
    struct SFormAnswer
    {
        const CForm* pForm;
        bool bAccepted;
        float fRadiusFactor;
    };
    static constexpr int FORM_ANSWERS = 16;
    std::vector<const CPlaceIndex::SItem*> m_aPlaceCandidates;
    CObstacleChecker m_ObstacleChecker;
    AArray<VECTOR> m_aPoints;
    AMap<int, SVarfalData> m_mapVarfal;
    AMap<CString, CEnemyObject*> m_mapEnemyObjects;
    CLogger* m_pLogger = nullptr;  // the game shell's; not owned
    CNeutralPlayer* m_pNeutralPlayer = nullptr; // owned
    C_Halo* m_pBattleNet = nullptr; // owned by the terrain
    CScriptingModule m_ScriptingModule;
    ChanneledQueue m_qCommands;
    int m_nGameState = GS_INITIALIZED;
    std::unique_ptr<CTimeLog> m_pOwnTimeLog;
    CTimeLog* m_pTimeLog = nullptr; // the own clock, or one lent by SetTimeLog
    int m_nMoraleTurn = 0;
    CScreenSaverGuard m_ScreenSaverGuard;
    CReplayIO m_SystemReplay;
    CString m_sReplayBaseName; // remembered while recording, for the side files at the battle's end
    AArray<CCameraReplayItem> m_aCameraReplay;
    AArray<CUIReplayItem> m_aUIReplay;
    CString m_sMapTitle;
    CMapData* m_pMapData = nullptr; // owned
    struct SVectorLess
    {
        bool operator()(const VECTOR& a, const VECTOR& b) const
        {
            return a.x < b.x || (a.x == b.x && (a.y < b.y || (a.y == b.y && a.z < b.z)));
        }
    };
    std::map<VECTOR, SPlacementValues, SVectorLess> m_mapPlacements;
    bool m_bSoundsLoaded = false;
    AArray<VECTOR> m_aRoutePoints;
    SLevelData m_LevelData;
    bool m_bStartBattlePending = false;
    CString m_sAutoSaveName;
    unsigned int m_nAutoSavePeriod = DEFAULT_AUTOSAVE_PERIOD;
    unsigned int m_nFrame = 0;
    unsigned int m_nAllowedFrame = 0;
    Queue m_qFrameTimes;
    bool m_bReadyToLoadReceived = false;
    bool m_bReadyToBattleReceived = false;
    bool m_bMapLoaded = false;
    bool m_bAbandonedForRestart = false;
    AArray<SPathSearchReqData> m_aPathSearchRequests;
    AArray<SFormAARSetting> m_aFormAARSettings;
    int m_nSaveVersion = SAVE_VERSION;
    AArray<VECTOR> m_aMarkedPoints;
};

static_assert(sizeof(CCore::SPathSearchReqData) == 44, "saves store route requests as 44 raw bytes");

extern CCore* gpCore;

// The running game's logger: the core's, else the game shell's; null before either exists.
// The core and the shell install it as the current logger.
CLogger* RunningGameLogger();
