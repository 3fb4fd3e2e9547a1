// The fight step of two forms of 1,000 soldiers each in melee: time per game step, and per
// soldier through the items rate.

#include "tests/forces/combat/MeleeBattle.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int SOLDIERS_PER_SIDE = 1000;

void BM_MeleeStep(benchmark::State& state)
{
    CMeleeBattle battle(SOLDIERS_PER_SIDE, 50, 24.0f);
    // Into the melee first: the fronts close and the first blows fall.
    for (int i = 0; i < 100; ++i)
        battle.Step();
    for (auto _ : state)
    {
        battle.Step();
        benchmark::DoNotOptimize(battle.Frame());
    }
    state.SetItemsProcessed(state.iterations() * 2 * SOLDIERS_PER_SIDE);
    state.counters["living"] =
        static_cast<double>(battle.Form(0)->GetLivingUnitCount() + battle.Form(1)->GetLivingUnitCount());
}
BENCHMARK(BM_MeleeStep)->Unit(benchmark::kMillisecond)->Iterations(200);
} // namespace
