#include "system/foundation/time/SpeedMeter.h"

#include <benchmark/benchmark.h>

// Timing a slot: one counter read at each end and a map lookup.
static void BM_TimeOneSlot(benchmark::State& state)
{
    CSpeedMeter& meter = CSpeedMeter::GetInstance();
    meter.Reset();
    for (auto _ : state)
    {
        SSpeedMeterTimer timer(SPEEDMETER_UPDATE);
        timer.Stop();
    }
    benchmark::DoNotOptimize(meter.GetSlot(SPEEDMETER_UPDATE)->nAccumulated);
}
BENCHMARK(BM_TimeOneSlot);
