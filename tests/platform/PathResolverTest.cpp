// The path resolver: Windows separators and letter case against the disk, and the paths it
// refuses.

#include "platform/win32/PathResolver.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

TEST(PathResolver, MatchesEachComponentWithoutRegardToCase)
{
    CTempDir dir;
    std::filesystem::create_directories("Data/Maps");
    std::ofstream("Data/Maps/Mission0.cfg") << "x";
    struct SCase
    {
        const char* pszPath;
        const char* pszResolved;
    };
    // Each part that exists takes its spelling from the disk. From the first missing part on, the
    // rest stays as given: "data/Other/Deeper" becomes "Data/Other/Deeper".
    const SCase aCases[] = {
        {"DATA\\MAPS\\MISSION0.CFG", "Data/Maps/Mission0.cfg"},
        {".\\data//maps/./mission0.cfg", "Data/Maps/Mission0.cfg"},
        {"data/maps/New.cfg", "Data/Maps/New.cfg"},
        {"data/Other/Deeper/f.txt", "Data/Other/Deeper/f.txt"},
        {"Data/Maps/../Maps/mission0.cfg", "Data/Maps/Mission0.cfg"},
    };
    for (const SCase& c : aCases)
    {
        std::string sResolved;
        EXPECT_EQ(ResolvePath(c.pszPath, EPathOrigin::Data, sResolved), EPathVerdict::Ok) << c.pszPath;
        EXPECT_EQ(sResolved, c.pszResolved) << c.pszPath;
    }
    std::string sResolved;
    // An absolute path passes with the Program origin, and its parts are matched as well.
    const std::string sAbsolute = dir.File("data/MAPS/mission0.cfg");
    EXPECT_EQ(ResolvePath(sAbsolute.c_str(), EPathOrigin::Program, sResolved), EPathVerdict::Ok);
    EXPECT_EQ(sResolved, dir.File("Data/Maps/Mission0.cfg"));
}

TEST(PathResolver, RefusesPathsThatLeaveTheDataRoot)
{
    struct SCase
    {
        const char* pszPath;
        EPathOrigin eOrigin;
        EPathVerdict eVerdict;
    };
    // Data refuses a leading separator of either kind, and a drive letter is refused for both
    // origins. "./" has nothing left once the dot is dropped. In "Maps\..\..\secret" the first
    // ".." only undoes Maps; the second one leaves the root.
    const SCase aCases[] = {
        {"", EPathOrigin::Program, EPathVerdict::Empty},
        {"./", EPathOrigin::Data, EPathVerdict::Empty},
        {"../secret", EPathOrigin::Program, EPathVerdict::ClimbsOut},
        {"Maps\\..\\..\\secret", EPathOrigin::Data, EPathVerdict::ClimbsOut},
        {"/etc/passwd", EPathOrigin::Data, EPathVerdict::Absolute},
        {"\\etc\\passwd", EPathOrigin::Data, EPathVerdict::Absolute},
        {"C:\\Games\\x.cfg", EPathOrigin::Program, EPathVerdict::Absolute},
        {"c:relative", EPathOrigin::Data, EPathVerdict::Absolute},
    };
    CTempDir dir;
    for (const SCase& c : aCases)
    {
        // A marker instead of an empty string, so that any write by a refused call shows.
        std::string sResolved = "untouched";
        EXPECT_EQ(ResolvePath(c.pszPath, c.eOrigin, sResolved), c.eVerdict) << c.pszPath;
        EXPECT_EQ(sResolved, "untouched") << c.pszPath;
    }
}
