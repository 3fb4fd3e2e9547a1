#pragma once
// CPublicFunctionality: the one facade the host program drives, and CVarandelsPublicFunctionality,
// the game's implementation of it. The host obtains the singleton, constructs the game once,
// sets up the main menu, then runs the menu loop, or a battle straight from a set-up file frame
// by frame, and at the end destructs the game:
//
//     GetInstance -> ConstructGame -> InitializeMainMenu -> RunMainMenu
//                                                       or RunBattleMap, RunOneFrame..., RunLastFrame
//                 -> DestructGame -> DeleteInstance
//
// The construction builds the process-wide objects in a fixed order and the destruction
// deletes them in its own; the command line tunes replays, the exit time, deployment,
// autosaves and the machine level.

#include "platform/d3d9/Math.h"
#include "platform/engine/DeviceRestorable.h"
#include "platform/mfc/String.h"
#include "platform/win32/WindowHandle.h"
#include "system/core/TimelineData.h"
#include "system/core/commands/CameraReplayItem.h"
#include "system/core/commands/UIReplayItem.h"
#include "system/forces/units/RenderUnit.h"
#include "system/foundation/LibraryExport.h"
#include "system/foundation/stream/AArray.h"

#include <memory>
#include <vector>

class C_Engine;
class CArchive;
class CHero;
class CMapData;
class IDirect3DSurface9;

// A resolution: an index into the engine's list of screen modes.
using EResolutionValue = int;

// Key framing's progress report; it takes nothing and its answer is not read.
typedef long (*PFN_KEYFRAME_PROGRESS)();

class VARANDELS_API CPublicFunctionality : public CDeviceRestorable
{
public:
    // The singleton; the first call creates the game's facade.
    static CPublicFunctionality* GetInstance();
    static void DeleteInstance();

    CPublicFunctionality();
    ~CPublicFunctionality() override;
    // One facade owns the direct battle's set-up: a copy would delete it twice.
    CPublicFunctionality(const CPublicFunctionality&) = delete;
    CPublicFunctionality& operator=(const CPublicFunctionality&) = delete;

    void OnLostDevice() override {}
    void OnRestoreDevice() override {}

    // Builds everything; false when the engine has no device or a required object could not
    // be made (the host then calls DestructGame, which deletes what was built).
    virtual bool ConstructGame(HINSTANCE hInstance, HINSTANCE hPrevInstance, const char* pszCommandLine,
                               int nShowCommand, HWND hWnd, C_Engine* pEngine, RECT& rDisplay) = 0;
    virtual void DestructGame() = 0;
    // Level list, constants, spells, core, lights, heroes and sound. Throws the level list's
    // text ("Corrupt mapdata file.") when "Configuration/startup.cfg" cannot be read.
    virtual void InitializeMainMenu() = 0;
    // One core frame of the running battle; false once it has ended.
    virtual bool RunOneFrame() = 0;
    virtual bool RunLastFrame() = 0;
    // The game shell's loop until the game ends.
    virtual void RunMainMenu() = 0;
    // Starts a battle from a set-up file (empty: the previous set-up) without the menus.
    virtual void RunBattleMap(CString sSetupFile, CString sNetFileName, CString sNetPath) = 0;
    virtual void SafeDeleteHeroes() = 0;

    bool IsCoreEngaged() const { return m_bCoreEngaged; }
    // The engine keeps the address of the facade's display rectangle.
    void SetDisplay(RECT& rDisplay);
    // The procedure the host hands its window's messages to; virtual, so that a host that opens
    // the library at run time reaches it.
    virtual WNDPROC GetWndProc();
    // The game time latched while recording or replaying; 0 when none is.
    unsigned int GetMarkedStartTime() const { return m_nMarkedStartTime; }
    const RECT& GetDisplayRect() const { return m_rDisplay; }
    // The ground point a left press picked and true, once; without one the point under the
    // cursor now and false. SetGetMousePick makes every left press pick.
    bool GetMousePick(D3DXVECTOR3* pPoint);
    void SetGetMousePick(bool bOn);

protected:
    // Command-line switches, each handed the whole command line.
    virtual void HandleAVIRenderMode(const char* pszCommandLine);
    virtual void HandleExitAt(const char* pszCommandLine);
    virtual void HandleReplayMode(const char* pszCommandLine);
    virtual void HandleDeploy(const char* pszCommandLine);
    virtual void HandleAutoSave(const char* pszCommandLine);

public:
    // The frame time of every core frame in milliseconds; -1 (the default) measures the real
    // clock. Headless runs and replays need a fixed one. Virtual, after the others, so that a
    // host that opens the library at run time reaches it through the facade alone.
    virtual void SetFrameTime(int nFrameTime);

    // Questions about the running battle: a player index counts the core's players, form and
    // army indices count within the player; -1 or an empty name outside the lists.
    virtual int GetPlayersNum();
    virtual CString GetPlayersName(int nPlayer);
    virtual int GetFormsNum(int nPlayer);
    // The index while the form has living soldiers.
    virtual int Getform(int nPlayer, int nForm);
    virtual int GetArmiesNum(int nPlayer);
    virtual int GetArmy(int nPlayer, int nArmy);
    virtual CString GetArmyName(int nPlayer, int nArmy);
    virtual int GetNumOfSpell();
    virtual CString GetSpellName(unsigned long nSpellId);

    // The whole battle as a block of the battle save (delete[] by the caller); 0 or false
    // without a core or without data.
    virtual unsigned int SaveApplicationState(BYTE** ppData);
    virtual bool LoadApplicationState(const BYTE* pData, unsigned int nSize);

    // Recording: the system replay and the camera replay, each restarting the clocks they
    // are timed by. The system replay is handed out with a closing item at the current game
    // time, as a memory stream in the archive; the marked start time comes out.
    virtual void SetRecordSystem(bool bOn);
    virtual void SetRecordCamera(bool bOn);
    virtual void GetSystemReplayItems(CArchive& ar, unsigned long& nStart);
    virtual AArray<CCameraReplayItem> GetCameraReplayItems();
    virtual AArray<CUIReplayItem> GetUIReplayItems();

    // Movie rendering: a loaded battle replays the system replay of the archive; the start
    // runs it in 40 ms frames up to the start time, then each movie frame is one core frame.
    virtual void StartMovieRendering(CArchive& ar, const AArray<CUIReplayItem>& aUIItems,
                                     const AArray<CTimelineData>& aTimeline,
                                     const AArray<SWeatherInterpolateData>& aWeatherKeys,
                                     SMovieRenderProperties& properties, int nValue1, int nValue2,
                                     unsigned long nStartMs);
    virtual void RenderMovieFrame(unsigned long nFrameMs, IDirect3DSurface9** ppSurface);
    virtual void FinishMovieRendering();
    // The movie's render units, one per soldier of the first key frame, from its start to its
    // finish; null for an index outside them.
    int GetMovieRenderUnitCount() const { return static_cast<int>(m_aMovieRenderUnits.size()); }
    IRenderUnit* GetMovieRenderUnit(int nIndex) const;
    // Replays the archive's system replay over the given save at the frame rate and records
    // the forms and soldiers of every frame from the start time on.
    virtual AArray<CTimelineData> DoKeyframing(const BYTE* pSave, int nSaveSize, CArchive& ar, int nFps,
                                               unsigned long nStartMs, PFN_KEYFRAME_PROGRESS pfnProgress);

    // Controls
    // False without a render core; a network game does not pause.
    virtual bool SetRenderCorePaused(bool bPaused);
    virtual bool IsRenderCorePaused();
    // Channels 0 to 5 from state 0, so every draw sequence starts again.
    virtual void RestartRandomGenerator();
    // Weather presets 0 to 12: the weather system makes one current at once; the reset makes
    // the current one current again. Another index is ignored.
    virtual void SetWeather(int nPreset);
    virtual void ResetWeather();
    // Keeps the engine as the game's engine and gives the user options' resolution (an index
    // into the engine's screen modes).
    virtual void GetResolutionFromRegistry(C_Engine* pEngine, EResolutionValue& eResolution);

protected:

    RECT m_rDisplay;
    CMapData* m_pDirectBattleSetup = nullptr; // owned
    bool m_bCoreEngaged = false;
    unsigned int m_nMarkedStartTime = 0;

private:
    void MakeMovieRenderUnits(const AArray<CTimelineData>& aTimeline);

    std::vector<std::unique_ptr<IRenderUnit>> m_aMovieRenderUnits;
};

class VARANDELS_API CVarandelsPublicFunctionality : public CPublicFunctionality
{
public:
    // Sees that the physics back end initialises; without it the game cannot run.
    CVarandelsPublicFunctionality();

    bool ConstructGame(HINSTANCE hInstance, HINSTANCE hPrevInstance, const char* pszCommandLine, int nShowCommand,
                       HWND hWnd, C_Engine* pEngine, RECT& rDisplay) override;
    void DestructGame() override;
    void InitializeMainMenu() override;
    bool RunOneFrame() override;
    bool RunLastFrame() override;
    void RunMainMenu() override;
    void RunBattleMap(CString sSetupFile, CString sNetFileName, CString sNetPath) override;
    void SafeDeleteHeroes() override;
    // The test battle of a mission index, started as RunBattleMap starts a set-up: the set-up
    // and terrain the campaign finds for the index (CMissionManager::LoadMissionMapData) with
    // the mission's loader, the campaign at the mission with every offer for it taken on, the
    // main hero the hero of his type leading a human form (the first hero leading one without
    // a campaign hero), and the human side's orders played from the system replay beside the
    // terrain (its file name with ".sys"). The replay flags are the command line's again when
    // the next battle starts. False, with no battle started, for an index without a battle or
    // a set-up that cannot be read.
    bool RunMissionBattle(int nMission);

    void CreateMissionManager(const CString& sCommandLine);
    void HandleMachineLevel(const char* pszCommandLine);
    void HandleTutorialTest(const char* pszCommandLine);

protected:
    void HandleAutoSave(const char* pszCommandLine) override;

private:
    bool CreateSceneObjects(const char* pszCommandLine);
    // RunBattleMap up to the battle run: false when no battle is set up.
    // With pSetup the battle is fought on that set-up, which the caller keeps, and sSetupFile
    // only names it.
    bool SetUpBattleMap(const CString& sSetupFile, const CString& sNetFileName, const CString& sNetPath,
                        CMapData* pSetup = nullptr);
    void RestoreReplayFlags();
    static void TakeMissionIntoCampaign(int nMission);
    static CHero* FindMainHeroInBattle();

    int m_nReplayFlagsBeforeMission = -1; // -1: no mission battle changed them
};
