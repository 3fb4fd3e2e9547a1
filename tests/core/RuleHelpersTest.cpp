/*
 * Runs tables of inputs and expected results through the free rule functions, and creates real
 * folders for the path helper. Levels are checked at their limits, the number mappings also with
 * values outside their range, which must give a fixed "nothing" answer. Table rows print their
 * input on failure. The folder test uses relative paths, so it works in the current directory and
 * its steps build on each other.
 */
#include "tests/support/CoreFixture.h"

#include "system/core/RuleHelpers.h"

#include <filesystem>

namespace
{
using CoreRuleHelpers = CCoreFixture;

TEST_F(CoreRuleHelpers, FormLevelsByExperience)
{
    const int thresholds[] = {100, 300, 600, 1000, 1500, 2100, 2800, 3600, 4500, 5500};
    // Each limit is tested from both sides. For level 3 the limit is 600: 600 gives level 3 and
    // 599 gives level 2. Level 1 gives 0 for 99.
    for (int nLevel = 1; nLevel <= 10; ++nLevel)
    {
        const int nXP = thresholds[nLevel - 1];
        EXPECT_EQ(GetLevelXP(nLevel), nXP);
        EXPECT_EQ(GetLevelForXP(nXP), nLevel) << nXP;
        EXPECT_EQ(GetLevelForXP(nXP - 1), nLevel - 1) << nXP - 1;
    }
    EXPECT_EQ(GetLevelForXP(0), 0);
    EXPECT_EQ(GetLevelForXP(-50), 0);
    // Level 10 is the last, however far the experience goes beyond 5500.
    EXPECT_EQ(GetLevelForXP(5501), 10);
    EXPECT_EQ(GetLevelForXP(1000000), 10);
}

TEST_F(CoreRuleHelpers, HeroLevelsByExperience)
{
    const struct
    {
        int nLevel;
        int nXP;
    } cases[] = {{1, 0}, {2, 20000}, {3, 60000}, {5, 200000}};
    for (const auto& c : cases)
        EXPECT_EQ(GetHeroLevelXP(c.nLevel), c.nXP) << c.nLevel;
}

TEST_F(CoreRuleHelpers, GroundTypeTextNumbers)
{
    // The rows from 0 to 13 follow 1836 + 3 * type for the name, with the description one higher:
    // type 6 gives 1854 and 1855. Types 14 to 16 break that pattern, and for 14 and 15 the
    // description has the lower number. 17 and -1 lie just outside and give 0.
    const struct
    {
        int nType;
        unsigned int nName;
        unsigned int nDescription;
    } cases[] = {
        {0, 1836, 1837}, {1, 1839, 1840}, {6, 1854, 1855}, {13, 1875, 1876},
        {14, 2102, 2100}, {15, 2103, 2101}, {16, 3441, 3442},
        {17, 0, 0}, {-1, 0, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(GetTerrainTypeNameID(c.nType), c.nName) << c.nType;
        EXPECT_EQ(GetTerrainTypeDescriptionID(c.nType), c.nDescription) << c.nType;
    }
    EXPECT_TRUE(GetTerrainTypeName(17).IsEmpty());
    EXPECT_TRUE(GetTerrainTypeDescription(-1).IsEmpty());
}

TEST_F(CoreRuleHelpers, UnitTypeMappings)
{
    // 121 is the answer for "no mapping" in both functions. Types 112 to 116 have only a special
    // type, the second group only an upgrade, and several types may share one, as 13, 39 and 72
    // share 15.
    const struct
    {
        int nValue;
        int nSpecial;
        int nUpgrade;
    } cases[] = {
        {112, 26, 121}, {113, 24, 121}, {114, 23, 121}, {115, 25, 121}, {116, 44, 121},
        {2, 121, 73},   {10, 121, 41},  {13, 121, 15},  {39, 121, 15},  {72, 121, 15},
        {20, 121, 60},  {59, 121, 60},  {42, 121, 37},  {0, 121, 121},  {111, 121, 121},
        {117, 121, 121}, {121, 121, 121}, {-1, 121, 121},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(MapSpecialUnitType(c.nValue), c.nSpecial) << c.nValue;
        EXPECT_EQ(MapUpgradeUnitType(c.nValue), c.nUpgrade) << c.nValue;
    }
}

TEST_F(CoreRuleHelpers, FolderOfAPath)
{
    // Both separators are accepted, missing parent folders are created too, and the last part is
    // taken as the file name.
    EXPECT_TRUE(MakeFolderForPath("Save\\Slot1\\game.sav"));
    EXPECT_TRUE(std::filesystem::is_directory("Save/Slot1"));
    EXPECT_TRUE(MakeFolderForPath("Replays/a.sys"));
    EXPECT_TRUE(std::filesystem::is_directory("Replays"));
    EXPECT_FALSE(MakeFolderForPath("game.sav"));  // no folder named
    EXPECT_FALSE(MakeFolderForPath("\\game.sav")); // only the root
    // A file where the folder should be.
    ASSERT_TRUE(MakeFolderForPath("Blocked/x"));
    // Removes the empty folder so that a plain file can take its name.
    std::filesystem::remove("Blocked");
    { std::FILE* p = std::fopen("Blocked", "w"); std::fclose(p); }
    EXPECT_FALSE(MakeFolderForPath("Blocked\\x.sav"));
}
} // namespace
