/*
 * Turns the rounding rule into a table of cell starts by bisecting with the rule itself, so the
 * two agree on whole coordinates. Make fills the table and the constants behind CellOf's estimate,
 * and marks the axis usable as its last step. CellOf does not check that mark, so IsMadeFor has to
 * be asked first.
 */
#include "system/battlenet/CellAxis.h"

#include <cmath>
#include <cstring>

namespace
{
// Bounds and counts past these take the division: a table of whole coordinates stays small and
// every coordinate within the bounds is an int.
constexpr float MAX_BOUND = 1073741824.0f;
constexpr int MAX_COUNT = 65536;
} // namespace

std::uint32_t CCellAxis::Bits(float f)
{
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof(u));
    return u;
}

// With spacing 100 and 5 cells, distance 249 gives cell 2, 250 gives 3, and 1000 is clamped to 4.
int CCellAxis::PlainCellOf(double fDistance, float fSpacing, int nCount, bool bFloatQuotient)
{
    double v = fDistance / static_cast<double>(fSpacing);
    if (bFloatQuotient)
        v = static_cast<double>(static_cast<float>(v));
    // The fraction is compared because adding 0.5 could carry a value just under a half up to the
    // next cell.
    const double t = std::trunc(v);
    const double fRounded = (v - t) >= 0.5 ? t + 1.0 : t;
    if (!(fRounded > 0.0))
        return 0;
    if (fRounded >= static_cast<double>(nCount - 1))
        return nCount - 1;
    return static_cast<int>(fRounded);
}

void CCellAxis::Make(float fMin, float fMax, float fSpacing, int nCount, bool bFloatQuotient)
{
    m_bUsable = false;
    m_aFirst.clear();
    // Written as a negated conjunction so that a NaN bound or spacing also fails it.
    if (!(fMin >= -MAX_BOUND && fMax <= MAX_BOUND && fMin <= fMax && fSpacing > 0.0f && std::isfinite(fSpacing) &&
          nCount >= 1 && nCount <= MAX_COUNT))
        return;
    const std::int64_t nLow = static_cast<std::int64_t>(std::ceil(fMin));
    const std::int64_t nHigh = static_cast<std::int64_t>(std::floor(fMax));
    const auto CellOfWhole = [&](std::int64_t n) {
        return PlainCellOf(static_cast<double>(n) - static_cast<double>(fMin), fSpacing, nCount, bFloatQuotient);
    };
    m_aFirst.assign(static_cast<size_t>(nCount), static_cast<std::int32_t>(nHigh + 1));
    // Each first coordinate by halving the range above the one before.
    std::int64_t nFrom = nLow;
    for (int c = 1; c < nCount; ++c)
    {
        // The rule never falls, so the search can start at the previous cell's first coordinate.
        // Bounds 0 to 400 with spacing 100 and 5 cells give 50, 150, 250 and 350.
        std::int64_t nBelow = nFrom;
        std::int64_t nAbove = nHigh + 1;
        while (nBelow < nAbove)
        {
            const std::int64_t nMiddle = nBelow + (nAbove - nBelow) / 2;
            if (CellOfWhole(nMiddle) >= c)
                nAbove = nMiddle;
            else
                nBelow = nMiddle + 1;
        }
        m_aFirst[static_cast<size_t>(c)] = static_cast<std::int32_t>(nBelow);
        nFrom = nBelow;
    }
    m_uMin = Bits(fMin);
    m_uMax = Bits(fMax);
    m_uSpacing = Bits(fSpacing);
    m_nCount = nCount;
    m_fMin = static_cast<double>(fMin);
    m_fInverse = 1.0 / static_cast<double>(fSpacing);
    m_fLast = static_cast<double>(nCount - 1);
    m_bUsable = true;
}
