#pragma once
// What the game construction and the game shell reach of the presentation: the scene objects
// the construction makes and the tear-down deletes (the engine log, the application, the
// texture loader, the loading screen, mouse, consoles, selector, camera, weather, effect
// managers, water, skeleton stores), the screen core of each mode, the loading
// screen and the application's launch mode. The presentation registers its implementation;
// without one there are no scene objects and no screens, and the game runs headless.

#include "platform/d3d9/Math.h"
#include "platform/win32/Types.h"
#include "platform/win32/WindowHandle.h"
#include "system/foundation/options/HotKeyTable.h"

// The scene objects, in the order the construction makes them.
enum EPresentationObject
{
    PO_ENGINE_LOG,
    PO_APPLICATION,
    PO_OVERLAY_TEXTURE,
    PO_TEXTURE_LOADER,
    PO_LOAD_GAUGE,
    PO_MOUSE,
    PO_CONSOLE,
    PO_MESSAGE_CONSOLE,
    PO_SELECTOR,
    PO_CAMERA,
    PO_WEATHER_SYSTEM,
    PO_EFFECT_MANAGER,
    PO_EFFECT_MESH_MANAGER,
    PO_MOUSE_SENSITIVE_MANAGER,
    PO_WAVE_GENERATOR,
    PO_SKELETON_STORE_MAN,
    PO_SKELETON_STORE_WOMAN,
    PO_SKELETON_STORE_HORSE,
    PO_COUNT
};

// The screen cores the modes build.
enum ERenderCoreKind
{
    RCK_MENU,
    RCK_HEROSELECTOR,
    RCK_MANAGEMENT,
    RCK_DEPLOY,
    RCK_BATTLE,
};

class IGamePresentation
{
public:
    virtual ~IGamePresentation() = default;

    // What the host handed the construction, for the application object made after it: its
    // command line (kept by the caller for the game's life) and its window.
    virtual void SetHostContext(HINSTANCE hInstance, HINSTANCE hPrevInstance, const char* pszCommandLine,
                                int nShowCommand, HWND hWnd) {}
    // False when the object could not be made; deleting one that does not exist does nothing.
    virtual bool CreateObject(EPresentationObject eObject) = 0;
    virtual void DeleteObject(EPresentationObject eObject) = 0;
    virtual bool HasObject(EPresentationObject eObject) const = 0;
    // A line of the engine log, at the construction's level 100; nothing before the log exists.
    virtual void LogEngine(const char* pszText) = 0;

    // Replaces the current screen core with a new one of that kind; the delete leaves none.
    virtual void CreateRenderCore(ERenderCoreKind eKind) = 0;
    virtual void DeleteRenderCore() = 0;
    // The level set-up the battle and deployment cores finish after the core has loaded it.
    virtual void FinishLevelLoad() {}

    // The loading screen: an image with its number of steps, shown at once; then off. Its text
    // boxes (1 and 2) take the texts given after it is shown.
    virtual void ShowLoadingScreen(const char* pszImage, int nSteps) {}
    virtual void SetLoadingScreenText(int nBox, const char* pszText) {}
    virtual void HideLoadingScreen() {}

    // The scene objects every screen shares: emptied before each mode's screen is built (and at
    // the library's unload), released with the rest of the scene at the tear-down.
    virtual void ClearSharedObjects() {}
    virtual void ReleaseSharedObjects() {}
    // The soldiers' body descriptions, read from the game's data at their first use: forgotten
    // at the tear-down once no body or physics object is left, so that the next game reads its
    // own data again.
    virtual void ReleaseBodyDescriptions() {}

    // 0 normal, 1 rolling demo, 2 custom scenario, 3 multiplayer, 4 load and play.
    virtual int GetLaunchMode() const { return 0; }
    // Scroll Lock marks the start of a recording or replay.
    virtual bool IsScrollLockOn() const { return false; }
    // The application's flags: the cheaper settings of a degraded run; the host rendering
    // movie frames.
    virtual void SetDegradedMode(bool bOn) {}
    virtual void SetMovieRendering(bool bOn) {}
    // Starts the application's movie capture: AVI files from the base name, or JPEG images;
    // the compression applies to AVI files.
    virtual void StartMovieCapture(const char* pszName, bool bJpeg, bool bCompression) {}
    // A message box on the application's main window, with no caption and the default buttons.
    virtual void ShowMessageBox(const char* pszText) {}

    // The weather system: makes a preset (0 to 12) current at once; the preset last made
    // current. Without a weather system nothing changes.
    virtual void SelectWeatherPreset(int nPreset) {}
    virtual int GetWeatherPreset() const { return 0; }

    // The mouse: a window message for its record (true when it handled it), the ground point
    // a left press picked (true, and no longer pending) or else the point under the cursor now
    // (false), and the switch that makes a left press pick.
    virtual bool HandleMouseMessage(UINT nMessage, WPARAM wParam, LPARAM lParam) { return false; }
    virtual bool GetMousePick(D3DXVECTOR3& vPoint)
    {
        vPoint = D3DXVECTOR3();
        return false;
    }
    virtual void SetGetMousePick(bool bOn) {}

    // The start-up's billboard run: fills the billboard cache of every unit type with a model.
    virtual void GenerateUnitBillboards() {}

    // The process-wide full memory acceleration of the shared skeletons' updaters.
    virtual void SetFullMemoryAcceleration(bool bOn) {}
    // The key-command dispatcher that every key binding's hotkey calls; none without one.
    virtual HOTKEYCALLBACK GetKeyCommandHandler() const { return nullptr; }

    // The device's resources: released when the device is lost, rebuilt when it is restored.
    virtual void OnDeviceLost() {}
    virtual void OnDeviceRestored() {}
};

// Null while no presentation is registered; not owned.
extern IGamePresentation* gpGamePresentation;

// The three skeleton stores, the man's, the woman's and the horse's in that order, when the
// man's does not exist yet; nothing without a presentation.
inline void CreateSkeletonStores()
{
    if (!gpGamePresentation || gpGamePresentation->HasObject(PO_SKELETON_STORE_MAN))
        return;
    for (EPresentationObject eStore : {PO_SKELETON_STORE_MAN, PO_SKELETON_STORE_WOMAN, PO_SKELETON_STORE_HORSE})
        gpGamePresentation->CreateObject(eStore);
}
