// Throughput of the memory stream: the path of every save, replay item and network packet.

#include "system/foundation/stream/SaveLoadBuffer.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Times CSLMemBuffer storing integers, strings and blocks, and loading integers back, once raw and
// once packed as the registered argument selects. The storing benchmarks build a new buffer inside
// the timed loop, so construction, growth and the final flush count towards the result. The
// loading benchmark fills its source once, before timing starts. The byte totals count the values
// handed in, not the length of the resulting stream.
constexpr int kValues = 1 << 16;

void PutULong(benchmark::State& state)
{
    const bool bPacked = state.range(0) != 0;
    for (auto _ : state)
    {
        CSLMemBuffer out(true, bPacked);
        out.SetGrowStep(CSLMemBuffer::SAVE_GROW_STEP);
        // The multiplier is odd, so no two values of i give the same number, and the stream sees
        // large values as well as small ones.
        for (int i = 0; i < kValues; ++i)
            out.PutULong(static_cast<ULONG>(i) * 2654435761u);
        out.Flush();
        benchmark::DoNotOptimize(out.GetData());
        // SetBytesProcessed replaces the total, so each pass adds to the previous one: 4 * 65536 =
        // 262144 bytes.
        state.SetBytesProcessed(state.bytes_processed() + 4ll * kValues);
    }
}

void GetULong(benchmark::State& state)
{
    const bool bPacked = state.range(0) != 0;
    CSLMemBuffer out(true, bPacked);
    for (int i = 0; i < kValues; ++i)
        out.PutULong(static_cast<ULONG>(i) * 2654435761u);
    out.Flush();
    for (auto _ : state)
    {
        // A new reader for each pass starts at the first value again; its packed flag must match
        // the writer's.
        CSLMemBuffer in(false, bPacked);
        in.SetData(out.GetData(), out.GetLength());
        ULONG nValue = 0;
        for (int i = 0; i < kValues; ++i)
            in.GetULong(nValue);
        benchmark::DoNotOptimize(nValue);
        state.SetBytesProcessed(state.bytes_processed() + 4ll * kValues);
    }
}

void PutString(benchmark::State& state)
{
    const bool bPacked = state.range(0) != 0;
    const CString sName("Sereg_Lovassag_12");
    for (auto _ : state)
    {
        CSLMemBuffer out(true, bPacked);
        out.SetGrowStep(CSLMemBuffer::SAVE_GROW_STEP);
        // A leading bit keeps the text unaligned in packed mode, as it is inside saves.
        out.PutBool(true);
        for (int i = 0; i < kValues / 4; ++i)
            out.PutString(sName);
        out.Flush();
        benchmark::DoNotOptimize(out.GetData());
        // The text has 17 characters, so a pass counts 17 * 16384 = 278528 bytes; the leading bit
        // is left out.
        state.SetBytesProcessed(state.bytes_processed() + static_cast<long long>(sName.GetLength()) * (kValues / 4));
    }
}

void PutBlock(benchmark::State& state)
{
    const bool bPacked = state.range(0) != 0;
    const std::vector<BYTE> aBlock(4096, 0x5A);
    for (auto _ : state)
    {
        CSLMemBuffer out(true, bPacked);
        out.SetGrowStep(CSLMemBuffer::SAVE_GROW_STEP);
        for (int i = 0; i < 256; ++i)
            out.PutBlock(aBlock.data(), static_cast<UINT>(aBlock.size()));
        out.Flush();
        benchmark::DoNotOptimize(out.GetData());
        state.SetBytesProcessed(state.bytes_processed() + 256ll * 4096);
    }
}
} // namespace

// The results are labelled packed:0 and packed:1.
BENCHMARK(PutULong)->Arg(0)->Arg(1)->ArgName("packed");
BENCHMARK(GetULong)->Arg(0)->Arg(1)->ArgName("packed");
BENCHMARK(PutString)->Arg(0)->Arg(1)->ArgName("packed");
BENCHMARK(PutBlock)->Arg(0)->Arg(1)->ArgName("packed");
