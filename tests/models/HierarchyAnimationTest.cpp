// Animations: the record with and without its marker, the outer-version gates, lengths and
// padding, time setting, the character-project import, and the holders' random choice.

#include "engine/models/HierarchyAnimation.h"
#include "engine/models/HierarchyAnimationHolder.h"
#include "system/core/GameShell.h"
#include "system/foundation/time/RandomGenerator.h"
#include "tests/models/ModelBytes.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Builds animations from small tracks or from raw record bytes and checks what loading, timing and
// the holder make of them. In a track built here key i is shifted by i along x, so a matrix tells
// which key it came from; the last key time is refreshed once the keys are in, and the track
// starts at time 0. The record tests pass bytes through CModelFileFixture, while the length and
// time tests work on tracks in memory. The holder tests install a global shell, because its
// network role decides whether a random number is drawn.
std::unique_ptr<CHierarchyFrame> MakeTrack(const char* pszFrame, const std::vector<DWORD>& aTimes)
{
    auto pTrack = std::make_unique<CHierarchyFrame>();
    pTrack->SetAnimationFrameName(pszFrame);
    for (size_t i = 0; i < aTimes.size(); ++i)
    {
        D3DXMATRIX m;
        D3DXMatrixTranslation(&m, static_cast<float>(i), 0.0f, 0.0f);
        pTrack->AddKey(aTimes[i], m);
    }
    pTrack->UpdateLastKeyTime();
    pTrack->SetKeyTime(0);
    return pTrack;
}

// An animation record's bytes: with or without the marker, one track of keys 0 and 10, then the
// fields that the given outer version reads.
std::string RecordBytes(bool bMarker, BYTE nOuterVersion)
{
    CModelBytes bytes;
    if (bMarker)
        bytes.Text("??@_VHAID_@??").Byte(7);
    bytes.Text("Walk").Byte(1);
    bytes.Text("Track").Text("Model::hips").Int(67);
    for (int i = 0; i < 5; ++i)
        bytes.Identity();
    // Two keys, each a time and a matrix. The closing 0 ends the track's mesh chain and the 0 on
    // the next line ends the list of tracks.
    bytes.Int(2).Int(0).Identity().Int(10).Identity().Byte(0);
    bytes.Byte(0);
    // The fields are not in order of version: the newest, gated at 118, comes before the length,
    // which is present in every version, and those gated at 48 and 68 follow it.
    if (nOuterVersion >= 118)
        bytes.Float(2.5f);
    bytes.Int(33);
    if (nOuterVersion >= 48)
        bytes.Int(21);
    if (nOuterVersion >= 68)
        bytes.Byte(1);
    return bytes.Bytes();
}
} // namespace

class HierarchyAnimationRecord : public ::testing::Test
{
protected:
    CModelFileFixture files;
};

TEST_F(HierarchyAnimationRecord, WrittenAndReadBackWithEveryField)
{
    CHierarchyAnimation animation;
    animation.SetName("Attack");
    // A track's last key time leaves out its final key, so these two tracks count as 40 and 120.
    animation.AddTrack(MakeTrack("Model::RightHand", {0, 40, 80}));
    animation.AddTrack(MakeTrack("Model::LeftHand", {0, 120, 130}));
    animation.SetLength(119);
    animation.SetEventTime(60);
    animation.SetExtraFlag(true);
    animation.SetExtraValue(0.75f);
    animation.Save(files.OpenForWriting());
    const std::string sBytes = files.WrittenBytes();

    CHierarchyAnimation back;
    CCryptedFile* pFile = files.OpenBytes(sBytes);
    // Outer version 125 lies above the highest gate, 118, so every field is read.
    ASSERT_TRUE(back.Open(pFile, 125));
    // Ending exactly at the file's size shows that Open consumed all that Save wrote, no more and
    // no less.
    EXPECT_EQ(pFile->GetPosition(), pFile->GetSize());
    EXPECT_EQ(back.GetName(), "Attack");
    EXPECT_EQ(back.GetNameHash(), animation.GetNameHash());
    EXPECT_EQ(back.GetLength(), 119);
    EXPECT_EQ(back.GetEventTime(), 60u);
    EXPECT_TRUE(back.GetExtraFlag());
    EXPECT_FLOAT_EQ(back.GetExtraValue(), 0.75f);
    ASSERT_EQ(back.GetTrackCount(), 2);
    // The first track's last key time 40 is below the length: it is padded to 120.
    const CHierarchyFrame* pHand = back.FindTrack("Model::RightHand");
    ASSERT_NE(pHand, nullptr);
    ASSERT_EQ(pHand->GetKeyCount(), 4);
    EXPECT_EQ(pHand->GetKey(3).m_dwTime, 120u);
    EXPECT_EQ(back.FindTrack("Model::LeftHand")->GetKeyCount(), 3);
    EXPECT_EQ(back.FindTrack("Model::head"), nullptr);
}

TEST_F(HierarchyAnimationRecord, TheOuterVersionGatesTheLaterFieldsWithOrWithoutTheMarker)
{
    struct SCase
    {
        BYTE nOuter;
        DWORD dwEventTime;
        bool bExtraFlag;
        float fExtraValue;
    };
    // Each gate is tried on both sides: 47 and 48 for the event time, 67 and 68 for the flag, 117
    // and 118 for the extra value. A field that is not read keeps its zero or false.
    const SCase aCases[] = {{47, 0, false, 0.0f}, {48, 21, false, 0.0f}, {67, 21, false, 0.0f},
                            {68, 21, true, 0.0f}, {117, 21, true, 0.0f}, {118, 21, true, 2.5f}};
    for (bool bMarker : {false, true})
        for (const SCase& c : aCases)
        {
            CHierarchyAnimation animation;
            CCryptedFile* pFile = files.OpenBytes(RecordBytes(bMarker, c.nOuter));
            ASSERT_TRUE(animation.Open(pFile, c.nOuter)) << int(c.nOuter);
            EXPECT_EQ(pFile->GetPosition(), pFile->GetSize()) << int(c.nOuter);
            // The marker's own version, 7, is independent of the outer version and opens none of
            // the gates.
            EXPECT_EQ(animation.GetVersion(), bMarker ? 7 : 0);
            EXPECT_EQ(animation.GetName(), "Walk");
            EXPECT_EQ(animation.GetLength(), 33);
            EXPECT_EQ(animation.GetEventTime(), c.dwEventTime) << int(c.nOuter);
            EXPECT_EQ(animation.GetExtraFlag(), c.bExtraFlag) << int(c.nOuter);
            EXPECT_FLOAT_EQ(animation.GetExtraValue(), c.fExtraValue);
            ASSERT_EQ(animation.GetTrackCount(), 1);
            EXPECT_EQ(animation.GetFirstTrack()->GetBodyPart(), 67);
        }
}

TEST_F(HierarchyAnimationRecord, ATrackCarryingMeshesOrACutRecordFailsTheLoadLogged)
{
    CCurrentLogScope log;
    std::string sWithMesh = RecordBytes(true, 125);
    // The track's mesh-chain end byte sits before the list's end byte.
    const size_t nChainEnd = sWithMesh.find(std::string("\0\0", 2), sWithMesh.size() - 16) ;
    ASSERT_NE(nChainEnd, std::string::npos);
    // The record's tail is 15 bytes: two end bytes, three 4-byte fields before and after the
    // length, and the flag. The search therefore starts on the last byte of the final matrix, 0x3F
    // from 1.0f, and the first pair of zeros it meets is the two end bytes. Setting the first of
    // them to 1 announces a mesh.
    sWithMesh[nChainEnd] = 1;
    const std::string sFull = RecordBytes(true, 125);
    for (const std::string& sBytes : {sWithMesh, sFull.substr(0, 30), sFull.substr(0, sFull.size() - 1)})
    {
        CHierarchyAnimation animation;
        EXPECT_FALSE(animation.Open(files.OpenBytes(sBytes), 125));
        // Tracks are dropped on failure even when only the record's last byte is missing and the
        // track's own bytes are complete.
        EXPECT_EQ(animation.GetFirstTrack(), nullptr);
    }
    EXPECT_NE(ReadSystemLog().find("CHierarchyAnimation: \"Walk\" is refused"), std::string::npos);
}

TEST(HierarchyAnimationLength, LastKeyTimes90And120GiveLength119AndOnePaddedKey)
{
    CHierarchyAnimation animation;
    animation.AddTrack(MakeTrack("A", {0, 90, 200}));
    animation.AddTrack(MakeTrack("B", {0, 120, 130}));
    animation.ComputeLength();
    // The final keys 200 and 130 are left out, so the tracks count as 90 and 120, and the length
    // is the larger less one.
    EXPECT_EQ(animation.GetLength(), 119);
    animation.PadTracks();
    const CHierarchyFrame* pA = animation.FindTrack("A");
    ASSERT_EQ(pA->GetKeyCount(), 4);
    EXPECT_EQ(pA->GetKey(3).m_dwTime, 120u);
    // The added key repeats the matrix of the key before it, so the pose holds still up to the
    // end.
    EXPECT_EQ(pA->GetKey(3).m_mMatrix._41, pA->GetKey(2).m_mMatrix._41);
    EXPECT_EQ(pA->GetCurrentKeyIndex(), 0);
    EXPECT_EQ(animation.FindTrack("B")->GetKeyCount(), 3);

    CHierarchyAnimation empty;
    empty.ComputeLength();
    // The same sum without tracks is 0 - 1, so a length can be negative.
    EXPECT_EQ(empty.GetLength(), -1);
}

TEST(HierarchyAnimationTime, ADisabledAnimationOrAClearedFlagStoresTheTimeOnly)
{
    CHierarchyAnimation animation;
    CHierarchyFrame* pTrack = animation.AddTrack(MakeTrack("A", {0, 100, 200}));
    animation.SetEnabled(false);
    animation.SetTime(150, true);
    EXPECT_EQ(animation.GetTime(), 150u);
    EXPECT_EQ(pTrack->GetCurrentKeyIndex(), 0);
    animation.SetEnabled(true);
    // Time 160 would also move the track to key 1 if it were applied, so index 0 proves that the
    // cleared flag held it back.
    animation.SetTime(160, false);
    EXPECT_EQ(pTrack->GetCurrentKeyIndex(), 0);
    animation.SetTime(150, true);
    EXPECT_EQ(pTrack->GetCurrentKeyIndex(), 1);
}

TEST(HierarchyAnimationImport, TracksAreReadAfterTheirDiscardedLinesThenLengthAndPadding)
{
    CModelFileFixture files;
    CModelBytes bytes;
    for (int nKeys : {3, 2})
    {
        bytes.Byte(1).Text(std::string(600, 'x')).Text("Frame").Text("Model::spine");
        for (int i = 0; i < 5; ++i)
            bytes.Identity();
        // No positions, then nKeys rotations at times 0, 50, 100. Each is a time and the identity
        // quaternion.
        bytes.Int(0).Int(nKeys);
        for (int i = 0; i < nKeys; ++i)
            bytes.Int(i * 50).Float(0).Float(0).Float(0).Float(1);
        bytes.Int(0).Int(0).Byte(0);
    }
    bytes.Byte(0);
    CHierarchyAnimation animation;
    CCryptedFile* pFile = files.OpenBytes(bytes.Bytes());
    ASSERT_TRUE(animation.OpenTLCP(pFile));
    EXPECT_EQ(pFile->GetPosition(), pFile->GetSize());
    ASSERT_EQ(animation.GetTrackCount(), 2);
    // The tracks' last key times are 50 (of 0, 50, 100) and 0 (of 0, 50), hence 50 - 1.
    EXPECT_EQ(animation.GetLength(), 49);
    EXPECT_EQ(animation.GetFirstTrack()->GetKeyCount(), 3);

    CCurrentLogScope log;
    CHierarchyAnimation cut;
    // 700 bytes end among the first track's matrices, since the discarded line alone takes 600.
    EXPECT_FALSE(cut.OpenTLCP(files.OpenBytes(bytes.Bytes().substr(0, 700))));
    EXPECT_EQ(cut.GetFirstTrack(), nullptr);
}

class HierarchyAnimationHolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pShell = std::make_unique<CGameShell>();
        gpGameShell = m_pShell.get();
    }
    // Runs before the fixture's members are destroyed, so the global never points at a deleted
    // shell.
    void TearDown() override { gpGameShell = nullptr; }

    std::unique_ptr<CGameShell> m_pShell;
};

TEST_F(HierarchyAnimationHolderTest, GetRandomGivesNullForAnEmptyHolderAndIndexZeroInANetworkGame)
{
    CHierarchyAnimationHolder holder;
    // Starts at a value other than 0, so the check below shows that GetRandom writes the index
    // even when it finds nothing.
    int iIndex = 5;
    EXPECT_EQ(holder.GetRandom(0, &iIndex), nullptr);
    EXPECT_EQ(iIndex, 0);

    // The holder is given plain pointers to local objects, so it must not delete them.
    CHierarchyAnimation a, b, c;
    for (CHierarchyAnimation* p : {&a, &b, &c})
        holder.Add(p);
    CRandomGenerator::GetInstance().SetSeed(0, 1234);
    const int nState = CRandomGenerator::GetInstance().GetState(0);
    m_pShell->SetNetworkRole(NR_HOST);
    iIndex = 5;
    EXPECT_EQ(holder.GetRandom(0, &iIndex), &a);
    EXPECT_EQ(iIndex, 0);
    // The network game takes index 0 without a draw, which leaves the generator's sequence where
    // it was.
    EXPECT_EQ(CRandomGenerator::GetInstance().GetState(0), nState);

    m_pShell->SetNetworkRole(NR_NONE);
    EXPECT_EQ(holder.GetRandom(0, &iIndex), holder.Get(iIndex));
    EXPECT_NE(CRandomGenerator::GetInstance().GetState(0), nState);
    EXPECT_EQ(holder.Get(3), nullptr);
    EXPECT_EQ(holder.RemoveAt(1), &b);
    // Removal closes the gap: c moves from index 2 to 1, and index 2 is then past the end.
    EXPECT_EQ(holder.Get(1), &c);
    EXPECT_EQ(holder.RemoveAt(2), nullptr);
}
