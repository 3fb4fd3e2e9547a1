#pragma once
// CPlacementChecker: the placement grid. It groups the living units of all players into cells
// of 3 x 3 net cells and keeps, for every cell, the units of that cell and of the eight cells
// around it, so that a unit's neighbours are one lookup. The core brings it up to date first in
// every game step and saves it with the battle.
//
// Units are keyed by their (player, form, unit) positions rather than by address, so the order
// of the neighbour lists and of the save is the same on every peer and after every reload.

#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <map>

class C_Halo;
class CUnit;

class CPlacementChecker : public ISerializable
{
public:
    static constexpr int CELL_SIZE = 3;

    // (Re)builds the empty grid over the battle net; without a net the grid stays empty.
    void Build();
    // Keep a unit's entry current; each builds the grid first when needed and ignores null.
    void AddUnit(CUnit* pUnit);
    void UpdateUnit(CUnit* pUnit);
    void RemoveUnit(CUnit* pUnit);
    // Every entered unit in the 3 x 3 grid cells around the unit's cell, the unit included.
    void GetNeighbours(const CUnit* pUnit, AArray<CUnit*>& aUnits) const;
    void RebuildNeighbourLists();
    // Empties the grid and forgets its geometry; the next entry builds it again.
    void Clear();

    // The grid geometry, its cell lists and its entries. Loading resolves the units through
    // the core's look-ups, so the players must be loaded first; a record that names no unit
    // fails with "Unexpected exception in CPlacementChecker::Serialize".
    void Serialize(CSLBuffer& buffer) override;

    bool IsBuilt() const { return m_fBuilt; }
    int GetGridWidth() const { return m_nGridWidth; }
    int GetGridHeight() const { return m_nGridHeight; }
    int GetEntryCount() const { return static_cast<int>(m_UnitCells.size()); }
    // The grid index of the unit's entry, or -1.
    int GetEntryIndex(const CUnit* pUnit) const;
    // The units of one grid cell and of the cells around it; empty outside the grid.
    const AArray<CUnit*>* GetNeighbourList(int nIndex) const;

private:
    struct SEntry
    {
        CUnit* pUnit = nullptr;
        int nIndex = -1;
    };

    C_Halo* Net() const;
    // The grid index under a unit's current net cell, or -1.
    int GetGridIndexOf(const CUnit* pUnit) const;
    int GetGridIndex(int nX, int nY) const;
    static void InsertInBattleOrder(AArray<CUnit*>& aList, CUnit* pUnit);
    void AddToNeighbourLists(CUnit* pUnit, int nIndex);
    void RemoveFromNeighbourLists(CUnit* pUnit, int nIndex);
    void EnsureBuilt();
    void LoadFrom(CSLBuffer& buffer);

    std::map<SUnitFormPlayerIndex, SEntry> m_UnitCells;
    AArray<AArray<CUnit*>> m_aCells;
    std::map<int, AArray<CUnit*>> m_NeighbourLists;
    int m_nCellWidth = CELL_SIZE;
    int m_nCellHeight = CELL_SIZE;
    int m_nGridWidth = 0;
    int m_nGridHeight = 0;
    bool m_fBuilt = false;
};
