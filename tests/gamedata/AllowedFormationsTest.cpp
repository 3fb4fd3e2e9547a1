// The allowed formations of each unit type, filled into the templates at core start.

#include "GameDataTestSupport.h"

#include "system/gamedata/UnitTemplates.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// The tests read the unit-type templates directly, so the tables are built before each of them.
class AllowedFormationsTest : public ::testing::Test
{
protected:
    void SetUp() override { BuildRuleTables(); }
};

// Compared as sequences, so the order counts as well: type 1 must give {4, 0}, and {0, 4} would
// fail.
TEST_F(AllowedFormationsTest, ListsOfATableOfUnitTypes)
{
    const std::vector<std::pair<EGYSEGTIPUS, std::vector<FORMTYPE>>> aCases = {
        {0, {1, 4}},     {7, {1, 4}},     {61, {1, 4}},     {1, {4, 0}},      {75, {4, 0}},
        {118, {4, 0}},   {4, {1, 4, 0}},  {108, {1, 4, 0}}, {119, {1, 4, 0}}, {13, {4, 2, 0}},
        {19, {4, 2, 0}}, {15, {1, 4, 2}}, {72, {1, 4, 2}},  {16, {4}},        {36, {4}},
        {120, {4}},      {50, {5}},       {8, {0}},         {117, {0}},       {5, {0}},
        {23, {0}},       {114, {0}},      {106, {0}},       {76, {0}},
    };
    for (const auto& [eType, aExpected] : aCases)
        EXPECT_EQ(ListOf(GetUnitTypeProperties(eType)->m_aFormations), aExpected) << eType;
}

TEST_F(AllowedFormationsTest, EveryListIsNonEmptyWithoutRepeatsAndOnlyTheCannonGetsFive)
{
    for (EGYSEGTIPUS eType = 0; eType < UNIT_TYPE_COUNT; ++eType)
    {
        SCOPED_TRACE(eType);
        const AArray<FORMTYPE>& aList = GetUnitTypeProperties(eType)->m_aFormations;
        EXPECT_GE(aList.GetCount(), 1);
        // A set drops repeats, so equal sizes mean there are none: {1, 4, 1} would give 2 against
        // 3.
        EXPECT_EQ(std::set<FORMTYPE>(aList.begin(), aList.end()).size(),
                  static_cast<size_t>(aList.GetCount()));
        // Checks both directions: type 50 must have the value 5 and no other type may have it.
        EXPECT_EQ(aList.Contains(5), eType == 50);
        for (FORMTYPE eFormation : {3, 6, 7, 8, 9, 10, 11, 12})
            EXPECT_FALSE(aList.Contains(eFormation));
        // IsSorted does not compare the values here: type 0 holds {1, 4}, which ascends, and still
        // has to report false. A list with one entry reports true.
        EXPECT_EQ(aList.IsSorted(), aList.GetCount() == 1);
    }
}

TEST_F(AllowedFormationsTest, SecondCoreStartGivesTheSameLists)
{
    // SetUp has filled the lists once already. If the second call appended without emptying them
    // first, type 0 would hold {1, 4, 1, 4}.
    BuildAllowedFormations();
    EXPECT_EQ(ListOf(GetUnitTypeProperties(0)->m_aFormations), (std::vector<FORMTYPE>{1, 4}));
    EXPECT_EQ(ListOf(GetUnitTypeProperties(13)->m_aFormations), (std::vector<FORMTYPE>{4, 2, 0}));
}
} // namespace
