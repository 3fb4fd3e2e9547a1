#include "system/battlenet/Halo.h"
#include "tests/support/NetFixtures.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace
{

// A flat 10 x 10 net at height 0, spacing 100, pick step 50.
class HaloPickTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MakeRegularNet(m_net, 10, 10, 100.0f);
        m_net.SetPickStep(50);
    }
    int Pick(const VECTOR& vOrigin, const VECTOR& vDirection, bool* pHit = nullptr)
    {
        MovementVertex* pCell = nullptr;
        const bool bHit = m_net.PickCell(vOrigin, vDirection, pCell);
        if (pHit)
            *pHit = bHit;
        int nIndex = -1;
        m_net.GetCellIndexOf(pCell, nIndex);
        return nIndex;
    }
    C_Halo m_net;
};

TEST_F(HaloPickTest, PicksTheHitCellNearestToTheStart)
{
    struct SCase
    {
        VECTOR vOrigin, vDirection;
        int nIndex;
    };
    // The first ray meets the ground at (650, 450): the quads of columns 6 and 7 of row 5 hold
    // it, and column 6 lies nearer the start (2, 5).
    const SCase aCases[] = {
        {VECTOR(150, 450, 1000), VECTOR(1, 0, -2), 5 * 10 + 6},
        {VECTOR(750, 450, 1000), VECTOR(-1, 0, -2), 5 * 10 + 3},
        {VECTOR(420, 120, 400), VECTOR(0, 1, -1), 5 * 10 + 4},
        {VECTOR(150, 450, 1000), VECTOR(0, 0, -1), 5 * 10 + 2},
    };
    for (const SCase& c : aCases)
    {
        bool bHit = false;
        EXPECT_EQ(Pick(c.vOrigin, c.vDirection, &bHit), c.nIndex) << c.vOrigin.x << ", " << c.vOrigin.y;
        EXPECT_TRUE(bHit);
    }
}

TEST_F(HaloPickTest, MissingTheGroundGivesTheFirstCell)
{
    bool bHit = true;
    EXPECT_EQ(Pick(VECTOR(150, 450, 100), VECTOR(1, 0, 1), &bHit), 0);
    EXPECT_FALSE(bHit);
    // An origin off the net has no start cell.
    EXPECT_EQ(Pick(VECTOR(-500, 450, 1000), VECTOR(1, 0, -2), &bHit), 0);
    EXPECT_FALSE(bHit);
}

TEST_F(HaloPickTest, IgnoresTheActiveRectangleAndRestoresItsFlag)
{
    m_net.SetActiveRect(700.0f, 700.0f, 900.0f, 900.0f);
    // The heights kept by the ground serial are asked on both sides of the pick: the pick looks
    // past the rectangle, and they must still keep to it.
    EXPECT_EQ(m_net.GetHeightBySerial(150.0f, 450.0f), C_Halo::HEIGHT_OFF_NET);
    const std::uint32_t nSerial = m_net.GetGroundSerial();
    bool bHit = false;
    EXPECT_EQ(Pick(VECTOR(150, 450, 1000), VECTOR(1, 0, -2), &bHit), 56);
    EXPECT_TRUE(bHit);
    EXPECT_TRUE(m_net.IsActiveRectEnabled());
    EXPECT_EQ(m_net.GetCellAt(150.0f, 450.0f), nullptr);
    EXPECT_EQ(m_net.GetGroundSerial(), nSerial);
    EXPECT_EQ(m_net.GetHeightBySerial(150.0f, 450.0f), C_Halo::HEIGHT_OFF_NET);
    EXPECT_EQ(m_net.GetHeightBySerial(750.0f, 750.0f), 0.0f);
    int nColumn = -1;
    int nRow = -1;
    EXPECT_FALSE(m_net.GetNearestColRow(nColumn, nRow, 150.0f, 450.0f));
    EXPECT_TRUE(m_net.GetNearestColRow(nColumn, nRow, 750.0f, 750.0f));
}

TEST_F(HaloPickTest, ZeroPickStepAnswersTheStartCell)
{
    m_net.SetPickStep(0);
    bool bHit = false;
    EXPECT_EQ(Pick(VECTOR(150, 450, 1000), VECTOR(1, 0, -2), &bHit), 52);
    EXPECT_TRUE(bHit);
}

} // namespace
