#pragma once
// CPathFinder: the front end through which forms, armies, units and the battle AI ask for a way
// across the battle net: a whole route (FormFindPath), its first point (FormFindPathFirst), a
// route that reaches the destination from a given direction (FormFindPathDir) and a short
// breadth-first detour over adjacent cells for a single soldier (FindGridPath). Plain routes
// come from the route graph while the graph is on, else from the obstacle walker.
//
// Made on the stack for one request; making one also keeps the route graph up to date.
// Routes are arrays of net cells allocated here with new[]; the caller owns and delete[]s them,
// also after a failure that still returns points.

#include "system/battlenet/MovementVertex.h"
#include "system/forces/movement/RouteGraph.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/constants/ConstCatalogue.h"
#include "system/foundation/math/Vector.h"

class CPathFinder
{
public:
    // With the graph on: makes and builds the graph when there is none (or anew with
    // bRebuild), hands it the mode and runs a pending partial rebuild.
    // Made at every soldier's step, where the graph is almost always built, clean and of the
    // mode: that answer is found in place, with nothing to do.
    explicit CPathFinder(bool bRebuild = false)
    {
        const unsigned int nMode = IsGraphEnabled();
        if (nMode == 0 || (!bRebuild && gpRouteGraph && gpRouteGraph->GetMode() == nMode &&
                           !gpRouteGraph->NeedsRebuild()))
            return;
        PrepareGraph(nMode, bRebuild);
    }
    virtual ~CPathFinder() = default;

    // The value of PATHFINDER_USING_GRAF; 0 means the walker serves every request.
    static unsigned int IsGraphEnabled() { return gpConstArray->GetUInt(PATHFINDER_USING_GRAF); }

    bool FormFindPath(SHaloCell* pSource, SHaloCell* pDestination, SHaloCell**& ppRoute, int& nCount,
                      float fWidth, float fSecondWidth);
    bool FormFindPathFirst(SHaloCell* pSource, SHaloCell* pDestination, SHaloCell**& ppRoute, int& nCount,
                           float fWidth, float fSecondWidth);
    // Arrives at the destination along the direction: by way of the cell K1 at twice the
    // radius before it, around a circle of that radius when the source lies on the far side.
    bool FormFindPathDir(SHaloCell* pSource, SHaloCell* pDestination, SHaloCell**& ppRoute, int& nCount,
                         const VECTOR& vDirection, int nRadius, float fWidth, float fSecondWidth,
                         bool bFirstOnly);
    bool FindGridPath(SHaloCell* pSource, SHaloCell* pDestination, SHaloCell**& ppRoute, int& nCount);

    // Drops the cells of straight stretches, then every cell its neighbours see past.
    static void SimplifyCellPath(SHaloCell**& ppRoute, int& nCount);
    static void RemovePathPoint(SHaloCell**& ppRoute, int& nCount, int nIndex);
    // Puts the other route's cells before (bAtFront) or after the route's; the other stays the
    // caller's.
    static void AppendPath(bool bAtFront, SHaloCell**& ppRoute, int& nCount, SHaloCell* const* ppOther,
                           int nOtherCount);

private:
    // The graph made (again with bRebuild) or built, handed the mode, a pending rebuild run:
    // rare, so out of line.
    [[gnu::noinline]] static void PrepareGraph(unsigned int nMode, bool bRebuild);
};
