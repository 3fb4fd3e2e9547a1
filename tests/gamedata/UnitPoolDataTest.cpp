/*
 * Checks that a pool entry bounds its two levels and survives storing and loading. FillPoolEntry
 * gives the tests one known entry, and RoundTrip, Store and Load carry it through bytes. The two
 * levels are the last bytes of the stored entry, which the order and truncation tests rely on.
 */
#include "system/gamedata/UnitPoolData.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "tests/gamedata/RecordStreamSupport.h"

#include <gtest/gtest.h>

namespace
{
void FillPoolEntry(CUnitPoolData& entry)
{
    SFormMapData& form = entry.GetFormMapData();
    form.m_sUnitTemplateName = "c_vassals";
    form.m_nUnitNumber = 24;
    form.m_sRankName = "RANG2";
    form.m_sFormationName = "zart_tomb";
    entry.SetArmourLevel(3);
    entry.SetWeaponryLevel(1);
}
} // namespace

TEST(UnitPoolData, LevelsAboveFourAreIgnored)
{
    CUnitPoolData entry;
    entry.SetArmourLevel(4);
    EXPECT_EQ(entry.GetArmourLevel(), 4);
    entry.SetArmourLevel(5);
    EXPECT_EQ(entry.GetArmourLevel(), 4);
    // The result 0 shows that a refused level leaves the old value standing; clamping to the limit
    // would give 4 here.
    entry.SetWeaponryLevel(255);
    EXPECT_EQ(entry.GetWeaponryLevel(), 0);
}

class UnitPoolDataStream : public testing::TestWithParam<bool>
{
};

TEST_P(UnitPoolDataStream, RoundTripKeepsTheRecordAndBothLevels)
{
    CUnitPoolData source;
    FillPoolEntry(source);
    CUnitPoolData target;
    RoundTrip(source, target, GetParam());
    EXPECT_EQ(target.GetArmourLevel(), 3);
    EXPECT_EQ(target.GetWeaponryLevel(), 1);
    EXPECT_EQ(target.GetFormMapData().m_sUnitTemplateName, "c_vassals");
    EXPECT_EQ(target.GetFormMapData().m_nUnitNumber, 24);
    // FillPoolEntry sets the template name but not this pointer, so it is checked before it is
    // followed. Type 10 is the one keyed c_vassals.
    ASSERT_TRUE(target.GetFormMapData().m_pUnitProperties);
    EXPECT_EQ(target.GetFormMapData().m_pUnitProperties->m_eType, 10u);
}

INSTANTIATE_TEST_SUITE_P(BothModes, UnitPoolDataStream, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info)
                         { return info.param ? "Packed" : "Raw"; });

TEST(UnitPoolData, TheArmourByteComesBeforeTheWeaponryByte)
{
    CUnitPoolData entry;
    FillPoolEntry(entry);
    const std::vector<BYTE> aBytes = Store(entry, false);
    // Stops the test before size() - 2 could wrap around on a shorter result.
    ASSERT_GE(aBytes.size(), 2u);
    EXPECT_EQ(aBytes[aBytes.size() - 2], 3);
    EXPECT_EQ(aBytes[aBytes.size() - 1], 1);
}

TEST(UnitPoolData, ATruncatedEntryFailsTheLoad)
{
    CUnitPoolData source;
    FillPoolEntry(source);
    std::vector<BYTE> aBytes = Store(source, false);
    // Drops the weaponry byte, the last one stored.
    aBytes.pop_back();
    CUnitPoolData target;
    EXPECT_THROW(Load(target, aBytes, false), CString);
}
