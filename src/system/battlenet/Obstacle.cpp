/*
 * Keeps an outline together with its bounding rectangle, and reads and writes the obstacle's
 * map-file record. SetOutline and Load both refresh the rectangle through UpdateBounds, because
 * SegmentMayCross looks at nothing else and a stale rectangle could reject segments that do cross.
 * The source cast is a pointer in memory but a pair of indexes in the file, translated through
 * gpObstacleCastSource, so that source must be registered before Load for the cast to be found.
 */
#include "system/battlenet/Obstacle.h"

#include "system/core/Core.h"
#include "system/foundation/Logger.h"
#include "system/foundation/files/CryptedFile.h"

#include <cstdint>

namespace
{
const D3DXVECTOR2 NO_VERTEX(0.0f, 0.0f);

constexpr BYTE VERSION_ROAD_ID = 117;
constexpr BYTE VERSION_CAST_INDEXES = 122;
constexpr BYTE VERSION_DYNAMIC = 124;

// The bytes the record holds after its point count at version v, given the count.
std::uint64_t RecordTail(std::uint64_t nPoints, BYTE nVersion)
{
    // Four points at version 124 need 4 * 8 + 4 + 8 + 1 = 45 bytes, at version 116 just 32. The
    // 64-bit sum keeps a huge stored count from wrapping round to a small size that would pass the
    // check in Load.
    std::uint64_t n = nPoints * 2 * sizeof(float);
    if (nVersion >= VERSION_ROAD_ID)
        n += sizeof(int);
    if (nVersion >= VERSION_CAST_INDEXES)
        n += 2 * sizeof(DWORD);
    if (nVersion >= VERSION_DYNAMIC)
        n += 1;
    return n;
}

bool IsInside(const VECTOR& p, const SObstacleBounds& r)
{
    return p.x >= r.fMinX && p.x <= r.fMaxX && p.y >= r.fMinY && p.y <= r.fMaxY;
}
} // namespace

void CObstacle::SetOutline(const AArray<D3DXVECTOR2>& aPoints)
{
    m_aOutline = aPoints;
    UpdateBounds();
}

const D3DXVECTOR2& CObstacle::GetVertex(int i) const
{
    if (i < 0 || i >= m_aOutline.GetCount())
        return NO_VERTEX;
    return m_aOutline[i];
}

void CObstacle::UpdateBounds()
{
    m_rcBounds = SObstacleBounds{};
    if (m_aOutline.GetCount() == 0)
        return;
    const D3DXVECTOR2& first = m_aOutline[0];
    m_rcBounds = SObstacleBounds{first.x, first.y, first.x, first.y};
    for (int i = 1; i < m_aOutline.GetCount(); ++i)
    {
        const D3DXVECTOR2& p = m_aOutline[i];
        // The else is enough because both limits start at the first point: minimum never exceeds
        // maximum, so a value below the one cannot be above the other.
        if (p.x < m_rcBounds.fMinX)
            m_rcBounds.fMinX = p.x;
        else if (p.x > m_rcBounds.fMaxX)
            m_rcBounds.fMaxX = p.x;
        if (p.y < m_rcBounds.fMinY)
            m_rcBounds.fMinY = p.y;
        else if (p.y > m_rcBounds.fMaxY)
            m_rcBounds.fMaxY = p.y;
    }
}

bool CObstacle::SegmentMayCross(const VECTOR& a, const VECTOR& b) const
{
    const float L = m_rcBounds.fMinX;
    const float T = m_rcBounds.fMinY;
    const float R = m_rcBounds.fMaxX;
    const float B = m_rcBounds.fMaxY;

    // Segments that stay on the far side of one edge cannot reach the rectangle.
    if (a.x < L)
    {
        if (b.x < L || (a.y < T && b.y < T) || (a.y > B && b.y > B))
            return false;
    }
    else if (a.y < T)
    {
        if (b.y < T || (a.x > R && b.x > R))
            return false;
    }
    else if (a.x > R)
    {
        if (b.x > R || (a.y > B && b.y > B))
            return false;
    }
    else if (a.y > B)
    {
        if (b.y > B)
            return false;
    }
    else if (IsInside(b, m_rcBounds))
        return true;

    const float dx = b.x - a.x;
    // A zero dx or dy would be a divisor below; answering true merely costs the caller its edge
    // tests.
    if (dx == 0.0f)
        return true;
    const float dy = b.y - a.y;
    if (dy == 0.0f)
        return true;

    // The segment is treated as an endless line and met with each side in turn. For a rectangle
    // from 0 to 10 both ways, a = (-5, 5) and b = (5, 20) give y 12.5 and 27.5 at the left and
    // right sides and x -8.3 and -1.7 at y 0 and 10, all out of range, so the result is false.
    const float yAtL = a.y + (L - a.x) * dy / dx;
    if (yAtL >= T && yAtL <= B)
        return true;
    const float yAtR = a.y + (R - a.x) * dy / dx;
    if (yAtR >= T && yAtR <= B)
        return true;
    const float xAtT = a.x + (T - a.y) * dx / dy;
    if (xAtT >= L && xAtT <= R)
        return true;
    const float xAtB = a.x + (B - a.y) * dx / dy;
    return xAtB >= L && xAtB <= R;
}

bool CObstacle::CastHasEnemyObjects() const
{
    return m_pCast && gpObstacleCastSource && gpObstacleCastSource->CastHasEnemyObjects(m_pCast);
}

VECTOR CObstacle::GetCastCentre() const
{
    if (!m_pCast || !gpObstacleCastSource)
        return VECTOR();
    return gpObstacleCastSource->GetCastCentre(m_pCast);
}

bool CObstacle::Load(CCryptedFile& file, BYTE nVersion)
{
    // Emptied before anything is read, so a failed load leaves no old points, cast or rectangle
    // behind. Fields that the version does not store, such as the road id before 117, keep their
    // present values.
    m_aOutline.RemoveAll();
    m_pCast = nullptr;
    UpdateBounds();

    DWORD nCount = 0;
    file.ReadDWord(nCount);
    const std::uint64_t nLeft = file.GetSize() - file.GetPosition();
    if (RecordTail(nCount, nVersion) > nLeft)
    {
        CoreLog(LOG_KERNEL, 0, "CObstacle::Load: %u points run past the end of the data", nCount);
        return false;
    }
    for (DWORD i = 0; i < nCount; ++i)
    {
        D3DXVECTOR2 p;
        file.ReadFloat(p.x);
        file.ReadFloat(p.y);
        m_aOutline.Add(p);
    }
    if (nVersion >= VERSION_ROAD_ID)
        file.ReadInt(m_nRoadId);
    if (nVersion >= VERSION_CAST_INDEXES)
    {
        int nObject = -1;
        int nCast = -1;
        file.ReadInt(nObject);
        file.ReadInt(nCast);
        if (gpObstacleCastSource)
            m_pCast = gpObstacleCastSource->GetCastAt(nObject, nCast);
    }
    if (nVersion >= VERSION_DYNAMIC)
        file.ReadBool(m_bDynamic);
    UpdateBounds();
    return true;
}

void CObstacle::Save(CCryptedFile& file) const
{
    file.WriteDWord(static_cast<DWORD>(m_aOutline.GetCount()));
    for (const D3DXVECTOR2& p : m_aOutline)
    {
        file.WriteFloat(p.x);
        file.WriteFloat(p.y);
    }
    file.WriteInt(m_nRoadId);
    int nObject = -1;
    int nCast = -1;
    // Without a cast or a registered source the pair stays -1, -1.
    if (m_pCast && gpObstacleCastSource && !gpObstacleCastSource->FindCastIndexes(m_pCast, nObject, nCast))
    {
        nObject = -1;
        nCast = -1;
    }
    file.WriteInt(nObject);
    file.WriteInt(nCast);
    file.WriteBool(m_bDynamic);
}

bool CObstacle::operator==(const CObstacle& other) const
{
    // The rectangle is left out because it follows from the outline; casts are compared by
    // address.
    return m_aOutline == other.m_aOutline && m_nRoadId == other.m_nRoadId && m_pCast == other.m_pCast &&
           m_bLineTest == other.m_bLineTest && m_bGenerated == other.m_bGenerated &&
           m_bDynamic == other.m_bDynamic;
}
