#pragma once
// MovementVertex: one cell of the battle net, 8 bytes exactly as the map file stores it. Every
// cell reference in the system (a unit's cell, a route, a road, a deploy point) points into the
// net's cell array. SHaloCell is the same record.

#include "platform/win32/Types.h"
#include "system/foundation/math/Vector.h"
#include "system/gamedata/UnitTypes.h"

// The ground codes of a cell (flag bits 3 to 7), values of the game data's TEREPTIPUS. Other
// subsystems index their per-ground tables with them.
enum : BYTE
{
    TEREPTIPUS_FOLDUT = 0,        // dirt road; what a removed obstacle leaves behind
    TEREPTIPUS_HID = 1,           // bridge
    TEREPTIPUS_MEZO = 2,          // field; every cell of an editor import
    TEREPTIPUS_SZIKLAS = 3,       // rocky ground
    TEREPTIPUS_BOZOTOS = 4,       // scrub
    TEREPTIPUS_SURU_ERDO = 5,     // dense forest
    TEREPTIPUS_UNIT_AKADALY = 6,  // blocks single units
    TEREPTIPUS_FORM_AKADALY = 7,  // blocks forms: the blocked ground of every search
    TEREPTIPUS_SEKELY_VIZ = 8,    // shallow water
    TEREPTIPUS_NADAS = 9,         // reeds
    TEREPTIPUS_TENGERPART = 10,   // seashore
    TEREPTIPUS_POROS_FOLD = 11,   // dusty ground
    TEREPTIPUS_KOVEZETT_UT = 12,  // paved road
    TEREPTIPUS_VARFAL = 13,       // castle wall
    TEREPTIPUS_HOMOKSIVATAG = 14, // sand desert
    TEREPTIPUS_KOSIVATAG = 15,    // stone desert
    TEREPTIPUS_VAROS = 16,        // town
};

struct MovementVertex
{
    // Flag bits below the ground code.
    static constexpr BYTE FLAG_BYPASS_ROAD = 0x01;       // set when a bypass road is built round it
    static constexpr BYTE FLAG_NEAR_UNIT_OBSTACLE = 0x02; // set at level start
    static constexpr BYTE FLAG_UNUSED_MARK = 0x04;       // only ever cleared; a map file may carry it
    static constexpr BYTE MARK_BITS = 0x07;

    short x = 0;
    short y = 0;
    short height = 0;
    BYTE flags = 0;
    BYTE spare = 0; // kept and stored, never interpreted

    VECTOR GetPosition() const
    {
        return VECTOR(static_cast<float>(x), static_cast<float>(y), static_cast<float>(height));
    }
    int GetGroundCode() const { return flags >> 3; }
    // The code takes bits 3 to 7; the mark bits stay.
    void SetGroundCode(int nCode) { flags = static_cast<BYTE>((flags & MARK_BITS) | ((nCode & 0x1F) << 3)); }
    bool IsFormObstacle() const { return GetGroundCode() == TEREPTIPUS_FORM_AKADALY; }
};

static_assert(sizeof(MovementVertex) == 8, "a cell is stored as its 8 bytes");

using SHaloCell = MovementVertex;
