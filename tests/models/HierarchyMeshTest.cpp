// The hierarchy mesh: its record both ways and at the old versions' gates, the dimensions
// computed from the meshes, selection, flattening, copies and billboards, and the frame-index
// list with its bone bindings.

#include "engine/models/HierarchyMesh.h"
#include "tests/models/ModelBytes.h"
#include "tests/support/LogCapture.h"
#include "tools/PlainMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A mesh of the given box, mean position and render kind, with bones of the given names.
std::unique_ptr<CMesh> MakeMesh(IDirect3DDevice9* pDevice, const D3DXVECTOR3& vCenter, const D3DXVECTOR3& vSize,
                                int nRenderKind = 0, const std::vector<const char*>& aBones = {})
{
    // The fields are set directly, without any geometry, so a test chooses the exact numbers from
    // which the model computes its dimensions.
    auto pMesh = std::make_unique<CMesh>(pDevice);
    pMesh->m_vCenter = vCenter;
    pMesh->m_vSize = vSize;
    // The mean equals the box centre, so an expected average follows from the centres alone:
    // centres at z 1 and 4 give 2.5.
    pMesh->m_vAverage = vCenter;
    pMesh->m_iRenderKind = nRenderKind;
    for (const char* pszBone : aBones)
    {
        SMeshBone bone;
        bone.m_sName = pszBone;
        pMesh->m_pBones.push_back(bone);
    }
    // The count is a field apart from the list and has to match it, also when no bone names are
    // given and both are 0.
    pMesh->m_iBoneCount = static_cast<int>(aBones.size());
    return pMesh;
}

std::string MeshBytes(IDirect3DDevice9* pDevice, const D3DXVECTOR3& vCenter, const D3DXVECTOR3& vSize, int nKind)
{
    // A fixture of its own keeps these bytes apart from any file the calling test has open.
    CModelFileFixture files;
    MakeMesh(pDevice, vCenter, vSize, nKind)->Save(files.OpenForWriting(), "", 125);
    return files.WrittenBytes();
}

// A hand-made record of the version: stored floats of 9, a root "Root" with the given mesh
// bytes (none when empty) and no children, then the fields the version carries.
std::string RecordBytes(BYTE nVersion, bool bHeader, const std::string& sMesh)
{
    CModelBytes bytes;
    if (bHeader)
        bytes.Text("Kelvane Model Format");
    bytes.Text("??@_VHMID_@??").Byte(nVersion).Text("House").Text("Mark");
    // Nines stand in the stored dimensions so that a reader that kept them would show at once; the
    // tests expect computed values instead.
    for (int i = 0; i < 7; ++i)
        bytes.Float(9.0f);
    // Each gate below adds its field only from its version on, in the order in which the reader
    // takes them. A field written out of order would shift everything after it.
    if (nVersion >= 16)
        bytes.Float(2.0f);
    bytes.Text("Root").Text("Unnamed Animation Frame").Int(67);
    for (int i = 0; i < 5; ++i)
        bytes.Identity();
    bytes.Int(0);
    // A 1 goes before the mesh bytes. Without a mesh just the two zero bytes follow, which leaves
    // the root with neither meshes nor children.
    if (!sMesh.empty())
        bytes.Byte(1).Raw(sMesh);
    bytes.Byte(0).Byte(0);
    if (nVersion >= 28)
        bytes.Float(-7.0f);
    // The value is 5 and not 1, so a flag kept from the record can be told from one computed from
    // the meshes, which comes out as 1.
    if (nVersion >= 48)
        bytes.Int(5);
    if (nVersion >= 71)
    {
        D3DXMATRIX m;
        D3DXMatrixTranslation(&m, 1, 2, 3);
        bytes.Matrix(m);
    }
    // A count of 2 and then the two types. These twelve bytes end the record, and the test of bad
    // records cuts exactly them off to put in another count.
    if (nVersion >= 80)
        bytes.Int(2).Int(4).Int(17);
    return bytes.Bytes();
}
} // namespace

class HierarchyMeshTest : public ::testing::Test
{
protected:
    CModelFileFixture files;
    IDirect3DDevice9 device;
};

TEST_F(HierarchyMeshTest, TheRecordIsWrittenAndReadBackAndTheStoredDimensionsAreComputedAgain)
{
    CHierarchyMesh model(&device);
    model.SetNames("Tower", "Mark");
    // The root is made with a plain new because SetRoot takes it over; children and meshes are
    // handed on as unique_ptr.
    auto* pRoot = new CHierarchyFrame(&model);
    pRoot->SetName("Root");
    // The bone names a frame that does not exist yet. That is fine as long as the frame hangs in
    // the tree before SetRoot, which binds bones to frames.
    pRoot->AddMesh(MakeMesh(&device, D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(2, 4, 2), 0, {"Model::head"}));
    auto pHead = std::make_unique<CHierarchyFrame>(&model);
    pHead->SetName("Model::head");
    pHead->AddMesh(MakeMesh(&device, D3DXVECTOR3(0, 0, 4), D3DXVECTOR3(1, 1, 2), 3));
    pRoot->AddChild(std::move(pHead));
    EXPECT_EQ(model.SetRoot(pRoot), nullptr);
    model.AddAnimType(3);
    model.AddAnimType(45);
    // These dimensions are wrong on purpose: they go into the record, and the checks after reading
    // pass only if the model computes its own from the two meshes.
    model.SetBox(D3DXVECTOR3(100, 100, 100), D3DXVECTOR3(1, 1, 1), 50.0f);
    model.Save(files.OpenForWriting(), "models/");
    const std::string sBytes = files.WrittenBytes();
    EXPECT_EQ(model.GetVersion(), 125);

    CHierarchyMesh back(&device);
    CCryptedFile* pFile = files.OpenBytes(sBytes);
    ASSERT_TRUE(back.Open(pFile, "models/"));
    // Ending exactly at the end of the file shows that the reader took as many bytes as the writer
    // put down, no field more or less.
    EXPECT_EQ(pFile->GetPosition(), pFile->GetSize());
    EXPECT_EQ(back.GetName(), "Tower");
    EXPECT_EQ(back.GetMark(), "Mark");
    EXPECT_EQ(back.GetPath(), "models/");
    ASSERT_EQ(back.GetMeshCount(), 2);
    // Boxes z 0..2 and 3..5, x −1..1, y −2..2.
    EXPECT_FLOAT_EQ(back.GetBoxSize().x, 2.0f);
    EXPECT_FLOAT_EQ(back.GetBoxSize().y, 4.0f);
    EXPECT_FLOAT_EQ(back.GetBoxSize().z, 5.0f);
    EXPECT_FLOAT_EQ(back.GetBoxCentre().z, 2.5f);
    // The radius is measured in the ground plane: half extents 1 in x and 2 in y give sqrt(1 + 4).
    // The half height of 2.5 does not enter into it.
    EXPECT_FLOAT_EQ(back.GetRadius(), std::sqrt(5.0f));
    EXPECT_FLOAT_EQ(back.GetAverage().z, 2.5f);
    EXPECT_FLOAT_EQ(back.GetBottom(), 0.0f);
    EXPECT_TRUE(back.HasAnimType(45));
    EXPECT_FALSE(back.HasAnimType(4));
    // Two frames were read, but just the one that a bone names gets an index; the root has none.
    ASSERT_EQ(back.GetIndexedFrameCount(), 1);
    EXPECT_EQ(back.GetIndexedFrame(0)->GetName(), "Model::head");
    EXPECT_EQ(back.GetIndexedFrame(0)->GetBodyPart(), 0);
    // The bone holds the address of the frame's combined matrix, not a copy, so a new pose reaches
    // the bone without binding again.
    EXPECT_EQ(back.GetMesh(0)->m_pBones[0].m_pFrame, &back.GetIndexedFrame(0)->m_mCombined);
    // Unnamed meshes are named by their place in the model's list.
    EXPECT_EQ(back.GetMesh(0)->m_sName, "Mesh 0");
    EXPECT_EQ(back.GetMesh(1)->m_sName, "Mesh 1");

    // The names given on reading were not in the first record and would make the second one
    // longer, so they are cleared before saving.
    back.GetMesh(0)->m_sName = "";
    back.GetMesh(1)->m_sName = "";
    back.Save(files.OpenForWriting(), "models/");
    const std::string sAgain = files.WrittenBytes();
    // Sizes are compared and not bytes, because the first record carries the dimensions from
    // SetBox and the second the computed ones.
    EXPECT_EQ(sAgain.size(), sBytes.size());
}

TEST_F(HierarchyMeshTest, OldVersionsReadTheFieldsTheirGatesAllowWithOrWithoutTheHeaderLine)
{
    // One row per version, with the values expected after reading. The versions come in pairs on
    // either side of a gate: 15 and 16 for the scale, 27 and 28 for the bottom, 47 and 48 for the
    // kind 3 flag, 70 and 71 for the root transform, 79 and 80 for the animation types.
    struct SCase
    {
        BYTE nVersion;
        float fScale;
        float fBottom;
        DWORD dwKind3;
        float fRootX;
        int nAnimTypes;
    };
    // Without meshes the bottom stays unset unless the record stores one.
    const SCase aCases[] = {
        {15, 1.0f, 1000000.0f, 0, 0.0f, 0}, {16, 2.0f, 1000000.0f, 0, 0.0f, 0}, {27, 2.0f, 1000000.0f, 0, 0.0f, 0},
        {28, 2.0f, -7.0f, 0, 0.0f, 0},      {47, 2.0f, -7.0f, 0, 0.0f, 0},      {48, 2.0f, -7.0f, 5, 0.0f, 0},
        {70, 2.0f, -7.0f, 5, 0.0f, 0},      {71, 2.0f, -7.0f, 5, 1.0f, 0},      {79, 2.0f, -7.0f, 5, 1.0f, 0},
        {80, 2.0f, -7.0f, 5, 1.0f, 2},
    };
    for (bool bHeader : {false, true})
        for (const SCase& c : aCases)
        {
            CHierarchyMesh model(&device);
            // The mesh bytes are empty here, so whatever the model reports comes from the record
            // or from its defaults, such as a scale of 1 below version 16.
            CCryptedFile* pFile = files.OpenBytes(RecordBytes(c.nVersion, bHeader, ""));
            ASSERT_TRUE(model.Open(pFile, "")) << int(c.nVersion);
            EXPECT_EQ(pFile->GetPosition(), pFile->GetSize()) << int(c.nVersion);
            EXPECT_EQ(model.GetName(), "House");
            EXPECT_FLOAT_EQ(model.GetScale(), c.fScale) << int(c.nVersion);
            EXPECT_FLOAT_EQ(model.GetBottom(), c.fBottom) << int(c.nVersion);
            EXPECT_EQ(model.GetHasKind3Mesh(), c.dwKind3) << int(c.nVersion);
            // The stored matrix is a translation by (1, 2, 3), so _41 is 1 once it has been read
            // and 0 while the root transform is still the identity.
            EXPECT_FLOAT_EQ(model.GetRootTransform()._41, c.fRootX) << int(c.nVersion);
            EXPECT_EQ(model.GetAnimTypeCount(), c.nAnimTypes) << int(c.nVersion);
            // No meshes: the stored floats give way to zeros.
            EXPECT_FLOAT_EQ(model.GetBoxSize().x, 0.0f);
            EXPECT_FLOAT_EQ(model.GetRadius(), 0.0f);
        }
}

TEST_F(HierarchyMeshTest, AnOldRecordTakesItsBottomAndKind3FlagFromTheMeshes)
{
    // The box reaches from 1.5 - 3.5 = -2 up to 5 in z. The computed bottom of -2 thus differs
    // from the stored -7, and render kind 3 should raise the flag.
    const std::string sMesh = MeshBytes(&device, D3DXVECTOR3(0, 0, 1.5f), D3DXVECTOR3(1, 1, 7), 3);
    for (BYTE nVersion : {15, 47})
    {
        CHierarchyMesh model(&device);
        CCryptedFile* pFile = files.OpenBytes(RecordBytes(nVersion, false, sMesh));
        ASSERT_TRUE(model.Open(pFile, "")) << int(nVersion);
        EXPECT_EQ(pFile->GetPosition(), pFile->GetSize());
        // Version 15 has no stored bottom and takes -2 from the mesh. Version 47 is past the gate
        // at 28, and its stored -7 wins over the mesh.
        EXPECT_FLOAT_EQ(model.GetBottom(), nVersion < 28 ? -2.0f : -7.0f);
        EXPECT_EQ(model.GetHasKind3Mesh(), 1u);
    }
    // From version 48 on the record carries the flag itself, and the stored 5 stays although the
    // mesh alone would give 1.
    CHierarchyMesh kept(&device);
    ASSERT_TRUE(kept.Open(files.OpenBytes(RecordBytes(48, false, sMesh)), ""));
    EXPECT_EQ(kept.GetHasKind3Mesh(), 5u);
}

TEST_F(HierarchyMeshTest, BadRecordsGiveAnEmptyModelAndALogLine)
{
    CCurrentLogScope log;
    const std::string sGood = RecordBytes(125, true, "");
    CModelBytes types;
    // The last twelve bytes, the count and two types, give way to a count of 1000 with nothing
    // behind it. The reader has to notice that the file cannot hold that many.
    types.Raw(sGood.substr(0, sGood.size() - 12)).Int(1000);
    for (const std::string& sBytes : {sGood.substr(0, 30), sGood.substr(0, 120), sGood.substr(0, sGood.size() - 2),
                                      types.Bytes()})
    {
        CHierarchyMesh model(&device);
        EXPECT_FALSE(model.Open(files.OpenBytes(sBytes), "")) << sBytes.size();
        // A failure late in the record, after the root has been read, must also leave no root and
        // no listed mesh behind.
        EXPECT_EQ(model.GetRoot(), nullptr);
        EXPECT_EQ(model.GetMeshCount(), 0);
    }
    EXPECT_NE(ReadSystemLog().find("CHierarchyMesh: the record of \"House\""), std::string::npos);
}

TEST_F(HierarchyMeshTest, SelectMeshLimitsTheIndexAndKeepsTheSelectionForNegativeOnes)
{
    CHierarchyMesh model(&device);
    // With no meshes there is no last index to limit to, so even index 0 gives null.
    EXPECT_EQ(model.SelectMesh(0), nullptr);
    auto* pRoot = new CHierarchyFrame(&model);
    for (int i = 0; i < 3; ++i)
        pRoot->AddMesh(MakeMesh(&device, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1)));
    model.SetRoot(pRoot);
    struct SCase
    {
        int i;
        int iSelected;
    };
    // Three meshes make 2 the largest index, so 3 and 99 both end there. The row for 0 comes last
    // because the checks after the loop rely on mesh 0 being selected.
    for (const SCase& c : {SCase{1, 1}, SCase{3, 2}, SCase{99, 2}, SCase{0, 0}})
    {
        EXPECT_EQ(model.SelectMesh(c.i), model.GetMesh(c.iSelected));
        EXPECT_EQ(model.GetSelectedMeshIndex(), c.iSelected);
    }
    // A negative index returns null but does not clear the selection: mesh 0 stays selected until
    // DeselectMesh is called.
    EXPECT_EQ(model.SelectMesh(-1), nullptr);
    EXPECT_EQ(model.GetSelectedMesh(), model.GetMesh(0));
    model.DeselectMesh();
    EXPECT_EQ(model.GetSelectedMeshIndex(), -1);
    EXPECT_EQ(model.GetSelectedMesh(), nullptr);
    // Without a selection the drawing bracket gives null and reaches no mesh.
    EXPECT_EQ(model.BeginRender(0, nullptr), nullptr);
    EXPECT_EQ(model.SetSubsetMaterial(0, 0), nullptr);
    model.ApplySubsetMaterial(nullptr);
    model.DrawRange(0);
    model.EndSubset();
    model.EndRender();
    EXPECT_EQ(model.GetSelectedMeshIndex(), -1);
}

TEST_F(HierarchyMeshTest, FlatteningMovesAChildsMeshesByItsLocalAndLeavesIdentities)
{
    CHierarchyMesh model(&device);
    auto* pRoot = new CHierarchyFrame(&model);
    auto pChild = std::make_unique<CHierarchyFrame>(&model);
    D3DXMatrixTranslation(&pChild->m_mTransform1, 0, 0, 10);
    // The translation is set in one of the frame's part transforms; ComposeLocal carries it into
    // m_mLocal, which the flattening applies to the meshes.
    pChild->ComposeLocal();
    std::unique_ptr<CMesh> pMesh(MakePlainMesh(&device, "Child", 0, {D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0)}));
    // The plain pointers to the mesh and the child are kept because ownership moves into the tree,
    // while the checks still need both objects.
    CMesh* pRaw = pMesh.get();
    pChild->AddMesh(std::move(pMesh));
    CHierarchyFrame* pChildRaw = pRoot->AddChild(std::move(pChild));
    model.SetRoot(pRoot);
    // The centre is read before flattening, so the check is on the shift of 10 alone and not on
    // how the mesh computed its centre.
    const float fBefore = pRaw->m_vCenter.z;
    model.FlattenTransformations();
    EXPECT_FLOAT_EQ(pRaw->m_vCenter.z, fBefore + 10.0f);
    D3DXMATRIX mIdentity;
    D3DXMatrixIdentity(&mIdentity);
    for (const CHierarchyFrame* p : {static_cast<const CHierarchyFrame*>(pRoot), static_cast<const CHierarchyFrame*>(pChildRaw)})
        for (const D3DXMATRIX* m : {&p->m_mLocal, &p->m_mCombined, &p->m_mTransform1})
            EXPECT_EQ(0, std::memcmp(m, &mIdentity, sizeof(D3DXMATRIX)));
}

TEST_F(HierarchyMeshTest, CopiesHaveNoBillboardAndAnAssignmentKeepsOneWhereThereWasOne)
{
    CHierarchyMesh source(&device);
    auto* pRoot = new CHierarchyFrame(&source);
    pRoot->SetName("Root");
    pRoot->AddMesh(MakeMesh(&device, D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(20, 4, 10)));
    source.SetRoot(pRoot);
    source.CreateBillboard(10);

    CHierarchyMesh copy(source);
    EXPECT_EQ(copy.GetBillboard(), nullptr);
    ASSERT_EQ(copy.GetMeshCount(), 1);
    EXPECT_NE(copy.GetMesh(0), source.GetMesh(0));
    // The copied mesh must point at the root of the copy. A pointer to the source's root would
    // dangle once the source is gone.
    EXPECT_EQ(copy.GetMesh(0)->m_pFrame, copy.GetRoot());
    EXPECT_FLOAT_EQ(copy.GetBoxSize().x, 20.0f);

    CHierarchyMesh withBillboard(&device);
    withBillboard.CreateBillboard(4);
    withBillboard = source;
    ASSERT_NE(withBillboard.GetBillboard(), nullptr);
    // The capacity is neither the 4 made here nor the source's 10, so the assignment does not keep
    // the old billboard as it was, nor take over the source's size.
    EXPECT_EQ(withBillboard.GetBillboard()->GetCapacity(), 6);
    // The target decides whether there is a billboard: the source has one, yet a target without
    // one stays without.
    CHierarchyMesh without(&device);
    without = source;
    EXPECT_EQ(without.GetBillboard(), nullptr);
}

TEST_F(HierarchyMeshTest, TheFrameIndexFollowsTheBonesAndAMissingFrameBindsToTheRoot)
{
    CCurrentLogScope log;
    CHierarchyMesh model(&device);
    auto* pRoot = new CHierarchyFrame(&model);
    pRoot->SetName("Root");
    // The frames hang in the order A, B, C while the bones start with C, so an index list built in
    // tree order would fail the checks.
    for (const char* psz : {"A", "B", "C"})
    {
        auto pFrame = std::make_unique<CHierarchyFrame>(&model);
        pFrame->SetName(psz);
        pRoot->AddChild(std::move(pFrame));
    }
    pRoot->AddMesh(MakeMesh(&device, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1), 0, {"C", "A", "C", "Nowhere"}));
    model.SetRoot(pRoot);
    // Indices go out in the order of first use: C gets 0, A gets 1, the second C reuses 0, and
    // "Nowhere" takes none. B has no bone and stays out.
    ASSERT_EQ(model.GetIndexedFrameCount(), 2);
    EXPECT_EQ(model.GetIndexedFrame(0)->GetName(), "C");
    EXPECT_EQ(model.GetIndexedFrame(1)->GetName(), "A");
    EXPECT_EQ(model.GetIndexedFrame(1)->GetFrameIndex(), 1);
    const std::vector<SMeshBone>& aBones = model.GetMesh(0)->m_pBones;
    EXPECT_EQ(aBones[2].m_pFrame, &model.GetIndexedFrame(0)->m_mCombined);
    EXPECT_EQ(aBones[3].m_pFrame, &pRoot->m_mCombined);
    EXPECT_NE(ReadSystemLog().find("has no frame \"Nowhere\""), std::string::npos);

    // Frames that no bone names can still be indexed; the index runs on after the largest.
    CHierarchyFrame* pB = pRoot->FindFrame("B");
    EXPECT_EQ(model.AddIndexedFrame(pB), 2);
    EXPECT_EQ(model.GetIndexedFrame(2), pB);
}

TEST_F(HierarchyMeshTest, ReindexingFillsGapsAndANullStandsForAnIndexNoFrameHas)
{
    CHierarchyMesh model(&device);
    auto* pRoot = new CHierarchyFrame(&model);
    pRoot->SetName("Root");
    const char* apszNames[] = {"A", "B", "C", "D"};
    const int aiIndices[] = {0, 1, 4, -1};
    for (int i = 0; i < 4; ++i)
    {
        auto pFrame = std::make_unique<CHierarchyFrame>(&model);
        pFrame->SetName(apszNames[i]);
        pRoot->AddChild(std::move(pFrame));
    }
    // The tree has no meshes yet, so no bone gives out indices and the ones set by hand below are
    // what ReindexFrames starts from.
    model.SetRoot(pRoot);
    for (int i = 0; i < 4; ++i)
        pRoot->FindFrame(apszNames[i])->SetFrameIndex(aiIndices[i]);
    auto pMesh = MakeMesh(&device, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1), 0, {"A", "C", "D", "Gone"});
    // The mesh is listed with the model but hangs on no frame, and the test keeps its ownership.
    model.RegisterMesh(pMesh.get());
    model.ReindexFrames();
    // A is 0, B (no bone) fills the gap at 1, index 2 and 3 have no frame, C is 4, D gets 5.
    ASSERT_EQ(model.GetIndexedFrameCount(), 6);
    EXPECT_EQ(model.GetIndexedFrame(0)->GetName(), "A");
    EXPECT_EQ(model.GetIndexedFrame(1)->GetName(), "B");
    EXPECT_EQ(model.GetIndexedFrame(2), nullptr);
    EXPECT_EQ(model.GetIndexedFrame(3), nullptr);
    EXPECT_EQ(model.GetIndexedFrame(4)->GetName(), "C");
    EXPECT_EQ(model.GetIndexedFrame(5)->GetName(), "D");
    // A bone whose frame is missing falls back to the root here too, and adds no entry to the
    // list.
    EXPECT_EQ(pMesh->m_pBones[3].m_pFrame, &pRoot->m_mCombined);
}

TEST_F(HierarchyMeshTest, AddedMeshesHangOnARootFrameKeepTheirTransformAndTravelWithTheRecordAndClones)
{
    CHierarchyMesh model(&device);
    model.SetNames("Shed", "");
    D3DXMATRIX mPlace;
    D3DXMatrixTranslation(&mPlace, 0, 0, 3);
    auto pPlaced = MakeMesh(&device, D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(2, 2, 2));
    pPlaced->m_pTransform = &mPlace;
    // AddMesh takes the mesh over, hence the release. The model has no root at this point, so the
    // first call makes one named "Root" and the second uses it again.
    CMesh* pFirst = model.AddMesh(pPlaced.release());
    CMesh* pSecond = model.AddMesh(MakeMesh(&device, D3DXVECTOR3(0, 0, 4), D3DXVECTOR3(2, 2, 2)).release());
    model.SetBox(D3DXVECTOR3(0, 0, 50), D3DXVECTOR3(9, 9, 100), 12.0f);
    const CHierarchyFrame* pRoot = model.GetRoot();
    ASSERT_NE(pRoot, nullptr);
    EXPECT_EQ(pRoot->GetName(), "Root");
    ASSERT_EQ(pRoot->GetMeshCount(), 2);
    EXPECT_EQ(pRoot->GetMesh(0), pFirst);
    EXPECT_EQ(pRoot->GetMesh(1), pSecond);
    ASSERT_EQ(model.GetMeshCount(), 2);
    EXPECT_EQ(model.GetMesh(1), pSecond);
    EXPECT_EQ(pFirst->m_pFrame, pRoot);
    // A transform set before adding is kept, and a missing one stays null: AddMesh does not bind
    // the mesh to the root's matrix.
    EXPECT_EQ(pFirst->m_pTransform, &mPlace);
    EXPECT_EQ(pSecond->m_pTransform, nullptr);
    EXPECT_FLOAT_EQ(model.GetBoxSize().z, 100.0f);
    EXPECT_FLOAT_EQ(model.GetRadius(), 12.0f);

    std::unique_ptr<CHierarchyMesh> pClone(model.Clone());
    ASSERT_NE(pClone->GetRoot(), nullptr);
    ASSERT_EQ(pClone->GetMeshCount(), 2);
    EXPECT_NE(pClone->GetMesh(0), pFirst);
    EXPECT_EQ(pClone->GetMesh(0)->m_pFrame, pClone->GetRoot());
    // The clone takes over the radius of 12 set by hand. Computed from the meshes it would be
    // sqrt(1 + 1).
    EXPECT_FLOAT_EQ(pClone->GetRadius(), 12.0f);
    {
        // The copy lives in a block of its own, so the checks after it see the source's list once
        // the copy and its meshes are destroyed.
        CHierarchyMesh copy(model);
        ASSERT_EQ(copy.GetMeshCount(), 2);
        // Copying binds the transform that was null in the source to the combined matrix of the
        // copy's own root.
        EXPECT_EQ(copy.GetMesh(1)->m_pTransform, &copy.GetRoot()->m_mCombined);
    }
    // Copying lists the copied meshes with the copy alone, so the source holds no stale entry.
    ASSERT_EQ(model.GetMeshCount(), 2);
    EXPECT_EQ(model.GetMesh(0), pFirst);

    model.Save(files.OpenForWriting(), "");
    CHierarchyMesh back(&device);
    // The record was saved with a height of 100 from SetBox, which reading replaces. The shift by
    // 3 in mPlace does not count either, or the first mesh would cover 3 to 5 and the box would be
    // 2 high.
    ASSERT_TRUE(back.Open(files.OpenBytes(files.WrittenBytes()), ""));
    ASSERT_NE(back.GetRoot(), nullptr);
    EXPECT_EQ(back.GetRoot()->GetName(), "Root");
    EXPECT_EQ(back.GetRoot()->GetMeshCount(), 2);
    // Read back, the box is the meshes': z from 0 to 5.
    EXPECT_FLOAT_EQ(back.GetBoxSize().z, 5.0f);
}
