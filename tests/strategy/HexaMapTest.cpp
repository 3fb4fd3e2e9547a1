// The strategic map: its fields made from a real hexagonal net, the partitions linked to them,
// the revealed fields, and the map's and the field's records.

#include "StrategyFixture.h"

#include "system/campaign/strategy/Partition.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

// Cell 0 lists cells 1 and 2 in neighbour slots 0 and 2, and -1 marks a slot without a neighbour.
// After the build the cell numbers must have become pointers to the map's own fields.
TEST_F(StrategyTest, FieldsFromTheNet)
{
    // An unnamed impassable cell, a named passable one with ruin levels, and a name that is not
    // a constant.
    m_net.AddField(MakeStrategicCell(10.0f, 20.0f, 50.0f, {1, -1, 2, -1, -1, -1}));
    // The corner count ends up as the field's type: 6 makes this field impassable, while the 5 of
    // the next cell leaves that one passable.
    m_net.GetField(0)->m_nCornerCount = 6;
    // The centre height becomes the z of the field's position, beside the x and y given to the
    // cell.
    m_net.GetField(0)->m_fCentreHeight = 7.0f;
    // A value other than 0 is needed here, since only then does the later check for 0 show that
    // the settings of an unnamed cell are passed over.
    m_net.GetField(0)->m_anSettings[0] = 3;
    m_net.AddField(MakeStrategicCell(30.0f, 40.0f, 50.0f, {-1, -1, -1, 0, -1, -1}));
    SHexaHaloField& named = *m_net.GetField(1);
    named.m_nCornerCount = 5;
    named.m_sName = "LOCATION_ARBREY";
    // On a named cell setting 0 arrives as cell flag A and setting 1 as cell flag B; two different
    // values would show a swap.
    named.m_anSettings[0] = 7;
    named.m_anSettings[1] = 9;
    named.m_mapRuinLevels[2].Add(static_cast<ERuinLevel>(1));
    named.m_mapRuinLevels[2].Add(static_cast<ERuinLevel>(3));
    // The subscript alone creates an empty list under a negative key. The field is expected to
    // hold two entries, so a key without levels has to survive the build.
    named.m_mapRuinLevels[-4];
    m_net.AddField(MakeStrategicCell(50.0f, 60.0f, 50.0f));
    m_net.GetField(2)->m_nCornerCount = 6;
    m_net.GetField(2)->m_sName = "NOT_A_PLACE";
    BuildMap();

    ASSERT_EQ(m_map.GetFieldCount(), 3);
    const CHexaField& plain = *m_map.GetField(0);
    EXPECT_EQ(plain.GetIndex(), 0);
    // An unnamed cell gives -1 for both texts, whereas a name that cannot be found gives 0, as
    // field 2 shows below.
    EXPECT_EQ(plain.GetNameTextId(), -1);
    EXPECT_EQ(plain.GetDescriptionTextId(), -1);
    EXPECT_EQ(plain.GetCellFlagA(), 0) << "an unnamed cell's bytes are not taken";
    EXPECT_TRUE(plain.GetRuinLevels().empty());
    EXPECT_FALSE(plain.IsPassable());
    EXPECT_EQ(plain.GetPosition().x, 10.0f);
    EXPECT_EQ(plain.GetPosition().y, 20.0f);
    EXPECT_EQ(plain.GetPosition().z, 7.0f);
    const CHexaField* apExpected[6] = {m_map.GetField(1), nullptr, m_map.GetField(2), nullptr, nullptr, nullptr};
    for (int s = 0; s < CHexaField::NEIGHBOURS; ++s)
        EXPECT_EQ(plain.GetNeighbour(s), apExpected[s]) << s;

    const CHexaField& place = *m_map.GetField(1);
    EXPECT_TRUE(place.IsPassable());
    EXPECT_EQ(place.GetType(), 5);
    EXPECT_EQ(place.GetNameTextId(), 1971);
    EXPECT_EQ(place.GetDescriptionTextId(), 2303);
    EXPECT_EQ(place.GetCellFlagA(), 7);
    EXPECT_EQ(place.GetCellFlagB(), 9);
    ASSERT_EQ(place.GetRuinLevels().size(), 2u);
    ASSERT_EQ(place.GetRuinLevels().at(2).GetCount(), 2);
    EXPECT_EQ(place.GetRuinLevels().at(2)[1], 3);
    EXPECT_EQ(place.GetNeighbour(3), m_map.GetField(0));

    EXPECT_EQ(m_map.GetField(2)->GetNameTextId(), 0);
    EXPECT_EQ(m_map.GetField(2)->GetDescriptionTextId(), 0);
    // One unknown name costs two log lines, because the description is looked up on its own under
    // the name with _LEIRAS added.
    const std::string sLog = ReadSystemLog();
    EXPECT_NE(sLog.find("ConstArray: HIBA! Nem letezo konstansnev: NOT_A_PLACE"), std::string::npos) << sLog;
    EXPECT_NE(sLog.find("ConstArray: HIBA! Nem letezo konstansnev: NOT_A_PLACE_LEIRAS"), std::string::npos);

    // The list holds field indices in field order: cells 0 and 2 have six corners, cell 1 has
    // five.
    ASSERT_EQ(m_map.GetImpassableFields().GetCount(), 2);
    EXPECT_EQ(m_map.GetImpassableFields()[0], 0);
    EXPECT_EQ(m_map.GetImpassableFields()[1], 2);

    // Outside the map there is no field, and a second build adds nothing.
    EXPECT_EQ(m_map.GetField(-1), nullptr);
    // With three fields the last valid index is 2, so 3 is the first one past the end.
    EXPECT_EQ(m_map.GetField(3), nullptr);
    BuildMap();
    EXPECT_EQ(m_map.GetFieldCount(), 3);
}

TEST_F(StrategyTest, NoCoreOrNoNetBuildsNothing)
{
    // The net has cells here, so the count of 0 can only come from the lack of a current core. The
    // screen made afterwards becomes that core but brings no net, which covers the other half.
    MakeRow(2);
    m_map.BuildFieldsFromHexNet();
    EXPECT_EQ(m_map.GetFieldCount(), 0) << "no current screen core";
    CStrategicScreen screen(nullptr);
    m_map.BuildFieldsFromHexNet();
    EXPECT_EQ(m_map.GetFieldCount(), 0) << "a core without a net";
}

TEST_F(StrategyTest, TypeSetsPassable)
{
    // One field runs through all the cases, and their order matters: 6 comes last and leaves the
    // field impassable, which is the state that type 7 must then keep.
    CHexaField field;
    for (auto [nType, bPassable] : {std::pair{0, true}, std::pair{5, true}, std::pair{6, false}})
    {
        field.SetType(nType);
        EXPECT_EQ(field.IsPassable(), bPassable) << nType;
    }
    field.SetType(7);
    EXPECT_FALSE(field.IsPassable()) << "a type outside 0 to 6 leaves it as it was";
    EXPECT_EQ(field.GetType(), 7);
}

// A partition whose map-file record names the main field at the position.
std::unique_ptr<CPartition> PartitionWithMainPosition(int nPos)
{
    // Each AddField moves the main field to the newest one, so adding fields 0 to nPos leaves it
    // at nPos. The array limits nPos to 7. The fields die with this function, which does no harm
    // because the record carries only the position.
    CHexaField aFields[8];
    CPartition source;
    for (int i = 0; i <= nPos; ++i)
        source.AddField(&aFields[i]);
    CSLMemBuffer out(true, false);
    source.Serialize(out, true, CPartition::CURRENT_MAP_VERSION);
    out.Flush();
    auto pPartition = std::make_unique<CPartition>();
    CSLMemBuffer in(false, false);
    in.SetData(out.GetData(), out.GetLength());
    pPartition->Serialize(in, true, CPartition::CURRENT_MAP_VERSION);
    return pPartition;
}

TEST_F(StrategyTest, LinkPartitions)
{
    // Without fields nothing changes, not even an index.
    auto pIdle = std::make_unique<CPartition>();
    // The partition sits in slot 0 but carries index 7; a link that did its work would have
    // renumbered it to 0.
    pIdle->SetIndex(7);
    m_map.AddPartition(pIdle.release());
    m_map.LinkPartitions();
    EXPECT_EQ(m_map.GetPartition(0)->GetIndex(), 7);
    EXPECT_EQ(m_map.GetPartition(0)->GetArea(), 0.0f);
    // Before any link the directions have unit length: slot 1 points 60 degrees off slot 0, with
    // an x of 0.5. The link on the second map turns that into 40 * 0.5 = 20.
    EXPECT_EQ(m_map.GetDirection(1, 0), std::cos(-1.0471976f));

    CHexaMap map;
    CHexaHalo net(nullptr, &map);
    // The last list names the partitions a cell belongs to. Partition 0 gets cells 0 and 1,
    // partition 1 gets cells 1 and 2, and cell 3 belongs to none.
    net.AddField(MakeStrategicCell(0, 0, 40.0f, {}, {0}));
    net.AddField(MakeStrategicCell(0, 0, 40.0f, {}, {0, 1}));
    net.AddField(MakeStrategicCell(0, 0, 40.0f, {}, {1}));
    net.AddField(MakeStrategicCell(0, 0, 40.0f, {}, {}));
    CStrategicScreen screen(&net);
    map.BuildFieldsFromHexNet();
    map.AddPartition(PartitionWithMainPosition(1).release());
    // A stored position outside the partition's own fields leaves it without a main field.
    map.AddPartition(PartitionWithMainPosition(5).release());
    map.AddPartition(new CPartition());
    // A wrong index set on purpose: the link must overwrite it with the partition's position, 2.
    map.GetPartition(2)->SetIndex(9);
    map.LinkPartitions();

    CPartition& first = *map.GetPartition(0);
    ASSERT_EQ(first.GetFieldCount(), 2);
    EXPECT_EQ(first.GetField(0), map.GetField(0));
    EXPECT_EQ(first.GetMainField(), map.GetField(1));
    EXPECT_EQ(first.GetArea(), 400.0f);
    CPartition& second = *map.GetPartition(1);
    ASSERT_EQ(second.GetFieldCount(), 2);
    EXPECT_EQ(second.GetMainField(), nullptr);
    // Both partitions keep field 1 in their lists, but a field has room for one partition, so the
    // later link wins.
    EXPECT_EQ(map.GetField(1)->GetPartition(), &second) << "a field listed twice ends with the last";
    EXPECT_EQ(map.GetField(0)->GetPartition(), &first);
    EXPECT_EQ(map.GetField(3)->GetPartition(), nullptr);
    EXPECT_EQ(map.GetPartition(2)->GetFieldCount(), 0);
    EXPECT_EQ(map.GetPartition(2)->GetArea(), 0.0f);
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(map.GetPartition(j)->GetIndex(), j);
    EXPECT_EQ(map.GetPartition(-1), nullptr);
    EXPECT_EQ(map.GetPartition(3), nullptr);
    // The directions, scaled by the first cell's radius.
    EXPECT_FLOAT_EQ(map.GetDirection(0, 0), 40.0f);
    // The expected value is 0, where EXPECT_FLOAT_EQ would leave almost no room for rounding,
    // hence the fixed tolerance.
    EXPECT_NEAR(map.GetDirection(0, 1), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(map.GetDirection(1, 0), 20.0f);
    EXPECT_FLOAT_EQ(map.GetDirection(1, 1), 40.0f * 0.8660254f);
    // Slot 4 lies three steps of 60 degrees from slot 1, so it is the opposite direction and both
    // signs turn.
    EXPECT_FLOAT_EQ(map.GetDirection(4, 0), -20.0f);
    EXPECT_FLOAT_EQ(map.GetDirection(4, 1), -40.0f * 0.8660254f);
}

TEST_F(StrategyTest, RevealedFieldsFollowTheCoresFlag)
{
    MakeRow(3);
    BuildMap();
    EXPECT_FALSE(m_map.IsFieldRevealed(1)) << "no core: the revealed list, which is empty";
    CStrategicScreen screen(&m_net);
    EXPECT_FALSE(m_map.IsFieldRevealed(1)) << "a core hides what is not revealed";
    // With the flag off the core reveals each field, although the revealed list is still empty.
    screen.m_bVisibility = false;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(m_map.IsFieldRevealed(i)) << i;
}

TEST_F(StrategyTest, FieldRecordRoundTrip)
{
    MakeRow(3);
    m_net.GetField(1)->m_sName = "LOCATION_ARBREY";
    m_net.GetField(1)->m_anSettings[1] = 4;
    // 200 does not fit a signed byte, so a level read back with a sign would show up as -56.
    m_net.GetField(1)->m_mapRuinLevels[9].Add(static_cast<ERuinLevel>(200));
    m_net.GetField(1)->m_nCornerCount = 6;
    BuildMap();
    CHexaField& field = *m_map.GetField(1);
    const std::vector<BYTE> aBytes = Store(field);

    CHexaField copy;
    Load(copy, aBytes);
    EXPECT_EQ(copy.GetIndex(), 1);
    EXPECT_EQ(copy.GetNameTextId(), 1971);
    EXPECT_EQ(copy.GetDescriptionTextId(), 2303);
    EXPECT_EQ(copy.GetCellFlagB(), 4);
    EXPECT_FALSE(copy.IsPassable());
    EXPECT_EQ(copy.GetType(), 6);
    EXPECT_EQ(copy.GetPosition().x, 200.0f);
    ASSERT_EQ(copy.GetRuinLevels().count(9), 1u);
    EXPECT_EQ(copy.GetRuinLevels().at(9)[0], 200);
    // The neighbours come back as numbers only.
    EXPECT_EQ(copy.GetPendingNeighbour(0), 2);
    // In a row the next field is in slot 0 and the previous one in slot 3; slot 1 has no neighbour
    // and stays -1.
    EXPECT_EQ(copy.GetPendingNeighbour(3), 0);
    EXPECT_EQ(copy.GetPendingNeighbour(1), -1);
    EXPECT_EQ(copy.GetNeighbour(0), nullptr);
    // Stored again, the pending neighbours are not: the slots are empty.
    std::vector<BYTE> aAgain = aBytes;
    // The record ends with six neighbour numbers of four bytes each, 24 bytes in all, and four
    // 0xFF bytes make the int -1.
    std::fill(aAgain.end() - 24, aAgain.end(), BYTE{0xFF});
    EXPECT_EQ(Store(copy), aAgain);

    std::vector<BYTE> aBroken = aBytes;
    aBroken[0] ^= 0xFF;
    CHexaField target;
    // The record belongs to field 1, so the 5 in the failure text shows that the index is the
    // target's own and was not taken from the broken record.
    target.SetIndex(5);
    EXPECT_EQ(LoadFailure(target, aBroken), "HexaField::264 (FieldIndex: 5)");
}

TEST_F(StrategyTest, MapRecordRoundTripAndCounts)
{
    MakeRow(3);
    m_net.GetField(0)->m_nCornerCount = 5;
    m_net.GetField(1)->m_nCornerCount = 4;
    // Partition 0 gets field 0, partition 1 gets fields 1 and 2.
    for (int i = 0; i < 3; ++i)
        m_net.GetField(i)->m_aPartitions.Add(i == 0 ? 0 : 1);
    BuildMap();
    m_map.AddPartition(new CPartition());
    m_map.AddPartition(new CPartition());
    m_map.GetPartition(1)->SetName("East");
    {
        CStrategicScreen screen(&m_net);
        m_map.LinkPartitions();
    }
    const std::vector<BYTE> aBytes = Store(m_map);

    // A map of the same net and as many partitions takes the record in place.
    CHexaMap copy;
    {
        // The net and the screen are needed only for the build; the fields outlive them once the
        // block ends.
        CHexaHalo net(nullptr, &copy);
        MakeRowInto(net);
        CStrategicScreen screen(&net);
        copy.BuildFieldsFromHexNet();
    }
    copy.AddPartition(new CPartition());
    copy.AddPartition(new CPartition());
    // The global map has to be the copy during the load, so that the field numbers in the
    // partition records lead to the copy's fields. It goes back to the fixture's map straight
    // after.
    gpHexaMap = &copy;
    Load(copy, aBytes);
    gpHexaMap = &m_map;
    EXPECT_EQ(copy.GetPartition(1)->GetName(), CString("East"));
    // LinkPartitions was never called on the copy, so these two fields can only come from the
    // record.
    ASSERT_EQ(copy.GetPartition(1)->GetFieldCount(), 2);
    EXPECT_EQ(copy.GetPartition(1)->GetField(1), copy.GetField(2));
    ASSERT_EQ(copy.GetImpassableFields().GetCount(), 1);
    EXPECT_EQ(copy.GetImpassableFields()[0], 2);
    EXPECT_EQ(Store(copy), aBytes);

    // A field count that differs fails before any field is read.
    CHexaMap two;
    {
        CHexaHalo net(nullptr, &two);
        net.AddField(MakeStrategicCell(0, 0, 1));
        net.AddField(MakeStrategicCell(0, 0, 1));
        CStrategicScreen screen(&net);
        two.BuildFieldsFromHexNet();
    }
    // A mark on the field: if the failing load touched field 0, the 55 would be gone.
    two.GetField(0)->SetNameTextId(55);
    EXPECT_EQ(LoadFailure(two, aBytes), "HexaMap::1030");
    EXPECT_EQ(two.GetField(0)->GetNameTextId(), 55);
    EXPECT_EQ(LoadFailure(two, {1, 2, 3, 4}), "HexaMap::1026");
    // A partition count that differs.
    CHexaMap fewer;
    {
        CHexaHalo net(nullptr, &fewer);
        MakeRowInto(net);
        CStrategicScreen screen(&net);
        fewer.BuildFieldsFromHexNet();
    }
    // Three fields match the record, so the load gets past the field count and stops at the
    // partitions, of which this map has none against two.
    EXPECT_EQ(LoadFailure(fewer, aBytes), "HexaMap::1038");
}

} // namespace
