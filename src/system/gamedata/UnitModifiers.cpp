/*
 * Copies constant tables into the global rule lists. The tables keyed by formation type are copied
 * position by position through Refill, the ground table is expanded from groups of unit types into
 * one list per type, and the rain table names the type in each row. The tables are namespace-scope
 * vectors filled during static initialization, so the builders must not be called from another
 * file's static initializer.
 */
#include "system/gamedata/UnitModifiers.h"

#include <vector>

// The index is the formation type, and the rows keep the table's order, on which FindRowForCount
// depends. For type 0, a count of 20 takes {24, 52, 16}, and a count of 49 finds no row because
// the last limit is 48.
AArray<SBOUNDINGBOXMERET> gBoundingBoxSizesByFormation[FORMATION_TYPE_COUNT];
AArray<SOSSZEFUTASCSOKKENTES> gCollisionReductionByFormation[FORMATION_TYPE_COUNT];
AArray<SPLUSZTAMADOKSZAMA> gExtraAttackers;
AArray<STEREPTIPUSEGYSEGMODOSITOK> gTerrainUnitModifiers[UNIT_TYPE_COUNT];
AArray<SIDOJARASCSAPADEKEGYSEGMODOSITOK> gRainUnitModifiers[UNIT_TYPE_COUNT];
AArray<SIDOJARASSZELEGYSEGMODOSITOK> gWindUnitModifiers[UNIT_TYPE_COUNT];
AArray<SIDOJARASNAPSZAKEGYSEGMODOSITOK> gDaytimeUnitModifiers[UNIT_TYPE_COUNT];

namespace
{
// The ground codes that carry unit modifiers.
constexpr TEREPTIPUS GROUND_ROCKY = 3;
constexpr TEREPTIPUS GROUND_SCRUB = 4;
constexpr TEREPTIPUS GROUND_DENSE_FOREST = 5;
constexpr TEREPTIPUS GROUND_SHALLOW_WATER = 8;
constexpr TEREPTIPUS GROUND_REEDS = 9;
constexpr TEREPTIPUS GROUND_SAND_DESERT = 14;

// clang-format off
const std::vector<std::vector<SBOUNDINGBOXMERET>> gaBoundingBoxRows = {
    {{1, 3, 3}, {4, 21, 3}, {8, 52, 4}, {16, 52, 10}, {24, 52, 16}, {32, 52, 23}, {40, 52, 30}, {48, 52, 38}},
    {{3, 9, 8}, {4, 9, 14}, {6, 19, 14}, {8, 19, 20}, {10, 24, 20}, {13, 24, 26}, {15, 32, 26}, {21, 41, 32}, {26, 41, 38}, {28, 49, 38}, {34, 49, 44}, {36, 59, 44}, {40, 59, 50}, {42, 63, 50}, {46, 63, 56}, {48, 72, 56}},
    {{8, 50, 4}, {16, 105, 4}, {24, 163, 4}, {48, 163, 14}},
    {{3, 15, 3}, {5, 30, 3}, {7, 50, 10}, {9, 64, 17}, {11, 67, 25}, {13, 67, 34}, {15, 67, 43}, {17, 67, 51}, {19, 67, 59}, {48, 67, 67}},
    {{2, 5, 3}, {4, 6, 5}, {6, 11, 6}, {8, 11, 11}, {11, 16, 12}, {16, 20, 14}, {21, 20, 17}, {24, 24, 17}, {29, 24, 21}, {33, 27, 21}, {38, 27, 25}, {44, 31, 26}, {48, 35, 27}},
    {{1, 1, 1}},
    {{2, 8, 3}, {4, 24, 3}, {6, 40, 3}, {8, 56, 3}, {10, 72, 3}, {12, 88, 3}, {24, 88, 10}, {36, 88, 18}, {48, 88, 26}},
    {{3, 17, 3}, {6, 17, 10}, {9, 17, 18}, {12, 17, 27}, {20, 33, 27}, {25, 33, 35}, {30, 33, 42}, {42, 50, 42}, {48, 50, 50}},
    {{2, 10, 3}, {4, 30, 3}, {6, 50, 3}, {8, 70, 3}, {16, 70, 10}, {24, 70, 20}, {32, 70, 30}, {40, 70, 40}, {48, 70, 50}},
    {{4, 16, 2}, {6, 26, 3}, {8, 36, 4}, {10, 46, 5}, {12, 56, 7}, {14, 66, 10}, {16, 76, 13}, {18, 86, 16}, {20, 96, 21}, {40, 96, 26}, {44, 106, 31}, {48, 116, 36}},
    {{2, 9, 2}, {4, 23, 2}, {6, 40, 3}, {12, 42, 11}, {18, 42, 19}, {24, 43, 27}, {30, 43, 35}, {36, 43, 43}, {42, 43, 51}, {48, 43, 59}},
    {{1, 1, 1}, {7, 9, 9}, {16, 17, 17}},
    {{4, 35, 4}, {6, 50, 4}, {8, 75, 4}, {10, 100, 4}, {12, 116, 4}, {24, 116, 14}, {36, 116, 22}, {48, 116, 34}},
};

// The outer position is the formation type, so the empty list at position 5 must stay, or every
// later type would shift by one. Limits are inclusive: for type 0, 24 units give a reduction of
// 10, 25 units give 7, and 41 units match no row.
const std::vector<std::vector<SOSSZEFUTASCSOKKENTES>> gaClashRows = {
    {{8, 17}, {16, 14}, {24, 10}, {32, 7}, {40, 3}},
    {{1, 27}, {3, 24}, {6, 21}, {10, 18}, {15, 15}, {21, 12}, {28, 9}, {36, 6}, {42, 3}},
    {{24, 5}},
    {{5, 32}, {7, 28}, {9, 24}, {11, 20}, {13, 16}, {15, 12}, {17, 8}, {19, 4}},
    {{2, 13}, {6, 11}, {11, 8}, {16, 7}, {24, 5}, {33, 3}},
    {},
    {{12, 12}, {24, 8}, {36, 4}},
    {{3, 24}, {6, 20}, {9, 16}, {20, 12}, {25, 8}, {42, 4}},
    {{8, 25}, {16, 20}, {24, 15}, {32, 10}, {40, 5}},
    {{6, 16}, {8, 15}, {10, 14}, {12, 12}, {14, 11}, {16, 9}, {18, 7}, {40, 5}, {44, 2}},
    {{6, 28}, {12, 24}, {18, 20}, {24, 16}, {30, 12}, {36, 8}, {42, 4}},
    {{1, 6}, {7, 3}},
    {{12, 33}, {24, 33}, {36, 33}},
};

// A count of 5 gives 20 extra attackers, a count of 6 gives 8, and above 40 no row matches.
const std::vector<SPLUSZTAMADOKSZAMA> gaExtraAttackerRows = {
    {5, 20}, {10, 8}, {20, 5}, {30, 2}, {40, 1},
};
// clang-format on

// A ground row by the factors that differ from 1.0: the slowing factor shared by factors 2, 3,
// 5 and 6, factor 7, and factor 10.
STEREPTIPUSEGYSEGMODOSITOK GroundRow(TEREPTIPUS eGround, float fSlowing, float fFactor7 = 1.0f,
                                     float fFactor10 = 1.0f)
{
    // Factor numbers count from 1 but the array from 0, so fSlowing lands at indexes 1, 2, 4 and
    // 5, fFactor7 at 6 and fFactor10 at 9. A dense forest row with 0.6 and 0.1 becomes {1, 0.6,
    // 0.6, 1, 0.6, 0.6, 0.1, 1, 1, 1}.
    return {eGround, {1.0f, fSlowing, fSlowing, 1.0f, fSlowing, fSlowing, fFactor7, 1.0f, 1.0f, fFactor10}};
}

// Unit types that share their ground rows, as inclusive ranges of types.
struct STerrainGroup
{
    // Both ends are included, so a single type is written twice, as in {16, 16}. No type may occur
    // in two groups: the builder appends, and the type would then hold two rows for dense forest,
    // which every group lists.
    std::vector<std::pair<EGYSEGTIPUS, EGYSEGTIPUS>> m_aTypeRanges;
    std::vector<STEREPTIPUSEGYSEGMODOSITOK> m_aRows;
};

// The siege engines 8, 50 and 117 are in no group: no ground changes them.
// clang-format off
const std::vector<STerrainGroup> gaTerrainGroups = {
    {{{1, 6}, {9, 11}, {16, 16}, {18, 18}, {21, 35}, {37, 37}, {40, 48}, {51, 51}, {53, 56}, {62, 71}, {73, 74}, {76, 106}, {112, 116}, {118, 120}},
     {GroundRow(GROUND_DENSE_FOREST, 1.0f, 0.1f)}},
    {{{0, 0}, {7, 7}, {36, 36}, {57, 57}},
     {GroundRow(GROUND_ROCKY, 0.8f), GroundRow(GROUND_SCRUB, 0.8f), GroundRow(GROUND_DENSE_FOREST, 0.8f, 0.1f)}},
    {{{12, 15}, {39, 39}, {49, 49}, {52, 52}, {58, 58}, {72, 72}},
     {GroundRow(GROUND_SCRUB, 0.8f), GroundRow(GROUND_DENSE_FOREST, 0.6f, 0.1f), GroundRow(GROUND_SHALLOW_WATER, 0.6f), GroundRow(GROUND_REEDS, 0.6f), GroundRow(GROUND_SAND_DESERT, 1.0f, 1.0f, 0.0f)}},
    {{{17, 17}, {61, 61}},
     {GroundRow(GROUND_ROCKY, 0.6f), GroundRow(GROUND_SCRUB, 0.6f), GroundRow(GROUND_DENSE_FOREST, 0.6f, 0.1f), GroundRow(GROUND_SHALLOW_WATER, 0.8f), GroundRow(GROUND_REEDS, 0.8f)}},
    {{{19, 19}, {38, 38}},
     {GroundRow(GROUND_SCRUB, 0.8f), GroundRow(GROUND_DENSE_FOREST, 0.6f, 0.1f), GroundRow(GROUND_SHALLOW_WATER, 0.6f), GroundRow(GROUND_REEDS, 0.6f)}},
    {{{20, 20}, {59, 60}, {107, 111}},
     {GroundRow(GROUND_ROCKY, 0.6f), GroundRow(GROUND_SCRUB, 0.6f), GroundRow(GROUND_DENSE_FOREST, 0.6f, 0.1f), GroundRow(GROUND_SHALLOW_WATER, 0.8f), GroundRow(GROUND_REEDS, 0.8f), GroundRow(GROUND_SAND_DESERT, 1.0f, 1.0f, 0.0f)}},
    {{{75, 75}},
     {GroundRow(GROUND_DENSE_FOREST, 1.0f, 0.1f), GroundRow(GROUND_SAND_DESERT, 1.0f, 1.0f, 0.0f)}},
};

// Precipitation rows: (unit type, row).
const std::vector<std::pair<EGYSEGTIPUS, SIDOJARASCSAPADEKEGYSEGMODOSITOK>> gaRainRows = {
    {57, {1, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.8f}}},
};
// clang-format on

template <typename ROW, size_t N>
void Refill(AArray<ROW> (&aLists)[N], const std::vector<std::vector<ROW>>& aRows)
{
    // N is deduced from the target array and aRows[i] is not range-checked, so the table needs at
    // least N inner lists, even if some are empty.
    for (size_t i = 0; i < N; ++i)
    {
        aLists[i].RemoveAll();
        for (const ROW& row : aRows[i])
            aLists[i].Add(row);
    }
}
} // namespace

void BuildExtraAttackers()
{
    gExtraAttackers.RemoveAll();
    for (const SPLUSZTAMADOKSZAMA& row : gaExtraAttackerRows)
        gExtraAttackers.Add(row);
}

void BuildBoundingBoxSizes()
{
    Refill(gBoundingBoxSizesByFormation, gaBoundingBoxRows);
}

void BuildClashReductions()
{
    Refill(gCollisionReductionByFormation, gaClashRows);
}

void BuildTerrainUnitModifiers()
{
    // Clearing needs its own pass: the loops below add several rows to one type, and they never
    // reach a type that is in no group.
    for (auto& aList : gTerrainUnitModifiers)
        aList.RemoveAll();
    // Type 20 gets six rows through the range {20, 20}, type 108 gets the same six through {107,
    // 111}, and type 8 lies in no range and keeps an empty list.
    for (const STerrainGroup& group : gaTerrainGroups)
        for (const auto& [eFirst, eLast] : group.m_aTypeRanges)
            for (EGYSEGTIPUS eType = eFirst; eType <= eLast; ++eType)
                for (const STEREPTIPUSEGYSEGMODOSITOK& row : group.m_aRows)
                    gTerrainUnitModifiers[eType].Add(row);
}

void BuildRainUnitModifiers()
{
    for (auto& aList : gRainUnitModifiers)
        aList.RemoveAll();
    // Only type 57 gets a row: for state 1 its sixth factor is 0.8 and the other five are 1.0.
    for (const auto& [eType, row] : gaRainRows)
        gRainUnitModifiers[eType].Add(row);
}
