/*
 * Reads, writes and compares records that go with the battle net: victory locations, defensible
 * points, hidden paths and terrain sounds. Readers that take a map version follow the layout of
 * that version, while the writers put out a single layout, the newest the readers know. A stored
 * array is a count followed by its items, and the count passes through ReadCount before the loop
 * runs. Cells are stored as indices and turned back into pointers through the scene's net, so that
 * net has to hold its cells before defence positions are read.
 */
#include "system/battlenet/NetRecords.h"

#include "system/battlenet/Halo.h"
#include "system/battlenet/SceneNet.h"
#include "system/core/Core.h"
#include "system/foundation/Logger.h"
#include "system/foundation/files/CryptedFile.h"

#include <algorithm>

namespace
{

// Order counts: the items are compared pairwise by their own ==, so the same items in another
// order are unequal. Two empty arrays are equal.
template <typename T> bool SameElements(const AArray<T>& a, const AArray<T>& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (int i = 0; i < a.GetCount(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

// Reads a stored count and checks that that many items of nItemBytes can follow.
bool ReadCount(CCryptedFile& file, UINT& nCount, std::uint64_t nItemBytes, const char* pszWhat)
{
    // The count is consumed even when the check fails, and the caller's nCount is set by then, so
    // only the return value tells whether to go on.
    DWORD nStored = 0;
    file.ReadDWord(nStored);
    nCount = nStored;
    if (NetCountFits(file, nCount, nItemBytes))
        return true;
    CoreLog(LOG_KERNEL, 0, "Battle net: %s count %u runs past the end of %s", pszWhat, nCount,
            file.GetPath().GetString());
    return false;
}

} // namespace

// A text that already ends in a newline gets no zero: "Hill" and "Hill\n" both take five bytes. An
// empty text is stored as a lone zero; testing for it first keeps the index of the last character
// from becoming -1.
void WriteNetText(CCryptedFile& file, const CString& sText)
{
    file.Write(sText.GetString(), static_cast<UINT>(sText.GetLength()));
    if (sText.IsEmpty() || sText[sText.GetLength() - 1] != '\n')
        file.WriteChar('\0');
}

void ReadNetText(CCryptedFile& file, CString& sText)
{
    file.ReadLineString(sText);
}

bool NetCountFits(const CCryptedFile& file, std::uint64_t nCount, std::uint64_t nItemBytes)
{
    // A position at or past the end counts as nothing left; a plain subtraction would wrap round
    // to a huge number.
    const std::uint64_t nLeft = file.GetSize() > file.GetPosition() ? file.GetSize() - file.GetPosition() : 0;
    // Divides instead of multiplying, so a huge count cannot overflow the test. With 100 bytes
    // left and 12 per item the quotient is 8: a count of 8 passes, 9 fails. An item size of 0
    // passes and must be tested first, before the division.
    return nItemBytes == 0 || nCount <= nLeft / nItemBytes;
}

// ---------------------------------------------------------------------------------------------
// Victory locations

bool SVictoryLocation::Read(CCryptedFile& file, BYTE nVersion)
{
    // Versions 53 to 56 have one more leading int than those before. The ignored reads still
    // matter, because they move the file on to the next record.
    if (nVersion <= 56)
    {
        // Old forms: the position among ignored values; no kind, so it keeps its default.
        if (nVersion >= 53)
            file.GetInt();
        file.ReadFloat(m_vPosition.x);
        file.ReadFloat(m_vPosition.y);
        file.ReadFloat(m_vPosition.z);
        file.GetFloat();
        file.GetInt();
        file.GetInt();
        return true;
    }
    file.ReadFloat(m_vPosition.x);
    file.ReadFloat(m_vPosition.y);
    file.ReadFloat(m_vPosition.z);
    file.ReadInt(m_nKind);
    if (nVersion >= 60 && nVersion <= 74)
        m_aPoints.RemoveAll();
    // Versions 57 to 74 end after the kind, so the value, the flag and the second point keep what
    // the object held.
    if (nVersion < 75)
        return true;
    DWORD nValue = 0;
    file.ReadDWord(nValue);
    m_uValue = nValue;
    file.ReadBool(m_bFlag);
    file.ReadFloat(m_vSecondPoint.x);
    file.ReadFloat(m_vSecondPoint.y);
    file.ReadFloat(m_vSecondPoint.z);
    m_aPoints.RemoveAll();
    // Version 75 has the second point but no point list, so the array stays empty.
    if (nVersion < 76)
        return true;
    UINT nCount = 0;
    // Each point is three floats, 12 bytes.
    if (!ReadCount(file, nCount, 12, "victory-location point"))
        return false;
    for (UINT i = 0; i < nCount; ++i)
    {
        VECTOR v;
        file.ReadFloat(v.x);
        file.ReadFloat(v.y);
        file.ReadFloat(v.z);
        m_aPoints.Add(v);
    }
    return true;
}

// Puts out the layout Read expects from version 76 on, so the result must be read back with such a
// version.
void SVictoryLocation::Write(CCryptedFile& file) const
{
    file.WriteVector(m_vPosition);
    file.WriteInt(m_nKind);
    file.WriteDWord(m_uValue);
    file.WriteBool(m_bFlag);
    file.WriteVector(m_vSecondPoint);
    file.WriteDWord(static_cast<DWORD>(m_aPoints.GetCount()));
    for (const VECTOR& v : m_aPoints)
        file.WriteVector(v);
}

bool SVictoryLocation::operator==(const SVictoryLocation& other) const
{
    return m_vPosition == other.m_vPosition && m_nKind == other.m_nKind && m_uValue == other.m_uValue &&
           m_bFlag == other.m_bFlag && m_vSecondPoint == other.m_vSecondPoint && SameElements(m_aPoints, other.m_aPoints);
}

bool SVictoryLocationSet::operator==(const SVictoryLocationSet& other) const
{
    return m_nId == other.m_nId && SameElements(m_aLocations, other.m_aLocations);
}

// ---------------------------------------------------------------------------------------------
// Defensible points

bool SDefensePosition::Read(CCryptedFile& file)
{
    DWORD nCell = 0;
    file.ReadDWord(nCell);
    C_Halo* pNet = GetSceneNet();
    // Write stores a position without a cell as 0xFFFFFFFF. That lies above 0x7FFFFFFF, so it
    // becomes null here and never reaches the net as a negative int; without a scene net the cell
    // is null too.
    m_pCell = (pNet && nCell <= 0x7FFFFFFFu) ? pNet->GetCellByIndex(static_cast<int>(nCell)) : nullptr;
    m_aTactics.RemoveAll();
    UINT nCount = 0;
    if (!ReadCount(file, nCount, 4, "defence-position tactic"))
        return false;
    for (UINT i = 0; i < nCount; ++i)
    {
        DWORD nTactic = 0;
        file.ReadDWord(nTactic);
        m_aTactics.Add(nTactic);
    }
    return true;
}

void SDefensePosition::Write(CCryptedFile& file) const
{
    int nCell = -1;
    C_Halo* pNet = GetSceneNet();
    // Without a scene net, or when the net finds no index for the cell, -1 is stored. It is set
    // again because the failed call had nCell to write to.
    if (!pNet || !pNet->GetCellIndexOf(m_pCell, nCell))
        nCell = -1;
    file.WriteDWord(static_cast<DWORD>(nCell));
    file.WriteDWord(static_cast<DWORD>(m_aTactics.GetCount()));
    for (TAKTIKAITIPUS nTactic : m_aTactics)
        file.WriteDWord(nTactic);
}

bool SDefensePosition::operator==(const SDefensePosition& other) const
{
    if (m_pCell != other.m_pCell || m_aTactics.GetCount() != other.m_aTactics.GetCount())
        return false;
    // Tactics are compared regardless of order, unlike the arrays that go through SameElements: 3,
    // 5 equals 5, 3.
    return std::all_of(m_aTactics.begin(), m_aTactics.end(),
                       [&other](TAKTIKAITIPUS nTactic) { return other.m_aTactics.Contains(nTactic); });
}

bool SDefensiblePoint::Read(CCryptedFile& file)
{
    file.ReadFloat(m_fX);
    file.ReadFloat(m_fY);
    m_aPositions.RemoveAll();
    UINT nCount = 0;
    // A position is at least its cell index and its tactic count.
    if (!ReadCount(file, nCount, 8, "defence-position"))
        return false;
    for (UINT i = 0; i < nCount; ++i)
    {
        SDefensePosition position;
        // A failure in one position fails the whole point. The positions before it stay in the
        // array, the broken one is not added.
        if (!position.Read(file))
            return false;
        m_aPositions.Add(position);
    }
    return true;
}

void SDefensiblePoint::Write(CCryptedFile& file) const
{
    file.WriteFloat(m_fX);
    file.WriteFloat(m_fY);
    file.WriteDWord(static_cast<DWORD>(m_aPositions.GetCount()));
    for (const SDefensePosition& position : m_aPositions)
        position.Write(file);
}

// Coordinates must match exactly, with no tolerance, and the positions must come in the same
// order.
bool SDefensiblePoint::operator==(const SDefensiblePoint& other) const
{
    return m_fX == other.m_fX && m_fY == other.m_fY && SameElements(m_aPositions, other.m_aPositions);
}

// ---------------------------------------------------------------------------------------------
// Hidden paths

bool SHidedPathToVL::Read(CCryptedFile& file, BYTE nVersion)
{
    file.ReadInt(m_nTarget);
    file.ReadBool(m_bFlag);
    file.ReadInt(m_nKeyB);
    // Up to version 53 the set id and key A are not in the record and must not be read; they keep
    // what the object held.
    if (nVersion > 53)
    {
        file.ReadInt(m_nSetId);
        file.ReadInt(m_nKeyA);
    }
    UINT nCount = 0;
    if (!ReadCount(file, nCount, 8, "hidden-path point"))
        return false;
    // Emptied only after the count has passed, so a bad count leaves the old points in place,
    // though the values above are already overwritten.
    m_aPoints.RemoveAll();
    for (UINT i = 0; i < nCount; ++i)
    {
        D3DXVECTOR2 v;
        file.ReadFloat(v.x);
        file.ReadFloat(v.y);
        m_aPoints.Add(v);
    }
    // The extra value follows the points, so it can be reached only once all of them are read.
    // Version 102 and below end without it.
    if (nVersion > 102)
        file.ReadInt(m_nExtra);
    return true;
}

// Key B goes out before the set id and key A, the order Read takes them in.
void SHidedPathToVL::Write(CCryptedFile& file) const
{
    file.WriteInt(m_nTarget);
    file.WriteBool(m_bFlag);
    file.WriteInt(m_nKeyB);
    file.WriteInt(m_nSetId);
    file.WriteInt(m_nKeyA);
    file.WriteDWord(static_cast<DWORD>(m_aPoints.GetCount()));
    for (const D3DXVECTOR2& v : m_aPoints)
        file.WriteVector2(v);
    file.WriteInt(m_nExtra);
}

// m_nSpare counts here although Read and Write leave it out.
bool SHidedPathToVL::operator==(const SHidedPathToVL& other) const
{
    return m_nTarget == other.m_nTarget && m_bFlag == other.m_bFlag && m_nKeyA == other.m_nKeyA &&
           m_nSpare == other.m_nSpare && m_nKeyB == other.m_nKeyB && m_nSetId == other.m_nSetId &&
           m_nExtra == other.m_nExtra && SameElements(m_aPoints, other.m_aPoints);
}

// ---------------------------------------------------------------------------------------------
// Terrain sounds

void STerepSounds::Read(CCryptedFile& file, BYTE nVersion)
{
    file.ReadFloat(m_vPosition.x);
    file.ReadFloat(m_vPosition.y);
    file.ReadFloat(m_vPosition.z);
    file.ReadDWord(m_nSound);
    // Before version 112 a sound ends after m_nSound, and both values keep what the object held.
    if (nVersion >= 112)
    {
        file.ReadInt(m_nValue1);
        file.ReadInt(m_nValue2);
    }
}

// Both values are written every time, which is the layout Read takes from version 112 on.
void STerepSounds::Write(CCryptedFile& file) const
{
    file.WriteVector(m_vPosition);
    file.WriteDWord(m_nSound);
    file.WriteInt(m_nValue1);
    file.WriteInt(m_nValue2);
}
