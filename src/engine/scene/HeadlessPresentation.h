#pragma once
// CHeadlessPresentation: the presentation of a game without a window: it keeps which scene
// objects the construction made, the kind of the current screen core and the loading screen's
// image; its engine log holder records nothing. Its screen cores draw nothing; the
// battle core frame steps the game alone. The loaded level's map gives the battle net and the
// obstacle set that routes are tested against. The map's terrain, battle net, hexagonal net and
// obstacle set stand in the shared-object store under the scene's keys; the level shares them
// with the store, so that the shell's emptying of the store never frees what the soldiers of a
// running level still stand on: they go when the level is unloaded. Registered as the game's
// presentation when the library is loaded.

#include "engine/scene/CameraSceneServices.h"
#include "system/core/CoreFrameServices.h"
#include "system/core/GamePresentation.h"

#include <memory>
#include <string>
#include <vector>

class CTerrain;
class C_Halo;
class CHexaHalo;
class CRock;

class CHeadlessPresentation : public IGamePresentation, public ICoreFrameServices
{
public:
    CHeadlessPresentation() = default;
    ~CHeadlessPresentation() override;

    void SetHostContext(HINSTANCE hInstance, HINSTANCE hPrevInstance, const char* pszCommandLine, int nShowCommand,
                        HWND hWnd) override;
    bool CreateObject(EPresentationObject eObject) override;
    void DeleteObject(EPresentationObject eObject) override;
    bool HasObject(EPresentationObject eObject) const override;
    void LogEngine(const char* pszText) override;
    // The process-wide shared-object store.
    void ClearSharedObjects() override;
    void ReleaseSharedObjects() override;
    void ReleaseBodyDescriptions() override;
    void CreateRenderCore(ERenderCoreKind eKind) override;
    void DeleteRenderCore() override;
    void ShowLoadingScreen(const char* pszImage, int nSteps) override;
    void HideLoadingScreen() override { m_bLoadingScreenOn = false; }
    // The weather system draws nothing here; the preset made current is kept.
    void SelectWeatherPreset(int nPreset) override { m_nWeatherPreset = nPreset; }
    int GetWeatherPreset() const override { return m_nWeatherPreset; }

    void SetFullMemoryAcceleration(bool bOn) override;
    // Loads and drops every unit type's master unit once, which fills the billboard cache.
    void GenerateUnitBillboards() override;

    // The application object's answers; the defaults without one.
    int GetLaunchMode() const override;
    bool IsScrollLockOn() const override;
    void SetDegradedMode(bool bOn) override;
    void SetMovieRendering(bool bOn) override;
    void StartMovieCapture(const char* pszName, bool bJpeg, bool bCompression) override;
    // OnKeyCommand.
    HOTKEYCALLBACK GetKeyCommandHandler() const override;
    void PumpMessages() override;
    bool IsRecordingMovie() const override;
    // The drawn frame goes into the capture's buffer while Num Lock is on (JPEG capture has
    // none), then the application consumes it.
    void CaptureMovieFrame() override;

    // The current screen core for the core frame.
    int GetCoreType() const override { return m_nCoreType; }
    CHexaHalo* GetHexNet() const override;
    bool GetStrategicVisibility() const override;
    // Nothing is drawn; the camera flies and the battle core's camera script plays.
    void RenderFrame(bool bSkipDraw, int nFrameTime) override;
    // The scene camera's movement state, for the camera packet.
    void SerializeCameraMovement(CSLBuffer& buffer) override;
    // The battle save's scene section: the camera movement's state (a fresh one's without a
    // camera, so that the section keeps its length). A save from before the section gives the
    // camera movement a fresh one's state.
    void SerializeBattleScene(CSLBuffer& buffer) override;
    // A recorded camera item for the camera to play by its time.
    void PlayCameraReplayItem(const CCameraReplayItem& item) override;
    void ReleaseRenderCore() override { DeleteRenderCore(); }
    // The battle core's map: the level's map file is read and its battle net handed to the game
    // core, which the battle needs whether anything is drawn or not.
    void LoadLevel(const SLevelData& level, CMapData* pSetup) override;
    void UnloadLevel() override;
    // The loaded map's obstacles; null without a loaded map.
    CRock* GetObstacleSet() const override { return m_pRock.get(); }
    // The scene's keys in the shared-object store (type key 0).
    static constexpr int SCENE_TYPE_KEY = 0;
    static constexpr int TERRAIN_SUBKEY = 0;
    static constexpr int OBSTACLE_SET_SUBKEY = 5;
    static constexpr int BATTLE_NET_SUBKEY = 6;
    static constexpr int HEX_NET_SUBKEY = 7;
    // Messages and battle events are kept in the order they came, as the interface would show
    // them; the engine log holder is handed a line of each.
    void AddMessage(const CString& sText, int nValue) override;
    void AddBattleEvent(const CString& sTitle, const CString& sText, int nValue) override;
    const std::vector<std::string>& GetMessages() const { return m_aMessages; }

    // The mouse takes the window's mouse messages while the application exists; its pick.
    bool HandleMouseMessage(UINT nMessage, WPARAM wParam, LPARAM lParam) override;
    bool GetMousePick(D3DXVECTOR3& vPoint) override;
    void SetGetMousePick(bool bOn) override;
    // The console's reach to the camera, and the replay's items for the mouse.
    bool IsAdventureCameraMode() const override;
    void SetAdventureCameraMode(bool bOn) override;
    void PlayUIReplayItem(const CUIReplayItem& item) override;

    const std::string& GetLoadingScreenImage() const { return m_sLoadingScreen; }
    bool IsLoadingScreenOn() const { return m_bLoadingScreenOn; }

private:
    bool m_abObjects[PO_COUNT] = {};
    CCameraSceneServices m_sceneServices; // registered while the application or the camera exists
    HINSTANCE m_hInstance = nullptr;
    HINSTANCE m_hPrevInstance = nullptr;
    std::string m_sCommandLine; // the application reads it for the game's whole life
    int m_nShowCommand = 0;
    HWND m_hWnd = nullptr;
    int m_nCoreType = CORE_TYPE_NONE;
    bool m_bManagementCore = false;
    std::string m_sLoadingScreen;
    bool m_bLoadingScreenOn = false;
    int m_nWeatherPreset = 0;
    std::vector<std::string> m_aMessages;
    // Each loaded object is ours and its store entry's: see PublishScene.
    void PublishScene();
    void WithdrawScene();

    std::shared_ptr<C_Halo> m_pNet;
    std::shared_ptr<CTerrain> m_pTerrain;
    std::shared_ptr<CHexaHalo> m_pHexNet;
    std::shared_ptr<CRock> m_pRock;
    std::string m_sLoadedMap; // folder and file of the loaded map
};

// The library's presentation while no window is shown.
CHeadlessPresentation& HeadlessPresentation();
