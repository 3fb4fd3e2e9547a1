/*
 * The tests run the Win32 registry calls against a text file whose path comes from the
 * VARANDELS_REGISTRY variable. The fixture points that variable at a file in a temporary folder,
 * and the tests look at the result both through the calls and as raw text. Changed values are held
 * with the open handle and reach the file on a flush or on closing, so a failed write shows in the
 * result of RegCloseKey. The test of the file name works without the fixture, because it sets the
 * variables itself.
 */
#include "platform/win32/Registry.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <chrono>
#include <string>
#include <sys/stat.h>

namespace
{
const char* const kOptionsKey = "Software\\Kelvane Games\\Varandels\\Options";

class RegistryTest : public ::testing::Test
{
protected:
    // The last argument replaces a value that may be set outside the tests. The folder is a
    // member, so it exists before SetUp and outlasts TearDown.
    void SetUp() override { setenv("VARANDELS_REGISTRY", m_dir.File("registry.ini").c_str(), 1); }
    void TearDown() override { unsetenv("VARANDELS_REGISTRY"); }

    std::string FileName() const { return m_dir.File("registry.ini"); }

    // A missing file gives an empty string.
    std::string ReadFile() const
    {
        std::ifstream file(FileName());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the next registry call.
    void WriteFile(const std::string& sText) const { std::ofstream(FileName()) << sText; }

    // Opens the key if it exists already, with full access. The caller closes the handle.
    HKEY Create(const char* pszPath = kOptionsKey)
    {
        HKEY hKey = nullptr;
        DWORD dwDisposition = 0;
        EXPECT_EQ(ERROR_SUCCESS,
                  RegCreateKeyEx(HKEY_CURRENT_USER, pszPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_ALL_ACCESS, nullptr, &hKey, &dwDisposition));
        return hKey;
    }

    // Fails the test if the key is missing; the handle allows reading only.
    HKEY Open(const char* pszPath = kOptionsKey)
    {
        HKEY hKey = nullptr;
        EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, pszPath, 0, KEY_READ, &hKey));
        return hKey;
    }

    static void SetDword(HKEY hKey, const char* pszName, DWORD dwValue)
    {
        EXPECT_EQ(ERROR_SUCCESS,
                  RegSetValueEx(hKey, pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), 4));
    }

    // The result of a query into a 4-byte buffer, with the type and value found.
    static LSTATUS QueryDword(HKEY hKey, const char* pszName, DWORD& dwType, DWORD& dwValue)
    {
        // Goes in as the room in the buffer and comes back as the size of the data, so it is set
        // anew for each query.
        DWORD cbData = sizeof(dwValue);
        return RegQueryValueEx(hKey, pszName, nullptr, &dwType, reinterpret_cast<BYTE*>(&dwValue), &cbData);
    }

    CTempDir m_dir;
};

TEST_F(RegistryTest, ValuesOfEveryTypeSurviveCloseAndReopen)
{
    HKEY hKey = Create();
    SetDword(hKey, "MachineLevel", 3);
    SetDword(hKey, "Big", 0xFFFFFFFFu);
    // Quotes and backslashes have a meaning in the file's own syntax and must come back unchanged.
    // The size passed includes the terminating zero.
    const char szText[] = "a \"quoted\" \\ text";
    ASSERT_EQ(ERROR_SUCCESS,
              RegSetValueEx(hKey, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(szText), sizeof(szText)));
    const BYTE abBinary[] = {0x00, 0x7F, 0xFF, 0x0A};
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(hKey, "Blob", 0, REG_BINARY, abBinary, sizeof(abBinary)));
    // A type given as a bare number, with zeros and a line break in the data, neither of which may
    // upset a file read line by line.
    const BYTE abOther[] = {'x', 0, '\n', 0};
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(hKey, "Multi", 0, 7, abOther, sizeof(abOther)));
    ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(hKey));

    // The header keeps the spelling the key was created with and single backslashes; a DWORD is
    // written as eight hex digits.
    EXPECT_NE(std::string::npos, ReadFile().find("[Software\\Kelvane Games\\Varandels\\Options]\n"));
    EXPECT_NE(std::string::npos, ReadFile().find("\"MachineLevel\"=dword:00000003\n"));

    // Key paths, and the value names below, are found without regard to case.
    hKey = Open("software\\KELVANE GAMES\\varandels\\options");
    DWORD dwType = 0;
    DWORD dwValue = 0;
    EXPECT_EQ(ERROR_SUCCESS, QueryDword(hKey, "machinelevel", dwType, dwValue));
    EXPECT_EQ(REG_DWORD, dwType);
    EXPECT_EQ(3u, dwValue);
    EXPECT_EQ(ERROR_SUCCESS, QueryDword(hKey, "Big", dwType, dwValue));
    EXPECT_EQ(0xFFFFFFFFu, dwValue);

    struct SCase
    {
        const char* pszName;
        DWORD dwType;
        // Built with an explicit length, since the data may hold zeros that would cut a C string
        // short.
        std::string sData;
    };
    const SCase aCases[] = {
        {"Text", REG_SZ, std::string(szText, sizeof(szText))},
        {"Blob", REG_BINARY, std::string(reinterpret_cast<const char*>(abBinary), sizeof(abBinary))},
        {"Multi", 7, std::string(reinterpret_cast<const char*>(abOther), sizeof(abOther))},
    };
    for (const SCase& test : aCases)
    {
        char acBuffer[64] = {};
        DWORD cbData = sizeof(acBuffer);
        EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(hKey, test.pszName, nullptr, &dwType,
                                                 reinterpret_cast<BYTE*>(acBuffer), &cbData))
            << test.pszName;
        EXPECT_EQ(test.dwType, dwType) << test.pszName;
        EXPECT_EQ(test.sData, std::string(acBuffer, cbData)) << test.pszName;
    }
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(hKey));
}

TEST_F(RegistryTest, QueryTellsMissingWrongTypeAndPresentApart)
{
    // Written by hand, so the parser is tested without help from the writer. Hex 2a is 42.
    WriteFile("[Software\\Kelvane Games\\Varandels\\Options]\n"
              "\"Present\"=dword:0000002a\n"
              "\"AsText\"=\"1500\"\n");
    HKEY hKey = Open();
    DWORD dwType = 0;
    DWORD dwValue = 0;
    EXPECT_EQ(ERROR_SUCCESS, QueryDword(hKey, "Present", dwType, dwValue));
    EXPECT_EQ(REG_DWORD, dwType);
    EXPECT_EQ(42u, dwValue);
    // Five bytes do not fit the four of a DWORD; the type tells why.
    EXPECT_EQ(ERROR_MORE_DATA, QueryDword(hKey, "AsText", dwType, dwValue));
    EXPECT_EQ(REG_SZ, dwType);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, QueryDword(hKey, "Missing", dwType, dwValue));
    RegCloseKey(hKey);
}

TEST_F(RegistryTest, SmallBufferGetsTheSizeAndNoBytes)
{
    HKEY hKey = Create();
    const char szText[] = "longer than four";
    RegSetValueEx(hKey, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(szText), sizeof(szText));

    DWORD cbData = 0;
    // Without a data buffer the call only reports the size: 16 letters and the zero make 17.
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(hKey, "Text", nullptr, nullptr, nullptr, &cbData));
    EXPECT_EQ(sizeof(szText), cbData);

    // The call is told of 4 bytes; the fifth is a guard that shows a write past the end.
    BYTE abSmall[5] = {1, 2, 3, 4, 5};
    // Must be set again, as the query before left 17 in it.
    cbData = 4;
    EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueEx(hKey, "Text", nullptr, nullptr, abSmall, &cbData));
    EXPECT_EQ(sizeof(szText), cbData);
    EXPECT_EQ(5, abSmall[4]);
    // Still the first filler byte, so no part of the text was copied either.
    EXPECT_EQ(1, abSmall[0]);
    // A buffer without a size is refused.
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegQueryValueEx(hKey, "Text", nullptr, nullptr, abSmall, nullptr));
    RegCloseKey(hKey);
}

TEST_F(RegistryTest, KeysMustExistToOpenAndCreateReportsWhatItDid)
{
    HKEY hKey = nullptr;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyEx(HKEY_CURRENT_USER, kOptionsKey, 0, KEY_READ, &hKey));
    EXPECT_EQ(nullptr, hKey);
    // The "Software" key exists on a fresh machine, as on Windows.
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_WRITE, &hKey));

    HKEY hSub = nullptr;
    DWORD dwDisposition = 0;
    // The path is relative to the open "Software" key, and the missing levels are made in one
    // call.
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyEx(hKey, "Kelvane Games\\Varandels\\Options", 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_WRITE, nullptr, &hSub, &dwDisposition));
    EXPECT_EQ(REG_CREATED_NEW_KEY, dwDisposition);
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(hSub));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(hKey));

    // A key made without values still exists, and so do its parents.
    RegCloseKey(Open());
    // The level in between was never created by name, yet it opens like any other key.
    RegCloseKey(Open("Software\\Kelvane Games"));
    RegCreateKeyEx(HKEY_CURRENT_USER, kOptionsKey, 0, nullptr, 0, KEY_READ, nullptr, &hKey, &dwDisposition);
    EXPECT_EQ(REG_OPENED_EXISTING_KEY, dwDisposition);
    RegCloseKey(hKey);

    // The empty path, a leading and a doubled separator, a bracket that would end the header
    // early, and a line break that would split it.
    for (const char* pszBad : {"", "\\Software", "Software\\\\x", "Software\\x]", "Soft\nware"})
        EXPECT_NE(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, pszBad, 0, nullptr, 0, KEY_WRITE, nullptr,
                                                &hKey, nullptr))
            << pszBad;
}

TEST_F(RegistryTest, HandlesCheckTheirAccessAndTheirValidity)
{
    // Makes the key, so that Open finds it; the handle under test is the read-only one.
    HKEY hRead = Create();
    RegCloseKey(hRead);
    hRead = Open();
    const DWORD dwValue = 1;
    EXPECT_EQ(ERROR_ACCESS_DENIED,
              RegSetValueEx(hRead, "X", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), 4));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(hRead));
    // A closed handle is recognised as such, by a second close and by a query alike.
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(hRead));
    DWORD dwType = 0;
    DWORD dwRead = 0;
    EXPECT_EQ(ERROR_INVALID_HANDLE, QueryDword(hRead, "X", dwType, dwRead));

    HKEY hWrite = Create();
    // A DWORD must come with all of its 4 bytes.
    EXPECT_EQ(ERROR_INVALID_PARAMETER,
              RegSetValueEx(hWrite, "Short", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), 2));
    EXPECT_EQ(ERROR_INVALID_PARAMETER,
              RegSetValueEx(hWrite, "Bad\nName", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), 4));
    // Null data is refused when the size says that there are bytes to read.
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegSetValueEx(hWrite, "Null", 0, REG_BINARY, nullptr, 4));
    RegCloseKey(hWrite);
}

TEST_F(RegistryTest, JunkLinesAreDroppedAndTheNextWriteLeavesThemOut)
{
    // "Orphan" stands before any header, "TooLong" has nine digits, "Open" lacks its closing quote
    // and "BadBytes" has an empty item. The doubled backslash spoils the last header, which takes
    // "Lost" down with it.
    WriteFile("; a comment\n"
              "\"Orphan\"=dword:00000001\n"
              "[Software\\Other]\r\n"
              "\"Kept\"=\"yes\"\r\n"
              "[Software\\Kelvane Games\\Varandels\\Options]\n"
              "junk without quotes\n"
              "\"Good\"=dword:00000007\n"
              "\"TooLong\"=dword:000000001\n"
              "\"NotHex\"=dword:0000zz00\n"
              "\"Open=dword:00000001\n"
              "\"BadBytes\"=hex:01,,02\n"
              "\"Later\"=dword:00000001\n"
              "\"later\"=dword:00000002\n"
              "[Software\\Broken\\\\Path]\n"
              "\"Lost\"=dword:00000001\n");
    HKEY hKey = Open();
    DWORD dwType = 0;
    DWORD dwValue = 0;
    EXPECT_EQ(ERROR_SUCCESS, QueryDword(hKey, "Good", dwType, dwValue));
    EXPECT_EQ(7u, dwValue);
    // The name appears twice in different case; the later line wins.
    EXPECT_EQ(ERROR_SUCCESS, QueryDword(hKey, "Later", dwType, dwValue));
    EXPECT_EQ(2u, dwValue);
    // "Lost" must not fall to the key above its broken header, which is the one open here.
    for (const char* pszJunk : {"TooLong", "NotHex", "BadBytes", "Orphan", "Lost"})
        EXPECT_EQ(ERROR_FILE_NOT_FOUND, QueryDword(hKey, pszJunk, dwType, dwValue)) << pszJunk;
    RegCloseKey(hKey);

    hKey = Create();
    SetDword(hKey, "Good", 8);
    ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(hKey));
    // The file is built anew from what was understood: the old comment is gone, line ends are
    // plain and a blank line precedes each header. "Later" keeps its first spelling with the
    // second line's value.
    EXPECT_EQ("; Registry of the current user\n"
              "\n[Software\\Other]\n"
              "\"Kept\"=\"yes\"\n"
              "\n[Software\\Kelvane Games\\Varandels\\Options]\n"
              "\"Good\"=dword:00000008\n"
              "\"Later\"=dword:00000002\n",
              ReadFile());
}

TEST_F(RegistryTest, WritesOfTwoHandlesMergeIntoTheFile)
{
    HKEY hFirst = Create();
    HKEY hSecond = Create("Software\\Second");
    SetDword(hFirst, "A", 1);
    SetDword(hSecond, "B", 2);
    // The second handle was opened before this write, so its close must add "B" to the file as it
    // is now and not put back the state it first saw.
    EXPECT_EQ(ERROR_SUCCESS, RegFlushKey(hFirst));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(hSecond));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(hFirst));
    EXPECT_NE(std::string::npos, ReadFile().find("\"A\"=dword:00000001"));
    EXPECT_NE(std::string::npos, ReadFile().find("\"B\"=dword:00000002"));
}

TEST_F(RegistryTest, FailedWriteIsReportedAndLeavesNoTemporaryFile)
{
    HKEY hKey = Create();
    // Nothing is on disk yet, or the folder could not be made under the file's name.
    SetDword(hKey, "A", 1);
    // A folder where the file should be: it can neither be read nor replaced.
    std::filesystem::create_directory(FileName());
    // Setting the value succeeded; the close is the first attempt to write, so it has to report
    // the failure.
    EXPECT_EQ(ERROR_WRITE_FAULT, RegCloseKey(hKey));
    // A file that is there but can't be read is an error, not an empty registry.
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegCreateKeyEx(HKEY_CURRENT_USER, kOptionsKey, 0, nullptr, 0, KEY_WRITE,
                                                  nullptr, &hKey, nullptr));
    // The one entry left is the folder itself, so no temporary file was left beside it.
    int nEntries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
        ++nEntries;
    EXPECT_EQ(1, nEntries);
    EXPECT_TRUE(std::filesystem::is_directory(FileName()));
}

TEST_F(RegistryTest, WriteBelowAPlainFileFails)
{
    WriteFile("[Software\\Other]\n");
    // The new path runs through a plain file as if it were a folder. Create still succeeds,
    // starting with no keys of its own; only the write fails.
    setenv("VARANDELS_REGISTRY", (FileName() + "/registry.ini").c_str(), 1);
    HKEY hKey = Create();
    SetDword(hKey, "A", 1);
    EXPECT_EQ(ERROR_WRITE_FAULT, RegCloseKey(hKey));
    // FileName() doesn't look at the variable, so this reads the plain file, which must be
    // unchanged.
    EXPECT_EQ("[Software\\Other]\n", ReadFile());
}

TEST(RegistryFileName, FollowsTheEnvironment)
{
    // The text is copied because setenv may invalidate the pointer that getenv returned.
    const char* pszHome = std::getenv("HOME");
    const std::string sHome = pszHome ? pszHome : "";
    // The order of the lookup: the program's own variable, then XDG_CONFIG_HOME, then .config
    // below HOME. Each step clears or sets just what brings the next rule into play.
    unsetenv("VARANDELS_REGISTRY");
    setenv("XDG_CONFIG_HOME", "/tmp/config", 1);
    EXPECT_EQ("/tmp/config/varandels/registry.ini", GetRegistryFileName());
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ("/home/player/.config/varandels/registry.ini", GetRegistryFileName());
    setenv("VARANDELS_REGISTRY", "/tmp/other.ini", 1);
    EXPECT_EQ("/tmp/other.ini", GetRegistryFileName());
    unsetenv("VARANDELS_REGISTRY");
    // Later tests in the same process get the old HOME back.
    if (pszHome)
        setenv("HOME", sHome.c_str(), 1);
}
} // namespace

TEST_F(RegistryTest, TheFileIsReadOncePerOpenAndNotAgainOnClose)
{
    HKEY hKey = Create();
    const DWORD dwValue = 5;
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(hKey, "A", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), 4));
    ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(hKey));

    // The counter runs on across tests, so only the difference counts.
    const unsigned long nBefore = GetRegistryFileReads();
    hKey = Create();
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(hKey, "B", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), 4));
    ASSERT_EQ(ERROR_SUCCESS, RegFlushKey(hKey));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(hKey, "C", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), 4));
    ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(hKey));
    // The one read is Create's. The flush and the close find the file as this handle last left it.
    EXPECT_EQ(GetRegistryFileReads(), nBefore + 1);

    // A file changed by someone else in between is read again, so the writes merge.
    hKey = Create();
    // The added line falls under the last header in the file, which is the options key.
    WriteFile(ReadFile() + "\"D\"=dword:00000007\n");
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(hKey, "E", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), 4));
    ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(hKey));
    // One read from the first part, one for the second Create and one on the close, which saw that
    // the file had changed.
    EXPECT_EQ(GetRegistryFileReads(), nBefore + 3);
    const std::string sText = ReadFile();
    for (const char* pszName : {"\"A\"", "\"B\"", "\"C\"", "\"D\"", "\"E\""})
        EXPECT_NE(sText.find(pszName), std::string::npos) << pszName;
}

TEST_F(RegistryTest, ALargeFileParsesInLinearTime)
{
    // Tens of thousands of keys and of values in one key: a search per line would take
    // minutes here.
    std::string sText;
    // 60000 lines of small keys, then one key with 30000 values.
    for (int i = 0; i < 30000; ++i)
        sText += "[Software\\Many\\Key" + std::to_string(i) + "]\n\"V\"=dword:00000001\n";
    sText += std::string("[") + kOptionsKey + "]\n";
    // Odd numbers get 1 and even ones 2, so the last, Value29999, must read as 1.
    for (int i = 0; i < 30000; ++i)
        sText += "\"Value" + std::to_string(i) + "\"=dword:" + (i % 2 ? "00000001" : "00000002") + "\n";
    WriteFile(sText);
    // Only the open is timed, since that is where the file is parsed.
    const auto start = std::chrono::steady_clock::now();
    HKEY hKey = Open();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    DWORD dwValue = 0;
    DWORD cbData = sizeof(dwValue);
    EXPECT_EQ(ERROR_SUCCESS,
              RegQueryValueEx(hKey, "value29999", nullptr, nullptr, reinterpret_cast<BYTE*>(&dwValue), &cbData));
    EXPECT_EQ(dwValue, 1u);
    RegCloseKey(hKey);
    // A wide limit, so that a slow machine passes while a parser of quadratic cost doesn't.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count(), 10);
}

TEST_F(RegistryTest, AFifoInPlaceOfTheFileIsRefusedAtOnce)
{
    // Opening a FIFO for reading normally blocks until a writer comes. None ever does here, so a
    // plain open would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(FileName().c_str(), 0600), 0);
    HKEY hKey = nullptr;
    EXPECT_NE(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, kOptionsKey, 0, KEY_READ, &hKey));
    EXPECT_NE(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, kOptionsKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                            KEY_ALL_ACCESS, nullptr, &hKey, nullptr));
}
