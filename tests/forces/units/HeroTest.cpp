// Heroes: experience, levels, grades and ranks, artifacts and ability lists, and the hero's
// save with its version rules.

#include "UnitTestSupport.h"

#include "system/campaign/strategy/Bride.h"
#include "system/campaign/strategy/Ruler.h"
#include "system/campaign/strategy/StrategyCore.h"
#include "system/forces/units/Hero.h"
#include "system/forces/units/WeaponFields.h"

#include <cstdint>
#include <vector>

// Drives CHero through experience, artifacts, abilities and saving, checking exact numbers at the
// edges where a result changes. The fixture builds the artifact registry and ability prototypes
// before each test, and Equip gives a hero the fixed stats from which the growth figures are
// worked out. For saves, StoreHero and LoadHero run the same Serialize in opposite directions,
// under the save version set on the shared battle core. Registry artifacts are shared too, so a
// hero must give them up before a loaded copy can hold them.
class HeroTest : public UnitBattleTest
{
protected:
    void SetUp() override
    {
        UnitBattleTest::SetUp();
        CreateArtifactRegistry();
        SetUpAbilityPrototypes();
    }
    // Undoes the set-up in reverse: the registry goes first, while what the base class prepared
    // still stands.
    void TearDown() override
    {
        ReleaseArtifactRegistry();
        UnitBattleTest::TearDown();
    }

    // A hero of 100 hit points with two weapons, its growth values taken.
    static void Equip(CHero& hero)
    {
        hero.m_Properties.m_nHitPoints = 100;
        hero.m_BaseProperties.m_nHitPoints = 100;
        hero.m_Properties.m_nDefence = 20;
        hero.m_Properties.m_nMana = 200;
        const SWeaponDesc sword(40, 1, 30, 1, 1.5f, 10, 0, 60, WEAPON_KIND_MELEE, 25);
        const SWeaponDesc bow(30, 2, 10, 1, 3.0f, 900, 20, 70, WEAPON_KIND_BOW, 15);
        hero.SetWeapon(0, new SWeaponDesc(sword));
        hero.SetWeapon(1, new SWeaponDesc(bow));
        // Must come last: level growth starts from the stats and weapons as they are at this call,
        // so anything set later would not count in the expected figures.
        hero.StoreStatBaselines();
    }
};

TEST_F(HeroTest, FirstLevelAtTwentyThousand)
{
    CHero hero(*GetUnitTypeProperties(13));
    Equip(hero);
    hero.SetXP(19999);
    EXPECT_EQ(hero.GetLevel(), 1);
    EXPECT_EQ(hero.GetAbilityPoints(), 0);

    // With no ruler set, exactly one point is added, which takes 19999 to the 20000 where level 2
    // begins.
    hero.AddXP(1);
    EXPECT_EQ(hero.GetLevel(), 2);
    EXPECT_EQ(hero.GetAbilityPoints(), 1);
    // 100 x 1.05 in single precision is just below 105.
    EXPECT_EQ(hero.m_Properties.m_nHitPoints, 104);
    EXPECT_EQ(hero.m_BaseProperties.m_nHitPoints, 104);
    // Fractions are cut, but 20 x 1.05f rounds to exactly 21 in single precision, so defence loses
    // nothing here while hit points lose one.
    EXPECT_EQ(hero.m_Properties.m_nDefence, 21);
    EXPECT_EQ(hero.m_BaseProperties.m_nMana, 209); // 200 x 1.05f is 209.99998
    EXPECT_EQ(WeaponAttack(*hero.GetWeapon(0)), 42);
    // 70 grows by five percent to 73.5 and is cut to 73.
    EXPECT_EQ(WeaponAccuracy(*hero.GetWeapon(1)), 73);
    // The resistance grows from the weapons' own value instead of falling to nothing.
    EXPECT_EQ(WeaponResistance(*hero.GetWeapon(0)), 26);
    EXPECT_EQ(hero.GetGrade(), 0);
}

TEST_F(HeroTest, SeveralLevelsAtOnceAndGrades)
{
    CHero hero(*GetUnitTypeProperties(13));
    Equip(hero);
    // The rows sit on either side of a threshold. The limits fit 10000 x level x (level - 1):
    // level 5 gives 200000 and level 10 gives 900000, and the grade rises at those same two
    // levels.
    struct
    {
        int nXP;
        int nLevel;
        int nGrade;
    } steps[] = {{199999, 4, 0}, {200000, 5, 1}, {899999, 9, 1}, {900000, 10, 2}};
    for (const auto& step : steps)
    {
        // One hero goes through all the rows, so ability points add up over the jumps: three for
        // levels 1 to 4, then one, four and one, which makes nine at level 10.
        hero.SetXP(step.nXP);
        EXPECT_EQ(hero.GetLevel(), step.nLevel) << step.nXP;
        EXPECT_EQ(hero.GetGrade(), step.nGrade) << step.nXP;
        EXPECT_EQ(hero.GetAbilityPoints(), step.nLevel - 1) << step.nXP;
    }
}

TEST_F(HeroTest, RankFollowsExperienceAndTheRulersBonus)
{
    struct
    {
        int nXP;
        int nRank;
    } cases[] = {{0, 0}, {99, 0}, {100, 1}, {299, 1}, {300, 2}, {1000, 4}, {5499, 9}, {5500, 10}, {19999, 10}};
    for (const auto& c : cases)
    {
        // A new hero for each row, since AddXP adds to what is there and the rank must come from
        // this amount alone.
        CHero hero(*GetUnitTypeProperties(13));
        // AddXP returns the rank reached; the next line checks that the same rank is also stored
        // in the properties.
        EXPECT_EQ(hero.AddXP(c.nXP), c.nRank) << c.nXP;
        EXPECT_EQ(static_cast<int>(hero.m_Properties.m_nRank), c.nRank);
    }
    CRuler ruler(7, 50);
    CHero hero(*GetUnitTypeProperties(13));
    hero.SetRuler(&ruler);
    // The ruler's 50 turns these 100 points into 150, and both the total and the battle experience
    // take the raised amount.
    hero.AddXP(100);
    EXPECT_EQ(hero.GetXP(), 150);
    EXPECT_EQ(hero.GetBattleXP(), 150);
}

TEST_F(HeroTest, HugeExperienceStaysInsideTheIntRange)
{
    CHero hero(*GetUnitTypeProperties(13));
    Equip(hero);
    hero.SetXP(INT32_MAX);
    EXPECT_GT(hero.GetLevel(), 400);
    EXPECT_EQ(hero.GetGrade(), CHero::MAX_GRADE);
    // Five percent a level over more than 400 levels multiplies by about 300 million, so 100 hit
    // points would pass the int range; the value must stop at the top, not wrap to a negative.
    EXPECT_EQ(hero.m_Properties.m_nHitPoints, INT32_MAX);
    EXPECT_EQ(WeaponAttack(*hero.GetWeapon(0)), INT32_MAX);
    // More on top of the top stops there.
    hero.AddXP(INT32_MAX);
    EXPECT_EQ(hero.GetXP(), INT32_MAX);
}

TEST_F(HeroTest, ArtifactSlotsAndLists)
{
    CHero hero(*GetUnitTypeProperties(13));
    // Both rings are of kind 2, which goes to slot 0, so the second finds it taken. Kind 3 goes to
    // slot 1.
    CArtifact ring(900, 2, 0, 0);
    CArtifact otherRing(901, 2, 0, 0);
    CArtifact* pAxe = FindArtifactById(0);     // kind 3
    CArtifact* pAmulet = FindArtifactById(1);  // kind 1: no slot takes it
    CArtifact* pQuest = FindArtifactById(49);  // kind 4
    ASSERT_TRUE(pAxe && pAmulet && pQuest);

    EXPECT_TRUE(hero.AddArtifact(&ring));
    EXPECT_FALSE(hero.AddArtifact(&otherRing)) << "slot taken";
    EXPECT_FALSE(hero.AddArtifact(pAmulet));
    EXPECT_FALSE(hero.AddArtifact(nullptr));
    // Carrying also equips where a slot takes the kind: the axe ends up in slot 1 with the hero as
    // its holder, while the amulet is only listed.
    EXPECT_TRUE(hero.AddCarriedArtifact(pAxe));
    EXPECT_TRUE(hero.AddCarriedArtifact(pAmulet)) << "carried even where no slot takes it";
    EXPECT_FALSE(hero.AddCarriedArtifact(nullptr));
    EXPECT_EQ(hero.GetEquipped(0), &ring);
    EXPECT_EQ(hero.GetEquipped(1), pAxe);
    EXPECT_EQ(hero.GetEquipped(2), nullptr);
    EXPECT_EQ(pAxe->GetHolder(), &hero);
    EXPECT_NE(pAmulet->GetHolder(), &hero);
    // Three artifacts were accepted but two are counted: the ring went in through AddArtifact,
    // which fills a slot without adding to the carried list.
    EXPECT_EQ(hero.GetArtifactCount(), 2);
    EXPECT_EQ(hero.GetArtifact(1), pAmulet);
    EXPECT_EQ(hero.GetArtifact(2), nullptr);
    EXPECT_EQ(hero.GetArtifact(-1), nullptr);

    CAbility first;
    CreateAbilityById(first, 4);
    CAbility second;
    CreateAbilityById(second, 5);
    EXPECT_EQ(hero.AddPassive(first), 0);
    EXPECT_EQ(hero.AddPassive(second), 1);
    // AddPassive returns the new entry's index, or -1 when the ability is already in the list.
    EXPECT_EQ(hero.AddPassive(first), -1);
    first.SetLevel(3);
    hero.AddAbility(first);
    EXPECT_EQ(hero.GetAbilityLevel(first.GetTypeId()), 3);
    EXPECT_EQ(hero.GetAbilityLevel(999), 0);
    hero.AddSpell(second);
    ASSERT_NE(hero.FindSpell(second.GetTypeId()), nullptr);
    hero.RemoveSpell(second.GetTypeId());
    EXPECT_EQ(hero.FindSpell(second.GetTypeId()), nullptr);
    // A level 1 hero has no points, so taking one must leave zero; a count gone to -1 would also
    // show as 0 after the next give.
    hero.TakeAbilityPoint();
    EXPECT_EQ(hero.GetAbilityPoints(), 0);
    hero.GiveAbilityPoint();
    EXPECT_EQ(hero.GetAbilityPoints(), 1);
}

namespace
{
// The buffer's first argument chooses the direction: true stores, false loads. Flush has to come
// before the data is read, and the bytes are copied out because the buffer ends with this
// function.
std::vector<BYTE> StoreHero(CHero& hero)
{
    CSLMemBuffer buffer(true, true);
    hero.Serialize(buffer);
    buffer.Flush();
    return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

// Serialize throws a CString when the record is broken, and it passes through to the caller.
void LoadHero(CHero& hero, const std::vector<BYTE>& aBytes)
{
    CSLMemBuffer buffer(false, true);
    buffer.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
    hero.Serialize(buffer);
}
} // namespace

TEST_F(HeroTest, SaveRoundTripAndVersionRules)
{
    CRuler ruler(12, 10);
    // Each flag says whether a record of that version brings the field back. The rows narrow down
    // where a field enters: the bride after 83 and by 98, the word between 98 and 99, the int
    // after 99 and by 134.
    struct
    {
        int nVersion;
        bool bBride;
        bool bBytes;
        bool bCarried;
        bool bWord3;
        bool bInt8;
    } cases[] = {{21, false, true, true, false, false}, {23, false, true, true, false, false},
                 {83, false, true, true, false, false}, {98, true, true, true, false, false},
                 {99, true, true, true, true, false},   {134, true, true, true, true, true},
                 {186, true, true, true, true, true},   {187, true, true, true, true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nVersion);
        // Set before storing and left alone until the load, so both directions follow the same
        // version's layout.
        m_pCore->SetSaveVersion(c.nVersion);
        CHero hero(*GetUnitTypeProperties(13));
        Equip(hero);
        hero.SetXP(70000);
        // The ruler is set after the experience, and the total stays at the plain 70000 checked
        // below.
        hero.SetRuler(&ruler);
        hero.SetBride(new CBride());
        hero.AddCarriedArtifact(FindArtifactById(0));
        hero.AddCarriedArtifact(FindArtifactById(49));
        CAbility ability;
        CreateAbilityById(ability, 6);
        hero.AddSpell(ability);
        hero.AddPassive(ability);
        hero.GetAbilityIds().Add(17);
        hero.m_anStoredInts[7] = 88;
        hero.m_anStoredWords[2] = 9;
        hero.m_anStoredBytes[3] = 4;
        hero.m_sStoredText = "campaign";
        const std::vector<BYTE> aBytes = StoreHero(hero);
        // The registry's artifacts are held by one hero at a time.
        hero.RemoveArtifact(FindArtifactById(0));
        hero.RemoveArtifact(FindArtifactById(49));

        // Starts as a default hero, so the values checked below cannot come from Equip or the
        // setters above.
        CHero copy;
        // Caught here so that a failed load reports the text it threw.
        try
        {
            LoadHero(copy, aBytes);
        }
        catch (const CString& sText)
        {
            FAIL() << static_cast<const char*>(sText);
        }
        EXPECT_EQ(copy.GetLevel(), 3);
        EXPECT_EQ(copy.GetAbilityPoints(), 2);
        EXPECT_EQ(copy.GetXP(), 70000);
        EXPECT_EQ(copy.GetGrowth()[CHero::GROWTH_HIT_POINTS], hero.GetGrowth()[CHero::GROWTH_HIT_POINTS]);
        EXPECT_EQ(copy.GetSpellCount(), 1);
        EXPECT_EQ(copy.GetPassiveCount(), 1);
        EXPECT_TRUE(copy.HasAbility(17));
        EXPECT_EQ(copy.m_sStoredText, CString("campaign"));
        EXPECT_EQ(copy.GetRuler(), nullptr) << "no ruler exists for the stored id to name";
        EXPECT_EQ(copy.GetEquipped(2), FindArtifactById(49)) << "equipped slots come back from the registry";
        EXPECT_EQ(copy.GetBride() != nullptr, c.bBride);
        if (copy.GetBride())
        {
            EXPECT_EQ(copy.GetBride()->GetHero(), &copy);
        }
        EXPECT_EQ(copy.m_anStoredBytes[3], c.bBytes ? 4 : 0);
        EXPECT_EQ(copy.GetArtifactCount(), c.bCarried ? 2 : 0);
        // Without the word in the record the copy ends with 6, not 0 and not the 9 of the stored
        // hero.
        EXPECT_EQ(copy.m_anStoredWords[2], c.bWord3 ? 9u : 6u);
        EXPECT_EQ(copy.m_anStoredInts[7], c.bInt8 ? 88 : 0);
    }
}

TEST_F(HeroTest, BrideInTheHerosRecord)
{
    m_pCore->SetSaveVersion(187);
    CHero hero(*GetUnitTypeProperties(13));
    auto* pBride = new CBride();
    pBride->SetTexts("Ilona", "of the lake");
    pBride->SetValue(12);
    pBride->GetAbilities().Add(3);
    pBride->GetAbilities().Add(9);
    hero.SetBride(pBride);
    EXPECT_EQ(pBride->GetHero(), &hero);
    const std::vector<BYTE> aBytes = StoreHero(hero);

    CHero copy;
    LoadHero(copy, aBytes);
    CBride* pLoaded = copy.GetBride();
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetHero(), &copy);
    EXPECT_EQ(pLoaded->GetFirstText(), CString("Ilona"));
    EXPECT_EQ(pLoaded->GetSecondText(), CString("of the lake"));
    EXPECT_EQ(pLoaded->GetValue(), 12);
    EXPECT_EQ(pLoaded->GetKindValue(), 11u);
    ASSERT_EQ(pLoaded->GetAbilities().GetCount(), 2);
    EXPECT_EQ(pLoaded->GetAbilities()[1], 9u);
    // Storing the loaded copy again must give the same bytes, which also covers fields not checked
    // one by one.
    EXPECT_EQ(StoreHero(copy), aBytes);

    // A bride links only to the hero whose bride she is.
    CBride stranger;
    // The copy already has the loaded bride, so this link is refused and the stranger's hero stays
    // null.
    stranger.LinkToHero(&copy);
    EXPECT_EQ(stranger.GetHero(), nullptr);
    stranger.LinkToHero(nullptr);
    EXPECT_EQ(stranger.GetHero(), nullptr);
}

TEST_F(HeroTest, LevelUpPostsNoStrategicNotice)
{
    CStrategyCore core;
    // A strategy core has to be present, or a count of zero notices would prove nothing.
    gpStrategyCore = &core;
    CHero hero(*GetUnitTypeProperties(13));
    Equip(hero);
    hero.SetXP(70000);
    // Cleared before the local core goes out of scope, so the global never points at a dead object
    // during teardown.
    gpStrategyCore = nullptr;
    EXPECT_EQ(hero.GetLevel(), 3);
    EXPECT_EQ(core.GetInfoPanelCount(), 0);
}

TEST_F(HeroTest, BrokenHeroSavesNameTheHero)
{
    CHero hero(*GetUnitTypeProperties(13));
    hero.m_nUnitIndex = 0;
    std::vector<BYTE> aBytes = StoreHero(hero);
    CHero probe;
    // Cut just before the closing marker: the text carries the marker's line and the unit.
    aBytes.resize(aBytes.size() - 2);
    try
    {
        LoadHero(probe, aBytes);
        // Reached only if the load returns normally; without it, a short record accepted in
        // silence would pass the test.
        ADD_FAILURE() << "a short hero loads";
    }
    catch (const CString& sText)
    {
        EXPECT_EQ(sText, CString("Hero::438 (UnitIndex: 0)")) << static_cast<const char*>(sText);
    }
}
