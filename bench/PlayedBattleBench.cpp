// The battles people play, on the demo battlefield (its map, victory locations and obstacles,
// loaded by the headless presentation as the host loads it), at one and eight times their forms:
// - BM_AIBattle: the demo battle data/MAPS/Demo.cfg (Demo8.cfg at 8x), both sides under the
//   battle AI with the multiplayer scripts; at 8x the computers take their forms where the
//   set-up puts them, since their deployment zones cannot hold the armies of so many forms;
// - BM_MixedBattle: the demo battle's forms (mounted forms, spearmen, archers, a hero's guard a
//   side) without the AI, data/MAPS/Mixed.cfg (Mixed8.cfg), fought with the orders of their
//   system replays.
// Each is fought until the scripts name a winner or a side has no soldier left outside destroyed
// or routed forms (checked every game second), or ten minutes of game time, and reports what
// BM_ReferenceBattle reports (the cost per soldier and game second, the peak heap per soldier,
// the end state's hash) with the AI's share of the step.

#include "bench/BenchWorld.h"
#include "engine/scene/HeadlessPresentation.h"
#include "engine/terrain/Terrain.h"
#include "system/battlenet/Halo.h"
#include "system/battlenet/Rock.h"
#include "system/core/GamePresentation.h"
#include "system/core/LevelData.h"
#include "system/foundation/time/SpeedMeter.h"
#include "system/gamedata/MapData.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace
{
constexpr unsigned GAME_LIMIT_MS = 600000;
constexpr int STEPS_PER_GAME_SECOND = 1000 / BENCH_FRAME_MS;

// The game's clock moves by hand, a frame at a time, so that a battle is the same in every run;
// inside a step the real time since the step began is added, so that the speed meter times the
// AI's job. The clock the frame advances by is read only at the level's start and at a load,
// outside the steps.
class CSteppedClock : public ISystemClock
{
public:
    ULONGLONG GetNanoseconds() const override
    {
        if (!m_bInStep)
            return m_nNanoseconds;
        const auto elapsed = std::chrono::steady_clock::now() - m_stepStart;
        return m_nNanoseconds +
               static_cast<ULONGLONG>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
    }
    LONGLONG GetCalendarSeconds() const override { return 0; }

    void BeginStep()
    {
        m_nNanoseconds += BENCH_FRAME_MS * 1000000ull;
        m_stepStart = std::chrono::steady_clock::now();
        m_bInStep = true;
    }
    void EndStep() { m_bInStep = false; }

private:
    ULONGLONG m_nNanoseconds = 0;
    std::chrono::steady_clock::time_point m_stepStart;
    bool m_bInStep = false;
};

// The demo battlefield, the set-up and, for a battle of orders, its replays in a folder of the
// process's own, made the working folder before the core exists: the battle's logs go there. The
// folder goes with it.
class CPlayedBattleFolder
{
public:
    explicit CPlayedBattleFolder(const std::string& sSetup)
        : m_previous(std::filesystem::current_path()),
          m_work(std::filesystem::temp_directory_path() / ("varandels-played-battle-" + std::to_string(getpid())))
    {
        const std::filesystem::path data(VARANDELS_DATA_DIR);
        constexpr auto OPTIONS =
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing;
        std::filesystem::create_directories(m_work / "MAPS");
        std::filesystem::copy(data / "MAPS" / "Demo", m_work / "MAPS" / "Demo", OPTIONS);
        std::filesystem::copy(data / "MAPS" / "Mixed", m_work / "MAPS" / "Mixed", OPTIONS);
        std::filesystem::copy_file(data / "MAPS" / (sSetup + ".cfg"), m_work / "MAPS" / (sSetup + ".cfg"),
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::current_path(m_work);
    }

    ~CPlayedBattleFolder()
    {
        std::error_code error;
        std::filesystem::current_path(m_previous, error);
        std::filesystem::remove_all(m_work, error);
    }

    CPlayedBattleFolder(const CPlayedBattleFolder&) = delete;
    CPlayedBattleFolder& operator=(const CPlayedBattleFolder&) = delete;

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_work;
};

// bOrders: the battle is fought with the orders of its system replay.
class CPlayedBattle
{
public:
    CPlayedBattle(const std::string& sSetup, bool bOrders) : m_folder(sSetup), m_nReplayFlags(gReplayFlags)
    {
        gReplayFlags = bOrders ? REPLAY_PLAY_SYSTEM : 0;
        m_screen.CreateRenderCore(RCK_BATTLE);
        SLevelData level;
        level.HaloPath = "MAPS\\Demo\\";
        level.HaloFileName = "Demo.KTF";
        m_bSetUp = m_setup.LoadBattleMapSetup(("MAPS/" + sSetup + ".cfg").c_str()) &&
                   m_pCore->InitLevel(level, &m_setup, 0) && m_pCore->GetBattleNet();
        if (!m_bSetUp)
            return;
        m_pCore->PrepareBattleRun();
        m_nSoldiers = CountStanding(*m_pCore);
        CSpeedMeter::GetInstance().Reset();
    }

    ~CPlayedBattle()
    {
        m_screen.UnloadLevel();
        gReplayFlags = m_nReplayFlags;
    }

    CPlayedBattle(const CPlayedBattle&) = delete;
    CPlayedBattle& operator=(const CPlayedBattle&) = delete;

    bool IsSetUp() const { return m_bSetUp; }
    bool Step()
    {
        m_clock.BeginStep();
        const bool bRunning = m_pCore->RunOneFrame(BENCH_FRAME_MS);
        m_clock.EndStep();
        return bRunning;
    }
    bool IsWon() const
    {
        int nWinner = -1;
        if (m_pCore->GetWinner(nWinner) != nullptr || m_pCore->GetGameState() == CCore::GS_PLAYERSONLY)
            return true;
        for (int p = 0; p < m_pCore->GetPlayerCount(); ++p)
            if (FightingSoldiers(p) == 0)
                return true;
        return false;
    }
    unsigned GameTimeMs() const { return m_world.GameTimeMs(); }
    int Soldiers() const { return m_nSoldiers; }
    int Standing() const { return CountStanding(*m_pCore); }
    double AISeconds() const
    {
        const CSpeedMeter::SSlot* pAI = CSpeedMeter::GetInstance().GetSlot(SPEEDMETER_AI);
        return pAI ? static_cast<double>(pAI->nAccumulated) * 1e-9 : 0.0;
    }
    std::uint64_t StateHash()
    {
        std::uint64_t nHash = 0;
        return m_pCore->GetStateHash(nHash) ? nHash : 0;
    }

private:
    int FightingSoldiers(int p) const
    {
        int nSoldiers = 0;
        const CPlayer* pPlayer = m_pCore->GetPlayer(p);
        for (int j = 0; j < pPlayer->GetFormCount(); ++j)
        {
            const CForm* pForm = pPlayer->GetForm(j);
            if (!pForm->IsDead() && pForm->GetState() != CForm::STATE_ROUTED)
                nSoldiers += pForm->GetLivingUnitCount();
        }
        return nSoldiers;
    }

    CPlayedBattleFolder m_folder;
    CHeadlessPresentation m_screen;
    CMapData m_setup;
    CBenchWorld m_world{m_screen};
    // Set after the world's own clock, which it replaces for the battle's life.
    CSteppedClock m_clock;
    CSystemClockScope m_clockScope{m_clock};
    CCore* m_pCore = &m_world.Core();
    BYTE m_nReplayFlags = 0;
    bool m_bSetUp = false;
    int m_nSoldiers = 0;
};

// Fights the set-up sName (sName + the scale beyond 1x) to its end and reports the counters.
void RunPlayedBattle(benchmark::State& state, const std::string& sName, bool bOrders)
{
    const int nScale = static_cast<int>(state.range(0));
    const std::string sSetup = nScale == 1 ? sName : sName + std::to_string(nScale);
    for (auto _ : state)
    {
        CPeakMemory peak;
        CPlayedBattle battle(sSetup, bOrders);
        if (!battle.IsSetUp())
        {
            state.SkipWithError(("the battle " + sSetup + " could not be set up").c_str());
            break;
        }
        long nSteps = 0;
        bool bWon = false;
        double flLivingSeconds = 0.0;
        const auto start = std::chrono::steady_clock::now();
        const double flCpuStart = ThreadCpuSeconds();
        while (!bWon && battle.GameTimeMs() < GAME_LIMIT_MS && battle.Step())
            if (++nSteps % STEPS_PER_GAME_SECOND == 0)
            {
                peak.Sample();
                bWon = battle.IsWon();
                flLivingSeconds += battle.Standing();
            }
        const double flWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double flCpu = ThreadCpuSeconds() - flCpuStart;
        peak.Sample();
        const double flGame = battle.GameTimeMs() * 0.001;
        const double flSoldierSeconds = battle.Soldiers() * flGame;
        state.counters["soldiers"] = battle.Soldiers();
        state.counters["steps"] = static_cast<double>(nSteps);
        state.counters["game_s"] = flGame;
        state.counters["ms_per_step"] = nSteps ? flWall * 1000.0 / static_cast<double>(nSteps) : 0.0;
        state.counters["us_per_soldier_game_s"] = flSoldierSeconds > 0 ? flWall * 1e6 / flSoldierSeconds : 0.0;
        state.counters["cpu_us_per_soldier_game_s"] = flSoldierSeconds > 0 ? flCpu * 1e6 / flSoldierSeconds : 0.0;
        // As the reference battle's: the cost over the soldiers still living, sampled every game
        // second.
        state.counters["cpu_us_per_living_soldier_game_s"] = flLivingSeconds > 0 ? flCpu * 1e6 / flLivingSeconds : 0.0;
        state.counters["mean_living"] = flGame > 0 ? flLivingSeconds / flGame : 0.0;
        state.counters["game_s_per_wall_s"] = flWall > 0 ? flGame / flWall : 0.0;
        state.counters["ai_us_per_step"] = nSteps ? battle.AISeconds() * 1e6 / static_cast<double>(nSteps) : 0.0;
        state.counters["ai_share_pct"] = flWall > 0 ? 100.0 * battle.AISeconds() / flWall : 0.0;
        state.counters["peak_kb_per_soldier"] = peak.Kilobytes() / battle.Soldiers();
        state.counters["standing"] = battle.Standing();
        state.counters["won"] = bWon ? 1.0 : 0.0;
        const std::uint64_t nHash = battle.StateHash();
        state.counters["hash_hi"] = static_cast<double>(nHash >> 32);
        state.counters["hash_lo"] = static_cast<double>(nHash & 0xffffffffu);
    }
    state.SetLabel(sSetup);
}

void BM_AIBattle(benchmark::State& state)
{
    RunPlayedBattle(state, "Demo", false);
}
BENCHMARK(BM_AIBattle)->Unit(benchmark::kSecond)->Iterations(1)->Arg(1)->Arg(8);

void BM_MixedBattle(benchmark::State& state)
{
    RunPlayedBattle(state, "Mixed", true);
}
BENCHMARK(BM_MixedBattle)->Unit(benchmark::kSecond)->Iterations(1)->Arg(1)->Arg(8);
} // namespace
