#include "system/battlenet/Halo.h"
#include "system/battlenet/SceneNet.h"
#include "tests/support/NetFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// A 100 x 100 net with spacing 1, so that a zone's area in world units is easy to lay out.
class DeployPointsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MakeRegularNet(m_net, 100, 100, 1.0f);
        SetSceneNet(&m_net);
    }
    void TearDown() override { SetSceneNet(nullptr); }

    // A zone whose points span a box of width x depth units from (x0, y0): its two corners and
    // then a row of points along its bottom, twelve in all, each with room 5.
    void AddZone(int nSide, int x0, int y0, int nWidth, int nDepth, float fRoom = 5.0f)
    {
        CDeployZone zone(nSide);
        zone.AddCell(y0 * 100 + x0);
        zone.AddCell((y0 + nDepth) * 100 + x0 + nWidth);
        for (int i = 1; i <= 10; ++i)
            zone.AddCell(y0 * 100 + x0 + i % (nWidth + 1));
        for (int i = 0; i < zone.GetPointCount(); ++i)
            zone.GetPoint(i).m_fRoom = fRoom;
        m_net.AddDeployZone(nSide, zone);
    }
    std::vector<int> TakenPerZone(int nSide)
    {
        std::vector<int> aTaken(static_cast<size_t>(m_net.GetDeployZoneCount(nSide)), 0);
        for (int i = 0; i < m_net.GetDeployPointCount(nSide); ++i)
        {
            const SDeployPoint point = m_net.GetDeployPoint(nSide, i);
            EXPECT_EQ(point.m_nSide, nSide);
            for (int z = 0; z < m_net.GetDeployZoneCount(nSide); ++z)
                if (m_net.GetDeployZone(nSide, z) == point.m_pZone)
                    ++aTaken[static_cast<size_t>(z)];
        }
        return aTaken;
    }
    C_Halo m_net;
};

// The reciprocal of the total area is single precision: equal zones do not split 6 and 6.
TEST_F(DeployPointsTest, QuotasFollowTheAreas)
{
    struct SCase
    {
        std::vector<int> aDepths; // each zone 10 units wide
        std::vector<int> aTaken;
    };
    const SCase aCases[] = {
        {{10, 10}, {5, 7}},
        {{10, 10, 10}, {4, 4, 4}},
        {{10, 30}, {2, 10}},
        {{10, 10, 10, 10, 10}, {2, 2, 2, 2, 4}},
    };
    for (const SCase& c : aCases)
    {
        C_Halo& net = m_net;
        net.RemoveAllDeployZones();
        for (size_t z = 0; z < c.aDepths.size(); ++z)
            AddZone(1, static_cast<int>(z) * 15, 2, 10, c.aDepths[z]);
        net.BuildDeployPoints(1.0f);
        EXPECT_EQ(TakenPerZone(1), c.aTaken);
        EXPECT_EQ(net.GetDeployPointCount(0), 0);
    }
}

TEST_F(DeployPointsTest, PointsNeedRoomAndDistance)
{
    // Room below the spacing: never a deploy point, however far apart.
    AddZone(0, 0, 0, 50, 50, 4.9f);
    m_net.BuildDeployPoints(5.0f);
    EXPECT_EQ(m_net.GetDeployPointCount(0), 0);

    // Points along a row one unit apart: with spacing 3 every third is taken.
    m_net.RemoveAllDeployZones();
    CDeployZone zone(2);
    for (int i = 0; i < 10; ++i)
        zone.AddCell(500 + i);
    zone.AddCell(5000);
    for (int i = 0; i < zone.GetPointCount(); ++i)
        zone.GetPoint(i).m_fRoom = 3.0f;
    m_net.AddDeployZone(2, zone);
    m_net.BuildDeployPoints(3.0f);
    ASSERT_EQ(m_net.GetDeployPointCount(2), 5);
    const int aiExpected[] = {0, 3, 6, 9, 10};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m_net.GetDeployPoint(2, i).m_nPoint, aiExpected[i]);

    // A second call keeps the list and adds only points far enough from it.
    m_net.BuildDeployPoints(3.0f);
    EXPECT_EQ(m_net.GetDeployPointCount(2), 5);
}

TEST_F(DeployPointsTest, FewPointsAndMissingEntries)
{
    CDeployZone zone(0);
    zone.AddCell(10);
    zone.AddCell(20);
    zone.GetPoint(0).m_fRoom = 100.0f;
    zone.GetPoint(1).m_fRoom = 100.0f;
    m_net.AddDeployZone(0, zone);
    m_net.BuildDeployPoints(1.0f);
    EXPECT_EQ(m_net.GetDeployPointCount(0), 0);

    const SDeployPoint none = m_net.GetDeployPoint(2, 5);
    EXPECT_EQ(none.m_nSide, 3);
    EXPECT_EQ(none.m_pZone, nullptr);
    EXPECT_EQ(none.m_nPoint, 0);
}

TEST_F(DeployPointsTest, FlatZonesStillPlaceTwelve)
{
    // Every point on one row: no area anywhere, so the last zone takes the whole quota.
    CDeployZone zone(1);
    for (int i = 0; i < 30; ++i)
        zone.AddCell(300 + i * 2);
    for (int i = 0; i < zone.GetPointCount(); ++i)
        zone.GetPoint(i).m_fRoom = 1.0f;
    m_net.AddDeployZone(1, zone);
    m_net.BuildDeployPoints(1.0f);
    EXPECT_EQ(m_net.GetDeployPointCount(1), 12);
}

TEST_F(DeployPointsTest, RemovingAZoneDropsItsDeployPoints)
{
    m_net.AddVictoryLocationSet(0, "0");
    m_net.AddVictoryLocationSet(1, "1");
    AddZone(0, 0, 0, 10, 10);
    AddZone(0, 20, 0, 10, 10);
    m_net.GetDeployZone(0, 0)->SetId(1);
    m_net.GetDeployZone(0, 1)->SetId(0);
    m_net.BuildDeployPoints(1.0f);
    ASSERT_EQ(m_net.GetDeployPointCount(0), 12);
    CDeployZone* pKept = m_net.GetDeployZone(0, 1);
    m_net.RemoveVictoryLocationSet(1);
    ASSERT_EQ(m_net.GetDeployPointCount(0), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(m_net.GetDeployPoint(0, i).m_pZone, pKept);
}

} // namespace
