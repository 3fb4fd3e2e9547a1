#pragma once
// The small rule lists that the forces consult while forms move and fight: a form's footprint
// and clash reduction by formation type and unit count, the extra attackers a soldier may face
// when his form is nearly destroyed, and per unit type the multipliers of the ground under a
// soldier and of the weather. All are filled at core start and read-only afterwards.

#include "system/foundation/stream/AArray.h"
#include "system/gamedata/UnitTypes.h"

// Footprint row: applies to forms of at most m_nMaxUnits units; sizes in spacing units.
struct SBOUNDINGBOXMERET
{
    int m_nMaxUnits;
    int m_nWidth;
    int m_nDepth;
};

// Clash row: how far two clashing forms close in, in soldier radii.
struct SOSSZEFUTASCSOKKENTES
{
    int m_nMaxUnits;
    int m_nReduction;
};

// Extra-attackers row: applies to targets whose form has at most m_nMaxUnits living units.
struct SPLUSZTAMADOKSZAMA
{
    int m_nMaxUnits;
    int m_nExtraAttackers;
};

// Ground row: ten multipliers, one per value kind of the forces' terrain query.
struct STEREPTIPUSEGYSEGMODOSITOK
{
    static constexpr int FACTOR_COUNT = 10;
    TEREPTIPUS m_eTerrain;
    float m_afFactor[FACTOR_COUNT];
};

// Weather row (precipitation, wind and time of day share the layout): six multipliers for the
// weather state m_nState of its kind.
struct SIDOJARASEGYSEGMODOSITOK
{
    static constexpr int FACTOR_COUNT = 6;
    int m_nState;
    float m_afFactor[FACTOR_COUNT];
};
using SIDOJARASCSAPADEKEGYSEGMODOSITOK = SIDOJARASEGYSEGMODOSITOK;
using SIDOJARASSZELEGYSEGMODOSITOK = SIDOJARASEGYSEGMODOSITOK;
using SIDOJARASNAPSZAKEGYSEGMODOSITOK = SIDOJARASEGYSEGMODOSITOK;

extern AArray<SBOUNDINGBOXMERET> gBoundingBoxSizesByFormation[FORMATION_TYPE_COUNT];
extern AArray<SOSSZEFUTASCSOKKENTES> gCollisionReductionByFormation[FORMATION_TYPE_COUNT];
extern AArray<SPLUSZTAMADOKSZAMA> gExtraAttackers;
extern AArray<STEREPTIPUSEGYSEGMODOSITOK> gTerrainUnitModifiers[UNIT_TYPE_COUNT];
extern AArray<SIDOJARASCSAPADEKEGYSEGMODOSITOK> gRainUnitModifiers[UNIT_TYPE_COUNT];
extern AArray<SIDOJARASSZELEGYSEGMODOSITOK> gWindUnitModifiers[UNIT_TYPE_COUNT];       // empty for every type
extern AArray<SIDOJARASNAPSZAKEGYSEGMODOSITOK> gDaytimeUnitModifiers[UNIT_TYPE_COUNT]; // empty for every type

// Core start, in this order. Each empties its lists before filling them, so a second core
// start in one process gives the same lists.
void BuildExtraAttackers();
void BuildBoundingBoxSizes();
void BuildClashReductions();
void BuildTerrainUnitModifiers();
void BuildRainUnitModifiers();

// Row choice of the count-keyed lists: the first row, in list order, whose limit is at least
// the count (the rows ascend, so the smallest limit that covers it); null when none does.
template <typename ROW> const ROW* FindRowForCount(const AArray<ROW>& aRows, int nCount)
{
    for (const ROW& row : aRows)
        if (row.m_nMaxUnits >= nCount)
            return &row;
    return nullptr;
}
