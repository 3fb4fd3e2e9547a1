/*
 * Holds the rule values, slot tables and slot offsets of the formation types, and answers lookups
 * by type. Each type has a layer table and a row table, which group the same slot numbers in two
 * ways, and an offset table that says where each slot stands. The build functions copy the slot
 * lists into the fixed arrays of gFormationData and then invert them, so that a slot number leads
 * to its place. The layer and row tables must both be built before the lookups. All these arrays
 * are indexed by formation type, so their entries must stay in the same order.
 */
#include "system/gamedata/FormationLayout.h"

#include "system/foundation/constants/ConstArray.h"

#include <vector>

namespace
{
using SlotRows = std::vector<std::vector<int>>;

// Fills in the rule values only. The slot lists are defined further down and are constructed after
// gFormationData, so they cannot be copied here while the records are being made; the build
// functions do that later. The arguments follow the column order of the table below, and two
// swapped numbers would still compile.
SFormationLayout MakeLayout(FORMTYPE eType, int nCategory, int nCapacity, int nMeleeAttackPercent,
                            int nDefenceBonus, int nSpeedPercent, int nPacePercent, int nMissileCover,
                            int nMissileDefenceBonus, int nWeight, int nRuleValue, float fFactorA,
                            float fFactorB)
{
    SFormationLayout layout;
    layout.m_eType = eType;
    layout.m_nCategory = nCategory;
    layout.m_nCapacity = nCapacity;
    layout.m_nMeleeAttackPercent = nMeleeAttackPercent;
    layout.m_nDefenceBonus = nDefenceBonus;
    layout.m_nSpeedPercent = nSpeedPercent;
    layout.m_nPacePercent = nPacePercent;
    layout.m_nMissileCover = nMissileCover;
    layout.m_nMissileDefenceBonus = nMissileDefenceBonus;
    layout.m_nWeight = nWeight;
    layout.m_nRuleValue = nRuleValue;
    layout.m_fFactorA = fFactorA;
    layout.m_fFactorB = fFactorB;
    return layout;
}
} // namespace

// The thirteen records with their rule values; the slot tables and lookups are filled at core start.
// Columns: type, category, capacity, melee attack %, defence bonus, speed %, pace %, missile cover,
// missile defence bonus, weight, rule value, factor A, factor B.
// clang-format off
SFormationLayout gFormationData[FORMATION_TYPE_COUNT] = {
    MakeLayout(0, 2, 48, 0, 0, 0, 0, 0, 0, 8, 0, 0.8f, 0.0f), // "zart_tomb"
    MakeLayout(1, 0, 48, 20, 0, 0, 0, 0, 0, 20, -5, 1.0f, 0.8f), // "ek"
    MakeLayout(2, 1, 48, 0, 20, 0, -10, 0, 100, 20, 40, 0.8f, 0.9f), // "pajzsfal"
    MakeLayout(3, 1, 48, 0, 25, -20, -40, 0, 0, 25, 50, 0.8f, 0.8f), // "gyemant"
    MakeLayout(4, 2, 48, -25, -20, 20, 25, -20, 0, 1, -50, 0.8f, 0.0f), // "horda"
    MakeLayout(5, 2, 1, 0, 0, 0, 0, 50, 0, 2000, 0, 0.0f, 0.0f), // "egyfoscsapat"
    MakeLayout(6, 2, 48, -5, 0, 0, 0, 0, 0, 10, 10, 0.8f, 0.0f), // "fal"
    MakeLayout(7, 1, 48, 0, 20, -20, -40, 0, 200, 30, 50, 0.8f, 1.0f), // "teknos"
    MakeLayout(8, 2, 48, -20, -5, 20, 20, -20, 0, 5, -20, 0.8f, 0.0f), // "laza_tomb"
    MakeLayout(9, 0, 48, 5, -5, 0, 0, 0, 0, 10, -5, 0.8f, 0.0f), // "legyezo"
    MakeLayout(10, 2, 48, 0, 0, 0, -20, 10, 0, 5, 0, 0.8f, 0.0f), // "szukulet"
    MakeLayout(11, 2, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f), // "sm"
    MakeLayout(12, 2, 48, 0, 0, 0, 0, 0, 0, 0, 0, 1.0f, 1.0f), // "proba"
};
// clang-format on

namespace
{
// Slot tables, one table row a line. A type whose layer and row tables are equal names one table
// twice; "laza_tomb" stands in the rows of "zart_tomb", "proba" in those of "fal".
// clang-format off
const SlotRows kZartTomb = {
    {6, 4, 2, 0, 1, 3, 5, 7},
    {14, 12, 10, 8, 9, 11, 13, 15},
    {22, 20, 18, 16, 17, 19, 21, 23},
    {30, 28, 26, 24, 25, 27, 29, 31},
    {38, 36, 34, 32, 33, 35, 37, 39},
    {46, 44, 42, 40, 41, 43, 45, 47},
};
// Layers count inwards from the flanks: layer 0 takes the outermost slots of each row in kEkRows,
// layer 1 the next ones in, and so on. The row 13, 11, 10, 12, 14 gives 13 and 14 to layer 0, 11
// and 12 to layer 1, and 10 to layer 2.
const SlotRows kEkLayers = {
    {0, 1, 2, 4, 5, 8, 9, 13, 14, 19, 20, 26, 27, 34, 35, 40, 41, 46, 47},
    {3, 6, 7, 11, 12, 17, 18, 24, 25, 32, 33, 38, 39, 44, 45},
    {10, 15, 16, 22, 23, 30, 31, 36, 37, 42, 43},
    {21, 28, 29},
};
// Rows run from the tip to the back, and each lists its slots by rising lateral offset: 13, 11,
// 10, 12, 14 stand at -15, -9, -1, 8 and 16. The rows grow from one slot to eight, then two rows
// of six follow.
const SlotRows kEkRows = {
    {0},
    {1, 2},
    {4, 3, 5},
    {8, 6, 7, 9},
    {13, 11, 10, 12, 14},
    {19, 17, 15, 16, 18, 20},
    {26, 24, 22, 21, 23, 25, 27},
    {34, 32, 30, 28, 29, 31, 33, 35},
    {40, 38, 36, 37, 39, 41},
    {46, 44, 42, 43, 45, 47},
};
// Two lines of 24 slots, the longest rows used here. Numbers start beside the middle and alternate
// outwards, so 0 and 1 are neighbours and 22 and 23 are the ends.
const SlotRows kPajzsfal = {
    {22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23},
    {46, 44, 42, 40, 38, 36, 34, 32, 30, 28, 26, 24, 25, 27, 29, 31, 33, 35, 37, 39, 41, 43, 45, 47},
};
// Three nested rings from the outside in: 24 slots, then 20, then 4.
const SlotRows kGyemantLayers = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23},
    {24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43},
    {44, 45, 46, 47},
};
// The same 48 slots cut into lines from front to back, so one row mixes rings: in 7, 29, 44, 45,
// 30, 8 the outer pair is in ring 0, the next in ring 1 and the middle pair in ring 2.
const SlotRows kGyemantRows = {
    {3, 1, 0, 2, 4},
    {5, 27, 25, 24, 26, 28, 6},
    {7, 29, 44, 45, 30, 8},
    {9, 31, 32, 10},
    {11, 33, 34, 12},
    {13, 35, 36, 14},
    {15, 37, 46, 47, 38, 16},
    {17, 39, 40, 41, 42, 43, 18},
    {19, 21, 23, 22, 20},
};
// The first two layers hold the same 14 slots that kHordaRows spreads over its first three rows;
// the remaining six lines are equal in both tables. A slot moved in one table has to be moved in
// the other.
const SlotRows kHordaLayers = {
    {37, 36, 35, 47, 34, 33},
    {38, 20, 19, 7, 18, 17, 16, 32},
    {21, 8, 6, 15},
    {39, 22, 9, 1, 0, 5, 14, 31, 46},
    {40, 23, 2, 3, 4, 13},
    {10, 11, 12, 30, 45},
    {41, 24, 25, 26, 27, 29},
    {42, 43, 28, 44},
};
const SlotRows kHordaRows = {
    {36, 35, 47},
    {37, 18, 34, 33},
    {38, 20, 19, 7, 17, 16, 32},
    {21, 8, 6, 15},
    {39, 22, 9, 1, 0, 5, 14, 31, 46},
    {40, 23, 2, 3, 4, 13},
    {10, 11, 12, 30, 45},
    {41, 24, 25, 26, 27, 29},
    {42, 43, 28, 44},
};
const SlotRows kEgyfoscsapat = {
    {0},
};
// Four lines of twelve, listed in slot order and not by position. Entries next to each other are
// therefore not neighbours on the field: slots 0 and 1 stand at -4 and 4, and slot 2 at -11.
const SlotRows kFal = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
    {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23},
    {24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35},
    {36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47},
};
// Numbers grow outwards from the centre: slot 0 is the middle of the fourth row, and slots 0 to 8
// form the three by three block around it. The last row has six slots, with no middle one.
const SlotRows kTeknos = {
    {30, 28, 26, 25, 27, 29, 31},
    {32, 12, 10, 9, 11, 13, 33},
    {34, 14, 4, 3, 5, 15, 35},
    {36, 16, 1, 0, 2, 17, 37},
    {38, 18, 7, 6, 8, 19, 39},
    {40, 23, 21, 20, 22, 24, 41},
    {46, 44, 42, 43, 45, 47},
};
// Two layers of 24: the leading line, then the line behind it. Slots 40 to 47 extend both lines at
// the wing tips.
const SlotRows kLegyezoLayers = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 40, 41, 44, 45},
    {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 42, 43, 46, 47},
};
// Rows go by forward offset, so the wing tips 44 and 45 come first and the middle of the line
// comes late. Slot 0 is entry 5 of row 7, though it is entry 0 of layer 0.
const SlotRows kLegyezoRows = {
    {44, 45},
    {46, 40, 41, 47},
    {42, 18, 19, 43},
    {38, 16, 17, 39},
    {36, 14, 15, 37},
    {34, 12, 13, 35},
    {32, 10, 8, 9, 11, 33},
    {30, 28, 6, 4, 2, 0, 1, 3, 5, 7, 29, 31},
    {26, 24, 22, 20, 21, 23, 25, 27},
};
const SlotRows kSzukulet = {
    {0, 1, 2, 3, 4, 5},
    {6, 7, 8, 9, 10, 11},
    {12, 13, 14, 15, 16, 17},
    {18, 19, 20, 21, 22, 23},
    {24, 25, 26, 27, 28, 29},
    {30, 31, 32, 33, 34, 35},
    {36, 37, 38, 39, 40, 41},
    {42, 43, 44, 45, 46, 47},
};
// Here the layers are straight lines, ordered by rising forward offset: 11, 13, 12 stand at -6,
// -8, -6 and the last line at 6 to 8.
const SlotRows kSmLayers = {
    {11, 13, 12},
    {3, 6, 4},
    {7, 0, 8},
    {1, 5, 2},
    {9, 14, 15, 10},
};
// Here the rows are rings from the outside in, each listed in the order met when walking round the
// centre: nine slots, then six, then slot 0 alone.
const SlotRows kSmRows = {
    {7, 11, 13, 12, 8, 10, 15, 14, 9},
    {3, 6, 4, 2, 5, 1},
    {0},
};

// The layer table, then the row table, of each type.
const SlotRows* const gapSlotTables[FORMATION_TYPE_COUNT][2] = {
    {&kZartTomb, &kZartTomb}, // "zart_tomb"
    {&kEkLayers, &kEkRows}, // "ek"
    {&kPajzsfal, &kPajzsfal}, // "pajzsfal"
    {&kGyemantLayers, &kGyemantRows}, // "gyemant"
    {&kHordaLayers, &kHordaRows}, // "horda"
    {&kEgyfoscsapat, &kEgyfoscsapat}, // "egyfoscsapat"
    {&kFal, &kFal}, // "fal"
    {&kTeknos, &kTeknos}, // "teknos"
    {&kZartTomb, &kZartTomb}, // "laza_tomb"
    {&kLegyezoLayers, &kLegyezoRows}, // "legyezo"
    {&kSzukulet, &kSzukulet}, // "szukulet"
    {&kSmLayers, &kSmRows}, // "sm"
    {&kFal, &kFal}, // "proba"
};

// Slot offsets (lateral, forward) in slot order, eight slots a line; used exactly as given.
const SSlotOffset kZartTombOffsets[48] = {
    {-3, 16}, {3, 17}, {-12, 15}, {11, 15}, {-18, 17}, {18, 18}, {-26, 16}, {24, 17},
    {-4, 10}, {4, 9}, {-11, 10}, {10, 10}, {-18, 10}, {16, 10}, {-24, 9}, {23, 9},
    {-4, 3}, {2, 2}, {-10, 4}, {10, 3}, {-17, 2}, {18, 2}, {-25, 3}, {24, 3},
    {-5, -5}, {4, -5}, {-11, -4}, {10, -4}, {-19, -5}, {16, -4}, {-26, -5}, {23, -4},
    {-2, -12}, {3, -11}, {-12, -12}, {11, -11}, {-18, -11}, {18, -10}, {-24, -12}, {25, -11},
    {-4, -18}, {4, -17}, {-10, -19}, {10, -18}, {-17, -18}, {18, -17}, {-24, -17}, {23, -18},
};
// Slot 0 is the tip at forward 27. The two rearmost rows leave their middle open: the last has no
// slot between -21 and 21.
const SSlotOffset kEkOffsets[48] = {
    {0, 27}, {-3, 20}, {5, 21}, {1, 14}, {-9, 15}, {9, 16}, {-4, 9}, {5, 8},
    {-12, 8}, {11, 9}, {-1, 2}, {-9, 3}, {8, 3}, {-15, 2}, {16, 2}, {-5, -3},
    {5, -2}, {-11, -4}, {12, -4}, {-21, -4}, {19, -3}, {-1, -8}, {-7, -10}, {7, -9},
    {-15, -9}, {17, -8}, {-23, -10}, {25, -10}, {-4, -15}, {4, -16}, {-11, -16}, {13, -14},
    {-21, -16}, {21, -16}, {-29, -14}, {29, -15}, {-17, -22}, {16, -22}, {-25, -21}, {23, -21},
    {-31, -22}, {31, -22}, {-21, -28}, {21, -27}, {-27, -27}, {29, -28}, {-35, -27}, {36, -26},
};
const SSlotOffset kPajzsfalOffsets[48] = {
    {-3, 4}, {3, 5}, {-11, 5}, {9, 4}, {-19, 4}, {16, 4}, {-25, 5}, {25, 5},
    {-31, 4}, {32, 6}, {-39, 5}, {39, 5}, {-46, 5}, {45, 4}, {-52, 4}, {53, 4},
    {-60, 5}, {60, 6}, {-67, 6}, {67, 4}, {-74, 4}, {75, 6}, {-81, 5}, {81, 5},
    {-4, -6}, {3, -6}, {-10, -5}, {11, -6}, {-18, -6}, {18, -7}, {-26, -6}, {24, -6},
    {-33, -6}, {31, -5}, {-38, -6}, {40, -6}, {-45, -5}, {46, -6}, {-53, -6}, {52, -7},
    {-61, -5}, {61, -6}, {-68, -5}, {68, -7}, {-73, -6}, {74, -5}, {-80, -5}, {82, -6},
};
// The centre stays empty: the slot nearest to it, 45 at (15, 15), is still about 21 away.
const SSlotOffset kGyemantOffsets[48] = {
    {1, 33}, {-7, 31}, {7, 32}, {-15, 32}, {15, 31}, {-25, 24}, {25, 25}, {-32, 17},
    {31, 17}, {-33, 9}, {33, 9}, {-31, 0}, {32, 1}, {-32, -9}, {33, -8}, {-31, -15},
    {31, -17}, {-25, -25}, {23, -23}, {-16, -31}, {15, -31}, {-7, -31}, {8, -33}, {-1, -32},
    {-1, 25}, {-8, 25}, {8, 23}, {-17, 23}, {16, 23}, {-23, 15}, {23, 16}, {-25, 7},
    {25, 7}, {-24, -1}, {23, -1}, {-25, -7}, {25, -7}, {-24, -17}, {24, -15}, {-17, -24},
    {-9, -23}, {0, -25}, {7, -24}, {17, -25}, {-15, 17}, {15, 15}, {-15, -16}, {17, -17},
};
const SSlotOffset kHordaOffsets[48] = {
    {0, 0}, {-4, 0}, {-5, -3}, {-1, -4}, {4, -5}, {5, -2}, {3, 3}, {-1, 5},
    {-9, 2}, {-10, -2}, {-8, -6}, {-2, -8}, {7, -7}, {9, -4}, {8, 0}, {7, 3},
    {6, 6}, {3, 7}, {0, 8}, {-5, 6}, {-9, 6}, {-13, 4}, {-14, -2}, {-14, -5},
    {-10, -10}, {-6, -10}, {-2, -11}, {4, -10}, {8, -12}, {11, -10}, {11, -7}, {12, -1},
    {11, 5}, {7, 9}, {4, 10}, {0, 12}, {-6, 11}, {-10, 9}, {-17, 7}, {-18, -1},
    {-18, -5}, {-13, -11}, {-11, -13}, {-7, -13}, {13, -13}, {15, -6}, {16, -1}, {5, 13},
};
const SSlotOffset kEgyfoscsapatOffsets[1] = {
    {0, 0},
};
const SSlotOffset kFalOffsets[48] = {
    {-4, 12}, {4, 10}, {-11, 11}, {13, 11}, {-21, 10}, {20, 10}, {-29, 12}, {28, 12},
    {-37, 11}, {37, 10}, {-45, 10}, {44, 10}, {-3, 4}, {5, 3}, {-13, 3}, {12, 4},
    {-20, 4}, {19, 4}, {-27, 5}, {29, 5}, {-35, 3}, {36, 3}, {-43, 4}, {45, 3},
    {-3, -3}, {4, -5}, {-11, -4}, {13, -3}, {-19, -5}, {19, -4}, {-29, -5}, {27, -5},
    {-37, -4}, {35, -5}, {-45, -5}, {43, -4}, {-5, -11}, {5, -11}, {-12, -12}, {12, -13},
    {-20, -13}, {21, -13}, {-27, -11}, {29, -11}, {-36, -13}, {37, -12}, {-43, -11}, {45, -13},
};
const SSlotOffset kTeknosOffsets[48] = {
    {0, 0}, {-6, 1}, {8, -1}, {1, 8}, {-7, 8}, {7, 8}, {-1, -9}, {-8, -8},
    {8, -9}, {0, 17}, {-8, 17}, {8, 16}, {-16, 17}, {16, 17}, {-14, 9}, {15, 7},
    {-15, 0}, {15, 0}, {-14, -9}, {15, -9}, {1, -16}, {-8, -17}, {7, -17}, {-15, -16},
    {14, -16}, {1, 24}, {-7, 23}, {7, 24}, {-14, 25}, {15, 25}, {-22, 24}, {22, 26},
    {-23, 17}, {24, 18}, {-22, 8}, {22, 9}, {-23, 0}, {24, 1}, {-22, -9}, {22, -9},
    {-22, -17}, {23, -16}, {-6, -25}, {7, -25}, {-16, -24}, {15, -24}, {-24, -25}, {22, -23},
};
// Uses the rows of kZartTomb with wider gaps: slot 6 stands at (-36, 24) here and at (-26, 16)
// there.
const SSlotOffset kLazaTombOffsets[48] = {
    {-5, 24}, {6, 26}, {-14, 24}, {14, 25}, {-26, 26}, {24, 24}, {-36, 24}, {36, 24},
    {-5, 14}, {6, 15}, {-16, 14}, {16, 16}, {-24, 15}, {26, 14}, {-34, 15}, {34, 15},
    {-4, 6}, {6, 4}, {-15, 6}, {14, 6}, {-26, 4}, {24, 5}, {-35, 6}, {35, 4},
    {-4, -6}, {5, -5}, {-16, -5}, {16, -4}, {-25, -4}, {25, -6}, {-34, -6}, {34, -6},
    {-6, -15}, {6, -14}, {-15, -16}, {15, -16}, {-25, -16}, {24, -16}, {-36, -15}, {35, -15},
    {-4, -25}, {4, -24}, {-14, -26}, {14, -26}, {-25, -25}, {26, -25}, {-34, -24}, {34, -24},
};
const SSlotOffset kLegyezoOffsets[48] = {
    {-3, -13}, {3, -14}, {-8, -14}, {7, -13}, {-13, -12}, {11, -13}, {-17, -11}, {16, -11},
    {-24, -10}, {22, -9}, {-28, -7}, {26, -7}, {-32, -4}, {32, -4}, {-38, -1}, {36, -1},
    {-44, 2}, {42, 3}, {-48, 7}, {47, 6}, {-2, -17}, {2, -18}, {-8, -18}, {8, -18},
    {-12, -16}, {12, -17}, {-18, -16}, {17, -16}, {-23, -14}, {21, -13}, {-28, -13}, {27, -12},
    {-33, -9}, {31, -8}, {-37, -5}, {37, -6}, {-43, -2}, {41, -1}, {-49, 2}, {47, 2},
    {-53, 12}, {53, 11}, {-54, 8}, {52, 7}, {-57, 17}, {56, 16}, {-58, 12}, {57, 12},
};
const SSlotOffset kSzukuletOffsets[48] = {
    {-4, 28}, {4, 29}, {-11, 29}, {11, 28}, {-20, 27}, {19, 27}, {-5, 21}, {3, 19},
    {-12, 19}, {13, 20}, {-19, 21}, {21, 21}, {-4, 11}, {4, 12}, {-11, 13}, {12, 13},
    {-19, 11}, {21, 11}, {-3, 4}, {4, 3}, {-12, 5}, {13, 3}, {-21, 3}, {19, 4},
    {-5, -5}, {5, -3}, {-12, -3}, {12, -4}, {-20, -5}, {20, -3}, {-4, -12}, {5, -13},
    {-13, -11}, {13, -11}, {-21, -13}, {19, -13}, {-4, -21}, {5, -20}, {-13, -19}, {13, -19},
    {-20, -20}, {21, -20}, {-4, -27}, {4, -27}, {-12, -29}, {12, -28}, {-19, -27}, {20, -27},
};
const SSlotOffset kSmOffsets[16] = {
    {0, 0}, {-4, 2}, {4, 2}, {-4, -2}, {4, -2}, {0, 4}, {0, -4}, {-8, 0},
    {8, 0}, {-6, 6}, {6, 6}, {-6, -6}, {6, -6}, {0, -8}, {-2, 8}, {2, 8},
};
// Shares its rows with kFal but mirrors the sides, with even slots on the positive side. The block
// is not centred on the origin: forward offsets run from 26 down to -8.
const SSlotOffset kProbaOffsets[48] = {
    {6, 25}, {-6, 23}, {15, 22}, {-14, 26}, {26, 26}, {-25, 25}, {36, 24}, {-34, 23},
    {46, 26}, {-44, 26}, {56, 24}, {-54, 24}, {8, 14}, {-1, 16}, {21, 14}, {-12, 13},
    {29, 17}, {-22, 17}, {38, 13}, {-30, 15}, {50, 17}, {-40, 14}, {59, 13}, {-51, 16},
    {5, 4}, {-4, 6}, {16, 4}, {-16, 5}, {24, 6}, {-26, 4}, {36, 4}, {-35, 5},
    {46, 7}, {-46, 7}, {54, 3}, {-56, 4}, {9, -6}, {-1, -3}, {18, -8}, {-11, -7},
    {29, -3}, {-21, -5}, {39, -5}, {-29, -3}, {48, -7}, {-40, -6}, {58, -4}, {-50, -4},
};

// The pointers carry no length, so a reader must keep the slot number below the type's capacity:
// 16 for "sm", 1 for "egyfoscsapat" and 48 for the others.
const SSlotOffset* const gFormationSlotOffsets[FORMATION_TYPE_COUNT] = {
    kZartTombOffsets, kEkOffsets, kPajzsfalOffsets, kGyemantOffsets, kHordaOffsets, kEgyfoscsapatOffsets, kFalOffsets, kTeknosOffsets, kLazaTombOffsets, kLegyezoOffsets, kSzukuletOffsets, kSmOffsets, kProbaOffsets};

// The constant that holds each type's size multiplier, read at every call so that a changed
// constant scales every later placement.
const EConstIndex gaSizeMultiplierConstants[FORMATION_TYPE_COUNT] = {
    FORM_ZARTTOMB_MERETSZORZO,
    FORM_EK_MERETSZORZO,
    FORM_PAJZSFAL_MERETSZORZO,
    FORM_GYEMANT_MERETSZORZO,
    FORM_HORDA_MERETSZORZO,
    FORM_EGYFOSCSAPAT_MERETSZORZO,
    FORM_FAL_MERETSZORZO,
    FORM_TEKNOS_MERETSZORZO,
    FORM_LAZATOMB_MERETSZORZO,
    FORM_LEGYEZO_MERETSZORZO,
    FORM_SZUKULET_MERETSZORZO,
    FORM_SM_MERETSZORZO,
    FORM_PROBA_MERETSZORZO,
};
// clang-format on
} // namespace

namespace
{
bool IsFormationType(FORMTYPE eType)
{
    return eType >= 0 && eType < FORMATION_TYPE_COUNT;
}

// Writes the rows cell by cell over a cleared table: each row closed by -1, then a row whose
// first entry is -1; returns the number of rows used.
int WriteSlotTable(SFormationLayout::SlotTable& aTable, const SlotRows& aRows)
{
    // Cleared cells hold 0, which is also a real slot number, so a reader must stop at the end
    // marks and not at a zero.
    for (auto& aRow : aTable)
        for (int& nEntry : aRow)
            nEntry = 0;
    int nRow = 0;
    for (const auto& aSlots : aRows)
    {
        int nPos = 0;
        for (const int nSlot : aSlots)
            aTable[nRow][nPos++] = nSlot;
        // The mark takes one cell more than the row has slots, so a row of 24 needs 25 cells.
        // Nothing checks this here; the array size has to allow for it.
        aTable[nRow][nPos] = SFormationLayout::END_OF_ROW;
        ++nRow;
    }
    // The closing row also needs room: the ten rows of kEkRows take eleven. For "egyfoscsapat" the
    // table becomes 0, -1 in the first row and -1 at the start of the second, and the result is 1.
    aTable[nRow][0] = SFormationLayout::END_OF_ROW;
    return nRow;
}

// Turns a table round, from place to slot into slot to place. The entry within the row comes first
// in SSlotPlace and the row second: slot 10 of "ek" gives {0, 2} from the layer table and {2, 4}
// from the row table.
void BuildLookup(const SFormationLayout::SlotTable& aTable, AMap<int, SSlotPlace>& mapSlotToPlace)
{
    mapSlotToPlace.RemoveAll();
    // A row that starts with the end mark ends the whole table, so an empty row in the middle
    // would hide all rows after it.
    for (int i = 0; i < SFormationLayout::MAX_TABLE_ROWS && aTable[i][0] != SFormationLayout::END_OF_ROW; ++i)
        for (int j = 0; j < SFormationLayout::MAX_ROW_ENTRIES && aTable[i][j] != SFormationLayout::END_OF_ROW;
             ++j)
            mapSlotToPlace[aTable[i][j]] = SSlotPlace{j, i};
}
} // namespace

// Reads the two tables as they stand now, so it has to run again whenever either of them is
// rewritten.
void SFormationLayout::BuildSlotLookups()
{
    BuildLookup(m_aLayerTable, m_mapSlotToLayer);
    BuildLookup(m_aRowTable, m_mapSlotToRow);
}

const SFormationLayout& GetFormationSlotOrder(UINT eType)
{
    // An unknown type gets the record of type 0, so the reference is always valid. A negative
    // number passed in becomes a large unsigned one and ends up there too.
    return gFormationData[eType < static_cast<UINT>(FORMATION_TYPE_COUNT) ? eType : 0];
}

const SSlotOffset* GetFormationSlotOffsets(FORMTYPE eType)
{
    // Unlike the slot order, an unknown type has no fallback here, so the caller must be ready for
    // a null pointer.
    return IsFormationType(eType) ? gFormationSlotOffsets[eType] : nullptr;
}

float GetFormationSizeMultiplier(FORMTYPE eType)
{
    // An unknown type gives 1.0, which leaves sizes unchanged, and does not touch the constant
    // array; a known type needs that array to exist.
    return IsFormationType(eType) ? gpConstArray->GetFloat(gaSizeMultiplierConstants[eType]) : 1.0f;
}

void BuildFormationLayerTables()
{
    // Index 0 picks the layer list of the record's own type. The stored count leaves out the
    // closing row.
    for (SFormationLayout& layout : gFormationData)
        layout.m_nLayerCount = WriteSlotTable(layout.m_aLayerTable, *gapSlotTables[layout.m_eType][0]);
}

void BuildFormationRowTables()
{
    // Index 1 picks the row list; where both lists are the same one, the two arrays end up equal.
    for (SFormationLayout& layout : gFormationData)
        layout.m_nRowCount = WriteSlotTable(layout.m_aRowTable, *gapSlotTables[layout.m_eType][1]);
}

void BuildFormationSlotLookups()
{
    // Comes last of the three build steps, since it reads what the other two wrote; each map is
    // emptied first, so running it again leaves no stale places.
    for (SFormationLayout& layout : gFormationData)
        layout.BuildSlotLookups();
}
