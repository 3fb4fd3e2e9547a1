// Reading outside input that claims more than it holds: a 200 KB battle set-up whose players
// each claim thousands of armies and enemies, a registry file of 30,000 keys and values, and a
// 1 MB clock save whose counters each claim 2^31 samples. Each should cost about one pass over
// its bytes.

#include "platform/win32/Registry.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/MapData.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
std::string BenchPath(const char* pszName)
{
    return std::string("/tmp/bench-hostile-") + std::to_string(getpid()) + "-" + pszName;
}

void WriteText(const std::string& sPath, const std::string& sText)
{
    if (std::FILE* pFile = std::fopen(sPath.c_str(), "wb"))
    {
        std::fwrite(sText.data(), 1, sText.size(), pFile);
        std::fclose(pFile);
    }
}

void BM_HostileSetupFile(benchmark::State& state)
{
    std::string sText = "MapName=MAPS\\Demo.map\nScriptNum=0\nPlayerNum=4000\n";
    // Each player claims 4,000 armies and 4,000 enemies but no line describes one: 16 million
    // armies in all against 8,000 count lines. A loader that made room for every claim would work
    // far beyond the size of the text.
    for (int p = 0; p < 4000; ++p)
        sText += "Player" + std::to_string(p) + "ArmyNum=4000\nPlayer" + std::to_string(p) + "EnemyNum=4000\n";
    const std::string sPath = BenchPath("setup.cfg");
    WriteText(sPath, sText);
    for (auto _ : state)
    {
        CMapData setup;
        benchmark::DoNotOptimize(setup.LoadBattleMapSetup(sPath.c_str()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sText.size()));
    std::remove(sPath.c_str());
}
BENCHMARK(BM_HostileSetupFile)->Unit(benchmark::kMillisecond);

void BM_LargeRegistryFile(benchmark::State& state)
{
    std::string sText;
    // Two shapes in one file: 30,000 keys of one value each, then a single key of 30,000 values,
    // which is the one opened below.
    for (int i = 0; i < 30000; ++i)
        sText += "[Software\\Many\\Key" + std::to_string(i) + "]\n\"V\"=dword:00000001\n";
    // This path must stay the same as the one given to RegOpenKeyEx, or the open finds no such
    // key.
    sText += "[Software\\Kelvane Games\\Varandels\\Options]\n";
    for (int i = 0; i < 30000; ++i)
        sText += "\"Value" + std::to_string(i) + "\"=dword:00000002\n";
    const std::string sPath = BenchPath("registry.ini");
    WriteText(sPath, sText);
    ::setenv("VARANDELS_REGISTRY", sPath.c_str(), 1);
    for (auto _ : state)
    {
        HKEY hKey = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kelvane Games\\Varandels\\Options", 0, KEY_READ, &hKey) ==
            ERROR_SUCCESS)
            RegCloseKey(hKey);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sText.size()));
    ::unsetenv("VARANDELS_REGISTRY");
    // The variable is cleared first, so nothing later in the process is pointed at a deleted file.
    std::remove(sPath.c_str());
}
BENCHMARK(BM_LargeRegistryFile)->Unit(benchmark::kMillisecond);

void BM_HostileClockSave(benchmark::State& state)
{
    // The fields are put by hand in the order CTimeLog::Serialize takes them, so a change to that
    // order has to be made here too.
    CSLMemBuffer out(true, false);
    WriteSerializeMarker(out);
    for (int i = 0; i < 6; ++i)
        out.PutULong(0);
    out.PutBool(false);
    // Claims 2,147,483,647 entries where 35,000 follow.
    out.PutUInt(0x7FFFFFFF);
    for (DWORD nID = 0; nID < 35000; ++nID)
    {
        out.PutBlock(&nID, sizeof(nID));
        for (int i = 0; i < 3; ++i)
            out.PutULong(nID);
        out.PutBool(false);
        out.PutBool(false);
        // Odd ids claim 2,147,483,647 samples and even ids none, yet no sample is written for
        // either: after id 1's claim the next bytes are already id 2's record.
        out.PutUInt(nID % 2 ? 0x7FFFFFFFu : 0u);
    }
    out.Flush();
    for (auto _ : state)
    {
        CSLMemBuffer in(false, false);
        in.SetData(out.GetData(), out.GetLength());
        CTimeLog clock;
        // A CString thrown by the load just ends the pass; an exception of another type would
        // leave the loop.
        try
        {
            clock.Serialize(in);
        }
        catch (const CString&)
        {
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.GetLength()));
}
BENCHMARK(BM_HostileClockSave)->Unit(benchmark::kMillisecond);
} // namespace
