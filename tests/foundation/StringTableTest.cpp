/*
 * Looks up texts by number with LoadDllString, checking accented texts and that numbers without a
 * text give an empty one.
 */
#include "system/foundation/StringTable.h"

#include <gtest/gtest.h>

TEST(StringTableTest, LoadsTextsByNumber)
{
    EXPECT_STREQ(LoadDllString(107), "Útok");
    EXPECT_STREQ(LoadDllString(1016), "Rozptýlený oddíl");
    EXPECT_STREQ(LoadDllString(2917), "Udržovat si odstup - liší se podle oddílu");
}

TEST(StringTableTest, MissingNumbersGiveAnEmptyText)
{
    for (UINT nID : {0u, 105u, 3471u, 0xFFFFFFFFu})
        EXPECT_TRUE(LoadDllString(nID).IsEmpty()) << nID;
}
