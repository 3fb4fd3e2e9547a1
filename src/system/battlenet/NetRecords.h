#pragma once
// The placed records that the map editor sets on the battle net and the game reads: victory
// locations (grouped in numbered sets), defensible points with their defence positions, and the
// hidden paths along which the AI approaches a victory location unseen. Each record reads and
// writes its form of the map file's net section; every count read is checked against the bytes
// left, and a record that cannot be read whole fails (false, with a logged line).

#include "platform/d3d9/Math.h"
#include "platform/mfc/String.h"
#include "system/battlenet/MovementVertex.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/gamedata/TacticalType.h"

#include <cstdint>

class CCryptedFile;

// Texts of the net section: the characters and one NUL (none after a final line feed); read up
// to a NUL or a line feed.
void WriteNetText(CCryptedFile& file, const CString& sText);
void ReadNetText(CCryptedFile& file, CString& sText);
// Whether nCount items of nItemBytes each can still follow in the file.
bool NetCountFits(const CCryptedFile& file, std::uint64_t nCount, std::uint64_t nItemBytes);

// One victory location of a set; the game creates a capturable location of its kind from it.
struct SVictoryLocation
{
    int m_nKind = 0;
    VECTOR m_vPosition;
    UINT m_uValue = 1;
    bool m_bFlag = false;
    VECTOR m_vSecondPoint;
    AArray<VECTOR> m_aPoints;

    // Older map versions store less; what they do not store keeps its value.
    bool Read(CCryptedFile& file, BYTE nVersion);
    void Write(CCryptedFile& file) const;
    bool operator==(const SVictoryLocation& other) const;
};

struct SVictoryLocationSet
{
    int m_nId = 0;
    AArray<SVictoryLocation> m_aLocations;

    bool operator==(const SVictoryLocationSet& other) const;
};

struct SVLSetName
{
    int m_nId = 0;
    CString m_sName;

    bool operator==(const SVLSetName& other) const { return m_nId == other.m_nId && m_sName == other.m_sName; }
};

// One position of a defensible point: the cell to hold and the tactical types suited to it.
struct SDefensePosition
{
    MovementVertex* m_pCell = nullptr; // a cell of the scene's net
    AArray<TAKTIKAITIPUS> m_aTactics;

    // The cell index is resolved in the scene's net; outside it (or all ones) it is no cell.
    bool Read(CCryptedFile& file);
    void Write(CCryptedFile& file) const;
    // Same cell, same number of tactics, and every tactic of this one among the other's.
    bool operator==(const SDefensePosition& other) const;
};

struct SDefensiblePoint
{
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    AArray<SDefensePosition> m_aPositions;

    bool Read(CCryptedFile& file);
    void Write(CCryptedFile& file) const;
    bool operator==(const SDefensiblePoint& other) const;
};

// A hidden path to a victory location: waypoints in walking order, found by the net's two
// lookups through its target and keys, and only within the active victory-location set.
struct SHidedPathToVL
{
    virtual ~SHidedPathToVL() = default;

    int m_nTarget = -1;   // the victory location's index in its set
    bool m_bFlag = true;  // clear: found by FindHiddenPath; set: by FindHiddenPathVia
    int m_nKeyA = 3;      // matched by FindHiddenPathVia's first argument
    int m_nSpare = -1;    // never stored; compared by the set removal
    int m_nKeyB = -1;     // matched by both lookups
    int m_nSetId = -1;    // the victory-location set the path belongs to
    AArray<D3DXVECTOR2> m_aPoints;
    int m_nExtra = 0;

    bool Read(CCryptedFile& file, BYTE nVersion);
    void Write(CCryptedFile& file) const;
    bool operator==(const SHidedPathToVL& other) const;
};

// A looped ambient sound placed on the map; the level start plays it at the position. The two
// values are stored and saved only.
struct STerepSounds
{
    DWORD m_nSound = 85;
    VECTOR m_vPosition;
    int m_nValue1 = 100;
    int m_nValue2 = 300;

    // The values exist from version 112 on; older records keep the defaults. The position is
    // taken as stored: the net section then sets its height from the ground.
    void Read(CCryptedFile& file, BYTE nVersion);
    void Write(CCryptedFile& file) const;
    bool operator==(const STerepSounds& other) const
    {
        return m_nSound == other.m_nSound && m_vPosition == other.m_vPosition && m_nValue1 == other.m_nValue1 &&
               m_nValue2 == other.m_nValue2;
    }
};
