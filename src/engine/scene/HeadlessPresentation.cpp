/*
 * Makes, serves and tears down the scene's process-wide objects for a windowless game.
 * CreateObject and DeleteObject manage global pointers such as gpMouse and gpCamera, and the
 * forwarding calls test those pointers first, so a call without its object does nothing or gives a
 * default. The host context must be set before the application and the mouse are created, and the
 * mouse must exist before the selector and the camera, which receive its pointer. CreateRenderCore
 * picks the core type and the owner tag that LoadLevel then uses when it shares the map's objects
 * through the store. UnloadLevel takes back the raw pointers handed out to the core, camera and
 * selector before it frees the net.
 */
#include "engine/scene/HeadlessPresentation.h"

#include "engine/models/HierarchyMeshUpdaterCommonized.h"
#include "engine/models/MasterUnitBase.h"
#include "engine/models/SkeletonStore.h"
#include "engine/render/RenderCore.h"
#include "engine/render/UnitBillboardRun.h"
#include "engine/scene/Application.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraSceneServices.h"
#include "engine/scene/Mouse.h"
#include "engine/scene/Selector.h"
#include "engine/scene/CommonObjStore.h"
#include "engine/scene/CommonObjStoreHolder.h"
#include "engine/scene/ErrorHandler.h"
#include "engine/scene/HeadlessScriptPresentation.h"
#include "engine/terrain/Terrain.h"
#include "engine/ui/KeyCommands.h"
#include "system/battlenet/Halo.h"
#include "system/battlenet/HexaHalo.h"
#include "system/battlenet/ObstacleScene.h"
#include "system/battlenet/Rock.h"
#include "system/forces/combat/AttackableMapObject.h"
#include "platform/engine/Engine.h"
#include "platform/win32/KeyState.h"
#include "platform/win32/SdlEvents.h"
#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/core/LevelData.h"
#include "system/campaign/strategy/HexaMap.h"
#include "system/core/commands/UIReplayItem.h"
#include "system/foundation/Logger.h"

namespace
{
constexpr const char* ENGINE_LOG = "Logs/engine.log";

int CoreTypeOf(ERenderCoreKind eKind)
{
    // The kinds without a case of their own share the menu's type, so RCK_MANAGEMENT gives
    // CORE_TYPE_MENU. CreateRenderCore keeps a separate flag to tell that one apart.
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
    // The call builds the function's static object on first use, so this does not depend on the
    // order in which other files' statics are initialised.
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
    // The skeleton stores are process-wide and not members, so they must be deleted by hand. The
    // kinds 0 to 2 are the same indices CreateObject derives.
    for (int nKind = 0; nKind < 3; ++nKind)
        DeleteProcessSkeletonStore(nKind);
    // This and the tests below clear a global only while it still points here, so a replacement
    // registered by someone else survives. The members are still alive in the destructor's body,
    // which keeps the comparisons valid.
    if (gpSceneRock == m_pRock.get())
        gpSceneRock = nullptr;
    if (gpCoreFrameServices == this)
        gpCoreFrameServices = nullptr;
    if (gpSceneServices == &m_sceneServices)
        gpSceneServices = nullptr;
    if (gpGamePresentation == this)
        gpGamePresentation = nullptr;
}

bool CHeadlessPresentation::CreateObject(EPresentationObject eObject)
{
    // The value indexes m_abObjects, so anything outside 0 to PO_COUNT - 1 is refused before the
    // array is touched.
    if (eObject < 0 || eObject >= PO_COUNT)
        return false;
    // The flag is set for every valid value, including those with no branch below, and HasObject
    // answers from it alone.
    m_abObjects[eObject] = true;
    // The store's kind is the distance from the first enumerator: PO_SKELETON_STORE_MAN gives kind
    // 0.
    if (eObject >= PO_SKELETON_STORE_MAN && eObject <= PO_SKELETON_STORE_HORSE)
        CreateProcessSkeletonStore(eObject - PO_SKELETON_STORE_MAN);
    // As in the branches below, an existing object is kept, so a second request neither leaks nor
    // replaces it.
    if (eObject == PO_ENGINE_LOG && !g_pErrorHandler)
        g_pErrorHandler = new C_ErrorHandler(ENGINE_LOG);
    if (eObject == PO_APPLICATION && !g_pApplication)
    {
        // The application gets a raw pointer into m_sCommandLine, so that string must not change
        // while the application lives.
        g_pApplication =
            new C_Application(m_hInstance, m_hPrevInstance, m_sCommandLine.c_str(), m_nShowCommand, m_hWnd);
        // The clock reads through these whether a movie is captured, and then steps its frames.
        if (!gpSceneServices)
            gpSceneServices = &m_sceneServices;
    }
    if (eObject == PO_MOUSE && !gpMouse)
    {
        gpMouse = new C_Mouse(m_hWnd);
        gpMouse->SetRawCoordinates(true);
    }
    // The pointer is taken at this moment: a mouse created later does not reach this selector.
    if (eObject == PO_SELECTOR && !gpSelector)
        gpSelector = new C_Selector(gpMouse);
    if (eObject == PO_CAMERA && !gpCamera)
    {
        gpCamera = new C_Camera(gpMouse);
        // A camera made after the level gets its net here; one made before gets it from LoadLevel.
        // Without a level the net is null.
        gpCamera->SetNet(m_pNet.get());
        if (!gpSceneServices)
            gpSceneServices = &m_sceneServices;
    }
    return true;
}

void CHeadlessPresentation::SetHostContext(HINSTANCE hInstance, HINSTANCE hPrevInstance, const char* pszCommandLine,
                                           int nShowCommand, HWND hWnd)
{
    m_hInstance = hInstance;
    m_hPrevInstance = hPrevInstance;
    // A std::string cannot be built from null, so a missing command line becomes an empty one.
    m_sCommandLine = pszCommandLine ? pszCommandLine : "";
    m_nShowCommand = nShowCommand;
    m_hWnd = hWnd;
    // A host's window is SDL's: its events become the messages the application pumps.
    InstallSdlMessageSource(hWnd);
}

void CHeadlessPresentation::SetFullMemoryAcceleration(bool bOn)
{
    CHierarchyMeshUpdaterCommonized::SetPrecomputedFrames(bOn);
}

int CHeadlessPresentation::GetLaunchMode() const
{
    return g_pApplication ? g_pApplication->GetLaunchMode() : 0;
}

HOTKEYCALLBACK CHeadlessPresentation::GetKeyCommandHandler() const
{
    return &OnKeyCommand;
}

bool CHeadlessPresentation::IsScrollLockOn() const
{
    // The low bit of GetKeyState is the toggle state, which is wanted here; the high bit would
    // tell whether the key is held down.
    return (GetKeyState(VK_SCROLL) & 1) != 0;
}

void CHeadlessPresentation::RenderFrame(bool, int nFrameTime)
{
    // A frame without a time of its own (-1) moves nothing.
    const float fFrameMs = nFrameTime > 0 ? static_cast<float>(nFrameTime) : 0.0f;
    if (gpCamera)
    {
        gpCamera->Update(fFrameMs);
        gpCamera->AdvanceFlight(fFrameMs);
    }
    // The script advances even without a camera, as it belongs to the battle core and not to
    // gpCamera.
    HeadlessScriptPresentation().GetBattleCore().AdvanceCameraScript(fFrameMs);
}

void CHeadlessPresentation::SerializeCameraMovement(CSLBuffer& buffer)
{
    if (gpCamera)
        gpCamera->GetMovement().Serialize(buffer);
}

void CHeadlessPresentation::SerializeBattleScene(CSLBuffer& buffer)
{
    CCameraMovement fresh;
    // Without a camera the reference binds to the local object: a load reads the section into it
    // and drops it, so the buffer still moves past the section.
    CCameraMovement& movement = gpCamera ? gpCamera->GetMovement() : fresh;
    // Without a core the current version is assumed, which includes the section when SAVE_VERSION
    // is at least VERSION_CAMERA_MOVEMENT.
    const int nVersion = gpCore ? gpCore->GetSaveVersion() : CCore::SAVE_VERSION;
    if (nVersion < CCore::VERSION_CAMERA_MOVEMENT)
    {
        // The buffer is not touched for such a version. Only a load resets the camera, since
        // saving must not disturb the running one.
        if (!buffer.IsStoring() && gpCamera)
            movement.ResetStoredState();
        return;
    }
    // A failed section ends the whole save or load with an exception, as the position in the
    // buffer can no longer be relied on.
    if (!movement.Serialize(buffer))
        throw CString("CHeadlessPresentation::SerializeBattleScene");
}

void CHeadlessPresentation::PlayCameraReplayItem(const CCameraReplayItem& item)
{
    if (gpCamera)
        gpCamera->AddReplayItem(item);
}

void CHeadlessPresentation::SetDegradedMode(bool bOn)
{
    if (g_pApplication)
        g_pApplication->SetDegradedMode(bOn);
}

void CHeadlessPresentation::SetMovieRendering(bool bOn)
{
    if (g_pApplication)
        g_pApplication->SetMovieRendering(bOn);
}

void CHeadlessPresentation::StartMovieCapture(const char* pszName, bool bJpeg, bool bCompression)
{
    // The flag is a global and is set before the capture starts; it is set even when there is no
    // application.
    gbAviCompression = bCompression;
    if (g_pApplication)
        g_pApplication->StartMovieCapture(pszName ? pszName : "", bJpeg);
}

void CHeadlessPresentation::GenerateUnitBillboards()
{
    // The run gets a callback for pumping window messages, bound to this object, so it must not be
    // kept beyond the presentation's life.
    RunUnitBillboardGeneration([this] { PumpMessages(); });
}

void CHeadlessPresentation::PumpMessages()
{
    if (g_pApplication)
        g_pApplication->PumpMessages();
}

bool CHeadlessPresentation::IsRecordingMovie() const
{
    return g_pApplication && g_pApplication->IsRecordingMovie();
}

void CHeadlessPresentation::CaptureMovieFrame()
{
    if (!g_pApplication)
        return;
    BYTE* pBuffer = g_pApplication->GetMovieFrameBuffer();
    // The picture is copied only with a buffer, an engine and Num Lock on. The application's own
    // step below runs in every case.
    if (pBuffer && gpEngine && g_pApplication->IsNumLockOn())
        gpEngine->CaptureAVIFrame(pBuffer);
    g_pApplication->CaptureMovieFrame();
}

void CHeadlessPresentation::DeleteObject(EPresentationObject eObject)
{
    if (eObject < 0 || eObject >= PO_COUNT)
        return;
    m_abObjects[eObject] = false;
    if (eObject >= PO_SKELETON_STORE_MAN && eObject <= PO_SKELETON_STORE_HORSE)
        DeleteProcessSkeletonStore(eObject - PO_SKELETON_STORE_MAN);
    if (eObject == PO_ENGINE_LOG)
    {
        delete g_pErrorHandler;
        g_pErrorHandler = nullptr;
    }
    if (eObject == PO_APPLICATION)
    {
        // The services are shared with the camera, so they go with the last of the two. Deleting
        // the application while a camera lives leaves them registered; deleting the camera
        // afterwards finds no application and clears them.
        if (gpSceneServices == &m_sceneServices && !gpCamera)
            gpSceneServices = nullptr;
        delete g_pApplication;
        g_pApplication = nullptr;
    }
    if (eObject == PO_CAMERA)
    {
        // The mirror of the application's test: it looks at the other user, because gpCamera
        // itself is still set here.
        if (gpSceneServices == &m_sceneServices && !g_pApplication)
            gpSceneServices = nullptr;
        delete gpCamera;
        gpCamera = nullptr;
    }
    if (eObject == PO_SELECTOR)
    {
        delete gpSelector;
        gpSelector = nullptr;
    }
    if (eObject == PO_MOUSE)
    {
        delete gpMouse;
        gpMouse = nullptr;
    }
}

bool CHeadlessPresentation::HandleMouseMessage(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    // Messages are refused while the loading screen is on, so clicks made then do not reach the
    // scene. False means the mouse did not take the message.
    return g_pApplication && gpMouse && !m_bLoadingScreenOn && gpMouse->HandleMessage(nMessage, wParam, lParam);
}

bool CHeadlessPresentation::GetMousePick(D3DXVECTOR3& vPoint)
{
    // A pending pick is handed out once: its flag is cleared and true returned. Otherwise
    // PickGroundPoint is asked for the point and false tells the caller that no pick was waiting.
    if (gpMouse && gpMouse->m_bPickPending)
    {
        gpMouse->m_bPickPending = false;
        vPoint = gpMouse->m_vPicked;
        return true;
    }
    PickGroundPoint(&vPoint);
    return false;
}

void CHeadlessPresentation::SetGetMousePick(bool bOn)
{
    if (gpMouse)
        gpMouse->m_bPickOnPress = bOn;
}

bool CHeadlessPresentation::IsAdventureCameraMode() const
{
    return gpCamera && gpCamera->IsAdventureMode();
}

void CHeadlessPresentation::SetAdventureCameraMode(bool bOn)
{
    if (gpCamera)
        gpCamera->SetAdventureMode(bOn);
}

void CHeadlessPresentation::PlayUIReplayItem(const CUIReplayItem& item)
{
    if (gpMouse)
        gpMouse->PlayReplayItem(item);
}

bool CHeadlessPresentation::HasObject(EPresentationObject eObject) const
{
    return eObject >= 0 && eObject < PO_COUNT && m_abObjects[eObject];
}

void CHeadlessPresentation::LogEngine(const char* pszText)
{
    if (g_pErrorHandler)
        g_pErrorHandler->Log(100, pszText ? pszText : "");
}

void CHeadlessPresentation::ClearSharedObjects()
{
    CCommonObjStore::GetInstance()->Clear();
}

void CHeadlessPresentation::ReleaseSharedObjects()
{
    // Only the store's shares go here. The shared pointers in this object keep the net, the
    // terrain and the obstacle set alive.
    CCommonObjStore::ReleaseInstance();
    // The hexagonal net serves the strategic map, which the game's tear-down deletes next; the
    // rest of the scene stays until its level is unloaded, as soldiers may still stand on it.
    if (m_pTerrain)
        m_pTerrain->SetHexNet(nullptr);
    // The terrain holds the hexagonal net as a raw pointer, so that pointer is cleared above
    // before this share is dropped.
    m_pHexNet.reset();
}

void CHeadlessPresentation::ReleaseBodyDescriptions()
{
    CMasterUnitBase::ReleaseBodyMasterUnits();
}

void CHeadlessPresentation::CreateRenderCore(ERenderCoreKind eKind)
{
    m_nCoreType = CoreTypeOf(eKind);
    // Kept for PublishScene, which tags the store's entries by it; the core must therefore be
    // created before its level is loaded.
    m_bManagementCore = eKind == RCK_MANAGEMENT;
    gpCoreFrameServices = this;
    // The battle scene records and plays the camera's replay, and sets the editor's tuning off.
    if (eKind == RCK_BATTLE && gpCamera)
    {
        gpCamera->SetReplayEnabled(true);
        gpCamera->SetEditorTuning(0, false);
        gpCamera->SetEditorTuning(1, false);
    }
}

namespace
{
constexpr int SCENE_KEY = CHeadlessPresentation::SCENE_TYPE_KEY;

// The owner tag of the scene's entries: the management scene's own, else the battle scene's.
int SceneOwnerTag(bool bManagement)
{
    return bManagement ? 2 : 0;
}

template <class T>
CCommonObjStoreHolder<T>* FindHolder(CCommonObjStore& store, int nSubKey, bool bAddUse)
{
    // The static cast relies on the entries under the scene's key being CCommonObjStoreItem
    // objects. The dynamic cast then gives null for a missing entry or one holding another type.
    auto* pItem = static_cast<CCommonObjStoreItem*>(store.Find(SCENE_KEY, nSubKey, bAddUse));
    return dynamic_cast<CCommonObjStoreHolder<T>*>(pItem);
}

// The stored object is taken again when it is this one; an entry of another scene is replaced.
template <class T>
void Publish(CCommonObjStore& store, int nOwner, int nSubKey, const std::shared_ptr<T>& pObject)
{
    if (!pObject)
        return;
    if (store.Contains(SCENE_KEY, nSubKey))
    {
        // A holder of another type comes back as null and counts as foreign, so it is removed like
        // an entry with a different object.
        const CCommonObjStoreHolder<T>* pHolder = FindHolder<T>(store, nSubKey, true);
        if (pHolder && pHolder->Get() == pObject.get())
            return;
        store.Remove(SCENE_KEY, nSubKey);
    }
    auto pHolder = std::make_unique<CCommonObjStoreHolder<T>>(pObject);
    // The store owns the holder only once it accepts it. If it refuses, the unique pointer keeps
    // ownership and frees the holder on return.
    if (store.AddIfAbsent(SCENE_KEY, nOwner, nSubKey, pHolder.get()))
        pHolder.release();
}

// Only the entry that still holds this object goes.
template <class T>
void Withdraw(CCommonObjStore& store, int nSubKey, const T* pObject)
{
    // A null object never matches, so an entry is left alone when this scene has nothing of that
    // kind. The lookup passes false, as it is no new use.
    const CCommonObjStoreHolder<T>* pHolder = pObject ? FindHolder<T>(store, nSubKey, false) : nullptr;
    if (pHolder && pHolder->Get() == pObject)
        store.Remove(SCENE_KEY, nSubKey);
}
} // namespace

void CHeadlessPresentation::LoadLevel(const SLevelData& level, CMapData*)
{
    // The switch from deployment to battle loads the level again: the soldiers already stand
    // on this net, so the loaded map stays. A new level unloads the old one first.
    const std::string sMap = std::string(level.HaloPath.GetString()) + level.HaloFileName.GetString();
    // The key is folder and file joined, so the same file name in another folder counts as a new
    // map.
    if (m_pNet && sMap == m_sLoadedMap)
    {
        // The store may have been emptied since the first load, so the entries are put back; those
        // still in place are found and kept.
        PublishScene();
        if (gpCore)
            gpCore->SetBattleNet(m_pNet.get());
        return;
    }
    UnloadLevel();
    // The new objects stay in locals until the load succeeds. On failure they are freed on return
    // and the members remain empty, so no level is loaded and the same map can be tried again.
    auto pNet = std::make_shared<C_Halo>();
    auto pTerrain = std::make_shared<CTerrain>();
    auto pHexNet = std::make_shared<CHexaHalo>(pNet.get(), gpHexaMap);
    pTerrain->SetNet(pNet.get());
    pTerrain->SetHexNet(pHexNet.get());
    if (!pTerrain->Load(level.HaloPath, level.HaloFileName, TERRAIN_LOAD_FULL))
    {
        // The engine log keeps nothing; the user finds this line in the system log.
        if (CLogger* pLogger = CLogger::GetCurrent())
            pLogger->Log(LOG_GRAPHENGINE, 0, "The map %s could not be loaded", sMap.c_str());
        return;
    }
    m_sLoadedMap = sMap;
    // Moving a shared pointer leaves its object where it is, so the raw pointers the terrain and
    // the hexagonal net already hold stay valid.
    m_pNet = std::move(pNet);
    m_pTerrain = std::move(pTerrain);
    m_pHexNet = std::move(pHexNet);
    // The obstacle set holds every obstacle of the map, as the battle scene's does; the net adds
    // the outline of each road it builds later.
    m_pRock = std::make_shared<CRock>();
    for (const CObstacle& obstacle : m_pTerrain->GetObstacles())
        m_pRock->AddObstacle(obstacle);
    gpSceneRock = m_pRock.get();
    // The placed objects serve the battle's obstacles, its attackable map objects and the
    // scripts; the terrain withdraws itself when it goes.
    gpObstacleCastSource = m_pTerrain.get();
    gpAttackableMapObjectSource = m_pTerrain.get();
    gpScriptMapObjects = m_pTerrain.get();
    HeadlessScriptPresentation().SetTerrain(m_pTerrain.get());
    PublishScene();
    // The camera and the selector read the level's net; neither changes it.
    if (gpCamera)
        gpCamera->SetNet(m_pNet.get());
    if (gpSelector)
        gpSelector->SetNet(m_pNet.get());
    if (gpCore)
        gpCore->SetBattleNet(m_pNet.get());
}

void CHeadlessPresentation::PublishScene()
{
    CCommonObjStore* pStore = CCommonObjStore::GetInstance();
    if (!pStore)
        return;
    const int nOwner = SceneOwnerTag(m_bManagementCore);
    Publish(*pStore, nOwner, TERRAIN_SUBKEY, m_pTerrain);
    Publish(*pStore, nOwner, OBSTACLE_SET_SUBKEY, m_pRock);
    Publish(*pStore, nOwner, BATTLE_NET_SUBKEY, m_pNet);
    // After ReleaseSharedObjects the hexagonal net is null, and Publish skips it while the other
    // three are still shared.
    Publish(*pStore, nOwner, HEX_NET_SUBKEY, m_pHexNet);
}

void CHeadlessPresentation::WithdrawScene()
{
    // An unload after the store's release makes no new store.
    if (!g_pCommonObjStore)
        return;
    // Entries are recognised by the objects' addresses, so this must run before the members are
    // reset.
    Withdraw(*g_pCommonObjStore, HEX_NET_SUBKEY, m_pHexNet.get());
    Withdraw(*g_pCommonObjStore, BATTLE_NET_SUBKEY, m_pNet.get());
    Withdraw(*g_pCommonObjStore, OBSTACLE_SET_SUBKEY, m_pRock.get());
    Withdraw(*g_pCommonObjStore, TERRAIN_SUBKEY, m_pTerrain.get());
}

void CHeadlessPresentation::UnloadLevel()
{
    // The core may already have another net; it is cleared only when it still uses this one. The
    // camera and the selector are treated the same way below.
    if (gpCore && m_pNet && gpCore->GetBattleNet() == m_pNet.get())
        gpCore->SetBattleNet(nullptr);
    if (gpSceneRock == m_pRock.get())
        gpSceneRock = nullptr;
    WithdrawScene();
    m_pRock.reset();
    if (gpCamera && gpCamera->GetNet() == m_pNet.get())
        gpCamera->SetNet(nullptr);
    if (gpSelector && gpSelector->GetNet() == m_pNet.get())
        gpSelector->SetNet(nullptr);
    HeadlessScriptPresentation().SetTerrain(nullptr);
    // The battle net goes after the hexagonal net and the terrain, since both were given a raw
    // pointer to it.
    m_pHexNet.reset();
    m_pTerrain.reset();
    m_pNet.reset();
    m_sLoadedMap.clear();
}

CHexaHalo* CHeadlessPresentation::GetHexNet() const
{
    // A net set on the render core takes precedence; the level's own is the fallback and may be
    // null.
    if (gpRenderCore && gpRenderCore->m_pHexaHalo)
        return gpRenderCore->m_pHexaHalo;
    return m_pHexNet.get();
}

bool CHeadlessPresentation::GetStrategicVisibility() const
{
    return gpRenderCore ? gpRenderCore->m_bStrategicVisibility : true;
}

void CHeadlessPresentation::DeleteRenderCore()
{
    // Only the core's state is reset. The loaded level stays until UnloadLevel, which lets the
    // next core use the same map.
    m_nCoreType = CORE_TYPE_NONE;
    m_bManagementCore = false;
    if (gpCoreFrameServices == this)
        gpCoreFrameServices = nullptr;
}

void CHeadlessPresentation::ShowLoadingScreen(const char* pszImage, int nSteps)
{
    m_sLoadingScreen = pszImage ? pszImage : "";
    // The flag also makes HandleMouseMessage refuse input until HideLoadingScreen clears it.
    m_bLoadingScreenOn = true;
}

void CHeadlessPresentation::AddMessage(const CString& sText, int nValue)
{
    // The text "Ready" with the value 5 is kept as "message: Ready (5)".
    m_aMessages.push_back(std::string("message: ") + sText.GetString() + " (" + std::to_string(nValue) + ")");
    LogEngine(m_aMessages.back().c_str());
}

void CHeadlessPresentation::AddBattleEvent(const CString& sTitle, const CString& sText, int nValue)
{
    // The title "Siege", the text "Won" and the value 2 give "event: Siege: Won (2)".
    m_aMessages.push_back(std::string("event: ") + sTitle.GetString() + ": " + sText.GetString() + " (" +
                          std::to_string(nValue) + ")");
    LogEngine(m_aMessages.back().c_str());
}
