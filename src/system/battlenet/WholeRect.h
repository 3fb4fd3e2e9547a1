#pragma once
// SWholeRect: the net's active rectangle as the whole-number places a cell's coordinates may
// take inside it, so that a search counting cells row by row compares ints without a branch.

#include "system/battlenet/Halo.h"

#include <cmath>

// A short v lies at or past a float f exactly when it lies at or past ceil(f), and at or before f
// exactly when at or before floor(f). A bound past the shorts' range, or not a number, lets
// every place through or none, as the float comparison does.
struct SWholeRect
{
    int nMinX;
    int nMinY;
    int nMaxX;
    int nMaxY;

    static int LeastAtOrPast(float f)
    {
        if (!(f <= 32767.0f))
            return 32768;
        if (f <= -32768.0f)
            return -32768;
        return static_cast<int>(std::ceil(f));
    }
    static int MostAtOrBefore(float f)
    {
        if (!(f >= -32768.0f))
            return -32769;
        if (f >= 32767.0f)
            return 32767;
        return static_cast<int>(std::floor(f));
    }
    explicit SWholeRect(const C_Halo::SRect& rect)
        : nMinX(LeastAtOrPast(rect.m_fMinX)), nMinY(LeastAtOrPast(rect.m_fMinY)),
          nMaxX(MostAtOrBefore(rect.m_fMaxX)), nMaxY(MostAtOrBefore(rect.m_fMaxY))
    {
    }
    // 1 when the place lies inside, else 0; without a branch, since a row is counted cell by cell.
    int Holds(int x, int y) const
    {
        return static_cast<int>(x >= nMinX) & static_cast<int>(x <= nMaxX) & static_cast<int>(y >= nMinY) &
               static_cast<int>(y <= nMaxY);
    }
};
