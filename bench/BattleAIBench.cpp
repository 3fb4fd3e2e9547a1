// The battle AI's part of the game step, both sides of a battle commanded by the AI on the demo
// battlefield (its map, victory locations and obstacles, loaded by the headless presentation as
// the host loads it) with the multiplayer scripts that decide it:
// - battle 0, the demo battle data/MAPS/Demo.cfg (212 soldiers a side);
// - battle 1, the reference battle's forms data/MAPS/ReferenceAI.cfg (504 soldiers a side, eight
//   forms of 48 spearmen with eight of 15 archers behind them), its two sides under the AI.
// The core times its AI job in the speed meter's AI slot. BM_AIStepAtFullArmies steps the first
// 20 s of game time, while the armies are made and march at full strength, and reports the AI's
// microseconds per step and per soldier and its share of the step; BM_AIWholeBattle fights the
// battle until the scripts name a winner or ten minutes of game time have passed, and reports
// the game seconds per wall second with the AI's share.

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
constexpr unsigned FULL_ARMIES_MS = 20000;
constexpr unsigned GAME_LIMIT_MS = 600000;

const char* const kSetups[] = {"Demo", "ReferenceAI"};

// The demo battlefield and the battle's set-up in a folder of the process's own, made the
// working folder before the core exists: the battle's logs go there. The folder goes with it.
class CAIBattleFolder
{
public:
    explicit CAIBattleFolder(const std::string& sSetup)
        : m_previous(std::filesystem::current_path()),
          m_work(std::filesystem::temp_directory_path() / ("varandels-ai-battle-" + std::to_string(getpid())))
    {
        const std::filesystem::path data(VARANDELS_DATA_DIR);
        std::filesystem::create_directories(m_work / "MAPS");
        std::filesystem::copy(data / "MAPS" / "Demo", m_work / "MAPS" / "Demo",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(data / "MAPS" / (sSetup + ".cfg"), m_work / "MAPS" / (sSetup + ".cfg"),
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::current_path(m_work);
    }

    ~CAIBattleFolder()
    {
        std::error_code error;
        std::filesystem::current_path(m_previous, error);
        std::filesystem::remove_all(m_work, error);
    }

    CAIBattleFolder(const CAIBattleFolder&) = delete;
    CAIBattleFolder& operator=(const CAIBattleFolder&) = delete;

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_work;
};

class CAIBattle
{
public:
    explicit CAIBattle(const std::string& sSetup) : m_folder(sSetup)
    {
        // The speed meter reads the performance counter, which the world's hand-stepped clock
        // would hold still inside a step; no real time decides a battle of fixed frames.
        SetSystemClock(nullptr);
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

    ~CAIBattle() { m_screen.UnloadLevel(); }

    CAIBattle(const CAIBattle&) = delete;
    CAIBattle& operator=(const CAIBattle&) = delete;

    bool IsSetUp() const { return m_bSetUp; }
    // One game step, its wall time added to the steps' total.
    bool Step()
    {
        const auto start = std::chrono::steady_clock::now();
        const bool bRunning = m_world.Step();
        m_flStepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++m_nSteps;
        return bRunning;
    }
    // Won once the win script has named a winner.
    bool IsWon() const
    {
        int nWinner = -1;
        return m_pCore->GetWinner(nWinner) != nullptr;
    }
    unsigned GameTimeMs() const { return m_world.GameTimeMs(); }

    // What the steps so far cost, into the benchmark's counters.
    void Report(benchmark::State& state)
    {
        const CSpeedMeter::SSlot* pAI = CSpeedMeter::GetInstance().GetSlot(SPEEDMETER_AI);
        const double flAISeconds = pAI ? static_cast<double>(pAI->nAccumulated) * 1e-9 : 0.0;
        const double flSteps = static_cast<double>(m_nSteps);
        const double flGame = GameTimeMs() * 0.001;
        state.counters["soldiers"] = m_nSoldiers;
        state.counters["standing"] = CountStanding(*m_pCore);
        state.counters["steps"] = flSteps;
        state.counters["game_s"] = flGame;
        state.counters["step_us"] = m_nSteps ? m_flStepSeconds * 1e6 / flSteps : 0.0;
        state.counters["ai_us_per_step"] = m_nSteps ? flAISeconds * 1e6 / flSteps : 0.0;
        state.counters["ai_us_per_soldier_step"] = m_nSteps ? flAISeconds * 1e6 / (flSteps * m_nSoldiers) : 0.0;
        state.counters["ai_share_pct"] = m_flStepSeconds > 0 ? 100.0 * flAISeconds / m_flStepSeconds : 0.0;
        state.counters["game_s_per_wall_s"] = m_flStepSeconds > 0 ? flGame / m_flStepSeconds : 0.0;
        state.counters["won"] = IsWon() ? 1.0 : 0.0;
        std::uint64_t nHash = 0;
        m_pCore->GetStateHash(nHash);
        state.counters["hash_hi"] = static_cast<double>(nHash >> 32);
        state.counters["hash_lo"] = static_cast<double>(nHash & 0xffffffffu);
    }

private:
    CAIBattleFolder m_folder;
    CHeadlessPresentation m_screen;
    CMapData m_setup;
    CBenchWorld m_world{m_screen};
    CCore* m_pCore = &m_world.Core();
    bool m_bSetUp = false;
    int m_nSoldiers = 0;
    long m_nSteps = 0;
    double m_flStepSeconds = 0.0;
};

// Steps the battle of the benchmark's argument until the game time or a winner stops it.
void RunAIBattle(benchmark::State& state, unsigned nGameMs)
{
    const std::string sSetup = kSetups[state.range(0)];
    for (auto _ : state)
    {
        CAIBattle battle(sSetup);
        if (!battle.IsSetUp())
        {
            state.SkipWithError(("the battle " + sSetup + " could not be set up").c_str());
            break;
        }
        while (!battle.IsWon() && battle.GameTimeMs() < nGameMs && battle.Step())
        {
        }
        battle.Report(state);
    }
    state.SetLabel(sSetup);
}

void BM_AIStepAtFullArmies(benchmark::State& state)
{
    RunAIBattle(state, FULL_ARMIES_MS);
}
BENCHMARK(BM_AIStepAtFullArmies)->Unit(benchmark::kSecond)->Iterations(1)->Arg(0)->Arg(1);

void BM_AIWholeBattle(benchmark::State& state)
{
    RunAIBattle(state, GAME_LIMIT_MS);
}
BENCHMARK(BM_AIWholeBattle)->Unit(benchmark::kSecond)->Iterations(1)->Arg(0)->Arg(1);
} // namespace
