// The state hash: FNV-1a over bytes from the offset the saves have always used, and an int's
// bytes taken from the lowest.

#include "system/foundation/stream/Fnv1a.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Logged state hashes are compared across builds and kept: these values must never move.
TEST(Fnv1a, GivesTheValuesItAlwaysGave)
{
    const std::pair<const char*, std::uint64_t> cases[] = {
        {"", 1469598103934665603ull},
        {"a", 4953267810257967366ull},
        {"foobar", 9870438755804841970ull},
    };
    for (const auto& [pszText, nExpected] : cases)
    {
        CFnv1a hash;
        hash.Add(pszText, std::strlen(pszText));
        EXPECT_EQ(hash.Get(), nExpected) << pszText;
    }
}

TEST(Fnv1a, AnIntIsItsEightBytesFromTheLowest)
{
    CFnv1a byInt;
    byInt.AddInt64(-2);
    const unsigned char abBytes[8] = {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    CFnv1a byBytes;
    byBytes.Add(abBytes, sizeof(abBytes));
    EXPECT_EQ(byInt.Get(), byBytes.Get());
}
} // namespace
