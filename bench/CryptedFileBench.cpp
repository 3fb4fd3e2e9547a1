// The whole-file stream's hot paths: typed writes into the growing buffer, typed and line
// reads from memory, and a zipped, encrypted save and load of a 1 MB record file.

#include "system/foundation/files/CryptedFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace
{
constexpr int kValues = 1 << 18; // 1 MB of ints

// The process id in the name keeps two runs of the benchmark at once from writing over each
// other's files.
std::string BenchPath(const char* pszName)
{
    return std::string("/tmp/bench-crypted-") + std::to_string(getpid()) + "-" + pszName;
}

void WriteRecords(const std::string& sPath, BYTE bEncrypt, BYTE bZip)
{
    CCryptedFile file;
    file.Open(sPath.c_str(), 0, bEncrypt, bZip);
    // The mask makes the values repeat every 4,096 ints (4096 is written as 0 again), which gives
    // the zip step something to shrink.
    for (int i = 0; i < kValues; ++i)
        file.WriteInt(i & 0xFFF);
    file.Close();
}

void BM_TypedWrites(benchmark::State& state)
{
    const std::string sPath = BenchPath("write.bin");
    for (auto _ : state)
    {
        CCryptedFile file;
        file.Open(sPath.c_str(), 0);
        for (int i = 0; i < kValues; ++i)
            file.WriteInt(i);
        benchmark::DoNotOptimize(file.GetSize());
        file.Close();
    }
    std::remove(sPath.c_str());
    state.SetBytesProcessed(state.iterations() * kValues * 4);
}

void BM_TypedReads(benchmark::State& state)
{
    const std::string sPath = BenchPath("read.bin");
    // Saved once before the loop with both flags off, so the passes time no zip or encryption.
    WriteRecords(sPath, 0, 0);
    for (auto _ : state)
    {
        CCryptedFile file;
        file.Open(sPath.c_str(), 1);
        // The masked values keep the sum within an int: 64 runs of 0 to 4095 add up to
        // 536,739,840, where the unmasked 0 to 262,143 would pass its range.
        int nSum = 0;
        for (int i = 0; i < kValues; ++i)
            nSum += file.GetInt();
        benchmark::DoNotOptimize(nSum);
    }
    std::remove(sPath.c_str());
    state.SetBytesProcessed(state.iterations() * kValues * 4);
}

void BM_LineReads(benchmark::State& state)
{
    const std::string sPath = BenchPath("lines.txt");
    {
        // The block ends the writer's life before the loop opens the same path to read; there is
        // no explicit Close here.
        CCryptedFile file;
        file.Open(sPath.c_str(), 0);
        for (int i = 0; i < 20000; ++i)
            file.Printf("Key%05d=some value of a setting %d\n", i, i);
    }
    for (auto _ : state)
    {
        CCryptedFile file;
        file.Open(sPath.c_str(), 1);
        char szLine[1000];
        int nLines = 0;
        // The longest line written has 38 characters, so the limit of 999 splits none.
        while (!file.IsEOF())
            nLines += file.ReadLine(szLine, 999) > 0;
        benchmark::DoNotOptimize(nLines);
    }
    std::remove(sPath.c_str());
}

void BM_ZippedEncryptedRoundTrip(benchmark::State& state)
{
    const std::string sPath = BenchPath("packed.bin");
    for (auto _ : state)
    {
        // The save is inside the loop, so a pass covers both directions, while the byte count
        // below takes the 1 MB once.
        WriteRecords(sPath, 1, 1);
        CCryptedFile file;
        file.Open(sPath.c_str(), 1);
        benchmark::DoNotOptimize(file.GetSize());
    }
    std::remove(sPath.c_str());
    state.SetBytesProcessed(state.iterations() * kValues * 4);
}
} // namespace

BENCHMARK(BM_TypedWrites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypedReads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineReads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZippedEncryptedRoundTrip)->Unit(benchmark::kMillisecond);
