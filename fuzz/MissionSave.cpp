// Any bytes as a saved battle loaded over mission 03's test battle taken mid-battle: the
// computer player's AI is at work with its armies, fights and tactic, and the mission's scripts
// run. A refused load leaves the battle as it stood (the same state hash); a load that succeeds
// steps on for a few frames and then the battle as it stood is loaded back, so every input
// meets the same battle. With VARANDELS_FUZZ_WRITE_SEEDS naming a folder, the seeds (saves of
// the battle at three moments) are written there first.
#include "tests/support/ScriptBattle.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr DWORD SAVE_MOMENTS_MS[] = {20000, 60000, 100000};
constexpr DWORD FUZZED_MOMENT_MS = 60000;
constexpr int STEPPED_FRAMES = 5;

struct SFuzzMission
{
    std::unique_ptr<CScriptBattle> pBattle;
    std::vector<BYTE> aStanding;
    std::uint64_t nStandingHash = 0;
};

// Kept to the end of the process and never destroyed: the battle's teardown would run after
// the static tables it uses are gone.
SFuzzMission& Mission()
{
    static SFuzzMission* pMission = new SFuzzMission();
    return *pMission;
}

void WriteSeed(const std::string& sPath, const std::vector<BYTE>& aSave)
{
    if (std::FILE* pFile = std::fopen(sPath.c_str(), "wb"))
    {
        std::fwrite(aSave.data(), 1, aSave.size(), pFile);
        std::fclose(pFile);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SFuzzMission& mission = Mission();
    mission.pBattle = std::make_unique<CScriptBattle>();
    CScriptBattle& battle = *mission.pBattle;
    if (!battle.StartMission("Mission03"))
        __builtin_trap();
    const char* pszSeeds = std::getenv("VARANDELS_FUZZ_WRITE_SEEDS");
    for (const DWORD nMoment : SAVE_MOMENTS_MS)
    {
        battle.RunUntil(nMoment);
        const std::vector<BYTE> aSave = battle.Save();
        if (pszSeeds)
            WriteSeed(std::string(pszSeeds) + "/mission03-" + std::to_string(nMoment / 1000) + "s.sav", aSave);
        if (nMoment == FUZZED_MOMENT_MS)
            mission.aStanding = aSave;
    }
    if (mission.aStanding.empty() || !battle.Load(mission.aStanding, battle.RealMs()))
        __builtin_trap();
    mission.nStandingHash = battle.Hash();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    SFuzzMission& mission = Mission();
    CScriptBattle& battle = *mission.pBattle;
    const std::vector<BYTE> aInput(pData, pData + nSize);
    if (!battle.Load(aInput, battle.RealMs()))
    {
        if (battle.Hash() != mission.nStandingHash)
            __builtin_trap();
        return 0;
    }
    battle.RunFrames(STEPPED_FRAMES);
    if (!battle.Load(mission.aStanding, battle.RealMs()) || battle.Hash() != mission.nStandingHash)
        __builtin_trap();
    return 0;
}
