// The count-keyed rule lists (footprints, clash reductions, extra attackers) worked by hand for
// a table of formation types and unit counts, the ground and precipitation rows, and a second
// core start.

#include "GameDataTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// The rule tables are globals shared by all tests in the process. Building them before each test
// lets every test run alone or in any order.
class UnitModifiersTest : public ::testing::Test
{
protected:
    void SetUp() override { BuildRuleTables(); }
};

TEST_F(UnitModifiersTest, FootprintIsTheFirstRowThatCoversTheCount)
{
    struct SCase
    {
        FORMTYPE eType;
        int nUnits;
        std::optional<std::pair<int, int>> size; // width, depth
    };
    // FindRowForCount gives the first row whose limit is not below the count, or null past the
    // last row. For type 0, 48 units still get 52 by 38 and 49 get nothing. There is no lower
    // bound: type 7 with 0 units gets its first row, 17 by 3.
    const SCase aCases[] = {
        {0, 5, {{52, 4}}},   {0, 48, {{52, 38}}},   {0, 1, {{3, 3}}},    {0, 49, std::nullopt},
        {5, 1, {{1, 1}}},    {5, 2, std::nullopt},  {1, 3, {{9, 8}}},    {1, 47, {{72, 56}}},
        {2, 17, {{163, 4}}}, {4, 48, {{35, 27}}},   {4, 9, {{16, 12}}},  {11, 8, {{17, 17}}},
        {9, 21, {{96, 26}}}, {12, 13, {{116, 14}}}, {10, 7, {{42, 11}}}, {7, 0, {{17, 3}}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.eType << ", " << c.nUnits << " units");
        const SBOUNDINGBOXMERET* pRow = FindRowForCount(gBoundingBoxSizesByFormation[c.eType], c.nUnits);
        // Once this holds, a row that is not null means the expected size has a value, so it can
        // be dereferenced below.
        ASSERT_EQ(pRow != nullptr, c.size.has_value());
        if (pRow != nullptr)
        {
            EXPECT_EQ(pRow->m_nWidth, c.size->first);
            EXPECT_EQ(pRow->m_nDepth, c.size->second);
        }
    }
    // The number of rows per formation type catches a row that is missing or added twice and that
    // none of the sampled counts would hit.
    const int aRowCounts[FORMATION_TYPE_COUNT] = {8, 16, 4, 10, 13, 1, 9, 9, 9, 12, 10, 3, 8};
    for (int t = 0; t < FORMATION_TYPE_COUNT; ++t)
        EXPECT_EQ(gBoundingBoxSizesByFormation[t].GetCount(), aRowCounts[t]) << t;
}

TEST_F(UnitModifiersTest, ClashReductionIsTheFirstRowThatCoversTheCount)
{
    // type, units, reduction in soldier radii (0 where no row applies)
    const int aCases[][3] = {{2, 30, 0},  {2, 24, 5}, {5, 1, 0},  {0, 8, 17},   {0, 9, 14},
                             {0, 41, 0},  {1, 1, 27}, {1, 2, 24}, {1, 42, 3},   {3, 4, 32},
                             {4, 33, 3},  {6, 13, 8}, {7, 42, 4}, {8, 40, 5},   {9, 43, 2},
                             {10, 6, 28}, {11, 7, 3}, {11, 8, 0}, {12, 36, 33}, {12, 37, 0}};
    // Neighbouring counts pin down where a row ends: type 0 gives 17 for 8 units and 14 for 9, and
    // type 12 gives 33 for 36 units and no row for 37.
    for (const auto& c : aCases)
    {
        const SOSSZEFUTASCSOKKENTES* pRow = FindRowForCount(gCollisionReductionByFormation[c[0]], c[1]);
        EXPECT_EQ(pRow != nullptr ? pRow->m_nReduction : 0, c[2])
            << "type " << c[0] << ", " << c[1] << " units";
    }
    // Formation type 5 has no rows at all, which is why its single unit gets no reduction above.
    EXPECT_EQ(gCollisionReductionByFormation[5].GetCount(), 0);
}

TEST_F(UnitModifiersTest, ExtraAttackersByLivingSoldiersOfTheTargetForm)
{
    // living soldiers, extra attackers (-1 where no row applies)
    const int aCases[][2] = {{1, 20}, {3, 20}, {5, 20}, {6, 8},   {10, 8},
                             {11, 5}, {30, 2}, {40, 1}, {41, -1}, {48, -1}};
    // The first row reaches up to 5 living soldiers and gives 20 extra attackers; the sixth
    // soldier moves the form to the next row, with 8. Past 40 no row applies, and -1 keeps that
    // apart from a row that would give 0.
    for (const auto& c : aCases)
    {
        const SPLUSZTAMADOKSZAMA* pRow = FindRowForCount(gExtraAttackers, c[0]);
        EXPECT_EQ(pRow != nullptr ? pRow->m_nExtraAttackers : -1, c[1]) << c[0];
    }
}

const STEREPTIPUSEGYSEGMODOSITOK* FindGroundRow(EGYSEGTIPUS eType, TEREPTIPUS eGround)
{
    // The loop variable has to be a reference, because the address returned must point into the
    // global table and not at a local copy. Null means that the type has no row for this ground.
    for (const STEREPTIPUSEGYSEGMODOSITOK& row : gTerrainUnitModifiers[eType])
        if (row.m_eTerrain == eGround)
            return &row;
    return nullptr;
}

TEST_F(UnitModifiersTest, GroundRowsByUnitType)
{
    for (EGYSEGTIPUS eType : {8u, 50u, 117u})
        EXPECT_EQ(gTerrainUnitModifiers[eType].GetCount(), 0) << eType;

    // unit type, ground code, the ten factors
    struct SCase
    {
        EGYSEGTIPUS eType;
        TEREPTIPUS eGround;
        float afFactor[10];
    };
    // On ground 5, type 1 differs from 1 only in the seventh factor, 0.1. Type 57 has that too,
    // and 0.8 in factors 2, 3, 5 and 6, where type 13 has 0.6. On ground 14 the tenth factor is 0
    // for types 13 and 75.
    const SCase aCases[] = {
        {1, 5, {1, 1, 1, 1, 1, 1, 0.1f, 1, 1, 1}},
        {0, 3, {1, 0.8f, 0.8f, 1, 0.8f, 0.8f, 1, 1, 1, 1}},
        {57, 5, {1, 0.8f, 0.8f, 1, 0.8f, 0.8f, 0.1f, 1, 1, 1}},
        {13, 5, {1, 0.6f, 0.6f, 1, 0.6f, 0.6f, 0.1f, 1, 1, 1}},
        {13, 14, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0.0f}},
        {17, 8, {1, 0.8f, 0.8f, 1, 0.8f, 0.8f, 1, 1, 1, 1}},
        {38, 9, {1, 0.6f, 0.6f, 1, 0.6f, 0.6f, 1, 1, 1, 1}},
        {111, 3, {1, 0.6f, 0.6f, 1, 0.6f, 0.6f, 1, 1, 1, 1}},
        {75, 14, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0.0f}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.eType << ", ground " << c.eGround);
        const STEREPTIPUSEGYSEGMODOSITOK* pRow = FindGroundRow(c.eType, c.eGround);
        ASSERT_NE(pRow, nullptr);
        for (int i = 0; i < STEREPTIPUSEGYSEGMODOSITOK::FACTOR_COUNT; ++i)
            EXPECT_EQ(pRow->m_afFactor[i], c.afFactor[i]) << "factor " << i + 1;
    }
    // Having rows does not mean having one for each ground: type 1 has a single row, for ground 5,
    // so ground 3 gives null.
    EXPECT_EQ(FindGroundRow(1, 3), nullptr);
    EXPECT_EQ(FindGroundRow(19, 3), nullptr);
    EXPECT_EQ(FindGroundRow(17, 14), nullptr);

    // Rows per type by group: every type outside the siege engines has at least one.
    const std::pair<EGYSEGTIPUS, int> aCounts[] = {{1, 1},  {120, 1}, {0, 3},  {12, 5},
                                                   {17, 5}, {19, 4},  {20, 6}, {75, 2}};
    // Exact counts also reveal a doubled row, which FindGroundRow would hide by returning the
    // first match.
    for (const auto& [eType, nRows] : aCounts)
        EXPECT_EQ(gTerrainUnitModifiers[eType].GetCount(), nRows) << eType;
    for (EGYSEGTIPUS eType = 0; eType < UNIT_TYPE_COUNT; ++eType)
    {
        if (eType != 8 && eType != 50 && eType != 117)
        {
            EXPECT_GE(gTerrainUnitModifiers[eType].GetCount(), 1) << eType;
        }
    }
}

TEST_F(UnitModifiersTest, OnlyTypeFiftySevenHasAPrecipitationRow)
{
    // This must stop the test on failure, since the next line takes the first element.
    ASSERT_EQ(gRainUnitModifiers[57].GetCount(), 1);
    const SIDOJARASCSAPADEKEGYSEGMODOSITOK& row = gRainUnitModifiers[57][0];
    EXPECT_EQ(row.m_nState, 1);
    // Only the sixth factor differs from 1. The list needs FACTOR_COUNT entries, because the loop
    // below indexes it up to that limit.
    const float afExpected[] = {1, 1, 1, 1, 1, 0.8f};
    for (int i = 0; i < SIDOJARASEGYSEGMODOSITOK::FACTOR_COUNT; ++i)
        EXPECT_EQ(row.m_afFactor[i], afExpected[i]) << i;
    for (EGYSEGTIPUS eType = 0; eType < UNIT_TYPE_COUNT; ++eType)
    {
        if (eType != 57)
        {
            EXPECT_EQ(gRainUnitModifiers[eType].GetCount(), 0) << eType;
        }
        // The wind and daytime tables have no rows for any type, including 57, so these two checks
        // stand outside the condition.
        EXPECT_EQ(gWindUnitModifiers[eType].GetCount(), 0) << eType;
        EXPECT_EQ(gDaytimeUnitModifiers[eType].GetCount(), 0) << eType;
    }
}

TEST_F(UnitModifiersTest, SecondCoreStartDoesNotDoubleTheLists)
{
    // SetUp has already built the tables, so this is at least the second build. If building
    // appended without clearing first, the 5 extra attacker rows would become 10 or more, and the
    // 6 ground rows of type 20 at least 12.
    BuildRuleTables();
    EXPECT_EQ(gExtraAttackers.GetCount(), 5);
    EXPECT_EQ(gBoundingBoxSizesByFormation[0].GetCount(), 8);
    EXPECT_EQ(gCollisionReductionByFormation[1].GetCount(), 9);
    EXPECT_EQ(gTerrainUnitModifiers[20].GetCount(), 6);
    EXPECT_EQ(gRainUnitModifiers[57].GetCount(), 1);
}
} // namespace
