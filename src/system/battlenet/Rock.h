#pragma once
// CRock: the battle's obstacle set. It answers the straight-line tests with which the route
// graph decides whether a formation can walk directly from one place to another, and it takes
// away the obstacles of a placed object that a catapult shot has shattered, once the removal
// delay has run out, so that the net rebuilds its bypass roads around what is left.
//
// Points are 3-D; only x and y count. A missing point (null) never hits.

#include "platform/engine/DeviceRestorable.h"
#include "system/battlenet/MovementVertex.h"
#include "system/battlenet/Obstacle.h"
#include "system/foundation/stream/AArray.h"

class CRock : public CDeviceRestorable
{
public:
    // The distance reported when nothing was hit.
    static constexpr float NO_HIT_DISTANCE = 3.4028235e38f;
    // The delay the contact handling gives a shattered object's obstacles.
    static constexpr int SHATTER_REMOVAL_DELAY = 15000;

    // Filling
    void AddObstacle(const CObstacle& obstacle) { m_aObstacles.Add(obstacle); }
    // Hands the list to the net (cells and roads), then keeps copies of the obstacles as the
    // net left them.
    void AddRockObstacles(AArray<CObstacle>& aObstacles);
    void RemoveDynamicObstacles();
    int GetObstacleCount() const { return m_aObstacles.GetCount(); }
    const CObstacle& GetObstacle(int i) const { return m_aObstacles[i]; }
    CObstacle& GetObstacle(int i) { return m_aObstacles[i]; }

    // Delayed removal
    void ScheduleRemoval(STerrainMeshCastInfo* pCast, int nDelay);
    int GetRemovalCount() const { return m_aRemoveInfos.GetCount(); }
    void SetRockObstaclesBuilt(bool bBuilt) { m_bRockObstaclesBuilt = bBuilt; }
    bool AreRockObstaclesBuilt() const { return m_bRockObstaclesBuilt; }
    // Once a frame: counts the removals down by the frame time (the physics step time while
    // physics runs) and carries out those that ran out.
    void Update(int nFrameTime);
    void RemoveObstaclesOfCast(STerrainMeshCastInfo* pCast);

    // Line tests
    // The nearest crossing of a-b with a line-tested obstacle; the road id of that obstacle and
    // the distance from a are written when given.
    bool FindNearestHit(const VECTOR* pA, const VECTOR* pB, int* pRoadId, float* pDistance) const;
    // The same over the line-tested obstacles of one road id.
    bool FindNearestHitOfRoad(const VECTOR* pA, const VECTOR* pB, int nRoadId, float* pDistance) const;
    // Whether a-b crosses a line-tested obstacle strictly before b.
    bool HitsBefore(const VECTOR& a, const VECTOR& b) const;
    // The centre line and, for a positive width, its two copies moved sideways by the width.
    bool TestCorridor(const VECTOR& a, const VECTOR& b, float fWidth) const;
    bool TestCellLine(const VECTOR* pA, const VECTOR* pB, int& nRoadId, float& fDistance, bool bPerRoad) const;
    // The route graph's test. Without a hit record: TestCorridor at the width at a. With one
    // (a road id, in and out): the nearest hit of the centre line and of the side lines, which
    // are moved by the width at their own end.
    bool TestLine(const VECTOR* pA, const VECTOR* pB, int* pHitRoadId, float fWidthA, float fWidthB,
                  bool bPerRoad) const;

    // The same tests between two net cells, whose x, y and height are the points; a missing cell
    // never hits.
    bool TestCorridor(const MovementVertex* pA, const MovementVertex* pB, float fWidth) const;
    bool TestCellLine(const MovementVertex* pA, const MovementVertex* pB, int& nRoadId, float& fDistance,
                      bool bPerRoad) const;
    bool TestLine(const MovementVertex* pA, const MovementVertex* pB, int* pHitRoadId, float fWidthA,
                  float fWidthB, bool bPerRoad) const;

private:
    // The perpendicular of a-b in the ground plane, of unit length; false for a zero length.
    static bool SideNormal(const VECTOR& a, const VECTOR& b, VECTOR& n);
    // The nearest crossing over the obstacles that pass the filter; d² of the hit.
    // Calls visit(obstacle, squared distance from a) for each edge crossing of a-b by a filtered
    // obstacle, until visit returns true.
    template <typename TFilter, typename TVisit>
    bool ForEachCrossing(const VECTOR& a, const VECTOR& b, TFilter filter, TVisit visit) const;
    template <typename TFilter>
    bool NearestCrossing(const VECTOR& a, const VECTOR& b, TFilter filter, float& fBestSq, int& nRoadId) const;

    AArray<CObstacle> m_aObstacles;
    bool m_bRockObstaclesBuilt = false;
    AArray<SObstacleRemoveInfo> m_aRemoveInfos;
};
