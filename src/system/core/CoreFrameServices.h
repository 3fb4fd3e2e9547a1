#pragma once
// What the battle core's frame reaches of the screen: the current render core (its type, its
// frame, its level load and the end-of-battle view), the application's message pump and movie
// capture, and the sound listener at the camera. The presentation registers its implementation;
// without one there is no render core, and a frame only steps the game.

#include "platform/mfc/String.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"

class CArmy;
class CForm;
class CTimelineData;
class CCameraReplayItem;
class IDirect3DSurface9;
struct SMovieRenderProperties;
struct SWeatherInterpolateData;
class CMapData;
struct SLevelData;
class CRock;
class CSLBuffer;
class CUIReplayItem;
class CHexaHalo;

class ICoreFrameServices
{
public:
    // Render-core types
    static constexpr int CORE_TYPE_NONE = -1;
    static constexpr int CORE_TYPE_BATTLE = 0;
    // The core that would build the strategic map; the presentation has none.
    static constexpr int CORE_TYPE_STRATEGIC_MAP = 1;
    static constexpr int CORE_TYPE_MENU = 2;
    static constexpr int CORE_TYPE_DEPLOY = 4;
    static constexpr int CORE_TYPE_MANAGEMENT = 7;

    virtual ~ICoreFrameServices() = default;

    // The current render core
    virtual int GetCoreType() const = 0;
    // Its hexagonal field net, null without one, and its strategic-visibility flag, which
    // every core sets when it is made.
    virtual CHexaHalo* GetHexNet() const { return nullptr; }
    virtual bool GetStrategicVisibility() const { return true; }
    // Updates and draws one frame; the frame time is -1 for a measured one.
    virtual void RenderFrame(bool bSkipDraw, int nFrameTime) = 0;
    // The level load: the map and scene of the level and its set-up; it gives the core its
    // battle net. With no level and no set-up the scene lets go of the battle.
    virtual void LoadLevel(const SLevelData& level, CMapData* pSetup) {}
    virtual void UnloadLevel() {}
    // Deletes the current render core; afterwards there is none.
    virtual void ReleaseRenderCore() {}
    // The battle core's view at the end of a battle, over a place; sets the game speed to 1.
    virtual void ShowBattleEnd(const VECTOR& vPlace) {}
    // The battle save: the scene of the battle or deployment core (it frames itself; throws
    // its failure text), what the battle core lets go of before a load, and what it remakes
    // after one.
    virtual void SerializeBattleScene(CSLBuffer& buffer) {}
    virtual void PrepareForLoad() {}
    virtual void AfterLoad() {}
    // The battle core's obstacle set, against which routes are tested; null without a battle core.
    virtual CRock* GetObstacleSet() const { return nullptr; }
    // The battle core's message list (a text with its value) and event list (a title and a text
    // with a value), which the interface shows.
    virtual void AddMessage(const CString& sText, int nValue) {}
    virtual void AddBattleEvent(const CString& sTitle, const CString& sText, int nValue) {}

    // The console's reach into the screen: the camera's adventure mode, the mip-map bias of the
    // device's samplers, the battle core's selection and input state, writing the current map
    // as a map file and replacing the map by one loaded from a file (false when not done).
    virtual bool IsAdventureCameraMode() const { return false; }
    virtual void SetAdventureCameraMode(bool bOn) {}
    virtual void SetMipMapBias(float fBias) {}
    virtual void ClearSelection() {}
    virtual bool SaveMap(const CString& sPath) { return false; }
    virtual bool ReplaceMap(const CString& sPath) { return false; }

    // The switch from the deployment core to the battle core: the nine control groups and the
    // selection of the current core, its main window's elements, the switch that the cores read
    // while a battle core is being built, and the battle core's start of battle (every living
    // unit's render unit refreshes).
    static constexpr int CONTROL_GROUP_COUNT = 9;
    virtual void GetControlGroup(int nGroup, AArray<CForm*>& aForms, AArray<CArmy*>& aArmies) const {}
    virtual void SetControlGroup(int nGroup, const AArray<CForm*>& aForms, const AArray<CArmy*>& aArmies) {}
    virtual int GetSelectedFormCount() const { return 0; }
    virtual CForm* GetSelectedForm(int nIndex) const { return nullptr; }
    virtual void SelectForm(CForm* pForm) {}
    virtual bool HasMainWindow() const { return false; }
    virtual void SendWindowMessage(int nElement, int nMessage) {}
    virtual void SetBattleCoreLoading(bool bOn) {}
    virtual void StartOfBattle() {}

    // Pausing the current core; ignored without one.
    virtual void SetPaused(bool bPaused) {}
    virtual bool IsPaused() const { return false; }

    // Recording and movies: the clocks a recording is timed by (the battle core's real-time
    // clock, the camera's recording time, the interface clock); the battle core's movie (its
    // settings, timeline, weather keys and render units), its fast mode, its movie mode with
    // the application's, its movie frame into the host's surface, and the movie's end.
    virtual void RestartRecordingClocks() {}
    virtual void StartMovie(const AArray<CTimelineData>& aTimeline, const AArray<SWeatherInterpolateData>& aWeatherKeys,
                            SMovieRenderProperties& properties, int nValue1, int nValue2) {}
    virtual void SetFastMode(bool bOn) {}
    virtual void ResetMovieFrame() {}
    virtual void SetMovieMode(bool bOn) {}
    virtual void RenderMovieFrame(IDirect3DSurface9** ppSurface) {}
    virtual void FinishMovie() {}

    // The management core shows the campaign's gold, faith and influence again.
    virtual void RefreshManagementButtons() {}

    // The application
    // 0 none, 1 rolling demo, 2 custom scenario, 3 multiplayer, 4 load and play.
    virtual int GetLaunchMode() const { return 0; }
    virtual void PumpMessages() {}
    virtual bool IsRecordingMovie() const { return false; }
    virtual void CaptureMovieFrame() {}
    // Places the 3-D sound listener at the camera, when there is one.
    virtual void PlaceSoundListener() {}

    // Replays: an interface event (a mouse event goes to the mouse first, then every event to
    // the interface), and a camera record, which the camera plays by its own time.
    virtual void PlayUIReplayItem(const CUIReplayItem& item) {}
    virtual void PlayCameraReplayItem(const CCameraReplayItem& item) {}
    // The camera's movement state, stored or loaded as the stream's direction says (the
    // network's camera packet); nothing without a camera.
    virtual void SerializeCameraMovement(CSLBuffer& buffer) {}
};

// Null while no screen exists; not owned.
extern ICoreFrameServices* gpCoreFrameServices;
