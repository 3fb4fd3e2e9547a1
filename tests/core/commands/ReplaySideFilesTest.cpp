/*
 * Saves the replay lists of a recording to ".sys", ".cam", ".ui_keys" and ".ui_mouse" files beside
 * a base name, loads them back and compares, also when files are absent or damaged. In the file
 * tests, Record fills one SReplayLists, SaveReplaySideFiles writes it under the base name it
 * carries, and LoadReplaySideFiles reads that name into lists. Flags choose the files in both
 * directions, with separate bits for recording and playing. The tests of the system replay's
 * stream form and of the wall map go through memory streams instead.
 */
#include "system/core/commands/ReplaySideFiles.h"

#include "system/core/commands/CommandItem.h"
#include "system/core/commands/ScreenSaverGuard.h"
#include "system/core/commands/VarfalData.h"

#include "tests/core/commands/CommandTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{
CUIReplayItem Key(ULONG dwTime, WORD wKey)
{
    CUIReplayItem item;
    item.dwTime = dwTime;
    item.fKeyboard = true;
    item.wKey = wKey;
    // Odd key codes carry Shift: 65 and 67 have it set, 66 has not, so the recorded keys hold both
    // values.
    item.fShift = (wKey % 2) != 0;
    return item;
}

CUIReplayItem Mouse(ULONG dwTime, int x)
{
    CUIReplayItem item;
    item.dwTime = dwTime;
    item.nX = x;
    item.nY = 2 * x;
    item.dwEvent = 3;
    return item;
}

CCameraReplayItem Camera(ULONG dwTime)
{
    CCameraReplayItem item;
    item.dwTime = dwTime;
    // The time also goes into the extra value and one vector, so two states differ in more than
    // their time: time 100 gives 50.0, time 200 gives 100.0.
    item.flExtra = 0.5f * static_cast<float>(dwTime);
    for (int i = 0; i < 5; ++i)
        item.aflValues[i] = static_cast<float>(i) + 0.25f;
    item.avVectors[2] = VECTOR(1.0f, -2.0f, static_cast<float>(dwTime));
    return item;
}

class ReplaySideFilesTest : public ::testing::Test
{
protected:
    // The path has no extension; the save and the load add their own, and Exists adds the one it
    // is asked about.
    CString Base() const { return m_world.Dir().File("mission").c_str(); }
    bool Exists(const char* pszExtension) const
    {
        return std::filesystem::exists(m_world.Dir().File(std::string("mission") + pszExtension));
    }

    // A recording: one command, two camera states, keyboard and mouse events with equal times.
    void Record(SReplayLists& lists)
    {
        CCommandItem move;
        move.pPlayer = m_world.Player(0);
        move.cmdType = CT_FORMMOVE;
        move.pSourceForm = m_world.Form(0, 0);
        CReplayItem record;
        // The index form names player and form by number instead of by pointer, which is what lets
        // a loaded record equal the recorded one.
        record.io = move.ToIndexForm();
        record.dwStartTime = 400;
        lists.m_SystemReplay.Add(record);
        lists.m_aCameraReplay.Add(Camera(100));
        lists.m_aCameraReplay.Add(Camera(200));
        // The key at time 90 stands before the key at time 70, so the list is not in time order
        // even among the keys alone.
        for (const CUIReplayItem& item : {Mouse(50, 1), Key(50, 65), Mouse(70, 2), Key(90, 66), Key(70, 67)})
            lists.m_aUIReplay.Add(item);
        lists.m_sReplayBaseName = Base();
    }

    // Its core is the current one while a test runs, and its temporary directory takes the side
    // files.
    CCommandWorld m_world;
};
} // namespace

TEST_F(ReplaySideFilesTest, RecordedListsComeBackWithTheInterfaceMergedByTime)
{
    SReplayLists recorded;
    Record(recorded);
    ASSERT_TRUE(SaveReplaySideFiles(recorded, REPLAY_FLAG_RECORD_SYSTEM | REPLAY_FLAG_RECORD_CAMERA));
    for (const char* pszExtension : {".sys", ".cam", ".ui_keys", ".ui_mouse"})
        EXPECT_TRUE(Exists(pszExtension)) << pszExtension;

    SReplayLists played;
    played.m_aUIReplay.Add(Key(1, 1)); // emptied first
    LoadReplaySideFiles(played, Base(), REPLAY_FLAG_PLAY_SYSTEM | REPLAY_FLAG_PLAY_CAMERA);
    ASSERT_EQ(played.m_SystemReplay.GetCount(), 1);
    EXPECT_EQ(played.m_SystemReplay.GetAt(0).dwStartTime, 400u);
    ASSERT_EQ(played.m_aCameraReplay.GetCount(), 2);
    EXPECT_TRUE(played.m_aCameraReplay[0] == Camera(100));
    EXPECT_TRUE(played.m_aCameraReplay[1] == Camera(200));
    // At equal times the keyboard items, read first from ".ui_keys", come before the mouse.
    const std::vector<CUIReplayItem> aExpected{Key(50, 65), Mouse(50, 1), Key(70, 67), Mouse(70, 2), Key(90, 66)};
    // Five and not six: the item put in before the load is gone.
    ASSERT_EQ(played.m_aUIReplay.GetCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(played.m_aUIReplay[i] == aExpected[static_cast<size_t>(i)]) << i;
    // Nothing is recorded, so no base name is kept for a save.
    EXPECT_TRUE(played.m_sReplayBaseName.IsEmpty());
}

TEST_F(ReplaySideFilesTest, EachFlagWritesAndReadsOnlyItsOwnFiles)
{
    SReplayLists recorded;
    Record(recorded);
    ASSERT_TRUE(SaveReplaySideFiles(recorded, REPLAY_FLAG_RECORD_CAMERA));
    EXPECT_TRUE(Exists(".cam"));
    EXPECT_TRUE(Exists(".ui_keys"));
    EXPECT_FALSE(Exists(".sys"));
    EXPECT_FALSE(Exists(".ui_mouse"));

    // Camera play reads the camera and the keys; a missing file gives nothing.
    SReplayLists played;
    // The record bit reads no file here, but it makes the load keep the base name for a later
    // save; with play bits alone the name stays empty, as the test above shows.
    LoadReplaySideFiles(played, Base(), REPLAY_FLAG_PLAY_CAMERA | REPLAY_FLAG_RECORD_SYSTEM);
    EXPECT_EQ(played.m_aCameraReplay.GetCount(), 2);
    EXPECT_EQ(played.m_aUIReplay.GetCount(), 3);
    EXPECT_EQ(played.m_SystemReplay.GetCount(), 0);
    EXPECT_EQ(played.m_sReplayBaseName, Base());

    // The lists still hold the previous load. The ".ui_keys" file exists, yet system play leaves
    // it unread, and the two files it would use were not written, so all three lists end empty.
    LoadReplaySideFiles(played, Base(), REPLAY_FLAG_PLAY_SYSTEM);
    EXPECT_EQ(played.m_aCameraReplay.GetCount(), 0);
    EXPECT_EQ(played.m_aUIReplay.GetCount(), 0);
    EXPECT_EQ(played.m_SystemReplay.GetCount(), 0);
}

TEST_F(ReplaySideFilesTest, EmptyBaseNameReadsAndWritesNothing)
{
    SReplayLists lists;
    Record(lists);
    lists.m_sReplayBaseName.Empty();
    // With no base name there is nothing to write, and that counts as success, not as a failed
    // save.
    EXPECT_TRUE(SaveReplaySideFiles(lists, 0xFF));
    // The lists are still full here; a load without a name must empty them all the same.
    LoadReplaySideFiles(lists, "", 0xFF);
    EXPECT_EQ(lists.m_SystemReplay.GetCount(), 0);
    EXPECT_EQ(lists.m_aCameraReplay.GetCount(), 0);
    EXPECT_EQ(lists.m_aUIReplay.GetCount(), 0);
    for (const char* pszExtension : {".sys", ".cam", ".ui_keys", ".ui_mouse"})
        EXPECT_FALSE(Exists(pszExtension)) << pszExtension;
}

TEST_F(ReplaySideFilesTest, SideFileWithAFalseCountOrCutShortGivesWhatItHolds)
{
    SReplayLists recorded;
    Record(recorded);
    ASSERT_TRUE(SaveReplaySideFiles(recorded, REPLAY_FLAG_RECORD_CAMERA));
    const std::string sPath = m_world.Dir().File("mission.cam");
    std::vector<char> aBytes;
    {
        std::ifstream in(sPath, std::ios::binary);
        aBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The edits below need the four bytes of payload length and the four of the item count that
    // follow them.
    ASSERT_GT(aBytes.size(), 8u);
    // Cut the second item short and fix the payload length so the stream itself loads.
    const size_t nCut = aBytes.size() - 6;
    std::vector<char> aShort(aBytes.begin(), aBytes.begin() + static_cast<long>(nCut));
    // The length does not count its own four bytes. A file of 100 bytes would be cut to 94 and
    // state 90.
    const uint32_t nPayload = static_cast<uint32_t>(nCut - 4);
    std::memcpy(aShort.data(), &nPayload, 4);
    std::ofstream(sPath, std::ios::binary).write(aShort.data(), static_cast<long>(aShort.size()));
    SReplayLists played;
    LoadReplaySideFiles(played, Base(), REPLAY_FLAG_PLAY_CAMERA);
    // The count in the file still says two, but only the first state is whole, so the load keeps
    // that one and drops the rest.
    EXPECT_EQ(played.m_aCameraReplay.GetCount(), 1);

    // A count far past the data reads nothing.
    std::vector<char> aHuge = aBytes;
    const int32_t nHuge = 0x7FFFFFFF;
    std::memcpy(aHuge.data() + 4, &nHuge, 4);
    std::ofstream(sPath, std::ios::binary).write(aHuge.data(), static_cast<long>(aHuge.size()));
    LoadReplaySideFiles(played, Base(), REPLAY_FLAG_PLAY_CAMERA);
    EXPECT_EQ(played.m_aCameraReplay.GetCount(), 0);
    // A bad camera file does not stop the load: the keys come from their own file and are all
    // there.
    EXPECT_EQ(played.m_aUIReplay.GetCount(), 3);
}

TEST_F(ReplaySideFilesTest, SystemReplayStreamFormRoundTrips)
{
    SReplayLists lists;
    Record(lists);
    lists.m_SystemReplay.Add(lists.m_SystemReplay.GetAt(0));
    lists.m_SystemReplay.GetAt(1).dwStartTime = 900;
    auto pLoad = StoreToMemory(lists.m_SystemReplay);
    CReplayIO loaded;
    loaded.Serialize(*pLoad);
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_TRUE(loaded.GetAt(0) == lists.m_SystemReplay.GetAt(0));
    EXPECT_TRUE(loaded.GetAt(1) == lists.m_SystemReplay.GetAt(1));
    // Removing the first record moves the second to index 0, and its changed time tells the two
    // apart.
    loaded.RemoveAt(0);
    EXPECT_EQ(loaded.GetAt(0).dwStartTime, 900u);
}

TEST_F(ReplaySideFilesTest, CastleWallMapRoundTripsAndRemakesTheFormIndex)
{
    AMap<int, SVarfalData> walls;
    SVarfalData record;
    EXPECT_EQ(record.nValue1, 10);
    EXPECT_EQ(record.formIndex, SFormPlayerIndex(-1, -1));
    record.avPoints[1] = VECTOR(1.0f, 2.0f, 3.0f);
    record.nValue2 = 7;
    // Only the pointer is set and formIndex keeps its default; storing must derive the index from
    // the form, giving form 2 of player 1 as (2, 1).
    record.pForm = m_world.Form(1, 2);
    walls[3] = record;
    walls[-1] = SVarfalData();
    CSLMemBuffer store(true, true);
    SerializeVarfalMap(store, walls);
    store.Flush();
    auto pLoad = std::make_unique<CSLMemBuffer>(false, true);
    pLoad->SetData(store.GetData(), store.GetLength());
    AMap<int, SVarfalData> loaded;
    // An entry that is not in the stream, to show that loading replaces the map's content; left in
    // place it would make the count three.
    loaded[99] = SVarfalData();
    SerializeVarfalMap(*pLoad, loaded);
    ASSERT_EQ(loaded.GetCount(), 2);
    const SVarfalData& wall = loaded[3];
    EXPECT_TRUE(wall.avPoints[1] == VECTOR(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(wall.nValue1, 10);
    EXPECT_EQ(wall.nValue2, 7);
    EXPECT_EQ(wall.formIndex, SFormPlayerIndex(2, 1));
    EXPECT_EQ(wall.pForm, nullptr); // for the relink
    EXPECT_EQ(loaded[-1].formIndex, SFormPlayerIndex(-1, -1));

    // A loading stream that was given no data makes the map throw a CString instead of coming back
    // empty.
    CSLMemBuffer empty(false, true);
    EXPECT_THROW(SerializeVarfalMap(empty, loaded), CString);
}

TEST(ScreenSaverGuard, RemembersTheSaverAsActive)
{
    const CScreenSaverGuard guard;
    EXPECT_EQ(guard.GetSavedSetting(), 1);
}
