// Baked animations: the key shown at a time, a one-key animation, a mesh added twice, a track
// for a frame the skeleton lacks, and the baked pose and palettes against the plain updater's.

#include "engine/models/PreComputedAnimation.h"
#include "engine/models/HierarchyMeshUpdater.h"

#include "tests/models/UpdaterFixture.h"

#include <gtest/gtest.h>

namespace
{
// The matrix depends on the time alone: a key at 300 moves by 3 along z. Tracks made here
// therefore agree wherever they share a time, which the comparison of the plain and the ghosted
// animation rests on.
std::vector<std::pair<DWORD, D3DXMATRIX>> KeysAt(std::initializer_list<DWORD> aTimes)
{
    std::vector<std::pair<DWORD, D3DXMATRIX>> aKeys;
    for (DWORD dwTime : aTimes)
        aKeys.emplace_back(dwTime, Translation(0.0f, 0.0f, static_cast<float>(dwTime) / 100.0f));
    return aKeys;
}
} // namespace

TEST(PreComputedAnimation, ShowsTheNearestKeyOfTheLongestTrackAndLoopsOnTheLastKeysTime)
{
    STwoBoneModel fixture;
    // Both tracks end at 300, so the longest one is that with the most keys: the spine's four
    // against the head's two.
    auto pAnimation = MakeAnimation(
        "Step", {{"Model::head", KeysAt({0, 300})}, {"Model::spine", KeysAt({0, 100, 200, 300})}});
    CPreComputedAnimation baked(fixture.pRoot, pAnimation.get());
    ASSERT_EQ(baked.GetKeyCount(), 4);
    EXPECT_EQ(baked.GetKeyTime(2), 200u);
    // A tie goes to the later key: 49 gives key 0 and 50 gives key 1. The last key only marks the
    // loop's end: 299 stays on key 2 although 300 is nearer, 300 is already key 0, and 350 counts
    // as 50, which is key 1.
    const struct
    {
        unsigned uTime;
        int nKey;
    } aCases[] = {{0, 0}, {49, 0}, {50, 1}, {149, 1}, {150, 2}, {200, 2}, {299, 2}, {300, 0}, {350, 1}};
    for (const auto& c : aCases)
        EXPECT_EQ(baked.FrameIndexAt(c.uTime), c.nKey) << c.uTime;
    // The source animation is left at its last key's time, so whoever goes on using it has to set
    // the time first, as the pose test does.
    EXPECT_EQ(pAnimation->GetTime(), 300u);

    auto pOneKey = MakeAnimation("Stand", {{"Model::spine", KeysAt({40})}});
    CPreComputedAnimation single(fixture.pRoot, pOneKey.get());
    EXPECT_EQ(single.GetKeyCount(), 1);
    for (unsigned uTime : {0u, 39u, 40u, 1000u})
        EXPECT_EQ(single.FrameIndexAt(uTime), 0) << uTime;

    // A track without keys bakes to nothing: the index is -1 and the frame root null, so both need
    // a check before use.
    auto pEmpty = MakeAnimation("Nothing", {{"Model::spine", {}}});
    CPreComputedAnimation none(fixture.pRoot, pEmpty.get());
    EXPECT_EQ(none.GetKeyCount(), 0);
    EXPECT_EQ(none.FrameIndexAt(10), -1);
    EXPECT_EQ(none.GetFrameRoot(0), nullptr);
}

TEST(PreComputedAnimation, TheBakedPoseAndPalettesAreThoseOfThePlainUpdaterAtTheSameKey)
{
    STwoBoneModel fixture;
    // The spine's three keys give the baked times 0, 100 and 200. The head's track ends at 100, so
    // the last key also covers a track that has run out.
    const std::vector<STrackSpec> aTracks = {
        {"Model::spine", {{0, Translation(0.0f, 1.0f, 0.0f)}, {100, Scaling(3.0f)}, {200, Identity()}}},
        {"Model::head", {{0, Translation(2.0f, 0.0f, 0.0f)}, {100, Translation(0.0f, 0.0f, 8.0f)}}},
    };
    auto pAnimation = MakeAnimation("Swing", aTracks);
    CPreComputedAnimation baked(fixture.pRoot, pAnimation.get());
    // A mesh has key descriptions only after it was added; without this call GetKeyDesc would give
    // null, as the ghosted animation below shows.
    baked.AddMesh(fixture.pMesh);
    CHierarchyMeshUpdater updater(fixture.pModel.get());
    updater.BindAnimation(pAnimation.get());
    for (int k = 0; k < baked.GetKeyCount(); ++k)
    {
        // The time has to be set and Animate run before the frames' m_mCombined is read, since the
        // updater poses the fixture's own frames and they hold one key at a time.
        pAnimation->SetTime(baked.GetKeyTime(k));
        updater.Animate(nullptr, pAnimation.get());
        for (const CHierarchyFrame* pFrame :
             {fixture.pRoot, fixture.pSpine, fixture.pHead, fixture.pTip, fixture.pHand})
        {
            const CPreComputedFrame* pNode = CPreComputedAnimation::FindNodeByName(
                pFrame->GetName(), baked.GetFrameRoot(k), fixture.pRoot);
            ASSERT_NE(pNode, nullptr) << pFrame->GetName().GetString();
            EXPECT_EQ(pNode->GetBodyPart(), pFrame->GetBodyPart());
            EXPECT_TRUE(MatrixNear(pNode->m_mMatrix, pFrame->m_mCombined))
                << k << " " << pFrame->GetName().GetString();
        }
        const SMeshUpdateDesc* pBaked = baked.GetKeyDesc(k, fixture.pMesh);
        ASSERT_NE(pBaked, nullptr);
        EXPECT_TRUE(MatrixNear(pBaked->m_mTransform, Identity()));
        // The palette slots are different cases: slot 0 has two entries that follow the plain
        // updater, slot 1 has no palette and is null, and entry 1 of slot 2 is the identity at
        // every key.
        for (int l = 0; l < 2; ++l)
            EXPECT_TRUE(MatrixNear(pBaked->m_ppPalettes[0][l], updater.GetDesc(0)->m_ppPalettes[0][l]))
                << k << " " << l;
        EXPECT_EQ(pBaked->m_ppPalettes[1], nullptr);
        EXPECT_TRUE(MatrixNear(pBaked->m_ppPalettes[2][1], Identity()));
    }
    EXPECT_EQ(CPreComputedAnimation::FindNodeByName("Nowhere", baked.GetFrameRoot(0), fixture.pRoot),
              nullptr);
}

TEST(PreComputedAnimation, AMeshIsBakedOnceAndATrackForAFrameTheSkeletonLacksChangesNothing)
{
    STwoBoneModel fixture;
    const STrackSpec spine = {"Model::spine", KeysAt({0, 100, 200})};
    auto pPlain = MakeAnimation("Plain", {spine});
    auto pGhosted = MakeAnimation("Ghosted", {spine, {"Ghost", KeysAt({0, 50, 100, 150, 200})}});
    CPreComputedAnimation plain(fixture.pRoot, pPlain.get());
    CPreComputedAnimation ghosted(fixture.pRoot, pGhosted.get());
    // The ghost's track is the longest, so it gives the keys; the pose at a shared time is the same.
    ASSERT_EQ(ghosted.GetKeyCount(), 5);
    for (int k = 0; k < plain.GetKeyCount(); ++k)
    {
        // The ghosted animation has keys at 0, 50, 100, 150 and 200, so key k of the plain one is
        // its key 2k: for k = 1 both stand at time 100.
        const CPreComputedFrame* pA =
            CPreComputedAnimation::FindNodeByName("Model::head", plain.GetFrameRoot(k), fixture.pRoot);
        const CPreComputedFrame* pB =
            CPreComputedAnimation::FindNodeByName("Model::head", ghosted.GetFrameRoot(2 * k), fixture.pRoot);
        EXPECT_TRUE(MatrixNear(pA->m_mMatrix, pB->m_mMatrix)) << k;
    }

    plain.AddMesh(fixture.pMesh);
    // The pointer is kept to show that adding the mesh again neither bakes it anew nor moves its
    // descriptions, which callers may still hold.
    SMeshUpdateDesc* pFirst = plain.GetKeyDesc(1, fixture.pMesh);
    plain.AddMesh(fixture.pMesh);
    EXPECT_EQ(plain.GetMeshCount(), 1);
    EXPECT_EQ(plain.GetKeyDesc(1, fixture.pMesh), pFirst);
    EXPECT_EQ(ghosted.GetKeyDesc(0, fixture.pMesh), nullptr);
}
