/*
 * Checks that a net's spell store names that net as its owner, and that an empty store can be
 * saved and loaded again, in both unpacked and packed buffers.
 */
#include "system/battlenet/Halo.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(HaloSpellsTest, TheNetOwnsItsSpellStoreAndSavesIt)
{
    C_Halo net;
    void* pOwner = nullptr;
    int nKind = -1;
    net.GetMagicStore()->GetOwner(pOwner, nKind);
    EXPECT_EQ(pOwner, &net);
    EXPECT_EQ(nKind, C_Halo::MAGIC_OWNER_KIND);

    for (bool bPacked : {false, true})
    {
        CSLMemBuffer out(true, bPacked);
        net.SerializeSpells(out);
        out.Flush();
        const std::vector<BYTE> aBytes(out.GetData(), out.GetData() + out.GetLength());
        EXPECT_FALSE(aBytes.empty());

        C_Halo copy;
        CSLMemBuffer in(false, bPacked);
        in.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
        copy.SerializeSpells(in);
        EXPECT_EQ(copy.GetMagicStore()->GetCount(), 0);
        // Saved bytes are whole, so up to 7 bits of padding may remain; 8 or more would mean
        // unread data.
        EXPECT_EQ(in.GetRemainingBits() < 8, true);
    }
}

} // namespace
