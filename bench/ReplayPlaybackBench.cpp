// A system replay whose items all fall due at once, played by the core in one frame, and the
// same replay dropped by a load that resumes past all of it: each should cost one pass over the
// items (12,000 and 192,000 items).

#include "system/core/Core.h"
#include "system/core/CoreFrameServices.h"
#include "system/core/GameShell.h"
#include "system/core/commands/CommandTypes.h"
#include "system/core/commands/ReplayIO.h"
#include "system/forces/players/Player.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/time/RandomGenerator.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
class CBattleScreen : public ICoreFrameServices
{
public:
    int GetCoreType() const override { return CORE_TYPE_BATTLE; }
    void RenderFrame(bool, int) override {}
};

// A core of two players with a form each, playing a system replay.
class CReplayBattle
{
public:
    CReplayBattle()
    {
        gpConstArray = &m_constants;
        CRandomGenerator::GetInstance().Restart();
        gpGameShell = &m_shell;
        m_pCore = std::make_unique<CCore>();
        gpCore = m_pCore.get();
        gpCoreFrameServices = &m_screen;
        for (int p = 0; p < 2; ++p)
        {
            m_pCore->AddPlayer(new CPlayer());
            m_pCore->GetPlayer(p)->CreateForm();
        }
        m_pCore->SetGameStateDirect(CCore::GS_RUNNING);
        gReplayFlags = REPLAY_PLAY_SYSTEM;
    }

    ~CReplayBattle()
    {
        gReplayFlags = 0;
        m_pCore.reset();
        gpCore = nullptr;
        gpCoreFrameServices = nullptr;
        gpGameShell = nullptr;
    }

    CReplayBattle(const CReplayBattle&) = delete;
    CReplayBattle& operator=(const CReplayBattle&) = delete;

    // nItems stop orders of player 1's form, all at game time 0.
    void SetReplay(int nItems)
    {
        CReplayIO replay;
        for (int i = 0; i < nItems; ++i)
        {
            CReplayItem item;
            item.io.nPlayer = 1;
            item.io.cmdType = CT_FORMSTOP;
            item.io.idxSourceForm = SFormPlayerIndex(0, 1);
            replay.Add(item);
        }
        m_pCore->SetReplayItems(replay, AArray<CCameraReplayItem>(), AArray<CUIReplayItem>());
    }

    CCore& Core() { return *m_pCore; }

private:
    CConstArray m_constants;
    CGameShell m_shell;
    CBattleScreen m_screen;
    std::unique_ptr<CCore> m_pCore;
};

void BM_SystemReplayAllDueAtOnce(benchmark::State& state)
{
    CReplayBattle battle;
    const int nItems = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        battle.SetReplay(nItems);
        battle.Core().GetCommandQueue().Clear();
        state.ResumeTiming();
        battle.Core().PlayReplay();
        benchmark::DoNotOptimize(battle.Core().GetSystemReplay().GetCount());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * nItems);
}
BENCHMARK(BM_SystemReplayAllDueAtOnce)->Arg(12000)->Arg(192000)->Unit(benchmark::kMillisecond);
} // namespace
