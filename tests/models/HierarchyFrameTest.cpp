// Frames: key stepping, body parts from names, the frame record both ways, the character-project
// import of one frame and its bounds, the key matrix, look-ups and mesh unlinking.

#include "engine/models/HierarchyFrame.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/models/Mesh.h"
#include "tests/models/ModelBytes.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Exercises single frames, tracks and small trees of frames, mostly through translation matrices
// whose offsets tell one key or transform from another. The record tests save a frame, or build
// its bytes by hand, and compare what is read back, while the import tests feed the other layout,
// in which keys may be assembled from positions, rotations and scales. Loading is also expected to
// leave the derived state ready: current key, last key time, local matrix and the meshes' links to
// their frame. Refused input must leave a frame without keys.
D3DXMATRIX Translation(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

// A track whose key i moves by i along x, at the given times.
CHierarchyFrame MakeTrack(const std::vector<DWORD>& aTimes)
{
    // Neither the last key time nor the current key is set up here; a test that needs them calls
    // UpdateLastKeyTime or SetKeyTime itself.
    CHierarchyFrame frame;
    for (size_t i = 0; i < aTimes.size(); ++i)
        frame.AddKey(aTimes[i], Translation(static_cast<float>(i), 0.0f, 0.0f));
    return frame;
}

void ExpectSameMatrix(const D3DXMATRIX& a, const D3DXMATRIX& b)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-5f) << "row " << r << " column " << c;
}
} // namespace

TEST(HierarchyFrameKeys, StepsFromKeyToKeyAndLoopsOnTheLastKeysTime)
{
    struct SCase
    {
        std::vector<DWORD> aTimes;
        DWORD dwTime;
        int iKey;
    };
    // Time wraps at the last key's time, and a key takes over halfway from the one before it: over
    // 0, 100, 200 the time 250 becomes 50 and gives key 1, while 49 still gives key 0. The last of
    // several keys is not reached, so 199 stays on key 1. Between 100 and 101 the halfway point is
    // 100.5, so 100 keeps key 1. Tracks that end at time 0 have no length to wrap by and must
    // still give a valid index.
    const SCase aCases[] = {
        {{0, 100, 200}, 0, 0},   {{0, 100, 200}, 49, 0},  {{0, 100, 200}, 50, 1},
        {{0, 100, 200}, 199, 1}, {{0, 100, 200}, 200, 0}, {{0, 100, 200}, 250, 1},
        {{0, 100}, 0, 0},        {{0, 100}, 99, 0},       {{0, 100}, 1234, 0},
        {{7}, 0, 0},             {{7}, 500, 0},           {{0, 0}, 77, 0},
        {{10, 20, 30, 0}, 5, 2}, {{10, 100, 200}, 5, 1},  {{0, 100, 101, 300}, 100, 1},
    };
    for (const SCase& c : aCases)
    {
        CHierarchyFrame frame = MakeTrack(c.aTimes);
        frame.SetKeyTime(c.dwTime);
        EXPECT_EQ(frame.GetCurrentKeyIndex(), c.iKey) << "time " << c.dwTime << " over " << c.aTimes.size() << " keys";
    }
}

TEST(HierarchyFrameKeys, WithoutKeysNothingIsChosenAndTheLastKeyTimeSkipsTheLastKey)
{
    CHierarchyFrame empty;
    empty.SetKeyTime(10);
    EXPECT_EQ(empty.GetCurrentKey(), nullptr);
    empty.UpdateLastKeyTime();
    EXPECT_EQ(empty.GetLastKeyTime(), 0u);

    // The only key is also the last one, so nothing is left to count and the result is 0.
    CHierarchyFrame one = MakeTrack({40});
    one.UpdateLastKeyTime();
    EXPECT_EQ(one.GetLastKeyTime(), 0u);
    // The result is the greatest time among the keys before the last, not simply the next-to-last:
    // of 0, 300 and 90 it is 300, and 1000 is ignored.
    CHierarchyFrame track = MakeTrack({0, 300, 90, 1000});
    track.UpdateLastKeyTime();
    EXPECT_EQ(track.GetLastKeyTime(), 300u);
}

TEST(HierarchyFrameBodyParts, ComeFromTheNameIgnoringCase)
{
    struct SCase
    {
        const char* pszName;
        int iPart;
    };
    // Names with either prefix lead to the same parts, so both kinds of head give 0. The whole
    // name has to match: "Bip01_R_Hand2" is not taken for the right hand, 3, but gets 67, as does
    // any other name here without a part, the empty one included.
    const SCase aCases[] = {
        {"bip01_spine", 11},       {"BIP01_PELVIS", 15},     {"Bip02_Head", 0},         {"bip01_head", 0},
        {"Bip01_L_Clavicle", 6},   {"bip01_r_clavicle", 5},  {"Bip01_L_Forearm", 10},   {"BIP01_R_FOREARM", 9},
        {"bip01_r_hand", 3},       {"Bip01_l_Hand", 4},      {"model::lefttoe", 22},    {"Model::head", 0},
        {"MODEL::HORSE_RIGHT_HANDFINGER", 66}, {"Root", 67}, {"Last", 67},              {"Unknown", 67},
        {"Bip01_R_Hand2", 67},     {"", 67},
    };
    for (const SCase& c : aCases)
    {
        CHierarchyFrame frame(c.pszName);
        frame.DetermineBodyPart();
        EXPECT_EQ(frame.GetBodyPart(), c.iPart) << c.pszName;
    }
}

// A new fixture object is made for each test, so no file bytes or device state carry over from one
// to the next.
class HierarchyFrameRecord : public ::testing::Test
{
protected:
    CModelFileFixture files;
    IDirect3DDevice9 device;
};

TEST_F(HierarchyFrameRecord, AHeadWithoutKeysOrMeshesIs365BytesAndReadsBack)
{
    CHierarchyFrame frame("Model::head");
    frame.SetBodyPart(BODYPART_HEAD);
    frame.Save(files.OpenForWriting(), "", 125);
    const std::string sBytes = files.WrittenBytes();
    EXPECT_EQ(sBytes.size(), 365u);
    // Comparing with bytes built independently of Save pins the layout itself; a round trip alone
    // would miss a change made alike in Save and Open.
    EXPECT_EQ(sBytes, CModelBytes().Frame("Model::head", 0).Bytes());

    CHierarchyFrame back;
    CCryptedFile* pFile = files.OpenBytes(sBytes);
    ASSERT_TRUE(back.Open(pFile, "", 125));
    EXPECT_EQ(pFile->GetPosition(), pFile->GetSize());
    EXPECT_EQ(back.GetName(), "Model::head");
    EXPECT_EQ(back.GetNameHash(), frame.GetNameHash());
    EXPECT_EQ(back.GetBodyPart(), BODYPART_HEAD);
}

TEST_F(HierarchyFrameRecord, KeysTransformsAndMeshesReadBackAndTheLocalIsComposed)
{
    // The frame gets an owner because meshes read by a frame are also listed in its model, which
    // is checked through readOwner below.
    CHierarchyMesh owner(&device);
    CHierarchyFrame frame(&owner);
    frame.SetName("Bip01_R_Hand");
    frame.SetAnimationFrameName("Hand track");
    // Works from the name, so it has to follow SetName.
    frame.DetermineBodyPart();
    // Each transform differs from the others, so two of them stored in the wrong order would show
    // up after reading.
    frame.m_mTransform1 = Translation(1, 0, 0);
    D3DXMatrixScaling(&frame.m_mTransform3, 2, 2, 2);
    frame.m_mTransform2 = Translation(0, 5, 0);
    frame.m_mTransform4 = Translation(0, 0, 9);
    frame.AddKey(0, Translation(1, 2, 3));
    frame.AddKey(30, Translation(4, 5, 6));
    frame.AddKey(90, Translation(7, 8, 9));
    auto pMesh = std::make_unique<CMesh>(&device);
    pMesh->m_sName = "Hand mesh";
    frame.AddMesh(std::move(pMesh));
    frame.AddMesh(std::make_unique<CMesh>(&device));
    frame.Save(files.OpenForWriting(), "", 125);
    const std::string sBytes = files.WrittenBytes();

    CHierarchyMesh readOwner(&device);
    CHierarchyFrame back(&readOwner);
    CCryptedFile* pFile = files.OpenBytes(sBytes);
    ASSERT_TRUE(back.Open(pFile, "", 125));
    EXPECT_EQ(pFile->GetPosition(), pFile->GetSize());
    EXPECT_EQ(back.GetAnimationFrameName(), "Hand track");
    EXPECT_EQ(back.GetBodyPart(), BODYPART_RIGHT_HAND);
    ASSERT_EQ(back.GetKeyCount(), 3);
    EXPECT_EQ(back.GetKey(2).m_dwTime, 90u);
    ExpectSameMatrix(back.GetKey(1).m_mMatrix, Translation(4, 5, 6));
    EXPECT_EQ(back.GetCurrentKeyIndex(), 0);
    // Open refreshes this value itself: of the times 0, 30 and 90 the last is left out.
    EXPECT_EQ(back.GetLastKeyTime(), 30u);
    ExpectSameMatrix(back.m_mTransform4, Translation(0, 0, 9));
    D3DXMATRIX mScale;
    D3DXMatrixScaling(&mScale, 2, 2, 2);
    // The local matrix applies m_mTransform1, then m_mTransform3, then m_mTransform2: x = 1 is
    // doubled to 2 by the scale, and y = 5 is added afterwards and stays 5. m_mTransform4 takes no
    // part, or z would not be 0.
    D3DXMATRIX mLocal = Translation(2, 5, 0);
    mLocal._11 = mLocal._22 = mLocal._33 = 2;
    ExpectSameMatrix(back.m_mLocal, mLocal);
    ASSERT_EQ(back.GetMeshCount(), 2);
    EXPECT_EQ(back.GetFirstMesh()->m_sName, "Hand mesh");
    EXPECT_EQ(back.GetFirstMesh()->m_pFrame, &back);
    EXPECT_EQ(back.GetMesh(1)->m_pTransform, &back.m_mCombined);
    EXPECT_EQ(readOwner.GetMeshes().size(), 2u);
    // The unnamed second mesh is named by its place in the model's list.
    EXPECT_EQ(back.GetMesh(1)->m_sName, "Mesh 1");

    // Loading gave this mesh a name that the saved record did not have. It is cleared again so
    // that the second save can match the first byte for byte.
    back.GetMesh(1)->m_sName = "";
    files.OpenForWriting();
    back.Save(&files.File(), "", 125);
    EXPECT_EQ(files.WrittenBytes(), sBytes);
}

TEST_F(HierarchyFrameRecord, AStoredPartThatDisagreesWithTheNameGivesWayToTheName)
{
    CHierarchyFrame frame;
    // The stored part is 3, a right hand, while the name says left toe, 22.
    ASSERT_TRUE(frame.Open(files.OpenBytes(CModelBytes().Frame("Model::LeftToe", 3).Bytes()), "", 125));
    EXPECT_EQ(frame.GetBodyPart(), 22);
}

TEST_F(HierarchyFrameRecord, BadRecordsAreRefusedLoggedAndLeaveNoKeys)
{
    CCurrentLogScope log;
    const std::string sGood = CModelBytes().Frame("F").Bytes();
    // Cuts off the 4-byte key count and the mesh chain's end byte, so that each case below can
    // append its own.
    const std::string sHead = sGood.substr(0, sGood.size() - 5);
    CModelBytes keysPast;
    // Claims 1000 keys with a single byte left in the data.
    keysPast.Raw(sHead).Int(1000).Byte(0);
    CModelBytes negative;
    negative.Raw(sHead).Int(-1).Byte(0);
    CModelBytes trackWithMesh;
    // No keys, then a byte announcing a mesh. The frame that reads it has no owner, unlike the one
    // that loaded its meshes above, and is refused as a key track.
    trackWithMesh.Raw(sHead).Int(0).Byte(1);
    // The cuts fall near the start, in the middle and just before the final end byte.
    const std::string aBad[] = {sGood.substr(0, 2), sGood.substr(0, 100), sGood.substr(0, sGood.size() - 1),
                                keysPast.Bytes(), negative.Bytes(), trackWithMesh.Bytes()};
    for (const std::string& sBytes : aBad)
    {
        CHierarchyFrame frame;
        EXPECT_FALSE(frame.Open(files.OpenBytes(sBytes), "", 125)) << sBytes.size();
        EXPECT_EQ(frame.GetKeyCount(), 0);
        EXPECT_EQ(frame.GetCurrentKey(), nullptr);
    }
    EXPECT_NE(ReadSystemLog().find("a key track carries meshes"), std::string::npos);
    EXPECT_NE(ReadSystemLog().find("key count runs past the data"), std::string::npos);
}

TEST(HierarchyFrameKeyMatrix, IsScaleThenTheRotationWithWNegatedThenTheTranslation)
{
    // A quarter turn about z: (0, 0, sin 45°, cos 45°); with w negated it turns the other way.
    const float s = 0.70710678f;
    D3DXMATRIX m;
    CHierarchyFrame::BuildKeyMatrix(D3DXVECTOR3(10, 20, 30), D3DXVECTOR3(2, 3, 4), D3DXQUATERNION(0, 0, s, s), &m);
    D3DXMATRIX expected;
    D3DXMatrixIdentity(&expected);
    // Row vectors: x goes to −y scaled by 2, y to +x scaled by 3.
    expected._11 = 0;
    expected._12 = -2;
    expected._21 = 3;
    expected._22 = 0;
    // The scale comes first and so multiplies whole rows of the rotation: -1 in row 1 becomes -2
    // and 1 in row 2 becomes 3. Scaling after the rotation would multiply columns and give -3 and
    // 2 instead.
    expected._33 = 4;
    // The translation is applied last, so it is neither turned nor scaled.
    expected._41 = 10;
    expected._42 = 20;
    expected._43 = 30;
    ExpectSameMatrix(m, expected);
}

class HierarchyFrameImport : public HierarchyFrameRecord
{
protected:
    // The import's head: names and five matrices, with m_mTransform4 translated by (7, 8, 9).
    static CModelBytes Head()
    {
        CModelBytes bytes;
        bytes.Text("Model::Neck").Text("Neck track").Identity().Identity().Identity().Matrix(Translation(7, 8, 9));
        bytes.Identity();
        return bytes;
    }
    // Writes n identity rotations at times 0, 10, 20 and so on, each as a time followed by x, y,
    // z, w. Since they turn nothing, the expected keys show position and scale alone.
    static void Rotations(CModelBytes& bytes, int n)
    {
        bytes.Int(n);
        for (int i = 0; i < n; ++i)
            bytes.Int(i * 10).Float(0).Float(0).Float(0).Float(1);
    }
};

TEST_F(HierarchyFrameImport, KeysFromRotationsTakeTheDefaultPositionAndScaleOneWhereEntriesAreMissing)
{
    CModelBytes bytes = Head();
    bytes.Int(100001); // positions: too many, so none are read
    Rotations(bytes, 3);
    // The number of rotations sets the number of keys. Keys 1 and 2 have no scale entry and fall
    // back to 1.
    bytes.Int(1).Int(0).Float(2).Float(2).Float(2); // one scale entry for three rotations
    bytes.Int(0);                                    // no matrices
    bytes.Byte(0);                                   // no meshes
    CHierarchyFrame frame;
    CCryptedFile* pFile = files.OpenBytes(bytes.Bytes());
    ASSERT_TRUE(frame.OpenTLCP(pFile, ""));
    EXPECT_EQ(pFile->GetPosition(), pFile->GetSize());
    EXPECT_EQ(frame.GetBodyPart(), 2);
    ASSERT_EQ(frame.GetKeyCount(), 3);
    EXPECT_EQ(frame.GetKey(2).m_dwTime, 20u);
    // With no positions read, each key takes the offset of m_mTransform4. The scale of 2 leaves
    // that offset as it is.
    D3DXMATRIX first = Translation(7, 8, 9);
    first._11 = first._22 = first._33 = 2;
    ExpectSameMatrix(frame.GetKey(0).m_mMatrix, first);
    ExpectSameMatrix(frame.GetKey(1).m_mMatrix, Translation(7, 8, 9));
    EXPECT_EQ(frame.GetLastKeyTime(), 10u);
}

TEST_F(HierarchyFrameImport, MatrixKeysWinAndAreFollowedByTheTwoTransforms)
{
    CModelBytes bytes;
    bytes.Text("A").Text("B").Matrix(Translation(0, 0, 1)).Identity().Identity().Identity().Identity();
    // This position and the two rotations must be read to reach the matrices, but they do not show
    // in the keys.
    bytes.Int(1).Int(0).Float(5).Float(5).Float(5);
    Rotations(bytes, 2);
    bytes.Int(0);
    bytes.Int(2).Int(0).Matrix(Translation(1, 0, 0)).Int(40).Matrix(Translation(2, 0, 0));
    bytes.Byte(0);
    CHierarchyFrame frame;
    ASSERT_TRUE(frame.OpenTLCP(files.OpenBytes(bytes.Bytes()), ""));
    ASSERT_EQ(frame.GetKeyCount(), 2);
    // The key's own offset is x = 2; z = 1 comes from the first matrix in the head, applied after
    // the key.
    ExpectSameMatrix(frame.GetKey(1).m_mMatrix, Translation(2, 0, 1));
}

TEST_F(HierarchyFrameImport, CountsPastTheDataOrACutImportAreRefusedAndLogged)
{
    CCurrentLogScope log;
    CModelBytes past = Head();
    // Unlike the 100001 above, which is passed over as too many, this count is accepted as one to
    // read, and the import fails because no entries follow.
    past.Int(5000);
    CModelBytes cut = Head();
    cut.Int(0);
    Rotations(cut, 2);
    // Three bytes less leave the w of the second rotation incomplete.
    const std::string sCut = cut.Bytes().substr(0, cut.Bytes().size() - 3);
    for (const std::string& sBytes : {past.Bytes(), sCut, Head().Bytes().substr(0, 40)})
    {
        CHierarchyFrame frame;
        EXPECT_FALSE(frame.OpenTLCP(files.OpenBytes(sBytes), ""));
        EXPECT_EQ(frame.GetKeyCount(), 0);
    }
    EXPECT_NE(ReadSystemLog().find("imported frame"), std::string::npos);
}

TEST(HierarchyFrameTree, FindsByNameDepthFirstAndUnlinksMeshesWithoutDeleting)
{
    CHierarchyFrame root("Root");
    CHierarchyFrame* pA = root.AddChild(std::make_unique<CHierarchyFrame>("A"));
    CHierarchyFrame* pB = root.AddChild(std::make_unique<CHierarchyFrame>("B"));
    CHierarchyFrame* pDeep = pA->AddChild(std::make_unique<CHierarchyFrame>("B"));
    // Two frames are named "B". The search goes down into A before it looks at A's sibling, so the
    // deeper one is found first.
    EXPECT_EQ(root.FindFrame("B"), pDeep);
    // Equal names have equal hashes, so pB's own hash also leads to pDeep.
    EXPECT_EQ(root.FindFrameByHash(pB->GetNameHash()), pDeep);
    EXPECT_EQ(root.FindFrame("Missing"), nullptr);

    auto pMesh = std::make_unique<CMesh>();
    // Taken before the move, after which pMesh is empty.
    CMesh* pRaw = pMesh.get();
    pB->AddMesh(std::move(pMesh));
    pB->AddMesh(std::make_unique<CMesh>());
    EXPECT_TRUE(CHierarchyFrame::UnlinkMesh(&root, pRaw));
    // Unlinking hands the mesh over to the caller, who has to delete it. Wrapping it before the
    // unlink would give it two owners.
    std::unique_ptr<CMesh> pOwned(pRaw);
    EXPECT_EQ(pB->GetMeshCount(), 1);
    // The mesh is still alive but no longer in the tree, so a second unlink finds nothing and
    // returns false.
    EXPECT_FALSE(CHierarchyFrame::UnlinkMesh(&root, pRaw));
}

TEST(HierarchyFrameTree, TracksAreFoundByTheirAnimationFrameName)
{
    CHierarchyFrame first;
    first.SetAnimationFrameName("Hip");
    auto pSecond = std::make_unique<CHierarchyFrame>();
    pSecond->SetAnimationFrameName("Knee");
    CHierarchyFrame* pKnee = first.AddTrack(std::move(pSecond));
    // The probe only turns a name into its hash, so the test need not know how hashes are
    // computed.
    CHierarchyFrame probe;
    probe.SetAnimationFrameName("Knee");
    EXPECT_EQ(first.FindTrackByHash(probe.GetAnimationFrameNameHash()), pKnee);
    probe.SetAnimationFrameName("Toe");
    EXPECT_EQ(first.FindTrackByHash(probe.GetAnimationFrameNameHash()), nullptr);
}

TEST(HierarchyFrameCopy, CopiesKeysAndMeshesAndKeepsTheCurrentKeysIndex)
{
    CHierarchyFrame frame = MakeTrack({0, 100, 200});
    // Time 150 selects key 1, so the copy cannot pass by merely starting at index 0.
    frame.SetKeyTime(150);
    frame.AddMesh(std::make_unique<CMesh>());
    CHierarchyFrame copy(frame);
    EXPECT_EQ(copy.GetCurrentKeyIndex(), 1);
    // The copy's current key has to lie in its own list; a pointer carried over would dangle once
    // the original is gone.
    EXPECT_NE(copy.GetCurrentKey(), frame.GetCurrentKey());
    ASSERT_EQ(copy.GetMeshCount(), 1);
    EXPECT_NE(copy.GetFirstMesh(), frame.GetFirstMesh());
    // Copied meshes are new objects and must refer to the copy, not to the frame they were copied
    // from.
    EXPECT_EQ(copy.GetFirstMesh()->m_pFrame, &copy);
}
