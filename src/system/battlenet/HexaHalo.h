#pragma once
// CHexaHalo: the hexagonal fields laid over a map, the geometry of the strategic layer. The
// strategic map makes one field of its own per field here (same index, centre, corners,
// neighbours, name, settings, ruin levels) and groups them into partitions by the lists stored
// with each field. Read and written as a section of the map file; a stored reference to a
// strategic field is a field index resolved through this net.

#include "platform/engine/DeviceRestorable.h"
#include "platform/mfc/String.h"
#include "system/foundation/stream/AArray.h"

#include <map>
#include <memory>
#include <vector>

class C_Halo;
class CCryptedFile;
class CHexaField;
class CHexaMap;

// One level of ruin of a field, as the map stores it (one byte).
enum ERuinLevel : BYTE
{
};

struct SHexaHaloField
{
    static constexpr int CORNERS = 6;

    // A field read from a map starts at (0, 0) with radius 0 and is filled by the reader.
    SHexaHaloField() = default;
    // A whole hexagon with corners at angles 0, 60, ... 300 degrees round the centre.
    SHexaHaloField(float fCentreX, float fCentreY, float fRadius);

    int m_nIndex = 0;
    float m_fRadius = 0.0f;
    float m_fApothem = 0.0f;
    float m_afCentre[2] = {};
    float m_fCentreHeight = 0.0f;
    float m_afCorners[CORNERS][3] = {};
    float m_afEdgeMidpoints[CORNERS][3] = {};
    int m_anNeighbours[CORNERS] = {-1, -1, -1, -1, -1, -1}; // across edge k; -1 for none
    int m_nCornerCount = CORNERS;
    float m_fWidthAcrossCorners = 0.0f;
    float m_fWidthAcrossFlats = 0.0f;
    AArray<int> m_aPartitions;
    bool m_bFlag = false;
    CString m_sName;
    BYTE m_anSettings[2] = {};
    std::map<int, AArray<ERuinLevel>> m_mapRuinLevels;
};

class CHexaHalo : public CDeviceRestorable
{
public:
    static constexpr int HEX_TEXTURE_SIZE = 64;
    // What the strategic map sizes a partition by, per field in it.
    static constexpr float PARTITION_SIZE_PER_FIELD = 200.0f;

    // Neither is owned.
    CHexaHalo(C_Halo* pNet, CHexaMap* pHexaMap);
    ~CHexaHalo() override;
    CHexaHalo(const CHexaHalo&) = delete;
    CHexaHalo& operator=(const CHexaHalo&) = delete;

    void OnLostDevice() override { m_aHexTexture.clear(); }
    void OnRestoreDevice() override;

    // The section. Read takes the header "HexaHalo" (or the editor's "HexaHalo CF"); another
    // header leaves the net without fields and reads nothing more. A count past the data fails
    // (logged); a section that ends early throws the stream's end-of-data exception. Heights
    // come from the scene's battle net. The parts of version 85 on are read only from then.
    bool Read(CCryptedFile& file, BYTE nVersion);
    void Write(CCryptedFile& file) const;

    // Fields, index i holding the field with index i
    int GetFieldCount() const { return static_cast<int>(m_aFields.size()); }
    // Null outside the fields.
    SHexaHaloField* GetField(int i) const;
    // Appended with the next index.
    SHexaHaloField* AddField(std::unique_ptr<SHexaHaloField> pField);
    void RemoveAllFields() { m_aFields.clear(); }
    // The strategic map's field of that index; null unless the index is below both counts.
    CHexaField* GetStrategicField(int nIndex) const;

    C_Halo* GetNet() const { return m_pNet; }
    // The hexagon texture's pixels, 64 x 64 bytes, 255 inside and 0 outside; empty while the
    // device is lost.
    const std::vector<BYTE>& GetHexTexture() const { return m_aHexTexture; }

private:
    bool ReadField(CCryptedFile& file, BYTE nVersion, SHexaHaloField& field) const;

    C_Halo* m_pNet = nullptr;
    CHexaMap* m_pHexaMap = nullptr;
    std::vector<std::unique_ptr<SHexaHaloField>> m_aFields;
    std::vector<BYTE> m_aHexTexture;
};
