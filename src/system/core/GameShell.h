#pragma once
// CGameShell: the one game shell, reached through gpGameShell. It decides which screen the game
// shows (main menu, battle, hero selector, campaign management) from its mode and the mode's
// parameters, and holds what the screens share: the level list and light sets of the start-up
// configuration, the hero roster, the battle set-up of the menus, the network role and peers,
// the sound manager and the system logger the game core writes through.
//
// A screen asks for another mode with SetMode and ends its core frames (game state 5); the
// next Step builds the screen of the new mode.

#include "platform/engine/Light.h"
#include "platform/mfc/String.h"
#include "system/core/LevelData.h"
#include "system/foundation/Logger.h"
#include "system/foundation/ShellServices.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/AMap.h"
#include "system/gamedata/TextPools.h"

#include <memory>

class C_Engine;
class CQBSoundManager;
class CHero;
class CMapData;
class CNetBase;
class CSLBuffer;

// The shell's game modes.
enum EGameShellMode
{
    GSM_NONE = 0,
    GSM_EXIT = 1,
    GSM_MAINMENU = 2,
    GSM_STRATEGY = 3,
    GSM_BATTLE = 4,
    GSM_CUSTOMSCENARIO = 5,
    GSM_HEROSELECTOR = 6,
    GSM_MANAGEMENT = 7,
    GSM_MENUWITHSETUP = 8,
};

// 0 single player, 1 host, 2 client, 3 multiplayer without a role (asked for, or given up).
enum ENetworkRole
{
    NR_NONE = 0,
    NR_HOST = 1,
    NR_CLIENT = 2,
    NR_NOROLE = 3,
};

// The application's launch modes that pick the shell's start mode.
constexpr int LAUNCH_NORMAL = 0;
constexpr int LAUNCH_ROLLINGDEMO = 1;
constexpr int LAUNCH_CUSTOMSCENARIO = 2;
constexpr int LAUNCH_MULTIPLAYER = 3;
constexpr int LAUNCH_LOADANDPLAY = 4;

// True while the current screen's core frames go on; false makes the next Step build a screen.
extern bool gCoreRunning;
// True: the next battle of mode 4 begins with deployment.
extern bool gDeployPhase;

class CGameShell : public IShellServices
{
public:
    static constexpr int HERO_COUNT = 72;

    // Makes the running shell (gpGameShell) and its logger reachable from the layers below.
    CGameShell();
    virtual ~CGameShell();
    CGameShell(const CGameShell&) = delete;
    CGameShell& operator=(const CGameShell&) = delete;

    CLogger* GetLogger() { return &m_Logger; }

    // The sub-key of the current user's "Software" key under which the user options live.
    static CString GetRegistryKeyName() { return GAME_REGISTRY_KEY_NAME; }

    // The engine object the host handed to the game construction; null before it.
    C_Engine* GetEngine() const override { return m_pEngine; }
    void SetEngine(C_Engine* pEngine) { m_pEngine = pEngine; }

    // Null until the sound manager is created. One handed over stays its giver's.
    CQBSoundManager* GetSoundManager() const override { return m_pSoundManager; }
    void SetSoundManager(CQBSoundManager* pSoundManager) { m_pSoundManager = pSoundManager; }
    // On the application's window with the shell's logger, volumes from the user options.
    void CreateSoundManager();

    // Built with the shell, freed with it.
    const CTextPools& GetTextPools() const { return m_textPools; }

    // Level list and light sets
    // Throws "Corrupt mapdata file." when the file cannot be read, holds nothing or has no
    // "LevelCount"; missing level keys end the list quietly.
    void LoadLevelList(const char* pszPath);
    // Silent on every error: the sets may stay empty.
    void LoadLightSets(const char* pszPath);
    const CString& GetOptionsFile() const { return m_sOptionsFile; }
    const CString& GetConstFile() const { return m_sConstFile; }
    const CString& GetMultiPlayerMapFile() const { return m_sMultiPlayerMapFile; }
    const AArray<SLevelData, const SLevelData&>& GetLevels() const { return m_aLevels; }
    int GetCurrentLevel() const { return m_nCurrentLevel; }
    // Null for a name without a light.
    const D3DLIGHT9Ext* FindLight(const CString& sName) const;
    int GetLightCount() const { return static_cast<int>(m_mapLights.GetCount()); }

    // Hero roster: the 72 heroes in creation order. They outlive the shell: the facade's
    // tear-down deletes them after it (DeleteRosterHeroes). Built once per game construction:
    // a second call keeps the heroes the campaign holds.
    void BuildHeroRoster();
    // The name of the roster hero at that position ("gpC_..."); null outside the roster.
    static const char* GetRosterHeroName(int nIndex);
    void AddHero(CHero* pHero) { m_aHeroes.Add(pHero); }
    // The roster's heroes were deleted.
    void ForgetHeroes() { m_aHeroes.RemoveAll(); }
    // Every roster hero's record: as the roster made him, until the heroes agreed for a network
    // game (or later ones) are kept in its place. Before a level's forms are made, every roster
    // hero is again as his record holds him, so nothing of one battle reaches the next.
    void KeepHeroRecords();
    void RestoreHeroesForLevel();
    // A new campaign's heroes: every roster hero and his record as the roster made him, so that
    // nothing of an earlier campaign in the process reaches the new one.
    void RestoreHeroesAsCreated();
    // At a level's start every roster hero is alive and notes the form it stands in.
    void PrepareHeroesForLevel();
    int GetHeroCount() const { return m_aHeroes.GetCount(); }
    // Callers pass 0 to count - 1.
    CHero* GetHero(int nIndex) const { return m_aHeroes[nIndex]; }
    // The roster hero of a hero unit type; null for any other type.
    CHero* GetHeroByUnitType(int nType) const override;
    // The count, then each hero's unit type and record. A load fails, and throws the
    // serialisation text, when the count exceeds the roster or a type names no roster hero.
    void SerializeHeroRoster(CSLBuffer& buffer);

    // Modes: a new mode only takes effect when the running screen ends.
    void SetMode(int nMode, int nValue = 0, void* pData = nullptr, int nValue2 = 0, bool bFlag = false)
    {
        if (nMode != m_nMode)
            m_nPreviousMode = m_nMode;
        m_nMode = nMode;
        m_nModeValue = nValue;
        m_pModeData = pData;
        m_nModeValue2 = nValue2;
        m_bModeFlag = bFlag;
    }
    int GetMode() const { return m_nMode; }
    int GetPreviousMode() const { return m_nPreviousMode; }
    int GetModeValue() const { return m_nModeValue; }
    int GetModeValue2() const { return m_nModeValue2; }
    bool GetModeFlag() const { return m_bModeFlag; }
    void* GetModeData() const { return m_pModeData; }
    // The start-up after the game construction: level list, constants, spells, core, lights,
    // heroes, sound and the start mode. Throws when the level list cannot be read.
    void Initialize();
    // One step of the main loop: network messages, then a core frame or the build of the
    // current mode's screen. False once the game should end.
    bool Step();
    // Steps until the game ends.
    void Run();
    // Builds the screen of the current mode; sets gCoreRunning.
    void SwitchGameMode();
    // The frame time every core frame of the shell runs with: -1 measures the real clock.
    void SetFrameTime(int nFrameTime) { m_nFrameTime = nFrameTime; }
    int GetFrameTime() const { return m_nFrameTime; }
    CMapData* GetMapData() const { return m_pMapData.get(); }

    int GetRollingDemoMode() const { return m_nRollingDemoMode; }
    void SetRollingDemoMode(int nMode) { m_nRollingDemoMode = nMode; }

    // Network play: the role, and the peer of that role (the client's or the host's slot).
    int GetNetworkRole() const { return m_nNetworkRole; }
    // Roles 1 and 2 first let the program through the firewall.
    void SetNetworkRole(int nRole);
    bool IsNetworkGame() const { return m_nNetworkRole != NR_NONE; }
    bool IsHost() const { return m_nNetworkRole == NR_HOST; }
    CNetBase* GetNetClient() const { return m_pNetClient; }
    CNetBase* GetNetHost() const { return m_pNetHost; }
    void SetNetClient(CNetBase* pClient) { m_pNetClient = pClient; }
    void SetNetHost(CNetBase* pHost) { m_pNetHost = pHost; }
    // The peer of this side: the client's when there is one, else the host's; null outside a
    // network game.
    CNetBase* GetNetPeer() const { return m_pNetClient ? m_pNetClient : m_pNetHost; }
    // Deletes both peers, then makes the host's or the client's (owned), which report a lost
    // connection here, and runs one receive loop.
    void CreateNetPeers(bool bHost);
    void DeleteNetPeers();
    // The client's receive loop, then the host's; a callback may delete either peer.
    void ReceiveNetMessages();
    // The end of a network battle's set-up without deployment: the client tells the host it is
    // ready, and each side waits for the battle start. False, with the lost-connection path
    // run, when the peer is gone; true at once outside a network game.
    bool EnterNetworkBattle();
    // The host a client joins, and again after a lost connection.
    void SetHostAddress(const CString& sAddress) { m_sHostAddress = sAddress; }
    CString GetHostAddress() const { return m_sHostAddress; }
    void SetHostPlayerName(const CString& sName) { m_sHostPlayerName = sName; }
    const CString& GetHostPlayerName() const { return m_sHostPlayerName; }
    void SetClientPlayerName(const CString& sName) { m_sClientPlayerName = sName; }
    const CString& GetClientPlayerName() const { return m_sClientPlayerName; }
    void ClearReconnect()
    {
        m_nReconnectsLeft = 0;
        m_sHostAddress = "";
    }
    int GetReconnectsLeft() const { return m_nReconnectsLeft; }
    // A client with a host address and retries left connects again; otherwise the connection
    // is given up: the peers go, the menu with a fresh set-up comes next and the running
    // screen ends. A host has no address, so it never retries.
    void OnConnectionLost();
    bool IsConnectionLost() const { return m_bConnectionLost; }
    void SetConnectionLost(bool bLost) { m_bConnectionLost = bLost; }
    // The multiplayer style chosen in the lobby: 0 conquest, 1 skirmish.
    int GetMultiPlayerStyle() const { return m_nMultiPlayerStyle; }
    void SetMultiPlayerStyle(int nStyle) { m_nMultiPlayerStyle = nStyle; }
    // The map of the battle the campaign starts next: its folder, file and loading steps. The
    // next battle of mode 4 with a set-up plays it in place of a level of the list.
    void SetBattleParameters(const CString& sFolder, const CString& sFile, int nLoadingSteps);
    // The text that mode 7 shows on the main menu when its save does not load.
    static constexpr unsigned int MANAGEMENT_LOAD_FAILED_TEXT = 2610;

private:
    void SwitchToMainMenu();
    void SwitchToMenuWithSetup();
    void SwitchToHeroSelector();
    void SwitchToBattle();
    void SwitchToManagement();
    // The shared tail of the hero selector and the menu with a set-up.
    void StartScreen();
    // The first core frame of a new screen; with bEndOnFalse a false frame ends the battle.
    void RunFirstFrame(bool bEndOnFalse);
    void PlayMusic(const char* pszFile);
    void PickStartMode();

    // Level list, in the order of the configuration's keys.
    CString m_sOptionsFile;
    CString m_sConstFile;
    CString m_sMultiPlayerMapFile;
    AArray<SLevelData, const SLevelData&> m_aLevels;
    int m_nCurrentLevel = 0;
    SLevelData m_BattleLevel;
    bool m_bBattleLevelSet = false;
    int m_nMode = GSM_NONE;
    int m_nPreviousMode = GSM_NONE;
    void* m_pModeData = nullptr; // a battle set-up for mode 4, a save name (CString) for mode 7
    int m_nModeValue = 0;
    int m_nModeValue2 = 0;
    bool m_bModeFlag = false;
    AArray<CHero*> m_aHeroes; // deleted by SafeDeleteHeroes
    CLogger m_Logger;
    AMap<CString, D3DLIGHT9Ext> m_mapLights;
    std::unique_ptr<CMapData> m_pMapData;
    CNetBase* m_pNetClient = nullptr; // owned when made by CreateNetPeers
    CNetBase* m_pNetHost = nullptr;   // owned when made by CreateNetPeers
    bool m_bOwnsNetPeers = false;
    CString m_sHostAddress;
    CString m_sHostPlayerName;
    CString m_sClientPlayerName;
    int m_nReconnectsLeft = -1; // read from the constant table when first needed
    int m_nNetworkRole = NR_NONE;
    int m_nMultiPlayerStyle = 0;
    int m_nRollingDemoMode = GSM_BATTLE;
    bool m_bConnectionLost = false;
    std::unique_ptr<CQBSoundManager> m_pOwnSoundManager; // the one CreateSoundManager made
    CQBSoundManager* m_pSoundManager = nullptr;          // the own one, or one handed over
    CTextPools m_textPools;
    C_Engine* m_pEngine = nullptr; // owned by the host
    int m_nFrameTime = -1;
};

// The 72 roster heroes in creation order, each a global of its own name ("gpC_Baskel", ...);
// null before the roster is built and after DeleteRosterHeroes.
extern CHero* gapRosterHeroes[CGameShell::HERO_COUNT];
// Deletes every roster hero that exists and clears its global.
void DeleteRosterHeroes();

extern CGameShell* gpGameShell;
// The host's engine object, handed to the game construction; not owned.
extern C_Engine* gpEngine;
