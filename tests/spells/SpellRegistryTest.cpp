// The prototype registry, the factory by spell ID, the stores each spell goes to, and the
// spell texts.

#include "SpellTestWorld.h"

#include "system/foundation/StringTable.h"
#include "system/spells/SpellRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace
{
// Every spell ID there is a class for.
std::set<unsigned int> AllSpellIds()
{
    // The set has 98 IDs: 17 listed here, then 16 from 20 to 35, 28 from 60 to 87, 20 from 263 to
    // 282, and 17 from 290 to 308. A new spell class needs its ID here, and the 98 in the tests
    // below has to change with it.
    std::set<unsigned int> ids = {10,  144, 145, 211, 213, 214, 215, 216, 217,
                                  218, 219, 220, 221, 222, 260, 261, 262};
    for (unsigned int n = 20; n <= 35; ++n)
        ids.insert(n);
    for (unsigned int n = 60; n <= 87; ++n)
        ids.insert(n);
    for (unsigned int n = 263; n <= 282; ++n)
        ids.insert(n);
    // 294 and 299 are gaps inside this range; the factory test expects null for both.
    for (unsigned int n = 290; n <= 308; ++n)
        if (n != 294 && n != 299)
            ids.insert(n);
    return ids;
}

// The prototype map is global, so whatever one test registers would still be there for the next
// test in the same process.
class SpellRegistryTest : public SpellTestWorld
{
protected:
    void TearDown() override
    {
        // Runs before the base teardown, while gpCore and gpConstArray still point at live
        // objects.
        ReleaseSpellPrototypes();
        SpellTestWorld::TearDown();
    }
};

TEST_F(SpellRegistryTest, FactoryKnowsExactlyTheSpellIds)
{
    const std::set<unsigned int> ids = AllSpellIds();
    // Checks the list itself first, so a mistyped range fails here and not as a puzzling factory
    // error.
    ASSERT_EQ(ids.size(), 98u);
    for (unsigned int nId : ids)
    {
        // The caller owns what the factory returns, hence the unique_ptr. No prototypes are
        // registered in this test, so creation by ID does not depend on the registry.
        std::unique_ptr<CMagic> pSpell(CreateSpellById(nId));
        ASSERT_NE(pSpell, nullptr) << nId;
        EXPECT_EQ(pSpell->GetId(), nId);
        EXPECT_FALSE(pSpell->GetName().IsEmpty()) << nId;
        EXPECT_GE(pSpell->GetActivationKind(), MAGIC_INSTANT) << nId;
        EXPECT_LE(pSpell->GetActivationKind(), MAGIC_PERIODIC_WITH_EVENTS) << nId;
    }
    // Mostly the direct neighbours of the valid ranges, such as 36 and 59 around the gap between
    // 35 and 60, where an off-by-one in the factory would show. The last value is what -1 becomes
    // as an unsigned ID.
    for (unsigned int nId : {0u, 9u, 11u, 36u, 59u, 88u, 143u, 146u, 212u, 223u, 259u, 283u, 289u, 294u, 299u,
                             309u, 999u, 0xFFFFFFFFu})
        EXPECT_EQ(CreateSpellById(nId), nullptr) << nId;
}

TEST_F(SpellRegistryTest, RegistrationHoldsOnePrototypePerId)
{
    // Holds only if earlier tests in the process released their prototypes, which the fixture's
    // TearDown does.
    EXPECT_TRUE(gMagicPrototypes.empty());
    RegisterSpellPrototypes();
    ASSERT_EQ(gMagicPrototypes.size(), 98u);
    // The size alone would not notice a prototype filed under another spell's ID.
    for (const auto& [nId, pPrototype] : gMagicPrototypes)
        EXPECT_EQ(pPrototype->GetId(), nId);
    EXPECT_EQ(FindSpellPrototype(11), nullptr);
    EXPECT_EQ(FindSpellPrototype(10)->GetName(), "FieryArrow");
}

// The old prototypes are freed as they are replaced; LeakSanitizer sees any that are not.
TEST_F(SpellRegistryTest, RegisteringAgainReplacesThePrototypes)
{
    RegisterSpellPrototypes();
    RegisterSpellPrototypes();
    ASSERT_EQ(gMagicPrototypes.size(), 98u);
    EXPECT_EQ(FindSpellPrototype(216)->GetId(), 216u);

    // TearDown releases once more after this, so releasing an already empty registry has to be
    // harmless.
    ReleaseSpellPrototypes();
    EXPECT_TRUE(gMagicPrototypes.empty());
    EXPECT_EQ(FindSpellPrototype(216), nullptr);
}

// The properties each family sets, as the constant table gives them.
TEST_F(SpellRegistryTest, ShellsCarryTheirProperties)
{
    struct SCase
    {
        unsigned int nId;
        const char* pszName;
        int nKind;
        int nTarget;
        bool bSwitchable;
        bool bActive;
    };
    const SCase aCases[] = {
        {10, "FieryArrow", MAGIC_LASTING, 4, true, true},
        {22, "Cleave3", MAGIC_TIMED, 3, false, true},
        {27, "Rage 4", MAGIC_LASTING, 4, false, false},
        {63, "Swift Attack 4", MAGIC_LASTING, 3, false, false},
        {71, "Rally 4", MAGIC_INSTANT, 0, false, true},
        {75, "Warcry 4", MAGIC_TIMED, 5, false, true},
        {221, "Leech", MAGIC_PERIODIC, 4, false, false},
        {261, "Hiding", MAGIC_PERIODIC_WITH_EVENTS, 4, false, false},
        {272, "EreklyeTap 2", MAGIC_LASTING, 1, false, false},
        {293, "Armour 4", MAGIC_LASTING, 4, false, false},
        {301, "Tears of the Blessed Quenlis", MAGIC_INSTANT, 4, false, false},
        {308, "S. Talvek's Blood", MAGIC_LASTING, 4, false, false},
    };
    for (const SCase& c : aCases)
    {
        // A fresh spell per row, so no row can see state left by another.
        std::unique_ptr<CMagic> pSpell(CreateSpellById(c.nId));
        ASSERT_NE(pSpell, nullptr) << c.nId;
        EXPECT_EQ(pSpell->GetName(), c.pszName) << c.nId;
        EXPECT_EQ(pSpell->GetActivationKind(), c.nKind) << c.nId;
        EXPECT_EQ(pSpell->GetTargetType(), c.nTarget) << c.nId;
        EXPECT_EQ(pSpell->IsSwitchable(), c.bSwitchable) << c.nId;
        EXPECT_EQ(pSpell->IsActive(), c.bActive) << c.nId;
        EXPECT_TRUE(pSpell->CostsMana()) << c.nId;
    }

    // Expected values are read from the same table the fixture installs for the spells, so
    // changing a constant's value does not break these checks.
    const CConstArray& k = *gpConstArray;
    std::unique_ptr<CMagic> pCleave4(CreateSpellById(23));
    EXPECT_EQ(pCleave4->GetManaCost(), k.GetInt(ABILITY_CLEAVE_MANACOST));
    // The constant is in seconds and the spell counts milliseconds: 30 in the table would have to
    // read 30000 here.
    EXPECT_EQ(pCleave4->GetCooldown(), k.GetUInt(ABILITY_CLEAVE_COOLDOWN_TIME_SEC) * 1000u);
    // Level 1 has the base duration and each further level adds one step, so level 4 adds three.
    EXPECT_EQ(pCleave4->GetDuration(), k.GetUInt(ABILITY_CLEAVE_DURATION_MSEC) +
                                           3u * k.GetUInt(ABILITY_CLEAVE_UPGRADE_DURATION_MSEC_PER_LEVEL));
    std::unique_ptr<CMagic> pSprint3(CreateSpellById(66));
    // Same rule at level 3: the base plus two steps.
    EXPECT_EQ(pSprint3->GetDuration(), k.GetUInt(SPELL_SPRINT_DURATION_DEFAULT_MILLISEC) +
                                           2u * k.GetUInt(SPELL_SPRINT_DURATION_UPGRADE_PER_LEVEL_MILLISEC));
    std::unique_ptr<CMagic> pHiding(CreateSpellById(261));
    EXPECT_EQ(pHiding->GetPeriod(), k.GetUInt(SPELL_HIDING_INVISIBILITY_REFRESH_TIME_IN_MILLISEC));
    EXPECT_EQ(pHiding->GetDuration(), 0u);
    std::unique_ptr<CMagic> pTactics2(CreateSpellById(29));
    // Level 2, yet the plain constant is expected: this duration has no step per level.
    EXPECT_EQ(pTactics2->GetDuration(), k.GetUInt(ABILITY_MASTERFULTACTICS_DURATION_MSEC));
    EXPECT_EQ(pTactics2->GetManaCost(), k.GetInt(ABILITY_MASTERFULTACTICS_MANACOST));
}

TEST_F(SpellRegistryTest, StoresById)
{
    struct SCase
    {
        unsigned int nId;
        ESpellStore eCast;
        ESpellStore ePassive;
    };
    // SPELL_STORE_NONE as the cast store does not mean an unknown ID: 292 and 301 have it and
    // still name a passive store. Only 11, which has no class, gives none for both.
    const SCase aCases[] = {
        {10, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO},
        {21, SPELL_STORE_HERO, SPELL_STORE_HERO},
        {26, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO_FORM},
        {30, SPELL_STORE_PLAYER, SPELL_STORE_HERO},
        {33, SPELL_STORE_PLAYER, SPELL_STORE_PLAYER},
        {74, SPELL_STORE_EACH_ENEMY_PLAYER, SPELL_STORE_HERO},
        {292, SPELL_STORE_NONE, SPELL_STORE_HERO},
        {301, SPELL_STORE_NONE, SPELL_STORE_HERO},
        {302, SPELL_STORE_TARGET_FORM, SPELL_STORE_HERO},
        {11, SPELL_STORE_NONE, SPELL_STORE_NONE},
    };
    for (const SCase& c : aCases)
    {
        EXPECT_EQ(GetSpellCastStore(c.nId), c.eCast) << c.nId;
        EXPECT_EQ(GetSpellPassiveStore(c.nId), c.ePassive) << c.nId;
    }
}

TEST_F(SpellRegistryTest, TextsByKind)
{
    EXPECT_EQ(GetSpellText(10, 2), "Zápalné šípy");
    // A kind outside 0 to 2 falls back to the text of kind 2; -3 below does the same.
    EXPECT_EQ(GetSpellText(10, 7), GetSpellText(10, 2));
    EXPECT_EQ(GetSpellText(10, 0), LoadDllString(378));
    EXPECT_EQ(GetSpellText(216, 2), "Mířená střelba");
    EXPECT_EQ(GetSpellText(216, 1), LoadDllString(816));
    EXPECT_EQ(GetSpellText(261, 2), "Skrývání v divočině");
    // A spell may lack one text and have another: 211 is empty for kind 1 but has a name.
    EXPECT_TRUE(GetSpellText(211, 1).IsEmpty());
    EXPECT_EQ(GetSpellText(211, -3), "Drtivá hradba");
    // 20 has a class but no texts, and 999 has no class; both give empty strings, so an empty text
    // cannot tell them apart.
    for (int nKind : {0, 1, 2, 7})
    {
        EXPECT_TRUE(GetSpellText(20, nKind).IsEmpty()) << nKind;
        EXPECT_TRUE(GetSpellText(999, nKind).IsEmpty()) << nKind;
    }
    EXPECT_EQ(GetSpellName(145), "Zdrcující zteč");
    EXPECT_EQ(GetSpellShortDescription(145), LoadDllString(785));
}
} // namespace
