// The save/load stream's files go through the path resolver like every data file.

#include "system/foundation/stream/SaveLoadBuffer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(SaveStreamPath, FilesAreNamedWithWindowsHabits)
{
    CTempDir dir;
    std::filesystem::create_directory("Saves");
    {
        CSLBuffer buffer("SAVES\\Slot1.sav", true, false);
        ASSERT_TRUE(buffer.PutInt(1234));
        buffer.Flush();
        ASSERT_TRUE(buffer.Succeeded());
    }
    EXPECT_TRUE(std::filesystem::exists("Saves/Slot1.sav"));
    CSLBuffer buffer("saves/SLOT1.SAV", false, false);
    int nValue = 0;
    EXPECT_TRUE(buffer.GetInt(nValue));
    EXPECT_EQ(nValue, 1234);
}
