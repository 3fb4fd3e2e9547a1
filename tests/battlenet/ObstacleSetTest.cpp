// The battle's obstacle set: line and corridor tests, delayed removal of a shattered object's
// obstacles and the rebuilding of the roads around the rocks that are left.

#include "physics/PhysicsHandler.h"
#include "system/battlenet/Rock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// The obstacles only point to casts; tests give them addresses of their own.
STerrainMeshCastInfo* CastAddress(int& n)
{
    return reinterpret_cast<STerrainMeshCastInfo*>(&n);
}

CObstacle Box(float x0, float y0, float x1, float y1, int nRoadId = -1)
{
    AArray<D3DXVECTOR2> a;
    a.Add(D3DXVECTOR2(x0, y0));
    a.Add(D3DXVECTOR2(x0, y1));
    a.Add(D3DXVECTOR2(x1, y1));
    a.Add(D3DXVECTOR2(x1, y0));
    CObstacle o;
    o.SetOutline(a);
    o.SetRoadId(nRoadId);
    return o;
}

// Records what the set asks of the net; each removed road id comes back as the obstacle had it.
class CRecordingNet : public IObstacleNet
{
public:
    std::vector<std::string> calls;

    void AddObstacle(CObstacle& o, bool bSkip) override
    {
        calls.push_back("add " + std::to_string(o.GetRoadId()) + (bSkip ? " skip" : ""));
    }
    void AddObstacles(AArray<CObstacle>& a, bool bSkip) override
    {
        calls.push_back("add list " + std::to_string(a.GetCount()) + (bSkip ? " skip" : ""));
        for (CObstacle& o : a)
            o.SetRoadId(100);
    }
    int RemoveObstacle(const CObstacle& o) override
    {
        calls.push_back("remove " + std::to_string(o.GetRoadId()));
        return o.GetRoadId();
    }
    float GetHeightClamped(float, float) const override { return 0.0f; }
    void GetExtent(VECTOR& vMin, VECTOR& vMax) const override
    {
        vMin = VECTOR(0, 0, 0);
        vMax = VECTOR(1000, 1000, 0);
    }
};

class CRockCasts : public IObstacleCastSource
{
public:
    int aSlots[3]{};
    STerrainMeshCastInfo* const rockA = CastAddress(aSlots[0]);
    STerrainMeshCastInfo* const rockB = CastAddress(aSlots[1]);
    STerrainMeshCastInfo* const house = CastAddress(aSlots[2]);
    int nBuilds = 0;

    bool CastHasEnemyObjects(const STerrainMeshCastInfo*) const override { return false; }
    bool IsRockCast(const STerrainMeshCastInfo* p) const override { return p == rockA || p == rockB; }
    VECTOR GetCastCentre(const STerrainMeshCastInfo*) const override { return VECTOR(); }
    bool FindCastIndexes(const STerrainMeshCastInfo*, int& a, int& b) const override
    {
        a = b = -1;
        return false;
    }
    STerrainMeshCastInfo* GetCastAt(int, int) const override { return nullptr; }
    void BuildRockObstacles(CRock& rock) override
    {
        ++nBuilds;
        rock.RemoveDynamicObstacles();
        rock.SetRockObstaclesBuilt(true);
    }
};

class CRouteGraph : public IObstacleRouteGraph
{
public:
    int nDirty = 0;
    void MarkDirty() override { ++nDirty; }
};

class ObstacleSet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gpObstacleNet = &net;
        gpObstacleCastSource = &casts;
        gpObstacleRouteGraph = &graph;
    }
    void TearDown() override
    {
        gpObstacleNet = nullptr;
        gpObstacleCastSource = nullptr;
        gpObstacleRouteGraph = nullptr;
        gpPhysicsHandler = nullptr;
    }

    CRock rock;
    CRecordingNet net;
    CRockCasts casts;
    CRouteGraph graph;
};
} // namespace

TEST_F(ObstacleSet, NearestHitGivesTheClosestCrossingAndItsRoad)
{
    rock.AddObstacle(Box(40, -10, 50, 10, 7));
    rock.AddObstacle(Box(20, -10, 30, 10, 3));
    CObstacle ignored = Box(5, -10, 10, 10, 9);
    ignored.SetLineTest(false);
    rock.AddObstacle(ignored);

    const VECTOR a(0, 0, 0), b(100, 0, 0);
    int nRoad = 0;
    float fDistance = 0;
    ASSERT_TRUE(rock.FindNearestHit(&a, &b, &nRoad, &fDistance));
    EXPECT_EQ(nRoad, 3);
    EXPECT_FLOAT_EQ(fDistance, 20.0f);

    // Only the obstacles of one road.
    ASSERT_TRUE(rock.FindNearestHitOfRoad(&a, &b, 7, &fDistance));
    EXPECT_FLOAT_EQ(fDistance, 40.0f);
    EXPECT_FALSE(rock.FindNearestHitOfRoad(&a, &b, 9, &fDistance));

    // A segment that ends before the first obstacle misses.
    const VECTOR shortEnd(15, 0, 0);
    EXPECT_FALSE(rock.FindNearestHit(&a, &shortEnd, &nRoad, &fDistance));
    EXPECT_EQ(nRoad, -1);
    EXPECT_EQ(fDistance, CRock::NO_HIT_DISTANCE);

    // A missing point: no hit, road -1 and distance 0.
    nRoad = 5;
    fDistance = 5;
    EXPECT_FALSE(rock.FindNearestHit(nullptr, &b, &nRoad, &fDistance));
    EXPECT_EQ(nRoad, -1);
    EXPECT_EQ(fDistance, 0.0f);
}

TEST_F(ObstacleSet, TouchingAnEdgeAtTheVeryEndIsNoHit)
{
    rock.AddObstacle(Box(10, -10, 20, 10));
    const VECTOR a(0, 0, 0);
    struct SCase
    {
        VECTOR b;
        bool bHit;
    } cases[] = {
        {{10.00002f, 0, 0}, false}, // ends on the edge, within the tolerance
        {{10.0f, 0, 0}, false},
        {{10.01f, 0, 0}, true},
        {{9.99f, 0, 0}, false},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(rock.FindNearestHit(&a, &c.b, nullptr, nullptr), c.bHit) << c.b.x;
        EXPECT_EQ(rock.HitsBefore(a, c.b), c.bHit) << c.b.x;
    }
}

TEST_F(ObstacleSet, CorridorOfWidthTenTestsTheCentreAndOneLineEachSide)
{
    // The corridor runs along x from 0 to 100; a thin wall crosses only one line at a time.
    struct SCase
    {
        float y0, y1;
        bool bBlocked;
    } cases[] = {
        {-1, 1, true},        // the centre line
        {9, 11, true},        // the line at +10
        {-11, -9, true},      // the line at -10
        {3, 7, false},        // between the lines: not seen
        {11, 15, false},      // outside the corridor
    };
    for (const SCase& c : cases)
    {
        CRock local;
        local.AddObstacle(Box(50, c.y0, 51, c.y1));
        const VECTOR a(0, 0, 0), b(100, 0, 0);
        EXPECT_EQ(local.TestCorridor(a, b, 10.0f), c.bBlocked) << c.y0;
        // Width 0 tests the centre line alone.
        EXPECT_EQ(local.TestCorridor(a, b, 0.0f), c.y0 < 0 && c.y1 > 0) << c.y0;
        EXPECT_EQ(local.TestLine(&a, &b, nullptr, 10.0f, 0.0f, false), c.bBlocked) << c.y0;
    }
    // A corridor of no length has no sides.
    CRock local;
    local.AddObstacle(Box(-5, 5, 5, 15));
    const VECTOR p(0, 0, 0);
    EXPECT_FALSE(local.TestCorridor(p, p, 10.0f));
}

TEST_F(ObstacleSet, LineWithHitRecordKeepsTheNearestObstacleOfAllThreeLines)
{
    rock.AddObstacle(Box(60, -1, 61, 1, 1));   // centre line, far
    rock.AddObstacle(Box(50, 18, 51, 22, 2));  // the + side (10 at a, 30 at b) at x = 50
    rock.AddObstacle(Box(80, -40, 81, -20, 3)); // the - side near b
    const VECTOR a(0, 0, 0), b(100, 0, 0);

    int nRoad = -1;
    EXPECT_TRUE(rock.TestLine(&a, &b, &nRoad, 10.0f, 30.0f, false));
    EXPECT_EQ(nRoad, 2);

    // Only the centre line when both widths are 0.
    nRoad = -1;
    EXPECT_TRUE(rock.TestLine(&a, &b, &nRoad, 0.0f, 0.0f, false));
    EXPECT_EQ(nRoad, 1);

    // Per road: every test is made against the named road only.
    nRoad = 3;
    EXPECT_TRUE(rock.TestLine(&a, &b, &nRoad, 10.0f, 30.0f, true));
    EXPECT_EQ(nRoad, 3);
    nRoad = 4;
    EXPECT_FALSE(rock.TestLine(&a, &b, &nRoad, 10.0f, 30.0f, true));
    EXPECT_EQ(nRoad, 4);

    EXPECT_FALSE(rock.TestLine(nullptr, &b, &nRoad, 10.0f, 30.0f, false));
}

TEST_F(ObstacleSet, RemovalAfterFifteenSecondsHappensOnTheFifteenthUpdate)
{
    CObstacle a = Box(0, 0, 10, 10, 5);
    a.SetCast(casts.house);
    rock.AddObstacle(a);
    rock.ScheduleRemoval(casts.house, CRock::SHATTER_REMOVAL_DELAY);
    for (int i = 1; i < 15; ++i)
    {
        rock.Update(1000);
        ASSERT_EQ(rock.GetObstacleCount(), 1) << i;
    }
    rock.Update(1000);
    EXPECT_EQ(rock.GetObstacleCount(), 0);
    EXPECT_EQ(rock.GetRemovalCount(), 0);
    EXPECT_EQ(graph.nDirty, 1);
    EXPECT_EQ(casts.nBuilds, 1);
    EXPECT_TRUE(rock.AreRockObstaclesBuilt());

    // The rock obstacles are built once only.
    rock.ScheduleRemoval(casts.house, 0);
    rock.Update(1000);
    EXPECT_EQ(casts.nBuilds, 1);
}

TEST_F(ObstacleSet, WhilePhysicsRunsItsStepTimeCountsTheRemovalDown)
{
    // A long frame is stepped as 50 ms of physics, and that is what the timers count.
    CPhysicsHandler physics;
    ASSERT_TRUE(physics.Init());
    physics.Step(5000);
    ASSERT_EQ(physics.GetLastStepTime(), 50);
    gpPhysicsHandler = &physics;
    CObstacle a = Box(0, 0, 10, 10, 5);
    a.SetCast(casts.house);
    rock.AddObstacle(a);
    rock.ScheduleRemoval(casts.house, 150);
    rock.Update(1);
    rock.Update(1);
    EXPECT_EQ(rock.GetObstacleCount(), 1);
    rock.Update(1);
    EXPECT_EQ(rock.GetObstacleCount(), 0);
}

TEST_F(ObstacleSet, RemovedRockRebuildsTheRoadAroundTheRocksThatSharedIt)
{
    CObstacle shattered = Box(0, 0, 10, 10, 8);
    shattered.SetCast(casts.rockA);
    CObstacle neighbour = Box(20, 0, 30, 10, 8);
    neighbour.SetCast(casts.rockB);
    CObstacle other = Box(50, 0, 60, 10, 9);
    other.SetCast(casts.rockB);
    CObstacle roadOutline = Box(-5, -5, 35, 15, 8);
    roadOutline.SetGenerated(true);
    CObstacle otherRoad = Box(45, -5, 65, 15, 9);
    otherRoad.SetGenerated(true);
    CObstacle house = Box(80, 0, 90, 10, 8);
    house.SetCast(casts.house);
    for (const CObstacle* p : {&shattered, &neighbour, &other, &roadOutline, &otherRoad, &house})
        rock.AddObstacle(*p);

    rock.RemoveObstaclesOfCast(casts.rockA);
    // Gone: the rock and the outline of its road; re-added: the other rock of road 8 only.
    EXPECT_EQ(net.calls, (std::vector<std::string>{"remove 8", "add 8"}));
    ASSERT_EQ(rock.GetObstacleCount(), 4);
    EXPECT_TRUE(rock.GetObstacle(0) == neighbour);
    EXPECT_TRUE(rock.GetObstacle(1) == other);
    EXPECT_TRUE(rock.GetObstacle(2) == otherRoad);
    EXPECT_TRUE(rock.GetObstacle(3) == house);
    EXPECT_EQ(graph.nDirty, 1);
}

TEST_F(ObstacleSet, RockObstaclesGoToTheNetAndDynamicOnesCanBeDropped)
{
    CObstacle dynamic = Box(0, 0, 1, 1);
    dynamic.SetDynamic(true);
    rock.AddObstacle(dynamic);
    rock.AddObstacle(Box(5, 5, 6, 6, 2));
    rock.RemoveDynamicObstacles();
    ASSERT_EQ(rock.GetObstacleCount(), 1);
    EXPECT_EQ(rock.GetObstacle(0).GetRoadId(), 2);

    AArray<CObstacle> list;
    list.Add(Box(10, 10, 20, 20));
    list.Add(Box(30, 10, 40, 20));
    rock.AddRockObstacles(list);
    EXPECT_EQ(net.calls, (std::vector<std::string>{"add list 2"}));
    // The set keeps the obstacles as the net left them, with their road ids.
    ASSERT_EQ(rock.GetObstacleCount(), 3);
    EXPECT_EQ(rock.GetObstacle(2).GetRoadId(), 100);
}

TEST_F(ObstacleSet, CellTestsUseTheCellsPositions)
{
    rock.AddObstacle(Box(40, 15, 41, 25, 6));
    MovementVertex a, b;
    a.x = 0;
    a.y = 0;
    b.x = 100;
    b.y = 0;
    b.height = 50;
    EXPECT_FALSE(rock.TestLine(&a, &b, nullptr, 10.0f, 10.0f, false));
    EXPECT_TRUE(rock.TestLine(&a, &b, nullptr, 20.0f, 20.0f, false));
    EXPECT_TRUE(rock.TestCorridor(&a, &b, 20.0f));
    EXPECT_FALSE(rock.TestCorridor(&a, nullptr, 20.0f));
    EXPECT_FALSE(rock.TestLine(nullptr, &b, nullptr, 20.0f, 20.0f, false));

    int nRoad = -1;
    float fDistance = 0.0f;
    b.y = 40;
    EXPECT_TRUE(rock.TestCellLine(&a, &b, nRoad, fDistance, false));
    EXPECT_EQ(nRoad, 6);
    EXPECT_NEAR(fDistance, std::sqrt(40.0f * 40.0f + 16.0f * 16.0f), 1e-3f);
}
