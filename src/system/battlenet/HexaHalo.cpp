/*
 * Keeps a net of hexagonal fields and moves it to and from a section of the map file. A field is
 * either built with its geometry by the SHexaHaloField constructor and appended through AddField,
 * or created empty and filled by ReadField; both ways its index equals its place in m_aFields,
 * which the lookups by index rely on. The records carry no tags, so Write and ReadField must agree
 * on the order of values. Ground heights are not stored but looked up in the scene's net during
 * Read; without that net they come out as 0.
 */
#include "system/battlenet/HexaHalo.h"

#include "system/battlenet/Halo.h"
#include "system/battlenet/NetRecords.h"
#include "system/battlenet/SceneNet.h"
#include "system/campaign/strategy/HexaMap.h"
#include "system/foundation/Logger.h"
#include "system/foundation/files/CryptedFile.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr float SIXTY_DEGREES = 1.0471976f;
constexpr float THIRTY_DEGREES = 0.5235988f;
// Index, radius, centre, six corners, corner count, two widths, partition count, flag.
constexpr std::uint64_t FIELD_RECORD_BYTES = 4 + 12 + 6 * 12 + 4 + 8 + 4 + 1;

// The hexagon bitmap, one row a text line.
const char* const HEXAGON_ROWS[CHexaHalo::HEX_TEXTURE_SIZE] = {
#include "resources/bitmaps/Hexagon429.inc"
};

// Byte y * 64 + x holds column x of text row y, so the rows follow one another without padding;
// '#' becomes 255 and any other character 0.
std::vector<BYTE> MakeHexTexture()
{
    std::vector<BYTE> aPixels(static_cast<size_t>(CHexaHalo::HEX_TEXTURE_SIZE * CHexaHalo::HEX_TEXTURE_SIZE));
    for (int y = 0; y < CHexaHalo::HEX_TEXTURE_SIZE; ++y)
        for (int x = 0; x < CHexaHalo::HEX_TEXTURE_SIZE; ++x)
            aPixels[static_cast<size_t>(y * CHexaHalo::HEX_TEXTURE_SIZE + x)] = HEXAGON_ROWS[y][x] == '#' ? 255 : 0;
    return aPixels;
}

// Returns false whatever it logs, so that a reader can report and fail in one return statement.
bool LogBad(const CCryptedFile& file, const char* pszWhat, long long nValue)
{
    CoreLog(LOG_KERNEL, 0, "Hexagonal net: %s %lld does not fit the data of %s", pszWhat, nValue,
            file.GetPath().GetString());
    return false;
}

// Asks the scene's net, not the one handed to CHexaHalo, and gives 0 where there is none.
float GroundHeight(float x, float y)
{
    const C_Halo* pNet = GetSceneNet();
    return pNet ? pNet->GetHeightClamped(x, y) : 0.0f;
}
} // namespace

// With radius 100 round (0, 0), corner 0 lies at (100, 0) and corner 1 at (50, 86.6); the apothem
// is 86.6, the width across corners 200 and across flats 173.2. Heights stay 0 here, for the
// centre as well as the corners.
SHexaHaloField::SHexaHaloField(float fCentreX, float fCentreY, float fRadius)
    : m_fRadius(fRadius), m_fApothem(std::cos(THIRTY_DEGREES) * fRadius)
{
    m_afCentre[0] = fCentreX;
    m_afCentre[1] = fCentreY;
    for (int k = 0; k < CORNERS; ++k)
    {
        const float fAngle = static_cast<float>(k) * SIXTY_DEGREES;
        m_afCorners[k][0] = fCentreX + fRadius * std::cos(fAngle);
        m_afCorners[k][1] = fCentreY + fRadius * std::sin(fAngle);
        m_afCorners[k][2] = 0.0f;
    }
    // Edge k runs from corner k to corner k + 1, and the remainder closes the ring: edge 5 joins
    // corner 5 to corner 0. It needs the next corner too, hence a second pass after all corners
    // are set.
    for (int k = 0; k < CORNERS; ++k)
        for (int a = 0; a < 3; ++a)
            m_afEdgeMidpoints[k][a] = (m_afCorners[k][a] + m_afCorners[(k + 1) % CORNERS][a]) * 0.5f;
    m_fWidthAcrossCorners = 2.0f * fRadius;
    m_fWidthAcrossFlats = 2.0f * std::cos(THIRTY_DEGREES) * fRadius;
}

CHexaHalo::CHexaHalo(C_Halo* pNet, CHexaMap* pHexaMap)
    : m_pNet(pNet), m_pHexaMap(pHexaMap), m_aHexTexture(MakeHexTexture())
{
}

CHexaHalo::~CHexaHalo() = default;

void CHexaHalo::OnRestoreDevice()
{
    // The constructor already fills the pixels, so they are rebuilt only once OnLostDevice has
    // cleared them.
    if (m_aHexTexture.empty())
        m_aHexTexture = MakeHexTexture();
}

SHexaHaloField* CHexaHalo::GetField(int i) const
{
    return (i < 0 || i >= GetFieldCount()) ? nullptr : m_aFields[static_cast<size_t>(i)].get();
}

// Takes over ownership. The returned pointer survives later additions, because a growing vector
// moves the unique_ptrs and not the fields; RemoveAllFields and Read end it. A null field is
// dropped and uses up no index.
SHexaHaloField* CHexaHalo::AddField(std::unique_ptr<SHexaHaloField> pField)
{
    if (!pField)
        return nullptr;
    // Must come before the push: at this moment the count is the slot the field is about to take.
    pField->m_nIndex = GetFieldCount();
    m_aFields.push_back(std::move(pField));
    return m_aFields.back().get();
}

CHexaField* CHexaHalo::GetStrategicField(int nIndex) const
{
    // An index good in one map may lie past the end of the other, so both counts are tested before
    // the lookup.
    if (!m_pHexaMap || nIndex < 0 || nIndex >= GetFieldCount() || nIndex >= m_pHexaMap->GetFieldCount())
        return nullptr;
    return m_pHexaMap->GetField(nIndex);
}

// Takes no version: the layout is the full one ReadField expects above version 84, with name,
// settings and ruin levels.
void CHexaHalo::Write(CCryptedFile& file) const
{
    // Nine bytes: the eight letters and the closing zero.
    file.Write("HexaHalo", 9);
    file.WriteInt(GetFieldCount());
    for (const auto& pField : m_aFields)
    {
        const SHexaHaloField& field = *pField;
        file.WriteDWord(static_cast<DWORD>(field.m_nIndex));
        file.WriteFloat(field.m_fRadius);
        file.WriteFloat(field.m_afCentre[0]);
        file.WriteFloat(field.m_afCentre[1]);
        for (int k = 0; k < SHexaHaloField::CORNERS; ++k)
        {
            file.WriteFloat(field.m_afCorners[k][0]);
            file.WriteFloat(field.m_afCorners[k][1]);
            // A missing neighbour, -1, goes out as 0xFFFFFFFF and turns back into -1 in
            // ReadField's cast.
            file.WriteDWord(static_cast<DWORD>(field.m_anNeighbours[k]));
        }
        file.WriteDWord(static_cast<DWORD>(field.m_nCornerCount));
        file.WriteFloat(field.m_fWidthAcrossCorners);
        file.WriteFloat(field.m_fWidthAcrossFlats);
        file.WriteDWord(static_cast<DWORD>(field.m_aPartitions.GetCount()));
        for (int n : field.m_aPartitions)
            file.WriteDWord(static_cast<DWORD>(n));
        file.WriteBool(field.m_bFlag);
        // The length leaves out the terminator, so the zero that ends the name is written
        // separately.
        file.Write(field.m_sName.GetString(), static_cast<UINT>(field.m_sName.GetLength()));
        file.WriteChar('\0');
        file.WriteChar(static_cast<char>(field.m_anSettings[0]));
        file.WriteChar(static_cast<char>(field.m_anSettings[1]));
        file.WriteDWord(static_cast<DWORD>(field.m_mapRuinLevels.size()));
        for (const auto& [nKey, aLevels] : field.m_mapRuinLevels)
        {
            file.WriteInt(nKey);
            file.WriteDWord(static_cast<DWORD>(aLevels.GetCount()));
            for (ERuinLevel nLevel : aLevels)
                file.WriteChar(static_cast<char>(nLevel));
        }
    }
}

bool CHexaHalo::Read(CCryptedFile& file, BYTE nVersion)
{
    // Dropped before anything is read, so a foreign header or a bad count leaves the net empty.
    // Pointers got from GetField earlier end here.
    m_aFields.clear();
    char szHeader[257] = {};
    file.ReadLine(szHeader, 256);
    if (std::strcmp(szHeader, "HexaHalo") != 0 && std::strcmp(szHeader, "HexaHalo CF") != 0)
        return true;
    const int nCount = file.GetInt();
    // A record takes at least 105 bytes, its fixed part with no partitions, so 1050 bytes left
    // admit at most 10 fields. This bounds the loop before any field is allocated.
    if (nCount < 0 || !NetCountFits(file, static_cast<std::uint64_t>(nCount), FIELD_RECORD_BYTES))
        return LogBad(file, "field count", nCount);
    for (int i = 0; i < nCount; ++i)
    {
        auto pField = std::make_unique<SHexaHaloField>();
        // A field that fails is discarded, while those read before it stay in the net.
        if (!ReadField(file, nVersion, *pField))
            return false;
        // The field's place is its index, whatever the record says.
        pField->m_nIndex = i;
        m_aFields.push_back(std::move(pField));
    }
    return true;
}

bool CHexaHalo::ReadField(CCryptedFile& file, BYTE nVersion, SHexaHaloField& field) const
{
    DWORD nValue = 0;
    file.ReadDWord(nValue);
    field.m_nIndex = static_cast<int>(nValue);
    file.ReadFloat(field.m_fRadius);
    file.ReadFloat(field.m_afCentre[0]);
    file.ReadFloat(field.m_afCentre[1]);
    field.m_fCentreHeight = GroundHeight(field.m_afCentre[0], field.m_afCentre[1]);
    for (int k = 0; k < SHexaHaloField::CORNERS; ++k)
    {
        file.ReadFloat(field.m_afCorners[k][0]);
        file.ReadFloat(field.m_afCorners[k][1]);
        field.m_afCorners[k][2] = GroundHeight(field.m_afCorners[k][0], field.m_afCorners[k][1]);
        file.ReadDWord(nValue);
        field.m_anNeighbours[k] = static_cast<int>(nValue);
    }
    file.ReadDWord(nValue);
    field.m_nCornerCount = static_cast<int>(nValue);
    file.ReadFloat(field.m_fWidthAcrossCorners);
    file.ReadFloat(field.m_fWidthAcrossFlats);
    DWORD nPartitions = 0;
    file.ReadDWord(nPartitions);
    if (!NetCountFits(file, nPartitions, 4))
        return LogBad(file, "partition count", nPartitions);
    for (DWORD i = 0; i < nPartitions; ++i)
    {
        file.ReadDWord(nValue);
        field.m_aPartitions.Add(static_cast<int>(nValue));
    }
    file.ReadBool(field.m_bFlag);
    // Older records end at the flag, and reading on would eat into the next field. Name, settings
    // and ruin levels keep their defaults.
    if (nVersion <= 84)
        return true;

    char szName[513] = {};
    file.ReadLine(szName, 512);
    field.m_sName = szName;
    file.ReadChar(field.m_anSettings[0]);
    file.ReadChar(field.m_anSettings[1]);
    DWORD nEntries = 0;
    file.ReadDWord(nEntries);
    // An entry takes at least 8 bytes, its key and its level count, even when it has no levels.
    if (!NetCountFits(file, nEntries, 8))
        return LogBad(file, "ruin entry count", nEntries);
    for (DWORD e = 0; e < nEntries; ++e)
    {
        const int nKey = file.GetInt();
        DWORD nLevels = 0;
        file.ReadDWord(nLevels);
        if (!NetCountFits(file, nLevels, 1))
            return LogBad(file, "ruin level count", nLevels);
        AArray<ERuinLevel> aLevels;
        for (DWORD l = 0; l < nLevels; ++l)
        {
            BYTE nLevel = 0;
            file.ReadChar(nLevel);
            aLevels.Add(static_cast<ERuinLevel>(nLevel));
        }
        // Should a key occur twice in one field, the later list replaces the earlier.
        field.m_mapRuinLevels[nKey] = aLevels;
    }
    return true;
}
