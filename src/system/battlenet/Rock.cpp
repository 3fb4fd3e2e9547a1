/*
 * Holds the obstacles in one flat list and runs every line test as a scan over it. The tests all
 * go through ForEachCrossing, which skips obstacles by filter and rectangle before it tries their
 * edges; NearestCrossing keeps the closest hit, while HitsBefore stops at the first that is near
 * enough. Removal runs on a second list: ScheduleRemoval queues a cast, Update counts it down and
 * RemoveObstaclesOfCast takes its obstacles out of both the net and the list. Road ids tie an
 * obstacle to the generated outline of its road, so the net has to set them before they are used
 * for matching.
 */
#include "system/battlenet/Rock.h"

#include "physics/PhysicsHandler.h"
#include "system/foundation/math/Geometry.h"

#include <cmath>

namespace
{
float LengthSq2D(const VECTOR& a, const VECTOR& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return dx * dx + dy * dy;
}

VECTOR Offset(const VECTOR& p, const VECTOR& n, float f)
{
    return VECTOR(p.x + n.x * f, p.y + n.y * f, p.z + n.z * f);
}
} // namespace

void CRock::AddRockObstacles(AArray<CObstacle>& aObstacles)
{
    // The net writes each obstacle's road id into the caller's list, so copying first would store
    // obstacles without the id by which RemoveObstaclesOfCast later matches them.
    if (gpObstacleNet)
        gpObstacleNet->AddObstacles(aObstacles, false);
    for (const CObstacle& obstacle : aObstacles)
        m_aObstacles.Add(obstacle);
}

void CRock::RemoveDynamicObstacles()
{
    // Walking backwards keeps the indexes still to be visited valid after a RemoveAt.
    for (int i = m_aObstacles.GetCount() - 1; i >= 0; --i)
        if (m_aObstacles[i].IsDynamic())
            m_aObstacles.RemoveAt(i);
}

void CRock::ScheduleRemoval(STerrainMeshCastInfo* pCast, int nDelay)
{
    m_aRemoveInfos.Add(SObstacleRemoveInfo{pCast, nDelay});
}

void CRock::Update(int nFrameTime)
{
    if (gpPhysicsHandler)
        nFrameTime = gpPhysicsHandler->GetLastStepTime();
    for (int i = 0; i < m_aRemoveInfos.GetCount();)
    {
        SObstacleRemoveInfo& info = m_aRemoveInfos[i];
        // A delay of 15000 with steps of 40 runs out on the 375th update, when the remainder
        // reaches 0.
        info.m_nRemaining -= nFrameTime;
        if (info.m_nRemaining >= 1)
        {
            ++i;
            continue;
        }
        // The cast is copied out first because info refers to an element that RemoveAt is about to
        // take away. The index then stays put, as the next entry has moved into this place.
        STerrainMeshCastInfo* pCast = info.m_pCast;
        m_aRemoveInfos.RemoveAt(i);
        RemoveObstaclesOfCast(pCast);
        if (!m_bRockObstaclesBuilt && gpObstacleCastSource)
            gpObstacleCastSource->BuildRockObstacles(*this);
    }
}

void CRock::RemoveObstaclesOfCast(STerrainMeshCastInfo* pCast)
{
    int nRoadId = -1;
    for (int i = 0; i < m_aObstacles.GetCount();)
    {
        if (m_aObstacles[i].GetCast() != pCast)
        {
            ++i;
            continue;
        }
        // The net must see the obstacle while it is still in the list; the id it returns selects
        // the road outline to drop below.
        nRoadId = gpObstacleNet ? gpObstacleNet->RemoveObstacle(m_aObstacles[i]) : -1;
        m_aObstacles.RemoveAt(i);
    }

    // The outline of the road that went with the cast.
    for (int i = m_aObstacles.GetCount() - 1; i >= 0; --i)
        if (m_aObstacles[i].IsGenerated() && m_aObstacles[i].GetRoadId() == nRoadId)
            m_aObstacles.RemoveAt(i);

    // Rocks that shared the road get one road built around them again.
    if (gpObstacleNet && gpObstacleCastSource)
    {
        for (CObstacle& obstacle : m_aObstacles)
        {
            if (obstacle.IsGenerated() || !obstacle.GetCast() || !gpObstacleCastSource->IsRockCast(obstacle.GetCast()))
                continue;
            if (nRoadId == -1 || obstacle.GetRoadId() == nRoadId)
                gpObstacleNet->AddObstacle(obstacle, false);
        }
    }

    // The graph is marked even when no obstacle matched the cast.
    if (gpObstacleRouteGraph)
        gpObstacleRouteGraph->MarkDirty();
}

template <typename TFilter, typename TVisit>
bool CRock::ForEachCrossing(const VECTOR& a, const VECTOR& b, TFilter filter, TVisit visit) const
{
    for (const CObstacle& obstacle : m_aObstacles)
    {
        if (!filter(obstacle) || !obstacle.SegmentMayCross(a, b))
            continue;
        const int nCount = obstacle.GetVertexCount();
        for (int i = 0; i < nCount; ++i)
        {
            const D3DXVECTOR2& p = obstacle.GetVertex(i);
            // The last point is joined to the first: with four points, edge 3 runs from point 3 to
            // point 0. An outline without points has no edges and so never hits, whatever its zero
            // rectangle let through.
            const D3DXVECTOR2& q = obstacle.GetVertex(i + 1 < nCount ? i + 1 : 0);
            D3DXVECTOR2 vCrossing;
            if (!SegmentIntersect2D(a, b, VECTOR(p.x, p.y, 0.0f), VECTOR(q.x, q.y, 0.0f), vCrossing))
                continue;
            const float fDx = vCrossing.x - a.x;
            const float fDy = vCrossing.y - a.y;
            if (visit(obstacle, fDx * fDx + fDy * fDy))
                return true;
        }
    }
    return false;
}

template <typename TFilter>
bool CRock::NearestCrossing(const VECTOR& a, const VECTOR& b, TFilter filter, float& fBestSq, int& nRoadId) const
{
    const float fLengthSq = LengthSq2D(a, b);
    bool bHit = false;
    ForEachCrossing(a, b, filter, [&](const CObstacle& obstacle, float fDistSq) {
        // A crossing exactly at b still counts here. Squared distances give the same order as real
        // ones, so the root is left to the callers.
        if (fDistSq <= fLengthSq && fDistSq < fBestSq)
        {
            fBestSq = fDistSq;
            nRoadId = obstacle.GetRoadId();
            bHit = true;
        }
        // Returning false keeps the scan going, since a later edge or obstacle may be nearer.
        return false;
    });
    return bHit;
}

bool CRock::FindNearestHit(const VECTOR* pA, const VECTOR* pB, int* pRoadId, float* pDistance) const
{
    if (!pA || !pB)
    {
        if (pRoadId)
        {
            *pRoadId = -1;
            if (pDistance)
                *pDistance = 0.0f;
        }
        return false;
    }
    // Starting from the largest float lets any ordinary hit replace it; the road id stays -1 if
    // none does.
    float fBestSq = NO_HIT_DISTANCE;
    int nRoadId = -1;
    const bool bHit = NearestCrossing(*pA, *pB, [](const CObstacle& o) { return o.IsLineTest(); }, fBestSq, nRoadId);
    if (pRoadId)
        *pRoadId = nRoadId;
    if (pDistance)
        *pDistance = bHit ? std::sqrt(fBestSq) : NO_HIT_DISTANCE;
    return bHit;
}

bool CRock::FindNearestHitOfRoad(const VECTOR* pA, const VECTOR* pB, int nRoadId, float* pDistance) const
{
    if (!pA || !pB)
        return false;
    float fBestSq = NO_HIT_DISTANCE;
    int nHitRoad = -1;
    const bool bHit = NearestCrossing(
        *pA, *pB, [nRoadId](const CObstacle& o) { return o.IsLineTest() && o.GetRoadId() == nRoadId; }, fBestSq, nHitRoad);
    if (pDistance)
        *pDistance = bHit ? std::sqrt(fBestSq) : NO_HIT_DISTANCE;
    return bHit;
}

bool CRock::HitsBefore(const VECTOR& a, const VECTOR& b) const
{
    const float fLengthSq = LengthSq2D(a, b);
    // The first crossing nearer than b ends the scan. The comparison is strict, so an obstacle
    // touched just at b does not block, unlike in NearestCrossing.
    return ForEachCrossing(a, b, [](const CObstacle& o) { return o.IsLineTest(); },
                           [&](const CObstacle&, float fDistSq) { return fDistSq < fLengthSq; });
}

bool CRock::SideNormal(const VECTOR& a, const VECTOR& b, VECTOR& n)
{
    // For a = (0, 0) and b = (3, 4) this gives (-4, 3), of length 5, and so the unit normal (-0.8,
    // 0.6).
    n = VECTOR(-(b.y - a.y), b.x - a.x, 0.0f);
    const float fLength = n.Length();
    if (fLength == 0.0f)
        return false;
    n = VECTOR(n.x / fLength, n.y / fLength, 0.0f);
    return true;
}

bool CRock::TestCorridor(const VECTOR& a, const VECTOR& b, float fWidth) const
{
    if (HitsBefore(a, b))
        return true;
    if (fWidth <= 0.0f)
        return false;
    VECTOR n;
    // When a and b coincide in x and y there is no sideways direction, and the centre line's
    // result stands.
    if (!SideNormal(a, b, n))
        return false;
    return HitsBefore(Offset(a, n, fWidth), Offset(b, n, fWidth)) ||
           HitsBefore(Offset(a, n, -fWidth), Offset(b, n, -fWidth));
}

bool CRock::TestCellLine(const VECTOR* pA, const VECTOR* pB, int& nRoadId, float& fDistance, bool bPerRoad) const
{
    if (bPerRoad)
        return FindNearestHitOfRoad(pA, pB, nRoadId, &fDistance);
    return FindNearestHit(pA, pB, &nRoadId, &fDistance);
}

bool CRock::TestLine(const VECTOR* pA, const VECTOR* pB, int* pHitRoadId, float fWidthA, float fWidthB,
                     bool bPerRoad) const
{
    if (!pA || !pB)
        return false;
    if (!pHitRoadId)
        return TestCorridor(*pA, *pB, fWidthA);

    float fBest = NO_HIT_DISTANCE;
    bool bResult = false;
    auto test = [&](const VECTOR& a, const VECTOR& b) {
        // Each line starts from a copy of the caller's id, which is the road to search when
        // bPerRoad is set and is overwritten by the hit's road otherwise. The caller's value
        // changes only on a hit nearer than those before, so it survives a complete miss.
        int nRoadId = *pHitRoadId;
        float fDistance = NO_HIT_DISTANCE;
        if (!TestCellLine(&a, &b, nRoadId, fDistance, bPerRoad))
            return;
        bResult = true;
        // Each distance is measured from its own line's start, and on a tie the earlier line wins,
        // the centre line first.
        if (fDistance < fBest)
        {
            fBest = fDistance;
            *pHitRoadId = nRoadId;
        }
    };

    test(*pA, *pB);
    // One positive width is enough to test the sides; with widths 0 and 2 they spread from a
    // shared point at a to 2 on either side of b.
    if (fWidthA <= 0.0f && fWidthB <= 0.0f)
        return bResult;
    VECTOR n;
    if (!SideNormal(*pA, *pB, n))
        return bResult;
    test(Offset(*pA, n, fWidthA), Offset(*pB, n, fWidthB));
    test(Offset(*pA, n, -fWidthA), Offset(*pB, n, -fWidthB));
    return bResult;
}

bool CRock::TestCorridor(const MovementVertex* pA, const MovementVertex* pB, float fWidth) const
{
    if (!pA || !pB)
        return false;
    return TestCorridor(pA->GetPosition(), pB->GetPosition(), fWidth);
}

bool CRock::TestCellLine(const MovementVertex* pA, const MovementVertex* pB, int& nRoadId, float& fDistance,
                         bool bPerRoad) const
{
    // Missing cells are passed on as null points so that the outputs are treated as in the point
    // version. The cast picks that overload, as two bare nullptr arguments would fit both.
    if (!pA || !pB)
        return TestCellLine(static_cast<const VECTOR*>(nullptr), nullptr, nRoadId, fDistance, bPerRoad);
    const VECTOR a = pA->GetPosition();
    const VECTOR b = pB->GetPosition();
    return TestCellLine(&a, &b, nRoadId, fDistance, bPerRoad);
}

bool CRock::TestLine(const MovementVertex* pA, const MovementVertex* pB, int* pHitRoadId, float fWidthA,
                     float fWidthB, bool bPerRoad) const
{
    if (!pA || !pB)
        return false;
    const VECTOR a = pA->GetPosition();
    const VECTOR b = pB->GetPosition();
    return TestLine(&a, &b, pHitRoadId, fWidthA, fWidthB, bPerRoad);
}
