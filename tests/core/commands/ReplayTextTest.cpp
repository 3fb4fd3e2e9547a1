/*
 * Writes replays as ".sys" text and reads them back, checking the exact layout, the values the
 * text loses or changes, and how faulty files are treated. Commands become records through
 * Recorded, CReplayIO::WriteText puts them out as "Item n key=value" lines, and ReadText rebuilds
 * them; other tests write the text by hand and only read it. Reading checks the form of the text,
 * while CCommandItem::FromIndexForm checks later whether the named players and forms exist.
 * Skipped items and cut counts are looked up in the log of the test world.
 */
#include "system/core/commands/ReplayIO.h"

#include "system/core/commands/CommandItem.h"

#include "tests/core/commands/CommandTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string ReadFile(const std::string& sPath)
{
    // Binary mode keeps line ends as they are on disk, which the byte-for-byte comparison needs. A
    // file that cannot be opened reads as an empty string.
    std::ifstream file(sPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& sPath, const std::string& sText)
{
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // test reads it; earlier content is replaced.
    std::ofstream(sPath, std::ios::binary) << sText;
}

CReplayItem Recorded(const CCommandItem& item, ULONG dwTime)
{
    CReplayItem record;
    // The index form takes numbers in place of the pointers of the test world, and these numbers
    // are what the text shows.
    record.io = item.ToIndexForm();
    record.dwStartTime = dwTime;
    return record;
}

class ReplayTextTest : public ::testing::Test
{
protected:
    // WriteText and ReadText take this path without an extension; the tests add ".sys" themselves
    // when they touch the file directly.
    std::string Base() const { return m_world.Dir().File("battle"); }

    CCommandWorld m_world;
};
} // namespace

TEST_F(ReplayTextTest, SingleFormMoveIsWrittenByteForByte)
{
    CCommandItem move;
    move.pPlayer = m_world.Player(0);
    move.cmdType = CT_FORMMOVE;
    move.pSourceForm = m_world.Form(0, 1);
    move.aTargetPlaces.Add(m_world.Cell(2, 3));
    move.fRunning = true;
    move.vDirection = VECTOR(0.0f, 1.0f, 0.0f);
    CReplayIO replay;
    replay.Add(Recorded(move, 1500));
    ASSERT_TRUE(replay.WriteText(Base().c_str()));
    // Keys stand in character order, not in the order of the members. The form pair puts the form
    // before the player, so form 1 of player 0 is "1;0". Cell (2, 3) appears by its position and
    // height: 20, 30 and 2 + 3 = 5.
    EXPECT_EQ(ReadFile(Base() + ".sys"), "Count=1\n"
                                         "\n"
                                         "Item 0 Command type=10 (CT_FORMMOVE)\n"
                                         "Item 0 Direction=0.000000; 1.000000; 0.000000\n"
                                         "Item 0 Form type=0 (zart_tomb)\n"
                                         "Item 0 Player=0 (Human)\n"
                                         "Item 0 Running=yes\n"
                                         "Item 0 SendFormsToPlaceWhenArmyCreated=yes\n"
                                         "Item 0 Sereg type=0 (sa_vonal)\n"
                                         "Item 0 Source form=1;0 (formindex;playerindex)\n"
                                         "Item 0 Start time (msec)=1500\n"
                                         "Item 0 Target place 0=20.000000; 30.000000; 5.000000\n"
                                         "Item 0 Target places count=1\n");
}

TEST_F(ReplayTextTest, BlocksFollowTheKeysCharacterOrderWithBlankLinesBetweenPrefixes)
{
    // Eleven items give the first two-digit number and 101 the first three-digit one, the sizes at
    // which character order and number order part in new ways.
    for (int nItems : {11, 101})
    {
        CReplayIO replay;
        CCommandItem stop;
        stop.pPlayer = m_world.Player(1);
        for (int i = 0; i < nItems; ++i)
            replay.Add(Recorded(stop, static_cast<ULONG>(i)));
        ASSERT_TRUE(replay.WriteText(Base().c_str()));
        const std::string sText = ReadFile(Base() + ".sys");

        // The item numbers in the order their blocks appear, and where the blank lines stand.
        std::vector<std::string> aOrder;
        std::vector<std::string> aBlankBefore;
        std::string sPrevious;
        bool bBlank = false;
        std::istringstream in(sText);
        for (std::string sLine; std::getline(in, sLine);)
        {
            if (sLine.empty())
            {
                bBlank = true;
                continue;
            }
            std::string sNumber = "Count";
            // The number runs from the sixth character to the next space, so "Item 10 Player=1
            // (Computer)" gives "10". The Count line keeps the name "Count".
            if (sLine.rfind("Item ", 0) == 0)
                sNumber = sLine.substr(5, sLine.find(' ', 5) - 5);
            // A changed number opens a new block. If one item's keys were scattered, its number
            // would be noted twice and the size check below would fail.
            if (sNumber != sPrevious)
            {
                aOrder.push_back(sNumber);
                if (bBlank)
                    aBlankBefore.push_back(sNumber);
            }
            else
                EXPECT_FALSE(bBlank) << "blank line inside block " << sNumber;
            bBlank = false;
            sPrevious = sNumber;
        }
        // One block for each item and one for Count.
        ASSERT_EQ(aOrder.size(), static_cast<size_t>(nItems + 1));
        // A space sorts before a digit, so the keys of "Item 1 " come before those of "Item 10",
        // and both come before "Item 2 ".
        const std::vector<std::string> aStart{"Count", "0", "1", "10"};
        EXPECT_TRUE(std::equal(aStart.begin(), aStart.end(), aOrder.begin()));
        if (nItems == 11)
        {
            EXPECT_EQ(aOrder[4], "2");
            EXPECT_EQ(aOrder.back(), "9");
            EXPECT_EQ(aBlankBefore.size(), 11u); // after Count and between every two blocks
        }
        else
        {
            EXPECT_EQ(aOrder[4], "100");
            EXPECT_EQ(aOrder[5], "11");
            // "Item 10" and "Item 100" begin alike, so no blank line parts their blocks.
            EXPECT_EQ(std::count(aBlankBefore.begin(), aBlankBefore.end(), "100"), 0);
            // Of the 101 item blocks only the one of item 100 has no blank line before it. "Item
            // 10" and "Item 100" agree in their first seven characters, while "Item 1 " and "Item
            // 10" do not.
            EXPECT_EQ(aBlankBefore.size(), 100u);
        }
    }
}

TEST_F(ReplayTextTest, FullItemReadsBackExceptTheFieldsTheTextDoesNotHold)
{
    CReplayIO replay;
    CCommandItem full = MakeFullItem(m_world);
    // A type without a name is written as a made-up name with its number, and it must still read
    // back as that number.
    full.nSeregType = 5; // army creation's line type, without a table name
    full.nFormType = 13;
    // The start time is above the signed 32-bit range, so it survives only if it is handled as
    // unsigned in both directions.
    replay.Add(Recorded(full, 0xFFFFFFF0u));
    ASSERT_TRUE(replay.WriteText(Base().c_str()));
    const std::string sText = ReadFile(Base() + ".sys");
    EXPECT_NE(sText.find("Item 0 Sereg type=5 (SeregType5)\n"), std::string::npos);
    EXPECT_NE(sText.find("Item 0 Form type=13 (FormType13)\n"), std::string::npos);
    EXPECT_NE(sText.find("Item 0 Player=1 (Computer)\n"), std::string::npos);

    CReplayIO read;
    ASSERT_TRUE(read.ReadText(Base().c_str()));
    ASSERT_EQ(read.GetCount(), 1);
    // The copy differs from the written record only in the one field the text leaves out; all else
    // that the comparison covers must match exactly. The fractions used, such as 2.75 and -20.25,
    // lose nothing in six decimals.
    CReplayItem expected = replay.GetAt(0);
    expected.io.fImmediateExecution = false; // not written
    EXPECT_TRUE(read.GetAt(0) == expected);
}

TEST_F(ReplayTextTest, DefaultsChangeOnTheWayThroughTheText)
{
    CCommandItem item;
    item.pPlayer = m_world.Player(0);
    CReplayIO replay;
    replay.Add(Recorded(item, 10));
    ASSERT_TRUE(replay.WriteText(Base().c_str()));
    const std::string sText = ReadFile(Base() + ".sys");
    // These keys are left out for an item that keeps its defaults, so the reader has to supply
    // values of its own.
    for (const char* pszAbsent : {"Speed", "Patrol place index", "Seconds", "Varfal", "FormFlag", "Orient"})
        EXPECT_EQ(sText.find(pszAbsent), std::string::npos) << pszAbsent;
    CReplayIO read;
    ASSERT_TRUE(read.ReadText(Base().c_str()));
    ASSERT_EQ(read.GetCount(), 1);
    const CCommandItemIO& io = read.GetAt(0).io;
    // Without their keys the speed reads as 0 and the three numbers as -1, and the direction
    // points along y.
    EXPECT_EQ(io.flSpeed, 0.0f);
    EXPECT_EQ(io.nPatrolPlaceIndex, -1);
    EXPECT_EQ(io.nSeconds, -1);
    EXPECT_EQ(io.nVarfal, -1);
    EXPECT_TRUE(io.posOrient.m_vDirection == VECTOR(0.0f, 1.0f, 0.0f));
    // The command type is written even at its default, since the reader skips an item that has no
    // type.
    EXPECT_EQ(io.cmdType, static_cast<ULONG>(CT_FORMSTOP));
}

TEST_F(ReplayTextTest, ReaderTakesNumbersBeforeTheirCommentsAndIgnoresOtherKeys)
{
    // Keys may come in any order. The text in brackets after a value is optional, as the two army
    // pairs show, but the "(msec)" before the equals sign belongs to the key.
    WriteFile(Base() + ".sys", "Count=1\n"
                               "Item 0 Start time (msec)=250\n"
                               "Item 0 Command type=6 (CT_SEREGATTACKSEREG)\n"
                               "Item 0 Source army=3;1 (armyindex;playerindex)\n"
                               "Item 0 Target army=0;0\n"
                               "Item 0 Running=YES\n"
                               "Item 0 Position=1.5; -2\n"
                               "Item 0 Name=left = wing\n"
                               "Item 0 Colour=blue\n"
                               "# a comment\n");
    CReplayIO read;
    ASSERT_TRUE(read.ReadText(Base().c_str()));
    ASSERT_EQ(read.GetCount(), 1);
    const CReplayItem& item = read.GetAt(0);
    EXPECT_EQ(item.dwStartTime, 250u);
    EXPECT_EQ(item.io.cmdType, 6u);
    EXPECT_EQ(item.io.idxSourceArmy, SArmyPlayerIndex(3, 1));
    EXPECT_EQ(item.io.idxTargetArmy, SArmyPlayerIndex(0, 0));
    // "yes" is accepted in capitals too.
    EXPECT_TRUE(item.io.fRunning);
    // The position has two numbers only; the absent third reads as 0.
    EXPECT_TRUE(item.io.posOrient.m_vPosition == VECTOR(1.5f, -2.0f, 0.0f));
    // A line is split at its first equals sign, so later ones stay in the value.
    EXPECT_EQ(item.io.sName, "left = wing");
    // A missing player is no error for the reader; the index stays at -1.
    EXPECT_EQ(item.io.nPlayer, -1);
}

TEST_F(ReplayTextTest, BadItemsAreSkippedWithALogLineAndTheOthersRead)
{
    // The item under test stands between two good ones, so a reader that stopped at the fault
    // would lose item 2.
    const std::string sGood0 = "Item 0 Start time (msec)=10\nItem 0 Command type=11\n";
    const std::string sGood2 = "Item 2 Start time (msec)=30\nItem 2 Command type=12\n";
    struct SCase
    {
        const char* pszWhat;
        std::string sItem1;
    };
    const SCase aCases[] = {
        {"no start time", "Item 1 Command type=11\n"},
        {"no command type", "Item 1 Start time (msec)=20\n"},
        {"start time not a number", "Item 1 Start time (msec)=soon\nItem 1 Command type=11\n"},
        {"unknown command type", "Item 1 Start time (msec)=20\nItem 1 Command type=34 (Unknown command)\n"},
        {"negative command type", "Item 1 Start time (msec)=20\nItem 1 Command type=-1\n"},
        {"missing numbered form",
         "Item 1 Start time (msec)=20\nItem 1 Command type=21\nItem 1 Target forms count=2\n"
         "Item 1 Target form 0=1;0\n"},
        {"huge numbered count", "Item 1 Start time (msec)=20\nItem 1 Command type=21\nItem 1 Target places count=2000000000\n"},
        {"form pair without separator", "Item 1 Start time (msec)=20\nItem 1 Command type=11\nItem 1 Source form=3-1\n"},
        {"place not a number",
         "Item 1 Start time (msec)=20\nItem 1 Command type=10\nItem 1 Target places count=1\n"
         "Item 1 Target place 0=x; 1; 2\n"},
        {"speed not a number", "Item 1 Start time (msec)=20\nItem 1 Command type=10\nItem 1 Speed=fast\n"},
        {"speed not finite", "Item 1 Start time (msec)=20\nItem 1 Command type=10\nItem 1 Speed=nan\n"},
        {"player not a number", "Item 1 Start time (msec)=20\nItem 1 Command type=10\nItem 1 Player=Human\n"},
    };
    for (const SCase& c : aCases)
    {
        WriteFile(Base() + ".sys", "Count=3\n" + sGood0 + c.sItem1 + sGood2);
        CReplayIO read;
        // A skipped item does not make the read fail; the result is still true.
        ASSERT_TRUE(read.ReadText(Base().c_str())) << c.pszWhat;
        ASSERT_EQ(read.GetCount(), 2) << c.pszWhat;
        EXPECT_EQ(read.GetAt(0).dwStartTime, 10u) << c.pszWhat;
        // The good items close up: item 2 of the file is at index 1 of the replay.
        EXPECT_EQ(read.GetAt(1).dwStartTime, 30u) << c.pszWhat;
    }
    // All cases write to the same log, so one look after the loop finds the lines of each.
    const std::string sLog = m_world.LogText();
    EXPECT_NE(sLog.find("System replay: item 1 skipped, missing key: Item 1 Start time (msec)"), std::string::npos)
        << sLog;
    EXPECT_NE(sLog.find("System replay: item 1 skipped, unknown command type: Item 1 Command type"),
              std::string::npos);
    // Form 0 is given and the count says two, so the missing key is the one for form 1.
    EXPECT_NE(sLog.find("System replay: item 1 skipped, missing key: Item 1 Target form 1"), std::string::npos);
}

TEST_F(ReplayTextTest, CountsTheFileCannotHoldAreCutAndMissingCountsFail)
{
    // The count does not fit in 32 bits but is still a readable number, so it is cut and logged,
    // and the one item present is read.
    WriteFile(Base() + ".sys", "Count=99999999999\nItem 0 Start time (msec)=10\nItem 0 Command type=11\n");
    CReplayIO read;
    ASSERT_TRUE(read.ReadText(Base().c_str()));
    EXPECT_EQ(read.GetCount(), 1);
    EXPECT_NE(m_world.LogText().find("is more than the file holds"), std::string::npos);

    // No count, a word, a negative number, a number too long for 64 bits and an empty file all
    // fail the whole read.
    for (const char* pszText : {"Item 0 Start time (msec)=10\nItem 0 Command type=11\n", "Count=many\n", "Count=-4\n",
                                "Count=99999999999999999999999\n", ""})
    {
        WriteFile(Base() + ".sys", pszText);
        // An old item is put in each time, so the zero below shows that a failed read also empties
        // the replay.
        read.Add(CReplayItem());
        EXPECT_FALSE(read.ReadText(Base().c_str())) << pszText;
        EXPECT_EQ(read.GetCount(), 0) << pszText;
    }
    EXPECT_FALSE(read.ReadText(m_world.Dir().File("no_such_replay").c_str()));
}

TEST_F(ReplayTextTest, ItemsNamingPlayersOrFormsThatDoNotExistAreRefusedWhenTurnedIntoCommands)
{
    WriteFile(Base() + ".sys", "Count=3\n"
                               "Item 0 Start time (msec)=10\nItem 0 Command type=11\nItem 0 Player=0\n"
                               "Item 0 Source form=3;0\n"
                               "Item 1 Start time (msec)=20\nItem 1 Command type=11\nItem 1 Player=7\n"
                               "Item 2 Start time (msec)=30\nItem 2 Command type=11\nItem 2 Player=1\n"
                               "Item 2 Source form=40;1\n");
    CReplayIO read;
    ASSERT_TRUE(read.ReadText(Base().c_str()));
    // The reader takes all three items, since it does not look up players or forms.
    ASSERT_EQ(read.GetCount(), 3);
    CCommandItem item;
    EXPECT_TRUE(CCommandItem::FromIndexForm(read.GetAt(0).io, item));
    // Form 3 is the last of the player's four forms, so this index is at the upper edge and still
    // valid.
    EXPECT_EQ(item.pSourceForm, m_world.Form(0, 3));
    // The world has players 0 and 1 only, so player 7 is refused; the next item fails on form 40
    // although its player exists.
    EXPECT_FALSE(CCommandItem::FromIndexForm(read.GetAt(1).io, item));
    EXPECT_FALSE(CCommandItem::FromIndexForm(read.GetAt(2).io, item));
    EXPECT_NE(m_world.LogText().find("Command item dropped"), std::string::npos);
}

TEST_F(ReplayTextTest, NameWithALineBreakCannotAddKeys)
{
    CCommandItem item;
    item.pPlayer = m_world.Player(0);
    item.cmdType = CT_SEREGCREATE;
    // Written as it is, the second part would stand on a line of its own and read as a command
    // type for the same item.
    item.sName = "Guard\nItem 0 Command type=1";
    CReplayIO replay;
    replay.Add(Recorded(item, 5));
    ASSERT_TRUE(replay.WriteText(Base().c_str()));
    CReplayIO read;
    ASSERT_TRUE(read.ReadText(Base().c_str()));
    ASSERT_EQ(read.GetCount(), 1);
    EXPECT_EQ(read.GetAt(0).io.cmdType, static_cast<ULONG>(CT_SEREGCREATE));
    // The line break has become a space, so the whole text stays one value and the type above is
    // unchanged.
    EXPECT_EQ(read.GetAt(0).io.sName, "Guard Item 0 Command type=1");
}
