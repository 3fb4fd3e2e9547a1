/*
 * Checks the records kept with a battle net: victory locations, defensible points with their
 * positions, hidden paths and plain texts. Each record is written to an in-memory section file and
 * read back, and the byte counts pin down the stored layout. Older versions are fed hand-written
 * data to show which members they fill and which keep their defaults, and counts larger than the
 * data must make a read fail. Defence positions store a cell as an index, so reading them depends
 * on the global scene net that the fixture sets; the last test covers how that net is chosen.
 */
#include "system/battlenet/Halo.h"
#include "system/battlenet/NetRecords.h"
#include "system/battlenet/SceneNet.h"
#include "system/core/Core.h"
#include "tests/support/SectionFile.h"
#include "tests/support/NetFixtures.h"

#include <gtest/gtest.h>

namespace
{

class NetRecordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MakeRegularNet(m_net, 10, 10, 100.0f);
        // SDefensePosition::Read takes no net argument, so without this the stored cell indexes
        // would have nothing to resolve in.
        SetSceneNet(&m_net);
    }
    void TearDown() override { SetSceneNet(nullptr); }
    C_Halo m_net;
};

TEST_F(NetRecordsTest, VictoryLocationRoundTrip)
{
    SVictoryLocation location;
    location.m_nKind = 17;
    location.m_vPosition = VECTOR(1.5f, -2.0f, 30.0f);
    location.m_uValue = 0xFFFFFFF0u;
    location.m_bFlag = true;
    location.m_vSecondPoint = VECTOR(4, 5, 6);
    location.m_aPoints.Add(VECTOR(7, 8, 9));
    location.m_aPoints.Add(VECTOR(-1, -2, -3));
    CSectionFile file([&location](CCryptedFile& out) { location.Write(out); });
    // Position 12, kind 4, value 4, flag 1, second point 12, point count 4 and two points of 12
    // each: 61 bytes.
    EXPECT_EQ(file.Left(), 12u + 4 + 4 + 1 + 12 + 4 + 24);
    SVictoryLocation copy;
    ASSERT_TRUE(copy.Read(file.File(), 125));
    EXPECT_EQ(file.Left(), 0u);
    EXPECT_TRUE(copy == location);
}

// What each old form stores, and what stays at its default.
TEST_F(NetRecordsTest, VictoryLocationOlderForms)
{
    struct SCase
    {
        BYTE nVersion;
        UINT nBytes;
        int nKind;
    };
    // Version 75 takes 33 bytes, which is the current form without its point list. Version 70
    // takes 16, the position and the kind. The two oldest take more bytes than that but leave the
    // kind at 0.
    const SCase aCases[] = {{75, 33, 17}, {70, 16, 17}, {58, 16, 17}, {55, 28, 0}, {52, 24, 0}};
    for (const SCase& c : aCases)
    {
        CSectionFile file([](CCryptedFile& out) {
            // 64 bytes are more than the longest form here takes. The 17 lies at byte 12, right
            // after the position, where versions 58 to 75 find the kind.
            for (int i = 0; i < 16; ++i)
                out.WriteInt(i == 3 ? 17 : 1);
        });
        SVictoryLocation location;
        location.m_aPoints.Add(VECTOR(1, 1, 1));
        ASSERT_TRUE(location.Read(file.File(), c.nVersion));
        EXPECT_EQ(file.File().GetPosition(), c.nBytes) << int(c.nVersion);
        EXPECT_EQ(location.m_nKind, c.nKind) << int(c.nVersion);
        if (c.nVersion == 70)
        {
            // This 1 is the default and not one of the ints in the file: the 16 bytes went to the
            // position and the kind.
            EXPECT_EQ(location.m_uValue, 1u);
            EXPECT_FALSE(location.m_bFlag);
            EXPECT_EQ(location.m_vSecondPoint, VECTOR());
            EXPECT_EQ(location.m_aPoints.GetCount(), 0);
        }
        if (c.nVersion == 58)
        {
            // Version 58 reads as many bytes as version 70 but leaves the list alone, so the point
            // added before the read is still there.
            EXPECT_EQ(location.m_aPoints.GetCount(), 1);
        }
    }
}

TEST_F(NetRecordsTest, CountsPastTheDataFail)
{
    CSectionFile file([](CCryptedFile& out) {
        SVictoryLocation location;
        location.Write(out);
        // Overwrite nothing: append a record whose point count claims more than follows.
        out.WriteFloat(0);
        out.WriteFloat(0);
        out.WriteFloat(0);
        out.WriteInt(0);
        out.WriteDWord(1);
        out.WriteChar(0);
        out.WriteFloat(0);
        out.WriteFloat(0);
        out.WriteFloat(0);
        // At 12 bytes a point this count needs 0x300000000 bytes, which wraps to 0 in 32 bits; a
        // check on a 32-bit product would let it through.
        out.WriteDWord(0x40000000u);
        out.WriteFloat(0);
    });
    SVictoryLocation first;
    // Reading the good record first moves the file on to the bad one.
    ASSERT_TRUE(first.Read(file.File(), 125));
    SVictoryLocation second;
    EXPECT_FALSE(second.Read(file.File(), 125));
    EXPECT_EQ(second.m_aPoints.GetCount(), 0);

    CSectionFile positions([](CCryptedFile& out) {
        out.WriteFloat(1);
        out.WriteFloat(2);
        out.WriteDWord(0xFFFFFFFFu);
    });
    SDefensiblePoint point;
    EXPECT_FALSE(point.Read(positions.File()));
}

TEST_F(NetRecordsTest, DefensiblePointRoundTripResolvesCellsInTheSceneNet)
{
    SDefensiblePoint point;
    point.m_fX = 250.0f;
    point.m_fY = -3.5f;
    SDefensePosition held;
    held.m_pCell = m_net.GetCellByIndex(42);
    held.m_aTactics.Add(3);
    held.m_aTactics.Add(9);
    point.m_aPositions.Add(held);
    SDefensePosition none;
    point.m_aPositions.Add(none);

    CSectionFile file([&point](CCryptedFile& out) { point.Write(out); });
    SDefensiblePoint copy;
    ASSERT_TRUE(copy.Read(file.File()));
    EXPECT_EQ(file.Left(), 0u);
    EXPECT_TRUE(copy == point);
    EXPECT_EQ(copy.m_aPositions[0].m_pCell, m_net.GetCellByIndex(42));
    EXPECT_EQ(copy.m_aPositions[1].m_pCell, nullptr);

    // A cell of no net, and an index past the scene's net, both become no cell (written -1).
    CSectionFile raw([](CCryptedFile& out) {
        // The net has 10 x 10 cells with indexes 0 to 99, so 100 is the first one past the end.
        // The second word is a tactics count of 0.
        out.WriteDWord(100);
        out.WriteDWord(0);
    });
    SDefensePosition past;
    // Set beforehand, so that the null below can only come from Read.
    past.m_pCell = m_net.GetCellByIndex(1);
    ASSERT_TRUE(past.Read(raw.File()));
    EXPECT_EQ(past.m_pCell, nullptr);
    CSectionFile again([&past](CCryptedFile& out) { past.Write(out); });
    DWORD nIndex = 0;
    again.File().ReadDWord(nIndex);
    EXPECT_EQ(nIndex, 0xFFFFFFFFu);
}

TEST_F(NetRecordsTest, DefensePositionEquality)
{
    SDefensePosition a;
    a.m_pCell = m_net.GetCellByIndex(1);
    a.m_aTactics.Add(1);
    a.m_aTactics.Add(2);
    SDefensePosition b = a;
    b.m_aTactics.RemoveAll();
    b.m_aTactics.Add(2);
    b.m_aTactics.Add(1);
    // Tactics compare without regard to order: {1, 2} equals {2, 1}. The next step makes the
    // second list {3, 1}, which differs.
    EXPECT_TRUE(a == b);
    b.m_aTactics[0] = 3;
    EXPECT_FALSE(a == b);
    // Copied afresh so that the cell is the only difference left.
    b = a;
    b.m_pCell = m_net.GetCellByIndex(2);
    EXPECT_FALSE(a == b);
}

TEST_F(NetRecordsTest, HiddenPathRoundTripAndOlderForms)
{
    SHidedPathToVL path;
    path.m_nTarget = 4;
    path.m_bFlag = false;
    path.m_nKeyA = 11;
    path.m_nKeyB = 12;
    path.m_nSetId = 2;
    path.m_nExtra = -7;
    path.m_aPoints.Add(D3DXVECTOR2(1, 2));
    path.m_aPoints.Add(D3DXVECTOR2(3, 4));
    CSectionFile file([&path](CCryptedFile& out) { path.Write(out); });
    SHidedPathToVL copy;
    ASSERT_TRUE(copy.Read(file.File(), 125));
    EXPECT_EQ(file.Left(), 0u);
    EXPECT_TRUE(copy == path);

    // Version 50: no set id, no key A, no extra.
    CSectionFile old([](CCryptedFile& out) {
        out.WriteInt(4);
        out.WriteChar(1);
        out.WriteInt(12);
        out.WriteDWord(1);
        out.WriteFloat(5);
        out.WriteFloat(6);
    });
    SHidedPathToVL older;
    ASSERT_TRUE(older.Read(old.File(), 50));
    EXPECT_EQ(old.Left(), 0u);
    // The ints in this file are 4, 12 and the point count 1, so 3 is the default of key A, and the
    // stored 12 went to key B.
    EXPECT_EQ(older.m_nKeyA, 3);
    EXPECT_EQ(older.m_nSetId, -1);
    EXPECT_EQ(older.m_nExtra, 0);
    EXPECT_EQ(older.m_nKeyB, 12);
    ASSERT_EQ(older.m_aPoints.GetCount(), 1);
    EXPECT_EQ(older.m_aPoints[0], D3DXVECTOR2(5, 6));
}

TEST_F(NetRecordsTest, TextsAreWrittenVerbatim)
{
    CSectionFile file([](CCryptedFile& out) {
        WriteNetText(out, "100% %s \\n");
        WriteNetText(out, "");
        WriteNetText(out, "line\n");
        WriteNetText(out, "last");
    });
    // The first text is 10 characters and a NUL, since its backslash and n are two separate
    // characters. The empty text is its NUL alone. "line\n" takes 5 bytes and comes back without
    // its newline.
    EXPECT_EQ(file.Left(), 11u + 1 + 5 + 5);
    CString s;
    ReadNetText(file.File(), s);
    EXPECT_EQ(s, "100% %s \\n");
    ReadNetText(file.File(), s);
    EXPECT_EQ(s, "");
    ReadNetText(file.File(), s);
    EXPECT_EQ(s, "line");
    ReadNetText(file.File(), s);
    EXPECT_EQ(s, "last");
}

} // namespace

namespace
{

// Without a scene, cell indexes resolve in the game core's battle net.
TEST(SceneNetTest, TheCoreNetStandsInForTheScene)
{
    C_Halo net;
    MakeRegularNet(net, 4, 4, 10.0f);
    CCore core;
    // The global core is put back before the local one goes out of scope, so that later tests do
    // not follow a dangling pointer.
    CCore* pPrevious = gpCore;
    gpCore = &core;
    core.SetBattleNet(&net);
    EXPECT_EQ(GetSceneNet(), &net);
    C_Halo scene;
    SetSceneNet(&scene);
    // A scene net takes precedence even while the core still has a battle net.
    EXPECT_EQ(GetSceneNet(), &scene);
    SetSceneNet(nullptr);
    core.SetBattleNet(nullptr);
    gpCore = pPrevious;
    EXPECT_EQ(GetSceneNet(), nullptr);
}

} // namespace
