// The peak heap of loading a map file, over the file's size and over its unpacked size: the
// loader should hold the file's bytes, its unpacked form and what it builds from them, and no
// whole extra copy of either.

#include "engine/scene/HeadlessPresentation.h"
#include "engine/terrain/Terrain.h"
#include "system/battlenet/Halo.h"
#include "system/battlenet/Rock.h"
#include "system/core/GameShell.h"
#include "system/core/LevelData.h"
#include "system/foundation/files/CryptedFile.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <filesystem>

// Every allocation of the process passes through these, so the peak of the heap in use is seen
// exactly, whichever part of the loader (or of the libraries below it) asks.
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void* __libc_memalign(std::size_t, std::size_t);
extern "C" void __libc_free(void*);

namespace
{
std::atomic<long long> gnInUse{0};
std::atomic<long long> gnPeak{0};

void Count(long long nDelta)
{
    const long long nNow = gnInUse.fetch_add(nDelta, std::memory_order_relaxed) + nDelta;
    long long nPeak = gnPeak.load(std::memory_order_relaxed);
    while (nNow > nPeak && !gnPeak.compare_exchange_weak(nPeak, nNow, std::memory_order_relaxed))
    {
    }
}

long long SizeOf(void* p)
{
    return p ? static_cast<long long>(malloc_usable_size(p)) : 0;
}
} // namespace

extern "C" void* malloc(std::size_t n)
{
    void* p = __libc_malloc(n);
    Count(SizeOf(p));
    return p;
}

extern "C" void* calloc(std::size_t n, std::size_t nSize)
{
    void* p = __libc_calloc(n, nSize);
    Count(SizeOf(p));
    return p;
}

extern "C" void* realloc(void* pOld, std::size_t n)
{
    const long long nOld = SizeOf(pOld);
    void* p = __libc_realloc(pOld, n);
    if (p || n == 0)
        Count(SizeOf(p) - nOld);
    return p;
}

extern "C" void* aligned_alloc(std::size_t nAlign, std::size_t n)
{
    void* p = __libc_memalign(nAlign, n);
    Count(SizeOf(p));
    return p;
}

extern "C" int posix_memalign(void** pp, std::size_t nAlign, std::size_t n)
{
    void* p = __libc_memalign(nAlign, n);
    if (!p)
        return ENOMEM;
    Count(SizeOf(p));
    *pp = p;
    return 0;
}

extern "C" void free(void* p)
{
    Count(-SizeOf(p));
    __libc_free(p);
}

namespace
{
// The heap's peak above what was in use when it was made.
class CPeakScope
{
public:
    CPeakScope() : m_nStart(gnInUse.load())
    {
        gnPeak.store(m_nStart);
    }
    double Bytes() const { return static_cast<double>(gnPeak.load() - m_nStart); }
    double InUse() const { return static_cast<double>(gnInUse.load() - m_nStart); }

private:
    long long m_nStart;
};

// The demo map's unpacked size, as the loader holds it once read.
double UnpackedBytes(const std::filesystem::path& map)
{
    CCryptedFile file;
    if (!file.Open(map.string().c_str(), 1, 1, 1))
        return 0.0;
    const double nSize = file.GetSize();
    file.Close();
    return nSize;
}

void BM_MapLoadPeak(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::path(VARANDELS_DATA_DIR) / "MAPS" / "Demo";
    const std::filesystem::path map = folder / "Demo.KTF";
    CGameShell shell;
    gpGameShell = &shell;
    SLevelData level;
    level.HaloPath = (folder.string() + "/").c_str();
    level.HaloFileName = "Demo.KTF";
    double flPeak = 0.0;
    double flKept = 0.0;
    for (auto _ : state)
    {
        CPeakScope peak;
        {
            CHeadlessPresentation presentation;
            presentation.LoadLevel(level, nullptr);
            flKept = std::max(flKept, peak.InUse());
        }
        flPeak = std::max(flPeak, peak.Bytes());
    }
    gpGameShell = nullptr;
    const double flFile = static_cast<double>(std::filesystem::file_size(map));
    const double flUnpacked = UnpackedBytes(map);
    state.counters["file_kb"] = flFile / 1024.0;
    state.counters["unpacked_kb"] = flUnpacked / 1024.0;
    state.counters["peak_kb"] = flPeak / 1024.0;
    // What the loaded level keeps: the peak less this is what the load held only for a while.
    state.counters["kept_kb"] = flKept / 1024.0;
    state.counters["peak_per_file"] = flPeak / flFile;
    state.counters["peak_per_unpacked"] = flUnpacked > 0 ? flPeak / flUnpacked : 0.0;
}
BENCHMARK(BM_MapLoadPeak)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
