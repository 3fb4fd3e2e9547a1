/*
 * Checks how victory-location sets, deploy zones and hidden paths hang together in one net. They
 * are tied by set id alone: a zone's id and a path's set id name the set they belong to, so
 * removing or ensuring sets also changes zones. A set's name and its entry sit in separate
 * containers, and lookups need the name. The active set id then decides which locations and hidden
 * paths the shorter lookups see.
 */
#include "system/battlenet/Halo.h"
#include "system/battlenet/SceneNet.h"
#include "tests/support/NetFixtures.h"

#include <gtest/gtest.h>

namespace
{

class VictorySetsTest : public ::testing::Test
{
protected:
    // Runs before each test on a newly built fixture object, so no set, zone or path carries over
    // from another test.
    void SetUp() override { MakeRegularNet(m_net, 8, 8, 100.0f); }

    SVictoryLocation Location(int nKind)
    {
        SVictoryLocation location;
        location.m_nKind = nKind;
        return location;
    }
    // The id also serves as the zone's one cell. The checks read only zone ids and counts, so
    // zones may share a cell.
    void AddZone(int nSide, int nId)
    {
        CDeployZone zone(nSide);
        zone.SetId(nId);
        zone.AddCell(nId);
        m_net.AddDeployZone(nSide, zone);
    }
    // The removal test needs just the first three values; the lookup test also sets the target and
    // both keys, which the path searches compare.
    void AddPath(int nSetId, bool bFlag, int nSpare, int nTarget = 0, int nKeyA = 3, int nKeyB = -1)
    {
        SHidedPathToVL path;
        path.m_nSetId = nSetId;
        path.m_bFlag = bFlag;
        path.m_nSpare = nSpare;
        path.m_nTarget = nTarget;
        path.m_nKeyA = nKeyA;
        path.m_nKeyB = nKeyB;
        m_net.GetHiddenPaths().Add(path);
    }
    C_Halo m_net;
};

TEST_F(VictorySetsTest, NamedSetsInAscendingIdOrder)
{
    m_net.AddVictoryLocationSet(7, "seven");
    m_net.AddVictoryLocationSet(3, "three");
    EXPECT_EQ(m_net.GetVictoryLocationSetCount(), 2);
    // The index follows ascending id, not the order of adding: 7 went in first, yet index 0 gives
    // 3. An index off either end gives -1.
    EXPECT_EQ(m_net.GetVictoryLocationSetId(0), 3);
    EXPECT_EQ(m_net.GetVictoryLocationSetId(1), 7);
    EXPECT_EQ(m_net.GetVictoryLocationSetId(2), -1);
    EXPECT_EQ(m_net.GetVictoryLocationSetId(-1), -1);

    m_net.FindVictoryLocationSet(7)->m_aLocations.Add(Location(4));
    m_net.FindVictoryLocationSet(7)->m_aLocations.Add(Location(5));
    EXPECT_EQ(m_net.GetVictoryLocationCount(7), 2);
    EXPECT_EQ(m_net.GetVictoryLocationCount(3), 0);
    // An unknown set and an empty one both count 0, so the count alone can't tell whether a set
    // exists.
    EXPECT_EQ(m_net.GetVictoryLocationCount(4), 0);
    EXPECT_EQ(m_net.GetVictoryLocationOfSet(7, 1)->m_nKind, 5);
    EXPECT_EQ(m_net.GetVictoryLocationOfSet(7, 2), nullptr);
    EXPECT_EQ(m_net.GetVictoryLocationOfSet(4, 0), nullptr);

    // A set entry without a name is not found.
    SVictoryLocationSet orphan;
    orphan.m_nId = 9;
    // Adding straight to the array bypasses AddVictoryLocationSet, which would also have
    // registered a name for id 9.
    m_net.GetVictoryLocationSets().Add(orphan);
    EXPECT_EQ(m_net.FindVictoryLocationSet(9), nullptr);
}

TEST_F(VictorySetsTest, ActiveSet)
{
    // A new net has no active set. The id is then -1, and the calls that rely on it give 0 or
    // null.
    EXPECT_EQ(m_net.GetActiveVictoryLocationSet(), -1);
    EXPECT_EQ(m_net.GetActiveVictoryLocationCount(), 0);
    EXPECT_EQ(m_net.GetVictoryLocation(0), nullptr);
    m_net.AddVictoryLocationSet(2, "two");
    m_net.SelectSoleVictoryLocationSet();
    EXPECT_EQ(m_net.GetActiveVictoryLocationSet(), 2);
    m_net.FindVictoryLocationSet(2)->m_aLocations.Add(Location(11));
    EXPECT_EQ(m_net.GetActiveVictoryLocationCount(), 1);
    EXPECT_EQ(m_net.GetVictoryLocation(0)->m_nKind, 11);

    m_net.AddVictoryLocationSet(4, "four");
    // An id without a set is refused, and the former choice, 2, stays active.
    EXPECT_FALSE(m_net.SetActiveVictoryLocationSet(5));
    EXPECT_EQ(m_net.GetActiveVictoryLocationSet(), 2);
    EXPECT_TRUE(m_net.SetActiveVictoryLocationSet(4));
    // Two named sets: nothing to choose alone.
    m_net.SetActiveVictoryLocationSet(2);
    m_net.SelectSoleVictoryLocationSet();
    EXPECT_EQ(m_net.GetActiveVictoryLocationSet(), 2);

    // Removing the active set leaves its id active, with nothing in it.
    EXPECT_TRUE(m_net.RemoveVictoryLocationSet(2));
    EXPECT_EQ(m_net.GetActiveVictoryLocationSet(), 2);
    EXPECT_EQ(m_net.GetActiveVictoryLocationCount(), 0);
    EXPECT_EQ(m_net.GetVictoryLocation(0), nullptr);
    // The first removal took the set's name away, so a second one finds nothing and reports false.
    EXPECT_FALSE(m_net.RemoveVictoryLocationSet(2));
}

TEST_F(VictorySetsTest, RemovingASetTakesItsZonesAndPathsAlong)
{
    m_net.AddVictoryLocationSet(1, "one");
    m_net.AddVictoryLocationSet(2, "two");
    // Side 0 holds zones of both sets, side 1 one of set 1 and side 2 one of set 2. Removing set 1
    // must leave 1, 0 and 1 zones.
    AddZone(0, 1);
    AddZone(0, 2);
    AddZone(1, 1);
    AddZone(2, 2);
    AddPath(1, true, -1);   // of set 1
    AddPath(2, false, 1);   // flag clear, spare names set 1
    AddPath(2, true, 1);    // flag set: the spare does not count
    AddPath(2, false, -1);  // stays

    ASSERT_TRUE(m_net.RemoveVictoryLocationSet(1));
    EXPECT_EQ(m_net.GetVictoryLocationSetCount(), 1);
    EXPECT_EQ(m_net.GetVictoryLocationSets().GetCount(), 1);
    EXPECT_EQ(m_net.GetDeployZoneCount(0), 1);
    EXPECT_EQ(m_net.GetDeployZone(0, 0)->GetId(), 2);
    EXPECT_EQ(m_net.GetDeployZoneCount(1), 0);
    EXPECT_EQ(m_net.GetDeployZoneCount(2), 1);
    // Stops the test here on a wrong count, because the next lines index entries 0 and 1. The
    // survivors are the third and fourth paths added, still in that order.
    ASSERT_EQ(m_net.GetHiddenPaths().GetCount(), 2);
    EXPECT_TRUE(m_net.GetHiddenPaths()[0].m_bFlag);
    EXPECT_FALSE(m_net.GetHiddenPaths()[1].m_bFlag);

    // Adding a set under a named id first removes what belongs to that id.
    m_net.FindVictoryLocationSet(2)->m_aLocations.Add(Location(1));
    m_net.AddVictoryLocationSet(2, "again");
    EXPECT_EQ(m_net.GetVictoryLocationCount(2), 0);
    // Side 0's last zone and both remaining paths carry id 2, so replacing that set brings these
    // counts to 0.
    EXPECT_EQ(m_net.GetDeployZoneCount(0), 0);
    EXPECT_EQ(m_net.GetHiddenPaths().GetCount(), 0);
    EXPECT_EQ(m_net.GetVictoryLocationSetNames()[2].m_sName, "again");

    m_net.AddVictoryLocationSet(5, "five");
    m_net.RemoveAllVictoryLocationSets();
    EXPECT_EQ(m_net.GetVictoryLocationSetCount(), 0);
    EXPECT_EQ(m_net.GetVictoryLocationSets().GetCount(), 0);
}

TEST_F(VictorySetsTest, EnsureNamesASetAndPlacesEveryZoneInOne)
{
    AddZone(0, -1);
    AddZone(2, 7);
    // With no set at all, an empty set 0 named "0" is made. Neither -1 nor 7 names an existing
    // set, so both zones move to 0.
    m_net.EnsureVictoryLocationSets();
    EXPECT_EQ(m_net.GetVictoryLocationSetCount(), 1);
    EXPECT_EQ(m_net.GetVictoryLocationSetNames()[0].m_sName, "0");
    EXPECT_EQ(m_net.GetVictoryLocationCount(0), 0);
    EXPECT_EQ(m_net.GetDeployZone(0, 0)->GetId(), 0);
    EXPECT_EQ(m_net.GetDeployZone(2, 0)->GetId(), 0);

    C_Halo net;
    net.AddVictoryLocationSet(4, "four");
    net.AddVictoryLocationSet(2, "two");
    CDeployZone zone(1);
    zone.SetId(9);
    net.AddDeployZone(1, zone);
    // Reuses the local zone after it was added. The different ids expected below hold only if the
    // net keeps its own copy.
    zone.SetId(4);
    net.AddDeployZone(1, zone);
    net.EnsureVictoryLocationSets();
    EXPECT_EQ(net.GetVictoryLocationSetCount(), 2);
    // Id 9 has no set, so the zone goes to 2, the lowest id, although set 4 was added first. The
    // zone with id 4 keeps it.
    EXPECT_EQ(net.GetDeployZone(1, 0)->GetId(), 2);
    EXPECT_EQ(net.GetDeployZone(1, 1)->GetId(), 4);
}

TEST_F(VictorySetsTest, HiddenPathLookupsStayInTheActiveSet)
{
    m_net.AddVictoryLocationSet(0, "0");
    m_net.AddVictoryLocationSet(1, "1");
    m_net.SetActiveVictoryLocationSet(1);
    AddPath(0, false, -1, 5, 3, 8);  // other set
    AddPath(1, true, -1, 5, 3, 8);   // flag set
    AddPath(1, false, -1, 5, 3, 8);  // the match for (5, 8)
    AddPath(1, true, -1, 6, 2, 9);   // the match for (2, 6, 9)
    // Entry 0 has the same target and key but lies in set 0, and entry 1 is flagged, so the search
    // reaches entry 2.
    EXPECT_EQ(m_net.FindHiddenPath(5, 8), &m_net.GetHiddenPaths()[2]);
    EXPECT_EQ(m_net.FindHiddenPath(5, 9), nullptr);
    EXPECT_EQ(m_net.FindHiddenPathVia(2, 6, 9), &m_net.GetHiddenPaths()[3]);
    // This search takes flagged paths too: entry 1 is returned although the unflagged entry 2 has
    // the same three values.
    EXPECT_EQ(m_net.FindHiddenPathVia(3, 5, 8), &m_net.GetHiddenPaths()[1]);
    EXPECT_EQ(m_net.FindHiddenPathVia(2, 6, 8), nullptr);
    m_net.SetActiveVictoryLocationSet(0);
    EXPECT_EQ(m_net.FindHiddenPath(5, 8), &m_net.GetHiddenPaths()[0]);
    EXPECT_EQ(m_net.FindHiddenPathVia(2, 6, 9), nullptr);
}

TEST_F(VictorySetsTest, ZoneAccessOutsideTheArraysIsRefused)
{
    AddZone(1, 0);
    EXPECT_EQ(m_net.GetDeployZoneCount(3), 0);
    EXPECT_EQ(m_net.GetDeployZoneCount(-1), 0);
    EXPECT_EQ(m_net.GetDeployZone(1, 1), nullptr);
    EXPECT_EQ(m_net.GetDeployZone(1, -1), nullptr);
    EXPECT_EQ(m_net.GetDeployZone(3, 0), nullptr);
    EXPECT_NE(m_net.GetDeployZone(1, 0), nullptr);
    // A side outside the arrays stores nothing and returns null, so a caller must check the result
    // before using it.
    EXPECT_EQ(m_net.AddDeployZone(3, CDeployZone(3)), nullptr);
    EXPECT_EQ(m_net.GetDefensiblePoint(0), nullptr);
}

} // namespace
