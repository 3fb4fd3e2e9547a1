// The whole game step of a battle, through the core's frame with a fixed frame time and the
// orders going through its command queue:
// - BM_BattleStep: two players of ten forms of 100 soldiers, ordered to attack the form across
//   from them, timed step by step once the fronts have met;
// - BM_ReferenceBattle: the reference battle of data/MAPS/Reference.cfg (504 soldiers a side,
//   eight forms of 48 spearmen and eight of 15 archers, the lines 2,000 units apart), set up
//   by the level set-up on a flat net of 100-unit cells around it and fought with the orders of
//   its system replay until a side is destroyed or routed (checked every game second; or ten
//   minutes of game time), with
//   the cost per soldier and game second, the game seconds per wall second and the peak heap
//   per soldier (above what was in use before the battle was set up); its copies at 2, 4 and
//   8 times the soldiers (longer lines at the same spacing) report the same.

#include "platform/win32/Time.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/core/CoreFrameServices.h"
#include "system/core/GameShell.h"
#include "system/core/LevelData.h"
#include "system/core/commands/CommandTypes.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/MapData.h"
#include "system/gamedata/RuleTables.h"
#include "system/gamedata/UnitTemplates.h"
#include "bench/BenchWorld.h"
#include "tests/support/NetFixtures.h"
#include "tests/support/BattleScreen.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int FRAME_MS = 20;
constexpr EGYSEGTIPUS SPEARMEN = 42;
constexpr EGYSEGTIPUS ARCHERS = 2;
constexpr float NET_SPACING = 50.0f;

struct SFormPlan
{
    EGYSEGTIPUS eType;
    int nSoldiers;
};

// A battle core on a flat net with two sides of the planned forms in a line each, the lines
// flGap apart, every form ordered through the queue to attack the form across from it.
class CBenchBattle
{
public:
    CBenchBattle(const std::vector<SFormPlan>& aPlan, float flGap)
    {
        const float flWidth = 300.0f * static_cast<float>(aPlan.size()) + 1000.0f;
        const float flDepth = flGap + 2000.0f;
        MakeRegularNet(m_net, static_cast<int>(flWidth / NET_SPACING) + 1, static_cast<int>(flDepth / NET_SPACING) + 1,
                       NET_SPACING);
        m_pCore->SetBattleNet(&m_net);
        for (int p = 0; p < 2; ++p)
            m_pCore->AddPlayer(new CPlayer());
        m_pCore->GetPlayer(0)->AddEnemy(m_pCore->GetPlayer(1));
        m_pCore->GetPlayer(1)->AddEnemy(m_pCore->GetPlayer(0));
        for (int p = 0; p < 2; ++p)
            for (size_t j = 0; j < aPlan.size(); ++j)
            {
                CForm* pForm = m_pCore->GetPlayer(p)->CreateForm();
                pForm->AddUnits(aPlan[j].nSoldiers, *GetUnitTypeProperties(aPlan[j].eType), nullptr, nullptr);
                pForm->SetFormationRecord(CForm::GetFormationRecord(0));
                const float x = 500.0f + 300.0f * static_cast<float>(j);
                pForm->SetPosition(VECTOR(x, p == 0 ? 1000.0f : 1000.0f + flGap, 0.0f));
                pForm->SetDirection(VECTOR(0.0f, p == 0 ? 1.0f : -1.0f, 0.0f));
                m_nSoldiers += aPlan[j].nSoldiers;
            }
        m_pCore->GetPlacementChecker()->Build();
        m_pCore->UpdatePlacementGrid();
        m_pCore->PrepareBattleRun();
        m_pCore->SetRunSystem(true);
        m_pCore->SetGameStateDirect(CCore::GS_RUNNING);
        for (int p = 0; p < 2; ++p)
            for (size_t j = 0; j < aPlan.size(); ++j)
            {
                CCommandItem item;
                item.cmdType = CT_FORMATTACKFORM;
                item.pPlayer = m_pCore->GetPlayer(p);
                item.pSourceForm = m_pCore->GetPlayer(p)->GetForm(static_cast<int>(j));
                item.aTargetForms.Add(m_pCore->GetPlayer(1 - p)->GetForm(static_cast<int>(j)));
                m_pCore->AddCommand(item, __FILE__, __LINE__);
            }
    }

    ~CBenchBattle() { m_pCore->SetBattleNet(nullptr); }

    CBenchBattle(const CBenchBattle&) = delete;
    CBenchBattle& operator=(const CBenchBattle&) = delete;

    bool Step() { return m_world.Step(); }
    bool IsWon() const { return m_pCore->GetGameState() == CCore::GS_PLAYERSONLY; }
    unsigned GameTimeMs() const { return m_world.GameTimeMs(); }
    int Soldiers() const { return m_nSoldiers; }
    int Standing() const { return CountStanding(*m_pCore); }

private:
    CBattleScreen m_screen;
    C_Halo m_net;
    CBenchWorld m_world{m_screen};
    CCore* m_pCore = &m_world.Core();
    int m_nSoldiers = 0;
};

void BM_BattleStep(benchmark::State& state)
{
    const std::vector<SFormPlan> aPlan(10, SFormPlan{SPEARMEN, 100});
    CBenchBattle battle(aPlan, 600.0f);
    // Towards the enemy first, until the fronts meet.
    for (int i = 0; i < 1500; ++i)
        battle.Step();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(battle.Step());
    const double flWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double flGame = static_cast<double>(state.iterations()) * FRAME_MS * 0.001;
    state.SetItemsProcessed(state.iterations() * battle.Soldiers());
    state.counters["us_per_soldier_game_s"] = flWall * 1e6 / (battle.Soldiers() * flGame);
    state.counters["game_s_per_wall_s"] = flGame / flWall;
    state.counters["standing"] = battle.Standing();
}
BENCHMARK(BM_BattleStep)->Unit(benchmark::kMillisecond)->Iterations(200);

// The battle screen of the reference battle: its level load gives the core a flat net of field
// cells reaching well past every form of the set-up, as the map of a battlefield would.
class CReferenceScreen : public ICoreFrameServices
{
public:
    int GetCoreType() const override { return CORE_TYPE_BATTLE; }
    void RenderFrame(bool, int) override {}
    void LoadLevel(const SLevelData&, CMapData* pSetup) override
    {
        constexpr float MARGIN = 2000.0f;
        constexpr float SPACING = 100.0f;
        float flMinX = 0.0f, flMaxX = 0.0f, flMinY = 0.0f, flMaxY = 0.0f;
        for (const SPlayerMapData& player : pSetup->m_aPlayers)
            for (const SFormMapData& form : player.m_aForms)
            {
                flMinX = std::min(flMinX, static_cast<float>(form.m_nPositionX));
                flMaxX = std::max(flMaxX, static_cast<float>(form.m_nPositionX));
                flMinY = std::min(flMinY, static_cast<float>(form.m_nPositionY));
                flMaxY = std::max(flMaxY, static_cast<float>(form.m_nPositionY));
            }
        const int nWidth = static_cast<int>((flMaxX - flMinX + 2 * MARGIN) / SPACING) + 1;
        const int nHeight = static_cast<int>((flMaxY - flMinY + 2 * MARGIN) / SPACING) + 1;
        const float x0 = flMinX - MARGIN, y0 = flMinY - MARGIN;
        const float x1 = x0 + SPACING * static_cast<float>(nWidth - 1);
        const float y1 = y0 + SPACING * static_cast<float>(nHeight - 1);
        m_net.CreateCells(nWidth, nHeight);
        m_net.SetCorner(0, VECTOR(x0, y0, 0.0f));
        m_net.SetCorner(1, VECTOR(x1, y0, 0.0f));
        m_net.SetCorner(2, VECTOR(x0, y1, 0.0f));
        m_net.SetCorner(3, VECTOR(x1, y1, 0.0f));
        m_net.SetBounds(x1 - x0, y1 - y0, x0, x1, y0, y1);
        m_net.UpdateCellSpacingFromBounds();
        for (int r = 0; r < nHeight; ++r)
            for (int c = 0; c < nWidth; ++c)
            {
                MovementVertex* pCell = m_net.GetCellAtColRow(c, r);
                pCell->x = static_cast<short>(x0 + SPACING * static_cast<float>(c));
                pCell->y = static_cast<short>(y0 + SPACING * static_cast<float>(r));
                pCell->height = 0;
                pCell->SetGroundCode(TEREPTIPUS_MEZO);
            }
        m_net.NoteGroundChanged();
        gpCore->SetBattleNet(&m_net);
    }
    void UnloadLevel() override
    {
        if (gpCore && gpCore->GetBattleNet() == &m_net)
            gpCore->SetBattleNet(nullptr);
    }

private:
    C_Halo m_net;
};

// The reference battle's files in a folder of the process's own, made the working folder before
// the core exists: the battle's logs go there, and a benchmark run beside it reads files of its
// own.
class CReferenceFolder
{
public:
    explicit CReferenceFolder(const std::string& sName)
    {
        const std::filesystem::path data(VARANDELS_DATA_DIR);
        const std::filesystem::path work =
            std::filesystem::temp_directory_path() / ("varandels-reference-battle-" + std::to_string(getpid()));
        std::filesystem::create_directories(work / "MAPS");
        std::filesystem::copy(data / "MAPS" / "Reference", work / "MAPS" / "Reference",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(data / "MAPS" / (sName + ".cfg"), work / "MAPS" / (sName + ".cfg"),
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::current_path(work);
    }
};

// The reference battle of the data folder, set up as a level and fought with the orders of its
// system replay.
class CReferenceBattle
{
public:
    explicit CReferenceBattle(const std::string& sName) : m_folder(sName)
    {
        m_nReplayFlags = gReplayFlags;
        gReplayFlags = REPLAY_PLAY_SYSTEM;
        m_bSetUp = m_setup.LoadBattleMapSetup(("MAPS/" + sName + ".cfg").c_str());
        SLevelData level;
        m_bSetUp = m_bSetUp && m_pCore->InitLevel(level, &m_setup, 0);
        if (!m_bSetUp)
            return;
        m_pCore->PrepareBattleRun();
        m_nSoldiers = Standing();
    }

    ~CReferenceBattle()
    {
        m_screen.UnloadLevel();
        gReplayFlags = m_nReplayFlags;
    }

    CReferenceBattle(const CReferenceBattle&) = delete;
    CReferenceBattle& operator=(const CReferenceBattle&) = delete;

    bool IsSetUp() const { return m_bSetUp; }
    bool Step() { return m_world.Step(); }
    // Won: the core declared a winner, or one side has no soldier left in a form that is
    // neither destroyed nor routed. The core declares one only when a player's won flag is set,
    // which no rule of a battle without mission scripts does.
    bool IsWon() const
    {
        if (m_pCore->GetGameState() == CCore::GS_PLAYERSONLY)
            return true;
        for (int p = 0; p < m_pCore->GetPlayerCount(); ++p)
            if (FightingSoldiers(p) == 0)
                return true;
        return false;
    }
    unsigned GameTimeMs() const { return m_world.GameTimeMs(); }
    int Soldiers() const { return m_nSoldiers; }
    int Standing() const { return CountStanding(*m_pCore); }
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

    CReferenceFolder m_folder;
    CReferenceScreen m_screen;
    CMapData m_setup;
    CBenchWorld m_world{m_screen};
    CCore* m_pCore = &m_world.Core();
    BYTE m_nReplayFlags = 0;
    bool m_bSetUp = false;
    int m_nSoldiers = 0;
};

// The reference battle at the scale of the benchmark's argument (1, 2, 4 or 8).
void BM_ReferenceBattle(benchmark::State& state)
{
    constexpr unsigned GAME_LIMIT_MS = 600000;
    const int nScale = static_cast<int>(state.range(0));
    const std::string sName = nScale == 1 ? std::string("Reference") : "Reference" + std::to_string(nScale);
    for (auto _ : state)
    {
        CPeakMemory peak;
        CReferenceBattle battle(sName);
        if (!battle.IsSetUp())
        {
            state.SkipWithError("the reference battle could not be set up");
            break;
        }
        long nSteps = 0;
        const auto start = std::chrono::steady_clock::now();
        bool bWon = false;
        double flLivingSeconds = 0.0;
        const double flCpuStart = ThreadCpuSeconds();
        while (!bWon && battle.GameTimeMs() < GAME_LIMIT_MS && battle.Step())
        {
            // Every 50 steps (a game second): beside them the heap walk and the counts of the
            // sides cost next to nothing.
            if (++nSteps % 50 == 0)
            {
                peak.Sample();
                bWon = battle.IsWon();
                flLivingSeconds += battle.Standing();
            }
        }
        const double flWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double flCpu = ThreadCpuSeconds() - flCpuStart;
        peak.Sample();
        const double flGame = battle.GameTimeMs() * 0.001;
        // The same figure over the thread's own processor time: on a busy machine the wall
        // time also holds the time other processes had the core.
        state.counters["cpu_us_per_soldier_game_s"] = flGame > 0 ? flCpu * 1e6 / (battle.Soldiers() * flGame) : 0.0;
        // The same over the soldiers still living, sampled every game second: battles whose
        // soldiers fall early cost less per soldier they started with.
        state.counters["cpu_us_per_living_soldier_game_s"] = flLivingSeconds > 0 ? flCpu * 1e6 / flLivingSeconds : 0.0;
        state.counters["mean_living"] = flGame > 0 ? flLivingSeconds / flGame : 0.0;
        state.counters["soldiers"] = battle.Soldiers();
        state.counters["steps"] = static_cast<double>(nSteps);
        state.counters["game_s"] = flGame;
        state.counters["ms_per_step"] = nSteps ? flWall * 1000.0 / static_cast<double>(nSteps) : 0.0;
        state.counters["us_per_soldier_game_s"] = flGame > 0 ? flWall * 1e6 / (battle.Soldiers() * flGame) : 0.0;
        state.counters["game_s_per_wall_s"] = flWall > 0 ? flGame / flWall : 0.0;
        state.counters["peak_kb_per_soldier"] = peak.Kilobytes() / battle.Soldiers();
        state.counters["standing"] = battle.Standing();
        state.counters["won"] = bWon ? 1.0 : 0.0;
        // The end state's hash in two exact halves: a change that should not change the battle
        // leaves both as they were.
        const std::uint64_t nHash = battle.StateHash();
        state.counters["hash_hi"] = static_cast<double>(nHash >> 32);
        state.counters["hash_lo"] = static_cast<double>(nHash & 0xffffffffu);
    }
}
BENCHMARK(BM_ReferenceBattle)->Unit(benchmark::kSecond)->Iterations(1)->Arg(1)->Arg(2)->Arg(4)->Arg(8);
} // namespace
