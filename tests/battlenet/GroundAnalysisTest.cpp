#include "system/battlenet/Halo.h"
#include "system/battlenet/NetStampMesh.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Numbers.h"
#include "system/foundation/math/Transcendental.h"
#include "tests/support/NetFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace
{

bool IsMarked(C_Halo& net, int c, int r)
{
    return (net.GetCellAtColRow(c, r)->flags & MovementVertex::FLAG_NEAR_UNIT_OBSTACLE) != 0;
}

// Spacing 25 with the mark distance 30 (no constant table): the next cell is near, the one
// after it is not, and a cell 20 units higher is not either.
TEST(GroundMarksTest, UnitObstacleMarksFollowDistanceAndHeight)
{
    C_Halo net;
    MakeRegularNet(net, 10, 10, 25.0f);
    SetCode(net, 4, 4, TEREPTIPUS_UNIT_AKADALY);
    net.GetCellAtColRow(4, 5)->height = 20;
    net.GetCellAtColRow(7, 7)->flags |= MovementVertex::FLAG_UNUSED_MARK | MovementVertex::FLAG_NEAR_UNIT_OBSTACLE;
    net.MarkCellsNearUnitObstacles();

    EXPECT_TRUE(IsMarked(net, 4, 4));
    EXPECT_TRUE(IsMarked(net, 5, 4));
    EXPECT_TRUE(IsMarked(net, 3, 4));
    EXPECT_TRUE(IsMarked(net, 4, 3));
    EXPECT_FALSE(IsMarked(net, 6, 4));
    EXPECT_FALSE(IsMarked(net, 5, 5)); // 35 units away diagonally
    EXPECT_FALSE(IsMarked(net, 4, 5)); // sqrt(25^2 + 20^2) = 32
    const BYTE nFlags = net.GetCellAtColRow(7, 7)->flags;
    EXPECT_EQ(nFlags & MovementVertex::MARK_BITS, 0);
    EXPECT_EQ(net.GetCellAtColRow(7, 7)->GetGroundCode(), TEREPTIPUS_MEZO);
    EXPECT_EQ(net.GetCellAtColRow(4, 4)->GetGroundCode(), TEREPTIPUS_UNIT_AKADALY);
}

TEST(GroundMarksTest, MarkDistanceComesFromTheConstantTable)
{
    CTempDir dir; // the table looks for its ini files here
    CConstArray constants;
    constants.SetIntByIndex(TEREP_UNITAKADALY_KITERJESZTO_FLAG_TAVOLSAGA, 60);
    gpConstArray = &constants;
    C_Halo net;
    MakeRegularNet(net, 10, 10, 25.0f);
    SetCode(net, 4, 4, TEREPTIPUS_UNIT_AKADALY);
    net.MarkCellsNearUnitObstacles();
    gpConstArray = nullptr;
    EXPECT_TRUE(IsMarked(net, 6, 4));
    EXPECT_TRUE(IsMarked(net, 2, 4));
    EXPECT_FALSE(IsMarked(net, 7, 4));
    EXPECT_FALSE(IsMarked(net, 6, 6)); // 70.7 units
}

TEST(GroundMarksTest, SpacingBelowOneUnitStillMarks)
{
    C_Halo net;
    MakeRegularNet(net, 12, 12, 1.0f);
    net.SetCellSpacing(0.5f, 0.25f);
    SetCode(net, 0, 0, TEREPTIPUS_UNIT_AKADALY);
    net.MarkCellsNearUnitObstacles();
    // The window is d / 1 cells wide; the cells themselves lie one unit apart.
    EXPECT_TRUE(IsMarked(net, 11, 0));
    EXPECT_TRUE(IsMarked(net, 0, 11));
    EXPECT_TRUE(IsMarked(net, 11, 11));
}

TEST(GroundBlockTest, BlockedGroundAroundACell)
{
    C_Halo net;
    MakeRegularNet(net, 5, 5, 100.0f);
    // Around cell 0 only cells 0, 1, 5 and 6 count.
    SetCode(net, 2, 0, TEREPTIPUS_FORM_AKADALY);
    SetCode(net, 0, 2, TEREPTIPUS_FORM_AKADALY);
    SetCode(net, 4, 4, TEREPTIPUS_FORM_AKADALY);
    EXPECT_FALSE(net.HasFormObstacleAround(0));
    EXPECT_TRUE(net.HasFormObstacleAround(6));
    EXPECT_TRUE(net.HasFormObstacleAround(24));
    EXPECT_FALSE(net.HasFormObstacleAround(25));
    EXPECT_FALSE(net.HasFormObstacleAround(-1));
    SetCode(net, 1, 1, TEREPTIPUS_FORM_AKADALY);
    EXPECT_TRUE(net.HasFormObstacleAround(0));

    // A corner has two edge neighbours.
    EXPECT_TRUE(net.HasOpenNeighbour(0));
    SetCode(net, 1, 0, TEREPTIPUS_FORM_AKADALY);
    EXPECT_TRUE(net.HasOpenNeighbour(0));
    SetCode(net, 0, 1, TEREPTIPUS_FORM_AKADALY);
    EXPECT_FALSE(net.HasOpenNeighbour(0));
    // Diagonals do not count: cell 6 is blocked round its edges only partly.
    EXPECT_TRUE(net.HasOpenNeighbour(6));
    EXPECT_FALSE(net.HasOpenNeighbour(99));
}

TEST(GroundBlockTest, ObstacleRays)
{
    C_Halo net;
    MakeRegularNet(net, 20, 20, 50.0f);
    // The 0-degree ray runs along +y: blocked ground 300 units above cell (5, 5).
    SetCode(net, 5, 11, TEREPTIPUS_FORM_AKADALY);
    MovementVertex* pCell = net.GetCellAtColRow(5, 5);
    EXPECT_FALSE(net.IsFormObstacleWithin(pCell, 300));
    EXPECT_TRUE(net.IsFormObstacleWithin(pCell, 301));
    EXPECT_FALSE(net.IsFormObstacleWithin(pCell, 100));
    EXPECT_FALSE(net.IsFormObstacleWithin(nullptr, 1000));
    EXPECT_TRUE(net.IsFormObstacleNear(VECTOR(250.9f, 250.9f, 0.0f), 400));
    EXPECT_FALSE(net.IsFormObstacleNear(VECTOR(-5000.0f, 0.0f, 0.0f), 400));
    // Ray 36 degrees: 200 along it reaches (5 + 117.6 / 50, 5 + 161.8 / 50) = cell (7, 8).
    SetCode(net, 5, 11, TEREPTIPUS_MEZO);
    SetCode(net, 7, 8, TEREPTIPUS_FORM_AKADALY);
    EXPECT_FALSE(net.IsFormObstacleWithin(pCell, 200));
    EXPECT_TRUE(net.IsFormObstacleWithin(pCell, 250));
}

// Every one of the ten rays finds blocked ground at its third step and none before it.
TEST(GroundBlockTest, EachRayFindsBlockedGroundAtItsThirdStep)
{
    C_Halo net;
    MakeRegularNet(net, 30, 30, 50.0f);
    MovementVertex* pCell = net.GetCellAtColRow(15, 15);
    for (int nDegrees = 0; nDegrees < 360; nDegrees += 36)
    {
        const float fAngle = static_cast<float>(nDegrees) * DEGREES_TO_RADIANS;
        const float x = static_cast<float>(pCell->x) + 300.0f * SimMath::sin(fAngle);
        const float y = static_cast<float>(pCell->y) + 300.0f * SimMath::cos(fAngle);
        int nIndex = 0;
        ASSERT_TRUE(net.GetCellIndex(nIndex, x, y)) << nDegrees;
        net.GetCells()[nIndex].SetGroundCode(TEREPTIPUS_FORM_AKADALY);
        EXPECT_FALSE(net.IsFormObstacleWithin(pCell, 300)) << nDegrees;
        EXPECT_TRUE(net.IsFormObstacleWithin(pCell, 301)) << nDegrees;
        net.GetCells()[nIndex].SetGroundCode(TEREPTIPUS_MEZO);
    }
    EXPECT_FALSE(net.IsFormObstacleWithin(pCell, 1000));
}

// A flat square slab at height 50 over world x, y in [0, 200] in model space.
CNetStampMesh Slab(float fHeight)
{
    CNetStampMesh mesh;
    mesh.AddVertex(VECTOR(0, 0, fHeight));
    mesh.AddVertex(VECTOR(200, 0, fHeight));
    mesh.AddVertex(VECTOR(200, 200, fHeight));
    mesh.AddVertex(VECTOR(0, 200, fHeight));
    mesh.AddTriangle(0, 1, 2);
    mesh.AddTriangle(0, 2, 3);
    return mesh;
}

D3DXMATRIX Translation(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

TEST(GroundStampTest, RaisesCellsUnderTheSelectedCastsOnly)
{
    C_Halo net;
    MakeRegularNet(net, 20, 20, 50.0f);
    net.GetCellAtColRow(12, 12)->height = 80;
    CNetStampMesh mesh = Slab(50.0f);
    mesh.AddCast(Translation(500, 500, 0), VECTOR(1, 1, 1));
    mesh.AddCast(Translation(0, 0, 10), VECTOR(1, 1, 1));
    AArray<int> aCasts;
    aCasts.Add(0);
    net.ApplyObjectToCells(&mesh, aCasts, true, TEREPTIPUS_VAROS);
    EXPECT_FALSE(mesh.IsLocked());

    // Under the slab: raised to 50 and made town; the cell already higher keeps its height.
    EXPECT_EQ(net.GetCellAtColRow(10, 10)->height, 50);
    EXPECT_EQ(net.GetCellAtColRow(14, 14)->height, 50);
    EXPECT_EQ(net.GetCellAtColRow(11, 13)->GetGroundCode(), TEREPTIPUS_VAROS);
    EXPECT_EQ(net.GetCellAtColRow(12, 12)->height, 80);
    EXPECT_EQ(net.GetCellAtColRow(12, 12)->GetGroundCode(), TEREPTIPUS_VAROS);
    // Beside it, and under the cast that was not selected, nothing changes.
    EXPECT_EQ(net.GetCellAtColRow(15, 10)->height, 0);
    EXPECT_EQ(net.GetCellAtColRow(9, 12)->GetGroundCode(), TEREPTIPUS_MEZO);
    EXPECT_EQ(net.GetCellAtColRow(2, 2)->height, 0);

    // A lower stamp never lowers, and leaves the code alone when not asked.
    CNetStampMesh low = Slab(20.0f);
    low.AddCast(Translation(500, 500, 0), VECTOR(1, 1, 1));
    net.ApplyObjectToCells(&low, aCasts, false, TEREPTIPUS_FOLDUT);
    EXPECT_EQ(net.GetCellAtColRow(10, 10)->height, 50);
    EXPECT_EQ(net.GetCellAtColRow(10, 10)->GetGroundCode(), TEREPTIPUS_VAROS);
}

TEST(GroundStampTest, EmptyCastListAndBadObjectsChangeNothing)
{
    C_Halo net;
    MakeRegularNet(net, 20, 20, 50.0f);
    CNetStampMesh mesh = Slab(50.0f);
    mesh.AddCast(Translation(0, 0, 0), VECTOR(1, 1, 1));
    net.ApplyObjectToCells(&mesh, AArray<int>(), true, TEREPTIPUS_VAROS);
    net.ApplyObjectToCells(nullptr, AArray<int>(), true, TEREPTIPUS_VAROS);

    // Faces that name vertices past the buffer are skipped.
    CNetStampMesh broken;
    broken.AddVertex(VECTOR(0, 0, 40));
    broken.AddVertex(VECTOR(400, 0, 40));
    broken.AddVertex(VECTOR(0, 400, 40));
    broken.AddTriangle(0, 7, 9);
    broken.AddTriangle(3, 1, 2);
    broken.AddCast(Translation(0, 0, 0), VECTOR(1, 1, 1));
    AArray<int> aCasts;
    aCasts.Add(0);
    aCasts.Add(5);
    net.ApplyObjectToCells(&broken, aCasts, true, TEREPTIPUS_VAROS);
    for (int i = 0; i < net.GetCellCount(); ++i)
    {
        EXPECT_EQ(net.GetCellByIndex(i)->height, 0);
        EXPECT_EQ(net.GetCellByIndex(i)->GetGroundCode(), TEREPTIPUS_MEZO);
    }
}

} // namespace
