// Any bytes as a saved battle loaded over mission 03's test battle taken mid-battle. The seeds
// are saves of battles taken mid-battle where the computers' AI has armies, fights and its
// tactic going and the missions' scripts hold their armies and locations: the demo battle with
// both sides under their AI, missions 01, 03, 11 and 12 and scenario 0, and every other mission
// once. A save of one battle loads over another's level, so every seed's records are read here.
// A refused load leaves the battle as it stood (the same state hash); a load that succeeds steps
// on for a few frames and then the battle as it stood is loaded back, so every input meets the
// same battle. With VARANDELS_FUZZ_WRITE_SEEDS naming a folder, the seeds are written there first.
#include "tests/support/ScriptBattle.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Twenty seconds in the scripts are at work, and the battle's save, which every load takes again
// to put back on a refusal, is half of what it is a minute in: most of an input's time is saves.
constexpr DWORD FUZZED_MOMENT_MS = 20000;
constexpr int STEPPED_FRAMES = 5;

// A battle of the data folder and the moments of its saves.
struct SSeedBattle
{
    const char* pszName;
    bool bMission;
    std::vector<DWORD> aMomentsMs;
};

const std::vector<SSeedBattle>& SeedBattles()
{
    static const std::vector<SSeedBattle> aBattles = {
        {"Demo", false, {20000, 90000}},
        {"Mission01", true, {60000}},
        {"Mission03", true, {20000}},
        {"Mission11", true, {20000}},
        {"Mission12", true, {20000}},
        {"Scenario0", true, {20000}},
        // The other missions once each, so that every mission's scripts are in a seed.
        {"Mission00", true, {10000}},
        {"Mission02", true, {10000}},
        {"Mission04", true, {10000}},
        {"Mission05", true, {10000}},
        {"Mission06", true, {10000}},
        {"Mission07", true, {10000}},
        {"Mission08", true, {10000}},
        {"Mission09", true, {10000}},
        {"Mission10", true, {10000}},
        {"Mission13", true, {10000}},
        {"Scenario1", true, {10000}},
    };
    return aBattles;
}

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

std::string SeedName(const char* pszBattle, DWORD nMomentMs)
{
    std::string sName = pszBattle;
    for (char& c : sName)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return sName + "-" + std::to_string(nMomentMs / 1000) + "s.sav";
}

// Each battle in turn, alone: the headless scene holds one level.
void WriteSeeds(const std::string& sFolder)
{
    for (const SSeedBattle& seed : SeedBattles())
    {
        CScriptBattle battle;
        if (!(seed.bMission ? battle.StartMission(seed.pszName) : battle.StartBattle(seed.pszName)))
            __builtin_trap();
        for (const DWORD nMoment : seed.aMomentsMs)
        {
            battle.RunUntil(nMoment);
            WriteSeed(sFolder + "/" + SeedName(seed.pszName, nMoment), battle.Save());
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* pszSeeds = std::getenv("VARANDELS_FUZZ_WRITE_SEEDS"))
        WriteSeeds(pszSeeds);
    SFuzzMission& mission = Mission();
    mission.pBattle = std::make_unique<CScriptBattle>();
    CScriptBattle& battle = *mission.pBattle;
    if (!battle.StartMission("Mission03"))
        __builtin_trap();
    battle.RunUntil(FUZZED_MOMENT_MS);
    mission.aStanding = battle.Save();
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
