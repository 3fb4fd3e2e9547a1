/*
 * Computes where each form of an army stands relative to the army's centre, for two lines, a ring,
 * a semicircle, two grids or the forms' current places. LayOutSlots picks the layout and writes
 * one offset per form, at the form's own index, in an own frame whose front looks along negative
 * y. TurnSlotOffsets turns those offsets to the army's facing, AssignSlotsByDistance hands slots
 * around among forms of one unit kind, and ComputeRadius measures the circle that encloses the
 * result. Nothing is kept between calls: the caller owns the arrays, which must hold an entry for
 * each form.
 */
#include "system/forces/players/ArmyArrangement.h"

#include "system/forces/movement/MovingUnit.h"
#include "system/foundation/math/Geometry.h"
#include "system/foundation/math/Numbers.h"
#include "system/foundation/math/Transcendental.h"

#include <algorithm>
#include <cmath>

namespace ArmyArrangement
{
namespace
{

// --- Two lines ---
constexpr int LINE_COLUMNS = 8;
constexpr int LINE_ROWS = 2;
// From the centre outward; the back row swaps the two outermost left columns.
constexpr int FRONT_COLUMN_ORDER[LINE_COLUMNS] = {3, 4, 2, 5, 1, 6, 0, 7};
constexpr int BACK_COLUMN_ORDER[LINE_COLUMNS] = {3, 4, 2, 5, 0, 6, 1, 7};

// A grid cell; row 0 is the front row, and higher rows get a larger y.
struct SCell
{
    int nColumn;
    int nRow;
};

// Lays one row edge to edge, centred on 0. The back row stands just clear of the front row's
// widest form.
int LayOutRow(const int* aFormAt, const SFormInfo* pForms, const SSpacing& spacing, bool bBackRow,
              int nFrontWidest, VECTOR* aSlotOffset)
{
    // Half widths, because a form's size counts as its radius: each form takes this much on both
    // sides of its slot. Empty columns stay 0 and take no room, so the row closes up around gaps.
    int aWidth[LINE_COLUMNS] = {};
    int nTotal = 0;
    int nWidest = 0;
    for (int c = 0; c < LINE_COLUMNS; ++c)
    {
        if (aFormAt[c] < 0)
            continue;
        aWidth[c] = static_cast<int>(static_cast<float>(pForms[aFormAt[c]].nSize) * spacing.fLineSizeFactor);
        nTotal += aWidth[c];
        nWidest = std::max(nWidest, aWidth[c]);
    }
    // Half widths 10 and 20 total 30, so x starts at -30. The slots land at -20 and 10, and the
    // row ends at 30.
    int x = -nTotal;
    for (int c = 0; c < LINE_COLUMNS; ++c)
    {
        if (aFormAt[c] < 0)
            continue;
        x += aWidth[c];
        // Adding the form's own half width lines up the front edges of the back row: behind a
        // front half width of 50, a form of 30 stands at y 80 and one of 40 at y 90, both
        // beginning at 50.
        const int y = bBackRow ? nFrontWidest + aWidth[c] : 0;
        aSlotOffset[aFormAt[c]] = VECTOR(static_cast<float>(x), static_cast<float>(y), 0.0f);
        x += aWidth[c];
    }
    return nWidest;
}

// Works in two passes: first each form is given a cell, then LayOutRow turns the cells into
// offsets. Missile forms choose first, so the others have to fill in around them.
void LayOutLines(const SFormInfo* pForms, int nForms, const SSpacing& spacing, VECTOR* aSlotOffset)
{
    int aFormAt[LINE_ROWS][LINE_COLUMNS];
    // A cell holds a form index, and -1 marks it empty; 0 would mean the first form.
    std::fill(&aFormAt[0][0], &aFormAt[0][0] + LINE_ROWS * LINE_COLUMNS, -1);

    // Missile forms fill the back row first, then the front row, cell after cell.
    int nMissileCell = 0;
    for (int i = 0; i < nForms && nMissileCell < LINE_ROWS * LINE_COLUMNS; ++i)
    {
        if (pForms[i].nUnitKind != UNIT_KIND_MISSILE)
            continue;
        // The first eight missile forms go to the back row, and a ninth takes column 3 of the
        // front row.
        const int nRow = nMissileCell < LINE_COLUMNS ? 1 : 0;
        aFormAt[nRow][FRONT_COLUMN_ORDER[nMissileCell % LINE_COLUMNS]] = i;
        ++nMissileCell;
    }
    // The others walk the front row, then the back row, past the cells already taken.
    int nCell = 0;
    for (int i = 0; i < nForms; ++i)
    {
        if (pForms[i].nUnitKind == UNIT_KIND_MISSILE)
            continue;
        // nCell carries over from form to form, so the walk never goes back. With two missile
        // forms in back columns 3 and 4 and ten others, eight fill the front row, and the last two
        // skip the taken cells and get back columns 2 and 5.
        for (; nCell < LINE_ROWS * LINE_COLUMNS; ++nCell)
        {
            const bool bFront = nCell < LINE_COLUMNS;
            int& nAt = bFront ? aFormAt[0][FRONT_COLUMN_ORDER[nCell]]
                              : aFormAt[1][BACK_COLUMN_ORDER[nCell - LINE_COLUMNS]];
            if (nAt < 0)
            {
                nAt = i;
                ++nCell;
                break;
            }
        }
    }
    // A lone back row steps forward.
    if (std::all_of(aFormAt[0], aFormAt[0] + LINE_COLUMNS, [](int n) { return n < 0; }))
    {
        std::copy(aFormAt[1], aFormAt[1] + LINE_COLUMNS, aFormAt[0]);
        // The old row must be emptied, or the second LayOutRow call would place the same forms
        // again and overwrite their y of 0.
        std::fill(aFormAt[1], aFormAt[1] + LINE_COLUMNS, -1);
    }
    // The front row goes first because the back row's distance depends on its widest form.
    const int nFrontWidest = LayOutRow(aFormAt[0], pForms, spacing, false, 0, aSlotOffset);
    LayOutRow(aFormAt[1], pForms, spacing, true, nFrontWidest, aSlotOffset);
}

// --- Ring ---
void LayOutRing(const SFormInfo* pForms, int nForms, VECTOR* aSlotOffset)
{
    // Up to two missile forms stand in the middle; any further ones keep their places.
    int aMissile[2] = {-1, -1};
    int nMissile = 0;
    int nOthers = 0;
    int nSum = 0;
    int nLargest = 0;
    int nSecond = 0;
    for (int i = 0; i < nForms; ++i)
    {
        if (pForms[i].nUnitKind == UNIT_KIND_MISSILE)
        {
            if (nMissile < 2)
                aMissile[nMissile] = i;
            ++nMissile;
            continue;
        }
        ++nOthers;
        nSum += pForms[i].nSize;
        // Equal sizes pass here too, so two forms of 50 give 50 for both the largest and the
        // second largest.
        if (pForms[i].nSize >= nLargest)
        {
            nSecond = nLargest;
            nLargest = pForms[i].nSize;
        }
        else if (pForms[i].nSize > nSecond)
            nSecond = pForms[i].nSize;
    }
    if (nMissile == 1)
        aSlotOffset[aMissile[0]] = VECTOR(0.0f, 0.0f, 0.0f);
    else if (nMissile >= 2)
    {
        // The pair touches at the centre: sizes 40 and 30 stand at x -40 and 30.
        aSlotOffset[aMissile[0]] = VECTOR(static_cast<float>(-pForms[aMissile[0]].nSize), 0.0f, 0.0f);
        aSlotOffset[aMissile[1]] = VECTOR(static_cast<float>(pForms[aMissile[1]].nSize), 0.0f, 0.0f);
    }
    // Also keeps the step below from dividing by zero when the army has only missile forms.
    if (nOthers == 0)
        return;

    // A ring whose circumference holds the forms, widened when the two largest would overlap.
    const int nBaseRadius = 1 + static_cast<int>(static_cast<float>(nSum) * TWO_OVER_PI);
    const int nOverlap = nLargest + nSecond - 2 * nBaseRadius;
    const int nRadius = nOverlap > 0 ? nBaseRadius + nOverlap / 2 + 1 : nBaseRadius;
    // Angles are equal whatever the forms' sizes: four forms stand a quarter turn apart, the first
    // at positive y.
    const float fStep = TWO_PI / static_cast<float>(nOthers);
    VECTOR vSlot(0.0f, static_cast<float>(nRadius), 0.0f);
    bool bFirst = true;
    for (int i = 0; i < nForms; ++i)
    {
        if (pForms[i].nUnitKind == UNIT_KIND_MISSILE)
            continue;
        if (!bFirst)
            RotateAroundZ(vSlot, fStep);
        bFirst = false;
        aSlotOffset[i] = vSlot;
    }
}

// --- Semicircle ---
void LayOutSemicircle(const SFormInfo* pForms, int nForms, const SSpacing& spacing, VECTOR* aSlotOffset)
{
    // The first form's size is read below, so an empty army must leave here.
    if (nForms == 0)
        return;
    int nSum = 0;
    for (int i = 0; i < nForms; ++i)
        nSum += pForms[i].nSize;
    const float f = spacing.fSemicircleSizeFactor;
    // The radius is chosen so that the forms' widths, laid along the arc, fill about half a
    // circle. Four forms of 50 with factor 1 sum to 200, which gives a radius of 128.
    const int nRadius = static_cast<int>(
        static_cast<float>(1 + static_cast<int>(static_cast<float>(nSum) * TWO_OVER_PI)) * f);
    const float fRadius = static_cast<float>(nRadius);
    VECTOR vSlot(fRadius, 0.0f, 0.0f);
    // Half of the first form's width comes before its slot. With four forms of 50 and radius 128
    // that is about 0.39 radians. Each later step is half of both neighbours' widths, about 0.78,
    // so the last form's far edge ends near 3.13, just short of a half turn.
    RotateAroundZ(vSlot, f * static_cast<float>(pForms[0].nSize) / fRadius);
    aSlotOffset[0] = vSlot;
    for (int i = 1; i < nForms; ++i)
    {
        RotateAroundZ(vSlot, f * static_cast<float>(pForms[i - 1].nSize + pForms[i].nSize) / fRadius);
        aSlotOffset[i] = vSlot;
    }
}

// --- Current positions ---
void LayOutCurrent(const SFormInfo* pForms, int nForms, const VECTOR& vArmyPosition, const VECTOR& vFacing,
                   VECTOR* aSlotOffset)
{
    // Turned back by the facing, so that the turned slots are where the forms stand now.
    const float fBack = -FacingTurnAngle(vFacing);
    // Heights are dropped: the offsets are flat.
    for (int i = 0; i < nForms; ++i)
    {
        VECTOR vOffset(pForms[i].vPosition.x - vArmyPosition.x, pForms[i].vPosition.y - vArmyPosition.y,
                       0.0f);
        aSlotOffset[i] = RotateAroundZ(vOffset, fBack);
    }
}

// --- Grids ---
constexpr int GRID_LIST_LENGTH = 19;
// Each list is an order of preference, and a form takes the first free cell of its list. The lists
// share one set of cells, so a list must name at least as many different cells as an army can have
// forms, or a form could find no place.
struct SGrid
{
    int nColumns;
    int nRows;
    int nCells; // entries used in each list
    SCell aLists[3][GRID_LIST_LENGTH];
};
// Lists A (shooters to the front), B (mounted to the flanks), C (the rest from the centre).
constexpr SGrid GRID_10x2 = {
    10,
    2,
    19,
    {{{4, 0},
      {5, 0},
      {3, 0},
      {6, 0},
      {2, 0},
      {7, 0},
      {1, 0},
      {8, 0},
      {4, 1},
      {5, 1},
      {3, 1},
      {6, 1},
      {2, 1},
      {7, 1},
      {1, 1},
      {8, 1},
      {0, 0},
      {9, 0},
      {0, 1}},
     {{0, 0},
      {9, 0},
      {0, 1},
      {9, 1},
      {1, 0},
      {1, 1},
      {8, 0},
      {8, 1},
      {2, 0},
      {2, 1},
      {7, 0},
      {7, 1},
      {3, 0},
      {3, 1},
      {6, 0},
      {6, 1},
      {4, 0},
      {4, 1},
      {5, 0}},
     {{4, 0},
      {5, 0},
      {4, 1},
      {5, 1},
      {3, 0},
      {6, 0},
      {3, 1},
      {6, 1},
      {2, 0},
      {7, 0},
      {2, 1},
      {7, 1},
      {1, 0},
      {8, 0},
      {1, 1},
      {8, 1},
      {0, 0},
      {9, 0},
      {0, 1}}},
};
// Only 18 cells exist here, so the last entry of each list is left zeroed; nCells keeps the search
// from reading it as cell 0, 0.
constexpr SGrid GRID_6x3 = {
    6,
    3,
    18,
    {{{2, 0},
      {3, 0},
      {1, 0},
      {4, 0},
      {2, 1},
      {3, 1},
      {1, 1},
      {4, 1},
      {0, 0},
      {5, 0},
      {0, 1},
      {5, 1},
      {2, 2},
      {3, 2},
      {1, 2},
      {4, 2},
      {0, 2},
      {5, 2}},
     {{0, 0},
      {5, 0},
      {0, 1},
      {5, 1},
      {1, 0},
      {4, 0},
      {1, 1},
      {4, 1},
      {2, 0},
      {3, 0},
      {2, 1},
      {3, 1},
      {0, 2},
      {5, 2},
      {1, 2},
      {4, 2},
      {2, 2},
      {3, 2}},
     {{2, 0},
      {3, 0},
      {2, 1},
      {3, 1},
      {1, 0},
      {4, 0},
      {1, 1},
      {4, 1},
      {0, 0},
      {5, 0},
      {0, 1},
      {5, 1},
      {2, 2},
      {3, 2},
      {1, 2},
      {4, 2},
      {0, 2},
      {5, 2}}},
};
// These bounds size the cell table in LayOutGrid, so they must cover the largest grid above.
constexpr int GRID_MAX_COLUMNS = 10;
constexpr int GRID_MAX_ROWS = 3;

void LayOutGrid(const SGrid& grid, const SFormInfo* pForms, int nForms, const SSpacing& spacing,
                unsigned& nSlotMode, VECTOR* aSlotOffset)
{
    // The mode is a reference, so this change reaches the caller. It also happens for an empty
    // army. Missile forms then use the centre list like foot forms.
    if (nSlotMode == SLOT_MODE_SHOOTERS_FRONT &&
        std::none_of(pForms, pForms + nForms,
                     [](const SFormInfo& f) { return f.nUnitClass == 3 || f.nUnitClass == 4; }))
        nSlotMode = SLOT_MODE_BY_DISTANCE;

    int aFormAt[GRID_MAX_ROWS][GRID_MAX_COLUMNS];
    std::fill(&aFormAt[0][0], &aFormAt[0][0] + GRID_MAX_ROWS * GRID_MAX_COLUMNS, -1);
    for (int i = 0; i < nForms; ++i)
    {
        // Mounted forms go to the flanks in every mode; missile forms get the front list only in
        // the shooters mode.
        const int nList = (nSlotMode == SLOT_MODE_SHOOTERS_FRONT && pForms[i].nUnitKind == UNIT_KIND_MISSILE)
                              ? 0
                          : pForms[i].nUnitKind == UNIT_KIND_MOUNTED ? 1
                                                                     : 2;
        // Forms choose in index order, so among forms sharing a list the lower index gets the
        // better cell.
        for (int k = 0; k < grid.nCells; ++k)
        {
            const SCell& cell = grid.aLists[nList][k];
            if (aFormAt[cell.nRow][cell.nColumn] < 0)
            {
                aFormAt[cell.nRow][cell.nColumn] = i;
                break;
            }
        }
    }

    int nLargest = 0;
    for (int i = 0; i < nForms; ++i)
        nLargest = std::max(nLargest, pForms[i].nSize);
    int y = 0;
    for (int r = 0; r < grid.nRows; ++r)
    {
        // The row distance uses the largest form of the whole army, so no row depends on which
        // forms stand in it: size 50 with fYSpace 1.5 puts the rows 150 apart.
        if (r > 0)
            y += static_cast<int>(2.0f * static_cast<float>(nLargest) * spacing.fYSpace);
        const int nInRow = static_cast<int>(
            std::count_if(aFormAt[r], aFormAt[r] + grid.nColumns, [](int n) { return n >= 0; }));
        int x = -(nInRow * nLargest);
        for (int c = 0; c < grid.nColumns; ++c)
        {
            const int i = aFormAt[r][c];
            if (i < 0)
                continue;
            const float fSize = static_cast<float>(pForms[i].nSize);
            // The scaled size is added before and after the slot. Three forms of 50 with fXSpace 1
            // start from -150 and stand at -100, 0 and 100.
            x += static_cast<int>(fSize * spacing.fXSpace);
            aSlotOffset[i] = VECTOR(static_cast<float>(x), static_cast<float>(y), 0.0f);
            x += static_cast<int>(spacing.fXSpace * fSize);
        }
    }
}
} // namespace

// Returns false for an unknown kind and then leaves the offsets and the slot mode as they were.
// Only the grids use or change nSlotMode.
bool LayOutSlots(unsigned nKind, const SFormInfo* pForms, int nForms, const VECTOR& vArmyPosition,
                 const VECTOR& vFacing, const SSpacing& spacing, unsigned& nSlotMode, VECTOR* aSlotOffset)
{
    // The two-line and grid tables have fixed sizes, so the count must be bounded before any
    // layout runs.
    nForms = std::clamp(nForms, 0, MAX_FORMS);
    switch (nKind)
    {
    case KIND_LINES:
        LayOutLines(pForms, nForms, spacing, aSlotOffset);
        return true;
    case KIND_RING:
        LayOutRing(pForms, nForms, aSlotOffset);
        return true;
    case KIND_SEMICIRCLE:
        LayOutSemicircle(pForms, nForms, spacing, aSlotOffset);
        return true;
    case KIND_CURRENT:
        LayOutCurrent(pForms, nForms, vArmyPosition, vFacing, aSlotOffset);
        return true;
    case KIND_GRID_10x2:
        LayOutGrid(GRID_10x2, pForms, nForms, spacing, nSlotMode, aSlotOffset);
        return true;
    case KIND_GRID_6x3:
        LayOutGrid(GRID_6x3, pForms, nForms, spacing, nSlotMode, aSlotOffset);
        return true;
    default:
        return false;
    }
}

// Each unit kind is paired separately, so a missile form cannot end up in a slot laid out for a
// foot form. Form positions are taken relative to the army but not turned back, so the slots
// passed in must already be turned to the facing for the distances to mean anything.
void AssignSlotsByDistance(const SFormInfo* pForms, int nForms, const VECTOR& vArmyPosition,
                           VECTOR* aSlotOffset)
{
    nForms = std::clamp(nForms, 0, MAX_FORMS);
    for (int nKind : {UNIT_KIND_MOUNTED, UNIT_KIND_FOOT, UNIT_KIND_MISSILE})
    {
        AArray<int> aMembers;
        AArray<VECTOR> aCurrent;
        AArray<VECTOR> aSlots;
        for (int i = 0; i < nForms; ++i)
        {
            if (pForms[i].nUnitKind != nKind)
                continue;
            aMembers.Add(i);
            aCurrent.Add(pForms[i].vPosition - vArmyPosition);
            // A copy of the slots, so writing the new order below does not destroy slots still to
            // be handed out.
            aSlots.Add(aSlotOffset[i]);
        }
        AArray<int> aPairing;
        // When no pairing is found, the forms of this kind keep the slots they had.
        if (aMembers.GetCount() == 0 || !::AssignByDistance(aCurrent, aSlots, aPairing))
            continue;
        for (int k = 0; k < aMembers.GetCount(); ++k)
            aSlotOffset[aMembers[k]] = aSlots[aPairing[k]];
    }
}

float FacingTurnAngle(const VECTOR& vFacing)
{
    // A facing of (0, -1) gives an angle of 0, which is why the own frame's front is negative y; a
    // facing of (1, 0) gives a quarter turn.
    return SimMath::atan2(vFacing.y, vFacing.x) + HALF_PI;
}

void TurnSlotOffsets(const VECTOR* aSlotOffset, VECTOR* aTurned, int nForms, const VECTOR& vFacing)
{
    const float fAngle = FacingTurnAngle(vFacing);
    nForms = std::clamp(nForms, 0, MAX_FORMS);
    for (int i = 0; i < nForms; ++i)
    {
        // RotateAroundZ turns its argument in place, so it gets a copy and the own-frame offset
        // stays as laid out.
        VECTOR v = aSlotOffset[i];
        aTurned[i] = RotateAroundZ(v, fAngle);
    }
}

int ComputeRadius(const SFormInfo* pForms, const VECTOR* aSlotOffset, int nForms)
{
    int nRadius = 0;
    nForms = std::clamp(nForms, 0, MAX_FORMS);
    // Reaches to the outer edge of the farthest form: a slot 100 from the centre with a form of
    // size 50 gives 150. Turning does not change an offset's length, so turned or own-frame
    // offsets both serve. Without forms the radius is 0.
    for (int i = 0; i < nForms; ++i)
        nRadius = std::max(nRadius, static_cast<int>(aSlotOffset[i].Length()) + pForms[i].nSize);
    return nRadius;
}
} // namespace ArmyArrangement
