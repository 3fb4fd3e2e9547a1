// The visibility tree: its shape, where entries go, and what a pass shows, hides and counts.

#include "engine/terrain/OctTree.h"
#include "tests/terrain/TerrainFixtures.h"

namespace
{
class OctTree : public SceneTest
{
protected:
    CTerrainMesh object;

    void SetUp() override
    {
        SceneTest::SetUp();
        object.Attach(MakeBoxModel(10, 10, 10));
    }
};
} // namespace

TEST_F(OctTree, DepthFourHas341NodesSplitInTheGroundPlane)
{
    COctTreeSegment root(D3DXVECTOR3(0, 0, -500), D3DXVECTOR3(1600, 800, 500), COctTreeSegment::MAP_DEPTH);
    // Each node has four children, so four levels below the root give 1 + 4 + 16 + 64 + 256 = 341.
    EXPECT_EQ(root.CountNodes(), 341);
    // Child 1 is the upper x half and child 3 the upper half in both x and y. Here the splits are
    // at x 800 and y 400, while z keeps the full -500 to 500.
    const COctTreeSegment& child = *root.GetChild(3);
    EXPECT_EQ(child.GetCorner(0), D3DXVECTOR3(800, 400, -500));
    EXPECT_EQ(child.GetCorner(7), D3DXVECTOR3(1600, 800, 500));
    EXPECT_EQ(root.GetChild(1)->GetCorner(0), D3DXVECTOR3(800, 0, -500));
    EXPECT_EQ(child.GetDepth(), 1);
    EXPECT_EQ(child.GetChild(0)->GetChild(0)->GetChild(0)->GetChildCount(), 0);
}

TEST_F(OctTree, EntriesGoToTheDeepestNodeThatHoldsThem)
{
    // Four halvings of 1600 make leaves 100 wide, so a cast at (50, 50) sits in the middle of the
    // first one. The root splits at 800, so a cast centred there fits no child and stays in the
    // root.
    COctTreeSegment root(D3DXVECTOR3(0, 0, -500), D3DXVECTOR3(1600, 1600, 500), 4);
    STerrainMeshCastInfo* pSmall = PlaceCast(object, 50, 50);     // inside one leaf
    STerrainMeshCastInfo* pStraddling = PlaceCast(object, 800, 300); // across the first split
    STerrainMeshCastInfo* pOutside = PlaceCast(object, 5000, 0);
    auto* pSmallEntry = new COctTreeObjectTerrainMeshCast(pSmall);
    auto* pStraddlingEntry = new COctTreeObjectTerrainMeshCast(pStraddling);
    ASSERT_TRUE(root.Add(pSmallEntry));
    ASSERT_TRUE(root.Add(pStraddlingEntry));
    EXPECT_EQ(pSmallEntry->GetSegment()->GetDepth(), 4);
    EXPECT_EQ(pStraddlingEntry->GetSegment(), &root);

    // This entry can live on the stack because Add refuses it, and a refused entry is not kept by
    // the tree.
    COctTreeObjectTerrainMeshCast outside(pOutside);
    EXPECT_FALSE(root.Add(&outside));
    EXPECT_EQ(outside.GetSegment(), nullptr);
    // A cast bigger than the whole box is refused too.
    object.ScaleToCast(D3DXVECTOR3(500, 1, 1), 2);
    // Index 2 is the third cast placed, pOutside. It is moved to the middle of the box so that
    // only its size can cause the refusal.
    object.MoveToCast(D3DXVECTOR3(800, 800, 0), 2);
    EXPECT_FALSE(root.Add(&outside));

    EXPECT_TRUE(root.Remove(pSmallEntry));
    EXPECT_EQ(pSmallEntry->GetSegment(), nullptr);
    EXPECT_FALSE(root.Remove(pSmallEntry));
    // A removed entry belongs to the caller again, so it is deleted here; the straddling one stays
    // with the tree.
    delete pSmallEntry;
}

TEST_F(OctTree, PassHidesRegionsOutsideTheViewAndShowsWholeVisibleRegions)
{
    // Camera high above the middle of the left half, looking straight down.
    camera.SetEye(400, 800, 3000);
    // The half unit in y keeps the view direction off the exact vertical. A look-at matrix has no
    // defined side axis when the direction is parallel to its up vector.
    camera.SetLookAt(400, 800.5f, 0);
    camera.UpdateMatrices();
    COctTreeSegment root(D3DXVECTOR3(0, 0, -500), D3DXVECTOR3(16000, 1600, 500), 4);
    // The root splits at x 8000 and y 800, so this cast and pFar both straddle the y split and
    // stay in the root. They are therefore judged one by one, unlike pOnSplit, which goes with its
    // hidden node.
    STerrainMeshCastInfo* pSeen = PlaceCast(object, 400, 800);
    STerrainMeshCastInfo* pFar = PlaceCast(object, 15000, 800);
    // On the split of the right half's children: held by that half, which is hidden whole.
    STerrainMeshCastInfo* pOnSplit = PlaceCast(object, 12000, 400);
    ASSERT_TRUE(root.Add(new COctTreeObjectTerrainMeshCast(pSeen)));
    ASSERT_TRUE(root.Add(new COctTreeObjectTerrainMeshCast(pFar)));
    auto* pSplitEntry = new COctTreeObjectTerrainMeshCast(pOnSplit);
    ASSERT_TRUE(root.Add(pSplitEntry));
    ASSERT_EQ(pSplitEntry->GetSegment(), root.GetChild(1));

    object.UpdateCameraOffset();
    object.ResetVisibility();
    // The second argument is a squared distance. 1.0e12 stands for 1,000,000 units, so distance
    // hides nothing here and only the view decides.
    root.Cull(nullptr, 1.0e12f);
    EXPECT_TRUE(object.IsCastVisible(0));
    EXPECT_FALSE(object.IsCastVisible(1));
    EXPECT_FALSE(object.IsCastVisible(2));
    EXPECT_EQ(object.GetVisibleCastCount(), 1);
    const SOctTreeStatistics& s = gOctTreeStatistics;
    EXPECT_EQ(root.GetChild(1)->GetState(), OCTTREE_HIDDEN);
    EXPECT_EQ(s.nPasses, 1);
    EXPECT_EQ(s.nVisibleObjects, 1);
    // Only the entries of the hidden node itself are counted; its subtree is never visited.
    EXPECT_EQ(s.nHiddenBySegment, 1);
    EXPECT_LT(s.nSegmentsProcessed, 341);
    // Each processed node ends in exactly one of the three states, so the three counts add up to
    // the total.
    EXPECT_EQ(s.nSegmentsProcessed, s.nHiddenSegments + s.nPartlyVisibleSegments + s.nVisibleSegments);

    // A node seen whole passes its state down: its entries are visible without a test.
    EXPECT_GT(s.nVisibleSegments, 0);

    const std::vector<CString> lines = COctTreeSegment::GetStatistics();
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_STREQ(lines[0], "QuadTree Statistics:");
    // The lines are compared whole, padding included, so a change in column width breaks these
    // checks.
    EXPECT_STREQ(lines[2], "Cropping Processed At this frame ( must be 0 or 1 ):     1");
    EXPECT_STREQ(lines[15], "Visible Objects:                                         1");
}

TEST_F(OctTree, DetailDistanceHidesCroppableCastsOfFarNodes)
{
    CTerrainMesh plants;
    CHierarchyMesh* pModel = MakeBoxModel(10, 10, 10, 3);
    pModel->GetMesh(0)->m_bCroppable = true;
    plants.Attach(pModel);
    // Runs after Attach because the object's answer depends on the mesh flag set above. The assert
    // that follows stops the test from passing with an object that distance could never hide.
    plants.UpdateDistanceCroppable();
    ASSERT_TRUE(plants.IsDistanceCroppable());
    camera.SetEye(100, 100, 200);
    camera.SetLookAt(400, 400, 0);
    camera.UpdateMatrices();
    COctTreeSegment root(D3DXVECTOR3(0, 0, -500), D3DXVECTOR3(1600, 1600, 500), 4);
    // Both casts lie on the diagonal the camera looks along, so distance is what separates them.
    // On the ground this one is about 283 units from the eye and the far one about 1909, against a
    // limit of 300.
    STerrainMeshCastInfo* pNear = PlaceCast(plants, 300, 300);
    STerrainMeshCastInfo* pFar = PlaceCast(plants, 1450, 1450);
    ASSERT_TRUE(root.Add(new COctTreeObjectTerrainMeshCast(pNear)));
    ASSERT_TRUE(root.Add(new COctTreeObjectTerrainMeshCast(pFar)));
    plants.UpdateCameraOffset();
    plants.ResetVisibility();
    root.Cull(nullptr, 300.0f * 300.0f);
    EXPECT_TRUE(plants.IsCastVisible(0));
    EXPECT_FALSE(plants.IsCastVisible(1));
    EXPECT_EQ(gOctTreeStatistics.nHiddenByDistanceSegment, 1);
    EXPECT_FLOAT_EQ(pNear->m_fSpecularAtten, pNear->m_fDistSq);
    // The node the camera stands in is never beyond the detail distance.
    const COctTreeSegment* pCameraLeaf = root.GetChild(0)->GetChild(0)->GetChild(0)->GetChild(0);
    // This leaf spans 0 to 100 in x and y, so the eye at (100, 100) is right on its corner.
    EXPECT_FALSE(pCameraLeaf->IsBeyondDetail());
}

TEST_F(OctTree, DebugBoxesAreTwelveLinesPerLeafColouredByState)
{
    COctTreeSegment root(D3DXVECTOR3(0, 0, -500), D3DXVECTOR3(1600, 1600, 500), 4);
    root.Cull(nullptr, 1.0f);
    root.CreateDebugBoxes();
    const COctTreeSegment* pLeaf = root.GetChild(0)->GetChild(0)->GetChild(0)->GetChild(0);
    ASSERT_NE(pLeaf->GetDebugBuffer(), nullptr);
    EXPECT_EQ(root.GetDebugBuffer(), nullptr);
    // Twelve box edges with two ends each make 24 vertices of 16 bytes, 384 bytes in all.
    EXPECT_EQ(pLeaf->GetDebugBuffer()->GetBytes().size(), 24u * 16u);
    backend.Clear();
    root.RenderDebugBoxes();
    const std::vector<SD3DCall> draws = backend.GetDraws();
    // One draw for each of the 4 x 4 x 4 x 4 leaves; inner nodes such as the root have no buffer.
    ASSERT_EQ(draws.size(), 256u);
    EXPECT_EQ(draws[0].nState, static_cast<DWORD>(D3DPT_LINELIST));
    EXPECT_EQ(draws[0].nValue, 12u);
}
