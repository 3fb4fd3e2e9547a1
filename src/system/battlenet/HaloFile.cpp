// The net's section of the map file, every version of it, and the editor's "Net CF" import.
// Sizes and counts come from the file: each is checked against the bytes that are left before
// anything is made from it, and a bad one fails the read with a logged line.

#include "system/battlenet/ByPassRoad.h"
#include "system/battlenet/Halo.h"
#include "system/battlenet/SceneNet.h"
#include "system/foundation/Logger.h"
#include "system/foundation/files/CryptedFile.h"
#include "system/foundation/math/Numbers.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// The least bytes of one record, for the count checks (the records check their own lists).
constexpr std::uint64_t ROAD_RECORD_BYTES = 10;     // name NUL, id, closed, count
constexpr std::uint64_t OLD_ROAD_RECORD_BYTES = 6;  // name NUL, closed, count
constexpr std::uint64_t ZONE_RECORD_BYTES = 33;     // name NUL, two counts, two vectors
constexpr std::uint64_t DEFENSIBLE_POINT_BYTES = 12;
constexpr std::uint64_t OLD_DEFENSIBLE_POINT_BYTES = 8;
// An id of 4 bytes and the name's NUL.
constexpr std::uint64_t VL_NAME_BYTES = 5;
constexpr std::uint64_t VL_SET_BYTES = 8;
constexpr std::uint64_t VL_RECORD_BYTES = 12;
// Before version 60 the name stands inside the set record: id 4, name NUL 1, location count 4.
constexpr std::uint64_t OLD_VL_SET_BYTES = 9;
constexpr std::uint64_t HIDDEN_PATH_BYTES = 13;
constexpr std::uint64_t TERRAIN_SOUND_BYTES = 16;

// The result is false in every case, so that a reader can log and fail in one return statement.
bool LogBad(const CCryptedFile& file, const char* pszWhat, long long nValue)
{
    CoreLog(LOG_KERNEL, 0, "Battle net: %s %lld does not fit the data of %s", pszWhat, nValue,
            file.GetPath().GetString());
    return false;
}

// A signed count that must be 0 or more and leave room for that many items.
bool ReadCount(CCryptedFile& file, int& nCount, std::uint64_t nItemBytes, const char* pszWhat)
{
    file.ReadInt(nCount);
    // The sign is tested before the cast, since -1 would turn into the largest 64-bit count.
    if (nCount < 0 || !NetCountFits(file, static_cast<std::uint64_t>(nCount), nItemBytes))
        return LogBad(file, pszWhat, nCount);
    return true;
}

bool ReadUCount(CCryptedFile& file, DWORD& nCount, std::uint64_t nItemBytes, const char* pszWhat)
{
    file.ReadDWord(nCount);
    if (!NetCountFits(file, nCount, nItemBytes))
        return LogBad(file, pszWhat, nCount);
    return true;
}

void ReadVector(CCryptedFile& file, VECTOR& v)
{
    file.ReadFloat(v.x);
    file.ReadFloat(v.y);
    file.ReadFloat(v.z);
}

// Old cell layouts: the ground code and the two mark bits moved into today's flags byte.
BYTE ConvertFlags(const BYTE* pBytes, BYTE nVersion)
{
    // Both layouts end with bit 0 clear, the two marks in bits 1 and 2 and the ground code from
    // bit 3 up. From version 52 one shift does it: 0x0D becomes 0x1A. Before that, bytes 6 and 7
    // form a word, low byte first, with the marks in bits 0 and 1 and the code from bit 11: bytes
    // 0x01, 0x18 give 0x1801, code 3 and mark 1, so 0x18 | 0x02 = 0x1A.
    if (nVersion >= 52)
        return static_cast<BYTE>(pBytes[6] << 1);
    const unsigned nWord = static_cast<unsigned>(pBytes[6]) | (static_cast<unsigned>(pBytes[7]) << 8);
    return static_cast<BYTE>(((nWord >> 11) << 3) | ((nWord & 0x3u) << 1));
}

// A cell coordinate of the import: toward zero, held inside the cell's 16 bits (NaN is 0).
short CellCoordinate(float f)
{
    const float t = std::trunc(f);
    // Only NaN differs from itself. It has to be caught here, because it would pass both range
    // tests below and reach a cast that has no defined result.
    if (!(t == t))
        return 0;
    // The limits are tested on the float, before the cast: 40000.0 gives 32767, while -3.7 was
    // already cut to -3 and passes through.
    if (t <= -32768.0f)
        return -32768;
    if (t >= 32767.0f)
        return 32767;
    return static_cast<short>(t);
}

void WriteIntList(CCryptedFile& file, const AArray<int>& aList)
{
    file.WriteInt(aList.GetCount());
    for (int n : aList)
        file.WriteInt(n);
}

bool ReadIntList(CCryptedFile& file, AArray<int>& aList, const char* pszWhat)
{
    int nCount = 0;
    if (!ReadCount(file, nCount, 4, pszWhat))
        return false;
    for (int i = 0; i < nCount; ++i)
        aList.Add(file.GetInt());
    return true;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Roads of the net

CByPassRoad* C_Halo::GetByPassRoad(int i) const
{
    // The index is a place in the map's order, not a road id, and the map is walked from its start
    // to reach it. An index out of range gives null, and the net keeps ownership of the road
    // returned.
    if (i < 0 || i >= GetByPassRoadCount())
        return nullptr;
    auto it = m_mapByPassRoads.begin();
    std::advance(it, i);
    return it->second.get();
}

bool C_Halo::FindByPassRoad(int nId, CByPassRoad*& pRoad) const
{
    // Ids are unsigned in the map, so a negative nId is looked up as its unsigned value. On a miss
    // pRoad is set to null, never left as it was.
    const auto it = m_mapByPassRoads.find(static_cast<UINT>(nId));
    pRoad = it == m_mapByPassRoads.end() ? nullptr : it->second.get();
    return pRoad != nullptr;
}

CByPassRoad* C_Halo::AddByPassRoad(std::unique_ptr<CByPassRoad> pRoad)
{
    if (!pRoad)
        return nullptr;
    // The id is read before the road is moved from. A road already held under the same id is
    // destroyed when the slot is overwritten, so pointers to it must not be kept across this call.
    std::unique_ptr<CByPassRoad>& slot = m_mapByPassRoads[pRoad->GetId()];
    slot = std::move(pRoad);
    return slot.get();
}

bool C_Halo::DeleteByPassRoad(int nId)
{
    return m_mapByPassRoads.erase(static_cast<UINT>(nId)) != 0;
}

// ---------------------------------------------------------------------------------------------
// Writing

void C_Halo::Write(CCryptedFile& file, BYTE nVersion) const
{
    (void)nVersion; // every nested record writes the current layout
    // The section has no tags or lengths: the order of the writes is the format, and Read has to
    // take the fields in the same order. The lists written here are those Read expects from
    // version 77 on, so the file must carry at least that version.
    file.WriteInt(m_iWidth);
    file.WriteInt(m_iHeight);
    for (const VECTOR& v : m_avCorners)
        file.WriteVector(v);
    for (float f : {m_fSizeX, m_fSizeY, m_fMinX, m_fMaxX, m_fMinY, m_fMaxY})
        file.WriteFloat(f);
    // The spacing goes out twice, cut to whole numbers and then as floats: 2.5 is written as 2 and
    // later as 2.5. ReadCells skips the whole numbers and uses the floats, but they must stay to
    // keep the layout.
    file.WriteDWord(static_cast<DWORD>(TruncateToInt(m_fCellWidth)));
    file.WriteDWord(static_cast<DWORD>(TruncateToInt(m_fCellDepth)));
    file.WriteDWord(m_uPickStep);
    file.WriteFloat(m_fCellWidth);
    file.WriteFloat(m_fCellDepth);
    // The cells are written as raw memory, without a count of their own; the reader works it out
    // from width and height. A change to the layout of MovementVertex is therefore a change to the
    // file format.
    if (HasCells())
        file.Write(m_pCells.get(), static_cast<UINT>(m_iCellCount) * sizeof(MovementVertex));

    file.WriteInt(GetByPassRoadCount());
    for (const auto& [uId, pRoad] : m_mapByPassRoads)
        pRoad->Write(file);
    // One counted list for each side, in side order; ReadZones relies on there being three.
    for (const auto& aZones : m_aDeployZones)
    {
        file.WriteInt(static_cast<int>(aZones.size()));
        for (const auto& pZone : aZones)
            pZone->Write(file);
    }
    file.WriteInt(m_aDefensiblePoints.GetCount());
    for (const SDefensiblePoint& point : m_aDefensiblePoints)
        point.Write(file);
    file.WriteInt(m_aPoints.GetCount());
    for (const VECTOR& v : m_aPoints)
        file.WriteVector(v);
    file.WriteFloat(m_fValue);
    WriteIntList(file, m_aMapProperties);
    WriteIntList(file, m_aIntListA);
    WriteIntList(file, m_aIntListB);

    file.WriteFloat(m_rcActive.m_fMinX);
    file.WriteFloat(m_rcActive.m_fMinY);
    file.WriteFloat(m_rcActive.m_fMaxX);
    file.WriteFloat(m_rcActive.m_fMaxY);
    WriteVictoryLocationSets(file);
    file.WriteInt(m_aHiddenPaths.GetCount());
    for (const SHidedPathToVL& path : m_aHiddenPaths)
        path.Write(file);
    file.WriteVector(m_avRetreatPoints[0]);
    file.WriteVector(m_avRetreatPoints[1]);
    file.WriteInt(m_aTerrainSounds.GetCount());
    for (const STerepSounds& sound : m_aTerrainSounds)
        sound.Write(file);
}

void C_Halo::WriteVictoryLocationSets(CCryptedFile& file) const
{
    // This is the layout of version 60 and later: the active set, a table of names by id, then the
    // sets with their locations. Names and sets have separate counts and are tied together only by
    // id.
    file.WriteInt(m_iActiveVLSet);
    file.WriteInt(m_mapVLSetNames.GetCount());
    for (const auto& [nId, name] : m_mapVLSetNames)
    {
        file.WriteInt(nId);
        WriteNetText(file, name.m_sName);
    }
    file.WriteInt(m_aVLSets.GetCount());
    for (const SVictoryLocationSet& set : m_aVLSets)
    {
        file.WriteInt(set.m_nId);
        file.WriteInt(set.m_aLocations.GetCount());
        for (const SVictoryLocation& location : set.m_aLocations)
            location.Write(file);
    }
}

// ---------------------------------------------------------------------------------------------
// Reading

bool C_Halo::Read(CCryptedFile& file, BYTE nVersion)
{
    // The old contents go before the first byte is read, so a failed read does not bring the
    // former net back: it leaves what was read up to the bad field.
    FreeCells();
    m_mapDeployPoints.RemoveAll();
    RemoveAllByPassRoads();
    for (auto& aZones : m_aDeployZones)
        aZones.clear();
    m_aDefensiblePoints.RemoveAll();
    m_aHiddenPaths.RemoveAll();
    m_aPoints.RemoveAll();
    // A new net holds a leading 0 in its property list; appending the file's list to it would
    // grow the list by one at every save and load.
    m_aMapProperties.RemoveAll();

    // The order is that of the stream, and the first failure stops the rest, whose position would
    // no longer be known. Cells must also come before roads, because old road records are turned
    // into pointers to the cells.
    if (!ReadCells(file, nVersion) || !ReadRoads(file, nVersion) || !ReadZones(file, nVersion) ||
        !ReadDefensiblePoints(file, nVersion) || !ReadStoredLists(file, nVersion))
        return false;
    if (nVersion < 22)
        return true;
    return ReadTail(file, nVersion);
}

bool C_Halo::ReadCells(CCryptedFile& file, BYTE nVersion)
{
    const int nWidth = file.GetInt();
    const int nHeight = file.GetInt();
    // Corners and spacing are read whole before they are set, so that a stream ending inside
    // them leaves the net's geometry and its ground serial as they were.
    VECTOR avCorners[4];
    for (VECTOR& v : avCorners)
        ReadVector(file, v);
    for (int i = 0; i < 4; ++i)
        SetCorner(i, avCorners[i]);
    float afBounds[6] = {};
    for (float& f : afBounds)
        file.ReadFloat(f);
    SetBounds(afBounds[0], afBounds[1], afBounds[2], afBounds[3], afBounds[4], afBounds[5]);
    // The two whole-number spacings are skipped; the floats after the pick step carry the exact
    // values.
    file.GetInt();
    file.GetInt();
    DWORD uPickStep = 0;
    file.ReadDWord(uPickStep);
    m_uPickStep = uPickStep;
    float fCellWidth = 0.0f;
    float fCellDepth = 0.0f;
    file.ReadFloat(fCellWidth);
    file.ReadFloat(fCellDepth);
    SetCellSpacing(fCellWidth, fCellDepth);

    // A net without cells (as an empty net writes itself) reads back as one.
    if (nWidth == 0 && nHeight == 0)
        return true;
    // Negative sizes fail here too, so the casts to unsigned below keep their values. The log
    // names the first bad side: 1 by 5 reports width 1, and 5 by 1 reports height 1.
    if (nWidth < 2 || nHeight < 2)
        return LogBad(file, nWidth < 2 ? "width" : "height", nWidth < 2 ? nWidth : nHeight);
    // The product is taken in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and pass the size
    // check.
    const std::uint64_t nCount = static_cast<std::uint64_t>(nWidth) * static_cast<std::uint64_t>(nHeight);
    if (!NetCountFits(file, nCount, sizeof(MovementVertex)) || !CreateCells(nWidth, nHeight))
        return LogBad(file, "cell count", static_cast<long long>(nCount));
    const UINT nBytes = static_cast<UINT>(nCount * sizeof(MovementVertex));
    file.Read(m_pCells.get(), nBytes);
    NoteGroundChanged();
    if (nVersion >= 72)
        return true;
    for (int i = 0; i < m_iCellCount; ++i)
    {
        BYTE abCell[sizeof(MovementVertex)];
        // The old bytes are copied out first, because the conversion needs bytes 6 and 7 as they
        // were stored and the assignments below write to the same cell.
        std::memcpy(abCell, &m_pCells[static_cast<size_t>(i)], sizeof(abCell));
        m_pCells[static_cast<size_t>(i)].flags = ConvertFlags(abCell, nVersion);
        m_pCells[static_cast<size_t>(i)].spare = 0;
    }
    return true;
}

bool C_Halo::ReadRoads(CCryptedFile& file, BYTE nVersion)
{
    int nCount = 0;
    if (!ReadCount(file, nCount, nVersion >= 40 ? ROAD_RECORD_BYTES : OLD_ROAD_RECORD_BYTES, "road count"))
        return false;
    for (int i = 0; i < nCount; ++i)
    {
        // The road belongs to this local pointer until it is complete; a read that fails midway
        // destroys it and the net never holds it.
        auto pRoad = std::make_unique<CByPassRoad>(this);
        if (nVersion >= 40)
        {
            if (!pRoad->Read(file))
                return false;
        }
        else
        {
            // The old record has no id: a road is its place in the list.
            pRoad->SetId(static_cast<UINT>(i));
            CString sName;
            ReadNetText(file, sName);
            pRoad->SetName(sName);
            bool bClosed = false;
            file.ReadBool(bClosed);
            pRoad->SetClosed(bClosed);
            int nCells = 0;
            if (!ReadCount(file, nCells, 4, "old road cell count"))
                return false;
            for (int c = 0; c < nCells; ++c)
            {
                const int nIndex = file.GetInt();
                // Old files may hold a negative index, and its absolute value is the cell: -12
                // means cell 12. The value is widened before the sign is turned, since -2147483648
                // has no positive int; it becomes 2147483648 and is skipped as beyond the net.
                const long long nAbs = nIndex < 0 ? -static_cast<long long>(nIndex) : nIndex;
                if (nAbs < m_iCellCount)
                    pRoad->Insert(&m_pCells[static_cast<size_t>(nAbs)], -1);
            }
        }
        AddByPassRoad(std::move(pRoad));
    }
    return true;
}

bool C_Halo::ReadZones(CCryptedFile& file, BYTE nVersion)
{
    for (int nSide = 0; nSide < 3; ++nSide)
    {
        int nCount = 0;
        if (!ReadCount(file, nCount, ZONE_RECORD_BYTES, "deployment zone count"))
            return false;
        for (int i = 0; i < nCount; ++i)
        {
            auto pZone = std::make_unique<CDeployZone>(nSide);
            if (!pZone->Read(file, nVersion))
                return false;
            m_aDeployZones[nSide].push_back(std::move(pZone));
        }
    }
    return true;
}

bool C_Halo::ReadDefensiblePoints(CCryptedFile& file, BYTE nVersion)
{
    int nCount = 0;
    if (!ReadCount(file, nCount, nVersion >= 21 ? DEFENSIBLE_POINT_BYTES : OLD_DEFENSIBLE_POINT_BYTES,
                   "defensible point count"))
        return false;
    for (int i = 0; i < nCount; ++i)
    {
        SDefensiblePoint point;
        // Before version 21 a point is two floats and nothing more, so the other fields keep what
        // a new SDefensiblePoint holds.
        if (nVersion >= 21)
        {
            if (!point.Read(file))
                return false;
        }
        else
        {
            file.ReadFloat(point.m_fX);
            file.ReadFloat(point.m_fY);
        }
        m_aDefensiblePoints.Add(point);
    }
    return true;
}

bool C_Halo::ReadStoredLists(CCryptedFile& file, BYTE nVersion)
{
    int nCount = 0;
    // Files before version 50 carry a list of 8-byte items here that the net no longer keeps. It
    // is read and dropped to bring the stream to the point count: 3 items skip 24 bytes.
    if (nVersion < 50)
    {
        if (!ReadCount(file, nCount, 8, "old list count"))
            return false;
        for (int i = 0; i < nCount; ++i)
        {
            file.GetInt();
            file.GetInt();
        }
    }
    if (!ReadCount(file, nCount, 12, "point count"))
        return false;
    for (int i = 0; i < nCount; ++i)
    {
        VECTOR v;
        ReadVector(file, v);
        m_aPoints.Add(v);
    }
    file.ReadFloat(m_fValue);
    if (!ReadIntList(file, m_aMapProperties, "map property count") ||
        !ReadIntList(file, m_aIntListA, "first list count") || !ReadIntList(file, m_aIntListB, "second list count"))
        return false;
    UpdateCellSpacingFromBounds();
    return true;
}

bool C_Halo::ReadTail(CCryptedFile& file, BYTE nVersion)
{
    // The sections follow each other in the order of the versions that brought them: rectangle 22,
    // victory locations 45, hidden paths 50, retreat points 56, sounds 77. An older file just ends
    // earlier, so a new section belongs after the sounds, behind a higher version.
    float afRect[4] = {};
    for (float& f : afRect)
        file.ReadFloat(f);
    SetActiveRect(afRect[0], afRect[1], afRect[2], afRect[3]);
    if (nVersion >= 45 && !ReadVictoryLocationSets(file, nVersion))
        return false;
    if (nVersion >= 50)
    {
        int nCount = 0;
        if (!ReadCount(file, nCount, HIDDEN_PATH_BYTES, "hidden path count"))
            return false;
        for (int i = 0; i < nCount; ++i)
        {
            SHidedPathToVL path;
            if (!path.Read(file, nVersion))
                return false;
            m_aHiddenPaths.Add(path);
        }
    }
    if (nVersion >= 56)
    {
        ReadVector(file, m_avRetreatPoints[0]);
        ReadVector(file, m_avRetreatPoints[1]);
    }
    // This stands before the version return below, so that it runs for each file that reaches the
    // tail, even one too old to carry sets.
    EnsureVictoryLocationSets();
    // The list is emptied before the version is tested; otherwise a file without sounds would
    // leave those of the net loaded before it.
    m_aTerrainSounds.RemoveAll();
    if (nVersion < 77)
        return true;
    int nCount = 0;
    if (!ReadCount(file, nCount, TERRAIN_SOUND_BYTES, "terrain sound count"))
        return false;
    // The sound stands 10 units above the ground of the scene's net; this net is the one
    // being loaded when no scene has registered its own.
    const C_Halo* pGround = GetSceneNet();
    if (!pGround)
        pGround = this;
    for (int i = 0; i < nCount; ++i)
    {
        STerepSounds sound;
        sound.Read(file, nVersion);
        // Whatever height the record gave is overwritten: over ground at 120 the sound stands at
        // 130. This needs the cells, which ReadCells has filled by now.
        sound.m_vPosition.z = pGround->GetHeightClamped(sound.m_vPosition.x, sound.m_vPosition.y) + 10.0f;
        m_aTerrainSounds.Add(sound);
    }
    return true;
}

bool C_Halo::ReadVictoryLocationSets(CCryptedFile& file, BYTE nVersion)
{
    // Both layouts store the locations of a set alike, so they share this reader. It fills a set
    // that is still local to the caller, and a failure drops that set whole.
    const auto readLocations = [&file, nVersion](SVictoryLocationSet& set)
    {
        int nCount = 0;
        if (!ReadCount(file, nCount, VL_RECORD_BYTES, "victory location count"))
            return false;
        for (int i = 0; i < nCount; ++i)
        {
            SVictoryLocation location;
            if (!location.Read(file, nVersion))
                return false;
            set.m_aLocations.Add(location);
        }
        return true;
    };

    if (nVersion < 60)
    {
        file.ReadInt(m_iActiveVLSet);
        int nCount = 0;
        if (!ReadCount(file, nCount, OLD_VL_SET_BYTES, "victory-location set count"))
            return false;
        for (int i = 0; i < nCount; ++i)
        {
            SVictoryLocationSet set;
            file.ReadInt(set.m_nId);
            CString sName;
            ReadNetText(file, sName);
            if (!readLocations(set))
                return false;
            // The inline name goes into the same table that newer files store separately, so both
            // layouts leave the net in one form.
            m_mapVLSetNames[set.m_nId] = SVLSetName{set.m_nId, sName};
            // One set per id: a repeated id replaces the locations of the first.
            SVictoryLocationSet* pSame = nullptr;
            for (SVictoryLocationSet& held : m_aVLSets)
                if (held.m_nId == set.m_nId)
                    pSame = &held;
            // With ids 5, 7, 5 two sets remain, in the order 5, 7, and the first has the locations
            // and the name of the third record.
            if (pSame)
                *pSame = set;
            else
                m_aVLSets.Add(set);
        }
        return true;
    }

    RemoveAllVictoryLocationSets();
    file.ReadInt(m_iActiveVLSet);
    int nCount = 0;
    if (!ReadCount(file, nCount, VL_NAME_BYTES, "victory-location name count"))
        return false;
    for (int i = 0; i < nCount; ++i)
    {
        const int nId = file.GetInt();
        CString sName;
        ReadNetText(file, sName);
        m_mapVLSetNames[nId] = SVLSetName{nId, sName};
    }
    if (!ReadCount(file, nCount, VL_SET_BYTES, "victory-location set count"))
        return false;
    // Sets are added as they come: an id is neither looked up in the name table nor compared with
    // the sets already read.
    for (int i = 0; i < nCount; ++i)
    {
        SVictoryLocationSet set;
        file.ReadInt(set.m_nId);
        if (!readLocations(set))
            return false;
        m_aVLSets.Add(set);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// "Net CF" import

bool C_Halo::ImportNetCF(CCryptedFile& file)
{
    // The buffer has one byte more than the length asked for, and starts zeroed, so the compare
    // below finds an end.
    char szLine[256] = {};
    file.ReadLine(szLine, 255);
    // Any other first line means a different kind of file. It is refused without a log line and
    // before the net is changed.
    if (std::strcmp(szLine, "Net CF") != 0)
        return false;

    const int nWidth = file.GetInt();
    const int nHeight = file.GetInt();
    float afBounds[6] = {};
    for (float& f : afBounds)
        file.ReadFloat(f);
    // The first two words have no use here and are read only to reach the third, the pick step.
    file.GetWord();
    file.GetWord();
    const WORD uPickStep = file.GetWord();
    VECTOR avCorners[4];
    for (VECTOR& v : avCorners)
        ReadVector(file, v);
    // A side of 1 would also make a divisor of width - 1 or height - 1 zero further down.
    if (nWidth < 2 || nHeight < 2)
        return LogBad(file, nWidth < 2 ? "imported width" : "imported height", nWidth < 2 ? nWidth : nHeight);
    const std::uint64_t nCount = static_cast<std::uint64_t>(nWidth) * static_cast<std::uint64_t>(nHeight);
    // Each cell takes 4 bytes in this format: a height word and a word that is dropped.
    if (!NetCountFits(file, nCount, 4) || !CreateCells(nWidth, nHeight))
        return LogBad(file, "imported cell count", static_cast<long long>(nCount));

    SetBounds(afBounds[0], afBounds[1], afBounds[2], afBounds[3], afBounds[4], afBounds[5]);
    // The spacing counts gaps, not cells: 5 columns over a size of 100 have 4 gaps of 25.
    m_fCellWidth = m_fSizeX / static_cast<float>(nWidth - 1);
    m_fCellDepth = m_fSizeY / static_cast<float>(nHeight - 1);
    // The two fields were written directly, so the values derived from them have to be renewed
    // here.
    RefreshSpacingInverse();
    m_uPickStep = uPickStep;
    for (int i = 0; i < 4; ++i)
        m_avCorners[i] = avCorners[i];

    const float fStepX = (m_fMaxX - m_fMinX) / static_cast<float>(nWidth);
    const float fStepY = (m_fMaxY - m_fMinY) / static_cast<float>(nHeight);
    for (int r = 0; r < nHeight; ++r)
    {
        for (int c = 0; c < nWidth; ++c)
        {
            // Cells lie row by row: with a width of 100, row 2 and column 5 is cell 205.
            MovementVertex& cell = m_pCells[static_cast<size_t>(r) * static_cast<size_t>(nWidth) + static_cast<size_t>(c)];
            // The word is unsigned in the file but holds a signed height, so 65535 is read as -1.
            cell.height = static_cast<short>(file.GetWord());
            file.GetWord();
            cell.x = CellCoordinate(fStepX * static_cast<float>(c) + avCorners[0].x);
            cell.y = CellCoordinate(fStepY * static_cast<float>(r) + avCorners[0].y);
            // The ground code lives in the flags byte, so the byte is cleared first; the other way
            // round the code would be wiped. Each imported cell starts as TEREPTIPUS_MEZO,
            // whatever the dropped word held.
            cell.flags = 0;
            cell.SetGroundCode(TEREPTIPUS_MEZO);
            cell.spare = 0;
        }
    }
    NoteGroundChanged();
    RemoveAllByPassRoads();
    return ImportRoads(file) && ImportTerrainTypesAndZones(file);
}

bool C_Halo::ImportRoads(CCryptedFile& file)
{
    DWORD nRoads = 0;
    // The least record is a line end, a cell count and the closed byte: 1 + 4 + 1. Here closed
    // follows the cells, while in the old map records it stands before their count.
    if (!ReadUCount(file, nRoads, 6, "imported road count"))
        return false;
    for (DWORD i = 0; i < nRoads; ++i)
    {
        auto pRoad = std::make_unique<CByPassRoad>(this);
        char szName[256] = {};
        file.ReadLine(szName, 255);
        pRoad->SetName(szName);
        DWORD nCells = 0;
        if (!ReadUCount(file, nCells, 4, "imported road cell count"))
            return false;
        for (DWORD c = 0; c < nCells; ++c)
        {
            DWORD nIndex = 0;
            file.ReadDWord(nIndex);
            // The index has already been read when it is tested, so skipping one beyond the net
            // keeps the stream in step. Being unsigned, a stored negative is large and normally
            // fails the test as well.
            if (nIndex < static_cast<DWORD>(m_iCellCount))
                pRoad->Insert(&m_pCells[nIndex], -1);
        }
        bool bClosed = false;
        file.ReadBool(bClosed);
        pRoad->SetClosed(bClosed);
        AddByPassRoad(std::move(pRoad));
    }
    return true;
}

bool C_Halo::ImportTerrainTypesAndZones(CCryptedFile& file)
{
    DWORD nTypes = 0;
    // A type takes at least a line end and its code byte.
    if (!ReadUCount(file, nTypes, 2, "imported terrain type count"))
        return false;
    for (DWORD i = 0; i < nTypes; ++i)
    {
        char szName[256] = {};
        file.ReadLine(szName, 255);
        STerrainTypeDesc desc;
        desc.m_sName = szName;
        char chCode = 0;
        file.ReadChar(chCode);
        // The cast keeps the bits where char is signed: a code read as -56 becomes 200.
        desc.m_nCode = static_cast<BYTE>(chCode);
        m_aTerrainTypes.Add(desc);
    }
    // This format has zones for sides 0 and 1 only, so the import adds nothing to the third list
    // that the map file keeps.
    for (int nSide = 0; nSide < 2; ++nSide)
    {
        DWORD nCells = 0;
        if (!ReadUCount(file, nCells, 4, "imported zone cell count"))
            return false;
        // A count of 0 is a side without a zone, not an error, and the next side's count follows
        // directly.
        if (nCells == 0)
            continue;
        CDeployZone zone(nSide);
        for (DWORD i = 0; i < nCells; ++i)
        {
            DWORD nCell = 0;
            file.ReadDWord(nCell);
            zone.AddCell(static_cast<int>(nCell));
        }
        // A zone that ended up without points is not handed to the net.
        if (zone.GetPointCount() >= 1)
            AddDeployZone(nSide, zone);
    }
    return true;
}
