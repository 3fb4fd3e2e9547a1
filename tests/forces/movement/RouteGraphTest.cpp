// The route graph: its edge table, the full and the partial build, and the route search with
// its log lines.

#include "system/forces/movement/RouteGraph.h"
#include "system/forces/movement/EdgeMatrix.h"
#include "system/forces/movement/PathFinder.h"
#include "tests/forces/movement/RouteFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{

TEST(EdgeMatrixTest, LookupsStayInsideTheTableAndTheSideArrays)
{
    CEdgeMatrix m;
    EXPECT_EQ(m.Get(0, 0), -1); // invalid before Create
    ASSERT_TRUE(m.Create(3));
    EXPECT_TRUE(m.Set(0, 2, 7));
    EXPECT_TRUE(m.Set(1, 1, 0));
    m.SetSourceEdge(1, 11);
    m.SetDestinationEdge(2, 12);
    struct SCase
    {
        int a, b, cost;
    };
    const SCase cases[] = {
        {0, 2, 7},  {2, 0, 7},  {1, 1, 0},   {0, 1, -1}, // the table, both orders
        {1, 3, 11}, {3, 1, 11}, {2, 4, 12},  {4, 2, 12}, // source and destination edges
        {0, 3, -1}, {3, 4, -1}, {4, 3, -1},  {3, 3, -1}, // both temporary nodes: no edge
        {0, 5, -1}, {5, 6, -1}, {-1, 1, -1}, {2, -7, -1},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(m.Get(c.a, c.b), c.cost) << c.a << "," << c.b;
    EXPECT_FALSE(m.Set(0, 3, 1));
    EXPECT_FALSE(m.Set(-1, 0, 1));

    // Growing keeps the edges among the kept nodes and starts the side arrays over.
    EXPECT_FALSE(m.Grow(2, 3));
    EXPECT_FALSE(m.Grow(5, 4));
    ASSERT_TRUE(m.Grow(5, 3));
    EXPECT_EQ(m.Get(2, 0), 7);
    EXPECT_EQ(m.Get(1, 1), 0);
    EXPECT_EQ(m.Get(1, 5), -1);
    EXPECT_EQ(m.Get(3, 4), -1);
    EXPECT_TRUE(m.Set(4, 0, 9));
    EXPECT_EQ(m.Get(0, 4), 9);
}

// A node's walk of its edges gives what the look-up gives for every other node, in ascending
// order: square and oblong tables, with side edges, grown, for nodes inside, the two
// temporary ones and past them, over ends short of and past the nodes.
TEST(EdgeMatrixTest, ANodesWalkOfItsEdgesIsItsLookups)
{
    struct SShape
    {
        unsigned int nRows, nColumns, nGrowTo;
    };
    const SShape shapes[] = {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {6, 0, 0}, {4, 6, 0},
                             {6, 4, 0}, {5, 0, 8}, {2, 3, 0}, {3, 2, 0}};
    for (const SShape& shape : shapes)
    {
        CEdgeMatrix m;
        ASSERT_TRUE(m.Create(shape.nRows, shape.nColumns) || shape.nRows == 0);
        const int nSize = static_cast<int>(std::max(shape.nRows, shape.nColumns));
        for (int a = 0; a < nSize; ++a)
            for (int b = a; b < nSize; ++b)
                if ((a * 7 + b * 3) % 4 != 0)
                    m.Set(a, b, (a * 5 + b) % 9);
        for (int n = 0; n < nSize; n += 2)
        {
            m.SetSourceEdge(n, 20 + n);
            m.SetDestinationEdge(n + 1, 40 + n);
        }
        if (shape.nGrowTo != 0)
        {
            ASSERT_TRUE(m.Grow(shape.nGrowTo, shape.nRows));
        }
        const int nSpan = static_cast<int>(std::max(m.GetRows(), m.GetColumns())) + 3;
        for (int nNode = -1; nNode < nSpan; ++nNode)
            for (int nEnd : {0, nNode, nSpan - 2, nSpan})
            {
                std::vector<std::pair<int, int>> aExpected;
                for (int e = 0; e < nEnd; ++e)
                    if (e != nNode && m.Get(nNode, e) != -1)
                        aExpected.emplace_back(e, m.Get(nNode, e));
                std::vector<std::pair<int, int>> aWalked;
                m.VisitEdgesOf(nNode, nEnd, [&](int e, int nCost) { aWalked.emplace_back(e, nCost); });
                EXPECT_EQ(aWalked, aExpected) << shape.nRows << "x" << shape.nColumns << " grown to " << shape.nGrowTo
                                              << ", node " << nNode << ", end " << nEnd;
            }
    }
}

TEST_F(CRouteTest, RouteRoundTwoWallsFollowsTheRoads)
{
    BuildTwoWalls();
    CRouteGraph graph;
    ASSERT_TRUE(graph.BuildGraph());
    EXPECT_EQ(graph.GetObstacleCount(), 2);
    EXPECT_EQ(graph.GetNodeCount(), 10);
    EXPECT_FALSE(graph.NeedsRebuild());
    EXPECT_TRUE(Logged(std::string("BuildGraph()O:2 N:10, E:") + std::to_string(graph.GetEdgeCount()) +
                       ", sw:200.000000  T1: 0, T2: 0"));

    SRoute route;
    ASSERT_TRUE(graph.FindRoute(At(400, 2000), At(3600, 2000), route.pp, route.n, 0.0f));
    EXPECT_EQ(route.Text(), "700,500 1500,500 2100,3500 2900,3500 3600,2000");
    // Between searches the graph holds only its own nodes.
    EXPECT_EQ(graph.GetNodes().GetCount(), 10);
    const std::string sLog = Log();
    for (const char* psz :
         {"FindRoute() flSize: 0.000000 flS: 200.000000 flD: 200.000000 ",
          "FindRoute() pSrc.x:400 pSrc.y:2000 pDest.x:3600 pDest.y:2000 ",
          "FindRoute() NumOfP: 5 T1-T0: 0  T2-T1: 0 ", "FindRoute() Route[4] N:11 x:3600 y:2000",
          "FindRoute() Route[0] N:0 x:700 y:500"})
        EXPECT_NE(sLog.find(psz), std::string::npos) << psz;
    EXPECT_LT(sLog.find("Route[4] N:11"), sLog.find("Route[0] N:0"));

    // The way back is the same road backwards.
    SRoute back;
    ASSERT_TRUE(graph.FindRoute(At(3600, 2000), At(400, 2000), back.pp, back.n, 0.0f));
    EXPECT_EQ(back.Text(), "2900,3500 2100,3500 1500,500 700,500 400,2000");
}

TEST_F(CRouteTest, PlainSightNeedsNoGraph)
{
    BuildTwoWalls();
    CRouteGraph graph; // never built: the straight corridor does not touch it
    SRoute route;
    ASSERT_TRUE(graph.FindRoute(At(400, 2000), At(700, 3500), route.pp, route.n, 0.0f));
    EXPECT_EQ(route.Text(), "700,3500");
    EXPECT_TRUE(Logged("FindRoute() Nem kell keresni mert lathato a celp Src.x:400 pSrc.y:2000 pDest.x:700 "
                       "pDest.y:3500 "));
}

TEST_F(CRouteTest, FailuresReportNoRouteAndLeaveTheGraph)
{
    BuildTwoWalls();
    CRouteGraph graph;
    ASSERT_TRUE(graph.BuildGraph());
    SRoute route;
    route.n = 5;
    EXPECT_FALSE(graph.FindRoute(nullptr, At(400, 2000), route.pp, route.n, 0.0f));
    EXPECT_EQ(route.n, 0);
    EXPECT_TRUE(Logged("FindRoute() Invalid Parameter!!! "));

    // A source boxed in on every side sees no node.
    AddBox(3300, 300, 3900, 350, -1);
    AddBox(3300, 950, 3900, 1000, -1);
    AddBox(3300, 300, 3350, 1000, -1);
    AddBox(3850, 300, 3900, 1000, -1);
    EXPECT_FALSE(graph.FindRoute(At(3600, 650), At(400, 2000), route.pp, route.n, 0.0f));
    EXPECT_EQ(route.n, 0);
    EXPECT_EQ(route.pp, nullptr);
    EXPECT_EQ(graph.GetNodes().GetCount(), 10);
    const std::string sLog = Log();
    EXPECT_NE(sLog.find("FindRoute() FAILED!!! "), std::string::npos);
    EXPECT_NE(sLog.find("FindRoute() NumOfP: -1 T1-T0: 0  T2-T1: 0 "), std::string::npos);
}

TEST_F(CRouteTest, GraphWithoutRoadsAnswersOnlyPlainSight)
{
    AddBox(1000, 800, 1200, 4000, -1);
    CRouteGraph graph;
    ASSERT_TRUE(graph.BuildGraph());
    EXPECT_EQ(graph.GetNodeCount(), 0);
    SRoute route;
    EXPECT_TRUE(graph.FindRoute(At(400, 2000), At(800, 3000), route.pp, route.n, 0.0f));
    EXPECT_EQ(route.n, 1);
    SRoute blocked;
    EXPECT_FALSE(graph.FindRoute(At(400, 2000), At(3600, 2000), blocked.pp, blocked.n, 0.0f));
}

TEST_F(CRouteTest, NarrowGroundAndTheBodySizeSetTheCorridorWidth)
{
    struct SCase
    {
        BYTE flagsSource;
        int nCodeDestination;
        float fSize;
        const char* pszLine;
    };
    const SCase cases[] = {
        {0, TEREPTIPUS_MEZO, 0.0f, "flSize: 0.000000 flS: 200.000000 flD: 200.000000 "},
        {MovementVertex::FLAG_BYPASS_ROAD, TEREPTIPUS_MEZO, 0.0f,
         "flSize: 0.000000 flS: 80.000000 flD: 200.000000 "},
        {0, TEREPTIPUS_VAROS, 0.0f, "flSize: 0.000000 flS: 200.000000 flD: 80.000000 "},
    };
    CRouteGraph graph;
    for (const SCase& c : cases)
    {
        SHaloCell* pSource = At(400, 2000);
        SHaloCell* pDestination = At(3600, 2000);
        pSource->flags = static_cast<BYTE>((pSource->flags & ~MovementVertex::MARK_BITS) | c.flagsSource);
        pDestination->SetGroundCode(c.nCodeDestination);
        SRoute route;
        graph.FindRoute(pSource, pDestination, route.pp, route.n, c.fSize);
        EXPECT_TRUE(Logged(std::string("FindRoute() ") + c.pszLine)) << c.pszLine;
    }

    // A wall 150 beside the straight way blocks it at width 200 and not at a size of 100.
    AddBox(1000, 2150, 3000, 2300, -1);
    At(400, 2000)->flags = 0;
    At(3600, 2000)->SetGroundCode(TEREPTIPUS_MEZO);
    SRoute wide;
    EXPECT_FALSE(graph.FindRoute(At(400, 2000), At(3600, 2000), wide.pp, wide.n, 0.0f));
    SRoute slim;
    EXPECT_TRUE(graph.FindRoute(At(400, 2000), At(3600, 2000), slim.pp, slim.n, 100.0f));
    EXPECT_EQ(slim.Text(), "3600,2000");
}

TEST_F(CRouteTest, EqualCostsKeepTheirOrderPastThirtyTwoOpenEntries)
{
    // Forty nodes on one cell beside a wall: every way through them costs the same, and the
    // search must take the first of them whatever the length of its open list.
    CByPassRoad* pRoad = new CByPassRoad(m_pNet.get());
    for (int i = 0; i < 40; ++i)
        pRoad->Insert(At(1500, 3700), -1);
    const int nRoad = static_cast<int>(pRoad->GetId());
    m_pNet->AddByPassRoad(std::unique_ptr<CByPassRoad>(pRoad));
    AddBox(1400, 0, 1600, 3000, nRoad);
    CRouteGraph graph;
    ASSERT_TRUE(graph.BuildGraph());
    ASSERT_EQ(graph.GetNodeCount(), 40);
    SRoute route;
    ASSERT_TRUE(graph.FindRoute(At(400, 2000), At(2600, 2000), route.pp, route.n, 0.0f));
    EXPECT_EQ(route.Text(), "1500,3700 2600,2000");
    EXPECT_TRUE(Logged("FindRoute() Route[0] N:0 x:1500 y:3700"));
}

TEST_F(CRouteTest, PartialRebuildJoinsNewRoadsBothWays)
{
    BuildTwoWalls();
    {
        CPathFinder finder; // makes and builds the graph
    }
    ASSERT_NE(gpRouteGraph, nullptr);
    CRouteGraph& graph = *gpRouteGraph;
    const int nEdges = graph.GetEdgeCount();
    EXPECT_EQ(gpObstacleRouteGraph, &graph);

    // A new block in the way over B's head, with a road above it; the obstacle set marks the
    // graph dirty once obstacles change.
    const int nRoadC = AddRoad({{2100, 3850}, {2500, 3850}, {2900, 3850}}, false);
    AddBox(2300, 3400, 2700, 3600, nRoadC);
    gpObstacleRouteGraph->MarkDirty();
    {
        CPathFinder finder;
    }
    EXPECT_FALSE(graph.NeedsRebuild());
    EXPECT_EQ(graph.GetNodeCount(), 13);
    EXPECT_EQ(graph.GetObstacleCount(), 3);
    EXPECT_TRUE(Logged(std::string("_ReBuildGraph()Add Obst: ") + std::to_string(nRoadC) + ", N: 3"));
    EXPECT_TRUE(Logged(std::string("_ReBuildGraph()O:3 N:13, E:") + std::to_string(graph.GetEdgeCount())));
    EXPECT_GT(graph.GetEdgeCount(), nEdges);
    const CEdgeMatrix& m = graph.GetEdgeMatrix();
    int nCrossEdges = 0;
    for (int k = 10; k < 13; ++k)
        for (int i = 0; i < 10; ++i)
        {
            EXPECT_EQ(m.Get(i, k), m.Get(k, i));
            nCrossEdges += m.Get(i, k) >= 0;
        }
    EXPECT_GT(nCrossEdges, 0);
    // A place seen only from C's road is reached over an edge from an old node to a new one,
    // and left over the same edge.
    SRoute there;
    ASSERT_TRUE(graph.FindRoute(At(400, 2000), At(2500, 3850), there.pp, there.n, 0.0f));
    EXPECT_EQ(there.Text(), "700,500 1500,500 2100,3850 2500,3850");
    SRoute back;
    ASSERT_TRUE(graph.FindRoute(At(2500, 3850), At(400, 2000), back.pp, back.n, 0.0f));
    EXPECT_EQ(back.Text(), "2100,3850 1500,500 700,500 400,2000");

    // Rebuilding again drops the added nodes before taking the roads in anew.
    graph.MarkDirty();
    ASSERT_TRUE(graph.RebuildIfDirty());
    EXPECT_EQ(graph.GetNodeCount(), 13);
    EXPECT_TRUE(Logged(std::string("_ReBuildGraph()delete Node:12 Obst: ") + std::to_string(nRoadC)));
}

TEST_F(CRouteTest, ModeThreeAsksForOneRebuild)
{
    BuildTwoWalls();
    {
        CPathFinder finder;
    }
    CRouteGraph& graph = *gpRouteGraph;
    EXPECT_EQ(graph.GetMode(), 2u);
    EXPECT_EQ(graph.SetMode(2), 2u);
    EXPECT_FALSE(graph.NeedsRebuild());
    EXPECT_EQ(graph.SetMode(3), 3u);
    EXPECT_TRUE(graph.NeedsRebuild());
    EXPECT_EQ(graph.SetMode(3), 3u);
    ASSERT_TRUE(graph.RebuildIfDirty());
    EXPECT_FALSE(graph.NeedsRebuild());
    EXPECT_EQ(graph.SetMode(3), 3u);
    EXPECT_FALSE(graph.NeedsRebuild());
    EXPECT_EQ(graph.SetMode(0), 0u);
}

} // namespace
