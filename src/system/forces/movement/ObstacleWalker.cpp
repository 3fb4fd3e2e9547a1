/*
 * Finds ways round obstacles on the battle net by two separate methods. FindPath draws a straight
 * line to the destination, lets BypassObstacle lead it along the bypass road of the obstacle hit,
 * and repeats from the cell reached until the line is free; RemoveLoop and SimplifyPath then tidy
 * the list. WalkArc instead steps from cell to neighbouring cell along a circle, choosing each
 * step by the cost in NextArcCell. The obstacles met and the arc weight are members, so they carry
 * over from one step to the next, and both walks are bounded by the number of net cells.
 */
#include "system/forces/movement/ObstacleWalker.h"

#include "system/battlenet/ByPassRoad.h"
#include "system/battlenet/Halo.h"
#include "system/battlenet/Rock.h"
#include "system/core/Core.h"
#include "system/forces/movement/RouteGraph.h"
#include "system/forces/movement/RouteMath.h"
#include "system/foundation/Logger.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Numbers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

namespace
{

// Distances are cut to whole numbers before they are summed, so two legs of 7.9 count as 14 and
// near-equal ways can tie.
int Dist(const SHaloCell* pA, const SHaloCell* pB)
{
    return TruncateToInt(Distance2D(pA, pB));
}

} // namespace

// A negative second width means that bypass road cells use the first width too: 40 and -1 give 40
// for both.
CObstacleWalker::CObstacleWalker(float fWidth, float fSecondWidth)
    : m_fWidth(fWidth), m_fSecondWidth(fSecondWidth < 0.0f ? fWidth : fSecondWidth),
      m_pRock(GetRouteObstacleSet())
{
}

float CObstacleWalker::GetCellWidth(const SHaloCell* pCell) const
{
    return (pCell->flags & MovementVertex::FLAG_BYPASS_ROAD) ? m_fSecondWidth : m_fWidth;
}

// Each end of the line is tested with the width of its own cell, so a line between a road cell and
// an open one may have two widths. Without an obstacle set nothing is blocked.
bool CObstacleWalker::IsBlocked(const SHaloCell* pA, const SHaloCell* pB) const
{
    return m_pRock && m_pRock->TestLine(pA, pB, nullptr, GetCellWidth(pA), GetCellWidth(pB), false);
}

int CObstacleWalker::GetStepBound() const
{
    C_Halo* pNet = BattleNet();
    return pNet ? std::max(pNet->GetCellCount(), 1) : 1;
}

// The obstacle walk

bool CObstacleWalker::FindPath(SHaloCell* pSource, SHaloCell* pDestination, SHaloCell**& ppRoute, int& nCount,
                               bool bFirstOnly)
{
    // A false result doesn't always mean no route: when the walk stops after at least one bypass,
    // the cells found so far plus the destination are still handed out. With nothing found,
    // ppRoute and nCount stay untouched. The array comes from new[] and is not kept here, so
    // releasing it falls to the caller.
    if (!pSource || !pDestination)
        return false;
    std::list<SHaloCell*> aList;
    CoreLog(LOG_PATHFINDER, 0, "size>%d", TruncateToInt(m_fWidth));
    CoreLog(LOG_PATHFINDER, 0, "start>%d, %d", pSource->x, pSource->y);
    CoreLog(LOG_PATHFINDER, 0, "dest>%d, %d", pDestination->x, pDestination->y);
    bool bResult = true;
    SHaloCell* pCurrent = pSource;
    const int nBound = GetStepBound();
    for (int nStep = 0; pCurrent != pDestination; ++nStep)
    {
        if (nStep >= nBound)
        {
            CoreLog(LOG_PATHFINDER, 0, "Obstacle walk gave up after %d bypasses", nStep);
            if (aList.empty())
                return false;
            bResult = false;
            break;
        }
        int nHit = -1;
        if (!m_pRock || !m_pRock->TestLine(pCurrent, pDestination, &nHit, GetCellWidth(pCurrent),
                                           GetCellWidth(pDestination), false))
            break;
        CoreLog(LOG_PATHFINDER, 0, "Intersect");
        const unsigned int nObstacle = static_cast<unsigned int>(nHit);
        // This has to come before BypassObstacle, which tests the goal lines of its road points
        // against the visited obstacles, the current one included.
        m_aVisited.AddUnique(nObstacle);
        bool bOk = false;
        pCurrent = BypassObstacle(aList, pCurrent, pDestination, nObstacle, bOk);
        if (!bOk)
        {
            if (aList.empty())
                return false;
            bResult = false;
            break;
        }
        // A repeated cell means the walk is circling. The cut also removes the cell pCurrent
        // stands on, as it is the last in the list, so the walk ends here and the destination is
        // appended to what remains.
        if (RemoveLoop(aList))
            pCurrent = pDestination;
        if (bFirstOnly)
            break;
    }
    aList.push_back(pDestination);
    if (aList.size() > 1)
        SimplifyPath(aList, pSource);
    if (bFirstOnly)
    {
        // Only the first leg is wanted: the first cell left after simplifying, or the destination
        // itself when the line was free from the start.
        ppRoute = new SHaloCell* [1] { aList.front() };
        nCount = 1;
        return bResult;
    }
    CoreLog(LOG_PATHFINDER, 0, "points In path>%d", static_cast<int>(aList.size()));
    SHaloCell** ppCells = new (std::nothrow) SHaloCell*[aList.size()];
    if (!ppCells)
        return false;
    std::copy(aList.begin(), aList.end(), ppCells);
    ppRoute = ppCells;
    nCount = static_cast<int>(aList.size());
    return bResult;
}

// Looks from the end for a cell that also occurs earlier, and drops everything from that earlier
// occurrence on, both copies included. A B C B becomes A; a list that starts and ends with the
// same cell becomes empty.
bool CObstacleWalker::RemoveLoop(std::list<SHaloCell*>& aList)
{
    for (auto itLater = aList.rbegin(); itLater != aList.rend(); ++itLater)
    {
        // The base of the next reverse iterator points at the very element itLater stands on, so
        // the search covers only the cells before it.
        const auto itLaterBase = std::next(itLater).base();
        const auto itEarlier = std::find(aList.begin(), itLaterBase, *itLater);
        if (itEarlier != itLaterBase)
        {
            aList.erase(itEarlier, aList.end());
            return true;
        }
    }
    return false;
}

// Shortens only the beginning of the route: it searches backwards for the last cell in a free line
// from the start and drops the cells before it. In A B C D with C and D blocked but B free, A goes
// and B C D stays. False means that the list is unchanged. The list must not be empty; FindPath
// calls this with two cells or more.
bool CObstacleWalker::SimplifyPath(std::list<SHaloCell*>& aList, SHaloCell* pStart) const
{
    CoreLog(LOG_PATHFINDER, 0, "Simplify Path");
    if (aList.size() == 1)
    {
        CoreLog(LOG_PATHFINDER, 0, "Simplify Path failed");
        return false;
    }
    auto it = std::prev(aList.end());
    while (*it != pStart && IsBlocked(pStart, *it))
    {
        --it;
        if (it == aList.begin())
        {
            CoreLog(LOG_PATHFINDER, 0, "Simplify Path failed");
            return false;
        }
    }
    aList.erase(aList.begin(), it);
    CoreLog(LOG_PATHFINDER, 0, "Simplify Path Successfull");
    return true;
}

// Bypassing one obstacle

SHaloCell* CObstacleWalker::BypassObstacle(std::list<SHaloCell*>& aList, SHaloCell* pCurrent,
                                           SHaloCell* pGoal, unsigned int nObstacle, bool& bOk)
{
    // On failure the list is untouched and pCurrent is returned. On success the returned cell is
    // also the last one added, from which FindPath draws its next line.
    bOk = false;
    C_Halo* pNet = BattleNet();
    CByPassRoad* pRoad = nullptr;
    if (!pNet || !pNet->FindByPassRoad(static_cast<int>(nObstacle), pRoad) || pRoad->GetCount() <= 0)
        return pCurrent;
    CoreLog(LOG_PATHFINDER, 0, "FormakadalyID:%d", static_cast<int>(nObstacle));

    const int n = pRoad->GetCount();
    for (int i = 0; i < n; ++i)
        if (!pRoad->GetCell(i))
            return pCurrent;
    std::vector<SHaloCell*> aCells(static_cast<size_t>(n));
    std::vector<SBypassPoint> aPoints(static_cast<size_t>(n));
    int nNearSource = 0;
    int nNearGoal = 0;
    const auto logPoint = [&](const char* pszFormat, int i)
    {
        const SBypassPoint& p = aPoints[static_cast<size_t>(i)];
        CoreLog(LOG_PATHFINDER, 0, pszFormat, i, p.ss, p.sd, p.ds, p.dd, p.ms, p.md);
    };
    for (int i = 0; i < n; ++i)
    {
        SHaloCell* pCell = pRoad->GetCell(i);
        aCells[static_cast<size_t>(i)] = pCell;
        SBypassPoint& p = aPoints[static_cast<size_t>(i)];
        p.index = i;
        // For each road point, ds and dd are the distances from the current cell and to the goal;
        // ss tells whether the current cell has a free line to it, and sd whether it has one to
        // the goal.
        p.ds = Dist(pCurrent, pCell);
        p.dd = Dist(pGoal, pCell);
        p.ss = pCell == pCurrent || !IsBlocked(pCurrent, pCell);
        p.sd = !IsBlocked(pCell, pGoal);
        // A blocked goal line is tested again against the visited obstacles one by one, and sd
        // stays false only if one of them is hit. A line cut by another obstacle still counts,
        // since FindPath meets that one on a later turn.
        if (!p.sd && m_pRock)
        {
            p.sd = true;
            for (const unsigned int nVisited : m_aVisited)
            {
                int nOnly = static_cast<int>(nVisited);
                if (m_pRock->TestLine(pCell, pGoal, &nOnly, GetCellWidth(pCell), GetCellWidth(pGoal), true))
                {
                    p.sd = false;
                    break;
                }
            }
        }
        if (p.ds < aPoints[static_cast<size_t>(nNearSource)].ds)
            nNearSource = i;
        if (p.dd < aPoints[static_cast<size_t>(nNearGoal)].dd)
            nNearGoal = i;
        logPoint("SL[%d]: ss>%d sd>%d ds>%d dd>%d ms>%d md>%d ", i);
    }
    // The nearest points count as free even when their lines are blocked, so there is at least one
    // way in and one way out. If no point then has both flags, each flag is set on some points and
    // clear on others, and the marking below finds boundaries for both.
    aPoints[static_cast<size_t>(nNearSource)].ss = true;
    aPoints[static_cast<size_t>(nNearGoal)].sd = true;

    // A point that both sees and is seen ends the bypass at once.
    int nCommon = -1;
    int nBestSum = INT_MAX;
    for (int i = 0; i < n; ++i)
    {
        const SBypassPoint& p = aPoints[static_cast<size_t>(i)];
        if (p.ss && p.sd && p.ds + p.dd < nBestSum)
        {
            nBestSum = p.ds + p.dd;
            nCommon = i;
            logPoint("common SL[%d]: ss>%d sd>%d ds>%d dd>%d ms>%d md>%d ", i);
        }
    }
    if (nCommon >= 0)
    {
        aList.push_back(aCells[static_cast<size_t>(nCommon)]);
        bOk = true;
        return aCells[static_cast<size_t>(nCommon)];
    }

    // Mark the set side of every boundary between runs.
    for (int i = 0; i < n; ++i)
    {
        // With six points, ss set on 0 and 1 and sd on 3 and 4, ms lands on 0 and 1 and md on 3
        // and 4. The index wraps, so point 5 is compared with point 0, on an open road too. A mark
        // once set is never cleared, as it always equals the point's own flag.
        SBypassPoint& a = aPoints[static_cast<size_t>(i)];
        SBypassPoint& b = aPoints[static_cast<size_t>((i + 1) % n)];
        if (a.ss != b.ss)
        {
            a.ms = a.ss;
            b.ms = b.ss;
        }
        if (a.sd != b.sd)
        {
            a.md = a.sd;
            b.md = b.sd;
        }
    }
    for (int i = 0; i < n; ++i)
        logPoint("SL[%d]: ss>%d sd>%d ds>%d dd>%d ms>%d md>%d ", i);

    SWay best;
    if (pRoad->IsClosed())
        FindWaysOnClosedRoad(aPoints, aCells, best);
    else
        FindWaysOnOpenRoad(aPoints, aCells, best);
    if (best.cost < 0)
        return pCurrent;
    if (best.in == best.out)
    {
        aList.push_back(aCells[static_cast<size_t>(best.in)]);
        bOk = true;
        return aCells[static_cast<size_t>(best.in)];
    }
    // A way that passed the end of the ring runs against the order of its indices. On a ring of 8,
    // from 6 to 1 past the end the step is 1 and gives 6, 7, 0, 1; without passing it the step is
    // -1 and gives 6, 5, 4, 3, 2, 1.
    const int nStep = (pRoad->IsClosed() && best.passedEnd) ? (best.in < best.out ? -1 : 1)
                                                            : (best.in >= best.out ? -1 : 1);
    for (int i = best.in, nGuard = 0; i != best.out && nGuard < n; i = (i + nStep + n) % n, ++nGuard)
    {
        CoreLog(LOG_PATHFINDER, 0, "point added to path>%d", i);
        aList.push_back(aCells[static_cast<size_t>(i)]);
    }
    aList.push_back(aCells[static_cast<size_t>(best.out)]);
    bOk = true;
    return aCells[static_cast<size_t>(best.out)];
}

// Tries both directions from each way in (ms) to the first way out (md) and keeps the cheapest; a
// tie keeps the one found first. The cost is the distance to the way in, the road between the two
// and the distance on to the goal: 30 + 21 + 25 = 76.
void CObstacleWalker::FindWaysOnClosedRoad(const std::vector<SBypassPoint>& aPoints,
                                           const std::vector<SHaloCell*>& aCells, SWay& best) const
{
    const int n = static_cast<int>(aPoints.size());
    const auto& P = aPoints;
    for (int c = 0; c < n; ++c)
    {
        if (!P[static_cast<size_t>(c)].ms)
            continue;
        for (const int nDirection : {1, -1})
        {
            int v = (c + nDirection + n) % n;
            bool bPassedEnd = (nDirection > 0) ? v < c : v > c;
            // The walk runs only over points the current cell has no free line to. Meeting another
            // way in ends it without a result, because that point gets its own turn as c; coming
            // back to c ends a full circle.
            if (!P[static_cast<size_t>(v)].ss)
                while (!P[static_cast<size_t>(v)].md && v != c && !P[static_cast<size_t>(v)].ms)
                {
                    const int w = (v + nDirection + n) % n;
                    bPassedEnd = bPassedEnd || (nDirection > 0 ? w < v : w > v);
                    v = w;
                }
            if (!P[static_cast<size_t>(v)].md)
                continue;
            int nCost = P[static_cast<size_t>(c)].ds + P[static_cast<size_t>(v)].dd;
            for (int i = c; i != v; i = (i + nDirection + n) % n)
                nCost += Dist(aCells[static_cast<size_t>(i)],
                              aCells[static_cast<size_t>((i + nDirection + n) % n)]);
            CoreLog(LOG_PATHFINDER, 0,
                    nDirection > 0 ? "utvonalak(jobb): cost>%d In>%d Out>%d Ovr>%d "
                                   : "utvonalak(bal): cost>%d In>%d Out>%d Ovr>%d ",
                    nCost, c, v, bPassedEnd ? 1 : 0);
            if (best.cost < 0 || nCost < best.cost)
                best = SWay{nCost, c, v, bPassedEnd};
        }
    }
}

// The same search without wrapping: each walk stops at the last or first point of the road, and
// that end point counts only if it carries md. passedEnd is therefore false for each way found.
void CObstacleWalker::FindWaysOnOpenRoad(const std::vector<SBypassPoint>& aPoints,
                                         const std::vector<SHaloCell*>& aCells, SWay& best) const
{
    const int n = static_cast<int>(aPoints.size());
    const auto& P = aPoints;
    const auto consider = [&](int nIn, int nOut)
    {
        int nCost = P[static_cast<size_t>(nIn)].ds + P[static_cast<size_t>(nOut)].dd;
        const int nStep = nOut > nIn ? 1 : -1;
        for (int i = nIn; i != nOut; i += nStep)
            nCost += Dist(aCells[static_cast<size_t>(i)], aCells[static_cast<size_t>(i + nStep)]);
        if (best.cost < 0 || nCost < best.cost)
            best = SWay{nCost, nIn, nOut, false};
    };
    for (int i = 0; i < n; ++i)
    {
        if (!P[static_cast<size_t>(i)].ms)
            continue;
        if (i < n - 1 && !P[static_cast<size_t>(i + 1)].ss)
        {
            int j = i + 1;
            while (!P[static_cast<size_t>(j)].md && j < n - 1 && !P[static_cast<size_t>(j)].ms)
                ++j;
            if (P[static_cast<size_t>(j)].md)
                consider(i, j);
        }
        if (i > 0 && !P[static_cast<size_t>(i - 1)].ss)
        {
            int j = i - 1;
            while (!P[static_cast<size_t>(j)].md && j > 0 && !P[static_cast<size_t>(j)].ms)
                --j;
            if (P[static_cast<size_t>(j)].md)
                consider(i, j);
        }
    }
}

// The arc walk

SHaloCell* CObstacleWalker::NextArcCell(SHaloCell* pCell, SHaloCell* pGoal, SHaloCell* pCentre, int nRadius,
                                        SHaloCell* pPrevious) const
{
    C_Halo* pNet = BattleNet();
    if (!pNet)
        return nullptr;
    SHaloCell* pBest = nullptr;
    double fBest = 0.0;
    for (int nDirection = 1; nDirection <= 8; ++nDirection)
    {
        SHaloCell* pCandidate = pNet->GetAdjacentCell(pCell, nDirection);
        if (!pCandidate)
            continue;
        // The cost adds the distance to the goal and the deviation from the circle, and the weight
        // applies to one of them by mode. With radius 10, weight 1.5 and a cell 20 from the goal
        // and 12 from the centre, mode 2 gives 30 + 2 = 32 and mode 1 gives 20 + 3 = 23.
        double fCost =
            static_cast<double>(Distance2D(pCandidate, pGoal)) * (m_nCostMode == 2 ? m_fWeight : 1.0);
        fCost +=
            std::fabs(static_cast<double>(static_cast<float>(nRadius) - Distance2D(pCandidate, pCentre))) *
            (m_nCostMode == 1 ? m_fWeight : 1.0);
        // Keeps the walk from swinging between two cells; going back remains possible when there
        // is no other neighbour.
        if (pCandidate == pPrevious)
            fCost += 100000.0;
        if (!pBest || fCost < fBest)
        {
            pBest = pCandidate;
            fBest = fCost;
        }
    }
    return pBest;
}

// Returns the number of waypoints, the start included, or -1 with an empty list when a cell is
// null or the bound is reached. The goal is added only if a waypoint happens to fall on it.
int CObstacleWalker::WalkArc(std::vector<SHaloCell*>& aArc, SHaloCell* pStart, SHaloCell* pGoal,
                             SHaloCell* pCentre, int nRadius)
{
    aArc.clear();
    if (!pStart || !pGoal || !pCentre)
        return -1;
    aArc.push_back(pStart);
    // The arc length of the step angle on this circle, used as a count of cells between waypoints:
    // 10 degrees at radius 100 give 17.45, so every 17th cell is kept. At zero or less, each cell
    // becomes a waypoint.
    const int nInterval = TruncateToInt(gpConstArray->GetFloat(PATHFORM_STEPGRADE) *
                                        static_cast<float>(nRadius) * DEGREES_TO_RADIANS);
    const size_t nMaxRoute = std::max<size_t>(gpConstArray->GetUInt(PATHFORM_MAXROUTE), 1);
    // Restarts pull harder towards the goal each time; the bound ends a walk that never gets there.
    const long long nBound = 2LL * GetStepBound();
    SHaloCell* pCurrent = pStart;
    SHaloCell* pPrevious = nullptr;
    int nSinceWaypoint = 0;
    for (long long nSteps = 0; pCurrent != pGoal; ++nSteps)
    {
        if (nSteps >= nBound)
        {
            CoreLog(LOG_PATHFINDER, 0, "Arc walk gave up after %lld steps", nSteps);
            aArc.clear();
            return -1;
        }
        SHaloCell* pNext = NextArcCell(pCurrent, pGoal, pCentre, nRadius, pPrevious);
        // The waypoints gathered before the barrier are kept and returned, as on arrival.
        if (!pNext || pNext->GetGroundCode() == TEREPTIPUS_FORM_AKADALY)
            break;
        if (nInterval <= 0 || ++nSinceWaypoint >= nInterval)
        {
            aArc.push_back(pNext);
            nSinceWaypoint = 0;
        }
        if (aArc.size() >= nMaxRoute)
        {
            // The weight acts on the goal distance in cost mode 2 and on the hold to the circle in
            // mode 1. It is not reset here, so it grows with each restart and stays raised for the
            // next arc; nSteps also runs on, so the bound covers all restarts together.
            m_fWeight *= 1.01;
            aArc.clear();
            aArc.push_back(pStart);
            pCurrent = pStart;
            pPrevious = nullptr;
            nSinceWaypoint = 0;
            continue;
        }
        pPrevious = pCurrent;
        pCurrent = pNext;
    }
    return static_cast<int>(aArc.size());
}
