// The commonized master unit on the tool's man skeleton: the file's meshes moved onto the store's
// frames and bound by name (a frame the skeleton lacks binds to the root), the bones rebound so
// nothing points into the loaded model, the store's animations shared between unit types, the
// mirrored store's cull modes, the unreadable model, and the updater it makes.

#include "engine/models/HierarchyAnimation.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/models/HierarchyMeshUpdaterCommonized.h"
#include "engine/models/MasterUnitCommonized.h"
#include "engine/models/MasterUnitEquipment.h"
#include "engine/models/SkeletonStore.h"
#include "engine/scene/MaterialArray.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The store of the main skeleton holds animations for this type, which the sharing test asserts
// before it relies on them.
constexpr EGYSEGTIPUS UNIT_TYPE = 3;

// The trailing slash belongs to the folder, because Load takes folder and file name apart. The
// CString is built while the temporary std::string still exists.
CString Folder(const char* pszModel)
{
    return (std::string(VARANDELS_TEST_DATA) + "/Models/" + pszModel + "/").c_str();
}

// Returns the first mesh of that name, still owned elsewhere, or null; callers that cannot be sure
// of the name assert on the result.
CMesh* MeshNamed(const CMasterUnitCommonized& master, const char* pszName)
{
    for (CMesh* pMesh : master.GetOwnMeshes())
        if (pMesh->m_sName == pszName)
            return pMesh;
    return nullptr;
}

// The masters borrow the store's frames and animations. The store is a fixture member and the
// masters are locals of the tests, so the store outlives them.
class MasterUnitCommonizedTest : public ::testing::Test
{
protected:
    void SetUp() override { m_store.Load(Folder("MainSkeleton"), CSkeletonStore::MAN_FILE); }
    // The mirror switch is static and would carry over into later tests if it stayed on.
    void TearDown() override { CSkeletonStore::SetMirrorSkeletons(false); }

    // The store is a parameter so that a test can hand in an empty or a mirrored one; it must live
    // longer than the returned master.
    std::unique_ptr<CMasterUnitCommonized> LoadFootman(CSkeletonStore& store, EGYSEGTIPUS eType = UNIT_TYPE)
    {
        auto pMaster = std::make_unique<CMasterUnitCommonized>(nullptr, eType, &store);
        pMaster->Load(Folder("Footman"), "Footman.KMF");
        return pMaster;
    }

    // Sums the store's animations over all animation types, which is the number a commonized
    // master of that unit type has to report.
    int StoreAnimCount(EGYSEGTIPUS eType) const
    {
        int n = 0;
        for (ANIMTYPE t = 0; t < ANIM_TYPE_COUNT; ++t)
            n += m_store.GetAnimCount(eType, t);
        return n;
    }

    CSkeletonStore m_store;
};
} // namespace

TEST_F(MasterUnitCommonizedTest, TheFilesMeshesStandOnTheStoresSkeletonBoundByName)
{
    ASSERT_NE(m_store.GetSkeletonRoot(), nullptr);
    CCurrentLogScope log;
    std::unique_ptr<CMasterUnitCommonized> pMaster = LoadFootman(m_store);
    CHierarchyFrame* pRoot = m_store.GetSkeletonRoot();
    // The master uses the store's root frame itself, not a copy, so masters on one store share one
    // frame tree.
    ASSERT_EQ(pMaster->GetMesh()->GetRoot(), pRoot);
    ASSERT_EQ(pMaster->GetOwnMeshes().size(), 3u);
    EXPECT_EQ(pMaster->GetMesh()->GetMeshes(), pMaster->GetOwnMeshes());
    EXPECT_EQ(pMaster->GetOwnMeshes()[0]->m_sName, "Body") << "the file's order";
    const struct
    {
        const char* pszMesh;
        // Frames are looked up as "Model::" plus a name. The skeleton has no "Model::Cape", so
        // that mesh falls back to the root and a log line is written.
        const char* pszFrame; // null: the skeleton's root
    } CASES[] = {{"Body", "Model::hips"}, {"Arms", "Model::spine"}, {"Cape", nullptr}};
    for (const auto& c : CASES)
    {
        CMesh* pMesh = MeshNamed(*pMaster, c.pszMesh);
        ASSERT_NE(pMesh, nullptr) << c.pszMesh;
        CHierarchyFrame* pFrame = c.pszFrame ? pRoot->FindFrame(c.pszFrame) : pRoot;
        ASSERT_NE(pFrame, nullptr) << c.pszMesh;
        EXPECT_EQ(pMesh->m_pFrame, pFrame) << c.pszMesh;
        // The mesh points at the frame's combined matrix, so a change to the frame reaches the
        // mesh without being copied.
        EXPECT_EQ(pMesh->m_pTransform, &pFrame->m_mCombined) << c.pszMesh;
    }
    EXPECT_NE(ReadSystemLog().find("no frame \"Model::Cape\" for mesh \"Cape\""), std::string::npos);
    // Every bone follows a frame of the skeleton; the cape's, whose frame is missing, the root.
    const CMesh* pBody = MeshNamed(*pMaster, "Body");
    // Despite its name, a bone's m_pFrame holds the address of a combined matrix. It must lie in
    // the store's tree, as the frames of the loaded model do not stay.
    EXPECT_EQ(pBody->m_pBones[2].m_pFrame, &pRoot->FindFrame("Model::head")->m_mCombined);
    EXPECT_EQ(MeshNamed(*pMaster, "Cape")->m_pBones[0].m_pFrame, &pRoot->m_mCombined);
    EXPECT_EQ(pMaster->GetName(), "Footman");
    EXPECT_EQ(pMaster->GetMaterialVariants(), 2);
    EXPECT_EQ(pMaster->GetEquipmentCount(BODYPART_RIGHT_HAND), 1);
    EXPECT_EQ(pMaster->GetPhysicsDescription(), m_store.GetPhysicsObject()) << "the store's, not the file's";
    EXPECT_GT(pMaster->GetDimensions().z, 0.0f);
    EXPECT_EQ(pMaster->GetSkeletonStore(), &m_store);
}

TEST_F(MasterUnitCommonizedTest, TheUpdaterPosesTheMovedMeshesAfterTheLoadedModelIsGone)
{
    std::unique_ptr<CMasterUnitCommonized> pMaster = LoadFootman(m_store);
    // The updater comes back as a plain pointer that the caller owns. The cast below confirms that
    // the commonized master made its own kind.
    std::unique_ptr<CHierarchyMeshUpdater> pUpdater(pMaster->CreateCompatibleUpdater());
    auto* pCommonized = dynamic_cast<CHierarchyMeshUpdaterCommonized*>(pUpdater.get());
    ASSERT_NE(pCommonized, nullptr);
    EXPECT_EQ(pCommonized->GetSkeletonStore(), &m_store);
    ASSERT_EQ(pUpdater->GetDescCount(), 3);
    CHierarchyAnimation* pAttack = pMaster->GetAnimTable()[3].Get(0);
    ASSERT_NE(pAttack, nullptr);
    D3DXMATRIX mWorld;
    D3DXMatrixTranslation(&mWorld, 2.0f, 0.0f, 0.0f);
    // The order is that of a frame in use: bind the animation, set its time, pose the updater,
    // apply the pose to the meshes, then queue and draw.
    pUpdater->BindAnimation(pAttack);
    pAttack->SetTime(100);
    EXPECT_TRUE(pUpdater->Animate(&mWorld, pAttack));
    pUpdater->ApplyToMeshes();
    pMaster->Add(pUpdater.get());
    pMaster->Render();
    // The updater is destroyed before the master, so the batch lets go of it first.
    pMaster->Clear();
}

TEST_F(MasterUnitCommonizedTest, TwoUnitTypesShareTheStoresAnimationsAndOneOutlivesTheOther)
{
    const int nCount = StoreAnimCount(UNIT_TYPE);
    ASSERT_GT(nCount, 0);
    std::unique_ptr<CMasterUnitCommonized> pFirst = LoadFootman(m_store);
    std::unique_ptr<CMasterUnitCommonized> pSecond = LoadFootman(m_store);
    ASSERT_EQ(pFirst->GetAnimCount(), nCount) << "the sum of the store's counts, not the file's";
    ASSERT_EQ(pSecond->GetAnimCount(), nCount);
    // The flat index runs through type 0 with all its entries, then type 1 and so on;
    // GetAnimByIndex must follow the same order.
    std::vector<CHierarchyAnimation*> aExpected;
    for (ANIMTYPE t = 0; t < ANIM_TYPE_COUNT; ++t)
        for (int k = 0; k < m_store.GetAnimCount(UNIT_TYPE, t); ++k)
        {
            aExpected.push_back(m_store.GetAnim(UNIT_TYPE, t, k));
            EXPECT_EQ(pFirst->GetAnimTable()[t].Get(k), m_store.GetAnim(UNIT_TYPE, t, k)) << t << " " << k;
        }
    for (int i = 0; i < nCount; ++i)
        EXPECT_EQ(pFirst->GetAnimByIndex(i), aExpected[static_cast<size_t>(i)]) << i;
    // Had the first master deleted the shared tree or animations, the second would now hold
    // dangling pointers.
    pFirst.reset();
    ASSERT_EQ(m_store.GetSkeletonRoot(), pSecond->GetMesh()->GetRoot()) << "the frame tree went back to the store";
    for (int i = 0; i < nCount; ++i)
    {
        ASSERT_EQ(pSecond->GetAnimByIndex(i), aExpected[static_cast<size_t>(i)]) << i;
        // Comparing pointers would pass even for a deleted animation, so the length is read from
        // the object itself.
        EXPECT_GT(pSecond->GetAnimByIndex(i)->GetLength(), 0) << i;
    }
    EXPECT_EQ(pSecond->GetOwnMeshes().size(), 3u);
}

// An unknown type is no error: its table entries are present with a count of 0, and loading the
// meshes does not depend on it.
TEST_F(MasterUnitCommonizedTest, AUnitTypeTheStoreDoesNotKnowHasNoAnimations)
{
    const EGYSEGTIPUS eUnknown = 250;
    std::unique_ptr<CMasterUnitCommonized> pMaster = LoadFootman(m_store, eUnknown);
    EXPECT_EQ(pMaster->GetAnimCount(), 0);
    for (ANIMTYPE t = 0; t < ANIM_TYPE_COUNT; ++t)
        EXPECT_EQ(pMaster->GetAnimTable()[t].GetCount(), 0) << t;
    EXPECT_EQ(pMaster->GetOwnMeshes().size(), 3u) << "the meshes come all the same";
}

TEST_F(MasterUnitCommonizedTest, AnUnreadableModelSetsTheNamesAndQueuesNothing)
{
    CMasterUnitCommonized master(nullptr, UNIT_TYPE, &m_store);
    master.Load(Folder("Footman"), "Missing.KMF");
    // The names come from the arguments of Load, with the extension cut off for GetName, so they
    // are set although the file cannot be read.
    EXPECT_EQ(master.GetName(), "Missing");
    EXPECT_EQ(master.GetFileName(), "Missing.KMF");
    EXPECT_EQ(master.GetFilePath(), Folder("Footman"));
    // The hierarchy exists with no meshes in it, so callers may use GetMesh after a failed load.
    ASSERT_NE(master.GetMesh(), nullptr);
    EXPECT_EQ(master.GetMesh()->GetMeshCount(), 0);
    EXPECT_EQ(master.GetMaterialVariants(), 0);
    EXPECT_EQ(master.GetAnimCount(), StoreAnimCount(UNIT_TYPE)) << "the skeleton's animations stay";
    std::unique_ptr<CHierarchyMeshUpdater> pUpdater(master.CreateCompatibleUpdater());
    master.Add(pUpdater.get());
    // An updater made for a model without meshes is not taken into the batch.
    EXPECT_TRUE(master.GetBatch().empty());
}

// A missing frame otherwise binds to the root. Here there is no root either, so both pointers stay
// null and code that follows them has to allow for that.
TEST_F(MasterUnitCommonizedTest, AStoreWithoutSkeletonLeavesTheMeshesOnNoFrame)
{
    CSkeletonStore empty;
    std::unique_ptr<CMasterUnitCommonized> pMaster = LoadFootman(empty);
    EXPECT_EQ(pMaster->GetAnimCount(), 0);
    ASSERT_EQ(pMaster->GetOwnMeshes().size(), 3u);
    for (const CMesh* pMesh : pMaster->GetOwnMeshes())
    {
        EXPECT_EQ(pMesh->m_pFrame, nullptr) << pMesh->m_sName.GetString();
        EXPECT_EQ(pMesh->m_pTransform, nullptr) << pMesh->m_sName.GetString();
    }
}

TEST_F(MasterUnitCommonizedTest, AMirroredStoreFlipsEachMaterialOnce)
{
    // The switch is set before the new store is loaded. The fixture's store was loaded with it off
    // and stays unmirrored, so both kinds can be compared while the switch is on.
    CSkeletonStore::SetMirrorSkeletons(true);
    CSkeletonStore mirrored;
    mirrored.Load(Folder("MainSkeleton"), CSkeletonStore::MAN_FILE);
    ASSERT_TRUE(mirrored.IsMirrored());
    const struct
    {
        // Mirroring swaps cull modes 2 and 3, the clockwise and counter-clockwise modes of
        // Direct3D. A material flipped twice would show its first value again, so a double flip
        // would be seen.
        CSkeletonStore* pStore;
        int nFirst;
        int nSecond;
    } CASES[] = {{&m_store, 2, 3}, {&mirrored, 3, 2}};
    for (const auto& c : CASES)
    {
        std::unique_ptr<CMasterUnitCommonized> pMaster = LoadFootman(*c.pStore);
        EXPECT_EQ(pMaster->IsFlipped(), c.pStore == &mirrored);
        for (const char* pszMesh : {"Body", "Arms"})
        {
            CMesh* pMesh = MeshNamed(*pMaster, pszMesh);
            ASSERT_NE(pMesh, nullptr);
            // The outer index is the material variant, of which the model has two, and the inner
            // one the subset.
            EXPECT_EQ(pMesh->m_aMaterials[0]->m_aMaterials[0]->m_nCullMode, c.nFirst) << pszMesh;
            EXPECT_EQ(pMesh->m_aMaterials[1]->m_aMaterials[0]->m_nCullMode, c.nSecond) << pszMesh;
        }
    }
}

// The shared material is reached four times, through two subsets in each of two meshes. Flipping
// per reference would swap it an even number of times and leave it at 2; the expected 3 shows a
// single change.
TEST(MasterUnitMirroring, AMaterialSharedBySubsetsOfSeveralMeshesChangesOnce)
{
    CMaterial shared;
    shared.m_nCullMode = 2;
    CMaterial other;
    other.m_nCullMode = 1;
    CMesh first;
    CMesh second;
    for (CMesh* pMesh : {&first, &second})
    {
        auto* pArray = new CMaterialArray();
        pArray->m_aMaterials.Add(&shared);
        pArray->m_aMaterials.Add(&shared);
        pArray->m_aMaterials.Add(&other);
        pMesh->AddMaterial(pArray);
    }
    // Both meshes go into one call, so the rule of one change per material has to hold across
    // meshes and not just within one.
    CMasterUnitEquipment::MirrorCullModes({&first, &second});
    EXPECT_EQ(shared.m_nCullMode, 3);
    EXPECT_EQ(other.m_nCullMode, 1) << "no culling stays";
    // The materials are the test's: the arrays let go of them before they are deleted.
    for (CMesh* pMesh : {&first, &second})
        pMesh->m_aMaterials[0]->m_aMaterials.RemoveAll();
}
