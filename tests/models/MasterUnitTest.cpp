// The master units: the render batch, the bone-linked effects and their one owner, the billboard
// sets' ranges, and the master unit with its own skeleton read from a model file and from a
// character project, with its levels of detail united from the project's stages.

#include "engine/effects/EffectBase.h"
#include "engine/effects/EffectInstanceHierarchyMesh.h"
#include "engine/effects/EffectManager.h"
#include "engine/models/HierarchyAnimation.h"
#include "engine/models/HierarchyAnimationHolder.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/models/KMFDataIO.h"
#include "engine/models/MasterUnit.h"
#include "engine/models/MasterUnitEquipment.h"
#include "physics/PhysicsObjectBase.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The slash at the end is needed, as folder and file name are passed separately.
std::string DataFolder(const char* pszModel)
{
    return std::string(VARANDELS_TEST_DATA) + "/Models/" + pszModel + "/";
}

// A master unit whose variant count and model the test sets.
class CTestMasterUnit : public CMasterUnitBase
{
public:
    CTestMasterUnit() : CMasterUnitBase(nullptr, 3)
    {
        // The animations every billboard sheet but the shooting one shows.
        for (ANIMTYPE eType : {ANIM_IDLE, ANIM_WALK, ANIM_RUN, ANIM_DEATH, ANIM_ATTACK})
        {
            // The vector owns the animation and the holder gets the bare pointer. Each animation
            // is allocated on its own, so its address stays good when the vector grows.
            m_aAnimations.push_back(std::make_unique<CHierarchyAnimation>());
            m_aTable[static_cast<size_t>(eType)].Add(m_aAnimations.back().get());
        }
    }
    // SetModel takes a model that belongs to the test, so the pointer is dropped before the base
    // class destructor runs.
    ~CTestMasterUnit() override { m_pMesh = nullptr; }
    void SetVariants(int n) { m_iMaterialVariants = n; }
    void SetModel(CHierarchyMesh* pMesh) { m_pMesh = pMesh; }
    CHierarchyAnimationHolder* GetAnimTable() override { return m_aTable.data(); }
    const CHierarchyAnimationHolder* GetAnimTable() const override { return m_aTable.data(); }

private:
    // Declared before the table on purpose: members are destroyed in reverse order, so the holders
    // go before the animations they point to.
    std::vector<std::unique_ptr<CHierarchyAnimation>> m_aAnimations;
    std::array<CHierarchyAnimationHolder, ANIM_TYPE_COUNT> m_aTable;
};

// Distinct updater addresses; the batch never looks behind them.
class CUpdaterSlots
{
public:
    // Valid for 0 to 7. The result is good for comparing addresses only and must not be
    // dereferenced.
    CHierarchyMeshUpdater* operator[](int i) { return reinterpret_cast<CHierarchyMeshUpdater*>(&m_aSlots[static_cast<size_t>(i)]); }

private:
    std::array<int, 8> m_aSlots{};
};

// Direct3D keeps the offset in the fourth row, so x, y and z end up in _41, _42 and _43; the tests
// below read _43 back.
D3DXMATRIX Translation(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}
} // namespace

TEST(MasterUnitBatch, GroupsByLevelThenVariantInKeyOrderAndKeepsTheOrderOfAdding)
{
    CTestMasterUnit master;
    CUpdaterSlots u;
    master.Add(u[0], 0, 0);
    EXPECT_TRUE(master.GetBatch().empty()) << "no model, no variants: nothing is queued";

    master.SetVariants(3);
    master.Add(u[1], 2, 1);
    // The variant is reduced by the variant count: 5 with three variants becomes 5 % 3 = 2.
    // Further down, 1 + 3 becomes 4 % 3 = 1 and so joins the updater added with variant 1.
    master.Add(u[2], 0, 5);
    master.Add(u[3], 2, 1 + 3);
    master.Add(u[4], 2, 0);
    const CMasterUnitBase::Batch& batch = master.GetBatch();
    // Two levels were used, 0 and 2. Level 2 was added first, yet level 0 must come first in the
    // batch, because the map is ordered by its key.
    ASSERT_EQ(batch.size(), 2u);
    EXPECT_EQ(batch.begin()->first, 0);
    EXPECT_EQ(batch.at(0).at(2), (CMasterUnitBase::UpdaterArray{u[2]}));
    const CMasterUnitBase::VariantMap& level2 = batch.at(2);
    EXPECT_EQ(level2.begin()->first, 0);
    // Inside a group the order of adding counts: u[1] came before u[3], with another level's
    // updater in between.
    EXPECT_EQ(level2.at(1), (CMasterUnitBase::UpdaterArray{u[1], u[3]}));

    master.Clear();
    EXPECT_TRUE(master.GetBatch().empty());
}

// Remove gets only the updater, with no level or variant, so it has to search the groups itself.
TEST(MasterUnitBatch, RemoveTakesTheFirstCopyAndLeavesEmptyGroups)
{
    CTestMasterUnit master;
    master.SetVariants(1);
    CUpdaterSlots u;
    master.Add(u[0], 1, 0);
    master.Add(u[1], 1, 0);
    // The same updater goes in twice; the batch does not filter duplicates.
    master.Add(u[0], 1, 0);
    master.Add(u[2], 3, 0);
    // An updater that was not added is ignored, so the group keeps its three entries.
    master.Remove(u[5]);
    EXPECT_EQ(master.GetBatch().at(1).at(0).size(), 3u);
    // From u[0], u[1], u[0] only the first copy goes, and the rest keep their order: u[1], u[0].
    master.Remove(u[0]);
    EXPECT_EQ(master.GetBatch().at(1).at(0), (CMasterUnitBase::UpdaterArray{u[1], u[0]}));
    // The only updater of level 3 goes, but the level and its variant group stay as empty entries.
    // Code that walks the batch has to expect empty arrays.
    master.Remove(u[2]);
    ASSERT_EQ(master.GetBatch().count(3), 1u);
    EXPECT_TRUE(master.GetBatch().at(3).at(0).empty());
}

// Follows three effects through TakeLinkedEffects: one whose instance is tied to a bone, one with
// a plain instance and one with no instance. Only the first changes its owner, and it must be
// deleted once, by the master unit.
TEST(MasterUnitLinks, ABoneLinkedEffectIsOwnedByTheMasterUnitAndOtherEffectsStayWithTheManager)
{
    CEffectManager manager;
    // The global points to a local object, so it has to be set back to null before the test
    // returns, or later code would reach a dead manager.
    gpEffectManager = &manager;
    auto* pLinked = new CEffectBase();
    pLinked->AddInstance(new CEffectInstanceHierarchyMesh(BODYPART_HEAD, Translation(0, 0, 2)));
    auto* pFree = new CEffectBase();
    pFree->AddInstance(new CEffectInstanceBase(0));
    auto* pBare = new CEffectBase();
    {
        // This scope ends the master unit while the manager still lives, so that the manager's
        // list can be checked after the master unit's destructor has run.
        CTestMasterUnit master;
        {
            // The reader is given a name that opens no model; only the effect list filled by hand
            // matters. It is gone before the checks below, so the effects must outlive it.
            CKMFDataIO reader("no such model", true);
            reader.m_aEffects = {pLinked, pFree, pBare};
            master.TakeLinkedEffects(reader);
        }
        ASSERT_EQ(master.GetEffectAndBoneCount(), 1);
        EXPECT_EQ(master.GetLinkedEffect(0), pLinked);
        // The bone and the offset now come from the master unit's own record, because taking the
        // effect removes its instance: the count below is 0, and the effect is deactivated once.
        // An effect that is not taken is not deactivated.
        EXPECT_EQ(master.GetBoneLinkedTo(0), BODYPART_HEAD);
        EXPECT_FLOAT_EQ(master.GetOffsetOfEffect(0)._43, 2.0f);
        EXPECT_EQ(pLinked->GetInstanceCount(), 0);
        EXPECT_EQ(pLinked->GetDeactivationCount(), 1);
        EXPECT_EQ(pFree->GetDeactivationCount(), 0);
        // Taken or not, each of the three has its particles loaded exactly once and stays in the
        // manager's list while the master unit lives.
        for (const CEffectBase* p : {pLinked, pFree, pBare})
        {
            EXPECT_EQ(p->GetParticleLoadCount(), 1);
            EXPECT_TRUE(manager.HasEffect(p));
        }
    }
    // The effect has been deleted with its master unit, so the pointer serves only as an address
    // to look for in the list and must not be followed.
    EXPECT_FALSE(manager.HasEffect(pLinked)) << "taken out of the list before it was deleted";
    EXPECT_TRUE(manager.HasEffect(pFree));
    // The free effect and the bare one remain.
    EXPECT_EQ(manager.GetEffectCount(), 2);
    gpEffectManager = nullptr;
}

// The opposite order of the test above: here the manager lets go of its effects while the master
// unit still holds one of them.
TEST(MasterUnitLinks, AManagerClearedFirstLeavesTheLinkedEffectToTheMasterUnit)
{
    CEffectManager manager;
    gpEffectManager = &manager;
    auto* pLinked = new CEffectBase();
    pLinked->AddInstance(new CEffectInstanceHierarchyMesh(BODYPART_SPINE, Translation(1, 0, 0)));
    CTestMasterUnit master;
    {
        CKMFDataIO reader("no such model", true);
        reader.m_aEffects = {pLinked};
        master.TakeLinkedEffects(reader);
    }
    // Clear must pass over an effect that a master unit owns. The next lines read pLinked, which
    // works only if it was not deleted, and the count of 1 shows that it was not deactivated
    // again.
    manager.Clear();
    EXPECT_EQ(master.GetLinkedEffect(0), pLinked);
    EXPECT_EQ(pLinked->GetDeactivationCount(), 1);
    // The master unit is destroyed at the end of the test with this global already null, so its
    // destructor has to do without a manager.
    gpEffectManager = nullptr;
}

TEST(MasterUnitLinks, OutOfRangeIndicesGiveTheNeutralResults)
{
    CTestMasterUnit master;
    D3DXMATRIX mIdentity;
    D3DXMatrixIdentity(&mIdentity);
    // Nothing is linked, so 0 is as far out of range as -1 and 5.
    for (int i : {-1, 0, 5})
    {
        EXPECT_EQ(master.GetLinkedEffect(i), nullptr) << i;
        EXPECT_EQ(master.GetBoneLinkedTo(i), BODYPART_LAST) << i;
        const D3DXMATRIX m = master.GetOffsetOfEffect(i);
        EXPECT_EQ(std::memcmp(&m, &mIdentity, sizeof(m)), 0) << i;
    }
    SEffectLinkedToUnitInfo a;
    SEffectLinkedToUnitInfo b;
    // The two zeros are equal as floats but differ in the sign bit, so comparing bytes tells them
    // apart.
    b.m_mOffset._41 = -0.0f;
    a.m_mOffset._41 = 0.0f;
    EXPECT_FALSE(a == b) << "the offsets compare byte for byte";
}

TEST(MasterUnitBase, TheBottomIsTheCentreLessHalfTheHeight)
{
    CHierarchyMesh model;
    // The centre has z = 1 and the box is 2 high, so the bottom is 1 - 2 / 2 = 0.
    model.SetBox(D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(4, 4, 2), 3.0f);
    CTestMasterUnit master;
    master.CopyExtent(model);
    EXPECT_FLOAT_EQ(master.GetBottom(), 0.0f);
    EXPECT_FLOAT_EQ(master.GetRadius(), 3.0f);
}

// Each set covers a range of materials, and a request that lies wholly inside one existing set
// builds nothing new.
TEST(MasterUnitBase, ABillboardSetIsBuiltOnlyForARangeNoSetCovers)
{
    // Declared before the master unit, so the model is still there when the master unit is
    // destroyed.
    CHierarchyMesh model;
    CTestMasterUnit master;
    master.InitializeDependencies(0, 1, 3);
    EXPECT_FALSE(master.HasBillboard()) << "no model, no pictures";
    master.SetModel(&model);
    struct SCase
    {
        unsigned long nStart;
        unsigned long nCount;
        int nSets;
    };
    // The first case builds a set for 8 to 15, and 10 to 14 lies inside it. The range 10 to 16
    // passes its end and builds a second. Then 9 to 15 fits the first again, while 9 to 17 fits
    // neither and builds a third. Overlapping sets are not merged.
    for (const SCase& c : {SCase{8, 8, 1}, SCase{10, 5, 1}, SCase{8, 8, 1}, SCase{10, 7, 2}, SCase{9, 7, 2}, SCase{9, 9, 3}})
    {
        master.InitializeDependencies(c.nStart, c.nCount, 3);
        EXPECT_EQ(master.GetBillboardSetCount(), c.nSets) << c.nStart << " " << c.nCount;
        // The start follows the latest request even when no new set was built.
        EXPECT_EQ(master.GetMaterialStart(), c.nStart);
    }
    EXPECT_TRUE(master.HasBillboard());
    D3DXMATRIX m = Translation(1, 2, 3);
    // The call is only put in a list here; material 12 and the stencil mark are read back from it.
    master.AddBillboard(2, &m, 12, 0.5f, 40, 900, true);
    ASSERT_EQ(master.GetBillboardCalls().size(), 1u);
    EXPECT_EQ(master.GetBillboardCalls()[0].nMaterial, 12u);
    EXPECT_TRUE(master.GetBillboardCalls()[0].bStencilMark);
    // Clearing the dependencies also drops the billboard calls still waiting in the list.
    master.ClearDependencies();
    EXPECT_TRUE(master.GetBillboardCalls().empty());
}

// ---- The master unit with its own skeleton ----

TEST(MasterUnit, AModelWithoutAnimationsHasOneNullAnimationAndOneVariant)
{
    CMasterUnit master(nullptr, 8, nullptr);
    master.Load(DataFolder("Skinned").c_str(), "Skinned.kmf");
    ASSERT_NE(master.GetMesh(), nullptr);
    // A model without animations still counts one entry, and that entry is null. Loops over
    // GetAnimCount must therefore test each pointer.
    EXPECT_EQ(master.GetAnimCount(), 1);
    EXPECT_EQ(master.GetAnimByIndex(0), nullptr);
    EXPECT_EQ(master.GetMaterialVariants(), 1);
    EXPECT_EQ(master.GetName(), "Skinned");
    EXPECT_EQ(master.GetFileName(), "Skinned.kmf");
    EXPECT_EQ(master.GetFilePath(), DataFolder("Skinned").c_str());
    EXPECT_EQ(master.GetSkeletonStore(), nullptr);
    CUpdaterSlots u;
    // With a single variant each number falls to 0: 7 % 1 = 0.
    master.Add(u[0], 0, 7);
    EXPECT_EQ(master.GetBatch().at(0).at(0).size(), 1u);
}

TEST(MasterUnit, TheSiegeEngineBringsItsAnimationsPhysicsAndNamedEquipment)
{
    // Opened before the load, because the refusal searched for below is logged while the equipment
    // is being read.
    CCurrentLogScope log;
    CMasterUnit master(nullptr, 8, nullptr);
    master.Load(DataFolder("Katapult").c_str(), "Katapult.KMF");
    ASSERT_NE(master.GetMesh(), nullptr);
    ASSERT_EQ(master.GetAnimCount(), 2);
    EXPECT_EQ(master.GetAnimByIndex(0)->GetName(), "Shoot");
    // The table and the index list hold the same objects, so an animation found either way is one
    // pointer. "Shoot" has index 0 in the list but sits in slot 12 of the table; the two
    // numberings are independent.
    EXPECT_EQ(master.GetAnimTable()[12].Get(0), master.GetAnimByIndex(0));
    EXPECT_EQ(master.GetAnimTable()[0].Get(0), master.GetAnimByIndex(1));
    EXPECT_EQ(master.GetAnimByIndex(1)->GetAnimType(), 0);
    EXPECT_NE(master.GetPhysicsDescription(), nullptr);
    EXPECT_FLOAT_EQ(master.GetDimensions().z, master.GetMesh()->GetBoxSize().z);

    // The container and the text model load; the climbing name is refused, the lower-case
    // ".kmf" container is read as a text model and gives nothing, and a missing file nothing.
    EXPECT_EQ(master.GetEquipmentCount(BODYPART_RIGHT_HAND), 2);
    EXPECT_EQ(master.GetEquipmentCount(BODYPART_HEAD), 0);
    EXPECT_NE(ReadSystemLog().find("../Outside.KMF refused"), std::string::npos);
    for (int k = 0; k < 2; ++k)
    {
        // One of the two pieces comes from a container and the other from a text model; the rule
        // that their meshes carry no transform must hold for both readers.
        const CMasterUnitEquipment* pPiece = master.GetExactEquipment(BODYPART_RIGHT_HAND, k);
        ASSERT_NE(pPiece, nullptr);
        ASSERT_NE(pPiece->GetMesh(), nullptr);
        for (const CMesh* pMesh : pPiece->GetMesh()->GetMeshes())
            EXPECT_EQ(pMesh->m_pTransform, nullptr);
    }
    EXPECT_EQ(master.GetExactEquipment(BODYPART_RIGHT_HAND, 2), nullptr);

    // The material range is recorded, but this master unit builds no billboard set, although it
    // has a model.
    master.InitializeDependencies(0, 100, 8);
    EXPECT_EQ(master.GetMaterialCount(), 100u);
    EXPECT_FALSE(master.HasBillboard());
}

// After a failed load the object can still be used: the calls must do nothing and the queries must
// give their empty answers.
TEST(MasterUnit, AnUnreadableModelLeavesTheMasterUnitInertAndUnnamed)
{
    CMasterUnit master(nullptr, 8, nullptr);
    master.Load(DataFolder("Katapult").c_str(), "Absent.KMF");
    EXPECT_EQ(master.GetMesh(), nullptr);
    EXPECT_TRUE(master.GetName().IsEmpty());
    EXPECT_TRUE(master.GetFileName().IsEmpty());
    CUpdaterSlots u;
    master.Add(u[0], 0, 0);
    EXPECT_TRUE(master.GetBatch().empty());
    // Number 3 does name a piece in the built-in table, yet none may be added here. Clearing
    // dependencies that were not set up must work as well.
    master.LoadEquipment(BODYPART_RIGHT_HAND, 3);
    master.ClearDependencies();
    EXPECT_EQ(master.GetEquipmentCount(BODYPART_RIGHT_HAND), 0);
    EXPECT_EQ(master.GetRandomEquipment(BODYPART_RIGHT_HAND), -1);
}

// The project has two animations, and the index list takes only the closed one. The other can be
// reached through its holder in slot 10 and not by index, so a walk over GetAnimCount misses it.
TEST(MasterUnit, TheCharacterProjectKeepsTheClosedAnimationAndFreesTheOtherOne)
{
    CMasterUnit master(nullptr, 8, nullptr);
    master.LoadTLCP(DataFolder("Project").c_str(), "Project.tlcp");
    ASSERT_NE(master.GetMesh(), nullptr);
    EXPECT_EQ(master.GetName(), "Project");
    ASSERT_EQ(master.GetAnimCount(), 1);
    EXPECT_EQ(master.GetAnimByIndex(0)->GetAnimType(), 1);
    EXPECT_EQ(master.GetAnimTable()[1].GetCount(), 1);
    ASSERT_EQ(master.GetAnimTable()[10].GetCount(), 1) << "the unclosed one is held by its holder only";
    EXPECT_EQ(master.GetAnimTable()[10].Get(0)->GetAnimType(), 10);
    // Zero differs from the 1 of a plain model file, and with no variants Add queues nothing.
    EXPECT_EQ(master.GetMaterialVariants(), 0) << "an imported model takes no soldiers";
}

// Each case stops the reader at a different point: straight at the end mark, at a foreign heading,
// in an empty file, inside the frame tree, and inside an animation track. The file name is set in
// all five, as it depends on the file opening and not on its contents.
TEST(MasterUnit, ProjectsThatAreNotCharacterProjectsBuildNoModelButTakeTheNames)
{
    CTempDir dir;
    struct SCase
    {
        const char* pszName;
        std::string sBytes;
    };
    // The lengths are given because the text contains zero bytes; without them the string would
    // end at the first zero. The marker, the three words and their zeros make 17 bytes.
    const std::string sTree = std::string("\1Frame\0Root\0Root\0", 17) + std::string(5 * 64 + 16, '\0') +
                              std::string("\0\0\0", 3);
    const SCase aCases[] = {
        {"end.tlcp", "Tolmen Character Project\nEnd\n"},
        {"foreign.tlcp", "Some Other Project\nFrame Root\n"},
        {"empty.tlcp", ""},
        {"cut.tlcp", "Tolmen Character Project\nFrame Root\n" + sTree.substr(0, 40)},
        {"animation.tlcp", "Tolmen Character Project\nFrame Root\n" + sTree + "End Frame Root\nAnimation Frame Root\n\1Track"},
    };
    for (const SCase& c : aCases)
    {
        // Binary mode keeps the line ends and zero bytes as they are. The stream is a temporary,
        // so the file is written out and closed at the end of this statement, before LoadTLCP
        // opens it.
        std::ofstream(dir.File(c.pszName), std::ios::binary) << c.sBytes;
        CMasterUnit master(nullptr, 8, nullptr);
        master.LoadTLCP((dir.Path().string() + "/").c_str(), c.pszName);
        EXPECT_EQ(master.GetFileName(), c.pszName);
        // The single null entry of a model without animations, also for the project whose track
        // breaks off.
        EXPECT_EQ(master.GetAnimCount(), 1) << c.pszName;
        if (std::string(c.pszName) == "animation.tlcp")
            EXPECT_NE(master.GetMesh(), nullptr) << "the stage read before the broken track stays";
        else
            EXPECT_EQ(master.GetMesh(), nullptr) << c.pszName;
    }
    CMasterUnit master(nullptr, 8, nullptr);
    master.LoadTLCP((dir.Path().string() + "/").c_str(), "absent.tlcp");
    EXPECT_TRUE(master.GetFileName().IsEmpty()) << "a file that does not open sets nothing";
}

namespace
{
// A mesh with one subset and one level of three 12-byte vertices and three 16-bit indices, its
// bytes all nFill.
CMesh* MakeStageMesh(IDirect3DDevice9& device, const char* pszName, BYTE nFill)
{
    auto* pMesh = new CMesh();
    pMesh->m_sName = pszName;
    pMesh->m_pDevice = &device;
    pMesh->m_iStride = 12;
    pMesh->AddSubset(SMeshSubsetInfo());
    SMeshLODInfo& lod = pMesh->m_aLODs.emplace_back();
    lod.m_iVertexCount = 3;
    lod.m_iIndexCount = 3;
    lod.m_iFaceCount = 1;
    lod.m_iRangeCount = 1;
    D3DXATTRIBUTERANGE range{};
    range.FaceCount = 1;
    // Not a real vertex count: it carries the fill value, so a copied range can be traced back to
    // the stage it came from.
    range.VertexCount = nFill;
    lod.m_pRanges = {range};
    // 36 bytes are three vertices of 12 bytes; the 6 bytes of the index buffer are three 16-bit
    // indices.
    device.CreateVertexBuffer(36, 0, 0, D3DPOOL_MANAGED, &lod.m_pVB, nullptr);
    device.CreateIndexBuffer(6, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &lod.m_pIB, nullptr);
    void* p = nullptr;
    lod.m_pVB->Lock(0, 0, &p, 0);
    std::memset(p, nFill, 36);
    lod.m_pVB->Unlock();
    lod.m_pIB->Lock(0, 0, &p, 0);
    std::memset(p, nFill, 6);
    lod.m_pIB->Unlock();
    return pMesh;
}
} // namespace

// Three stages go in, and the later ones become further levels of the first one's meshes. Meshes
// are matched by name.
TEST(MasterUnit, UnitedStagesBecomeLevelsWithBuffersOfTheirOwn)
{
    IDirect3DDevice9 device;
    // An empty list gives null, so there is no first stage to extend.
    EXPECT_EQ(CMasterUnit::UniteLODStages({}), nullptr);
    std::vector<CHierarchyMesh*> aStages;
    for (BYTE nStage = 0; nStage < 3; ++nStage)
    {
        auto* pStage = new CHierarchyMesh(&device);
        pStage->AddMesh(MakeStageMesh(device, "A", static_cast<BYTE>(10 + nStage)));
        // The second stage gets no mesh B, so the fills are 10, 11, 12 for A and only 20 and 22
        // for B.
        if (nStage != 1)
            pStage->AddMesh(MakeStageMesh(device, "B", static_cast<BYTE>(20 + nStage)));
        aStages.push_back(pStage);
    }
    std::unique_ptr<CHierarchyMesh> pModel(CMasterUnit::UniteLODStages(aStages));
    // The result is the first stage itself and not a new object, so pModel is its only owner and
    // aStages[0] must not be freed as well.
    ASSERT_EQ(pModel.get(), aStages[0]);
    const CMesh& a = *pModel->GetMesh(0);
    const CMesh& b = *pModel->GetMesh(1);
    ASSERT_EQ(a.m_aLODs.size(), 3u);
    ASSERT_EQ(b.m_aLODs.size(), 2u) << "the second stage has no mesh B";
    struct SLevel
    {
        const SMeshLODInfo* pLevel;
        BYTE nFill;
    };
    // Level 1 of B carries 22, the fill of the third stage: a missing stage leaves no gap, and the
    // later level moves up. The level number of one mesh therefore need not match that of another.
    for (const SLevel& c : {SLevel{&a.m_aLODs[1], 11}, SLevel{&a.m_aLODs[2], 12}, SLevel{&b.m_aLODs[1], 22}})
    {
        const SMeshLODInfo& level = *c.pLevel;
        EXPECT_EQ(level.m_iVertexCount, 3);
        ASSERT_EQ(level.m_pRanges.size(), 1u);
        EXPECT_EQ(level.m_pRanges[0].VertexCount, c.nFill);
        ASSERT_NE(level.m_pVB, nullptr);
        ASSERT_NE(level.m_pIB, nullptr);
        // The bytes are read after the stages have been united, so the buffers must hold the right
        // stage's data and still be alive.
        EXPECT_EQ(level.m_pVB->GetBytes(), std::vector<BYTE>(36, c.nFill));
        EXPECT_EQ(level.m_pIB->GetBytes(), std::vector<BYTE>(6, c.nFill));
    }
}
