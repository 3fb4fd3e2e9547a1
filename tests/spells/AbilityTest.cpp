// Hero abilities: defaults, levels, the prototypes by type, equality and the stream form.

#include "system/spells/Ability.h"
#include "system/core/Core.h"

#include <gtest/gtest.h>

namespace
{
// Builds hero abilities by type and checks their levels, spell IDs, equality and stream form
// against fixed numbers. The prototypes are set up before each test, and Of turns a type number
// into an ability of its own that the test may change. Level and type together choose the current
// spell, so most tests set a level and read the spell ID back. The stream tests write into one
// buffer, flush it and load its bytes through a second.
class AbilityTest : public ::testing::Test
{
protected:
    void SetUp() override { SetUpAbilityPrototypes(); }

    // Returned by value, so a test can change the level or spells of one result while another of
    // the same type stays as built.
    static CAbility Of(int nType)
    {
        CAbility ability;
        CreateAbilityById(ability, nType);
        return ability;
    }
};

TEST_F(AbilityTest, NewAbilityHasTheDefaults)
{
    const CAbility ability;
    EXPECT_EQ(ability.GetLevel(), 1);
    EXPECT_EQ(ability.GetMaxLevel(), 4);
    EXPECT_EQ(ability.GetKind(), 3);
    EXPECT_EQ(ability.GetTypeId(), 0u);
    EXPECT_FALSE(ability.IsEnabled());
    EXPECT_TRUE(ability.GetAIFlag());
    EXPECT_EQ(ability.m_LevelSpells.GetCount(), 0);
    EXPECT_EQ(ability.GetCurrentSpellId(), 0u);
}

TEST_F(AbilityTest, SetLevelTakesOneToFourOnly)
{
    CAbility ability;
    ability.SetLevel(2);
    // Starting from level 2 tells ignoring apart from clamping: a clamp would give 1 for 0 and 4
    // for 5 or 255.
    for (BYTE nBad : {BYTE(0), BYTE(5), BYTE(255)})
    {
        ability.SetLevel(nBad);
        EXPECT_EQ(ability.GetLevel(), 2) << int(nBad);
    }
    ability.SetLevel(4);
    EXPECT_EQ(ability.GetLevel(), 4);
}

TEST_F(AbilityTest, CurrentSpellFollowsTheLevel)
{
    struct SCase
    {
        int nType;
        BYTE nLevel;
        unsigned int nSpell;
    };
    // Type 5 maps levels 1 to 4 to spells 20 to 23. Types 4 and 43 have a spell at level 1 but
    // give 0 at level 2, and type 30 gives 0 at both ends.
    const SCase aCases[] = {
        {5, 1, 20},   {5, 3, 22}, {5, 4, 23},   {30, 1, 0},   {30, 4, 0},   {4, 1, 262}, {4, 2, 0},
        {18, 2, 268}, {9, 4, 63}, {27, 1, 300}, {28, 1, 301}, {43, 1, 308}, {43, 2, 0},
    };
    for (const SCase& c : aCases)
    {
        CAbility ability = Of(c.nType);
        ability.SetLevel(c.nLevel);
        EXPECT_EQ(ability.GetCurrentSpellId(), c.nSpell) << c.nType << " at " << int(c.nLevel);
    }
}

TEST_F(AbilityTest, PrototypesByType)
{
    const CAbility heavyCavalry = Of(18);
    EXPECT_TRUE(Of(2) == heavyCavalry);
    EXPECT_EQ(heavyCavalry.GetTypeId(), 18u);
    EXPECT_TRUE(heavyCavalry.IsEnabled());
    EXPECT_EQ(heavyCavalry.GetKind(), 1);
    ASSERT_EQ(heavyCavalry.m_LevelSpells.GetCount(), 4);
    // Level n holds spell 266 + n, so 267 at level 1 and 270 at level 4.
    for (BYTE nLevel = 1; nLevel <= 4; ++nLevel)
        EXPECT_EQ(heavyCavalry.m_LevelSpells.Find(nLevel)->second, 266u + nLevel);

    // Types without a prototype of their own get cleave.
    for (int nType : {22, 23, 26, 29, 45, 99, -1})
    {
        const CAbility ability = Of(nType);
        EXPECT_EQ(ability.GetTypeId(), 5u) << nType;
        EXPECT_TRUE(ability == Of(5)) << nType;
    }
    // Types 1 and 3 keep type id 0; 9 and 10 are of kind 2.
    EXPECT_EQ(Of(1).GetTypeId(), 0u);
    EXPECT_EQ(Of(3).GetTypeId(), 0u);
    EXPECT_EQ(Of(9).GetKind(), 2);
    EXPECT_EQ(Of(10).GetKind(), 2);
    EXPECT_FALSE(Of(10).IsEnabled());
    EXPECT_EQ(Of(36).GetTypeId(), 36u);
    EXPECT_EQ(Of(44).GetTypeId(), 44u);
}

TEST_F(AbilityTest, EqualityLooksAtLevelAndSpells)
{
    CAbility a = Of(6);
    CAbility b = Of(6);
    EXPECT_TRUE(a == b);
    b.SetLevel(2);
    EXPECT_FALSE(a == b);
    // Back to level 1, so that the changed spell is the only difference left.
    b.SetLevel(1);
    b.m_LevelSpells[4] = 99;
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(Of(7) == Of(8));
}

TEST_F(AbilityTest, PrototypeListWalksTypeEighteenTwice)
{
    // Stops here on a wrong count, because fixed positions are read below.
    ASSERT_EQ(gAbilityPrototypeList.GetCount(), 45);
    int nHeavyCavalry = 0;
    for (const CAbility* pAbility : gAbilityPrototypeList)
        nHeavyCavalry += pAbility->GetTypeId() == 18 ? 1 : 0;
    EXPECT_EQ(nHeavyCavalry, 2);
    EXPECT_EQ(gAbilityPrototypeList[2]->GetTypeId(), 18u);
    EXPECT_EQ(gAbilityPrototypeList[4]->GetTypeId(), 30u);
    // A position is not a type number: place 17 holds type 5.
    EXPECT_EQ(gAbilityPrototypeList[17]->GetTypeId(), 5u);
    // The first whose current spell is a given ID is the one the AI finds.
    unsigned int nFoundType = 0;
    for (const CAbility* pAbility : gAbilityPrototypeList)
        if (pAbility->GetCurrentSpellId() == 267)
        {
            nFoundType = pAbility->GetTypeId();
            break;
        }
    EXPECT_EQ(nFoundType, 18u);
    // Built again, the list is the same.
    SetUpAbilityPrototypes();
    // SetUp has already built the list once, so a second build that appended would give 90.
    EXPECT_EQ(gAbilityPrototypeList.GetCount(), 45);
}

TEST_F(AbilityTest, StreamFormRoundTrips)
{
    // Level 3 and a cleared AI flag differ from the defaults 1 and true, so a load that skipped
    // the level could not pass.
    CAbility original = Of(13);
    original.SetLevel(3);
    original.m_bAIFlag = false;
    CSLMemBuffer out(true, false);
    original.Serialize(out);
    out.Flush();
    ASSERT_TRUE(out.Succeeded());

    CSLMemBuffer in(false, false);
    in.SetData(out.GetData(), out.GetLength());
    // Loading over another type shows that the stream replaces what the ability held before.
    CAbility loaded = Of(30);
    loaded.Serialize(in);
    EXPECT_TRUE(loaded == original);
    EXPECT_EQ(loaded.GetCurrentSpellId(), 74u);
    // Nothing left over means that the load reads exactly as much as the save wrote.
    EXPECT_EQ(in.GetRemainingBits(), 0u);
}

TEST_F(AbilityTest, OldSaveKeepsTheDefaultKind)
{
    CSLMemBuffer out(true, false);
    CAbility original = Of(5); // kind 1
    original.Serialize(out);
    out.Flush();

    CCore core;
    core.SetSaveVersion(20);
    // The core is set for the load only, and cleared again before the local object goes out of
    // scope.
    gpCore = &core;
    CSLMemBuffer in(false, false);
    in.SetData(out.GetData(), out.GetLength());
    CAbility loaded;
    loaded.Serialize(in);
    gpCore = nullptr;
    // The saved ability is of kind 1, so 3 shows that the load left the default alone while the
    // type and spells came through.
    EXPECT_EQ(loaded.GetKind(), 3);
    EXPECT_EQ(loaded.GetTypeId(), 5u);
    EXPECT_EQ(loaded.m_LevelSpells.GetCount(), 4);
}
} // namespace
