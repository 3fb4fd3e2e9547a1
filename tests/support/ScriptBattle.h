#pragma once
// A small battle for the scripts: the core, game shell, constants, campaign state and a flat
// battle net of its own, set up through the core's level initialisation from a battle set-up
// made in code (players, named forms of soldiers placed on the net, script keys), with the
// library's headless script presentation, and stepped with a fixed frame time. Every log channel
// is open; the log is read back from "Logs/system.log" in a fresh folder.
//
// Or a mission's test battle of the data folder (data/MAPS/, written by tools/make_mission_data),
// started by the campaign's battle start from a new campaign at the mission with the fractions'
// offers taken on and the set-up's human forms as its forms, its map loaded by the library's
// headless presentation as the game loads it.

#include "system/campaign/MissionManager.h"
#include "system/core/Core.h"
#include "system/core/CoreFrameServices.h"
#include "system/core/commands/ReplayIO.h"
#include "system/core/GameShell.h"
#include "system/battlenet/Halo.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/MapData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include "platform/win32/Time.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CHeadlessScriptPresentation;

// The battle screen as the core sees it: a battle core that hands the level load its net, or
// loads the level's map file through the headless presentation.
class CScriptBattleScreen : public ICoreFrameServices
{
public:
    explicit CScriptBattleScreen(C_Halo& net) : m_net(net) {}
    int GetCoreType() const override { return CORE_TYPE_BATTLE; }
    // The headless presentation's frame: the camera flies and camera scripts play.
    void RenderFrame(bool bSkipDraw, int nFrameTime) override;
    void LoadLevel(const SLevelData& level, CMapData* pSetup) override;
    void UnloadLevel() override;
    void UseMapFile() { m_bMapFile = true; }
    // The player's selection on the battle screen.
    int GetSelectedFormCount() const override { return m_aSelected.GetCount(); }
    CForm* GetSelectedForm(int nIndex) const override { return m_aSelected.GetAtOrNull(nIndex); }
    void SelectForm(CForm* pForm) override { m_aSelected.Add(pForm); }
    void ClearSelection() override { m_aSelected.RemoveAll(); }

private:
    C_Halo& m_net;
    bool m_bMapFile = false;
    AArray<CForm*> m_aSelected;
};

// The process's replay flags for a scope, as a recording or a replay sets them; they are put
// back to none at its end.
class CReplayFlagsScope
{
public:
    explicit CReplayFlagsScope(BYTE nFlags) { gReplayFlags = nFlags; }
    ~CReplayFlagsScope() { gReplayFlags = 0; }
    CReplayFlagsScope(const CReplayFlagsScope&) = delete;
    CReplayFlagsScope& operator=(const CReplayFlagsScope&) = delete;
};

class CScriptBattle
{
public:
    static constexpr int FRAME_MS = 50;
    // The net: NET_CELLS cells a side of the spacing from the origin, on both axes; by default
    // the field spans 0 to 4000.
    static constexpr int NET_CELLS = 201;
    static constexpr float NET_SPACING = 20.0f;

    struct SForm
    {
        const char* pszName = "";
        int nSoldiers = 16;
        int x = 0;
        int y = 0;
        const char* pszUnit = "c_cavalry";
        const char* pszWeapon = "f_c_cavalry";
        const char* pszFormation = "zart_tomb";
        bool bHumanControl = true;
        int nHeroType = -1; // a hero of this unit type leads the form
    };

    explicit CScriptBattle(float fOrigin = 0.0f, float fSpacing = NET_SPACING);
    ~CScriptBattle();
    CScriptBattle(const CScriptBattle&) = delete;
    CScriptBattle& operator=(const CScriptBattle&) = delete;

    // The set-up, before Start: players in order (each the enemy of all others), their forms
    // and the script keys.
    int AddPlayer(bool bComputer);
    void AddForm(int nPlayer, const SForm& form);
    void AddScriptKey(const char* pszKey);
    // A victory location of the kind at the place, the next index of the net's one set.
    void AddVictoryLocation(int nKind, const VECTOR& vPosition);
    // The level initialisation over the set-up; the clock then counts the fixed frames only.
    bool Start();
    // Instead of a set-up made in code: the test battle of the mission index from the data
    // folder (its set-up and terrain as the campaign finds them by index), started by the
    // campaign's battle start (a scenario's by the scenario start) from a new campaign led by
    // the main hero. The main hero is his battle figure, again after every Load. The campaign
    // takes on the mission's usual choice of offers, or with aSideObjectives those of the kinds;
    // the ones a test took on before the start are taken on again after them.
    bool StartMission(int nMission, const std::vector<int>* pSideObjectives = nullptr);
    // The same by the battle's name: "Mission03" is mission 3, "Scenario1" mission 101.
    bool StartMission(const char* pszName, const std::vector<int>* pSideObjectives = nullptr);
    // Or a battle of its own of the data folder, with no campaign: the set-up
    // MAPS/Name.cfg on its map MAPS/Name/Name.KTF (the demo battle, both sides under their AI).
    bool StartBattle(const char* pszName);

    // Record and replay, under the replay flags of a CReplayFlagsScope: while recording, the
    // orders the battle has executed so far (a system replay); for a replay, the orders to play,
    // given before the start, which plays them from the level's set-up on in place of the
    // level's own replay files. The orders a test adds while a replay plays are refused.
    CReplayIO Recording() const;
    void PlayBack(const CReplayIO& replay);

    void RunFrames(int nFrames);
    // Frames until the game time has reached the given one, or the battle no longer runs.
    void RunUntil(DWORD nGameMs);

    CCore& Core() { return *m_pCore; }
    CPlayer* Player(int nIndex) const;
    CForm* Form(int nPlayer, const char* pszName) const;
    DWORD GameTime() const;
    CMissionManager& MissionManager() { return m_missionManager; }
    CHeadlessScriptPresentation& Presentation();
    CScriptBattleScreen& Screen() { return m_screen; }

    std::uint64_t Hash();
    std::vector<BYTE> Save();
    // The save keeps the clock's real-time ticks: the load happens at the real time of the
    // battle it was saved from, as a reload at the moment of the save would.
    bool Load(const std::vector<BYTE>& save, const CScriptBattle& savedFrom) { return Load(save, savedFrom.RealMs()); }
    bool Load(const std::vector<BYTE>& save, DWORD nSavedAtRealMs);
    DWORD RealMs() const { return m_nRealMs; }
    // Everything logged so far.
    std::string Log();

private:
    static constexpr int SCENARIO_FIRST_MISSION = 100;

    bool PrepareCampaign(int nMission, bool bScenario, const std::vector<int>* pSideObjectives);
    void SetMainHero();
    bool StartOnMap(const CString& sMapName, CMapData& setup);
    // The level is set up: the clock counts the fixed frames from here, and a replay plays.
    void OnLevelStarted();

    CLogAllScope m_logAll;
    CTempDir m_dir;
    CManualClock m_realClock;
    DWORD m_nRealMs = 0;
    CSystemClockScope m_realClockScope{m_realClock};
    CConstArray m_constants;
    std::unique_ptr<CGameShell> m_pShell;
    std::unique_ptr<CCore> m_pCore;
    CMissionManager m_missionManager;
    C_Halo m_net;
    CScriptBattleScreen m_screen{m_net};
    CMapData m_setup;
    CReplayIO m_playBack;
    bool m_bPlayBack = false;
};
