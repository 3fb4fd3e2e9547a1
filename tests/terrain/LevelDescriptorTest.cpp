// "Level.KLD": written and read back, its layout, longer lists, bad headers and short files.

#include "engine/terrain/LevelDescriptor.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace
{
// T fixes the width on disk, so callers name it: Put<BYTE> writes one byte and Put<DWORD> four,
// whatever the argument's own type.
template <typename T> void Put(CCryptedFile& file, T value)
{
    file.Write(&value, sizeof(T));
}

void PutText(CCryptedFile& file, const char* psz)
{
    // The extra byte is the terminating zero, which is all that parts one text from the next; an
    // empty text is a single zero.
    file.Write(psz, static_cast<UINT>(std::strlen(psz)) + 1);
}

std::vector<BYTE> Payload(const char* pszPath)
{
    CCryptedFile file;
    EXPECT_TRUE(file.Open(pszPath, 1, 1, 1));
    std::vector<BYTE> a(file.GetSize());
    file.Read(a.data(), file.GetSize());
    return a;
}
} // namespace

TEST(LevelDescriptor, DestroyingAWriterWritesItAndTheReaderFindsBothKeys)
{
    CTempDir dir;
    std::filesystem::create_directory("Level1");
    {
        // Nothing in this block calls Flush, so the file appears only when the writer dies at the
        // closing brace. Payload has to run after that.
        CKLDDataIO writer("Level1/Level.KLD", false, true, true, 3);
        writer.SetTitleKey("TXT_LEVEL1_TITLE");
        writer.SetDescriptionKey("TXT_LEVEL1_DESC");
        writer.SetFurtherText(12, "last");
        EXPECT_FALSE(writer.IsClosed());
        EXPECT_EQ(writer.GetDirectory(), "Level1/");
        EXPECT_EQ(writer.GetFileName(), "Level.KLD");
    }
    // The layout: header, version byte, description key, 13, the texts, title key.
    std::vector<BYTE> expected;
    const auto Append = [&](const char* psz) { expected.insert(expected.end(), psz, psz + std::strlen(psz) + 1); };
    Append("Kelvane Level Descriptor");
    expected.push_back(3);
    Append("TXT_LEVEL1_DESC");
    // The count is a four-byte integer with its low byte first.
    for (BYTE b : {13, 0, 0, 0})
        expected.push_back(b);
    // Slots 0 to 11 were never set, so each is just a terminator. With "last" in slot 12 that
    // makes the 13 texts counted above.
    for (int i = 0; i < 12; ++i)
        expected.push_back(0);
    Append("last");
    Append("TXT_LEVEL1_TITLE");
    EXPECT_EQ(Payload("Level1/Level.KLD"), expected);

    CKLDDataIO reader("Level1/Level.KLD", true, true, true, 0);
    EXPECT_TRUE(reader.IsClosed());
    EXPECT_TRUE(reader.Succeeded());
    CString sTitle, sDescription;
    reader.GetTitleKey(sTitle);
    reader.GetDescriptionKey(sDescription);
    EXPECT_EQ(sTitle, "TXT_LEVEL1_TITLE");
    EXPECT_EQ(sDescription, "TXT_LEVEL1_DESC");
    EXPECT_EQ(reader.GetFurtherText(12), "last");
    EXPECT_FALSE(reader.Flush());
}

TEST(LevelDescriptor, ListsLongerThan13StillFindTheTitleAndBadFilesGiveEmptyKeys)
{
    CTempDir dir;
    struct SCase
    {
        const char* pszName;
        const char* pszHeader;
        int nCount;
        bool bCut;
        const char* pszTitle;
    } cases[] = {{"fifteen", "Kelvane Level Descriptor", 15, false, "TITLE"},
                 {"none", "Kelvane Level Descriptor", 0, false, "TITLE"},
                 {"other header", "Some Other Format", 13, false, ""},
                 {"cut", "Kelvane Level Descriptor", 13, true, ""}};
    for (const SCase& c : cases)
    {
        {
            CCryptedFile out;
            ASSERT_TRUE(out.Open("Level.KLD", 0));
            PutText(out, c.pszHeader);
            Put<BYTE>(out, 0);
            PutText(out, "DESC");
            Put<DWORD>(out, static_cast<DWORD>(c.nCount));
            // With 15 texts, indexes 13 and 14 lie beyond the 13 that the writer emits. The reader
            // must go by the stored count, or it would take one of them for the title.
            for (int i = 0; i < c.nCount; ++i)
                PutText(out, i == 14 ? "fifteenth" : "x");
            if (!c.bCut)
                PutText(out, "TITLE");
            ASSERT_TRUE(out.Close());
        }
        // The cases share one path, so the block above must have closed its file before this opens
        // it.
        CKLDDataIO reader("Level.KLD", true, true, true, 0);
        CString sTitle, sDescription;
        reader.GetTitleKey(sTitle);
        reader.GetDescriptionKey(sDescription);
        EXPECT_EQ(sTitle, c.pszTitle) << c.pszName;
        // The cut file does hold "DESC", but a read that fails later must leave both keys empty.
        EXPECT_EQ(sDescription, *c.pszTitle ? "DESC" : "") << c.pszName;
        // A foreign header still counts as success, only with empty keys; running out of data is
        // what fails.
        EXPECT_EQ(reader.Succeeded(), !c.bCut) << c.pszName;
    }
    CKLDDataIO missing("Nowhere/Level.KLD", true, true, true, 0);
    EXPECT_TRUE(missing.IsClosed());
    EXPECT_FALSE(missing.Flush());
}
