// The thirteen formation layouts: look-ups and their fall-backs, slot places worked by hand from
// the tables, the invariants of every table, and rebuilding at a second core start.

#include "GameDataTestSupport.h"

#include "system/foundation/constants/ConstArray.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
// Each test starts with its own constant table and newly built rule tables. Both are reached
// through globals, and some tests write to them, so SetUp rebuilds the state instead of relying on
// what an earlier test left.
class FormationLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The global is set before BuildRuleTables runs, so a constant read during the build would
        // find this test's table.
        m_pConstants = std::make_unique<CConstArray>();
        gpConstArray = m_pConstants.get();
        BuildRuleTables();
    }
    // Runs before the fixture's members are destroyed, so the global does not dangle between
    // tests.
    void TearDown() override { gpConstArray = nullptr; }

    CTempDir m_dir; // the constant table looks for its ini files here
    // Declared after m_dir, so it is destroyed first, while the directory object is still alive.
    std::unique_ptr<CConstArray> m_pConstants;
};

// The slot order falls back to the record of type 0 itself, which is why addresses are compared.
// The offsets have no such fall-back and give null, so a caller has to check them, and the size
// multiplier falls back to a neutral 1.
TEST_F(FormationLayoutTest, LookupsFallBackOutsideTheTypes)
{
    EXPECT_EQ(&GetFormationSlotOrder(0), &gFormationData[0]);
    EXPECT_EQ(&GetFormationSlotOrder(13), &gFormationData[0]);
    EXPECT_EQ(&GetFormationSlotOrder(0xFFFFFFFFu), &gFormationData[0]);
    EXPECT_EQ(&GetFormationSlotOrder(12), &gFormationData[12]);
    EXPECT_EQ(GetFormationSlotOffsets(13), nullptr);
    EXPECT_EQ(GetFormationSlotOffsets(-1), nullptr);
    EXPECT_EQ(GetFormationSizeMultiplier(13), 1.0f);
    EXPECT_EQ(GetFormationSizeMultiplier(-1), 1.0f);
}

TEST_F(FormationLayoutTest, RecordsCarryTheirTypeCapacityAndSizeMultiplier)
{
    // type, capacity, weight, missile defence bonus, size multiplier
    struct SCase
    {
        FORMTYPE eType;
        int nCapacity, nWeight, nMissileDefenceBonus;
        float fSizeMultiplier;
    };
    // Type 5 has a single slot and type 11 has sixteen; the other types have forty-eight. The slot
    // numbers used by the later tests stay within these capacities.
    const SCase aCases[] = {{0, 48, 8, 0, 1.6f},  {1, 48, 20, 0, 1.6f},   {2, 48, 20, 100, 1.6f},
                            {3, 48, 25, 0, 1.6f}, {4, 48, 1, 0, 1.6f},    {5, 1, 2000, 0, 1.6f},
                            {6, 48, 10, 0, 1.6f}, {7, 48, 30, 200, 1.6f}, {8, 48, 5, 0, 1.6f},
                            {9, 48, 10, 0, 1.6f}, {10, 48, 5, 0, 1.0f},   {11, 16, 0, 0, 1.0f},
                            {12, 48, 0, 0, 1.0f}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.eType);
        const SFormationLayout& layout = GetFormationSlotOrder(static_cast<UINT>(c.eType));
        EXPECT_EQ(layout.m_eType, c.eType);
        EXPECT_EQ(layout.m_nCapacity, c.nCapacity);
        EXPECT_EQ(layout.m_nWeight, c.nWeight);
        EXPECT_EQ(layout.m_nMissileDefenceBonus, c.nMissileDefenceBonus);
        EXPECT_EQ(GetFormationSizeMultiplier(c.eType), c.fSizeMultiplier);
    }
    EXPECT_EQ(gFormationData[4].m_nMeleeAttackPercent, -25);
    EXPECT_EQ(gFormationData[3].m_nPacePercent, -40);
    EXPECT_EQ(gFormationData[1].m_fFactorB, 0.8f);
}

// No table is rebuilt between the changes and the look-ups, so a multiplier stored in the record
// at build time would fail here. Type 0 keeps 1.6 after the constants behind types 4 and 11
// change, so it does not share theirs.
TEST_F(FormationLayoutTest, SizeMultiplierFollowsItsConstantAtEveryCall)
{
    EXPECT_EQ(GetFormationSizeMultiplier(4), 1.6f);
    gpConstArray->SetByName("FORM_HORDA_MERETSZORZO", 2.5f);
    EXPECT_EQ(GetFormationSizeMultiplier(4), 2.5f);
    gpConstArray->SetByName("FORM_SM_MERETSZORZO", 0.5f);
    EXPECT_EQ(GetFormationSizeMultiplier(11), 0.5f);
    EXPECT_EQ(GetFormationSizeMultiplier(0), 1.6f);
}

TEST_F(FormationLayoutTest, RowCountsOfBothTables)
{
    // Each pair gives the rows in use in the layer table and then in the row table, indexed by
    // type: {4, 10} for type 1 means four layers and ten rows.
    const int aCounts[FORMATION_TYPE_COUNT][2] = {{6, 6}, {4, 10}, {2, 2}, {3, 9}, {8, 9}, {1, 1}, {4, 4},
                                                  {7, 7}, {6, 6},  {2, 9}, {8, 8}, {5, 3}, {4, 4}};
    for (int t = 0; t < FORMATION_TYPE_COUNT; ++t)
    {
        EXPECT_EQ(gFormationData[t].m_nLayerCount, aCounts[t][0]) << t;
        EXPECT_EQ(gFormationData[t].m_nRowCount, aCounts[t][1]) << t;
    }
}

TEST_F(FormationLayoutTest, SlotPlacesWorkedByHand)
{
    struct SCase
    {
        FORMTYPE eType;
        int nSlot;
        // A place is written position first, then row, the reverse of the table's index order.
        // Slot 47 of type 0 is {7, 5}: the eighth place of the sixth rank, which fits six ranks of
        // eight.
        SSlotPlace layer;
        SSlotPlace row;
    };
    const SCase aCases[] = {
        {11, 0, {1, 2}, {0, 2}},  // "sm": the middle of its third layer, alone in its innermost ring
        {1, 21, {0, 3}, {3, 6}},  // "ek"
        {5, 0, {0, 0}, {0, 0}},   // "egyfoscsapat"
        {0, 0, {3, 0}, {3, 0}},   // "zart_tomb"
        {0, 47, {7, 5}, {7, 5}},  // "zart_tomb", the last rank's right end
        {4, 18, {4, 1}, {1, 1}},  // "horda": a slot whose layer and row tables differ
        {3, 44, {0, 2}, {2, 2}},  // "gyemant"
        {9, 40, {20, 0}, {1, 1}}, // "legyezo": after the twenty slots given in order
        {7, 0, {3, 3}, {3, 3}},   // "teknos"
        {2, 23, {23, 0}, {23, 0}} // "pajzsfal"
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.eType << " slot " << c.nSlot);
        const SFormationLayout& layout = gFormationData[c.eType];
        const auto itLayer = layout.m_mapSlotToLayer.Find(c.nSlot);
        const auto itRow = layout.m_mapSlotToRow.Find(c.nSlot);
        // Stops the case here if a slot is missing, since the end iterator must not be
        // dereferenced below.
        ASSERT_NE(itLayer, layout.m_mapSlotToLayer.end());
        ASSERT_NE(itRow, layout.m_mapSlotToRow.end());
        EXPECT_EQ(itLayer->second, c.layer);
        EXPECT_EQ(itRow->second, c.row);
    }
}

// A map with exactly m_nCapacity entries in which every slot from 0 to m_nCapacity - 1 is found
// can hold no foreign key. Reading the table at the mapped place must then give the slot back, so
// map and table cannot drift apart unnoticed.
TEST_F(FormationLayoutTest, EveryTableHoldsEachSlotOnceAndPlacesPointBack)
{
    for (const SFormationLayout& layout : gFormationData)
    {
        SCOPED_TRACE(layout.m_eType);
        // Holds references, so the same checks run on both tables of a layout without copying
        // them.
        struct
        {
            const SFormationLayout::SlotTable& aTable;
            const AMap<int, SSlotPlace>& map;
            int nRows;
        } const aTables[] = {{layout.m_aLayerTable, layout.m_mapSlotToLayer, layout.m_nLayerCount},
                             {layout.m_aRowTable, layout.m_mapSlotToRow, layout.m_nRowCount}};
        for (const auto& t : aTables)
        {
            EXPECT_EQ(t.map.GetCount(), layout.m_nCapacity);
            // The row just past the last one in use must open with the end mark. For type 11, with
            // five layers, that is row 5 of the layer table.
            EXPECT_EQ(t.aTable[t.nRows][0], SFormationLayout::END_OF_ROW);
            for (int nSlot = 0; nSlot < layout.m_nCapacity; ++nSlot)
            {
                const auto it = t.map.Find(nSlot);
                ASSERT_NE(it, t.map.end()) << nSlot;
                // Must hold before the row is used as an index into the table.
                ASSERT_LT(it->second.m_nRow, t.nRows);
                EXPECT_EQ(t.aTable[it->second.m_nRow][it->second.m_nPosition], nSlot);
            }
        }
    }
}

TEST_F(FormationLayoutTest, SlotOffsetsAreTakenExactly)
{
    struct SCase
    {
        FORMTYPE eType;
        int nSlot;
        float fLateral, fForward;
    };
    // The expected places are small whole numbers, which a float holds exactly, so they are
    // compared without a tolerance.
    const SCase aCases[] = {{5, 0, 0, 0},     {11, 15, 2, 8},   {0, 0, -3, 16},    {0, 47, 23, -18},
                            {1, 0, 0, 27},    {9, 0, -3, -13},  {12, 47, -50, -4}, {4, 47, 5, 13},
                            {3, 23, -1, -32}, {10, 47, 20, -27}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.eType << " slot " << c.nSlot);
        const SSlotOffset* pOffsets = GetFormationSlotOffsets(c.eType);
        ASSERT_NE(pOffsets, nullptr);
        EXPECT_EQ(pOffsets[c.nSlot].m_fLateral, c.fLateral);
        EXPECT_EQ(pOffsets[c.nSlot].m_fForward, c.fForward);
    }
}

// The main menu and the direct battle start both start the core: the second start must give
// the same tables, whatever was left in them.
TEST_F(FormationLayoutTest, SecondCoreStartGivesTheSameTables)
{
    // A full copy taken before the damage below; a reference would change along with the table.
    const SFormationLayout first = gFormationData[1];
    // Three kinds of leftovers: a map key beyond the capacity, a cell in row 15 where type 1 uses
    // ten rows, and a wrong slot in the first cell. A rebuild that merely added map entries or
    // filled the rows in use would leave the first two behind.
    gFormationData[1].m_mapSlotToLayer[999] = SSlotPlace{5, 5};
    gFormationData[1].m_aRowTable[15][50] = 77;
    gFormationData[1].m_aLayerTable[0][0] = 46;

    BuildRuleTables();
    const SFormationLayout& second = gFormationData[1];
    // Compares the whole arrays, including the cells past the rows in use.
    EXPECT_EQ(std::memcmp(first.m_aLayerTable, second.m_aLayerTable, sizeof(first.m_aLayerTable)), 0);
    EXPECT_EQ(std::memcmp(first.m_aRowTable, second.m_aRowTable, sizeof(first.m_aRowTable)), 0);
    // Forty-eight entries again, so the added key 999 is gone.
    EXPECT_EQ(second.m_mapSlotToLayer.GetCount(), 48);
    EXPECT_EQ(second.m_nLayerCount, first.m_nLayerCount);
    EXPECT_EQ(second.m_nRowCount, first.m_nRowCount);
}

TEST_F(FormationLayoutTest, CopiesAreDeep)
{
    SFormationLayout copy = GetFormationSlotOrder(11);
    // Emptying the copy's map and overwriting its table must leave the global record untouched, so
    // neither may be shared.
    copy.m_mapSlotToLayer.RemoveAll();
    copy.m_aLayerTable[0][0] = 5;
    EXPECT_EQ(gFormationData[11].m_mapSlotToLayer.GetCount(), 16);
    EXPECT_EQ(gFormationData[11].m_aLayerTable[0][0], 11);
    EXPECT_EQ(SFormationLayout(gFormationData[11]).m_mapSlotToRow.GetCount(), 16);
}
} // namespace
