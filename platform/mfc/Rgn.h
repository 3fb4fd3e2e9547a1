#pragma once
// CRgn: a polygon region with the pixel rules of the platform's regions, so that the cells a
// polygon covers are the same cells on every build. Vertices are integers and the fill is
// even-odd. A point lies inside when it is covered with the left and top edges inside and the
// right and bottom edges outside: the square (0,0) (10,0) (10,10) (0,10) holds x and y from 0
// to 9. The box is the box of the covered points, right and bottom exclusive.

#include "platform/win32/Types.h"

#include <vector>

#ifndef ALTERNATE
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;
#endif

// The kinds GetRgnBox answers.
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

struct RGNPOINT
{
    LONG x = 0;
    LONG y = 0;
};

struct RGNRECT
{
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

class CRgn
{
public:
    // False (and no region) for fewer than three points or a fill mode other than even-odd.
    bool CreatePolygonRgn(const RGNPOINT* pPoints, int nCount, int nMode);
    void DeleteObject();
    bool IsCreated() const { return m_bCreated; }

    bool PtInRegion(LONG x, LONG y) const;
    // NULLREGION with an empty box when nothing is covered; RGN_ERROR without a region.
    int GetRgnBox(RGNRECT* pRect) const;

private:
    // The x range [first, last) covered on row y over all its spans, and the number of separate
    // spans; false when the row covers nothing.
    bool RowExtent(LONG y, LONG& nFirst, LONG& nLast, int& nSpans) const;

    std::vector<RGNPOINT> m_aPoints;
    bool m_bCreated = false;
    RGNRECT m_rcBox;
    int m_nKind = NULLREGION;
};
