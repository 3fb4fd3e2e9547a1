// Where a soldier's short grid route can start: the move step skips the grid search from a cell
// the search cannot leave, so the test must agree with what the search itself does there.

#include "system/forces/movement/GridRouteSearch.h"
#include "system/forces/movement/PathFinder.h"
#include "tests/forces/movement/RouteFixture.h"

#include <gtest/gtest.h>

namespace
{

class GridRouteStartTest : public CRouteTest
{
};

// Start cells by their stored coordinates: real cells of a net numbered by column and row, and
// a cell of it given other stored coordinates (negative ones read as large columns and rows).
TEST_F(GridRouteStartTest, AStartTheSearchCannotLeaveGivesNoStepWhateverTheGoal)
{
    struct SCase
    {
        int x;
        int y;
        bool bRealCell;
        bool bCanStart;
    };
    const SCase cases[] = {
        {0, 0, true, true},    {99, 99, true, true},      {99, 0, true, true},      {0, 99, true, true},
        {100, 0, true, false}, {0, 100, true, false},     {119, 119, true, false},  {-1, 5, false, false},
        {5, -1, false, false}, {-32768, 5, false, false}, {5, 32767, false, false}, {150, 3, false, false},
    };
    for (const SCase& c : cases)
    {
        MakeNet(120, 120, 1.0f);
        SHaloCell* pStart = c.bRealCell ? At(c.x, c.y) : At(50, 50);
        ASSERT_NE(pStart, nullptr);
        pStart->x = static_cast<short>(c.x);
        pStart->y = static_cast<short>(c.y);
        EXPECT_EQ(CGridRouteSearch::CanLeave(*pStart), c.bCanStart) << c.x << ' ' << c.y;

        // Goals near and far, and one that shares the start's stored coordinates.
        SHaloCell* pTwin = At(70, 20);
        pTwin->x = pStart->x;
        pTwin->y = pStart->y;
        for (SHaloCell* pGoal : {At(60, 60), At(1, 1), At(110, 110), pTwin})
        {
            if (pGoal == pStart)
                continue;
            CGridRouteSearch search;
            SHaloCell** ppCells = nullptr;
            const int nCount = search.Search(pStart, pGoal, ppCells);
            const SRoute raw{ppCells, nCount > 0 ? nCount : 0};
            // A goal of the start's own stored coordinates ends the search before it expands.
            const bool bSameKey = pGoal->x == pStart->x && pGoal->y == pStart->y;
            EXPECT_EQ(search.GetExpandedCount() > 0, c.bCanStart && !bSameKey) << c.x << ' ' << c.y;
            CPathFinder finder;
            SRoute route;
            const bool bFound = finder.FindGridPath(pStart, pGoal, route.pp, route.n);
            if (!c.bCanStart)
            {
                EXPECT_FALSE(bFound && route.n > 0) << c.x << ' ' << c.y;
            }
        }
        // From a start it can leave, the search finds the plain way across the open net.
        if (c.bCanStart)
        {
            CPathFinder finder;
            SRoute route;
            EXPECT_TRUE(finder.FindGridPath(pStart, At(60, 60), route.pp, route.n)) << c.x << ' ' << c.y;
            EXPECT_GT(route.n, 0);
        }
    }
}

} // namespace
