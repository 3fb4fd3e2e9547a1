/*
 * Seeds, draws from, restarts and saves the process-wide random generator, and compares the
 * results with numbers worked out by hand. A channel is its own linear congruential state, so a
 * test seeds one, draws from it and then checks the numbers drawn or the state left behind. The
 * generator is one shared object, so the fixture restarts it around each of its tests, which gives
 * them six channels at state 0. The save tests write the channels to a memory buffer, change the
 * generator and load it back.
 */
#include "system/foundation/time/RandomGenerator.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The process-wide generator, restarted for each test.
class RandomGeneratorTest : public ::testing::Test
{
protected:
    RandomGeneratorTest() : m_random(CRandomGenerator::GetInstance()) { m_random.Restart(); }
    // The restart on the way out keeps seeds and extra channels from leaking into tests that do
    // not use this fixture.
    ~RandomGeneratorTest() override { m_random.Restart(); }

    std::vector<int> Draw(BYTE nChannel, int nCount)
    {
        std::vector<int> values;
        for (int i = 0; i < nCount; ++i)
            values.push_back(m_random.Next(nChannel));
        return values;
    }

    CRandomGenerator& m_random;
};
} // namespace

TEST_F(RandomGeneratorTest, ChannelsFollowTheLinearCongruentialRule)
{
    // From state 1 the first step gives 214013 + 2531011 = 2745024, and its bits from 16 up make
    // 41. From state 0 only 2531011 is left, which makes 38.
    m_random.SetSeed(0, 1);
    EXPECT_EQ(Draw(0, 3), (std::vector<int>{41, 18467, 6334}));
    m_random.SetSeed(0, 0);
    EXPECT_EQ(Draw(0, 3), (std::vector<int>{38, 7719, 21238}));
    // state = state * 214013 + 2531011 mod 2^32 from a state with the top bit set
    m_random.SetSeed(3, static_cast<int>(0x80000000u));
    // The odd multiplier keeps the top bit, so the new state is 0x80269EC3. Shifted by 16 that is
    // 0x8026, and the mask drops the top bit and leaves 38.
    EXPECT_EQ(m_random.Next(3), static_cast<int>(((0x80000000u * 214013u + 2531011u) >> 16) & 0x7FFF));
}

TEST_F(RandomGeneratorTest, ChannelsAreIndependent)
{
    m_random.SetSeed(0, 1);
    for (BYTE nChannel = 1; nChannel < CRandomGenerator::CHANNEL_COUNT; ++nChannel)
    {
        Draw(nChannel, 5);
        m_random.RandFloat(nChannel, 3.0f, __FILE__, __LINE__);
    }
    EXPECT_EQ(m_random.GetState(0), 1);
    EXPECT_EQ(m_random.Next(0), 41);
}

TEST_F(RandomGeneratorTest, RestartAndNewChannels)
{
    // Channel 9 exists only because it was seeded and channel 2 has moved off 0, so Restart has
    // one channel to drop and one to put back.
    m_random.SetSeed(9, 5);
    m_random.Next(2);
    m_random.Restart();
    EXPECT_EQ(m_random.GetChannelCount(), 6);
    EXPECT_FALSE(m_random.HasChannel(9));
    for (BYTE nChannel = 0; nChannel < 6; ++nChannel)
        EXPECT_EQ(m_random.GetState(nChannel), 0);
    m_random.SetSeed(200, 1);
    EXPECT_EQ(m_random.Next(200), 41);
}

// Whatever was drawn since the game was seeded (a roster built, a battle played), every level
// starts its simulation channel from the seed; the other channels go on.
TEST_F(RandomGeneratorTest, EveryLevelStartsTheSimulationChannelFromTheLastSeed)
{
    m_random.SeedAll(7);
    Draw(0, 4);
    Draw(1, 2);
    m_random.RestartSimulationChannel();
    EXPECT_EQ(m_random.GetState(0), 7);
    const std::vector<int> first = Draw(0, 3);
    m_random.RestartSimulationChannel();
    EXPECT_EQ(Draw(0, 3), first);
    // SeedAll gave channel 1 the same 7, but its two draws must survive the restart of channel 0.
    EXPECT_NE(m_random.GetState(1), 7);

    m_random.SeedAll(9);
    Draw(0, 1);
    m_random.RestartSimulationChannel();
    EXPECT_EQ(m_random.GetState(0), 9);
    // Restart also forgets the seed 9, so the simulation channel then goes back to 0.
    m_random.Restart();
    Draw(0, 1);
    m_random.RestartSimulationChannel();
    EXPECT_EQ(m_random.GetState(0), 0);
}

TEST_F(RandomGeneratorTest, ChannelNeverMadeYieldsZeroAndStaysAbsent)
{
    EXPECT_EQ(m_random.Next(77), 0);
    EXPECT_EQ(m_random.RandInt(77, 10, __FILE__, __LINE__), 0);
    EXPECT_FALSE(m_random.HasChannel(77));
}

TEST_F(RandomGeneratorTest, DrawsScaleTheFraction)
{
    m_random.SetSeed(0, 1);
    EXPECT_EQ(m_random.RandInt(0, 10, __FILE__, __LINE__), 0); // 41 / 32768 * 10 < 1
    EXPECT_EQ(m_random.RandInt(0, 10, __FILE__, __LINE__), 5); // 18467 / 32768 * 10 = 5.6

    m_random.SetSeed(0, 1);
    // The cut to an integer comes after the lower bound is added: 41 / 32768 * 20 - 10 = -9.97,
    // cut toward zero to -9. Cutting before adding would give -10.
    EXPECT_EQ(m_random.RandRange(0, -10, 10, __FILE__, __LINE__), -9);
    EXPECT_EQ(m_random.RandRange(0, -10, 10, __FILE__, __LINE__), 1);
    EXPECT_EQ(m_random.RandRange(0, -10, 10, __FILE__, __LINE__), -6);

    // Two channels with the same seed draw the same number, so only the swapped bounds could make
    // the results differ.
    m_random.SetSeed(1, 1);
    m_random.SetSeed(2, 1);
    EXPECT_EQ(m_random.RandRange(1, 10, 0, __FILE__, __LINE__),
              m_random.RandRange(2, 0, 10, __FILE__, __LINE__));

    m_random.SetSeed(0, 1);
    EXPECT_EQ(m_random.RandUInt(0, 1000u, __FILE__, __LINE__), 1u); // 41 / 32768 * 1000 = 1.25
    EXPECT_FLOAT_EQ(m_random.RandFloat(0, 2.0f, __FILE__, __LINE__), static_cast<float>(2.0 * 18467 / 32768));
    EXPECT_FLOAT_EQ(m_random.RandFloatRange(0, 5.0f, 1.0f, __FILE__, __LINE__),
                    static_cast<float>(1.0 + 4.0 * 6334 / 32768));
}

TEST_F(RandomGeneratorTest, EmptyRangesDoNotDraw)
{
    m_random.SetSeed(0, 1);
    EXPECT_EQ(m_random.RandInt(0, 0, __FILE__, __LINE__), 0);
    EXPECT_EQ(m_random.RandInt(0, -5, __FILE__, __LINE__), 0);
    EXPECT_EQ(m_random.RandRange(0, 7, 7, __FILE__, __LINE__), 7);
    EXPECT_EQ(m_random.RandUInt(0, 0u, __FILE__, __LINE__), 0u);
    EXPECT_EQ(m_random.RandFloat(0, -1.0f, __FILE__, __LINE__), 0.0f);
    EXPECT_EQ(m_random.RandFloat(0, 0.0f, __FILE__, __LINE__), 0.0f);
    EXPECT_EQ(m_random.RandFloatRange(0, 2.5f, 2.5f, __FILE__, __LINE__), 2.5f);
    // A state still at 1 shows that no draw was made; an extra one would shift the later numbers
    // of the channel.
    EXPECT_EQ(m_random.GetState(0), 1);
}

TEST_F(RandomGeneratorTest, ExtremeBoundsStayInRange)
{
    m_random.SetSeed(0, 1);
    for (int i = 0; i < 100; ++i)
    {
        // The span is 2^32 - 1, more than an int holds. The largest fraction is 32767 / 32768, so
        // the highest result stays about 131072 below INT32_MAX.
        const int n = m_random.RandRange(0, INT32_MIN, INT32_MAX, __FILE__, __LINE__);
        EXPECT_LT(n, INT32_MAX);
    }
}

TEST_F(RandomGeneratorTest, PackedStoreWritesCountThenBytePairs)
{
    for (BYTE nChannel = 0; nChannel < 6; ++nChannel)
        m_random.SetSeed(nChannel, 0x01020304 * (nChannel + 1));
    CSLMemBuffer out(true, true);
    m_random.Serialize(out);
    out.Flush();

    CSLMemBuffer in(false, true);
    in.SetData(out.GetData(), out.GetLength());
    UINT nCount = 0;
    ASSERT_TRUE(in.GetUInt(nCount));
    EXPECT_EQ(nCount, 6u);
    for (BYTE nChannel = 0; nChannel < 6; ++nChannel)
    {
        BYTE nID = 0xFF;
        BYTE aState[4] = {};
        ASSERT_TRUE(in.GetBlock(&nID, 1));
        ASSERT_TRUE(in.GetBlock(aState, 4));
        EXPECT_EQ(nID, nChannel);
        const DWORD nState = 0x01020304u * (nChannel + 1u);
        // The low byte comes first: channel 0 holds 0x01020304, so its first byte is 4 and its
        // last is 1.
        EXPECT_EQ(aState[0], static_cast<BYTE>(nState));
        EXPECT_EQ(aState[3], static_cast<BYTE>(nState >> 24));
    }
    EXPECT_LT(in.GetRemainingBits(), 8u);
}

TEST_F(RandomGeneratorTest, SaveRoundTripRestoresEveryChannel)
{
    m_random.SetSeed(0, 123456);
    m_random.SetSeed(40, -7);
    Draw(1, 3);
    CSLMemBuffer out(true, false);
    m_random.Serialize(out);
    out.Flush();
    // Drawn after the save, so a loaded generator has to give these same numbers next.
    const std::vector<int> expected = Draw(0, 4);
    const int nState40 = m_random.GetState(40);

    m_random.Restart();
    // Not in the save: loading has to replace the channels, leaving 6 + 1 = 7, and not add to
    // them.
    m_random.SetSeed(90, 1);
    CSLMemBuffer in(false, false);
    in.SetData(out.GetData(), out.GetLength());
    m_random.Serialize(in);
    EXPECT_EQ(m_random.GetChannelCount(), 7);
    EXPECT_FALSE(m_random.HasChannel(90));
    EXPECT_EQ(m_random.GetState(40), nState40);
    EXPECT_EQ(Draw(0, 4), expected);
}

TEST_F(RandomGeneratorTest, BrokenLoadFailsAndKeepsTheGenerator)
{
    CSLMemBuffer out(true, false);
    m_random.Serialize(out);
    out.Flush();
    const std::vector<BYTE> whole(out.GetData(), out.GetData() + out.GetLength());
    // The count, then two whole pairs and part of the third.
    const size_t nCut = 4 + 2 * (5 + 2 * 4) + 3;
    // A block is a four-byte size and its data, so a pair takes 13 bytes. The cut at 33 falls
    // inside the first size of the third pair.
    ASSERT_GT(whole.size(), nCut);
    std::vector<BYTE> garbled = whole;
    garbled[4] = 2; // the first identifier's block size
    const struct
    {
        const char* pszCase;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"empty", {}},
        {"truncated", std::vector<BYTE>(whole.begin(), whole.begin() + static_cast<long>(nCut))},
        {"garbled block size", garbled},
        {"count past the end", {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const auto& c : cases)
    {
        m_random.Restart();
        m_random.SetSeed(90, 12345);
        CSLMemBuffer in(false, false);
        in.SetData(c.bytes.data(), static_cast<ULONG>(c.bytes.size()));
        try
        {
            m_random.Serialize(in);
            ADD_FAILURE() << c.pszCase << ": no failure reported";
        }
        catch (const CString& sText)
        {
            EXPECT_EQ(CString(sText).Find("RandomGenerator.cpp::"), 0) << c.pszCase << ": " << sText.GetString();
        }
        // The six standard channels and channel 90. A load that wrote straight into the generator
        // would have changed them before the truncated case failed.
        EXPECT_EQ(m_random.GetChannelCount(), 7) << c.pszCase;
        EXPECT_EQ(m_random.GetState(90), 12345) << c.pszCase;
        EXPECT_EQ(m_random.GetState(0), 0) << c.pszCase;
    }
}

TEST(RandomGeneratorInstanceTest, FirstUseMakesSixChannels)
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    EXPECT_EQ(&random, &CRandomGenerator::GetInstance());
    for (BYTE nChannel = 0; nChannel < 6; ++nChannel)
        EXPECT_TRUE(random.HasChannel(nChannel));
}
