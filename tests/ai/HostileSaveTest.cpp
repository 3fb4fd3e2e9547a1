// Saves rewritten as an attacker would, loaded over a running battle whose computer player's
// AI has armies at work: a refused load puts the battle back as it stood, and what the records
// bring in is refused at load time when the battle could not go on with it.

#include "system/ai/battleai/Level0AI.h"
#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "tests/support/AIBattle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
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

// A network battle's save is not packed: its numbers stand in it byte for byte.
std::vector<BYTE> UnpackedSave(CAIBattle& battle)
{
    gpGameShell->SetNetworkRole(NR_HOST);
    std::vector<BYTE> aSave = battle.Save();
    gpGameShell->SetNetworkRole(NR_NONE);
    return aSave;
}

// Every place where the four bytes stand, written over with the other four; how many there were.
template <typename T, typename U> int ReplaceAll(std::vector<BYTE>& aSave, T from, U to)
{
    static_assert(sizeof(T) == 4 && sizeof(U) == 4);
    BYTE aFrom[4];
    BYTE aTo[4];
    std::memcpy(aFrom, &from, 4);
    std::memcpy(aTo, &to, 4);
    int nCount = 0;
    for (auto it = std::search(aSave.begin(), aSave.end(), aFrom, aFrom + 4); it != aSave.end();
         it = std::search(it + 4, aSave.end(), aFrom, aFrom + 4), ++nCount)
        std::copy(aTo, aTo + 4, it);
    return nCount;
}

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

// Forms standing at places no other value of the battle has, so that the save's floats of
// their places and of the distance between them can be told apart and rewritten.
class HostileFloatsTest : public ::testing::Test
{
protected:
    static constexpr float PLACE_X = 1234.5f;
    static constexpr float DISTANCE = 777.25f;

    void SetUp() override
    {
        m_battle.AddForm(m_pHuman, VECTOR(PLACE_X, 2000.0f, 0.0f));
        m_battle.AddForm(m_pHuman, VECTOR(PLACE_X + DISTANCE, 2000.0f, 0.0f));
        m_battle.AddForm(m_pComputer, VECTOR(4000.0f, 4500.0f, 0.0f));
        m_battle.Core().SetAIEnabled(false);
        m_battle.RunFrames(3);
    }

    CAIBattle m_battle;
    CPlayer* m_pHuman = m_battle.AddPlayer(false);
    CPlayer* m_pComputer = m_battle.AddPlayer(true);
};

// A place or a distance that is no number, infinite or beyond any battle fails the load, with
// the battle left as it was.
TEST_F(HostileFloatsTest, ANonFiniteOrHugeFloatFailsTheLoad)
{
    const std::vector<BYTE> aGood = UnpackedSave(m_battle);
    const std::uint64_t nHash = m_battle.StateHash();
    const struct
    {
        const char* pszWhat;
        float fValue;
    } aFields[] = {{"a soldier's and its form's place", PLACE_X}, {"a form's distance to another", DISTANCE}};
    for (const auto& field : aFields)
        for (const float fBad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(), 1e30f})
        {
            SCOPED_TRACE(std::string(field.pszWhat) + " " + std::to_string(fBad));
            std::vector<BYTE> aBad = aGood;
            ASSERT_GT(ReplaceAll(aBad, field.fValue, fBad), 0);
            EXPECT_FALSE(m_battle.Load(aBad));
            EXPECT_EQ(m_battle.StateHash(), nHash);
        }
    EXPECT_TRUE(m_battle.Load(aGood));
}

// The AI's step counter and next army id grow by one a step or an army: a save with one beyond
// what a battle reaches fails the load, one within it loads.
TEST_F(HostileSaveTest, TheAIsCountersAreBounded)
{
    const std::vector<BYTE> aGood = UnpackedSave(m_battle);
    const std::string sStatus(m_pAI->GetStateInfo(0).GetString());
    const auto it = std::search(aGood.begin(), aGood.end(), sStatus.begin(), sStatus.end());
    ASSERT_NE(it, aGood.end());
    const size_t nStatus = static_cast<size_t>(it - aGood.begin());
    const size_t nFrameAt = nStatus - 8;
    const size_t nIdAt = nStatus + sStatus.size();
    const struct
    {
        const char* pszCase;
        size_t nAt;
        int nValue;
        bool bLoads;
    } aCases[] = {
        {"step counter at the bound", nFrameAt, 1 << 30, true},
        {"step counter at the top of an int", nFrameAt, INT_MAX, false},
        {"negative step counter", nFrameAt, -1, false},
        {"next army id at the bound", nIdAt, 1 << 30, true},
        {"next army id at the top of an int", nIdAt, INT_MAX, false},
        {"negative next army id", nIdAt, -5, false},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszCase);
        std::vector<BYTE> aSave = aGood;
        std::memcpy(&aSave[c.nAt], &c.nValue, 4);
        EXPECT_EQ(m_battle.Load(aSave), c.bLoads);
        if (!c.bLoads)
        {
            EXPECT_NE(m_battle.Log().find("Serialization error -  Level0AI::"), std::string::npos);
        }
        ASSERT_TRUE(m_battle.Load(aGood));
    }
}

// A unite after deaths: each form keeps its soldiers within its formation's slots, so the save
// after it loads.
TEST(HostileUnite, AUniteAfterDeathsKeepsBothFormsWithinTheirSlots)
{
    CAIBattle battle;
    CPlayer* pHuman = battle.AddPlayer(false);
    battle.AddPlayer(true);
    SAIFormSpec spec;
    spec.nSoldiers = 48;
    CForm* pKeeper = battle.AddForm(pHuman, VECTOR(2000.0f, 2000.0f, 0.0f), spec);
    CForm* pGiver = battle.AddForm(pHuman, VECTOR(2300.0f, 2000.0f, 0.0f), spec);
    ASSERT_LE(pKeeper->GetSlotCount(), 48);
    for (int i = 1; i <= 10; ++i)
        pKeeper->GetUnit(i)->Kill();
    for (int i = 0; i < 5; ++i)
        pGiver->GetUnit(i)->Kill();
    battle.RunFrames(2);
    pKeeper->UniteWith(pGiver);
    for (CForm* pForm : {pKeeper, pGiver})
        EXPECT_LE(pForm->GetUnitCount(), pForm->GetSlotCount());
    EXPECT_EQ(pKeeper->GetUnitCount() + pGiver->GetUnitCount(), 96);
    // The keeper's dead traded places with the giver's living, so it is full of the living.
    EXPECT_EQ(pKeeper->GetLivingUnitCount(), pKeeper->GetUnitCount());
    EXPECT_GT(pKeeper->GetLivingUnitCount(), 38);
    battle.RunFrames(2);
    const std::vector<BYTE> aSave = battle.Save();
    ASSERT_FALSE(aSave.empty());
    const std::uint64_t nHash = battle.StateHash();
    EXPECT_TRUE(battle.Load(aSave)) << battle.Log().substr(battle.Log().size() - 400);
    EXPECT_EQ(battle.StateHash(), nHash);
}
} // namespace
