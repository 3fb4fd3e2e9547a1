#pragma once
// CUnitDataStore: the price factors of every unit type, keyed by unit type 0 to 120. After
// construction and every reset it holds all 121 types with the default factors.

#include "system/foundation/stream/AMap.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/gamedata/UnitData.h"

class CUnitDataStore : public ISerializable
{
public:
    CUnitDataStore();

    // Enters a default record under each type 0 to 120.
    void Reset();
    // The stored record of a type, owned by the store until the next reset or load; null for a
    // type the store does not hold.
    CUnitData* GetUnitData(int nType);
    const CUnitData* GetUnitData(int nType) const;
    int GetCount() const { return m_mapUnitData.GetCount(); }

    // The count, then each key as a 4-byte block and its record, in key order. Loading empties
    // the store first; a save whose count cannot be read leaves it empty, and a key outside
    // 0 to 120 fails the load.
    void Serialize(CSLBuffer& buffer) override;

private:
    AMap<int, CUnitData> m_mapUnitData;
};
