// Saves rewritten as an attacker would, loaded over a running battle whose computer player's
// AI has armies at work: a refused load puts the battle back as it stood, and what the records
// bring in is refused at load time when the battle could not go on with it.

#include "system/ai/battleai/Level0AI.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "tests/support/AIBattle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
class HostileSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_battle.AddVictoryLocation(VECTOR(3000.0f, 3000.0f, 0.0f));
        m_battle.MakeVictoryLocations();
        for (int i = 0; i < 2; ++i)
            m_battle.AddForm(m_pHuman, VECTOR(2000.0f + 1000.0f * static_cast<float>(i), 2000.0f, 0.0f));
        for (int i = 0; i < 3; ++i)
            m_battle.AddForm(m_pComputer, VECTOR(1500.0f + 700.0f * static_cast<float>(i), 3600.0f, 0.0f));
        m_battle.RunFrames(60);
    }

    CAIBattle m_battle;
    CPlayer* m_pHuman = m_battle.AddPlayer(false);
    CPlayer* m_pComputer = m_battle.AddPlayer(true);
    CLevel0AI* m_pAI = m_battle.GiveAI(m_pComputer);
};

struct SRefusedLoad
{
    const char* pszKind;
    // The save as rewritten from the good one.
    std::vector<BYTE> (*pRewrite)(const std::vector<BYTE>&);
};

std::vector<BYTE> CutAt(const std::vector<BYTE>& aSave, size_t nPercent)
{
    return std::vector<BYTE>(aSave.begin(), aSave.begin() + static_cast<long>(aSave.size() * nPercent / 100));
}

// Every kind of refused load leaves a battle that saves and hashes as before the load, and that
// loads its own save again.
TEST_F(HostileSaveTest, ARefusedLoadLeavesTheBattleAsItStoodBefore)
{
    const std::vector<BYTE> aGood = m_battle.Save();
    ASSERT_FALSE(aGood.empty());
    const std::uint64_t nHash = m_battle.StateHash();
    const SRefusedLoad aCases[] = {
        {"cut in the players", [](const std::vector<BYTE>& a) { return CutAt(a, 30); }},
        {"cut in the units", [](const std::vector<BYTE>& a) { return CutAt(a, 55); }},
        {"cut in the AI and scripts", [](const std::vector<BYTE>& a) { return CutAt(a, 80); }},
        {"cut before the scene", [](const std::vector<BYTE>& a) { return CutAt(a, 97); }},
        {"one byte short", [](const std::vector<BYTE>& a) { return std::vector<BYTE>(a.begin(), a.end() - 1); }},
        {"a version from the future",
         [](const std::vector<BYTE>& a) {
             std::vector<BYTE> b = a;
             b[3] = 0x7f;
             return b;
         }},
        {"garbage after the players",
         [](const std::vector<BYTE>& a) {
             std::vector<BYTE> b = a;
             for (size_t i = b.size() * 6 / 10; i < b.size() * 7 / 10; ++i)
                 b[i] = 0xff;
             return b;
         }},
    };
    for (const SRefusedLoad& test : aCases)
    {
        SCOPED_TRACE(test.pszKind);
        EXPECT_FALSE(m_battle.Load(test.pRewrite(aGood)));
        EXPECT_EQ(m_battle.Core().GetGameState(), CCore::GS_QUIT);
        EXPECT_EQ(m_battle.StateHash(), nHash);
        EXPECT_FALSE(m_battle.Save().empty());
    }
    ASSERT_TRUE(m_battle.Load(aGood));
    EXPECT_EQ(m_battle.StateHash(), nHash);
}
} // namespace
