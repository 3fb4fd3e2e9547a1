// Files on disk that are not what data should be (a FIFO, a device, a folder) are refused at
// once, and files replaced by a save never share a temporary name.

#include "system/foundation/files/CryptedFile.h"
#include "system/foundation/files/PakArchive.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

TEST(SpecialFiles, AFifoOrAFolderIsRefusedWithoutWaiting)
{
    CTempDir dir;
    // Opening a FIFO for reading waits for a writer that never comes: each open here must not.
    ASSERT_EQ(::mkfifo("pipe.cfg", 0600), 0);
    std::filesystem::create_directory("folder.cfg");
    for (const char* pszPath : {"pipe.cfg", "folder.cfg"})
    {
        SCOPED_TRACE(pszPath);
        CCryptedFile file;
        EXPECT_FALSE(file.Open(pszPath, 1));
        CSLBuffer stream(pszPath, false, false);
        EXPECT_EQ(stream.GetLength(), 0u);
        CPakArchive archive;
        EXPECT_FALSE(archive.Open(pszPath, CPakArchive::MODE_READ));
    }
}

TEST(SpecialFiles, TwoWritersOfOneFileUseTheirOwnTemporaryFiles)
{
    CTempDir dir;
    {
        CSLBuffer first("game.sav", true, false);
        CSLBuffer second("game.sav", true, false);
        ASSERT_TRUE(first.PutInt(1));
        ASSERT_TRUE(second.PutInt(2));
        first.Flush();
        EXPECT_TRUE(first.Succeeded());
        second.Flush();
        EXPECT_TRUE(second.Succeeded());
    }
    CSLBuffer in("game.sav", false, false);
    int nValue = 0;
    EXPECT_TRUE(in.GetInt(nValue));
    EXPECT_EQ(nValue, 2);
    {
        CCryptedFile first;
        CCryptedFile second;
        ASSERT_TRUE(first.Open("data.bin", 0));
        ASSERT_TRUE(second.Open("data.bin", 0));
        first.WriteInt(1);
        second.WriteInt(2);
        EXPECT_TRUE(first.Close());
        EXPECT_TRUE(second.Close());
    }
    // Nothing is left beside the files.
    int nEntries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    {
        ++nEntries;
        EXPECT_TRUE(entry.path().filename() == "game.sav" || entry.path().filename() == "data.bin")
            << entry.path();
    }
    EXPECT_EQ(nEntries, 2);
}
