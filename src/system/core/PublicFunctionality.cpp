/*
 * Lets a host program construct, run and tear down the game through one facade object.
 * ConstructGame creates the global objects first, then applies the command-line switches to them,
 * then creates the scene objects and physics; DestructGame takes them down in an order of its own.
 * RunBattleMap and RunMissionBattle both go through SetUpBattleMap and run the first frame
 * themselves, after which the host calls RunOneFrame. The window procedure acts on the same core,
 * shell and engine globals, so it checks them for null.
 */
#include "system/core/PublicFunctionality.h"

#include "platform/d3d9/Device.h"
#include "platform/engine/DeviceResetManager.h"
#include "platform/engine/Engine.h"
#include "platform/media/AviFile.h"
#include "platform/physx/PhysicsSDK.h"
#include "platform/win32/PathResolver.h"
#include "physics/PhysicsHandler.h"
#include "system/campaign/strategy/BrideContainer.h"
#include "system/campaign/strategy/HexaMap.h"
#include "system/campaign/fractions/Fraction.h"
#include "system/campaign/objectives/Objective.h"
#include "system/campaign/MissionManager.h"
#include "system/campaign/strategy/StrategyCore.h"
#include "system/core/CampaignEntries.h"
#include "system/core/CommandLine.h"
#include "system/core/Core.h"
#include "system/core/DisplayGlobals.h"
#include "system/core/GamePresentation.h"
#include "system/core/GameShell.h"
#include "system/core/LevelData.h"
#include "system/core/LibraryEntry.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/Logger.h"
#include "system/foundation/SharedHelpers.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/files/PakArchive.h"
#include "system/foundation/options/HotKeyTable.h"
#include "system/foundation/options/KeyBindings.h"
#include "system/foundation/options/UserOptions.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/MapData.h"
#include "system/spells/Ability.h"
#include "system/spells/Artifact.h"
#include "system/spells/SpellRegistry.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

bool gAviCompression = true;

namespace
{
// The singleton; kept out of the exported class so that the library exports its functions alone.
CPublicFunctionality* gpInstance = nullptr;

// The direct battle's level record.
constexpr const char* DIRECT_BATTLE_CONST_FILE = "./Configuration/proba1.cfg";
constexpr const char* DIRECT_BATTLE_LOADING_SCREEN = "./UI/LoadingScreens/LoadingScreen_06.tga";
constexpr int DIRECT_BATTLE_ITEMS_TO_LOAD = 1000;

// One scene object of the construction: the line logged before it, whether the game cannot
// run without it, and whether "Done" follows.
struct SSceneStep
{
    // Null logs nothing, so the object falls under the line of an earlier row.
    const char* pszLog;
    // PO_COUNT stands for no object: such a row just writes its log lines.
    EPresentationObject eObject;
    bool bRequired;
    bool bDone;
};

// Steps 16 to 25, in their order; the default weather preset belongs to the weather system.
constexpr SSceneStep kSceneSteps[] = {
    {"Creating Texture Loader Interface", PO_TEXTURE_LOADER, true, true},
    {"Creating LoadGauge Object", PO_LOAD_GAUGE, true, true},
    {"Creating Mouse Interface", PO_MOUSE, true, true},
    {"Creating Application Console", PO_CONSOLE, true, true},
    {"Creating Application MessageConsole", PO_MESSAGE_CONSOLE, true, true},
    {"Creating Selector Object", PO_SELECTOR, true, true},
    {"Creating Camera", PO_CAMERA, true, true},
    {"Creating WeatherSystem Interface", PO_WEATHER_SYSTEM, true, false},
    {"Creating EffectManager", PO_EFFECT_MANAGER, false, false},
    {nullptr, PO_EFFECT_MESH_MANAGER, false, false},
    {nullptr, PO_MOUSE_SENSITIVE_MANAGER, false, true},
    {"Creating Default Weather", PO_COUNT, false, true},
};

// The scene objects of the tear-down's fourth step, in its order.
constexpr EPresentationObject kSceneDeletions[] = {
    PO_TEXTURE_LOADER,    PO_CONSOLE,     PO_MESSAGE_CONSOLE,     PO_MOUSE,
    PO_SELECTOR, PO_CAMERA,           PO_LOAD_GAUGE,  PO_WEATHER_SYSTEM,      PO_APPLICATION,
    PO_ENGINE_LOG, PO_SKELETON_STORE_MAN, PO_SKELETON_STORE_WOMAN, PO_SKELETON_STORE_HORSE,
};

void EngineLog(const char* pszText)
{
    if (gpGamePresentation)
        gpGamePresentation->LogEngine(pszText);
}

// Without a presentation this reports failure, which ends CreateSceneObjects at its first row,
// since that one is required. ConstructGame ignores the result for the objects it creates
// directly.
bool CreateSceneObject(EPresentationObject eObject)
{
    return gpGamePresentation && gpGamePresentation->CreateObject(eObject);
}

void DeleteSceneObject(EPresentationObject eObject)
{
    if (gpGamePresentation)
        gpGamePresentation->DeleteObject(eObject);
}

// Taking the pointer by reference lets the global itself become null, so the null checks elsewhere
// in this code hold after the tear-down. An object that was never created passes through, as
// deleting null does nothing.
template <typename T> void DeleteGlobal(T*& pObject)
{
    delete pObject;
    pObject = nullptr;
}

// Everything the core-engaged flag brackets.
class CEngaged
{
public:
    // The destructor lowers the flag on each way out of the enclosing scope, early returns
    // included. It sets false instead of restoring the former value, so an inner bracket would end
    // the outer one too.
    explicit CEngaged(bool& bFlag) : m_bFlag(bFlag) { m_bFlag = true; }
    ~CEngaged() { m_bFlag = false; }
    CEngaged(const CEngaged&) = delete;
    CEngaged& operator=(const CEngaged&) = delete;

private:
    bool& m_bFlag;
};

// The window procedure's memory of the activation and the state a lost focus paused.
bool gbActive = false;
// Until a first deactivation stores a state here, a reactivation sets GS_RUNNING.
int gnStateBeforeDeactivation = CCore::GS_RUNNING;

void Deactivate()
{
    gbActive = false;
    if (gpCore)
    {
        gnStateBeforeDeactivation = gpCore->GetGameState();
        gpCore->SetGameState(CCore::GS_PAUSED);
    }
}

// Has no effect before WM_ACTIVATE has raised gbActive. The flag stays up afterwards, so a later
// focus or application message sets the remembered state again.
void Reactivate()
{
    if (gbActive && gpCore)
        gpCore->SetGameState(gnStateBeforeDeactivation);
}

LRESULT GameWindowProc(HWND, unsigned int nMessage, WPARAM wParam, LPARAM lParam)
{
    switch (nMessage)
    {
    case WM_DESTROY:
        // The window is gone: the game shell's loop ends with the next step.
        if (gpGameShell)
            gpGameShell->SetMode(GSM_EXIT);
        if (gpCore)
            gpCore->SetGameStateDirect(CCore::GS_QUIT);
        return 0;
    case WM_SIZE:
        // The new client size: the display rectangle the engine points at follows it.
        if (gpEngine && gpEngine->GetDisplayRect())
        {
            RECT* pDisplay = gpEngine->GetDisplayRect();
            pDisplay->left = 0;
            pDisplay->top = 0;
            // The low word of lParam is the width and the next word the height: 0x03000400 gives
            // right 1024 and bottom 768.
            pDisplay->right = static_cast<std::int32_t>(static_cast<std::uint32_t>(lParam) & 0xFFFF);
            pDisplay->bottom = static_cast<std::int32_t>((static_cast<std::uint32_t>(lParam) >> 16) & 0xFFFF);
        }
        return 0;
    case WM_ACTIVATE:
        // The low word tells how the activation changed. WA_ACTIVE merely raises the flag; the
        // game state comes back through Reactivate, on WM_SETFOCUS or WM_ACTIVATEAPP.
        if ((wParam & 0xFFFF) == WA_INACTIVE)
            Deactivate();
        else if ((wParam & 0xFFFF) == WA_ACTIVE)
            gbActive = true;
        return 0;
    case WM_SETFOCUS:
        Reactivate();
        return 0;
    case WM_ACTIVATEAPP:
        if (wParam)
            Reactivate();
        else
            Deactivate();
        return 0;
    default:
        // Each message without a case of its own is offered to the presentation, not just mouse
        // messages, so the handler there has to sort them out.
        if (gpGamePresentation)
            gpGamePresentation->HandleMouseMessage(nMessage, wParam, lParam);
        return 0;
    }
}
} // namespace

// The facade

CPublicFunctionality* CPublicFunctionality::GetInstance()
{
    // The object is always the derived class, which is why VarandelsRunMissionBattle can cast it
    // back. The first call runs the physics probe in its constructor and can end the process.
    if (!gpInstance)
        gpInstance = new CVarandelsPublicFunctionality();
    return gpInstance;
}

void CPublicFunctionality::DeleteInstance()
{
    // The next GetInstance builds a new facade and probes the physics again.
    delete gpInstance;
    gpInstance = nullptr;
}

CPublicFunctionality::CPublicFunctionality() = default;

CPublicFunctionality::~CPublicFunctionality()
{
    // Owned here; SetUpBattleMap creates it for the first battle and reuses it for later ones.
    delete m_pDirectBattleSetup;
}

void CPublicFunctionality::SetDisplay(RECT&)
{
    // The parameter is not used: the engine is handed the member rectangle, which ConstructGame
    // fills from its own argument.
    if (gpEngine)
        gpEngine->SetDisplayRect(&m_rDisplay);
}

bool CPublicFunctionality::GetMousePick(D3DXVECTOR3* pPoint)
{
    D3DXVECTOR3 vPoint;
    const bool bPending = gpGamePresentation && gpGamePresentation->GetMousePick(vPoint);
    // A null pPoint is allowed and just asks whether a pick is pending.
    if (pPoint)
        *pPoint = vPoint;
    return bPending;
}

void CPublicFunctionality::SetGetMousePick(bool bOn)
{
    if (gpGamePresentation)
        gpGamePresentation->SetGetMousePick(bOn);
}

WNDPROC CPublicFunctionality::GetWndProc()
{
    return &GameWindowProc;
}

void CPublicFunctionality::SetFrameTime(int nFrameTime)
{
    if (gpGameShell)
        gpGameShell->SetFrameTime(nFrameTime);
}

void CPublicFunctionality::HandleAVIRenderMode(const char* pszCommandLine)
{
    const bool bAvi = HasSwitch(pszCommandLine, "recMovie:");
    // The compression switch counts only together with "recMovie:"; otherwise gAviCompression
    // keeps its value. It is set before the presentation check, so it changes even when there is
    // nothing to capture with.
    if (bAvi)
        gAviCompression = !HasSwitch(pszCommandLine, "noavicompress");
    if (!gpGamePresentation)
        return;
    const CString sName = bAvi ? SwitchValue(pszCommandLine, "recMovie:") : CString();
    if (bAvi)
        gpGamePresentation->StartMovieCapture(sName.GetString(), false, gAviCompression);
    if (HasSwitch(pszCommandLine, "recMovieJPG:"))
        gpGamePresentation->StartMovieCapture(sName.GetString(), true, gAviCompression);
}

void CPublicFunctionality::HandleExitAt(const char* pszCommandLine)
{
    if (HasSwitch(pszCommandLine, "exitat:") && gpCore)
        gpCore->SetExitAt(static_cast<unsigned int>(std::atol(SwitchValue(pszCommandLine, "exitat:"))) * 1000u);
}

void CPublicFunctionality::HandleReplayMode(const char* pszCommandLine)
{
    // The four single switches add their bits to what is already set, so they combine freely.
    if (HasSwitch(pszCommandLine, "recSys"))
        gReplayFlags |= REPLAY_RECORD_SYSTEM;
    if (HasSwitch(pszCommandLine, "recCam"))
        gReplayFlags |= REPLAY_RECORD_CAMERA;
    if (HasSwitch(pszCommandLine, "repSys"))
        gReplayFlags |= REPLAY_PLAY_SYSTEM;
    if (HasSwitch(pszCommandLine, "repCam"))
        gReplayFlags |= REPLAY_PLAY_CAMERA;
    // These two assign instead of adding, so they must come last and override the single switches:
    // "recSys" with "replay" leaves just the two play bits. With both "record" and "replay" given,
    // "record" wins.
    if (HasSwitch(pszCommandLine, "record"))
        gReplayFlags = REPLAY_RECORD_SYSTEM | REPLAY_RECORD_CAMERA;
    else if (HasSwitch(pszCommandLine, "replay"))
        gReplayFlags = REPLAY_PLAY_SYSTEM | REPLAY_PLAY_CAMERA;
}

void CPublicFunctionality::HandleDeploy(const char* pszCommandLine)
{
    if (HasSwitch(pszCommandLine, "NoDeploy"))
        gDeployPhase = false;
}

void CPublicFunctionality::HandleAutoSave(const char* pszCommandLine)
{
    if (HasSwitch(pszCommandLine, "AutoSave") && gpCore)
        gpCore->SetAutoSave(true, "AutoSave");
}

// The game's facade

CVarandelsPublicFunctionality::CVarandelsPublicFunctionality()
{
    NxPhysicsSDKDesc desc;
    desc.hwPageSize = 65536;
    desc.hwMaxPages = 256;
    desc.hwConvexMax = 2048;
    desc.flags = 0;
    // The SDK object is a probe, dropped when the constructor returns; the handler the battles use
    // is created in ConstructGame.
    std::unique_ptr<NxPhysicsSDK> pProbe(NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, nullptr, desc));
    if (pProbe)
        return;
    // Without the physics back end no battle can run; the host cannot go on either.
    std::fprintf(stderr, "Error: AGEIA PhysiX is not installed!\nYou must install it in order to play this game!\n");
    std::exit(EXIT_FAILURE);
}

void CVarandelsPublicFunctionality::CreateMissionManager(const CString& sCommandLine)
{
    // Mission 0 is the start without the switch, and also with text that is no number, for which
    // atol returns 0. RunBattleMap later goes back to this start mission.
    const int nStartMission =
        HasSwitch(sCommandLine, "StartMission:") ? static_cast<int>(std::atol(SwitchValue(sCommandLine, "StartMission:"))) : 0;
    gpMissionManager = new CMissionManager(nStartMission);
    if (HasSwitch(sCommandLine, "MgmtAutoSaveOff"))
        gpMissionManager->SetAutoSave(false);
}

void CVarandelsPublicFunctionality::HandleMachineLevel(const char* pszCommandLine)
{
    if (HasSwitch(pszCommandLine, "MachineLevel:"))
    {
        int nLevel = static_cast<int>(std::atol(SwitchValue(pszCommandLine, "MachineLevel:")));
        // Out-of-range values on either side become the top level: -1 and 7 both give 3.
        if (nLevel < 0 || nLevel > 3)
            nLevel = 3;
        CUserOptions::GetInstance()->SetMachineLevel(nLevel);
    }
    // The form sizes follow the machine level from the start, with the switch or without.
    if (gpMissionManager)
        gpMissionManager->ApplyMachineLevel();
}

void CVarandelsPublicFunctionality::HandleTutorialTest(const char* pszCommandLine)
{
    if (HasSwitch(pszCommandLine, "TutorialTestOff") && gpMissionManager)
        gpMissionManager->SetTutorial(false);
}

void CVarandelsPublicFunctionality::HandleAutoSave(const char* pszCommandLine)
{
    CPublicFunctionality::HandleAutoSave(pszCommandLine);
}

// A false result has three sources: no engine or device, a required scene object that could not be
// created, or a finished billboard run. None of these paths undoes what was already built;
// DestructGame is what deletes it.
bool CVarandelsPublicFunctionality::ConstructGame(HINSTANCE hInstance, HINSTANCE hPrevInstance,
                                                  const char* pszCommandLine, int nShowCommand, HWND hWnd,
                                                  C_Engine* pEngine, RECT& rDisplay)
{
    // The searches below need a real string, so a null command line is treated as an empty one.
    const char* pszLine = pszCommandLine ? pszCommandLine : "";
    gpEngine = pEngine;
    CUserOptions* pOptions = CUserOptions::GetInstance();
    pOptions->LoadOverDefaults();
    if (!pOptions->WasLoadedCompletely() && pEngine)
        pEngine->SetResolution(pOptions->GetResolution(), false);
    const bool bBillboardRun = HasSwitch(pszLine, "genunitbb");
    CDeviceResetManager& resetManager = CDeviceResetManager::GetInstance();
    if (pEngine)
    {
        resetManager.SetRestorableDevice(pEngine->GetDevice());
        resetManager.SetPresentParameters(pEngine->GetPresentParameters());
        FillDisplayGlobals(*pEngine);
    }

    gpConstArray = new CConstArray();
    gpGameShell = new CGameShell();
    gpStrategyCore = new CStrategyCore();
    gpHexaMap = new CHexaMap();
    gpCore = new CCore();
    CreateMissionManager(pszLine);
    CreateArtifactRegistry();

    // These handlers write into gpCore and gpMissionManager and silently drop a switch when its
    // target is null, so they must follow the creations above.
    HandleReplayMode(pszLine);
    HandleExitAt(pszLine);
    HandleDeploy(pszLine);
    HandleAutoSave(pszLine);
    HandleTutorialTest(pszLine);
    HandleMachineLevel(pszLine);

    // Comes before the first early return; DestructGame makes the matching AVIFileExit call.
    AVIFileInit();
    if (gpGamePresentation)
        gpGamePresentation->SetHostContext(hInstance, hPrevInstance, pszLine, nShowCommand, hWnd);
    if (gpGamePresentation)
        gpGamePresentation->SetFullMemoryAcceleration(std::strstr(pszLine, "EnableFullMemoryAcceleration") != nullptr);
    // The log object is requested before the first EngineLog line is written.
    CreateSceneObject(PO_ENGINE_LOG);
    CreateSceneObject(PO_APPLICATION);
    if (gpGamePresentation && std::strstr(pszLine, "degrade"))
        gpGamePresentation->SetDegradedMode(true);
    EngineLog("Initializing Engine");
    // The globals above are built even without an engine; everything from here on needs the
    // device.
    if (!pEngine || !pEngine->GetDevice())
        return false;
    m_rDisplay = rDisplay;
    gpD3DDevice = pEngine->GetDevice();
    CreateSceneObject(PO_OVERLAY_TEXTURE);
    // Registered once gpD3DDevice is set. Both callbacks just forward to the presentation and do
    // nothing without one.
    resetManager.SetLostEventFunction(&OnGameDeviceLost);
    resetManager.SetRestoredEventFunction(&OnGameDeviceRestored);
    EngineLog("Done");
    if (!CreateSceneObjects(pszLine))
        return false;
    if (pEngine->GetWaterSetting() >= 1)
    {
        EngineLog("Initializing TidewellDLL");
        CreateSceneObject(PO_WAVE_GENERATOR);
        EngineLog("Done");
    }
    EngineLog("Creating PhysX");
    gpPhysicsHandler = new CPhysicsHandler();
    // Without a runtime the handler stays, and every physics operation does nothing.
    gpPhysicsHandler->Init();
    // Generating the billboards is the whole job of such a run, so it ends with false although
    // nothing failed.
    if (bBillboardRun)
    {
        CreateSkeletonStores();
        if (gpGamePresentation)
            gpGamePresentation->GenerateUnitBillboards();
        return false;
    }
    HandleAVIRenderMode(pszLine);
    return true;
}

bool CVarandelsPublicFunctionality::CreateSceneObjects(const char* pszCommandLine)
{
    for (const SSceneStep& step : kSceneSteps)
    {
        if (step.pszLog)
            EngineLog(step.pszLog);
        // Creation is tried for each row that names an object; bRequired decides just what a
        // failure does. A failed PO_CAMERA stops here, before gpUI exists, while a failed
        // PO_EFFECT_MANAGER is passed over and the rows go on.
        if (step.eObject != PO_COUNT && !CreateSceneObject(step.eObject) && step.bRequired)
            return false;
        if (step.bDone)
            EngineLog("Done");
    }
    EngineLog("Creating UserInterface");
    gpUI = new C_UI();
    EngineLog("Done");
    EngineLog("Registering user commands");
    // The dispatcher reaches the camera and the scene, so the presentation gives it.
    RegisterKeyBindingHotKeys(gpGamePresentation ? gpGamePresentation->GetKeyCommandHandler() : nullptr);
    EngineLog("Done");
    return true;
}

void CVarandelsPublicFunctionality::DestructGame()
{
    // Set by hand instead of through CEngaged, because the flag must drop in the middle of the
    // tear-down, before the effect manager and the physics handler go.
    m_bCoreEngaged = true;
    if (gpGamePresentation)
        gpGamePresentation->DeleteRenderCore();
    DeleteSceneObject(PO_OVERLAY_TEXTURE);
    DeleteSceneObject(PO_WAVE_GENERATOR);
    ReleaseSpellPrototypes();
    DeleteGlobal(gpUI);
    for (EPresentationObject eObject : kSceneDeletions)
        DeleteSceneObject(eObject);
    if (gpGamePresentation)
        gpGamePresentation->ReleaseSharedObjects();
    DeleteGlobal(gpHexaMap);
    DeleteGlobal(gpConstArray);
    DeleteGlobal(gpStrategyCore);
    DeleteGlobal(gpBrideContainer);
    DeleteGlobal(gpCore);
    DeleteGlobal(gpGameShell);
    gAbilityPrototypeList.RemoveAll();
    SafeDeleteHeroes();
    ReleaseArtifactRegistry();
    m_bCoreEngaged = false;
    DeleteSceneObject(PO_EFFECT_MANAGER);
    // Deleted after the core, the shell and the heroes, so the handler still exists while their
    // destructors run.
    DeleteGlobal(gpPhysicsHandler);
    if (gpGamePresentation)
        gpGamePresentation->ReleaseBodyDescriptions();
    ClosePakArchives();
    CUnit::ReleaseSphereMesh();
    CUserOptions::DeleteInstance();
    // Nothing reads these three after the tear-down, and a leak check would find them.
    DeleteGlobal(gpMissionManager);
    DeleteSceneObject(PO_EFFECT_MESH_MANAGER);
    DeleteSceneObject(PO_MOUSE_SENSITIVE_MANAGER);
    AVIFileExit();
    // The engine came from the host and the device from that engine, so both pointers are merely
    // cleared, not deleted.
    gpD3DDevice = nullptr;
    gpEngine = nullptr;
}

void CVarandelsPublicFunctionality::InitializeMainMenu()
{
    CEngaged engaged(m_bCoreEngaged);
    if (gpGameShell)
        gpGameShell->Initialize();
}

void CVarandelsPublicFunctionality::RunMainMenu()
{
    CEngaged engaged(m_bCoreEngaged);
    if (!gpGameShell)
        return;
    // The rolling demo's mode has to be in place before Run starts the shell.
    if (gpGamePresentation && gpGamePresentation->GetLaunchMode() == LAUNCH_ROLLINGDEMO)
        gpGameShell->SetMode(gpGameShell->GetRollingDemoMode(), 0, nullptr, 0, false);
    gpGameShell->Run();
}

bool CVarandelsPublicFunctionality::RunOneFrame()
{
    bool bRunning = false;
    {
        // The inner block ends the engaged state before the start-time check below.
        CEngaged engaged(m_bCoreEngaged);
        // As the shell's step does: what the other side sent comes before the frame.
        if (gpGameShell)
            gpGameShell->ReceiveNetMessages();
        // Without a shell there is no frame time to ask for, and -1 is passed instead.
        bRunning = gpCore && gpCore->RunOneFrame(gpGameShell ? gpGameShell->GetFrameTime() : -1);
    }
    // Marks the game time once while a replay flag is set and scroll lock is on. Zero means "not
    // marked yet", so a mark taken at game time 0 is taken again on a later frame.
    if (gReplayFlags != 0 && m_nMarkedStartTime == 0 && gpGamePresentation &&
        gpGamePresentation->IsScrollLockOn() && gpCore && gpCore->GetTimeLog())
        m_nMarkedStartTime = gpCore->GetTimeLog()->GetGameTime();
    return bRunning;
}

bool CVarandelsPublicFunctionality::RunLastFrame()
{
    CEngaged engaged(m_bCoreEngaged);
    if (gpCore)
        gpCore->EndBattle();
    return true;
}

void CVarandelsPublicFunctionality::RunBattleMap(CString sSetupFile, CString sNetFileName, CString sNetPath)
{
    CEngaged engaged(m_bCoreEngaged);
    // Takes back the system replay that an earlier RunMissionBattle switched on.
    RestoreReplayFlags();
    // A battle of its own is no mission: the last mission's index, description, side objectives
    // and main hero stay out of it, as in a fresh game.
    if (gpMissionManager)
    {
        gpMissionManager->SetMissionIndex(gpMissionManager->GetStartMission());
        gpMissionManager->SetMissionDesc(nullptr);
        gpMissionManager->ReplaceMissionObjectives({});
        gpMissionManager->SetMainHero(nullptr);
    }
    if (!SetUpBattleMap(sSetupFile, sNetFileName, sNetPath))
        return;
    // SetUpBattleMap returns true only after checking the core and the shell, so both are used
    // here without a test.
    gpCore->PrepareBattleRun();
    gpCore->RunOneFrame(gpGameShell->GetFrameTime());
}

bool CVarandelsPublicFunctionality::RunMissionBattle(int nMission)
{
    CEngaged engaged(m_bCoreEngaged);
    // Must come before the flags are saved again below. Otherwise a second mission would save the
    // first one's play bit as if it had been set beforehand.
    RestoreReplayFlags();
    // Tested before the campaign is touched, so a mission without a set-up file leaves index,
    // description and side objectives as they were.
    if (!gpMissionManager || CMissionManager::GetMissionSetupFile(nMission).IsEmpty())
    {
        CoreLog(LOG_KERNEL, 0, "RunMissionBattle: mission %d has no battle; no battle starts", nMission);
        return false;
    }
    TakeMissionIntoCampaign(nMission);
    if (!gpMissionManager->LoadMissionMapData())
    {
        CoreLog(LOG_KERNEL, 0, "RunMissionBattle: no battle set-up for mission %d; no battle starts", nMission);
        return false;
    }
    CMissionManager::AppendLoaderScript(gpMissionManager->GetMapData(), nMission);
    // The play bit stays on after this call, also when the set-up below fails; the next battle
    // start restores the saved value through RestoreReplayFlags.
    m_nReplayFlagsBeforeMission = gReplayFlags;
    gReplayFlags |= REPLAY_PLAY_SYSTEM;
    CMapData& setup = gpMissionManager->GetMapData();
    CString sNetPath;
    CString sNetFile;
    SplitPath(setup.m_sMapName, sNetPath, sNetFile);
    // The mission manager's own map data is handed over, so the file name serves for the path
    // check and the network set-up, and the file is not read again.
    if (!SetUpBattleMap(CMissionManager::GetMissionSetupFile(nMission), sNetFile, sNetPath, &setup))
        return false;
    // The loader and the verdict ask for the main hero from the first frame on.
    gpMissionManager->SetMainHero(FindMainHeroInBattle());
    gpCore->PrepareBattleRun();
    gpCore->RunOneFrame(gpGameShell->GetFrameTime());
    return true;
}

void CVarandelsPublicFunctionality::TakeMissionIntoCampaign(int nMission)
{
    // The campaign at the mission, as its turn leaves it, with every offer for it taken on.
    gpMissionManager->SetMissionIndex(nMission);
    gpMissionManager->GetMissionDescription();
    // Emptied first, so that starting missions repeatedly does not pile up side objectives from
    // earlier runs.
    gpMissionManager->RemoveAllFractionMissions();
    for (int i = 0; i < CMissionManager::FRACTION_COUNT; ++i)
        if (CFraction* pFraction = gpMissionManager->GetFraction(i))
            for (CObjective* pOffer : pFraction->GetOfferedObjectives(static_cast<UINT>(nMission)))
                gpMissionManager->AddFractionMission(i, std::unique_ptr<CObjective>(pOffer));
    TakeOnEveryOffer(*gpMissionManager);
}

CHero* CVarandelsPublicFunctionality::FindMainHeroInBattle()
{
    // The hero of the campaign's main hero's type leading a human form, or without a campaign
    // hero the first hero leading one.
    const CHero* pCampaignHero = gpMissionManager->GetMainHero();
    // Player 0 is taken as the human side; with no players the loop does not run and the result is
    // null.
    const CPlayer* pHuman = gpCore->GetPlayerCount() > 0 ? gpCore->GetPlayer(0) : nullptr;
    for (int i = 0; pHuman && i < pHuman->GetFormCount(); ++i)
    {
        CHero* pHero = pHuman->GetForm(i)->GetHero();
        // Heroes are compared by type, not by object. When several forms qualify, the lowest form
        // index wins.
        if (pHero && (!pCampaignHero || pHero->m_Properties.m_eType == pCampaignHero->m_Properties.m_eType))
            return pHero;
    }
    return nullptr;
}

void CVarandelsPublicFunctionality::RestoreReplayFlags()
{
    // -1 means nothing is saved. The value is consumed by the restore, so a second call in a row
    // changes nothing.
    if (m_nReplayFlagsBeforeMission < 0)
        return;
    gReplayFlags = static_cast<BYTE>(m_nReplayFlagsBeforeMission);
    m_nReplayFlagsBeforeMission = -1;
}

namespace
{
// The level's files come from the caller as from data: each must lie under the data root, the
// net's file within its folder as well. The first refused path and why, or false.
bool FindRefusedLevelPath(const CString& sSetupFile, const CString& sNetFileName, const CString& sNetPath,
                          CString& sPath, const char*& pszWhy)
{
    const CString sNetFile = sNetPath.IsEmpty() ? sNetFileName : sNetPath + "/" + sNetFileName;
    // Folder "maps" and file "a.net" are checked as "a.net", "maps" and "maps/a.net", after the
    // set-up file; the first refusal is the one reported. With an empty folder the joined path is
    // the file name itself.
    for (const CString& sCandidate : {sSetupFile, sNetFileName, sNetPath, sNetFile})
    {
        std::string sResolved;
        // An empty path counts as accepted, since a battle may come without a set-up file or a net
        // folder.
        const EPathVerdict eVerdict =
            sCandidate.IsEmpty() ? EPathVerdict::Ok : ResolvePath(sCandidate.GetString(), EPathOrigin::Data, sResolved);
        if (eVerdict != EPathVerdict::Ok)
        {
            sPath = sCandidate;
            pszWhy = DescribePathVerdict(eVerdict);
            return true;
        }
    }
    return false;
}
} // namespace

// Prepares one battle: path check, core initialisation, set-up, network forms, scene, then the
// level. A non-null pSetup replaces reading sSetupFile and stays the caller's property, but the
// network step may still change its content.
bool CVarandelsPublicFunctionality::SetUpBattleMap(const CString& sSetupFile, const CString& sNetFileName,
                                                   const CString& sNetPath, CMapData* pSetup)
{
    if (!gpGameShell || !gpCore)
        return false;
    CString sRefused;
    const char* pszWhy = nullptr;
    // Done before the core is initialised or a file is read, so a refused path changes nothing but
    // the game state.
    if (FindRefusedLevelPath(sSetupFile, sNetFileName, sNetPath, sRefused, pszWhy))
    {
        CoreLog(LOG_KERNEL, 0, "RunBattleMap: the path %s is refused (%s); no battle starts", sRefused.GetString(),
                pszWhy);
        // Leaves the core quitting, so that a host stepping frames learns that no battle is
        // running.
        gpCore->SetGameStateDirect(CCore::GS_QUIT);
        return false;
    }
    gpCore->Init(gpGameShell->GetLogger());
    gpGameShell->BuildHeroRoster();
    if (!m_pDirectBattleSetup)
        m_pDirectBattleSetup = new CMapData();
    // The set-up is read into a fresh holder and taken only when the whole file was read: a
    // broken file starts nothing and leaves the previous set-up and state as they were.
    if (!pSetup && !sSetupFile.IsEmpty() && !m_pDirectBattleSetup->LoadBattleMapSetup(sSetupFile))
    {
        CoreLog(LOG_KERNEL, 0, "RunBattleMap: the battle set-up %s could not be read; no battle starts",
                sSetupFile.GetString());
        gpCore->SetGameStateDirect(CCore::GS_QUIT);
        return false;
    }
    // A network battle is fought by the host's and the client's players.
    CMapData* pBattleSetup = pSetup ? pSetup : m_pDirectBattleSetup;
    if (gpGameShell->IsNetworkGame() && gpMissionManager)
    {
        // The forms are taken from the set-up before the same object is handed on to
        // BuildNetworkBattleSetup.
        gpMissionManager->TakeNetworkFormsFromSetup(*pBattleSetup);
        gpMissionManager->BuildNetworkBattleSetup(pBattleSetup, sSetupFile);
    }
    // Fields not named here keep their defaults: level type 0, no replay file and no additional
    // terrains.
    SLevelData level;
    level.HaloPath = sNetPath;
    level.HaloFileName = sNetFileName;
    level.ConstFile = DIRECT_BATTLE_CONST_FILE;
    level.LoadingScreen = DIRECT_BATTLE_LOADING_SCREEN;
    level.ItemsToLoad = DIRECT_BATTLE_ITEMS_TO_LOAD;
    // Without a presentation the level is still set up, just with no skeletons or render core.
    if (gpGamePresentation)
    {
        CreateSkeletonStores();
        gpGamePresentation->CreateRenderCore(RCK_BATTLE);
    }
    // A level that did not set up leaves the core quitting; the host's next frame reports the end.
    if (!gpCore->InitLevel(level, pBattleSetup, 0))
    {
        CoreLog(LOG_KERNEL, 0, "RunBattleMap: the level could not be set up; no battle starts");
        return false;
    }
    // A network battle waits for the battle start as the shell's battle mode does.
    return gpGameShell->EnterNetworkBattle();
}

void CVarandelsPublicFunctionality::SafeDeleteHeroes()
{
    DeleteRosterHeroes();
}
