#include "platform/mfc/Rgn.h"

#include <algorithm>
#include <cstdint>

namespace
{
// Whether the edge a-b crosses row y, taking rows from its lower end up to, not including, its
// upper end: a shared vertex is counted once and a horizontal edge never.
bool CrossesRow(const RGNPOINT& a, const RGNPOINT& b, LONG y)
{
    return (a.y <= y && y < b.y) || (b.y <= y && y < a.y);
}

// The smallest integer x at or right of the edge's crossing with row y (exact, no rounding).
std::int64_t CeilCrossing(const RGNPOINT& a, const RGNPOINT& b, LONG y)
{
    const std::int64_t dy = static_cast<std::int64_t>(b.y) - a.y;
    const std::int64_t num = static_cast<std::int64_t>(a.x) * dy + (static_cast<std::int64_t>(y) - a.y) * (static_cast<std::int64_t>(b.x) - a.x);
    // x = num / dy; ceil for either sign of dy.
    std::int64_t n = num;
    std::int64_t d = dy;
    if (d < 0)
    {
        n = -n;
        d = -d;
    }
    std::int64_t q = n / d;
    if (n % d != 0 && n > 0)
        ++q;
    return q;
}
} // namespace

bool CRgn::CreatePolygonRgn(const RGNPOINT* pPoints, int nCount, int nMode)
{
    DeleteObject();
    if (!pPoints || nCount < 3 || nMode != ALTERNATE)
        return false;
    m_aPoints.assign(pPoints, pPoints + nCount);
    m_bCreated = true;

    LONG nMinY = m_aPoints[0].y;
    LONG nMaxY = m_aPoints[0].y;
    for (const RGNPOINT& p : m_aPoints)
    {
        nMinY = std::min(nMinY, p.y);
        nMaxY = std::max(nMaxY, p.y);
    }
    bool bAny = false;
    bool bRectangle = true;
    LONG nFirstSeen = 0;
    LONG nLastSeen = 0;
    for (LONG y = nMinY; y < nMaxY; ++y)
    {
        LONG nFirst = 0;
        LONG nLast = 0;
        int nSpans = 0;
        if (!RowExtent(y, nFirst, nLast, nSpans))
            continue;
        bRectangle = bRectangle && nSpans == 1;
        if (!bAny)
        {
            m_rcBox = RGNRECT{nFirst, y, nLast, y + 1};
            nFirstSeen = nFirst;
            nLastSeen = nLast;
            bAny = true;
            continue;
        }
        bRectangle = bRectangle && nFirst == nFirstSeen && nLast == nLastSeen && y == m_rcBox.bottom;
        m_rcBox.left = std::min(m_rcBox.left, nFirst);
        m_rcBox.right = std::max(m_rcBox.right, nLast);
        m_rcBox.bottom = y + 1;
    }
    if (!bAny)
        m_rcBox = RGNRECT{};
    m_nKind = !bAny ? NULLREGION : (bRectangle ? SIMPLEREGION : COMPLEXREGION);
    return true;
}

void CRgn::DeleteObject()
{
    m_aPoints.clear();
    m_bCreated = false;
    m_rcBox = RGNRECT{};
    m_nKind = NULLREGION;
}

bool CRgn::RowExtent(LONG y, LONG& nFirst, LONG& nLast, int& nSpans) const
{
    std::vector<std::int64_t> aCrossings;
    const size_t n = m_aPoints.size();
    for (size_t i = 0; i < n; ++i)
    {
        const RGNPOINT& a = m_aPoints[i];
        const RGNPOINT& b = m_aPoints[(i + 1) % n];
        if (CrossesRow(a, b, y))
            aCrossings.push_back(CeilCrossing(a, b, y));
    }
    std::sort(aCrossings.begin(), aCrossings.end());
    bool bAny = false;
    for (size_t i = 0; i + 1 < aCrossings.size(); i += 2)
    {
        // Covered: the x from the left crossing up to, not including, the right one.
        if (aCrossings[i] >= aCrossings[i + 1])
            continue;
        // Spans that touch make one.
        if (!bAny || aCrossings[i] > nLast)
            ++nSpans;
        const LONG nFrom = static_cast<LONG>(aCrossings[i]);
        const LONG nTo = static_cast<LONG>(aCrossings[i + 1]);
        nFirst = bAny ? std::min(nFirst, nFrom) : nFrom;
        nLast = bAny ? std::max(nLast, nTo) : nTo;
        bAny = true;
    }
    return bAny;
}

bool CRgn::PtInRegion(LONG x, LONG y) const
{
    if (!m_bCreated || x < m_rcBox.left || x >= m_rcBox.right || y < m_rcBox.top || y >= m_rcBox.bottom)
        return false;
    // Even-odd: the crossings of row y at or left of x, each rounded up to a whole x.
    int nCount = 0;
    const size_t n = m_aPoints.size();
    for (size_t i = 0; i < n; ++i)
    {
        const RGNPOINT& a = m_aPoints[i];
        const RGNPOINT& b = m_aPoints[(i + 1) % n];
        if (CrossesRow(a, b, y) && CeilCrossing(a, b, y) <= x)
            ++nCount;
    }
    return (nCount & 1) != 0;
}

int CRgn::GetRgnBox(RGNRECT* pRect) const
{
    if (!m_bCreated)
        return RGN_ERROR;
    if (pRect)
        *pRect = m_rcBox;
    return m_nKind;
}
