#pragma once
// SFormationLayout: the built-in layout of one formation type: the rule values that combat,
// movement and the AI read, the layer table (the order in which a form is refilled), the row
// table (its geometric ranks), and the lookups from each slot to its place in both. The thirteen
// records exist from library load; their tables and lookups are filled at core start.

#include "system/foundation/stream/AMap.h"
#include "system/gamedata/UnitTypes.h"

// A slot's place in a table: its position within its row, then the row's index.
struct SSlotPlace
{
    int m_nPosition = 0;
    int m_nRow = 0;

    bool operator==(const SSlotPlace& other) const
    {
        return m_nPosition == other.m_nPosition && m_nRow == other.m_nRow;
    }
};

// Where a slot stands relative to the form's centre, in spacing units; a positive forward
// offset is towards the front.
struct SSlotOffset
{
    float m_fLateral;
    float m_fForward;
};

struct SFormationLayout
{
    // The record's limits: rows of a table, and entries of a row (each row ends with -1).
    static constexpr int MAX_TABLE_ROWS = 20;
    static constexpr int MAX_ROW_ENTRIES = 100;
    static constexpr int END_OF_ROW = -1;

    using SlotTable = int[MAX_TABLE_ROWS][MAX_ROW_ENTRIES];

    FORMTYPE m_eType = 0;
    int m_nCategory = 0; // carried; no rule reads it
    int m_nCapacity = 0;
    int m_nMeleeAttackPercent = 0;
    int m_nDefenceBonus = 0;
    int m_nSpeedPercent = 0;
    int m_nPacePercent = 0;
    int m_nMissileCover = 0;
    int m_nMissileDefenceBonus = 0;
    int m_nWeight = 0;
    int m_nRuleValue = 0; // carried; no rule reads it
    float m_fFactorA = 0; // carried; no rule reads it
    float m_fFactorB = 0; // carried; no rule reads it
    SlotTable m_aLayerTable = {};
    SlotTable m_aRowTable = {};
    int m_nLayerCount = 0;
    int m_nRowCount = 0;
    AMap<int, SSlotPlace> m_mapSlotToLayer;
    AMap<int, SSlotPlace> m_mapSlotToRow;

    // Rebuilds both lookups from the two tables, emptying them first.
    void BuildSlotLookups();
};

// The thirteen records, indexed by formation type.
extern SFormationLayout gFormationData[FORMATION_TYPE_COUNT];

// The layout of a formation type; type 0's for 0 and for any value outside 1 to 12.
const SFormationLayout& GetFormationSlotOrder(UINT eType);

// The type's capacity offset pairs, indexed by slot; null outside 0 to 12.
const SSlotOffset* GetFormationSlotOffsets(FORMTYPE eType);

// The scale of the type's whole shape, read from the constant table at each call; 1.0 outside
// 0 to 12.
float GetFormationSizeMultiplier(FORMTYPE eType);

// Core start: the two tables of every record, then the lookups built from them. Each writes
// its tables whole, so running them again gives the same records.
void BuildFormationLayerTables();
void BuildFormationRowTables();
void BuildFormationSlotLookups();
