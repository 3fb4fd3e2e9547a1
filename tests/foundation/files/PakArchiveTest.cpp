// Pack archives: lookup by path hash, which archive answers for which path, and archives that
// do not hold together. Archives are built here with the save/load stream's packed writer.

#include "system/foundation/files/PakArchive.h"
#include "system/foundation/files/CryptedFile.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "tests/foundation/files/DiskFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace
{
// One file to be packed by BuildPak. Leaving out the third argument records the true size of the
// bytes.
struct SEntry
{
    SEntry(std::string sPath, std::string sContent, std::optional<UINT> nClaimed = std::nullopt)
        : sGamePath(std::move(sPath)), sBytes(std::move(sContent)), nClaimedSize(nClaimed)
    {
    }

    std::string sGamePath; // the path as the game names the file; its hash is stored
    std::string sBytes;
    std::optional<UINT> nClaimedSize; // a size other than the bytes' own, for broken archives
};

// Normalises before hashing, so that spellings differing in case or separators give one hash.
// Stored entries and the hashes the tests look up both come from here.
UINT GameHash(const std::string& sPath)
{
    CString s(sPath.c_str());
    PakNormalizePath(s);
    return PakHashName(s);
}

// Copies the number's four bytes in the machine's own byte order, as the archive header holds
// them.
std::string U32(UINT n)
{
    return std::string(reinterpret_cast<const char*>(&n), 4);
}

// Writes the count, then path, size and hash for each entry. The count is a separate argument so
// that a directory can claim more entries than it holds.
std::string Directory(const std::vector<SEntry>& aEntries, UINT nCount)
{
    CSLMemBuffer buffer(true, true);
    buffer.PutInt(static_cast<int>(nCount));
    for (const SEntry& entry : aEntries)
    {
        buffer.PutString(CString(entry.sGamePath.c_str()));
        buffer.PutULong(entry.nClaimedSize.value_or(static_cast<UINT>(entry.sBytes.size())));
        buffer.PutULong(GameHash(entry.sGamePath));
    }
    buffer.Flush();
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
}

// Lays out two 32-bit numbers, the second being the directory's length, then the directory and the
// contents back to back. No offsets are stored, so an entry's place follows from the sizes before
// it: after a 4-byte first file, the second starts 4 bytes past the directory's end. A false size
// therefore also moves everything behind it.
std::string BuildPak(const std::vector<SEntry>& aEntries)
{
    const std::string sDirectory = Directory(aEntries, static_cast<UINT>(aEntries.size()));
    std::string sPak = U32(0) + U32(static_cast<UINT>(sDirectory.size())) + sDirectory;
    for (const SEntry& entry : aEntries)
        sPak += entry.sBytes;
    return sPak;
}

// The whole content of a file through the file stream, or nullopt when it does not open.
std::optional<std::string> Load(const char* pszPath)
{
    CCryptedFile file;
    if (!file.Open(pszPath, 1))
        return std::nullopt;
    std::string s(file.GetSize(), '\0');
    file.Read(s.data(), file.GetSize());
    return s;
}

// Asks the archives directly, without looking on disk or unpacking the entry through the file
// stream. On success the buffer belongs to the caller and is released with std::free.
std::optional<std::string> FromPak(const char* pszPath)
{
    BYTE* pData = nullptr;
    UINT nSize = 0;
    if (!ReadFromPak(pszPath, pData, nSize))
        return std::nullopt;
    std::string s(reinterpret_cast<const char*>(pData), nSize);
    std::free(pData);
    return s;
}

// The tables of open and failed archives are keyed by the hash of the archive's own path, formed
// like that of an entry.
UINT ArchiveHash(const char* pszPath)
{
    return GameHash(pszPath);
}

// Each test starts and ends with no archive open.
class PakArchive : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Both tables are global and the tests reuse relative names such as Files.PAK, so an entry
        // left behind would decide the next test's lookups. This runs before m_dir is destroyed,
        // so the archives are closed while their folder still exists.
        ClosePakArchives();
        gFailedPakArchives.clear();
    }
    CTempDir m_dir;
};
} // namespace

TEST_F(PakArchive, NormalisationAndHash)
{
    // Doubled separators of either kind become one slash and letters become upper case, but the
    // leading "./" stays.
    CString s("./data\\\\Maps//x.cfg");
    PakNormalizePath(s);
    EXPECT_EQ(s, "./DATA/MAPS/X.CFG");
    EXPECT_EQ(PakHashName(""), 0u);
    // Each step multiplies the hash so far by 65599 and adds the next byte. "AB" gives 65 * 65599
    // + 66 = 4264001, and the empty name stays at 0.
    EXPECT_EQ(PakHashName("AB"), 65u * 65599u + 66u);
    EXPECT_EQ(PakHashName("\xff"), 255u) << "bytes count as unsigned";
}

TEST_F(PakArchive, SplitPathAndParentDirectory)
{
    struct SSplit
    {
        const char* pszPath;
        const char* pszDirectory;
        const char* pszName;
    };
    // The cut comes after the last separator of either kind, and the directory keeps that
    // separator, so directory and name joined give the path again.
    for (const SSplit& c : {SSplit{"Data/Maps\\m.cfg", "Data/Maps\\", "m.cfg"}, SSplit{"m.cfg", "", "m.cfg"},
                            SSplit{"", "", ""}, SSplit{"a\\b/", "a\\b/", ""}})
    {
        CString sDirectory;
        CString sName;
        SplitPath(c.pszPath, sDirectory, sName);
        EXPECT_EQ(sDirectory, c.pszDirectory) << c.pszPath;
        EXPECT_EQ(sName, c.pszName) << c.pszPath;
    }
    struct SParent
    {
        const char* pszDirectory;
        bool bOk;
        const char* pszParent;
    };
    // A trailing separator is not a level of its own: "Data/Maps/" and "Data\Maps" both lead to
    // the folder above. "Data/" has nothing above it, so the call fails and leaves the text as it
    // was, which ends a climb through the folders.
    for (const SParent& c : {SParent{"Data/Maps/", true, "Data/"}, SParent{"Data\\Maps", true, "Data\\"},
                             SParent{"Data/", false, "Data/"}, SParent{"", false, ""}})
    {
        CString sDirectory = c.pszDirectory;
        EXPECT_EQ(ParentDirectory(sDirectory), c.bOk) << c.pszDirectory;
        EXPECT_EQ(sDirectory, c.pszParent) << c.pszDirectory;
    }
}

TEST_F(PakArchive, FileNotOnDiskIsReadFromItsFoldersArchiveUnderEverySpelling)
{
    WriteDisk("Data/Maps/Files.PAK", BuildPak({{"Data/Maps/Mission0.cfg", "from the archive"}}));
    EXPECT_EQ(Load("Data\\Maps\\Mission0.cfg"), "from the archive");
    for (const char* pszPath :
         {".\\Data\\Maps\\Mission0.cfg", "./Data/Maps/Mission0.cfg", "DATA//maps\\MISSION0.CFG"})
        EXPECT_EQ(FromPak(pszPath), "from the archive") << pszPath;
    // The four spellings share one open archive, so the archive's own path is normalised too and
    // not opened anew for each.
    EXPECT_EQ(gOpenPakArchives.size(), 1u);
}

TEST_F(PakArchive, FileOnDiskIsNeverLookedForInAnArchive)
{
    WriteDisk("Files.PAK", BuildPak({{"loose.txt", "archived"}}));
    WriteDisk("loose.txt", "on disk");
    EXPECT_EQ(Load("loose.txt"), "on disk");
    // Neither table has an entry, which shows that Files.PAK was not even tried, though it holds
    // the same name.
    EXPECT_TRUE(gOpenPakArchives.empty());
    EXPECT_TRUE(gFailedPakArchives.empty());
}

TEST_F(PakArchive, ParentArchiveAnswersWhenTheFoldersOwnIsMissing)
{
    WriteDisk("Data/Files.PAK", BuildPak({{"Data/Maps/a.cfg", "A"}}));
    EXPECT_EQ(Load("Data/Maps/a.cfg"), "A");
    // The search starts in the file's own folder. Its absent archive is noted as failed before the
    // parent's is opened.
    EXPECT_TRUE(gFailedPakArchives.count(ArchiveHash("Data/Maps/Files.PAK")));
    EXPECT_TRUE(gOpenPakArchives.count(ArchiveHash("Data/Files.PAK")));
}

TEST_F(PakArchive, ParentArchiveAnswersWhenTheFoldersOwnLacksTheFile)
{
    WriteDisk("Data/Files.PAK", BuildPak({{"Data/Sub/b.cfg", "B"}}));
    WriteDisk("Data/Sub/Files.PAK", BuildPak({{"Data/Sub/other.cfg", "other"}}));
    EXPECT_EQ(Load("Data/Sub/b.cfg"), "B");
    EXPECT_EQ(gOpenPakArchives.size(), 2u);
    // An archive that opens but lacks the file is not a failed one. It stays open and the search
    // goes on to the parent.
    EXPECT_TRUE(gFailedPakArchives.empty());
    EXPECT_EQ(Load("Data/Sub/missing.cfg"), std::nullopt);
}

TEST_F(PakArchive, WorkingDirectoryArchiveServesOnlyPathsWithoutAFolder)
{
    WriteDisk("Files.PAK", BuildPak({{"top.txt", "top"}, {"Deep/inner.txt", "inner"}}));
    // This must come before "top.txt" is loaded. The climb from "Deep/" finds no parent and ends
    // there, so the working directory's archive is not opened for this path until another path has
    // opened it.
    EXPECT_EQ(Load("Deep/inner.txt"), std::nullopt);
    EXPECT_EQ(Load("top.txt"), "top");
    EXPECT_EQ(Load("Deep/inner.txt"), "inner") << "once open, every archive is asked first";
}

TEST_F(PakArchive, FailedArchiveIsTriedOnceForTheWholeRun)
{
    EXPECT_EQ(Load("Late/x.txt"), std::nullopt);
    // "Late/" has no parent to try, so one failed archive is all the search leaves.
    ASSERT_EQ(gFailedPakArchives.size(), 1u);
    // The archive is now in place and complete, but its path is already in the failed table and is
    // not tried again.
    WriteDisk("Late/Files.PAK", BuildPak({{"Late/x.txt", "too late"}}));
    EXPECT_EQ(Load("Late/x.txt"), std::nullopt);
    EXPECT_EQ(gFailedPakArchives.size(), 1u);
}

TEST_F(PakArchive, NearestArchiveFirstThenLowestArchiveHash)
{
    WriteDisk("A/B/Files.PAK", BuildPak({{"A/B/f.txt", "near"}, {"A/B/g.txt", "near g"}}));
    WriteDisk("A/Files.PAK", BuildPak({{"A/B/f.txt", "far"}, {"A/B/g.txt", "far g"}, {"A/h.txt", "h"}}));
    // No archive is open yet, so the search starts at the nearest folder and stops there. The next
    // load needs "h.txt", which that archive lacks, and so opens the one in "A/" as well.
    EXPECT_EQ(Load("A/B/f.txt"), "near");
    EXPECT_EQ(Load("A/h.txt"), "h");
    ASSERT_EQ(gOpenPakArchives.size(), 2u);
    // With both open, the folder no longer matters and the lower archive hash answers. The
    // expected text is worked out from the hashes, so the test does not depend on which path
    // hashes lower.
    const bool bNearIsLower = ArchiveHash("A/B/Files.PAK") < ArchiveHash("A/Files.PAK");
    EXPECT_EQ(Load("A/B/g.txt"), bNearIsLower ? "near g" : "far g");
}

TEST_F(PakArchive, LaterOfTwoEqualHashesIsServed)
{
    // Both names normalise to SAME.TXT and so share a hash. The directory still lists two entries,
    // but a lookup reaches the second.
    WriteDisk("Files.PAK", BuildPak({{"same.txt", "first"}, {"SAME.TXT", "second"}}));
    CPakArchive archive;
    ASSERT_TRUE(archive.Open("Files.PAK", CPakArchive::MODE_READ));
    EXPECT_EQ(archive.GetDirectory().GetCount(), 2);
    EXPECT_TRUE(archive.Contains("Same.txt"));
    BYTE* pData = nullptr;
    UINT nSize = 0;
    ASSERT_TRUE(archive.ReadFile("same.txt", pData, nSize));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pData), nSize), "second");
    std::free(pData);
}

TEST_F(PakArchive, EntriesMayBeZippedOrEncryptedImages)
{
    {
        // The block closes the writer before its file is read below.
        CCryptedFile file;
        ASSERT_TRUE(file.Open("image.bin", 0, 1, 1));
        file.Printf("packed twice\n");
    }
    // A plain stream reads the image as it lies on disk, still encrypted and zipped. Load then has
    // to undo both layers on the archive's entry, as it would for a loose file.
    std::ifstream in("image.bin", std::ios::binary);
    const std::string sImage((std::istreambuf_iterator<char>(in)), {});
    WriteDisk("Packs/Files.PAK", BuildPak({{"Packs/image.dat", sImage}}));
    EXPECT_EQ(Load("Packs/image.dat"), "packed twice\n");
}

TEST_F(PakArchive, ZeroSizeEntryDoesNotOpen)
{
    // The empty entry adds nothing to the offsets, so the file behind it is still found.
    WriteDisk("Files.PAK", BuildPak({{"empty.txt", ""}, {"full.txt", "x"}}));
    EXPECT_EQ(Load("empty.txt"), std::nullopt);
    EXPECT_EQ(Load("full.txt"), "x");
}

TEST_F(PakArchive, LongStoredNameIsCut)
{
    const std::string sLong(300, 'n');
    WriteDisk("Files.PAK", BuildPak({{sLong, "x"}}));
    CPakArchive archive;
    ASSERT_TRUE(archive.Open("Files.PAK", CPakArchive::MODE_READ));
    // Of the 300 letters, the first 259 are kept.
    EXPECT_EQ(std::string(archive.GetDirectory()[0].m_szName), sLong.substr(0, 259));
}

TEST_F(PakArchive, ArchivesThatDoNotHoldTogetherAreRefused)
{
    // The contents are "aaaa" and "bbbb", 8 bytes at the end of the archive, so cutting one byte
    // harms only the last entry.
    const std::string sGood = BuildPak({{"a.txt", "aaaa"}, {"b.txt", "bbbb"}});
    // The directory holds one entry but claims 5.
    const std::string sDirectory = Directory({{"a.txt", "aaaa"}}, 5);
    // The header takes eight bytes, so the 6-byte piece ends within the directory length. In the
    // overflow case 0xFFFFFFF0 is 16 short of wrapping, which the header and directory use up, and
    // a wrapped sum would look small enough to fit.
    const std::string aBroken[] = {
        "",
        sGood.substr(0, 6),                                         // header cut short
        U32(0) + U32(1000) + "tiny",                                // directory past the end
        U32(0) + U32(0xFFFFFFFF),                                   // directory length near the limit
        sGood.substr(0, sGood.size() - 1),                          // last entry past the end
        BuildPak({{"a.txt", "aaaa", 0xFFFFFFF0u}, {"b.txt", "b"}}), // sizes overflow 32 bits
        U32(0) + U32(static_cast<UINT>(sDirectory.size())) + sDirectory + "aaaa", // count beyond entries
        U32(0) + U32(3) + "\xff\xff\xff",                                         // junk directory
    };
    for (const std::string& sBytes : aBroken)
    {
        WriteDisk("Files.PAK", sBytes);
        CPakArchive archive;
        EXPECT_FALSE(archive.Open("Files.PAK", CPakArchive::MODE_READ)) << sBytes.size();
        // A refused archive must not keep entries it read before the fault was found.
        EXPECT_FALSE(archive.ContainsHash(GameHash("a.txt"))) << sBytes.size();
    }
    WriteDisk("Files.PAK", sGood.substr(0, sGood.size() - 1));
    // The bytes of a.txt are all present here, since the missing one belongs to b.txt. The archive
    // is refused as a whole all the same.
    EXPECT_EQ(Load("a.txt"), std::nullopt);
    EXPECT_TRUE(gFailedPakArchives.count(ArchiveHash("Files.PAK")));
}

TEST_F(PakArchive, CreateModeServesNothingAndClosingReopensOnDemand)
{
    CPakArchive create;
    ASSERT_TRUE(create.Open("New.PAK", CPakArchive::MODE_CREATE));
    BYTE* pData = nullptr;
    UINT nSize = 0;
    // An archive opened for creating gives out no entries, even when asked by index. Mode 7 is
    // none of the known modes and is refused, and Reset returns the object to the closed state.
    EXPECT_FALSE(create.ReadEntry(0, pData, nSize));
    EXPECT_FALSE(create.Open("New.PAK", 7));
    create.Reset();
    EXPECT_EQ(create.GetMode(), CPakArchive::MODE_CLOSED);

    WriteDisk("Files.PAK", BuildPak({{"f.txt", "f"}}));
    EXPECT_EQ(Load("f.txt"), "f");
    // Closing does not mark the archive as failed, so the next load finds and opens it again.
    ClosePakArchives();
    EXPECT_TRUE(gOpenPakArchives.empty());
    EXPECT_EQ(Load("f.txt"), "f");
}
