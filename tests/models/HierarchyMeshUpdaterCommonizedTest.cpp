// The commonized updater on the tool's man skeleton: the baked pose at a looping time, shared
// descriptors in full-memory mode, a ragdoll that computes into descriptors of its own and
// leaves the shared ones alone, and the deferred bindings.

#include "engine/models/HierarchyMeshUpdaterCommonized.h"
#include "engine/models/KMFDataIO.h"
#include "engine/models/PreComputedAnimation.h"
#include "engine/models/SkeletonStore.h"

#include "tests/models/UpdaterFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr ANIMTYPE ATTACK = 3;

// The store and a model on its skeleton, the model's mesh skinning the hips and the hand.
class CommonizedUpdaterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const CString sFolder = (std::string(VARANDELS_TEST_DATA) + "/Models/MainSkeleton/").c_str();
        m_store.Load(sFolder, CSkeletonStore::MAN_FILE);
        CKMFDataIO reader(sFolder + CSkeletonStore::MAN_FILE, true);
        reader.DetachHierarchyMesh(&m_pRawModel);
        m_pModel.reset(m_pRawModel);
        ASSERT_NE(m_pModel, nullptr);
        m_pMesh = m_pModel->GetMesh(0);
        ASSERT_NE(m_pMesh, nullptr);
        SMeshSubsetInfo group(4, 2);
        group.m_piBoneIndex = {0, 3};
        m_pMesh->AddSubset(group);
        m_pAttack = m_store.GetAnim(3, ATTACK, 0);
        ASSERT_NE(m_pAttack, nullptr);
        m_pBaked = m_store.FindPrecomputed(m_pAttack);
        ASSERT_NE(m_pBaked, nullptr);
    }
    void TearDown() override { CHierarchyMeshUpdaterCommonized::SetPrecomputedFrames(false); }

    std::vector<D3DXMATRIX> PaletteOf(const SMeshUpdateDesc& desc) const
    {
        return {desc.m_ppPalettes[0][0], desc.m_ppPalettes[0][1]};
    }

    CSkeletonStore m_store;
    CHierarchyMesh* m_pRawModel = nullptr;
    std::unique_ptr<CHierarchyMesh> m_pModel;
    CMesh* m_pMesh = nullptr;
    CHierarchyAnimation* m_pAttack = nullptr;
    CPreComputedAnimation* m_pBaked = nullptr;
};
} // namespace

TEST_F(CommonizedUpdaterTest, ATimeBeyondTheLengthLoopsToTheNearestKeyOfTheBakedPose)
{
    CHierarchyMeshUpdaterCommonized updater(m_pModel.get(), &m_store);
    ASSERT_FALSE(updater.IsFullMemory());
    const unsigned uLoop = m_pBaked->GetKeyTime(m_pBaked->GetKeyCount() - 1);
    const int k = m_pBaked->FrameIndexAt(m_pBaked->GetKeyTime(1));
    ASSERT_EQ(k, 1);
    const D3DXMATRIX mWorld = Translation(4.0f, 5.0f, 0.0f);
    m_pAttack->SetTime(uLoop + m_pBaked->GetKeyTime(1));
    ASSERT_TRUE(updater.Animate(&mWorld, m_pAttack));
    EXPECT_TRUE(MatrixNear(updater.GetWorldMatrix(), mWorld));
    const CPreComputedFrame* pHand = CPreComputedAnimation::FindNodeByName(
        "Model::RightHand", m_pBaked->GetFrameRoot(k), m_store.GetSkeletonRoot());
    ASSERT_NE(pHand, nullptr);
    EXPECT_TRUE(MatrixNear(updater.GetFrameMatrix(BODYPART_RIGHT_HAND), Product(pHand->m_mMatrix, mWorld)));
    // Outside full-memory mode the palettes are the updater's own, equal to the baked ones.
    m_pBaked->AddMesh(m_pMesh);
    const SMeshUpdateDesc* pKeyDesc = m_pBaked->GetKeyDesc(k, m_pMesh);
    ASSERT_NE(pKeyDesc, nullptr);
    ASSERT_NE(updater.GetDesc(0), pKeyDesc);
    for (int l = 0; l < 2; ++l)
        EXPECT_TRUE(MatrixNear(updater.GetDesc(0)->m_ppPalettes[0][l], pKeyDesc->m_ppPalettes[0][l])) << l;
    // Applied, each entry goes to the mesh at the world transform.
    updater.ApplyToMeshes();
    EXPECT_TRUE(
        MatrixNear(m_pMesh->m_aSubsets[0].m_pPalette[1], Product(pKeyDesc->m_ppPalettes[0][1], mWorld)));

    CHierarchyMeshUpdaterCommonized withoutStore(m_pModel.get(), nullptr);
    EXPECT_FALSE(withoutStore.Animate(&mWorld, m_pAttack));
    CHierarchyAnimation foreign;
    EXPECT_FALSE(updater.Animate(&mWorld, &foreign));
}

TEST_F(CommonizedUpdaterTest, InFullMemoryModeARagdollComputesIntoItsOwnDescriptorsAndLeavesTheSharedOnes)
{
    CHierarchyMeshUpdaterCommonized::SetPrecomputedFrames(true);
    CHierarchyMeshUpdaterCommonized first(m_pModel.get(), &m_store);
    CHierarchyMeshUpdaterCommonized second(m_pModel.get(), &m_store);
    ASSERT_TRUE(first.IsFullMemory());
    const D3DXMATRIX mWorld = Translation(0.0f, 0.0f, 12.0f);
    m_pAttack->SetTime(m_pBaked->GetKeyTime(2));
    ASSERT_TRUE(first.Animate(&mWorld, m_pAttack));
    ASSERT_TRUE(second.Animate(&mWorld, m_pAttack));
    SMeshUpdateDesc* pShared = m_pBaked->GetKeyDesc(2, m_pMesh);
    ASSERT_NE(pShared, nullptr);
    EXPECT_EQ(first.GetDesc(0), pShared);
    EXPECT_EQ(second.GetDesc(0), pShared);
    const std::vector<D3DXMATRIX> aBefore = PaletteOf(*pShared);

    second.BindAnimation(m_pAttack);
    second.SetRagdoll(true);
    ASSERT_TRUE(second.Animate(&mWorld, m_pAttack));
    EXPECT_FALSE(second.UsesBakedDescriptors());
    ASSERT_NE(second.GetDesc(0), pShared);
    const std::vector<D3DXMATRIX> aAfter = PaletteOf(*pShared);
    for (std::size_t l = 0; l < aBefore.size(); ++l)
        EXPECT_TRUE(MatrixNear(aAfter[l], aBefore[l])) << l;
    EXPECT_EQ(first.GetDesc(0), pShared);
    // The ragdoll's pose carries the world; the updater's own world is the identity.
    EXPECT_TRUE(MatrixNear(second.GetWorldMatrix(), Identity()));
    EXPECT_FLOAT_EQ(second.GetFrameMatrix(BODYPART_HIPS).m[3][2],
                    m_pModel->GetRoot()->GetFirstChild()->m_mCombined.m[3][2]);
    EXPECT_GT(second.GetFrameMatrix(BODYPART_HIPS).m[3][2], 12.0f);
    // Its own palettes are the bones' offsets at its pose.
    const SMeshBone& hips = m_pMesh->m_pBones[0];
    EXPECT_TRUE(MatrixNear(second.GetDesc(0)->m_ppPalettes[0][0], Product(hips.m_mOffset, *hips.m_pFrame)));

    // Back on the baked path, the shared descriptors again.
    second.SetRagdoll(false);
    ASSERT_TRUE(second.Animate(&mWorld, m_pAttack));
    EXPECT_TRUE(second.UsesBakedDescriptors());
    EXPECT_EQ(second.GetDesc(0), m_pBaked->GetKeyDesc(m_pBaked->FrameIndexAt(m_pAttack->GetTime()), m_pMesh));
}

TEST_F(CommonizedUpdaterTest, AnAnimationHandedTwiceIsListedTwiceAndBoundOnceOnThePlainPath)
{
    CHierarchyMeshUpdaterCommonized updater(m_pModel.get(), &m_store);
    updater.BindAnimation(m_pAttack);
    updater.BindAnimation(m_pAttack);
    EXPECT_EQ(updater.GetDeferredCount(), 2);
    EXPECT_FALSE(m_pAttack->IsEnabled());
    EXPECT_EQ(updater.GetBindingCount(), 0);
    // Time still moves while the tracks stay where they were.
    m_pAttack->SetTime(120);
    EXPECT_EQ(m_pAttack->GetTime(), 120u);
    ASSERT_TRUE(updater.Animate(nullptr, nullptr));
    EXPECT_EQ(updater.GetBindingCount(), 1);
    EXPECT_TRUE(m_pAttack->IsEnabled());
    ASSERT_NE(updater.FindBinding(m_pAttack), nullptr);
}
