// The fight step of two sides of 1,000 soldiers each (five forms of 200) in melee: time per game step, and per
// soldier through the items rate.

#include "tests/support/MeleeBattle.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int FORMS_PER_SIDE = 5;
constexpr int SOLDIERS_PER_FORM = 200;

void BM_MeleeStep(benchmark::State& state)
{
    CMeleeBattle battle(FORMS_PER_SIDE, SOLDIERS_PER_FORM, 20, 24.0f);
    // Into the melee first: the fronts close and the first blows fall.
    for (int i = 0; i < 100; ++i)
        battle.Step();
    for (auto _ : state)
    {
        battle.Step();
        benchmark::DoNotOptimize(battle.Frame());
    }
    state.SetItemsProcessed(state.iterations() * 2 * FORMS_PER_SIDE * SOLDIERS_PER_FORM);
    state.counters["living"] = static_cast<double>(battle.GetLivingCount(0) + battle.GetLivingCount(1));
}
BENCHMARK(BM_MeleeStep)->Unit(benchmark::kMillisecond)->Iterations(200);
} // namespace
