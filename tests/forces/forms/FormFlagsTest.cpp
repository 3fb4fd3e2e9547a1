// A form's flag set: values by key, keys added on first use, and a walk in ascending key order
// whatever order the keys came in (the order a saved form lists them).

#include "system/forces/forms/FormFlags.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>
#include <vector>

// The std::map serves as the reference: it holds one value per key and iterates in ascending
// order, so its contents are what the walk must give.
TEST(FormFlagsTest, WalksKeysInAscendingOrderAndAnswersLikeAMap)
{
    CFormFlags flags;
    std::map<int, bool> expected;
    // Key 5 comes twice, first true and then false, so the ten sets leave nine keys and the later
    // value must win.
    const std::vector<std::pair<int, bool>> aSets = {{40, true}, {-3, false}, {5, true},    {31, true}, {32, false},
                                                     {0, true},  {-100, true}, {5, false}, {17, true}, {1000, true}};
    for (const auto& [nKey, bValue] : aSets)
    {
        flags[nKey] = bValue;
        expected[nKey] = bValue;
    }
    std::vector<std::pair<int, bool>> aWalked;
    flags.ForEach([&](int nKey, bool bValue) { aWalked.emplace_back(nKey, bValue); });
    const std::vector<std::pair<int, bool>> aSorted(expected.begin(), expected.end());
    EXPECT_EQ(aWalked, aSorted);
    EXPECT_EQ(flags.GetCount(), static_cast<int>(expected.size()));

    // Absent neighbours such as -1, 30 and 999 are probed beside the stored keys, and must read
    // false and not be contained.
    for (int nKey : {-100, -3, -1, 0, 1, 5, 17, 30, 31, 32, 40, 999, 1000})
    {
        SCOPED_TRACE(nKey);
        const auto it = expected.find(nKey);
        EXPECT_EQ(flags.Contains(nKey), it != expected.end());
        EXPECT_EQ(flags.Get(nKey), it != expected.end() && it->second);
    }
}

TEST(FormFlagsTest, ReadingThroughTheIndexAddsAFalseKeyAndRemoveAllClearsEverything)
{
    CFormFlags flags;
    EXPECT_FALSE(flags[12]);
    EXPECT_FALSE(flags[-7]);
    EXPECT_EQ(flags.GetCount(), 2);
    // Key 12 is true before the clear, so a value that outlived RemoveAll would show in the reads
    // below.
    flags[12] = true;
    flags[64] = true;
    flags.RemoveAll();
    EXPECT_EQ(flags.GetCount(), 0);
    EXPECT_FALSE(flags.Contains(12));
    EXPECT_FALSE(flags.Get(12));
    EXPECT_FALSE(flags[12]) << "a key added again after the clear starts false";
}

TEST(FormFlagsTest, AnswersLikeAMapOverRandomSetsReadsClearsAndCopies)
{
    // The fixed seed makes a failing round come up again on the next run.
    std::mt19937 random(20261231);
    std::uniform_int_distribution<int> keyOf(-40, 80);
    std::uniform_int_distribution<int> actionOf(0, 99);
    CFormFlags flags;
    std::map<int, bool> expected;
    for (int nRound = 0; nRound < 4000; ++nRound)
    {
        const int nKey = keyOf(random);
        const int nAction = actionOf(random);
        if (nAction < 45)
        {
            // The parity of the action picks the value: 7 stores true, 8 stores false.
            const bool bValue = (nAction & 1) != 0;
            flags[nKey] = bValue;
            expected[nKey] = bValue;
        }
        else if (nAction < 90)
        {
            // This read may add the key as false; expected[nKey] below does the same in the map,
            // keeping both key sets equal.
            const bool bRead = flags[nKey];
            EXPECT_EQ(bRead, expected[nKey]);
        }
        else if (nAction < 93)
        {
            flags.RemoveAll();
            expected.clear();
        }
        else
        {
            // A copy assigned back must leave keys and values unchanged.
            const CFormFlags copy = flags;
            flags = copy;
        }
        // The probes reach one key past each end of the drawn range, so -41 and 81 must stay
        // absent. Get runs before Contains, so a Get that added its key would fail at once.
        for (int nProbe = -41; nProbe <= 81; ++nProbe)
        {
            const auto it = expected.find(nProbe);
            ASSERT_EQ(flags.Get(nProbe), it != expected.end() && it->second) << "round " << nRound << ", key " << nProbe;
            ASSERT_EQ(flags.Contains(nProbe), it != expected.end()) << "round " << nRound << ", key " << nProbe;
        }
    }
}
