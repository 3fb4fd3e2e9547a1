/*
 * Answers requests for a way across the battle net and manages the cell arrays that hold the
 * routes. Plain requests go to the shared route graph when it exists and takes a non-zero mode,
 * otherwise to an obstacle walker made for that one call. The direction request uses the walker
 * alone and joins two or three legs: to the circle round the destination, along its arc where
 * needed, and in from there. The grid request runs a separate search. The helpers at the end swap
 * the caller's array for a new one and free the old, so earlier copies of the pointer dangle.
 */
#include "system/forces/movement/PathFinder.h"

#include "system/battlenet/Halo.h"
#include "system/battlenet/Rock.h"
#include "system/core/Core.h"
#include "system/forces/movement/GridRouteSearch.h"
#include "system/forces/movement/ObstacleWalker.h"
#include "system/forces/movement/RouteGraph.h"
#include "system/forces/movement/RouteMath.h"
#include "system/foundation/Logger.h"
#include "system/foundation/constants/ConstArray.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

// A failure of the direction route, named by the step that failed.
bool DirectionRouteFailed(int nStep)
{
    CoreLog(LOG_PATHFINDER, 0, "FormFindPathDir failed to find route: line %d", nStep);
    return false;
}

// The route array of a walk, owned until it is handed on.
struct SOwnedRoute
{
    SHaloCell** pp = nullptr;
    int n = 0;

    // Frees whatever a failed step leaves behind, including the cells of a walk that stopped half
    // way, so the early returns need no cleanup. After Release the pointer is null and delete[]
    // does nothing.
    ~SOwnedRoute() { delete[] pp; }
    SHaloCell** Release()
    {
        SHaloCell** p = pp;
        pp = nullptr;
        n = 0;
        return p;
    }
};

} // namespace

void CPathFinder::PrepareGraph(unsigned int nMode, bool bRebuild)
{
    if (bRebuild)
    {
        delete gpRouteGraph;
        // The null is what makes the next test build a new graph; without it the deleted one would
        // be used.
        gpRouteGraph = nullptr;
    }
    if (!gpRouteGraph)
    {
        gpRouteGraph = new CRouteGraph();
        gpRouteGraph->BuildGraph();
    }
    // The mode is handed over first, so a pending rebuild runs with it already set.
    gpRouteGraph->SetMode(nMode);
    gpRouteGraph->RebuildIfDirty();
}

bool CPathFinder::FormFindPath(SHaloCell* pSource, SHaloCell* pDestination, SHaloCell**& ppRoute, int& nCount,
                               float fWidth, float fSecondWidth)
{
    CoreLog(LOG_PATHFINDER, 0, "FormFindPath starting... ");
    bool bFound;
    // The setting is read again for each request, so a change made after this finder was
    // constructed still counts. The second width reaches only the walker.
    if (gpRouteGraph && gpRouteGraph->SetMode(IsGraphEnabled()) != 0)
        bFound = gpRouteGraph->FindRoute(pSource, pDestination, ppRoute, nCount, fWidth);
    else
        bFound =
            CObstacleWalker(fWidth, fSecondWidth).FindPath(pSource, pDestination, ppRoute, nCount, false);
    // A walk that fails at once leaves the route alone, so the caller should set nCount
    // beforehand: the failure message prints it either way.
    if (bFound)
        CoreLog(LOG_PATHFINDER, 0, "FormFindPath finished successfully.");
    else
        CoreLog(LOG_PATHFINDER, 0, "FormFindPath failed to find route. found Points %d", nCount);
    return bFound;
}

bool CPathFinder::FormFindPathFirst(SHaloCell* pSource, SHaloCell* pDestination, SHaloCell**& ppRoute,
                                    int& nCount, float fWidth, float fSecondWidth)
{
    CoreLog(LOG_PATHFINDER, 0, "FormFindPathFirst starting... ");
    bool bFound;
    // The graph gets the very call that FormFindPath makes; only the walker is told, by its last
    // argument, to give just the first cell.
    if (gpRouteGraph && gpRouteGraph->SetMode(IsGraphEnabled()) != 0)
        bFound = gpRouteGraph->FindRoute(pSource, pDestination, ppRoute, nCount, fWidth);
    else
        bFound = CObstacleWalker(fWidth, fSecondWidth).FindPath(pSource, pDestination, ppRoute, nCount, true);
    if (bFound)
        CoreLog(LOG_PATHFINDER, 0, "FormFindPathFirst finished successfully.");
    else
        CoreLog(LOG_PATHFINDER, 0, "FormFindPathFirst failed to find route. found Points(%d)", nCount);
    return bFound;
}

bool CPathFinder::FormFindPathDir(SHaloCell* pSource, SHaloCell* pDestination, SHaloCell**& ppRoute,
                                  int& nCount, const VECTOR& vDirection, int nRadius, float fWidth,
                                  float fSecondWidth, bool bFirstOnly)
{
    CObstacleWalker walker(fWidth, fSecondWidth);
    CoreLog(LOG_PATHFINDER, 0, "FormFindPathDir starting...");
    C_Halo* pNet = BattleNet();
    if (!pNet || !pSource || !pDestination)
    {
        CoreLog(LOG_PATHFINDER, 0, "FormFindPathDir: no net, source or destination");
        return false;
    }
    if (pSource == pDestination)
    {
        // Even a single cell is allocated with new[], because the caller will delete[] it like any
        // other route.
        ppRoute = new SHaloCell* [1] { pDestination };
        nCount = 1;
        CoreLog(LOG_PATHFINDER, 0, "FormFindPathDir finished: no need to find route.");
        return true;
    }
    int R = TruncateToInt(static_cast<float>(nRadius) * gpConstArray->GetFloat(PATHFORM_FORMRADIUS_MULTIPLY));
    const int d = TruncateToInt(Distance2D(pSource, pDestination));
    // R must not exceed d, or the square root for F would take a negative number. At R = d, F is 0
    // and both tangent points fall on the source itself.
    if (R >= d)
        R = d;
    const float fLength = vDirection.Length();
    // A direction of zero length gives scale 0 instead of a division by zero, and K1 then lies at
    // the destination.
    const float fScale = fLength > 0.0f ? static_cast<float>(R) / fLength : 0.0f;
    SHaloCell* pK1 = pNet->GetCellAtInt(pDestination->x + TruncateToInt(vDirection.x * fScale),
                                        pDestination->y + TruncateToInt(vDirection.y * fScale));
    // F is the length of the tangent from the source to the circle: d = 100 and R = 60 give
    // sqrt(10000 - 3600) = 80.
    const int F = TruncateToInt(std::sqrt(static_cast<float>(d) * static_cast<float>(d) -
                                          static_cast<float>(R) * static_cast<float>(R)));
    if (!pK1)
        return DirectionRouteFailed(473);

    // The legs are collected here and handed over only when complete, so a failed direction
    // request leaves the caller's route and count untouched.
    SOwnedRoute first;
    SOwnedRoute last;
    // A point of the circle no farther away than the tangent length is on the side facing the
    // source. With d = 100 and R = 60, a K1 straight ahead is 40 away and is walked to directly;
    // one behind the destination is 160 away and needs the arc.
    if (static_cast<float>(F) >= Distance2D(pSource, pK1))
    {
        const bool bFound = walker.FindPath(pSource, pK1, first.pp, first.n, bFirstOnly);
        if (!bFound)
            return DirectionRouteFailed(433);
        if (bFirstOnly)
        {
            // The count is read first because Release sets it to 0.
            nCount = first.n;
            ppRoute = first.Release();
            return true;
        }
        SimplifyCellPath(first.pp, first.n);
        if (!walker.FindPath(pK1, pDestination, last.pp, last.n, false))
            return DirectionRouteFailed(443);
        SimplifyCellPath(last.pp, last.n);
        AppendPath(false, first.pp, first.n, last.pp, last.n);
        CoreLog(LOG_PATHFINDER, 0, "FormFindPathDir finished in line %d: nRouteSteps = %d.", 450, first.n);
    }
    else
    {
        // The tangent points from the source to the circle of radius R round the destination.
        const float fd = static_cast<float>(d);
        const float ux = (static_cast<float>(pDestination->x) - static_cast<float>(pSource->x)) / fd;
        const float uy = (static_cast<float>(pDestination->y) - static_cast<float>(pSource->y)) / fd;
        // The tangent points lie fAlong down the line to the destination and fAcross to either
        // side of it. For d = 100, R = 60 and F = 80 these are 64 and 48, which is 80 from the
        // source and, with 36 left to the centre, 60 from the destination.
        const float fAlong = static_cast<float>(F) * static_cast<float>(F) / fd;
        const float fAcross = static_cast<float>(F) * static_cast<float>(R) / fd;
        const float bx = static_cast<float>(pSource->x) + ux * fAlong;
        const float by = static_cast<float>(pSource->y) + uy * fAlong;
        SHaloCell* pFirst = pNet->GetCellAt(bx - uy * fAcross, by + ux * fAcross);
        SHaloCell* pSecond = pNet->GetCellAt(bx + uy * fAcross, by - ux * fAcross);
        const auto chebyshev = [&](const SHaloCell* p)
        { return std::max(std::abs(p->x - pK1->x), std::abs(p->y - pK1->y)); };
        // K1 stands in when neither tangent point has a cell. Of two cells the one nearer to K1 is
        // taken, by the larger of the two axis differences; a tie goes to pSecond.
        SHaloCell* pTangent = pK1;
        if (pFirst && pSecond)
            pTangent = chebyshev(pFirst) < chebyshev(pSecond) ? pFirst : pSecond;
        else if (pFirst || pSecond)
            pTangent = pFirst ? pFirst : pSecond;
        CoreLog(LOG_PATHFINDER, 3, "K1P:(%d,%d)", pTangent->x, pTangent->y);

        if (!walker.FindPath(pSource, pTangent, first.pp, first.n, bFirstOnly))
            return DirectionRouteFailed(463);
        if (bFirstOnly)
        {
            nCount = first.n;
            ppRoute = first.Release();
            return true;
        }
        // Simplified before the arc is added: a cell goes whenever its neighbours see past it,
        // which on open ground would flatten the arc into a chord.
        SimplifyCellPath(first.pp, first.n);
        std::vector<SHaloCell*> aArc;
        if (walker.WalkArc(aArc, pTangent, pK1, pDestination, R) < 0)
            return DirectionRouteFailed(481);
        // An arc without cells changes nothing, since AppendPath returns at once for a count of 0.
        AppendPath(false, first.pp, first.n, aArc.data(), static_cast<int>(aArc.size()));
        if (!walker.FindPath(pK1, pDestination, last.pp, last.n, false))
            return DirectionRouteFailed(488);
        AppendPath(false, first.pp, first.n, last.pp, last.n);
        CoreLog(LOG_PATHFINDER, 0, "FormFindPathDir finished in line %d: nRouteSteps = %d.", 494, first.n);
    }
    nCount = first.n;
    ppRoute = first.Release();
    return nCount != -1;
}

bool CPathFinder::FindGridPath(SHaloCell* pSource, SHaloCell* pDestination, SHaloCell**& ppRoute, int& nCount)
{
    CGridRouteSearch search;
    SHaloCell** ppCells = nullptr;
    const int n = search.Search(pSource, pDestination, ppCells);
    // The outputs are written only after this test, so a failed search leaves the caller's route
    // as it was.
    if (n < 0)
        return false;
    ppRoute = ppCells;
    nCount = n;
    SimplifyCellPath(ppRoute, nCount);
    return true;
}

// Route arrays

void CPathFinder::SimplifyCellPath(SHaloCell**& ppRoute, int& nCount)
{
    if (nCount <= 0 || !ppRoute)
        return;
    std::vector<SHaloCell*> aKept;
    int lx = 0, ly = 0, lh = 0;
    for (int i = 0; i + 1 < nCount; ++i)
    {
        const int sx = ppRoute[i + 1]->x - ppRoute[i]->x;
        const int sy = ppRoute[i + 1]->y - ppRoute[i]->y;
        const int sh = ppRoute[i + 1]->height - ppRoute[i]->height;
        // A cell stays where the step after it differs from the last one noted, height included.
        // At equal height (0,0), (1,0), (2,0), (2,1) has the steps (1,0), (1,0), (0,1), so (1,0)
        // is dropped. Steps are compared exactly: a longer step in the same direction also keeps
        // its cell.
        if (sx != lx || sy != ly || sh != lh)
        {
            aKept.push_back(ppRoute[i]);
            lx = sx;
            ly = sy;
            lh = sh;
        }
    }
    aKept.push_back(ppRoute[nCount - 1]);
    if (aKept.size() >= 3)
    {
        const CRock* pRock = GetRouteObstacleSet();
        size_t k = 0;
        while (k + 2 < aKept.size())
        {
            // After an erase k stays put, so the same cell is tried against the next one further
            // on; it advances only when the line is blocked. With no obstacle set every line
            // counts as clear and just the two ends remain.
            if (!pRock || !pRock->TestLine(aKept[k], aKept[k + 2], nullptr, 0.0f, 0.0f, false))
                aKept.erase(aKept.begin() + static_cast<std::ptrdiff_t>(k + 1));
            else
                ++k;
        }
    }
    SHaloCell** ppKept = new SHaloCell*[aKept.size()];
    std::copy(aKept.begin(), aKept.end(), ppKept);
    delete[] ppRoute;
    ppRoute = ppKept;
    nCount = static_cast<int>(aKept.size());
}

void CPathFinder::RemovePathPoint(SHaloCell**& ppRoute, int& nCount, int nIndex)
{
    if (!ppRoute || nCount <= 0 || nIndex < 0 || nIndex >= nCount)
        return;
    // The last point leaves a null route with count 0, not an array of no cells.
    if (nCount == 1)
    {
        delete[] ppRoute;
        ppRoute = nullptr;
        nCount = 0;
        return;
    }
    SHaloCell** ppCells = new SHaloCell*[static_cast<size_t>(nCount - 1)];
    std::copy(ppRoute, ppRoute + nIndex, ppCells);
    std::copy(ppRoute + nIndex + 1, ppRoute + nCount, ppCells + nIndex);
    delete[] ppRoute;
    ppRoute = ppCells;
    --nCount;
}

void CPathFinder::AppendPath(bool bAtFront, SHaloCell**& ppRoute, int& nCount, SHaloCell* const* ppOther,
                             int nOtherCount)
{
    // An empty route stays empty: it does not take over the other's cells.
    if (!ppRoute || nCount <= 0 || !ppOther || nOtherCount <= 0)
        return;
    SHaloCell** ppCells = new SHaloCell*[static_cast<size_t>(nCount) + static_cast<size_t>(nOtherCount)];
    if (bAtFront)
    {
        std::copy(ppOther, ppOther + nOtherCount, ppCells);
        std::copy(ppRoute, ppRoute + nCount, ppCells + nOtherCount);
    }
    else
    {
        std::copy(ppRoute, ppRoute + nCount, ppCells);
        std::copy(ppOther, ppOther + nOtherCount, ppCells + nCount);
    }
    // Freed only after both copies, which still read from it.
    delete[] ppRoute;
    ppRoute = ppCells;
    nCount += nOtherCount;
}
