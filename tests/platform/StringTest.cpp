/*
 * Pins down how CString behaves at its edges: slices beyond the text, searches without a match,
 * edits in place, comparison and direct writing to the buffer. Each test makes its own strings,
 * but the lines within a test often build on the edits before them.
 */
#include "platform/mfc/String.h"

#include <gtest/gtest.h>

TEST(CString, FormatsAndAppends)
{
    CString s;
    s.Format("%s_%d.log", "./Logs/system", 3);
    EXPECT_EQ(s, "./Logs/system_3.log");
    s.AppendFormat("-%02d", 7);
    EXPECT_EQ(s, "./Logs/system_3.log-07");
    CString sLong;
    // The text is long enough to show that Format sizes the string to its result.
    sLong.Format("%s", std::string(10000, 'a').c_str());
    EXPECT_EQ(sLong.GetLength(), 10000);
}

TEST(CString, SlicesClampOutsideTheText)
{
    const CString s("abcdef");
    EXPECT_EQ(s.Left(2), "ab");
    EXPECT_EQ(s.Left(99), "abcdef");
    EXPECT_EQ(s.Right(2), "ef");
    EXPECT_EQ(s.Right(-1), "");
    EXPECT_EQ(s.Mid(4), "ef");
    EXPECT_EQ(s.Mid(1, 3), "bcd");
    EXPECT_EQ(s.Mid(10, 3), "");
    // The index equal to the length reads the terminating NUL.
    EXPECT_EQ(s.GetAt(6), '\0');
}

TEST(CString, FindsBytes)
{
    const CString s("a=b=c");
    EXPECT_EQ(s.Find('='), 1);
    // The search begins at index 2, past the first match, but the result still counts from the
    // start of the text.
    EXPECT_EQ(s.Find('=', 2), 3);
    EXPECT_EQ(s.Find("b="), 2);
    EXPECT_EQ(s.ReverseFind('='), 3);
    EXPECT_EQ(s.Find('x'), -1);
    EXPECT_EQ(s.FindOneOf("cb"), 2);
    // Tokenize keeps its place in nPos between calls. The call after the last token sets it to -1,
    // which ends a loop.
    int nPos = 0;
    EXPECT_EQ(s.Tokenize("=", nPos), "a");
    EXPECT_EQ(s.Tokenize("=", nPos), "b");
    EXPECT_EQ(s.Tokenize("=", nPos), "c");
    s.Tokenize("=", nPos);
    EXPECT_EQ(nPos, -1);
}

TEST(CString, ChangesInPlace)
{
    CString s("  Hello World \r\n");
    s.Trim();
    EXPECT_EQ(s, "Hello World");
    s.MakeUpper();
    EXPECT_EQ(s, "HELLO WORLD");
    EXPECT_EQ(s.Replace("L", "l"), 3);
    EXPECT_EQ(s, "HEllO WORlD");
    EXPECT_EQ(s.Remove('O'), 2);
    // From "HEll WRlD" this makes "<HEll WRlD", and the deletion then takes out "HE".
    s.Insert(0, "<");
    s.Delete(1, 2);
    EXPECT_EQ(s, "<ll WRlD");
    CString sPath("MAPS\\Mission0.cfg");
    sPath.Replace('\\', '/');
    EXPECT_EQ(sPath, "MAPS/Mission0.cfg");
    EXPECT_EQ(CString("xxabxx").Trim('x'), "ab");
}

TEST(CString, ComparesByBytesAndIgnoresAsciiCase)
{
    EXPECT_LT(CString("Z"), CString("a"));
    EXPECT_EQ(CString("Kernel").CompareNoCase("KERNEL"), 0);
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
    EXPECT_TRUE(CString("é") == "é");
}

TEST(CString, BufferIsCutAtItsFirstNul)
{
    CString s;
    char* p = s.GetBuffer(16);
    std::snprintf(p, 16, "%s", "abc");
    // The raw write does not tell the string its new length; ReleaseBuffer finds it from the NUL.
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_EQ(s, "abc");
}
