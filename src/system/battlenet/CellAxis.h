#pragma once
// CCellAxis: along one axis of the net, the cell of every whole coordinate within the bounds,
// kept as the first whole coordinate of each cell. The nearest-cell rule rounds the quotient
// of the coordinate's distance from the low bound by the spacing, half up, and clamps it into
// the cells: it never falls as the coordinate grows, so the first coordinates found with the
// rule itself give every whole coordinate's cell exactly, with two compares instead of a
// division.

#include <cstddef>
#include <cstdint>
#include <vector>

class CCellAxis
{
public:
    // The rule for one coordinate (at least fMin): the quotient in double, rounded to float
    // first for the rows (bFloatQuotient), rounded half up and clamped into 0 to nCount - 1.
    static int PlainCellOf(double fDistance, float fSpacing, int nCount, bool bFloatQuotient);

    // Whether the kept cells are those of this axis.
    bool IsMadeFor(float fMin, float fMax, float fSpacing, int nCount) const
    {
        return m_bUsable && m_uMin == Bits(fMin) && m_uMax == Bits(fMax) && m_uSpacing == Bits(fSpacing) &&
               m_nCount == nCount;
    }
    // Finds the first coordinates for the axis. An axis whose bounds or count are too large for
    // a table, or whose spacing is not positive, is left unusable: IsMadeFor answers false.
    void Make(float fMin, float fMax, float fSpacing, int nCount, bool bFloatQuotient);
    // The cell of a whole coordinate within the bounds the axis was made for.
    [[gnu::always_inline]] int CellOf(int n) const
    {
        const double fEstimate = (static_cast<double>(n) - m_fMin) * m_fInverse;
        int c = fEstimate <= 0.0 ? 0 : fEstimate >= m_fLast ? m_nCount - 1 : static_cast<int>(fEstimate + 0.5);
        while (c + 1 < m_nCount && n >= m_aFirst[static_cast<size_t>(c) + 1])
            ++c;
        while (c > 0 && n < m_aFirst[static_cast<size_t>(c)])
            --c;
        return c;
    }

private:
    static std::uint32_t Bits(float f);

    bool m_bUsable = false;
    std::uint32_t m_uMin = 0;
    std::uint32_t m_uMax = 0;
    std::uint32_t m_uSpacing = 0;
    int m_nCount = 0;
    double m_fMin = 0.0;
    double m_fInverse = 0.0;
    double m_fLast = 0.0;
    // Entry c (1 to count - 1): the least whole coordinate whose cell is c or beyond, or one past
    // the high bound when none is; entry 0 is unused.
    std::vector<std::int32_t> m_aFirst;
};
