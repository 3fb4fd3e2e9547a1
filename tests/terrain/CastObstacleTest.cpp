// Obstacle outlines made from placed objects, and the rock obstacles a battle builds from them.

#include "system/battlenet/Halo.h"
#include "system/battlenet/Rock.h"
#include "system/foundation/math/Geometry.h"
#include "tests/terrain/TerrainFixtures.h"

#include <algorithm>

namespace
{
// Fixture with a flat net and a terrain attached to it. The four corners are numbered along x
// first and span 0 to 1000 on both axes, which decides below whether a cast counts as on or off
// the net.
class CastObstacles : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        net.CreateCells(2, 2);
        net.SetCorner(0, VECTOR(0, 0, 0));
        net.SetCorner(1, VECTOR(1000, 0, 0));
        net.SetCorner(2, VECTOR(0, 1000, 0));
        net.SetCorner(3, VECTOR(1000, 1000, 0));
        terrain.SetNet(&net);
    }

    // The extent of an outline.
    static D3DXVECTOR4 Extent(const AArray<D3DXVECTOR2>& a)
    {
        // Starts from the first point, so the outline must not be empty; callers assert its count
        // first. x and y hold the minimum, z and w the maximum.
        D3DXVECTOR4 e(a[0].x, a[0].y, a[0].x, a[0].y);
        for (const D3DXVECTOR2& p : a)
            e = D3DXVECTOR4(std::min(e.x, p.x), std::min(e.y, p.y), std::max(e.z, p.x), std::max(e.w, p.y));
        return e;
    }

    // Declared before the terrain, which is given its address, so it is destroyed after it.
    C_Halo net;
    CTerrain terrain;
};
} // namespace

TEST_F(CastObstacles, BoxOutlineWidensTheNarrowSideAndKeepsASquare)
{
    struct SCase
    {
        float w, d;
        // For 100 x 40 the widened depth of 80 reaches 40 to each side of the cast, so y runs from
        // 460 to 540 while x keeps 450 to 550.
        D3DXVECTOR4 extent; // min x, min y, max x, max y around a cast at (500, 500)
    } cases[] = {
        {100, 40, {450, 460, 550, 540}}, // 100 x 40 becomes 100 x 80
        {40, 100, {460, 450, 540, 550}}, // 40 x 100 becomes 80 x 100
        {40, 40, {480, 480, 520, 520}},  // square: unchanged
    };
    for (const SCase& c : cases)
    {
        auto* pObject = new CTerrainMesh();
        terrain.AddMesh(pObject);
        pObject->Attach(MakeBoxModel(c.w, c.d, 30));
        STerrainMeshCastInfo* pCast = PlaceCast(*pObject, 500, 500);
        const AArray<D3DXVECTOR2> outline = pObject->MakeBoxObstacleOutline(pCast);
        ASSERT_EQ(outline.GetCount(), 4);
        EXPECT_EQ(Extent(outline), c.extent) << c.w << " x " << c.d;
        // Corner order: (min, min), (min, max), (max, max), (max, min).
        EXPECT_EQ(outline[0], D3DXVECTOR2(c.extent.x, c.extent.y));
        EXPECT_EQ(outline[1], D3DXVECTOR2(c.extent.x, c.extent.w));
        EXPECT_EQ(outline[2], D3DXVECTOR2(c.extent.z, c.extent.w));
    }
}

TEST_F(CastObstacles, BoxOutlineFollowsTheCastAndIsDroppedOffTheNetOrWhenShattered)
{
    auto* pObject = new CTerrainMesh();
    terrain.AddMesh(pObject);
    pObject->Attach(MakeBoxModel(40, 40, 30));
    STerrainMeshCastInfo* pTurned = PlaceCast(*pObject, 200, 200);
    pObject->RotateToCast(D3DXVECTOR3(0, 0, PI / 4), 0);
    const AArray<D3DXVECTOR2> turned = pObject->MakeBoxObstacleOutline(pTurned);
    ASSERT_EQ(turned.GetCount(), 4);
    // A 40 square turned by 45 degrees spans its diagonal, about 56.57, so the outline carries the
    // cast's rotation.
    EXPECT_NEAR(Extent(turned).z - Extent(turned).x, 40.0f * std::sqrt(2.0f), 1e-3f);

    STerrainMeshCastInfo* pOff = PlaceCast(*pObject, 2000, 2000);
    EXPECT_EQ(pObject->MakeBoxObstacleOutline(pOff).GetCount(), 0);
    // The centre is past the net's limit of 1000, but the box spans 990 to 1030 in x, so the
    // outline is kept.
    STerrainMeshCastInfo* pEdge = PlaceCast(*pObject, 1010, 500); // one corner still on the net
    EXPECT_EQ(pObject->MakeBoxObstacleOutline(pEdge).GetCount(), 4);
    // The same cast gave four points just before, so the state alone accounts for the empty
    // outline.
    pEdge->m_nState = STerrainMeshCastInfo::STATE_SHATTERED;
    EXPECT_EQ(pObject->MakeBoxObstacleOutline(pEdge).GetCount(), 0);

    // Only casts with an outline give obstacles.
    const AArray<CObstacle> obstacles = pObject->GenerateBoxObstacles();
    // Of the three casts one is off the net and one shattered, which leaves the turned one.
    ASSERT_EQ(obstacles.GetCount(), 1);
    EXPECT_EQ(obstacles[0].GetCast(), pTurned);
}

TEST_F(CastObstacles, ManualOutlineTakesEveryOtherVertexMovedByTheCast)
{
    auto* pObject = new CTerrainMesh();
    terrain.AddMesh(pObject);
    pObject->Attach(MakeBoxModel(100, 40, 30));
    STerrainMeshCastInfo* pCast = PlaceCast(*pObject, 300, 100);
    pCast->m_nObstacleGroup = 9;
    // With the scale applied, x would run from 200 to 400 instead of 250 to 350.
    pObject->ScaleToCast(D3DXVECTOR3(2, 2, 2), 0); // scale is not applied to these outlines
    const AArray<D3DXVECTOR2> outline = pObject->MakeManualObstacleOutline(pCast);
    // 10 vertices: 5 points, the last the centre pair of the fixture.
    ASSERT_EQ(outline.GetCount(), 5);
    EXPECT_EQ(outline[0], D3DXVECTOR2(250, 80));
    EXPECT_EQ(outline[1], D3DXVECTOR2(250, 120));
    EXPECT_EQ(outline[2], D3DXVECTOR2(350, 120));
    const AArray<CObstacle> obstacles = pObject->GenerateManualObstacles();
    ASSERT_EQ(obstacles.GetCount(), 1);
    // The cast's obstacle group comes back as the obstacle's road id.
    EXPECT_EQ(obstacles[0].GetRoadId(), 9);
}

TEST_F(CastObstacles, ShatteredRockLeavesTheSetAfterItsDelayAndTheRocksAreBuiltOnce)
{
    // The rock set reaches the placed casts through this global, so it is set before the updates
    // that build from it.
    gpObstacleCastSource = &terrain;
    auto* pRocks = new CTerrainMesh();
    terrain.AddMesh(pRocks);
    pRocks->Attach(MakeBoxModel(40, 40, 30));
    pRocks->SetRock(true);
    STerrainMeshCastInfo* pHit = PlaceCast(*pRocks, 200, 200);
    PlaceCast(*pRocks, 600, 600);
    // Not marked as rock, so its cast must stay out of the built set.
    auto* pHouse = new CTerrainMesh();
    terrain.AddMesh(pHouse);
    pHouse->Attach(MakeBoxModel(40, 40, 30));
    PlaceCast(*pHouse, 400, 400);

    CRock rock;
    // Gives the set an entry beforehand, to show that building replaces what was there.
    CObstacle dynamic;
    dynamic.SetDynamic(true);
    rock.AddObstacle(dynamic);
    pHit->m_nState = STerrainMeshCastInfo::STATE_SHATTERED;
    rock.ScheduleRemoval(pHit, CRock::SHATTER_REMOVAL_DELAY);
    // The removal falls due in the fifteenth update of 1000: after fourteen nothing is built yet,
    // and the next one builds the rocks.
    for (int i = 0; i < 14; ++i)
        rock.Update(1000);
    EXPECT_FALSE(rock.AreRockObstaclesBuilt());
    rock.Update(1000);
    EXPECT_TRUE(rock.AreRockObstaclesBuilt());
    // The dynamic obstacle is gone; the unshattered rock is in, out of the line tests.
    ASSERT_EQ(rock.GetObstacleCount(), 1);
    // Cast 0 was shattered before the build, so the one obstacle belongs to cast 1.
    EXPECT_EQ(rock.GetObstacle(0).GetCast(), pRocks->GetCast(1));
    EXPECT_FALSE(rock.GetObstacle(0).IsLineTest());

    // The terrain answers for its casts.
    int nObject = 0, nCast = 0;
    EXPECT_TRUE(terrain.FindCastIndexes(pRocks->GetCast(1), nObject, nCast));
    EXPECT_EQ(nObject, 0);
    EXPECT_EQ(nCast, 1);
    // The object index comes first, in the order of AddMesh, then the cast index; the terrain
    // holds two objects, so index 2 gives null.
    EXPECT_EQ(terrain.GetCastAt(1, 0), pHouse->GetCast(0));
    EXPECT_EQ(terrain.GetCastAt(2, 0), nullptr);
    const VECTOR vCentre = terrain.GetCastCentre(pHouse->GetCast(0));
    // The height of 15 is half the box's 30, added to the cast's ground position.
    EXPECT_EQ(vCentre, VECTOR(400, 400, 15));
    // The global outlives this test's terrain, so it is cleared before the fixture goes.
    gpObstacleCastSource = nullptr;
}
