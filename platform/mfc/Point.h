#pragma once
// CPoint: a point of two signed 32-bit coordinates, stored as x then y.

#include "platform/win32/Types.h"

class CPoint
{
public:
    LONG x = 0;
    LONG y = 0;

    CPoint() = default;
    CPoint(LONG nX, LONG nY) : x(nX), y(nY) {}

    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CPoint& o) const { return !(*this == o); }
};
