#pragma once
// CObstacleWalker: finds a way around obstacles one at a time. From the current cell it looks
// at the destination; when an obstacle is in the way it follows that obstacle's bypass road to
// the point from which it can go on, and repeats. It also walks the arc of a circle around a
// destination for the direction routes. Made for one request.
//
// Both walks are bounded by the net's cell count, so a net on which they would go round
// forever fails the request instead.

#include "system/battlenet/MovementVertex.h"
#include "system/foundation/stream/AArray.h"

#include <list>
#include <vector>

class CRock;

class CObstacleWalker
{
public:
    // A second width below 0 means the width; it serves cells of narrow passages.
    CObstacleWalker(float fWidth, float fSecondWidth);

    // A route from the source to the destination, or in first-only mode its first cell. A walk
    // that stops at an obstacle it cannot pass after some progress returns false with the
    // cells found; one that fails at once returns false and leaves the route alone.
    bool FindPath(SHaloCell* pSource, SHaloCell* pDestination, SHaloCell**& ppRoute, int& nCount,
                  bool bFirstOnly);
    // The waypoints from start round the centre at radius R towards K1; -1 on failure.
    int WalkArc(std::vector<SHaloCell*>& aArc, SHaloCell* pStart, SHaloCell* pGoal, SHaloCell* pCentre,
                int nRadius);

    const AArray<unsigned int>& GetVisitedObstacles() const { return m_aVisited; }
    double GetWeight() const { return m_fWeight; }

private:
    // One point of the road being bypassed.
    struct SBypassPoint
    {
        int index = 0;
        bool ss = false; // reachable from the current cell
        bool sd = false; // sees the goal past every visited obstacle
        int ds = 0;      // distance from the current cell
        int dd = 0;      // distance to the goal
        bool ms = false; // ends a run of ss points
        bool md = false; // ends a run of sd points
    };
    // A way round: in the road at in, out at out.
    struct SWay
    {
        int cost = -1;
        int in = -1;
        int out = -1;
        bool passedEnd = false;
    };

    float GetCellWidth(const SHaloCell* pCell) const;
    bool IsBlocked(const SHaloCell* pA, const SHaloCell* pB) const;
    // The cell the walk goes on from; bOk false when the obstacle cannot be passed.
    SHaloCell* BypassObstacle(std::list<SHaloCell*>& aList, SHaloCell* pCurrent, SHaloCell* pGoal,
                              unsigned int nObstacle, bool& bOk);
    void FindWaysOnClosedRoad(const std::vector<SBypassPoint>& aPoints, const std::vector<SHaloCell*>& aCells,
                              SWay& best) const;
    void FindWaysOnOpenRoad(const std::vector<SBypassPoint>& aPoints, const std::vector<SHaloCell*>& aCells,
                            SWay& best) const;
    static bool RemoveLoop(std::list<SHaloCell*>& aList);
    bool SimplifyPath(std::list<SHaloCell*>& aList, SHaloCell* pStart) const;
    SHaloCell* NextArcCell(SHaloCell* pCell, SHaloCell* pGoal, SHaloCell* pCentre, int nRadius,
                           SHaloCell* pPrevious) const;
    int GetStepBound() const;

    int m_nCostMode = 2;
    double m_fWeight = 1.0;
    float m_fWidth = 0.0f;
    float m_fSecondWidth = 0.0f;
    AArray<unsigned int> m_aVisited;
    const CRock* m_pRock = nullptr; // the battle's, not owned
};
