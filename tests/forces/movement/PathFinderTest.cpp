// The path finder: plain routes from the graph and the obstacle walker, direction routes with
// their arc, the grid detour and the route-array helpers.

#include "system/forces/movement/PathFinder.h"
#include "system/forces/movement/GridRouteSearch.h"
#include "system/forces/movement/ObstacleWalker.h"
#include "tests/forces/movement/RouteFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace
{

class PathFinderTest : public CRouteTest
{
protected:
    // A 400 x 400 house in the middle of the way from (600, 2000) to (3400, 2000), with the
    // ring road 300 round it.
    void BuildHouse()
    {
        m_nHouse = AddRoad({{1500, 1300},
                            {2000, 1300},
                            {2500, 1300},
                            {2500, 2000},
                            {2500, 2700},
                            {2000, 2700},
                            {1500, 2700},
                            {1500, 2000}});
        AddBox(1800, 1600, 2200, 2400, m_nHouse);
    }
    void UseWalker() { m_pConstants->SetByName("PATHFINDER_USING_GRAF", 0u); }

    int m_nHouse = -1;
};

TEST_F(PathFinderTest, APlainSightDestinationIsTheWholeRouteFromGraphAndWalker)
{
    BuildHouse();
    for (const bool bGraph : {true, false})
    {
        if (!bGraph)
        {
            UseWalker();
            delete gpRouteGraph;
            gpRouteGraph = nullptr;
        }
        CPathFinder finder;
        EXPECT_EQ(gpRouteGraph != nullptr, bGraph);
        SRoute whole;
        ASSERT_TRUE(finder.FormFindPath(At(600, 2000), At(1000, 3500), whole.pp, whole.n, 100.0f, -1.0f));
        EXPECT_EQ(whole.Text(), "1000,3500");
        SRoute first;
        ASSERT_TRUE(
            finder.FormFindPathFirst(At(600, 2000), At(1000, 3500), first.pp, first.n, 100.0f, -1.0f));
        EXPECT_EQ(first.Text(), "1000,3500");
    }
    const std::string sLog = Log();
    for (const char* psz : {"FormFindPath starting... ", "FormFindPath finished successfully.",
                            "FormFindPathFirst starting... ", "FormFindPathFirst finished successfully.",
                            "size>100", "start>600, 2000", "dest>1000, 3500"})
        EXPECT_NE(sLog.find(psz), std::string::npos) << psz;
}

TEST_F(PathFinderTest, TheWalkerGoesRoundAHouseByItsRoad)
{
    BuildHouse();
    UseWalker();
    CPathFinder finder;
    SRoute route;
    ASSERT_TRUE(finder.FormFindPath(At(600, 2000), At(3400, 2000), route.pp, route.n, 100.0f, -1.0f));
    // Two road points see both ends; the first of them wins.
    EXPECT_EQ(route.Text(), "2000,1300 3400,2000");
    SRoute first;
    ASSERT_TRUE(finder.FormFindPathFirst(At(600, 2000), At(3400, 2000), first.pp, first.n, 100.0f, -1.0f));
    EXPECT_EQ(first.Text(), "2000,1300");
    const std::string sLog = Log();
    for (const std::string& s :
         {std::string("Intersect"), std::string("FormakadalyID:") + std::to_string(m_nHouse),
          std::string("SL[1]: ss>1 sd>1 ds>1565 dd>1565 ms>0 md>0 "),
          std::string("common SL[1]: ss>1 sd>1 ds>1565 dd>1565 ms>0 md>0 "), std::string("points In path>2"),
          std::string("Simplify Path failed")})
        EXPECT_NE(sLog.find(s), std::string::npos) << s;
    EXPECT_EQ(sLog.find("common SL[5]"), std::string::npos);
}

TEST_F(PathFinderTest, AWalkerWhoseFirstBypassFailsLeavesTheRouteAlone)
{
    AddBox(1800, 1600, 2200, 2400, -1); // no road round it
    UseWalker();
    CPathFinder finder;
    SHaloCell* aSentinel[1] = {nullptr};
    SHaloCell** ppRoute = aSentinel;
    int nCount = 7;
    EXPECT_FALSE(finder.FormFindPath(At(600, 2000), At(3400, 2000), ppRoute, nCount, 100.0f, -1.0f));
    EXPECT_EQ(ppRoute, aSentinel);
    EXPECT_EQ(nCount, 7);
    EXPECT_TRUE(Logged("FormFindPath failed to find route. found Points 7"));
}

TEST_F(PathFinderTest, DirectionRoutes)
{
    BuildHouse();
    UseWalker();
    CPathFinder finder;

    SRoute same;
    ASSERT_TRUE(finder.FormFindPathDir(At(600, 2000), At(600, 2000), same.pp, same.n, VECTOR(1, 0, 0), 100,
                                       100.0f, -1.0f, false));
    EXPECT_EQ(same.Text(), "600,2000");
    EXPECT_TRUE(Logged("FormFindPathDir finished: no need to find route."));

    // Arriving from the far side: K1 lies 200 before the goal, on the source's side.
    SRoute near;
    ASSERT_TRUE(finder.FormFindPathDir(At(600, 2000), At(3400, 2000), near.pp, near.n, VECTOR(-1, 0, 0), 100,
                                       100.0f, -1.0f, false));
    EXPECT_EQ(near.Text(), "2000,1300 3200,2000 3400,2000");
    EXPECT_TRUE(Logged("FormFindPathDir finished in line 450: nRouteSteps = 3."));

    // Arriving from beyond the goal: round the circle of 200 from the tangent point to K1.
    SRoute far;
    ASSERT_TRUE(finder.FormFindPathDir(At(600, 2000), At(3400, 2000), far.pp, far.n, VECTOR(1, 0, 0), 100,
                                       100.0f, -1.0f, false));
    EXPECT_TRUE(Logged("K1P:(3400,1800)"));
    EXPECT_TRUE(Logged(std::string("FormFindPathDir finished in line 494: nRouteSteps = ") +
                       std::to_string(far.n) + "."));
    ASSERT_GE(far.n, 3);
    EXPECT_EQ(far.pp[far.n - 1], At(3400, 2000));
    bool bTangent = false;
    for (int i = 0; i + 1 < far.n; ++i)
    {
        bTangent = bTangent || far.pp[i] == At(3400, 1800);
        if (bTangent && far.pp[i] != At(3400, 1800))
        {
            const float fFromGoal = std::hypot(far.pp[i]->x - 3400.0f, far.pp[i]->y - 2000.0f);
            EXPECT_NEAR(fFromGoal, 200.0f, 75.0f) << far.Text();
        }
    }
    EXPECT_TRUE(bTangent) << far.Text();

    // The first point only.
    SRoute first;
    ASSERT_TRUE(finder.FormFindPathDir(At(600, 2000), At(3400, 2000), first.pp, first.n, VECTOR(-1, 0, 0),
                                       100, 100.0f, -1.0f, true));
    EXPECT_EQ(first.Text(), "2000,1300");

    // A K1 off the net fails the request.
    SRoute off;
    EXPECT_FALSE(finder.FormFindPathDir(At(600, 2000), At(3900, 2000), off.pp, off.n, VECTOR(1, 0, 0), 100,
                                        100.0f, -1.0f, false));
    EXPECT_TRUE(Logged("FormFindPathDir failed to find route: line 473"));
}

TEST_F(PathFinderTest, TheArcWalkStopsAtBlockedGroundAndAtItsBound)
{
    CObstacleWalker walker(100.0f, -1.0f);
    std::vector<SHaloCell*> aArc;
    // Round (2000, 2000) at 400 from its bottom to its right.
    ASSERT_GT(walker.WalkArc(aArc, At(2000, 1600), At(2400, 2000), At(2000, 2000), 400), 1);
    EXPECT_EQ(aArc.front(), At(2000, 1600));
    for (const SHaloCell* pCell : aArc)
        EXPECT_NEAR(std::hypot(pCell->x - 2000.0f, pCell->y - 2000.0f), 400.0f, 60.0f);

    // The first step lands on blocked ground: the walk ends with what it has.
    At(2050, 1600)->SetGroundCode(TEREPTIPUS_FORM_AKADALY);
    EXPECT_EQ(walker.WalkArc(aArc, At(2000, 1600), At(2400, 2000), At(2000, 2000), 400), 1);
    EXPECT_EQ(aArc.front(), At(2000, 1600));

    // A goal the walk can never step on: it gives up at its bound instead of walking forever.
    SHaloCell elsewhere;
    elsewhere.x = 2400;
    elsewhere.y = 2400;
    EXPECT_EQ(walker.WalkArc(aArc, At(2000, 2400), &elsewhere, At(2000, 2000), 400), -1);
    EXPECT_TRUE(aArc.empty());
    EXPECT_TRUE(Logged("Arc walk gave up after 13122 steps"));
    EXPECT_GT(walker.GetWeight(), 1.0);
}

TEST_F(PathFinderTest, GridDetoursWorkOnNetsNumberedByColumnAndRow)
{
    MakeNet(20, 20, 1.0f); // x and y are column and row
    for (int y = 0; y <= 10; ++y)
        At(7, y)->SetGroundCode(TEREPTIPUS_FORM_AKADALY);
    CGridRouteSearch search;
    SHaloCell** ppCells = nullptr;
    const int nCount = search.Search(At(2, 2), At(12, 2), ppCells);
    SRoute raw{ppCells, nCount};
    ASSERT_GT(nCount, 10);
    EXPECT_EQ(raw.pp[nCount - 1], At(12, 2));
    for (int i = 0; i < nCount; ++i)
    {
        EXPECT_NE(raw.pp[i]->GetGroundCode(), TEREPTIPUS_FORM_AKADALY);
        const SHaloCell* pFrom = i ? raw.pp[i - 1] : At(2, 2);
        EXPECT_LE(std::max(std::abs(raw.pp[i]->x - pFrom->x), std::abs(raw.pp[i]->y - pFrom->y)), 1) << i;
    }
    // The detour passes the end of the wall, 9 rows up and 9 back down at the least.
    EXPECT_EQ(nCount, 18);

    CPathFinder finder;
    SRoute route;
    ASSERT_TRUE(finder.FindGridPath(At(2, 2), At(12, 2), route.pp, route.n));
    EXPECT_EQ(route.pp[route.n - 1], At(12, 2));
    EXPECT_LT(route.n, nCount);

    // Stored coordinates of 100 or more are not expanded.
    MakeNet(120, 5, 1.0f);
    CGridRouteSearch wide;
    SHaloCell** ppNone = nullptr;
    EXPECT_EQ(wide.Search(At(105, 2), At(110, 2), ppNone), -1);
    EXPECT_EQ(ppNone, nullptr);
    EXPECT_EQ(wide.GetExpandedCount(), 0);
    SRoute none;
    EXPECT_FALSE(finder.FindGridPath(At(105, 2), At(110, 2), none.pp, none.n));
}

// A search that ends at its first node, on a net numbered by column and row and on one whose
// places lie past the grid: the start that is the goal gives an empty route, a start past the
// grid gives none, and either counts its node as inserted and nothing as expanded; a start
// inside the grid next to a goal past it still finds the step.
TEST_F(PathFinderTest, GridSearchesEndingAtTheirFirstNodeAnswerAsTheWalk)
{
    const struct
    {
        int nWidth;
        int nStartX;
        int nStartY;
        int nGoalX;
        int nGoalY;
        int nCount;    // the route's length, -1 for none
        int nExpanded; // after the search
    } kCases[] = {
        {20, 3, 4, 3, 4, 0, 0},        // the goal itself, inside the grid
        {120, 105, 2, 105, 2, 0, 0},   // the goal itself, past the grid
        {120, 105, 2, 110, 2, -1, 0},  // past the grid, the goal elsewhere
        {120, 104, 2, 2, 2, -1, 0},    // past the grid, the goal inside it
        {120, 99, 2, 100, 2, 1, -1},   // the grid's last column, the goal just past it
        {120, 98, 99, 99, 100, 1, -1}, // the grid's last row, the goal just past it
    };
    for (const auto& test : kCases)
    {
        MakeNet(test.nWidth, 101, 1.0f);
        CGridRouteSearch search;
        SHaloCell** ppCells = nullptr;
        const int nCount = search.Search(At(test.nStartX, test.nStartY), At(test.nGoalX, test.nGoalY), ppCells);
        SRoute route{ppCells, nCount};
        EXPECT_EQ(nCount, test.nCount) << test.nStartX << ", " << test.nStartY;
        EXPECT_EQ(ppCells != nullptr, test.nCount >= 0) << test.nStartX << ", " << test.nStartY;
        if (test.nCount > 0)
        {
            EXPECT_EQ(ppCells[test.nCount - 1], At(test.nGoalX, test.nGoalY));
        }
        if (test.nExpanded >= 0)
        {
            EXPECT_EQ(search.GetExpandedCount(), test.nExpanded) << test.nStartX << ", " << test.nStartY;
        }
        EXPECT_EQ(search.GetInsertedCount() == 1, test.nCount <= 0) << test.nStartX << ", " << test.nStartY;
        // Asked again, the same search object answers the same.
        SRoute again;
        again.n = search.Search(At(test.nStartX, test.nStartY), At(test.nGoalX, test.nGoalY), again.pp);
        EXPECT_EQ(again.n, test.nCount) << test.nStartX << ", " << test.nStartY;
    }
}

// A thread keeps its searches' nodes and open list from one search to the next: each search of
// a run, through the table's growth, a wall's round trip, an unreachable goal and a smaller
// search after larger ones, gives the route that a search on a thread of its own gives.
TEST_F(PathFinderTest, GridSearchesAfterOthersAnswerAsOnAThreadOfTheirOwn)
{
    const struct
    {
        int nWidth;
        bool bWall; // column 7, rows 0 to 10, blocked
        int nStartX;
        int nStartY;
        int nGoalX;
        int nGoalY;
    } kCases[] = {
        {20, true, 2, 2, 12, 2},    // round the wall's end
        {20, true, 12, 2, 2, 2},    // and back
        {20, false, 3, 3, 6, 9},    // open ground
        {20, true, 2, 2, 7, 3},     // the goal on the wall: no route, every reachable cell read
        {20, true, 6, 5, 8, 5},     // across the wall from beside it
        {120, false, 99, 2, 100, 2}, // from the grid's last column to just past it
        {20, false, 4, 4, 5, 5},    // one step, after the larger searches
        {20, true, 2, 2, 12, 2},    // the first again
    };
    const auto Answer = [](SHaloCell* pStart, SHaloCell* pGoal) {
        CGridRouteSearch search;
        SRoute route;
        route.n = search.Search(pStart, pGoal, route.pp);
        return std::to_string(route.n) + ": " + (route.n > 0 ? route.Text() : std::string());
    };
    for (const auto& test : kCases)
    {
        MakeNet(test.nWidth, 20, 1.0f);
        if (test.bWall)
            for (int y = 0; y <= 10; ++y)
                At(7, y)->SetGroundCode(TEREPTIPUS_FORM_AKADALY);
        SHaloCell* pStart = At(test.nStartX, test.nStartY);
        SHaloCell* pGoal = At(test.nGoalX, test.nGoalY);
        const std::string sHere = Answer(pStart, pGoal);
        std::string sFresh;
        std::thread([&] { sFresh = Answer(pStart, pGoal); }).join();
        EXPECT_EQ(sHere, sFresh) << test.nStartX << ", " << test.nStartY << " to " << test.nGoalX << ", " << test.nGoalY;
    }
}

TEST_F(PathFinderTest, RouteArraysAreSimplifiedCutAndJoined)
{
    MakeNet(20, 20, 1.0f);
    const auto route = [&](std::initializer_list<std::pair<int, int>> points)
    {
        SRoute r;
        r.n = static_cast<int>(points.size());
        r.pp = new SHaloCell*[points.size()];
        int i = 0;
        for (const auto& [x, y] : points)
            r.pp[i++] = At(x, y);
        return r;
    };
    // Straight stretches go; then every corner its neighbours see past.
    SRoute bent = route({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}});
    CPathFinder::SimplifyCellPath(bent.pp, bent.n);
    EXPECT_EQ(bent.Text(), "0,0 3,2");
    SRoute blocked = route({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}});
    AddBox(1.0f, 0.5f, 2.5f, 1.5f, -1);
    CPathFinder::SimplifyCellPath(blocked.pp, blocked.n);
    EXPECT_EQ(blocked.Text(), "0,0 3,0 3,2");

    SRoute cut = route({{1, 1}, {2, 2}, {3, 3}});
    CPathFinder::RemovePathPoint(cut.pp, cut.n, 1);
    EXPECT_EQ(cut.Text(), "1,1 3,3");
    CPathFinder::RemovePathPoint(cut.pp, cut.n, 5);
    CPathFinder::RemovePathPoint(cut.pp, cut.n, -1);
    EXPECT_EQ(cut.n, 2);
    CPathFinder::RemovePathPoint(cut.pp, cut.n, 0);
    CPathFinder::RemovePathPoint(cut.pp, cut.n, 0);
    EXPECT_EQ(cut.n, 0);
    EXPECT_EQ(cut.pp, nullptr);

    SRoute joined = route({{1, 1}});
    SRoute other = route({{4, 4}, {5, 5}});
    CPathFinder::AppendPath(false, joined.pp, joined.n, other.pp, other.n);
    EXPECT_EQ(joined.Text(), "1,1 4,4 5,5");
    CPathFinder::AppendPath(true, joined.pp, joined.n, other.pp, other.n);
    EXPECT_EQ(joined.Text(), "4,4 5,5 1,1 4,4 5,5");
    CPathFinder::AppendPath(true, joined.pp, joined.n, other.pp, 0);
    EXPECT_EQ(joined.n, 5);
}

} // namespace
