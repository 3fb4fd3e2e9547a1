/*
 * Checks that the index records default to none, read their positions from an object and its
 * owners, order by player first and store one integer per field. The makers are templates, so
 * small fake structs with the getters they call are enough, and no real player or form is needed.
 */
#include "system/foundation/stream/IndexRecords.h"

#include <gtest/gtest.h>

namespace
{
// The least of a player, form and unit that the makers read.
struct SFakePlayer
{
    int nIndex;
    int GetIndex() const { return nIndex; }
};
struct SFakeForm
{
    int nIndex;
    const SFakePlayer* pPlayer;
    int GetIndex() const { return nIndex; }
    const SFakePlayer* GetPlayer() const { return pPlayer; }
};
struct SFakeUnit
{
    int nIndex;
    const SFakeForm* pForm;
    int GetIndex() const { return nIndex; }
    const SFakeForm* GetForm() const { return pForm; }
};
// The owner is a WORD, where none is 0xFFFF and not -1.
struct SFakeGroup
{
    int nNumber;
    WORD nOwner;
    int GetNumber() const { return nNumber; }
    WORD GetStrategicOwnerId() const { return nOwner; }
};
} // namespace

TEST(IndexRecords, DefaultsAndMakersOfNullAreNone)
{
    // The type is spelled out because nullptr gives the template nothing to deduce it from.
    EXPECT_EQ(MakeFormPlayerIndex<SFakeForm>(nullptr), SFormPlayerIndex(-1, -1));
    EXPECT_EQ(MakeArmyPlayerIndex<SFakeForm>(nullptr), SArmyPlayerIndex(-1, -1));
    EXPECT_EQ(MakeUnitFormPlayerIndex<SFakeUnit>(nullptr), SUnitFormPlayerIndex(-1, -1, -1));
    EXPECT_EQ(MakeSeregOwnerIndex<SFakeGroup>(nullptr), SSeregOwnerIndex(-1, 0xFFFF));
    EXPECT_EQ(SSeregOwnerIndex().m_nOwner, 0xFFFF);
}

TEST(IndexRecords, MakersReadThePositionsOfObjectAndOwners)
{
    const SFakePlayer player{1};
    const SFakeForm form{4, &player};
    // The maker follows the pointers from unit to form to player, giving 7, 4, 1.
    const SFakeUnit unit{7, &form};
    const SFakeGroup group{12, 3};
    EXPECT_EQ(MakeFormPlayerIndex(&form), SFormPlayerIndex(4, 1));
    EXPECT_EQ(MakeUnitFormPlayerIndex(&unit), SUnitFormPlayerIndex(7, 4, 1));
    EXPECT_EQ(MakeSeregOwnerIndex(&group), SSeregOwnerIndex(12, 3));

    AArray<const SFakeForm*> aForms;
    aForms.Add(&form);
    aForms.Add(nullptr);
    aForms.Add(&form);
    const AArray<SFormPlayerIndex> aIndices = MakeFormPlayerIndexArray(aForms);
    ASSERT_EQ(aIndices.GetCount(), 3);
    // A null form keeps its place as a none record, so the positions in both arrays still match.
    EXPECT_EQ(aIndices[1], SFormPlayerIndex());
    EXPECT_FALSE(aIndices.IsSorted());
}

TEST(IndexRecords, OrderIsPlayerFirst)
{
    const SFormPlayerIndex a(5, 0), b(3, 1);
    // Player 0 comes before player 1 although form 5 is above form 3.
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_TRUE(SUnitFormPlayerIndex(9, 1, 0) < SUnitFormPlayerIndex(0, 2, 0));
    // Player and form are equal here, so the unit decides.
    EXPECT_TRUE(SUnitFormPlayerIndex(1, 2, 0) < SUnitFormPlayerIndex(2, 2, 0));
    EXPECT_FALSE(SArmyPlayerIndex(1, 1) < SArmyPlayerIndex(1, 1));
}

TEST(IndexRecords, StreamFormIsOneIntPerField)
{
    CSLMemBuffer packed(true, true);
    SFormPlayerIndex none;
    none.Serialize(packed);
    packed.Flush();
    EXPECT_EQ(packed.GetLength(), 3u); // two packed -1 values of 12 bits each

    CSLMemBuffer out(true, false);
    SUnitFormPlayerIndex(1, -2, 3).Serialize(out);
    SSeregOwnerIndex(-7, 0xFFFF).Serialize(out);
    out.Flush();
    // Five fields of four bytes; the WORD owner is stored as a full integer as well.
    EXPECT_EQ(out.GetLength(), 20u);

    CSLMemBuffer in(false, false);
    in.SetData(out.GetData(), out.GetLength());
    SUnitFormPlayerIndex unit;
    SSeregOwnerIndex group;
    unit.Serialize(in);
    group.Serialize(in);
    EXPECT_EQ(unit, SUnitFormPlayerIndex(1, -2, 3));
    // The owner value 0xFFFF comes back as itself, not as -1.
    EXPECT_EQ(group, SSeregOwnerIndex(-7, 0xFFFF));
}
