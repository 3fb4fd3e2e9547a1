// Battles played one after another in one game go as each would go first in a fresh process.
// A child run of this program plays a sequence of battles through the facade, as the host
// does, and writes each battle's state hash every 100 frames; the tests compare a battle's
// hashes after others with its hashes when it is the first battle of a fresh process.

#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "tests/battle/DemoBattleFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
constexpr const char* SEQUENCE_VARIABLE = "VARANDELS_BATTLE_SEQUENCE";
constexpr const char* OUTPUT_VARIABLE = "VARANDELS_BATTLE_SEQUENCE_OUTPUT";
constexpr int FRAMES = 1000;
constexpr int HASH_EVERY = 100;
// Frames after the killing of a battle ending with "!", so its deaths are counted.
constexpr int FRAMES_AFTER_KILLING = 50;

std::vector<std::string> Split(const std::string& sText)
{
    std::vector<std::string> aWords;
    std::istringstream in(sText);
    for (std::string sWord; in >> sWord;)
        aWords.push_back(sWord);
    return aWords;
}

// Every soldier of every side dies, the heroes too: the harshest end a battle can leave to the
// next one.
void KillEveryone()
{
    for (int p = 0; p < gpCore->GetPlayerCount(); ++p)
    {
        CPlayer* pPlayer = gpCore->GetPlayer(p);
        for (int f = 0; f < pPlayer->GetFormCount(); ++f)
        {
            CForm* pForm = pPlayer->GetForm(f);
            for (int u = 0; u < pForm->GetUnitCount(); ++u)
                if (pForm->GetUnit(u)->IsAlive())
                    pForm->GetUnit(u)->Kill();
        }
    }
}

// One battle's hashes: frame, hash.
using CHashes = std::vector<std::pair<int, std::uint64_t>>;

// The hashes of each battle of the sequence played in a fresh process, in the sequence's order.
std::vector<CHashes> PlayInFreshProcess(const std::string& sSequence)
{
    static int nRun = 0;
    const std::string sOutput =
        testing::TempDir() + "battle-sequence-" + std::to_string(::getpid()) + "-" + std::to_string(++nRun) + ".txt";
    std::remove(sOutput.c_str());
    const std::string sProgram = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string sCommand = std::string(SEQUENCE_VARIABLE) + "='" + sSequence + "' " + OUTPUT_VARIABLE + "='" +
                                 sOutput + "' '" + sProgram + "' --gtest_filter=BattleSequenceChild.* > /dev/null 2>&1";
    EXPECT_EQ(std::system(sCommand.c_str()), 0) << sSequence;
    std::vector<CHashes> aBattles;
    std::ifstream in(sOutput);
    for (std::string sLine; std::getline(in, sLine);)
    {
        const std::vector<std::string> aWords = Split(sLine);
        if (aWords.size() == 1)
            aBattles.emplace_back();
        else if (aWords.size() == 2 && !aBattles.empty())
            aBattles.back().emplace_back(std::stoi(aWords[0]), std::stoull(aWords[1], nullptr, 16));
    }
    EXPECT_EQ(aBattles.size(), Split(sSequence).size()) << sSequence;
    std::remove(sOutput.c_str());
    return aBattles;
}

// Each battle alone, once per test program.
const CHashes& Alone(const std::string& sBattle)
{
    static std::map<std::string, CHashes> cache;
    const auto it = cache.find(sBattle);
    if (it != cache.end())
        return it->second;
    const std::vector<CHashes> aBattles = PlayInFreshProcess(sBattle);
    return cache[sBattle] = aBattles.empty() ? CHashes() : aBattles.front();
}

std::string Base(const std::string& sEntry)
{
    return sEntry.back() == '!' ? sEntry.substr(0, sEntry.size() - 1) : sEntry;
}
} // namespace

// The child: plays the sequence that its parent named, or nothing when run by CTest.
class BattleSequenceChild : public CDemoBattleFixture
{
protected:
    void Play(const std::string& sEntry, std::ofstream& out)
    {
        const std::string sBattle = Base(sEntry);
        if (sBattle == "Demo")
            m_facade.RunBattleMap("MAPS\\Demo.cfg", "Demo.KTF", "MAPS\\Demo\\");
        else
            ASSERT_TRUE(m_facade.RunMissionBattle(std::stoi(sBattle.substr(std::strlen("Mission"))))) << sBattle;
        out << sEntry << "\n";
        for (int nFrame = 1; nFrame <= FRAMES; ++nFrame)
        {
            ASSERT_TRUE(m_facade.RunOneFrame()) << sEntry << " frame " << nFrame;
            std::uint64_t nHash = 0;
            if (nFrame % HASH_EVERY == 0 && gpCore->GetStateHash(nHash))
                out << nFrame << " " << std::hex << nHash << std::dec << "\n";
        }
        if (sEntry.back() != '!')
            return;
        KillEveryone();
        for (int nFrame = 0; nFrame < FRAMES_AFTER_KILLING; ++nFrame)
            m_facade.RunOneFrame();
    }
};

TEST_F(BattleSequenceChild, PlaysTheSequenceItIsGiven)
{
    const char* pszSequence = std::getenv(SEQUENCE_VARIABLE);
    const char* pszOutput = std::getenv(OUTPUT_VARIABLE);
    if (!pszSequence || !pszOutput)
        GTEST_SKIP() << "run by the battle sequence tests only";
    CRandomGenerator::GetInstance().Restart();
    ASSERT_TRUE(Construct(""));
    m_facade.SetFrameTime(FRAME_MS);
    m_facade.InitializeMainMenu();
    std::ofstream out(pszOutput);
    for (const std::string& sEntry : Split(pszSequence))
        Play(sEntry, out);
}

// A battle's hashes after others equal its hashes alone, at every 100th frame.
void ExpectEachAsAlone(const std::string& sSequence)
{
    const std::vector<std::string> aEntries = Split(sSequence);
    const std::vector<CHashes> aBattles = PlayInFreshProcess(sSequence);
    for (size_t i = 1; i < aBattles.size() && i < aEntries.size(); ++i)
    {
        const CHashes& alone = Alone(Base(aEntries[i]));
        ASSERT_EQ(aBattles[i].size(), static_cast<size_t>(FRAMES / HASH_EVERY)) << aEntries[i];
        EXPECT_EQ(aBattles[i], alone) << aEntries[i] << " in \"" << sSequence << "\"";
    }
}

class BattleSequence : public testing::TestWithParam<const char*>
{
};

TEST_P(BattleSequence, EachBattleGoesAsItWouldAloneInAFreshProcess)
{
    ExpectEachAsAlone(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Sequences, BattleSequence,
                         testing::Values("Mission01 Demo", "Demo Mission01",
                                         // Every hero of the first one dies: the next starts with whole ones.
                                         "Mission07! Mission10", "Demo! Demo",
                                         // Three orders of five missions.
                                         "Mission03 Mission05 Mission09 Mission11 Mission13",
                                         "Mission13 Mission11 Mission09 Mission05 Mission03",
                                         "Mission09 Mission03 Mission13 Mission05 Mission11",
                                         // Each mission's test battle after the one before it, in the factory's order.
                                         "Mission00 Mission01 Mission02 Mission03 Mission04 Mission05 Mission06",
                                         "Mission06 Mission07 Mission08 Mission09 Mission10 Mission11 Mission12 Mission13"));
