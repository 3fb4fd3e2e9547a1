/*
 * Checks the small free helpers for paths, colours, text and float bits against fixed values, and
 * CSyncLock against a real semaphore.
 */
#include "system/foundation/SharedHelpers.h"

#include "system/foundation/SyncLock.h"

#include <gtest/gtest.h>

TEST(SharedHelpersTest, SplitPath)
{
    // The cut comes after the last separator of either kind, which stays with the directory.
    const struct
    {
        const char* pszPath;
        const char* pszDirectory;
        const char* pszFileName;
    } cases[] = {
        {"MAPS\\Mission0.cfg", "MAPS\\", "Mission0.cfg"},
        {"a/b\\c.txt", "a/b\\", "c.txt"},
        {"a\\b/c.txt", "a\\b/", "c.txt"},
        {"c.txt", "", "c.txt"},
        {"dir/", "dir/", ""},
        {"\\", "\\", ""},
        {"", "", ""},
    };
    for (const auto& c : cases)
    {
        // Filled beforehand to show that both outputs are overwritten, even when a part is empty.
        CString sDirectory = "old";
        CString sFileName = "old";
        SplitPath(c.pszPath, sDirectory, sFileName);
        EXPECT_STREQ(sDirectory, c.pszDirectory) << c.pszPath;
        EXPECT_STREQ(sFileName, c.pszFileName) << c.pszPath;
    }
}

TEST(SharedHelpersTest, ModulateColor)
{
    // Each byte is multiplied and divided by 255: 128 x 128 / 255 = 64.25, kept as 64, or 0x40.
    EXPECT_EQ(ModulateColor(0x80808080u, 0x80808080u), 0x40404040u); // 64.25 truncated
    EXPECT_EQ(ModulateColor(0x12345678u, 0u), 0u);
    EXPECT_EQ(ModulateColor(0xFF00FF00u, 0x00FF00FFu), 0u);
    // Each channel apart: 255 x 128 keeps 128, 51 x 204 is 40.8.
    EXPECT_EQ(ModulateColor(0xFF33FF00u, 0x80CCFFFFu), 0x8028FF00u);
    // White must leave every byte value unchanged on either side; rounding slips would show here.
    for (DWORD n = 0; n < 256; ++n)
    {
        const DWORD nColor = n << 24 | (255 - n) << 16 | (n ^ 0x5A) << 8 | n;
        EXPECT_EQ(ModulateColor(nColor, 0xFFFFFFFFu), nColor) << n;
        EXPECT_EQ(ModulateColor(0xFFFFFFFFu, nColor), nColor) << n;
    }
}

TEST(SharedHelpersTest, TextTests)
{
    EXPECT_TRUE(StringEquals("Útok", "Útok"));
    EXPECT_FALSE(StringEquals("Utok", "utok"));
    EXPECT_FALSE(StringEquals("Utok", "Utok "));
    EXPECT_TRUE(ContainsSubstring("Štítová hradba", "hrad"));
    EXPECT_TRUE(ContainsSubstring("Štítová hradba", "tová"));
    EXPECT_FALSE(ContainsSubstring("Štítová hradba", "Hrad"));
    EXPECT_TRUE(ContainsSubstring("abc", ""));
    EXPECT_FALSE(ContainsSubstring(nullptr, "a"));
}

TEST(SharedHelpersTest, FloatToDwordKeepsTheBits)
{
    // The bit pattern is copied, not the number converted, which would give 1.
    EXPECT_EQ(FloatToDword(1.0f), 0x3F800000u);
    EXPECT_EQ(FloatToDword(-2.5f), 0xC0200000u);
    EXPECT_EQ(FloatToDword(0.0f), 0u);
}

TEST(SharedHelpersTest, SyncLockHoldsForItsScope)
{
    CSemaphore semaphore(1, 1);
    {
        CSyncLock lock(&semaphore);
        // The only slot is taken, so a try without waiting fails; it succeeds once the lock's
        // scope has ended.
        EXPECT_FALSE(semaphore.Lock(0));
    }
    EXPECT_TRUE(semaphore.Lock(0));
    semaphore.Unlock();
    // A lock on no semaphore must be constructed and destroyed without trouble.
    CSyncLock none(nullptr);
}
