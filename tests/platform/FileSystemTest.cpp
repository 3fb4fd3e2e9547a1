// The save files' file layer: one folder level made for a file, moves that never replace a
// file, the search of one folder, and the universal time.

#include "platform/win32/FileSystem.h"
#include "platform/win32/LocalTime.h"
#include "platform/win32/Time.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
// A file that can't be opened reads as empty, so a match with some text also shows that the file
// exists.
std::string Content(const char* pszPath)
{
    std::ifstream in(pszPath);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace

TEST(FileSystem, MakeFileDirectoryMakesOneLevelAndAcceptsAnExistingFolder)
{
    CTempDir dir;
    EXPECT_TRUE(MakeFileDirectory("SaveGame\\A.sav"));
    EXPECT_TRUE(std::filesystem::is_directory("SaveGame"));
    // The folder is there already under another letter case, which counts as success.
    EXPECT_TRUE(MakeFileDirectory("savegame\\B.sav"));
    EXPECT_TRUE(MakeFileDirectory("SaveGame\\Temp\\Temp.sav"));
    EXPECT_TRUE(std::filesystem::is_directory("SaveGame/Temp"));
    // "One" is missing too, so this would need two levels.
    EXPECT_FALSE(MakeFileDirectory("One\\Two\\C.sav"));
    EXPECT_TRUE(MakeFileDirectory("NoFolder.sav"));
    EXPECT_FALSE(MakeFileDirectory("..\\Outside\\D.sav"));
}

TEST(FileSystem, AMoveNeverReplacesAFile)
{
    CTempDir dir;
    std::ofstream("a.sav") << "A";
    std::ofstream("b.sav") << "B";
    // The target is found without regard to case: "B.SAV" is the existing b.sav, and both files
    // keep their content.
    EXPECT_FALSE(MoveFileNoReplace("a.sav", "B.SAV"));
    EXPECT_EQ(Content("b.sav"), "B");
    EXPECT_EQ(Content("a.sav"), "A");
    EXPECT_TRUE(MoveFileNoReplace("A.sav", "c.sav"));
    EXPECT_FALSE(std::filesystem::exists("a.sav"));
    EXPECT_EQ(Content("c.sav"), "A");
    EXPECT_FALSE(MoveFileNoReplace("missing.sav", "d.sav"));
    std::filesystem::create_directory("folder.sav");
    // Folders are neither moved nor reported as files.
    EXPECT_FALSE(MoveFileNoReplace("folder.sav", "e.sav"));
    EXPECT_TRUE(FileExists("C.SAV"));
    EXPECT_FALSE(FileExists("folder.sav"));
}

TEST(FileSystem, TheSearchVisitsThePatternsFolderOnly)
{
    CTempDir dir;
    std::filesystem::create_directories("SaveGame/Temp");
    for (const char* pszName : {"SaveGame/b.sav", "SaveGame/A.SAV", "SaveGame/c.inf", "SaveGame/Temp/Temp.sav"})
        std::ofstream(pszName) << "x";
    std::filesystem::create_directory("SaveGame/dir.sav");
    // Bare names without the folder. The pattern leaves out c.inf, the level leaves out Temp.sav,
    // and dir.sav is a folder.
    const std::vector<std::string> aExpected = {"A.SAV", "b.sav"};
    EXPECT_EQ(FindFiles("savegame\\*.sav"), aExpected);
    EXPECT_EQ(FindFiles("SaveGame\\?.inf"), std::vector<std::string>{"c.inf"});
    EXPECT_TRUE(FindFiles("Nowhere\\*.sav").empty());
}

TEST(FileSystem, TheSystemTimeIsUniversalTimeWithoutMilliseconds)
{
    CManualClock clock;
    // 19849 days and 25689 seconds after 1970 began: Monday, 6 May 2024, 07:08:09. The fields from
    // month to second all differ, so a mix-up between them shows.
    clock.SetCalendarSeconds(1714979289);
    CSystemClockScope scope(clock);
    SYSTEMTIME t{};
    GetSystemTime(&t);
    EXPECT_EQ(t.wYear, 2024);
    EXPECT_EQ(t.wMonth, 5);
    EXPECT_EQ(t.wDay, 6);
    EXPECT_EQ(t.wDayOfWeek, 1);
    EXPECT_EQ(t.wHour, 7);
    EXPECT_EQ(t.wMinute, 8);
    EXPECT_EQ(t.wSecond, 9);
    EXPECT_EQ(t.wMilliseconds, 0);
}

TEST(FileSystem, ATemporaryReachesItsTargetOnlyWhenCommitted)
{
    CTempDir dir;
    std::ofstream("t.sav") << "old";
    std::string sTemp;
    std::string sError;
    // The new bytes lie in a file of their own, so the target keeps its old content until the
    // commit.
    ASSERT_TRUE(WriteTemporaryBeside("t.sav", {'n', 'e', 'w'}, sTemp, sError));
    EXPECT_EQ(Content("t.sav"), "old");
    DiscardTemporary(sTemp);
    EXPECT_EQ(Content("t.sav"), "old");
    EXPECT_FALSE(std::filesystem::exists(sTemp));
    ASSERT_TRUE(WriteTemporaryBeside("T.SAV", {'n', 'e', 'w'}, sTemp, sError));
    // The temporary was written for "T.SAV" and still replaces t.sav.
    EXPECT_TRUE(CommitTemporary(sTemp, "t.sav"));
    EXPECT_EQ(Content("t.sav"), "new");
    // The folder isn't made on the way; the call fails and fills in the error text.
    EXPECT_FALSE(WriteTemporaryBeside("Missing\\x.sav", {'x'}, sTemp, sError));
    EXPECT_FALSE(sError.empty());
}
