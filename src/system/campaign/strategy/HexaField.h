#pragma once
// CHexaField: one field of the strategic map, made from one cell of the map's hexagonal net:
// its place, type, names, ruin levels, the partition that owns it, the building and the
// stronghold on it, and its six neighbours.

#include "platform/win32/Types.h"
#include "system/battlenet/HexaHalo.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <map>

class CBuilding;
class CPartition;
class CStronghold;

class CHexaField : public ISerializable
{
public:
    static constexpr int NEIGHBOURS = 6;
    static constexpr int TYPE_IMPASSABLE = 6;
    // The opening marker's failure number.
    static constexpr int FAIL_MARKER = 264;

    using RuinLevelMap = std::map<int, AArray<ERuinLevel>>;

    CHexaField() = default;
    ~CHexaField() override = default;
    CHexaField(const CHexaField&) = delete;
    CHexaField& operator=(const CHexaField&) = delete;

    // The field record. A load keeps the stored neighbours as pending indices, leaves the
    // neighbour slots as they are and clears the building. A failure throws its text,
    // "HexaField::<number> (FieldIndex: <index>)".
    void Serialize(CSLBuffer& buffer) override;

    // A type from 0 to 6 also sets whether the field is passable (below 6).
    void SetType(int nType);
    int GetType() const { return m_nType; }
    bool IsPassable() const { return m_bPassable; }
    void SetIndex(int nIndex) { m_nIndex = nIndex; }
    int GetIndex() const { return m_nIndex; }
    void SetPosition(const VECTOR& vPosition) { m_vPosition = vPosition; }
    const VECTOR& GetPosition() const { return m_vPosition; }
    void SetNameTextId(int nId) { m_nNameTextId = nId; }
    int GetNameTextId() const { return m_nNameTextId; }
    void SetDescriptionTextId(int nId) { m_nDescriptionTextId = nId; }
    int GetDescriptionTextId() const { return m_nDescriptionTextId; }
    void SetCellFlagA(BYTE nFlag) { m_nCellByteA = nFlag; }
    BYTE GetCellFlagA() const { return m_nCellByteA; }
    void SetCellFlagB(BYTE nFlag) { m_nCellByteB = nFlag; }
    BYTE GetCellFlagB() const { return m_nCellByteB; }
    void SetBuilding(CBuilding* pBuilding) { m_pBuilding = pBuilding; }
    CBuilding* GetBuilding() const { return m_pBuilding; }
    void SetStronghold(CStronghold* pStronghold) { m_pStronghold = pStronghold; }
    CStronghold* GetStronghold() const { return m_pStronghold; }
    void SetPartition(CPartition* pPartition) { m_pPartition = pPartition; }
    CPartition* GetPartition() const { return m_pPartition; }
    // The slot of neighbour 0 to 5.
    CHexaField** GetNeighbourSlot(int nSlot) { return &m_apNeighbours[nSlot]; }
    CHexaField* GetNeighbour(int nSlot) const { return m_apNeighbours[nSlot]; }
    int GetPendingNeighbour(int nSlot) const { return m_anPendingNeighbours[nSlot]; }
    // The entry of the key becomes a copy of the list.
    void SetRuinLevels(int nKey, const AArray<ERuinLevel>& aLevels) { m_mapRuinLevels[nKey] = aLevels; }
    const RuinLevelMap& GetRuinLevels() const { return m_mapRuinLevels; }
    // The values the strategic game would keep on a field, unread by the system.
    int GetF4() const { return m_nF4; }
    BYTE GetF6() const { return m_nF6; }
    DWORD GetF7() const { return m_nF7; }
    BYTE GetF8() const { return m_nF8; }

private:
    void Store(CSLBuffer& buffer);
    void Load(CSLBuffer& buffer);
    void StoreRuinLevels(CSLBuffer& buffer) const;
    void LoadRuinLevels(CSLBuffer& buffer);

    VECTOR m_vPosition{0.0f, 0.0f, 0.0f};
    CPartition* m_pPartition = nullptr; // not owned
    int m_nType = 0;
    bool m_bPassable = true;
    CBuilding* m_pBuilding = nullptr; // not owned
    int m_nIndex = 0;
    bool m_bF1 = false;
    float m_fF2 = 1.0f;
    int m_nF3 = 0;
    int m_nF4 = 0;
    ULONG m_nF5 = 0;
    CHexaField* m_apNeighbours[NEIGHBOURS] = {};
    BYTE m_nF6 = 0;
    CStronghold* m_pStronghold = nullptr; // not owned
    DWORD m_nF7 = 0;
    int m_nNameTextId = -1;
    int m_nDescriptionTextId = -1;
    BYTE m_nCellByteB = 0;
    BYTE m_nCellByteA = 0;
    RuinLevelMap m_mapRuinLevels;
    BYTE m_nF8 = 0;
    int m_anPendingNeighbours[NEIGHBOURS] = {-1, -1, -1, -1, -1, -1};
};
