// The whole-file stream's packed forms: zipped, encrypted and both, written and read back, and
// files made by other programs.

#include "system/foundation/files/CryptedFile.h"
#include "system/foundation/files/FileCipher.h"
#include "system/foundation/files/ZipMemory.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "tests/foundation/files/DiskFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
// This is the signature of a zip local file header, with which an archive holding an entry
// normally starts.
const std::string kZipSignature("PK\x03\x04", 4);

// Binary content with every byte value, NULs and runs, larger than one grow step.
std::string SampleContent()
{
    std::string s;
    // 7 is odd, so any 256 steps in a row within one block of 1000 visit every byte value once.
    // The i / 1000 term shifts the pattern at each block: index 0 gives 0, while index 1000 gives
    // 7001 & 0xFF = 89.
    for (int i = 0; i < 200000; ++i)
        s.push_back(static_cast<char>((i * 7 + i / 1000) & 0xFF));
    return s;
}

// Takes off only the encryption layer, using the same pass phrase as the file stream, so that a
// test can look at what lies beneath. The result is copied out before the cipher goes away.
std::string Decrypted(const std::string& sImage)
{
    CFileCipher cipher;
    EXPECT_TRUE(cipher.Decrypt(reinterpret_cast<const BYTE*>(sImage.data()), static_cast<UINT>(sImage.size()),
                               BuildCryptPassPhrase()));
    return std::string(reinterpret_cast<const char*>(cipher.GetResult()), cipher.GetResultSize());
}

// Reports the outcome of Open through bOpened instead of asserting it, so callers can also expect
// a refusal. A refused file has size 0 and gives an empty string.
std::string LoadWhole(const CString& sPath, bool& bOpened)
{
    CCryptedFile file;
    bOpened = file.Open(sPath, 1);
    std::string s(file.GetSize(), '\0');
    file.Read(s.data(), file.GetSize());
    return s;
}

// Writes sContent with the flags and returns the file's bytes on disk.
std::string SaveWith(const char* pszPath, const std::string& sContent, BYTE bEncrypt, BYTE bZip)
{
    CCryptedFile file;
    EXPECT_TRUE(file.Open(pszPath, 0, bEncrypt, bZip));
    file.Write(sContent.data(), static_cast<UINT>(sContent.size()));
    // Close comes before the read from disk so that the bytes returned are those of the finished
    // file, and its result is checked as well.
    EXPECT_TRUE(file.Close());
    return ReadDisk(pszPath);
}
} // namespace

TEST(PackedFile, EveryFormRoundTripsByteForByte)
{
    struct SCase
    {
        const char* pszPath;
        BYTE bEncrypt;
        BYTE bZip;
    };
    const SCase aCases[] = {
        {"plain.bin", 0, 0}, {"zipped.bin", 0, 1}, {"crypted.bin", 1, 0}, {"both.bin", 1, 1}};
    CTempDir dir;
    const std::string sContent = SampleContent();
    for (const SCase& c : aCases)
    {
        const std::string sDisk = SaveWith(c.pszPath, sContent, c.bEncrypt, c.bZip);
        // Encryption is the outer layer. For "both.bin" the disk starts with the cipher's magic,
        // and the zip signature appears only after decryption.
        const std::string sInner = c.bEncrypt ? Decrypted(sDisk) : sDisk;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. It must hold exactly when the flag was set, which also catches a header
        // written without being asked for.
        EXPECT_EQ(sDisk.rfind(GetCryptedFileMagic(), 0) == 0, c.bEncrypt != 0) << c.pszPath;
        EXPECT_EQ(sInner.rfind(kZipSignature, 0) == 0, c.bZip != 0) << c.pszPath;
        if (!c.bZip)
        {
            EXPECT_EQ(sInner, sContent) << c.pszPath;
        }
        bool bOpened = false;
        // The load gets no word of how the file was saved; the form has to be recognised from the
        // bytes.
        EXPECT_EQ(LoadWhole(c.pszPath, bOpened), sContent) << c.pszPath;
        EXPECT_TRUE(bOpened) << c.pszPath;
    }
}

TEST(PackedFile, ZippedFileHoldsOneEntryNamedWithThePath)
{
    CTempDir dir;
    std::filesystem::create_directory("Maps");
    // The path is given with a backslash. On disk the file must appear as Maps/level.map, while
    // the entry inside keeps the spelling passed to Open.
    SaveWith("Maps\\level.map", "level content", 0, 1);
    const std::string sDisk = ReadDisk("Maps/level.map");
    // The local header's name field starts at byte 30.
    ASSERT_GT(sDisk.size(), 44u);
    // The name has 14 characters and so takes bytes 30 to 43, which is why the size is required to
    // be above 44 first.
    EXPECT_EQ(sDisk.substr(30, 14), "Maps\\level.map");
    // Searching from the front and from the back meets the same position when the signature occurs
    // once.
    EXPECT_EQ(sDisk.find("PK\x01\x02"), sDisk.rfind("PK\x01\x02")) << "one central directory entry";
}

TEST(PackedFile, ZipMadeByAnotherProgramOpensAsItsFirstEntry)
{
    bool bOpened = false;
    std::string sExpected;
    // The repeated line is 25 bytes long, so the entry unpacks to 500 bytes.
    for (int i = 0; i < 20; ++i)
        sExpected += "Made by another program.\n";
    EXPECT_EQ(LoadWhole(VARANDELS_TEST_DATA "/other_program.zip", bOpened), sExpected);
    EXPECT_TRUE(bOpened);
}

TEST(PackedFile, FileEncryptedOutsideTheLibraryDecrypts)
{
    bool bOpened = false;
    EXPECT_EQ(LoadWhole(VARANDELS_TEST_DATA "/external.crypted", bOpened),
              "key=value\nplain text made outside the library\n");
    EXPECT_TRUE(bOpened);
}

TEST(PackedFile, BrokenZipFailsToOpen)
{
    CTempDir dir;
    const std::string sZip = SaveWith("good.zip", SampleContent(), 0, 1);
    std::string sBadCrc = sZip;
    // Flips bits in one byte in the middle. The file keeps its length, so unlike the cut ones
    // below it cannot be told by its size.
    sBadCrc[sBadCrc.size() / 2] ^= 0x55;
    // Without an archive comment the end record of a zip is 22 bytes, so taking off 30 also
    // reaches what stands before it. The 40-byte piece has room for little more than the 30-byte
    // local header and the 8 letters of "good.zip".
    const std::string aBroken[] = {sZip.substr(0, sZip.size() / 2), sZip.substr(0, sZip.size() - 30), sBadCrc,
                                   sZip.substr(0, 40)};
    for (const std::string& sBytes : aBroken)
    {
        WriteDisk("broken.zip", sBytes);
        CCryptedFile file;
        EXPECT_FALSE(file.Open("broken.zip", 1)) << sBytes.size();
        EXPECT_FALSE(file.IsOpen());
    }
}

TEST(PackedFile, EncryptedBrokenZipFailsToOpen)
{
    CTempDir dir;
    const std::string sZip = SaveWith("inner.zip", "some content to pack", 0, 1);
    CFileCipher cipher;
    // The cut is made before encrypting. Decryption therefore succeeds, and it is the unpacking of
    // the inner zip that has to make Open fail. Ten bytes are less than the zip's end record, so
    // the loss lies at its very end.
    const std::string sCut = sZip.substr(0, sZip.size() - 10);
    ASSERT_TRUE(cipher.Encrypt(reinterpret_cast<const BYTE*>(sCut.data()), static_cast<UINT>(sCut.size()),
                               BuildCryptPassPhrase()));
    WriteDisk("cut.bin",
              std::string(reinterpret_cast<const char*>(cipher.GetResult()), cipher.GetResultSize()));
    CCryptedFile file;
    EXPECT_FALSE(file.Open("cut.bin", 1));
}

TEST(PackedFile, MagicDecidesEncryptionByContentAlone)
{
    CTempDir dir;
    const std::string sMagic = GetCryptedFileMagic();
    WriteDisk("magic_only.bin", sMagic);
    CCryptedFile file;
    // Both flags are 0, yet the header is recognised and removed, leaving no content. An empty
    // result still counts as opened.
    ASSERT_TRUE(file.Open("magic_only.bin", 1, 0, 0));
    EXPECT_EQ(file.GetSize(), 0u);

    bool bOpened = false;
    // One byte less than the full magic makes it an ordinary file, returned with all its 22 bytes.
    // The same holds below for a magic whose first letter differs in case.
    WriteDisk("short.bin", sMagic.substr(0, 22));
    EXPECT_EQ(LoadWhole("short.bin", bOpened), sMagic.substr(0, 22));
    std::string sOtherCase = sMagic + "payload";
    sOtherCase[0] = 'm';
    WriteDisk("other_case.bin", sOtherCase);
    EXPECT_EQ(LoadWhole("other_case.bin", bOpened), sOtherCase);
}

TEST(PackedFile, TypedRecordsReadFromAZippedEncryptedFile)
{
    CTempDir dir;
    {
        CCryptedFile file;
        // The writer is destroyed at the end of the block, before the same path is opened for
        // reading.
        ASSERT_TRUE(file.Open("record.dat", 0, 1, 1));
        file.WriteInt(7);
        file.Printf("%s", "name");
        file.Printf("line\n");
    }
    CCryptedFile file;
    ASSERT_TRUE(file.Open("record.dat", 1));
    // The reads must follow the order of the writes, since the records carry no names to look them
    // up by.
    EXPECT_EQ(file.GetInt(), 7);
    CString s;
    // "name" comes back alone although no line end was written between it and "line".
    EXPECT_TRUE(file.ReadLineString(s));
    EXPECT_EQ(s, "name");
    char szLine[16];
    // The limit of 15 leaves one of the 16 bytes for the terminator. The line end is neither
    // counted nor stored.
    EXPECT_EQ(file.ReadLine(szLine, 15), 4);
    EXPECT_STREQ(szLine, "line");
    // Everything has been read by now, and reading past the end throws instead of returning a
    // marker value.
    EXPECT_THROW(file.GetChar(), CFileException);
}

TEST(PackedFile, UnpackedSizeIsCapped)
{
    // Two megabytes of zeros deflate to a few kilobytes.
    const std::string sContent(2u << 20, '\0');
    // ZipSingleEntry and UnzipFirstEntry hand over buffers that the caller releases with
    // std::free.
    BYTE* pArchive = nullptr;
    UINT nArchiveSize = 0;
    ASSERT_TRUE(ZipSingleEntry("zeros.bin", reinterpret_cast<const BYTE*>(sContent.data()),
                               static_cast<UINT>(sContent.size()), pArchive, nArchiveSize));
    EXPECT_LT(nArchiveSize, 64u * 1024u);
    // The default is expected here, so a test that sets a cap has to put it back to 0 before it
    // ends.
    EXPECT_EQ(GetMaxUnzippedSize(), DEFAULT_MAX_UNZIPPED);
    // The caps of 1 MiB and 4 MiB lie on either side of the 2 MiB entry: the first must be
    // refused, the second must pass.
    for (UINT nCap : {1u << 20, 4u << 20})
    {
        SetMaxUnzippedSize(nCap);
        BYTE* pEntry = nullptr;
        UINT nEntrySize = 0;
        const EUnzipResult eResult = UnzipFirstEntry(pArchive, nArchiveSize, pEntry, nEntrySize);
        EXPECT_EQ(eResult, nCap < sContent.size() ? EUnzipResult::Broken : EUnzipResult::Ok) << nCap;
        EXPECT_EQ(nEntrySize, eResult == EUnzipResult::Ok ? sContent.size() : 0u);
        // Freeing is right for both outcomes, since std::free accepts the null pointer that pEntry
        // starts with.
        std::free(pEntry);
    }
    // Zero removes the cap set by the loop, after which the environment variable is consulted. Its
    // 1000 must be seen although the limit was already asked for above.
    SetMaxUnzippedSize(0);
    ::setenv("VARANDELS_MAX_UNZIPPED", "1000", 1);
    EXPECT_EQ(GetMaxUnzippedSize(), 1000u);
    ::unsetenv("VARANDELS_MAX_UNZIPPED");
    std::free(pArchive);
}

// A plain or encrypted file, and a save, larger than what any file may unpack to is refused
// with a line: the bound of zipped entries holds for every form.
TEST(PackedFile, EveryFormIsBoundedLikeAZippedEntry)
{
    CTempDir dir;
    const std::string sContent(64 * 1024, 'x');
    SaveWith("plain.bin", sContent, 0, 0);
    SaveWith("crypted.bin", sContent, 1, 0);
    {
        CSLBuffer save("save.bin", true, false);
        // WriteBits counts in bits, hence the factor of 8: 65536 bytes are 524288 bits.
        save.WriteBits(reinterpret_cast<const BYTE*>(sContent.data()), static_cast<UINT>(sContent.size() * 8));
        save.Flush();
    }
    // All three files are 64 KiB and were written before any cap was set. 32 KiB must refuse them
    // and 1 MiB must let them through.
    for (UINT nCap : {32u * 1024u, 1u << 20})
    {
        SetMaxUnzippedSize(nCap);
        const bool bFits = nCap >= sContent.size();
        for (const char* pszPath : {"plain.bin", "crypted.bin"})
        {
            bool bOpened = false;
            const std::string sRead = LoadWhole(pszPath, bOpened);
            EXPECT_EQ(bOpened, bFits) << pszPath << " " << nCap;
            EXPECT_EQ(sRead, bFits ? sContent : std::string()) << pszPath << " " << nCap;
        }
        // The save is loaded by the constructor, which returns nothing, so a refusal shows as a
        // length of 0.
        CSLBuffer save("save.bin", false, false);
        EXPECT_EQ(save.GetLength(), bFits ? sContent.size() : 0u) << nCap;
    }
    // The cap outlives the test, so it is reset for whatever runs next in the same process.
    SetMaxUnzippedSize(0);
}
