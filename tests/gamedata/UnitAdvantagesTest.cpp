/*
 * Checks the strength and weakness lines built for a unit type: their order, signs and number.
 * Types without lines and numbers outside the table, such as 121 and -1, both give an empty list.
 */
#include "system/gamedata/UnitAdvantages.h"

#include <gtest/gtest.h>

TEST(UnitAdvantages, TypesWithoutLinesGiveAnEmptyList)
{
    for (int nType : {3, 8, 50, 121, -1})
        EXPECT_EQ(BuildUnitAdvantageList(nType).GetCount(), 0) << nType;
}

TEST(UnitAdvantages, LinesComeInTableOrderWithTheirSigns)
{
    const auto aSpearmen = BuildUnitAdvantageList(4);
    ASSERT_EQ(aSpearmen.GetCount(), 3);
    EXPECT_EQ(aSpearmen[0].m_sText, "silní proti jezdcům");
    EXPECT_EQ(aSpearmen[2].m_sText, "silní proti těžkooděncům");
    for (const auto& line : aSpearmen)
        EXPECT_TRUE(line.m_bAdvantage);

    const auto aArchers = BuildUnitAdvantageList(2);
    ASSERT_EQ(aArchers.GetCount(), 2);
    EXPECT_EQ(aArchers[0].m_sText, "střelba na velkou dálku");
    EXPECT_TRUE(aArchers[0].m_bAdvantage);
    // The flag carries the sign: a strength is true, a weakness such as this one false.
    EXPECT_EQ(aArchers[1].m_sText, "slabí v boji zblízka");
    EXPECT_FALSE(aArchers[1].m_bAdvantage);
}

TEST(UnitAdvantages, BodyguardsOnFootAndMountedHaveDifferentLists)
{
    // Type 13 is the bodyguard on foot and 111 the mounted one; both have three lines, but the
    // second already differs.
    const auto aFoot = BuildUnitAdvantageList(13);
    const auto aMounted = BuildUnitAdvantageList(111);
    ASSERT_EQ(aFoot.GetCount(), 3);
    ASSERT_EQ(aMounted.GetCount(), 3);
    EXPECT_EQ(aFoot[1].m_sText, "drtivý útok");
    EXPECT_EQ(aMounted[0].m_sText, "rychlý pohyb");
    EXPECT_EQ(aMounted[1].m_sText, "silní v otevřeném terénu");
}

TEST(UnitAdvantages, NoListHasMoreThanThreeLines)
{
    for (int t = 0; t <= 120; ++t)
        EXPECT_LE(BuildUnitAdvantageList(t).GetCount(), 3) << t;
}
