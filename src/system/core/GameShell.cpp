/*
 * Drives the program as a chain of modes. Each Step takes in network messages, then either runs
 * one frame of the current screen or, while gCoreRunning is false, builds the screen that m_nMode
 * asks for. The switch methods show a loading screen, make a render core, prepare gpCore and run a
 * first frame, whose result decides whether the next Step goes on with that screen or switches
 * again. Failures and lost connections choose another mode through SetMode and return, leaving the
 * building to a later Step. Initialize comes before Run, as it loads the levels and picks the
 * first mode.
 */
#include "system/core/GameShell.h"

#include "platform/engine/Engine.h"
#include "system/campaign/CampaignPresentation.h"
#include "system/campaign/MissionManager.h"
#include "system/core/Core.h"
#include "system/core/GamePresentation.h"
#include "system/core/network/NetClient.h"
#include "system/core/network/NetHost.h"
#include "system/core/network/NetPackets.h"
#include "system/core/network/WindowsFirewall.h"
#include "system/foundation/StringTable.h"
#include "system/foundation/Logger.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/options/UserOptions.h"
#include "system/foundation/sound/QBSoundManager.h"
#include "system/gamedata/MapData.h"
#include "system/spells/SpellRegistry.h"

// The net callback and the shell services hook find the shell through this pointer, so until it is
// set a lost connection reported by a peer is ignored.
CGameShell* gpGameShell = nullptr;
// Read when the shell is constructed; an engine set later does not get the user's gamma settings
// from that constructor.
C_Engine* gpEngine = nullptr;
// True while a screen has frames to run. Once it is false, the next Step goes to SwitchGameMode.
bool gCoreRunning = false;
// Chooses in SwitchToBattle between the deployment screen and the battle itself. The menus and the
// hero selector clear it.
bool gDeployPhase = true;
IGamePresentation* gpGamePresentation = nullptr;

namespace
{
// Looks the shell up at each call, so the hook can be installed by the constructor before
// gpGameShell points to the new shell.
IShellServices* RunningShell()
{
    return gpGameShell;
}

constexpr const char* LOADING_SCREEN_INITIAL = ".\\UI\\LoadingScreens\\Initial.dds";
constexpr const char* MUSIC_MANAGEMENT = "sounds\\music\\Management.ogg";
constexpr const char* MUSIC_BATTLE = "sounds\\music\\Battle.ogg";
constexpr const char* MUSIC_BATTLE_EARLY = "sounds\\music\\Battle Mediterrain.ogg";
// Missions above this one play the later battle music.
constexpr int LAST_EARLY_MISSION = 5;
constexpr UINT GAME_TITLE_TEXT = 3399;
constexpr int DEFAULT_RECONNECT_COUNT = 5;

// The constant table may not exist yet; the default of 5 then applies.
int ReconnectCountMax()
{
    return gpConstArray ? gpConstArray->GetInt(NET_RECONNECT_COUNT_MAX) : DEFAULT_RECONNECT_COUNT;
}

// The peers take a plain function, so this passes the event on to whichever shell is current and
// drops the event's own data.
void OnNetConnectionLost(const CString&, int, const BYTE*)
{
    if (gpGameShell)
        gpGameShell->OnConnectionLost();
}

// This and the next two wrappers do nothing without a presentation, which lets the mode switches
// run headless without testing for it.
void ShowLoadingScreen(const char* pszImage, int nSteps)
{
    if (gpGamePresentation)
        gpGamePresentation->ShowLoadingScreen(pszImage, nSteps);
}

void HideLoadingScreen()
{
    if (gpGamePresentation)
        gpGamePresentation->HideLoadingScreen();
}

void CreateRenderCore(ERenderCoreKind eKind)
{
    if (gpGamePresentation)
        gpGamePresentation->CreateRenderCore(eKind);
}

int LaunchMode()
{
    return gpGamePresentation ? gpGamePresentation->GetLaunchMode() : LAUNCH_NORMAL;
}

CString BattleLoadingScreen()
{
    return gpMissionManager ? gpMissionManager->GetBattleLoadingScreen() : CString();
}

// The management screen's picture with the mission's loading text and title in its text boxes
// 1 and 2.
void ShowManagementLoadingScreen()
{
    ShowLoadingScreen(gpMissionManager ? gpMissionManager->GetManagementLoadingScreen().GetString() : "", 1000);
    // The picture must be up first, since the text boxes take texts given after it is shown.
    if (!gpGamePresentation || !gpMissionManager)
        return;
    gpGamePresentation->SetLoadingScreenText(1, gpMissionManager->GetLoadingText().GetString());
    gpGamePresentation->SetLoadingScreenText(2, gpMissionManager->GetMissionTitle().GetString());
}
} // namespace

CGameShell::CGameShell() : m_Logger("Main"), m_pMapData(std::make_unique<CMapData>()), m_pEngine(gpEngine)
{
    SetShellServicesHook(&RunningShell);
    CLogger::SetCurrentLoggerHook(&RunningGameLogger);
    // Without an engine, as in a headless run, there is no gamma to set and the options are not
    // read here.
    if (m_pEngine)
    {
        const CUserOptions* pOptions = CUserOptions::GetInstance();
        m_pEngine->SetGammaControls(pOptions->GetBrightness(), pOptions->GetContrast(), pOptions->GetGamma());
    }
}

CGameShell::~CGameShell()
{
    // The peers go first, while the rest of the shell, which their lost-connection callback would
    // use, is still whole.
    DeleteNetPeers();
    // This is a second pointer to the manager owned by the next member. It is cleared before the
    // owner lets go, so PlayMusic never sees a deleted manager.
    m_pSoundManager = nullptr;
    m_pOwnSoundManager.reset();
    m_pMapData.reset();
}

void CGameShell::CreateSoundManager()
{
    // The manager is given the address of the shell's logger, which is why the destructor releases
    // it while the logger still exists.
    m_pOwnSoundManager = std::make_unique<CQBSoundManager>(nullptr, &m_Logger);
    m_pSoundManager = m_pOwnSoundManager.get();
    // Sound is initialized before the user's volumes are applied to it.
    m_pSoundManager->InitializeSound(nullptr);
    const CUserOptions* pOptions = CUserOptions::GetInstance();
    m_pSoundManager->SetSoundVolume(pOptions->GetSoundVolume());
    m_pSoundManager->SetMusicVolume(pOptions->GetMusicVolume(), true);
    m_pSoundManager->SetTerrainSoundVolume(pOptions->GetTerrainSoundVolume());
}

void CGameShell::PlayMusic(const char* pszFile)
{
    if (m_pSoundManager)
        m_pSoundManager->LoadAndPlayMusic(pszFile);
}

// Start-up

void CGameShell::Initialize()
{
    LoadLevelList("Configuration/startup.cfg");
    // An empty file name keeps the constants already loaded.
    if (!m_sConstFile.IsEmpty() && gpConstArray)
        gpConstArray->LoadIni(m_sConstFile, true);
    RegisterSpellPrototypes();
    if (gpCore)
        gpCore->Init(&m_Logger);
    LoadLightSets("Configuration/Lights.cfg");
    BuildHeroRoster();
    CreateSoundManager();
    // Comes last: it just chooses the mode. The first Step builds the screen, and by then levels,
    // spells, core and sound are ready.
    PickStartMode();
}

void CGameShell::PickStartMode()
{
    int nMode = GSM_MAINMENU;
    switch (LaunchMode())
    {
    case LAUNCH_CUSTOMSCENARIO:
        nMode = GSM_CUSTOMSCENARIO;
        break;
    case LAUNCH_MULTIPLAYER:
        nMode = GSM_MENUWITHSETUP;
        break;
    case LAUNCH_LOADANDPLAY:
        nMode = GSM_BATTLE;
        break;
    // The normal launch and the rolling demo both start at the main menu set above.
    default:
        break;
    }
    SetMode(nMode);
}

// The main loop

bool CGameShell::Step()
{
    // Messages come before the frame, so a lost connection can change the mode or the core's state
    // before the battle moves on.
    ReceiveNetMessages();
    if (gCoreRunning)
    {
        gCoreRunning = gpCore && gpCore->RunOneFrame(m_nFrameTime);
        if (!gCoreRunning && gpCore)
        {
            CoreLog(LOG_KERNEL, 0, "gpCore->JustAfterRun");
            // Ends the battle once, in the step whose frame returned false. The new screen is
            // built in the following Step, after this has finished.
            gpCore->EndBattle();
        }
    }
    else
        SwitchGameMode();
    const int nLaunch = LaunchMode();
    // A program launched straight into one of these modes closes when it leaves them instead of
    // showing the other screens. With LAUNCH_MULTIPLAYER, for example, a change to GSM_MAINMENU
    // returns false and ends Run.
    if ((nLaunch == LAUNCH_CUSTOMSCENARIO || nLaunch == LAUNCH_MULTIPLAYER || nLaunch == LAUNCH_LOADANDPLAY) &&
        m_nMode != GSM_BATTLE && m_nMode != GSM_CUSTOMSCENARIO && m_nMode != GSM_MENUWITHSETUP)
        return false;
    return m_nMode != GSM_EXIT;
}

void CGameShell::Run()
{
    while (Step())
    {
    }
}

void CGameShell::SwitchGameMode()
{
    // Modes that build no screen leave this false, so Step comes back here each time until the
    // mode changes.
    gCoreRunning = false;
    // The menu, a battle, the campaign and the menu with a read set-up each start from an empty
    // shared-object store; the hero selector keeps what the menu made.
    const bool bFreshScene = m_nMode == GSM_MAINMENU || m_nMode == GSM_BATTLE || m_nMode == GSM_MANAGEMENT ||
                             m_nMode == GSM_MENUWITHSETUP;
    if (bFreshScene && gpGamePresentation)
        gpGamePresentation->ClearSharedObjects();
    switch (m_nMode)
    {
    case GSM_MAINMENU:
        SwitchToMainMenu();
        break;
    case GSM_MENUWITHSETUP:
        SwitchToMenuWithSetup();
        break;
    case GSM_HEROSELECTOR:
        SwitchToHeroSelector();
        break;
    case GSM_BATTLE:
        SwitchToBattle();
        break;
    case GSM_MANAGEMENT:
        SwitchToManagement();
        break;
    default:
        // Exit, strategy, custom scenario and unknown modes build no screen.
        break;
    }
}

// Runs the frame that decides whether the new screen stays. With bEndOnFalse a screen that stops
// at once is ended here, as Step would do it; the screens built through StartScreen pass false and
// skip that.
void CGameShell::RunFirstFrame(bool bEndOnFalse)
{
    gCoreRunning = gpCore && gpCore->RunOneFrame(m_nFrameTime);
    if (!gCoreRunning && bEndOnFalse && gpCore)
        gpCore->EndBattle();
}

void CGameShell::SwitchToMainMenu()
{
    ShowLoadingScreen(LOADING_SCREEN_INITIAL, 0);
    gDeployPhase = false;
    CreateRenderCore(RCK_MENU);
    if (gpCore)
        gpCore->ResetAfterBattle(false);
    PlayMusic(MUSIC_MANAGEMENT);
    if (gpCore)
        gpCore->PrepareBattleRun();
    // The loading screen covers the whole preparation and goes just before the first frame is
    // drawn.
    HideLoadingScreen();
    RunFirstFrame(true);
}

void CGameShell::SwitchToMenuWithSetup()
{
    ShowLoadingScreen(LOADING_SCREEN_INITIAL, 0);
    PlayMusic(MUSIC_MANAGEMENT);
    // A new object, so nothing of an earlier set-up remains when the file is missing or cannot be
    // read.
    m_pMapData = std::make_unique<CMapData>();
    CString sSetup = m_sMultiPlayerMapFile;
    // Without a network role the set-up comes from the first level of the list; an empty list
    // gives an empty name, and nothing is read.
    if (m_nNetworkRole == NR_NONE)
        sSetup = m_aLevels.GetCount() > 0 ? m_aLevels[0].MapFile : CString();
    // A set-up that fails to load is logged and the menu still opens.
    if (!sSetup.IsEmpty() && !m_pMapData->LoadBattleMapSetup(sSetup))
        m_Logger.Log(LOG_KERNEL, 0, "Battle set-up %s could not be read", sSetup.GetString());
    gDeployPhase = false;
    CreateRenderCore(RCK_MENU);
    StartScreen();
}

void CGameShell::SwitchToHeroSelector()
{
    ShowLoadingScreen(LOADING_SCREEN_INITIAL, 0);
    gDeployPhase = false;
    CreateRenderCore(RCK_HEROSELECTOR);
    StartScreen();
}

// The common end of the menu with set-up and the hero selector. The core is reset before it is
// prepared, and without a core just the loading screen is taken down.
void CGameShell::StartScreen()
{
    if (gpCore)
    {
        gpCore->ResetAfterBattle(true);
        gpCore->PrepareBattleRun();
    }
    HideLoadingScreen();
    RunFirstFrame(false);
}

void CGameShell::SetBattleParameters(const CString& sFolder, const CString& sFile, int nLoadingSteps)
{
    // Starts from a blank level, so no field of an earlier battle's level carries over into this
    // one.
    m_BattleLevel = SLevelData();
    m_BattleLevel.HaloPath = sFolder;
    m_BattleLevel.HaloFileName = sFile;
    m_BattleLevel.ItemsToLoad = nLoadingSteps;
    m_bBattleLevelSet = true;
}

void CGameShell::SwitchToBattle()
{
    // The campaign's battle plays the map it named; a battle from the level list needs a level
    // that is in it; a set-up of its own plays on the first level.
    const bool bCampaignMap = m_bBattleLevelSet && m_pModeData;
    // The named map serves one battle. Left set, it would be played again by a later battle that
    // also brings its own set-up.
    m_bBattleLevelSet = false;
    // For a battle from the list the mode value is the level's index: value 3 needs at least four
    // levels. With a set-up of its own the index is 0, so an empty list still fails the test
    // below.
    const int nLevel = m_pModeData ? 0 : m_nModeValue;
    if (!bCampaignMap && (nLevel < 0 || nLevel >= m_aLevels.GetCount()))
    {
        m_Logger.Log(LOG_KERNEL, 0, "Battle level %d is not in the level list; back to the main menu", nLevel);
        SetMode(GSM_MAINMENU);
        return;
    }
    m_nCurrentLevel = m_nModeValue;
    const SLevelData level = bCampaignMap ? m_BattleLevel : m_aLevels[nLevel];
    // The mode flag suppresses the loading screen. A network game shows the level's own picture,
    // other battles the one from the mission manager.
    if (!m_bModeFlag)
        ShowLoadingScreen(IsNetworkGame() ? level.LoadingScreen : BattleLoadingScreen(), 1000);
    CreateSkeletonStores();
    if (gDeployPhase)
        CreateRenderCore(RCK_DEPLOY);
    else
    {
        CreateRenderCore(RCK_BATTLE);
        // In a battle without deployment the mode value also sets the game speed: 2 gives a
        // multiplier of 2.0, and 0 leaves the speed as it is.
        if (m_nModeValue != 0 && gpCore)
            gpCore->SetTimeMultiplier(static_cast<float>(m_nModeValue));
    }
    if (!gpCore)
        return;
    // The mode data is an untyped pointer read here as CMapData, so whoever sets GSM_BATTLE must
    // have put that type there. Null is passed on when the level has no set-up of its own.
    if (!gpCore->InitLevel(level, static_cast<CMapData*>(m_pModeData), m_nModeValue2))
    {
        // A level that did not set up is not played: its screen goes and the menu comes back.
        m_Logger.Log(LOG_KERNEL, 0, "Battle level %d could not be set up; back to the main menu", nLevel);
        gpCore->EndBattle();
        HideLoadingScreen();
        SetMode(GSM_MAINMENU);
        return;
    }
    if (gpGamePresentation)
        gpGamePresentation->FinishLevelLoad();
    HideLoadingScreen();
    CoreLog(LOG_KERNEL, 0, "gpCore->JustBeforeRun");
    // On false OnConnectionLost has already dealt with the mode, so nothing more may be started
    // here.
    if (!EnterNetworkBattle())
        return;
    gpCore->PrepareBattleRun();
    const int nMission = gpMissionManager ? gpMissionManager->GetMissionIndex() : 0;
    // Mission 5 still has the early music and mission 6 the later one. Without a mission manager
    // the index is 0, which gives the early one.
    PlayMusic(nMission > LAST_EARLY_MISSION ? MUSIC_BATTLE : MUSIC_BATTLE_EARLY);
    gCoreRunning = gpCore->RunOneFrame(m_nFrameTime);
    // The first frame runs outside Step, so its end has to be handled here in the same way.
    if (!gCoreRunning)
    {
        CoreLog(LOG_KERNEL, 0, "gpCore->JustAfterRun");
        gpCore->EndBattle();
    }
}

bool CGameShell::EnterNetworkBattle()
{
    if (!IsNetworkGame() || !gpCore)
        return true;
    // Without a peer the network battle cannot start: the lost-connection path takes over.
    if (!GetNetPeer())
    {
        OnConnectionLost();
        return false;
    }
    // The client reports that it is ready and then waits for the start, while the host waits for
    // that report.
    if (m_nNetworkRole == NR_CLIENT)
        CNPReadyToBattle().Send();
    gpCore->SetGameStateDirect(m_nNetworkRole == NR_CLIENT ? CCore::GS_CLIENT_WAITS_STARTBATTLE
                                                           : CCore::GS_HOST_WAITS_READYTOBATTLE);
    return true;
}

void CGameShell::SwitchToManagement()
{
    // In this mode the data is a CString holding the save's name, and the shell takes it over; the
    // smart pointer deletes it on each way out.
    std::unique_ptr<CString> pSaveName(static_cast<CString*>(m_pModeData));
    // Cleared at once, because the string is deleted on return and SwitchToBattle would read a
    // leftover pointer as map data.
    m_pModeData = nullptr;
    // No name or an empty one means the campaign goes on from the battle just fought instead of
    // from a save.
    const bool bLoad = pSaveName && !pSaveName->IsEmpty();
    if (bLoad && !CMissionManager::LoadManagement(*pSaveName))
    {
        // A turn on whatever campaign is held would settle a battle that is not its own.
        m_Logger.Log(LOG_KERNEL, 0, "Campaign save %s could not be loaded; back to the main menu",
                     pSaveName->GetString());
        if (ICampaignPresentation* pPresentation = GetCampaignPresentation())
            pPresentation->ShowMessageBox(MANAGEMENT_LOAD_FAILED_TEXT);
        SetMode(GSM_MAINMENU);
        return;
    }
    ShowManagementLoadingScreen();
    CreateSkeletonStores();
    CreateRenderCore(RCK_MANAGEMENT);
    // The turn reads the battle's players, forms and heroes, which the reset deletes.
    if (!bLoad && gpMissionManager)
        gpMissionManager->StartMissionManagement();
    // Safe to reset from here on, as the turn above has taken what it needs from the battle.
    if (gpCore)
        gpCore->ResetAfterBattle(false);
    if (gpMissionManager)
        gpMissionManager->ShowMainHeroOnMap();
    if (gpCore)
        gpCore->PrepareBattleRun();
    HideLoadingScreen();
    RunFirstFrame(true);
}

void CGameShell::SetNetworkRole(int nRole)
{
    m_nNetworkRole = nRole;
    // Other roles are just stored; the firewall is asked for the program's permission when it will
    // host or join.
    if (nRole != NR_HOST && nRole != NR_CLIENT)
        return;
    CWindowsFirewall firewall;
    firewall.AuthorizeThisProgram(LoadDllString(GAME_TITLE_TEXT));
}

void CGameShell::DeleteNetPeers()
{
    // Peers the shell does not own are forgotten but not deleted. The pointers are cleared in both
    // cases, so a second call finds nothing to delete.
    if (m_bOwnsNetPeers)
    {
        delete m_pNetClient;
        delete m_pNetHost;
    }
    m_pNetClient = nullptr;
    m_pNetHost = nullptr;
    m_bOwnsNetPeers = false;
}

void CGameShell::CreateNetPeers(bool bHost)
{
    DeleteNetPeers();
    // A negative count means it was never set. A count already partly used is kept, so making the
    // peers again does not grant new attempts.
    if (m_nReconnectsLeft < 0)
        m_nReconnectsLeft = ReconnectCountMax();
    m_bOwnsNetPeers = true;
    if (bHost)
    {
        m_pNetHost = new CNetHost();
        m_pNetHost->RegisterEventCallback(NE_CONNECTIONLOST, &OnNetConnectionLost);
        // The name is set only when a host address is known as well.
        if (!m_sHostPlayerName.IsEmpty() && !m_sHostAddress.IsEmpty())
            m_pNetHost->SetName(m_sHostPlayerName);
    }
    else
    {
        m_pNetClient = new CNetClient();
        m_pNetClient->RegisterEventCallback(NE_CONNECTIONLOST, &OnNetConnectionLost);
        if (!m_sClientPlayerName.IsEmpty() && !m_sHostAddress.IsEmpty())
            m_pNetClient->SetName(m_sClientPlayerName);
    }
    // The callback is registered before this first reading, so a connection lost this early is
    // already reported to the shell.
    ReceiveNetMessages();
}

void CGameShell::ReceiveNetMessages()
{
    // A callback may delete the peers: each slot is read again after the other's loop.
    if (m_pNetClient)
        m_pNetClient->ReceiveMessages();
    if (m_pNetHost)
        m_pNetHost->ReceiveMessages();
}

void CGameShell::OnConnectionLost()
{
    if (m_nReconnectsLeft < 0)
        m_nReconnectsLeft = ReconnectCountMax();
    // A client that knows its host tries again and keeps its peer. With the default of 5, five
    // losses each start a new attempt and the sixth falls through to the menu.
    if (!m_sHostAddress.IsEmpty() && m_nReconnectsLeft > 0 && m_pNetClient)
    {
        m_pNetClient->Connect(m_sHostAddress);
        --m_nReconnectsLeft;
        return;
    }
    DeleteNetPeers();
    // Filled up again, so the next network game starts with all its attempts.
    m_nReconnectsLeft = ReconnectCountMax();
    m_sHostAddress = "";
    m_nNetworkRole = NR_NOROLE;
    SetMode(GSM_MENUWITHSETUP);
    // The mode alone does not stop a running battle, since Step switches screens only after a
    // frame has returned false; the quit state tells the core to end.
    if (gpCore)
        gpCore->SetGameStateDirect(CCore::GS_QUIT);
    m_bConnectionLost = true;
}
