// Key=value files: the line rules of the reader, the writer's grouping, and integer pairs.

#include "system/foundation/files/KeyValueFile.h"
#include "system/foundation/files/CryptedFile.h"
#include "tests/foundation/files/DiskFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace
{
using Map = AMap<CString, CString, CString>;

// Copies the entries into a standard map, which compares as a whole against a literal and does not
// depend on the order in which AMap yields its entries.
std::map<std::string, std::string> Entries(const Map& map)
{
    std::map<std::string, std::string> entries;
    for (const auto& [key, value] : map)
        entries[key.Str()] = value.Str();
    return entries;
}

} // namespace

TEST(KeyValueFile, LineRules)
{
    struct SCase
    {
        const char* pszName;
        std::string sText;
        std::map<std::string, std::string> expected;
    };
    // Each row gives the file's text and the full set of entries expected from it. In "k=v=w" the
    // split falls after "k", so the second equals sign stays in the value. A hash makes a comment
    // only as the first character of the line, and the last line needs no line end.
    const SCase aCases[] = {
        {"blanks belong to key and value", "a = b\n", {{"a ", " b"}}},
        {"first equals splits", "k=v=w\n", {{"k", "v=w"}}},
        {"comment with equals", "#x=1\nk=v\n", {{"k", "v"}}},
        {"hash later in the line", "k#=v#\n", {{"k#", "v#"}}},
        {"windows line ends", "a=1\r\nb=2\r\n", {{"a", "1"}, {"b", "2"}}},
        {"later key wins", "k=1\nk=2\n", {{"k", "2"}}},
        {"lines without equals and blank lines", "junk\n\nk=v", {{"k", "v"}}},
        {"empty key and value", "=\n", {{"", ""}}},
    };
    CTempDir dir;
    for (const SCase& c : aCases)
    {
        WriteDisk("case.cfg", c.sText);
        // The map is new for each case because the reader adds to what it is given, so entries of
        // an earlier case would otherwise show up in the comparison.
        Map map;
        EXPECT_TRUE(ReadKeyValueFile("case.cfg", map)) << c.pszName;
        EXPECT_EQ(Entries(map), c.expected) << c.pszName;
    }
}

TEST(KeyValueFile, EntriesAlreadyInTheMapStayUnlessOverwritten)
{
    CTempDir dir;
    WriteDisk("more.cfg", "b=new\nc=3\n");
    Map map;
    // "a" is absent from the file and must survive, "b" is in both and takes the file's value, and
    // "c" is new.
    map["a"] = "1";
    map["b"] = "old";
    EXPECT_TRUE(ReadKeyValueFile("more.cfg", map));
    EXPECT_EQ(Entries(map), (std::map<std::string, std::string>{{"a", "1"}, {"b", "new"}, {"c", "3"}}));
}

TEST(KeyValueFile, NoUsableLineIsAFailureLikeAMissingFile)
{
    CTempDir dir;
    WriteDisk("comments.cfg", "# only a comment\nno equals here\n");
    Map map;
    EXPECT_FALSE(ReadKeyValueFile("comments.cfg", map));
    EXPECT_FALSE(ReadKeyValueFile("missing.cfg", map));
    EXPECT_EQ(map.GetCount(), 0);
}

TEST(KeyValueFile, OverlongLineIsReadAsSeveralLines)
{
    CTempDir dir;
    // "k=" and 997 letters make 999 characters, which is where the reader ends its first piece.
    // The rest, "tail=end", is then parsed as a line of its own instead of being added to the
    // value.
    WriteDisk("long.cfg", "k=" + std::string(997, 'v') + "tail=end\n");
    Map map;
    EXPECT_TRUE(ReadKeyValueFile("long.cfg", map));
    EXPECT_EQ(Entries(map),
              (std::map<std::string, std::string>{{"k", std::string(997, 'v')}, {"tail", "end"}}));
}

TEST(KeyValueFile, WriterGroupsKeysByPrefixAndReadsBack)
{
    CTempDir dir;
    Map map;
    // The keys go in in descending order, while the expected files list them ascending.
    map["b1"] = "3";
    map["a2"] = "2";
    map["a1"] = "1";
    // With a prefix length of 1, "a1" and "a2" share "a" and stay together, and the change to "b"
    // puts a blank line before "b1". A length of 0 gives no groups and so no blank lines.
    ASSERT_TRUE(WriteKeyValueFile("grouped.cfg", map, 1));
    EXPECT_EQ(ReadDisk("grouped.cfg"), "a1=1\na2=2\n\nb1=3\n");
    ASSERT_TRUE(WriteKeyValueFile("plain.cfg", map, 0));
    EXPECT_EQ(ReadDisk("plain.cfg"), "a1=1\na2=2\nb1=3\n");

    // "x" is shorter than the prefix length of 4 used below. The other key has blanks around it
    // and an equals sign in its value, which both survive since the reader trims nothing and
    // splits at the first equals sign.
    map["x"] = "short key";
    map[" spaced "] = " v = w ";
    ASSERT_TRUE(WriteKeyValueFile("roundtrip.cfg", map, 4));
    Map back;
    ASSERT_TRUE(ReadKeyValueFile("roundtrip.cfg", back));
    EXPECT_EQ(Entries(back), Entries(map));
}

TEST(KeyValueFile, WriteToAnUnwritablePathFails)
{
    CTempDir dir;
    Map map;
    map["k"] = "v";
    EXPECT_FALSE(WriteKeyValueFile("missing/folder/out.cfg", map, 0));
}

TEST(KeyValueFile, IntPairs)
{
    EXPECT_EQ(FormatIntPair(-1, 2), "-1;2");
    struct SCase
    {
        const char* pszText;
        bool bOk;
        int a, b;
    };
    // Success needs a semicolon with something after it. Text that is no number counts as 0, so
    // "ab;cd" succeeds with 0 and 0, and "3;4;5" stops after the second number.
    const SCase aCases[] = {
        {"-1;2", true, -1, 2}, {"ab;cd", true, 0, 0}, {";5", true, 0, 5},    {"7;", false, 9, 9},
        {"7", false, 9, 9},    {"", false, 9, 9},     {"3;4;5", true, 3, 4},
    };
    for (const SCase& c : aCases)
    {
        // Both start at 9, a value no successful case yields, so the failing rows also prove that
        // the outputs are left untouched.
        int a = 9;
        int b = 9;
        EXPECT_EQ(ParseIntPair(c.pszText, a, b), c.bOk) << c.pszText;
        EXPECT_EQ(a, c.a) << c.pszText;
        EXPECT_EQ(b, c.b) << c.pszText;
    }
}

TEST(KeyValueFile, PackedFilesReadLikePlainOnes)
{
    CTempDir dir;
    {
        // The block ends the writer's life before the file is read, as there is no explicit Close
        // here.
        CCryptedFile file;
        ASSERT_TRUE(file.Open("packed.cfg", 0, 1, 1));
        file.Printf("ConstFile=Configuration\\proba1.cfg\r\n");
    }
    Map map;
    ASSERT_TRUE(ReadKeyValueFile("packed.cfg", map));
    EXPECT_EQ(Entries(map), (std::map<std::string, std::string>{{"ConstFile", "Configuration\\proba1.cfg"}}));
}
