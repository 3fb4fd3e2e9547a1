#pragma once
// CHexaMap: the strategic map, reached through gpHexaMap: one field per cell of the current
// screen core's hexagonal net, the partitions that group the fields into regions, the buildings
// on them and the lists of impassable and revealed fields. The map load fills it only while a
// strategic-map core builds it; no core of the presentation does, so in play it stays empty.

#include "platform/win32/Types.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

class CBuilding;
class CHexaField;
class CHexaHalo;
class CPartition;

struct SFogOfWarRenderingData
{
    int m_nField = -1;
    float m_fAlpha = 0.0f;
};

// The battle map kinds of the strategic layer, by kind.
inline constexpr const char* gsBattleMapKindNames[] = {"Default", "Hegyes", "Folyos", "Sik", "1 Hid", "2 Hid", "Var"};

class CHexaMap : public ISerializable
{
public:
    static constexpr int DIRECTIONS = 6;
    // Failure numbers of the map record.
    static constexpr int FAIL_OPENING_MARKER = 1026;
    static constexpr int FAIL_FIELD_COUNT = 1030;
    static constexpr int FAIL_PARTITION_COUNT = 1038;
    static constexpr int FAIL_BUILDING_KIND = 1054;
    static constexpr int FAIL_CLOSING_MARKER = 1091;

    CHexaMap();
    ~CHexaMap() override;
    CHexaMap(const CHexaMap&) = delete;
    CHexaMap& operator=(const CHexaMap&) = delete;

    // One field per cell of the current core's hex net, in cell order, then their neighbours.
    // The field list must be empty; without a net nothing is made.
    void BuildFieldsFromHexNet();
    // Takes ownership.
    void AddPartition(CPartition* pPartition);
    // Gives each partition the fields whose cells list it, its main field and its area, then
    // numbers the partitions and scales the directions by the first cell's scale. Nothing
    // happens while the map has no fields.
    void LinkPartitions();

    int GetFieldCount() const { return m_aFields.GetCount(); }
    // None outside 0 to count - 1.
    CHexaField* GetField(int i) const { return (i < 0 || i >= GetFieldCount()) ? nullptr : m_aFields[i]; }
    int GetPartitionCount() const { return m_aPartitions.GetCount(); }
    // None outside 0 to count - 1.
    CPartition* GetPartition(int i) const
    {
        return (i < 0 || i >= GetPartitionCount()) ? nullptr : m_aPartitions[i];
    }
    const AArray<int>& GetImpassableFields() const { return m_aImpassable; }
    int GetBuildingCount() const { return m_aBuildings.GetCount(); }
    // Direction k is (cos k x 60 degrees, sin k x 60 degrees) before the scaling.
    float GetDirection(int k, int nAxis) const { return m_afDirections[k][nAxis]; }
    // True while a current core's strategic-visibility flag is clear; otherwise whether the
    // field is in the revealed list (false for an index without a field).
    bool IsFieldRevealed(int nIndex) const;

    // None for every kind.
    static CBuilding* CreateBuilding(ULONG nKind);

    // The map record; a failure throws "HexaMap::<number>" or the inner record's text.
    void Serialize(CSLBuffer& buffer) override;

private:
    static CHexaHalo* CurrentHexNet();
    static void CopyRuinLevels(const CHexaHalo& net, int nCell, CHexaField& field);
    void Store(CSLBuffer& buffer);
    void Load(CSLBuffer& buffer);
    void StoreIndices(CSLBuffer& buffer, const AArray<CHexaField*>& aFields) const;
    void LoadIndices(CSLBuffer& buffer, AArray<CHexaField*>& aFields);

    AArray<CHexaField*> m_aFields;
    AArray<CPartition*> m_aPartitions;
    AArray<CBuilding*> m_aBuildings; // not owned
    AArray<int> m_aImpassable;
    DWORD m_nValue = 0;
    AArray<CHexaField*> m_aSecondFields; // not owned
    AArray<CHexaField*> m_aRevealed;     // not owned
    float m_afDirections[DIRECTIONS][2] = {};
    AArray<SFogOfWarRenderingData> m_aFogOfWar;
};

// Null outside a constructed game; the construction owns it.
inline CHexaMap* gpHexaMap = nullptr;
