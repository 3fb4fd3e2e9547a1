#pragma once
// The 10 x 10 grid of ground cells over the battle net: one static trigger box per cell, and a
// heightfield built for a cell only while something dynamic stays in its box, as fine as the
// net's heights need for a fixed error.

#include "platform/physx/NxFoundation.h"

class C_Halo;
class NxActor;
class NxBoxShape;
class NxHeightFieldShape;

struct SHeightFieldPartitionInfo
{
    static constexpr int GRID_COLUMNS = 10;
    static constexpr int GRID_ROWS = 10;
    // Steps without a stay after which the ground goes.
    static constexpr int MAX_AGE = 10;

    NxActor* pTriggerActor = nullptr;
    NxBoxShape* pTriggerShape = nullptr;
    NxActor* pHeightFieldActor = nullptr;
    NxHeightFieldShape* pHeightFieldShape = nullptr;
    int nColumn = 0;
    int nRow = 0;
    int nAge = 0;
};

// The columns (along x) and rows (along y) of a cell's heightfield: starting from the sizes
// given, the direction with the larger midpoint error is refined (a size n becomes 2n - 1; a tie
// refines the rows) until the linear interpolation along both directions stays within the bound
// at the test points of every sample span, or the refinements are used up.
void ChooseHeightfieldResolution(int& nColumns, int& nRows, const C_Halo& net, float fErrorBound, int nTestPoints,
                                 int nMaxRefinements, int nCellColumn, int nCellRow);

// A net height as a heightfield sample: clamped to the signed 16-bit range, then truncated
// toward zero.
NxI16 HeightToSample(float fHeight);
