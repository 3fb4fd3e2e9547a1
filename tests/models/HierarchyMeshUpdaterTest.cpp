// The plain updater on a small skinned model: its pose and palettes against matrices multiplied
// by hand, the frames that write no body part or keep their transform, the ragdoll, the
// groups without bones or with a bone past the count, the refused draw values and the binding
// that extends the frame-index list.

#include "engine/models/HierarchyMeshUpdater.h"

#include "tests/models/UpdaterFixture.h"

#include <gtest/gtest.h>

namespace
{
const D3DXMATRIX& Palette(const CHierarchyMeshUpdater& updater, int nGroup, int k)
{
    // Descriptor 0 belongs to the fixture's one mesh. The group must have bones, since the palette
    // pointer of a group without any is null.
    return updater.GetDesc(0)->m_ppPalettes[nGroup][k];
}
} // namespace

TEST(HierarchyMeshUpdater, PosesAndSkinsAsTheMatricesMultipliedByHand)
{
    STwoBoneModel fixture;
    CHierarchyMeshUpdater updater(fixture.pModel.get());
    ASSERT_EQ(updater.GetDescCount(), 1);
    const D3DXMATRIX mWorld = Translation(10.0f, 0.0f, 0.0f);
    ASSERT_TRUE(updater.Animate(&mWorld, nullptr));

    // Each frame is its local matrix times its parent's combined one, in that order, with the
    // world entering at the root. Head and hand both hang on the spine, so a shift by 10 in x
    // reaches them through it.
    const D3DXMATRIX mRoot = Product(fixture.pRoot->m_mLocal, mWorld);
    const D3DXMATRIX mSpine = Product(fixture.pSpine->m_mLocal, mRoot);
    const D3DXMATRIX mHead = Product(fixture.pHead->m_mLocal, mSpine);
    const D3DXMATRIX mHand = Product(fixture.pHand->m_mLocal, mSpine);
    EXPECT_TRUE(MatrixNear(updater.GetFrameMatrix(BODYPART_SPINE), mSpine));
    EXPECT_TRUE(MatrixNear(updater.GetFrameMatrix(BODYPART_HEAD), mHead));
    EXPECT_TRUE(MatrixNear(updater.GetFrameMatrix(BODYPART_RIGHT_HAND), mHand));
    // Root and Tip are "Unknown": their transforms are made, no slot is written.
    EXPECT_TRUE(MatrixNear(fixture.pTip->m_mCombined, Product(fixture.pTip->m_mLocal, mHead)));
    // Slots that no frame writes keep the identity, so a frame of unknown body part cannot leave
    // its matrix there.
    EXPECT_TRUE(MatrixNear(updater.GetFrameMatrix(BODYPART_UNKNOWN), Identity()));
    EXPECT_TRUE(MatrixNear(updater.GetFrameMatrix(BODYPART_LAST), Identity()));
    // The world transform is the updater's own, not the pose's.
    EXPECT_TRUE(MatrixNear(updater.GetWorldMatrix(), Identity()));

    // A palette entry is the bone's offset times the combined matrix of its frame: bone 0 follows
    // the spine, bone 1 the head.
    const D3DXMATRIX mSpineEntry = Product(fixture.pMesh->m_pBones[0].m_mOffset, mSpine);
    const D3DXMATRIX mHeadEntry = Product(fixture.pMesh->m_pBones[1].m_mOffset, mHead);
    EXPECT_TRUE(MatrixNear(Palette(updater, 0, 0), mSpineEntry));
    EXPECT_TRUE(MatrixNear(Palette(updater, 0, 1), mHeadEntry));
    // Group 1 has no bones and gets a null palette, so code that walks the groups has to check
    // before it indexes.
    EXPECT_EQ(updater.GetDesc(0)->m_ppPalettes[1], nullptr);
    EXPECT_TRUE(MatrixNear(Palette(updater, 2, 0), mHeadEntry));
    // The second entry of group 2 names a bone past the mesh's count. Its place in the palette
    // exists but holds the identity.
    EXPECT_TRUE(MatrixNear(Palette(updater, 2, 1), Identity()));
    // The mesh hangs on the root: its instance transform is the root's.
    ASSERT_EQ(fixture.pMesh->m_pTransform, &fixture.pRoot->m_mCombined);
    EXPECT_TRUE(MatrixNear(updater.GetDesc(0)->m_mTransform, mRoot));

    // Applying copies the entries into the shared mesh, but leaves the entry past the bones.
    const D3DXMATRIX mMarker = Scaling(7.0f);
    // The marker is a matrix no pose here yields, so its survival shows that applying skipped the
    // entry instead of writing the identity over it.
    fixture.pMesh->m_aSubsets[2].m_pPalette[1] = mMarker;
    updater.ApplyToMeshes();
    // The entries arrive unchanged because the updater's own world transform is still the
    // identity.
    EXPECT_TRUE(MatrixNear(fixture.pMesh->m_aSubsets[0].m_pPalette[1], mHeadEntry));
    EXPECT_TRUE(MatrixNear(fixture.pMesh->m_aSubsets[2].m_pPalette[0], mHeadEntry));
    EXPECT_TRUE(MatrixNear(fixture.pMesh->m_aSubsets[2].m_pPalette[1], mMarker));
}

TEST(HierarchyMeshUpdater, AFrameThatIsNotUpdatedKeepsItsTransformAndItsChildrenBuildOnIt)
{
    STwoBoneModel fixture;
    CHierarchyMeshUpdater updater(fixture.pModel.get());
    const D3DXMATRIX mFirst = Translation(5.0f, 0.0f, 0.0f);
    updater.Animate(&mFirst, nullptr);
    // Taken as a copy, because the next Animate writes its results into the same frames.
    const D3DXMATRIX mKept = fixture.pSpine->m_mCombined;
    fixture.pSpine->SetUpdateTransform(false);
    const D3DXMATRIX mSecond = Translation(0.0f, 9.0f, 0.0f);
    updater.Animate(&mSecond, nullptr);
    // The root follows the new world at y 9 while the spine stays where the first pose, at x 5,
    // had put it.
    EXPECT_TRUE(MatrixNear(fixture.pRoot->m_mCombined, Product(fixture.pRoot->m_mLocal, mSecond)));
    EXPECT_TRUE(MatrixNear(fixture.pSpine->m_mCombined, mKept));
    EXPECT_TRUE(MatrixNear(updater.GetFrameMatrix(BODYPART_SPINE), mKept));
    // The head builds on the spine's kept matrix and so does not see the new world either,
    // although its own update is still on.
    EXPECT_TRUE(MatrixNear(updater.GetFrameMatrix(BODYPART_HEAD), Product(fixture.pHead->m_mLocal, mKept)));
}

TEST(HierarchyMeshUpdater, ARagdollIgnoresTheBoundTracksAndTakesTheOverrides)
{
    STwoBoneModel fixture;
    CHierarchyMeshUpdater updater(fixture.pModel.get());
    const D3DXMATRIX mKey = Translation(0.0f, 0.0f, 40.0f);
    // Both keys hold the same matrix, so at time 10 the result is mKey however the track picks or
    // blends its keys.
    auto pAnimation = MakeAnimation("Bend", {{"Model::spine", {{0, mKey}, {100, mKey}}}});
    updater.BindAnimation(pAnimation.get());
    pAnimation->SetTime(10);
    const D3DXMATRIX mWorld = Translation(3.0f, 0.0f, 0.0f);
    updater.Animate(&mWorld, pAnimation.get());
    const D3DXMATRIX mRoot = Product(fixture.pRoot->m_mLocal, mWorld);
    // The track's matrix takes the place of the spine's local one; it is not multiplied with it.
    EXPECT_TRUE(MatrixNear(updater.GetFrameMatrix(BODYPART_SPINE), Product(mKey, mRoot)));
    EXPECT_EQ(updater.GetAnimation(), pAnimation.get());

    const D3DXMATRIX mHeld = Translation(50.0f, 60.0f, 70.0f);
    updater.SetOverrideMatrix(fixture.pHead->GetFrameIndex(), &mHeld);
    // A negative index and a null matrix are both passed over, which is why three calls leave a
    // single override.
    updater.SetOverrideMatrix(-1, &mHeld);
    updater.SetOverrideMatrix(fixture.pSpine->GetFrameIndex(), nullptr);
    EXPECT_EQ(updater.GetOverrideCount(), 1);
    updater.SetRagdoll(true);
    updater.Animate(&mWorld, pAnimation.get());
    // The animation is still bound and still handed in, but as a ragdoll the spine goes back to
    // its own local matrix.
    const D3DXMATRIX mSpine = Product(fixture.pSpine->m_mLocal, mRoot);
    EXPECT_TRUE(MatrixNear(updater.GetFrameMatrix(BODYPART_SPINE), mSpine));
    // The override is the final matrix of the head: neither the spine nor the world is multiplied
    // in. The tip below it then builds on the held matrix as on any parent.
    EXPECT_TRUE(MatrixNear(updater.GetFrameMatrix(BODYPART_HEAD), mHeld));
    EXPECT_TRUE(MatrixNear(fixture.pTip->m_mCombined, Product(fixture.pTip->m_mLocal, mHeld)));
    // The physics reads the live override while it drives the frame.
    EXPECT_EQ(updater.GetFrameMatrix(static_cast<const void*>(fixture.pHead)), &mHeld);
    // An address that is no frame of the model gives null.
    EXPECT_EQ(updater.GetFrameMatrix(static_cast<const void*>(&mHeld)), nullptr);

    // Out of the physics' hands: the overrides go, and a frozen pose stays.
    updater.SetRagdoll(false);
    EXPECT_EQ(updater.GetOverrideCount(), 0);
    updater.SetFrozen(true);
    const D3DXMATRIX mElsewhere = Translation(-100.0f, 0.0f, 0.0f);
    // A frozen updater reports success without posing anew: the head stays at mHeld though its
    // override is gone and the world has changed.
    EXPECT_TRUE(updater.Animate(&mElsewhere, nullptr));
    EXPECT_TRUE(MatrixNear(updater.GetFrameMatrix(BODYPART_HEAD), mHeld));
}

TEST(HierarchyMeshUpdater, BindingATrackForAFrameMissingFromTheIndexListExtendsListAndBinding)
{
    STwoBoneModel fixture;
    const int nIndexed = fixture.pModel->GetIndexedFrameCount();
    // The two indexed frames are the spine and the head, the ones the mesh has bones for. The hand
    // has none and starts with a negative index.
    ASSERT_EQ(nIndexed, 2);
    ASSERT_LT(fixture.pHand->GetFrameIndex(), 0);
    CHierarchyMeshUpdater updater(fixture.pModel.get());
    const D3DXMATRIX mKey = Translation(0.0f, 7.0f, 0.0f);
    auto pAnimation = MakeAnimation(
        "Wave", {{"Model::head", {{0, mKey}}}, {"Model::RightHand", {{0, mKey}}}, {"Nowhere", {{0, mKey}}}});
    updater.BindAnimation(pAnimation.get());
    // Of the three tracks just the hand's adds an entry: the head is listed already, and "Nowhere"
    // matches no frame.
    ASSERT_EQ(fixture.pModel->GetIndexedFrameCount(), nIndexed + 1);
    const int iHand = fixture.pHand->GetFrameIndex();
    EXPECT_EQ(fixture.pModel->GetIndexedFrame(iHand), fixture.pHand);
    const SAnimBinding* pBinding = updater.FindBinding(pAnimation.get());
    ASSERT_NE(pBinding, nullptr);
    // The track array is parallel to the frame-index list and as long as the extended list, 3
    // here. A frame without a track, like the spine, has a null in its place.
    EXPECT_EQ(pBinding->m_iCount, nIndexed + 1);
    EXPECT_EQ(pBinding->m_ppTracks[iHand], pAnimation->FindTrack("Model::RightHand"));
    EXPECT_EQ(pBinding->m_ppTracks[fixture.pHead->GetFrameIndex()], pAnimation->FindTrack("Model::head"));
    EXPECT_EQ(pBinding->m_ppTracks[fixture.pSpine->GetFrameIndex()], nullptr);

    // Binding again replaces the binding; the hand now follows its track.
    updater.BindAnimation(pAnimation.get());
    EXPECT_EQ(updater.GetBindingCount(), 1);
    pAnimation->SetTime(0);
    // A null world is allowed. The hand is then its key times the spine's combined matrix of this
    // same pose.
    updater.Animate(nullptr, pAnimation.get());
    EXPECT_TRUE(
        MatrixNear(updater.GetFrameMatrix(BODYPART_RIGHT_HAND), Product(mKey, fixture.pSpine->m_mCombined)));
}

TEST(HierarchyMeshUpdater, TheOpacityAndTheTransitionRefuseValuesOutsideZeroToOne)
{
    STwoBoneModel fixture;
    CHierarchyMeshUpdater updater(fixture.pModel.get());
    const struct
    {
        float fValue;
        float fExpected;
    } aCases[] = {{0.25f, 0.25f}, {1.5f, 0.25f}, {-0.1f, 0.25f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
    // The rows build on each other: 1.5 and -0.1 are refused, not limited, so the 0.25 of the
    // first row stays. Both ends, 0 and 1, are accepted.
    for (const auto& c : aCases)
    {
        updater.SetOpacity(c.fValue);
        updater.SetTransition(c.fValue);
        EXPECT_FLOAT_EQ(updater.GetOpacity(), c.fExpected) << c.fValue;
        EXPECT_FLOAT_EQ(updater.GetTransition(), c.fExpected) << c.fValue;
    }
}

TEST(HierarchyMeshUpdater, WithoutAModelNothingIsPosedOrDescribed)
{
    CHierarchyMeshUpdater updater(nullptr);
    // Without a model there is nothing to pose and Animate reports failure.
    EXPECT_FALSE(updater.Animate(nullptr, nullptr));
    EXPECT_EQ(updater.GetDescCount(), 0);
    updater.SetFrozen(true);
    // Frozen, the answer turns to true even without a model, so the frozen state is tested before
    // the model is.
    EXPECT_TRUE(updater.Animate(nullptr, nullptr));
    auto pAnimation = MakeAnimation("Any", {{"Model::head", {{0, Identity()}}}});
    updater.BindAnimation(pAnimation.get());
    // With no frame list to match the tracks against, binding returns without an entry.
    EXPECT_EQ(updater.GetBindingCount(), 0);
}
