// The whole-file stream over plain files: typed, raw and line access, string fields, the end of
// the data, and the save rules.

#include "system/foundation/files/CryptedFile.h"
#include "tests/foundation/files/DiskFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// The vector, matrix and light calls accept these local types, so they depend on the member names
// and sizes and not on a particular class.
struct SVec2
{
    float x = 0, y = 0;
};
struct SColor
{
    float r = 0, g = 0, b = 0, a = 0;
};
struct SLight
{
    int Type = 0;
    SColor Diffuse, Specular, Ambient;
    // Position and Range start with odd values on purpose: the stored light has neither, and the
    // test checks that reading leaves them alone.
    VECTOR Position{7, 7, 7};
    VECTOR Direction;
    float Range = 99;
};
struct SMatrix
{
    float m[16];
};

// Opens a file holding the given bytes for reading.
void OpenBytes(CCryptedFile& file, const std::string& sBytes)
{
    // Mode 1 opens for reading and mode 0 for writing. The stream passed in must not hold a buffer
    // yet, or Open refuses.
    WriteDisk("bytes.bin", sBytes);
    ASSERT_TRUE(file.Open("bytes.bin", 1));
}
} // namespace

// The data carries no type marks, so the reads below have to follow the writes in exactly the same
// order and with the same widths.
TEST(CryptedFile, TypedValuesAndStringFieldsRoundTrip)
{
    CTempDir dir;
    SMatrix matrix;
    for (int i = 0; i < 16; ++i)
        matrix.m[i] = static_cast<float>(i) * 0.5f;
    {
        CCryptedFile file;
        ASSERT_TRUE(file.Open("record.bin", 0));
        file.WriteInt(-123456);
        file.WriteDWord(0xDEADBEEF);
        file.WriteChar('x');
        file.WriteFloat(3.25f);
        file.WriteBool(true);
        file.WriteVector(VECTOR(1, 2, 3));
        file.WriteVector2(SVec2{4, 5});
        file.WriteMatrix(matrix);
        file.WriteShort(-2);
        file.WriteLong(77);
        file.Printf("%s", "name");
        file.Printf("%s", "");
        file.Printf("line %d\n", 2);
        // The sum is 117 bytes, with no padding between the values.
        EXPECT_EQ(file.GetSize(), 4u + 4 + 1 + 4 + 1 + 12 + 8 + 64 + 2 + 4 + 5 + 1 + 7);
        ASSERT_TRUE(file.Close());
    }
    CCryptedFile file;
    ASSERT_TRUE(file.Open("record.bin", 1));
    EXPECT_EQ(file.GetInt(), -123456);
    DWORD nDword = 0;
    EXPECT_TRUE(file.ReadDWord(nDword));
    EXPECT_EQ(nDword, 0xDEADBEEFu);
    EXPECT_EQ(file.GetChar(), 'x');
    EXPECT_EQ(file.GetFloat(), 3.25f);
    bool bValue = false;
    EXPECT_TRUE(file.ReadBool(bValue));
    EXPECT_TRUE(bValue);
    EXPECT_EQ(file.GetVector(), VECTOR(1, 2, 3));
    SVec2 v2;
    EXPECT_TRUE(file.ReadVector2(v2));
    EXPECT_EQ(v2.x, 4);
    EXPECT_EQ(v2.y, 5);
    const SMatrix readMatrix = file.GetMatrix<SMatrix>();
    EXPECT_EQ(0, std::memcmp(&readMatrix, &matrix, sizeof(SMatrix)));
    EXPECT_EQ(file.GetShort(), -2);
    LONG nLong = 0;
    EXPECT_TRUE(file.ReadLong(nLong));
    EXPECT_EQ(nLong, 77);
    CString sText;
    // ReadLineString stops at a NUL as well as at a line end and consumes it, so one call reads
    // both forms that Printf writes. An empty field is a successful read of "".
    EXPECT_TRUE(file.ReadLineString(sText));
    EXPECT_EQ(sText, "name");
    EXPECT_TRUE(file.ReadLineString(sText));
    EXPECT_EQ(sText, "");
    EXPECT_TRUE(file.ReadLineString(sText));
    EXPECT_EQ(sText, "line 2");
    EXPECT_TRUE(file.IsEOF());
}

// A typed read checks that enough bytes are left before it takes any. Of three bytes GetWord uses
// two, so ReadInt finds one, throws, and changes neither its target nor the position.
TEST(CryptedFile, TypedReadPastTheEndThrowsAndKeepsThePosition)
{
    CTempDir dir;
    CCryptedFile file;
    OpenBytes(file, std::string("\x01\x02\x03", 3));
    // The low byte comes first: 01 02 reads as 0x0201.
    EXPECT_EQ(file.GetWord(), 0x0201);
    int nValue = 42;
    try
    {
        file.ReadInt(nValue);
        FAIL() << "no exception";
    }
    catch (const CFileException& e)
    {
        EXPECT_EQ(e.m_cause, CFileException::endOfFile);
        // The number itself is pinned beside the name, so a renumbered enumeration fails here.
        EXPECT_EQ(e.m_cause, 14);
        EXPECT_EQ(e.m_strFileName, "bytes.bin");
    }
    EXPECT_EQ(nValue, 42);
    EXPECT_EQ(file.GetPosition(), 2u);
    EXPECT_THROW(file.GetShort(), CFileException);
    // The byte that was too little for an int or a short can still be read as a char.
    EXPECT_EQ(file.GetChar(), '\x03');
    EXPECT_THROW(file.GetChar(), CFileException);
    CString sText;
    EXPECT_THROW(file.ReadLineString(sText), CFileException);
}

// ReadVector takes its 12 bytes as one block. With 10 left it returns false instead of throwing
// and uses up the rest, so a caller must check the result and cannot retry from the old position.
TEST(CryptedFile, BlockReadsNeverThrowAndReportShortData)
{
    CTempDir dir;
    CCryptedFile file;
    OpenBytes(file, std::string(10, 'a'));
    VECTOR v;
    EXPECT_FALSE(file.ReadVector(v));
    EXPECT_TRUE(file.IsEOF());
    char aBuffer[4];
    EXPECT_EQ(file.Read(aBuffer, 4), 0u);
}

// ReadVector2 is two float reads in a row, unlike the block read of ReadVector. The first takes 4
// bytes and fills x, the second finds only "xy" and throws, so the target is left half filled and
// the position stays between the parts.
TEST(CryptedFile, MultiPartReadStoppedHalfWayKeepsThePartsRead)
{
    CTempDir dir;
    CCryptedFile file;
    const float f = 1.5f;
    OpenBytes(file, std::string(reinterpret_cast<const char*>(&f), 4) + "xy");
    SVec2 v;
    EXPECT_THROW(file.ReadVector2(v), CFileException);
    EXPECT_EQ(v.x, 1.5f);
    EXPECT_EQ(file.GetPosition(), 4u);
}

TEST(CryptedFile, ColorIsStoredAlphaFirstAndLightKeepsUnstoredFields)
{
    CTempDir dir;
    {
        CCryptedFile file;
        ASSERT_TRUE(file.Open("light.bin", 0));
        file.WriteInt(3);
        // The first colour in the file is Ambient, and its first number is alpha: 1.0 goes to a,
        // then 0.5, 0.25 and 0.125 to r, g and b.
        for (float f : {1.0f, 0.5f, 0.25f, 0.125f})
            file.WriteFloat(f);
        // The two other colours have to be present even as zeros, because the direction is
        // expected at byte 4 + 3 * 16 = 52.
        for (int nColor = 0; nColor < 2; ++nColor)
            for (float f : {0.0f, 0.0f, 0.0f, 0.0f})
                file.WriteFloat(f);
        file.WriteVector(VECTOR(0, -1, 0));
        ASSERT_TRUE(file.Close());
    }
    CCryptedFile file;
    ASSERT_TRUE(file.Open("light.bin", 1));
    SLight light;
    EXPECT_TRUE(file.ReadLight(light));
    // One int, three colours of 16 bytes and a vector of 12 make 64, so no room is left for
    // Position or Range.
    EXPECT_EQ(file.GetSize(), 64u);
    EXPECT_EQ(light.Type, 3);
    EXPECT_EQ(light.Ambient.a, 1.0f);
    EXPECT_EQ(light.Ambient.r, 0.5f);
    EXPECT_EQ(light.Ambient.g, 0.25f);
    EXPECT_EQ(light.Ambient.b, 0.125f);
    EXPECT_EQ(light.Direction, VECTOR(0, -1, 0));
    EXPECT_EQ(light.Position, VECTOR(7, 7, 7));
    EXPECT_EQ(light.Range, 99);
}

// A line end or NUL is consumed but not returned, and a carriage return stays in the line. A line
// over the limit is handed out in parts: "abcde" with limit 3 gives "abc" and then "de", and the
// line end after "de" does not produce an extra empty line.
TEST(CryptedFile, ReadLineSplitsAtLineEndNulTheEndAndTheLimit)
{
    struct SCase
    {
        std::string sBytes;
        int nMax;
        std::vector<std::string> aLines;
    };
    const SCase aCases[] = {
        {"ab", 10, {"ab"}},
        {"ab\ncd", 10, {"ab", "cd"}},
        {std::string("a\0b", 3), 10, {"a", "b"}},
        {"abcde\nf", 3, {"abc", "de", "f"}},
        {"a\r\n\nb", 10, {"a\r", "", "b"}},
    };
    CTempDir dir;
    for (const SCase& c : aCases)
    {
        CCryptedFile file;
        OpenBytes(file, c.sBytes);
        std::vector<std::string> aLines;
        char szLine[16];
        // The loop has to ask IsEOF, because a returned count of 0 can also mean an empty line.
        while (!file.IsEOF())
        {
            const int nCount = file.ReadLine(szLine, c.nMax);
            aLines.emplace_back(szLine, static_cast<size_t>(nCount));
        }
        EXPECT_EQ(aLines, c.aLines) << c.sBytes;
        std::strcpy(szLine, "keep");
        // At the end of the data ReadLine returns 0 and does not touch the buffer, not even to
        // terminate it, so the old text is still there.
        EXPECT_EQ(file.ReadLine(szLine, c.nMax), 0);
        EXPECT_STREQ(szLine, "keep");
    }
}

TEST(CryptedFile, WideReadLineReadsSixteenBitUnits)
{
    CTempDir dir;
    const char16_t aText[] = u"hi\nyo";
    CCryptedFile file;
    // Five units of two bytes make 10, which leaves out the terminator of the literal. The extra
    // "z" is half a unit; it must neither show up in the text nor keep IsEOF from becoming true.
    OpenBytes(file, std::string(reinterpret_cast<const char*>(aText), 10) + "z");
    char16_t szLine[8];
    // The limit counts units, not bytes, and leaves the eighth place of the buffer for the
    // terminator.
    EXPECT_EQ(file.ReadLine(szLine, 7), 2);
    EXPECT_EQ(std::u16string(szLine), u"hi");
    EXPECT_EQ(file.ReadLine(szLine, 7), 2);
    EXPECT_EQ(std::u16string(szLine), u"yo");
    EXPECT_TRUE(file.IsEOF());
}

// A last line without a line end counts as a full success. The call after it throws, where
// ReadLine would return 0, so a loop over ReadLineString has to test IsEOF first.
TEST(CryptedFile, ReadLineStringReturnsTheLastLineWholeThenThrows)
{
    CTempDir dir;
    CCryptedFile file;
    OpenBytes(file, "first\r\nlast");
    CString sLine;
    EXPECT_TRUE(file.ReadLineString(sLine));
    EXPECT_EQ(sLine, "first\r");
    EXPECT_TRUE(file.ReadLineString(sLine));
    EXPECT_EQ(sLine, "last");
    EXPECT_THROW(file.ReadLineString(sLine), CFileException);
}

TEST(CryptedFile, PrintfTerminatesStringFieldsButNotLines)
{
    CTempDir dir;
    const std::string sLong(5000, 'L');
    {
        CCryptedFile file;
        ASSERT_TRUE(file.Open("text.bin", 0));
        file.Printf("%s", "");
        file.Printf("%s", "ends\n");
        file.Printf("%s", sLong.c_str());
        ASSERT_TRUE(file.Close());
    }
    // The empty text leaves a single NUL, the text with a line end gets none, and the 5000
    // characters are stored uncut with a NUL behind them.
    EXPECT_EQ(ReadDisk("text.bin"), std::string("\0ends\n", 6) + sLong + std::string(1, '\0'));
}

// Open succeeds on an empty file but holds no buffer, so IsOpen is false after a true result. For
// the same reason a second Open works here without a Close, while a stream that holds data refuses
// it.
TEST(CryptedFile, ZeroByteFileOpensWithoutABuffer)
{
    CTempDir dir;
    WriteDisk("empty.bin", "");
    CCryptedFile file;
    ASSERT_TRUE(file.Open("empty.bin", 1));
    EXPECT_EQ(file.GetSize(), 0u);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.IsEOF());
    char c;
    EXPECT_EQ(file.Read(&c, 1), 0u);
    EXPECT_THROW(file.GetInt(), CFileException);
    EXPECT_TRUE(file.Open("empty.bin", 1));
}

TEST(CryptedFile, OpenFailures)
{
    CTempDir dir;
    std::filesystem::create_directory("sub");
    WriteDisk("sub/data.bin", "x");
    CCryptedFile file;
    EXPECT_FALSE(file.Open("", 1));
    EXPECT_FALSE(file.Open("missing.bin", 1));
    EXPECT_FALSE(file.Open("sub", 1));
    EXPECT_FALSE(file.Open("../data.bin", 1));
    // Backslashes count as separators too: sub goes one level down and the two steps up end above
    // the starting folder.
    EXPECT_FALSE(file.Open("sub\\..\\..\\data.bin", 1));
    EXPECT_FALSE(file.Open("../written.bin", 0)) << "refused for writing too";
    // Steps up are allowed as long as the path stays inside, so it is the place reached that
    // decides and not the mere presence of "..".
    ASSERT_TRUE(file.Open("sub/../sub/data.bin", 1));
    EXPECT_FALSE(file.Open("sub/data.bin", 1)) << "a buffer is already held";
}

TEST(CryptedFile, PathsAreMatchedWithWindowsHabits)
{
    CTempDir dir;
    std::filesystem::create_directory("Maps");
    WriteDisk("Maps/Mission0.cfg", "k=v");
    CCryptedFile file;
    // Neither the case nor the separator matches the name on disk, yet the file is found.
    ASSERT_TRUE(file.Open("MAPS\\mission0.CFG", 1));
    EXPECT_EQ(file.GetSize(), 3u);
}

// A write on a stream opened for reading is dropped silently: the size stays 3, Close still
// reports success and the file on disk is not rewritten.
TEST(CryptedFile, WritesInReadModeAreIgnored)
{
    CTempDir dir;
    CCryptedFile file;
    OpenBytes(file, "abc");
    file.WriteInt(5);
    EXPECT_EQ(file.GetSize(), 3u);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadDisk("bytes.bin"), "abc");
}

// Opening for writing does not touch the disk. The file comes into being at the save, and with
// nothing written there is no save.
TEST(CryptedFile, CloseWithNothingWrittenCreatesNoFile)
{
    CTempDir dir;
    CCryptedFile file;
    ASSERT_TRUE(file.Open("never.bin", 0, 1, 1));
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(std::filesystem::exists("never.bin"));
}

TEST(CryptedFile, DestructionSavesAFileBeingWritten)
{
    CTempDir dir;
    {
        CCryptedFile file;
        ASSERT_TRUE(file.Open("saved.bin", 0));
        file.Printf("hello\n");
    }
    EXPECT_EQ(ReadDisk("saved.bin"), "hello\n");
}

TEST(CryptedFile, LargeWritesGrowTheBufferAndReadBack)
{
    CTempDir dir;
    std::string sExpected;
    {
        CCryptedFile file;
        ASSERT_TRUE(file.Open("large.bin", 0));
        // 100000 ints make 400000 bytes, and the copy built alongside shows that no bytes are lost
        // or moved while the buffer grows.
        for (int i = 0; i < 100000; ++i)
        {
            file.WriteInt(i);
            sExpected.append(reinterpret_cast<const char*>(&i), 4);
        }
        ASSERT_TRUE(file.Close());
    }
    EXPECT_EQ(ReadDisk("large.bin"), sExpected);
}

TEST(CryptedFile, DroppedWriteFailsTheCloseAndKeepsTheOldFile)
{
    CTempDir dir;
    WriteDisk("old.bin", "old content");
    CCryptedFile file;
    ASSERT_TRUE(file.Open("old.bin", 0));
    file.WriteChar('n');
    // There is a single byte behind this pointer, so the huge write must be turned down by its
    // size before anything is copied from it.
    const char c = 0;
    // Past the largest size a file image can have: the buffer cannot grow.
    file.Write(&c, 0xFFFFFFFFu);
    // One dropped write spoils the whole save. The 'n' that did fit is not written alone, since a
    // file with a hole would look complete, and the old content stays.
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(ReadDisk("old.bin"), "old content");
}

TEST(CryptedFile, UnwritableTargetFailsTheClose)
{
    CTempDir dir;
    CCryptedFile file;
    // Open succeeds although the folder is missing, because the path is first needed on disk at
    // the save. Such an error therefore shows up in the result of Close.
    ASSERT_TRUE(file.Open("no/such/folder/out.bin", 0));
    file.WriteInt(1);
    EXPECT_FALSE(file.Close());
}

TEST(CryptedFile, SaveReplacesAnExistingFileWhole)
{
    CTempDir dir;
    // The old content is longer than the new, so a save that wrote over it in place would leave a
    // tail behind "new".
    WriteDisk("replace.bin", "a much longer old content");
    CCryptedFile file;
    ASSERT_TRUE(file.Open("replace.bin", 0));
    file.Printf("new\n");
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(ReadDisk("replace.bin"), "new\n");
    // A successful save must leave no file with the added .tmp ending beside the target.
    EXPECT_FALSE(std::filesystem::exists("replace.bin.tmp"));
}
