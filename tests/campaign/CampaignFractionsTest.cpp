// The four fractions: influence changes and what their thresholds give and take, the values
// they change, the missions they offer, the rewards of a turn, their texts and their records
// of older saves.

#include "tests/campaign/CampaignFixture.h"

#include "system/campaign/fractions/Fraction.h"
#include "system/campaign/objectives/Objective.h"
#include "system/core/RuleHelpers.h"
#include "system/foundation/StringTable.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/NoticeHandler.h"
#include "system/gamedata/UnitTemplates.h"

#include <map>
#include <vector>

namespace
{
constexpr int ARCHERS = 2;
constexpr int HADREL = 26;

using CampaignFractions = CCampaignFixture;

// The fraction belongs to the current manager, so a reference taken here is no longer valid once a
// test replaces the manager and has to be fetched again.
CFraction& Fraction(int nIndex)
{
    return *gpMissionManager->GetFraction(nIndex);
}

// Keeps the order of the pool, so a test can also check which recruits were added first.
std::vector<int> PoolTypes()
{
    std::vector<int> aTypes;
    for (int i = 0; i < gpMissionManager->GetUnitPoolCount(); ++i)
        aTypes.push_back(static_cast<int>(
            gpMissionManager->GetUnitPoolEntry(i)->GetFormMapData().m_pUnitProperties->m_eType));
    return aTypes;
}

// Gives null when the pool has no entry of the type, which is how the tests see that recruits have
// gone.
CUnitPoolData* PoolEntry(int nType)
{
    return gpMissionManager->FindPoolEntryOfType(nType);
}

// The player's first form, whose ceilings the pool's new entries take.
CFormData* CreateFirstForm(int nMaxWeaponry, int nMaxArmour, CHero* pCaptain = nullptr)
{
    // The ceilings are what matters here: a recruit that enters the pool copies them from this
    // form at that moment.
    SFormCreateInfo info;
    info.eUnitType = ARCHERS;
    info.pCaptain = pCaptain;
    info.nMaxWeaponryLevel = nMaxWeaponry;
    info.nMaxArmourLevel = nMaxArmour;
    return gpMissionManager->CreateForm(info);
}

// The times the notices heard of a band change since the last look.
int TakeBandNotices()
{
    // Reading also clears all notices, so each call counts from the one before. A call whose
    // result is not used just clears the ground for the next step.
    CNoticeHandler& notices = gpMissionManager->GetNoticeHandler();
    const int nCount = notices.GetFractions().GetCount();
    notices.Clear();
    return nCount;
}
} // namespace

TEST_F(CampaignFractions, InfluenceStaysWithinItsBoundsAndOnlyABandChangeIsNoted)
{
    struct SCase
    {
        int nStart;
        int nDelta;
        int nInfluence;
        int nMaximum;
        int nNotices;
    };
    // 10 + 100 stops at 16 and 10 - 100 at 0, where the maximum still remembers 10. A rise from 10
    // to 16 crosses more than one threshold and is noted once. 3 to 4 stays inside a band, while 4
    // to 5 enters the next one.
    const SCase aCases[] = {
        {10, 100, 16, 16, 1}, {10, -100, 0, 10, 1}, {10, 0, 10, 10, 0},
        {16, 1, 16, 16, 0},   {3, 1, 4, 4, 0},      {4, 1, 5, 5, 1},
    };
    for (const SCase& c : aCases)
    {
        // Influence, maximum and bands all build up over time, so each case starts with a new
        // manager.
        delete gpMissionManager;
        gpMissionManager = new CMissionManager(0);
        Manager().SetMissionIndex(3);
        CFraction& lorraine = Fraction(FRACTION_LORRAINE);
        lorraine.ChangeInfluence(c.nStart);
        // Reaching the starting influence can itself raise a notice, which must not be counted
        // with the change under test.
        TakeBandNotices();
        // A copy, not a reference: the size from before the change is needed after it.
        const auto bands = lorraine.GetBandMissions();
        lorraine.ChangeInfluence(c.nDelta);
        EXPECT_EQ(lorraine.GetInfluence(), c.nInfluence) << c.nStart << " " << c.nDelta;
        EXPECT_EQ(lorraine.GetMaxInfluence(), c.nMaximum) << c.nStart << " " << c.nDelta;
        EXPECT_EQ(TakeBandNotices(), c.nNotices) << c.nStart << " " << c.nDelta;
        // A band is recorded when it is first entered. No case goes back to a band it had already
        // entered, so the record grows by exactly the number of notices.
        EXPECT_EQ(lorraine.GetBandMissions().size(), bands.size() + c.nNotices)
            << c.nStart << " " << c.nDelta;
    }
}

TEST_F(CampaignFractions, ProvanceRisingAtOnceFrom1To9GivesItsRelicAndRecruitsAndOneBand)
{
    CMissionManager& m = Manager();
    m.SetMissionIndex(4);
    CFraction& provance = Fraction(FRACTION_PROVANCE);
    provance.ChangeInfluence(1);
    // Going from 0 to 1 stays in the band the fraction starts in, so no entry is recorded for it.
    EXPECT_TRUE(provance.GetBandMissions().empty());
    TakeBandNotices();
    CRelic* pRelic = m.FindRelicById(7);
    ASSERT_NE(pRelic, nullptr);
    // 1 to 9 passes several thresholds in one step. The bonuses on the way are all given, but the
    // band record holds just the one it ends in, 8, with mission 4.
    provance.ChangeInfluence(8);
    EXPECT_TRUE(m.IsRelicOwned(pRelic));
    EXPECT_EQ(PoolTypes(), (std::vector<int>{41, 37}));
    EXPECT_EQ(TakeBandNotices(), 1);
    EXPECT_EQ(provance.GetBandMissions(), (std::map<BYTE, int>{{8, 4}}));
    EXPECT_EQ(provance.GetMaxInfluence(), 9);

    // Down to 1 and up to 3: the recruits go, and no second relic comes.
    m.RemoveOwnedRelic(pRelic);
    // The relic has been taken away, so a second gift of it would show. Another mission number
    // tells the new band entries from the one made in mission 4.
    m.SetMissionIndex(6);
    provance.ChangeInfluence(-8);
    EXPECT_TRUE(PoolTypes().empty());
    // 1 to 3 enters band 2 again. The maximum is still 9, so this is not a first rise and the
    // relic is not given.
    provance.ChangeInfluence(2);
    EXPECT_FALSE(m.IsRelicOwned(pRelic));
    EXPECT_TRUE(PoolTypes().empty());
    EXPECT_EQ(provance.GetBandMissions(), (std::map<BYTE, int>{{0, 6}, {2, 6}, {8, 4}}));
    // Band 2 left and entered again keeps the mission of its first entry.
    m.SetMissionIndex(8);
    // Out of band 2 and back while the mission is 8; the record must still say 6.
    provance.ChangeInfluence(-2);
    provance.ChangeInfluence(2);
    EXPECT_EQ(provance.GetBandMissions().at(2), 6);
    BYTE nBand = 0;
    // Bands 0 and 2 both carry mission 6, and the lower one is returned.
    EXPECT_TRUE(provance.GetBandReachedInMission(6, nBand));
    EXPECT_EQ(nBand, 0);
    EXPECT_TRUE(provance.GetBandReachedInMission(4, nBand));
    EXPECT_EQ(nBand, 8);
    // Mission 8 saw re-entries alone, and these leave no record.
    EXPECT_FALSE(provance.GetBandReachedInMission(8, nBand));
}

TEST_F(CampaignFractions, TheFrenchCeilingsComeBeforeTheirChevaliersWhenBothAreCrossedAtOnce)
{
    CMissionManager& m = Manager();
    CFormData* pFirst = CreateFirstForm(3, 2);
    // A form in the reserve, with ceilings of its own, shows that the bonus reaches beyond the
    // forms in service.
    m.MoveFormToReserve(CreateFirstForm(1, 1));
    SPoolEntryCreateInfo entry;
    entry.nUnitType = ARCHERS;
    entry.nMaxWeaponryLevel = 3;
    m.AddToUnitPool(entry);
    CFraction& french = Fraction(FRACTION_FRENCH);
    // One short of 12: the ceilings are already raised here, but type 60 is not yet in the pool.
    french.ChangeInfluence(11);
    EXPECT_EQ(PoolEntry(60), nullptr);
    // Back to 0 so that the next step crosses both thresholds at once, which is the case where
    // their order matters.
    french.ChangeInfluence(-11);
    french.ChangeInfluence(12);
    EXPECT_EQ(pFirst->GetMaxWeaponryLevel(), 4);
    // The ceiling is set to 4 and not raised by one: this form goes from 1 straight to 4.
    EXPECT_EQ(m.GetReserveForm(0)->GetMaxWeaponryLevel(), 4);
    EXPECT_EQ(PoolEntry(ARCHERS)->GetWeaponryLevel(), 4);
    ASSERT_NE(PoolEntry(60), nullptr);
    // The new entry copies the first form's ceiling. It reads 4 and not the original 3, which
    // proves that the ceilings were raised before the recruits came.
    EXPECT_EQ(PoolEntry(60)->GetWeaponryLevel(), 4);
    EXPECT_EQ(PoolEntry(60)->GetArmourLevel(), 2);

    // 12 to 11 takes them out again; back at 12 they come with the first form's limits.
    french.ChangeInfluence(-1);
    EXPECT_EQ(PoolEntry(60), nullptr);
    EXPECT_EQ(pFirst->GetMaxWeaponryLevel(), 4);
    // Changed while type 60 is out of the pool, so its return shows whether the limits are read
    // again or remembered.
    pFirst->SetMaxArmourLevel(3);
    french.ChangeInfluence(1);
    ASSERT_NE(PoolEntry(60), nullptr);
    EXPECT_EQ(PoolEntry(60)->GetArmourLevel(), 3);
    // 12 to 7 brings the ceiling down to 3 for the form and for the pool's entry. The step to 11
    // was too small for that.
    french.ChangeInfluence(-5);
    EXPECT_EQ(pFirst->GetMaxWeaponryLevel(), 3);
    EXPECT_EQ(PoolEntry(ARCHERS)->GetWeaponryLevel(), 3);
}

TEST_F(CampaignFractions, LorraineRecruitsGendarmesAndRaisesTheArmourCeilings)
{
    CMissionManager& m = Manager();
    // Without a first form the new entry has no ceilings.
    CFraction& lorraine = Fraction(FRACTION_LORRAINE);
    lorraine.ChangeInfluence(8);
    ASSERT_NE(PoolEntry(15), nullptr);
    EXPECT_EQ(PoolEntry(15)->GetArmourLevel(), 0);
    // Created after the recruits, so their entry does not pick up the ceiling of 1 until something
    // changes it.
    CFormData* pFirst = CreateFirstForm(0, 1);
    lorraine.ChangeInfluence(4);
    // From 1 directly to 4, and the pool's entry from 0 to 4: the bonus sets the level for both,
    // whatever it was before.
    EXPECT_EQ(pFirst->GetMaxArmourLevel(), 4);
    EXPECT_EQ(PoolEntry(15)->GetArmourLevel(), 4);
    // 12 to 7 leaves both bonuses at once. The ceiling becomes 3 and does not return to the 1 the
    // form was created with, and the recruits leave the pool.
    lorraine.ChangeInfluence(-5);
    EXPECT_EQ(pFirst->GetMaxArmourLevel(), 3);
    EXPECT_EQ(PoolEntry(15), nullptr);
    EXPECT_EQ(m.GetUnitPoolCount(), 0);
}

TEST_F(CampaignFractions, NormannGivesOneHeroLevelAtItsFirstRiseTo5Only)
{
    // Without a main hero the level is skipped.
    CFraction& normann = Fraction(FRACTION_NORMANN);
    // With no hero to receive the level, the rise must pass without harm.
    normann.ChangeInfluence(5);
    normann.ChangeInfluence(-5);

    // The first manager has already had its rise to 5, so the level can be observed on a new one
    // alone.
    delete gpMissionManager;
    gpMissionManager = new CMissionManager(0);
    CHero mainHero(*GetUnitTypeProperties(HADREL));
    Manager().SetMainHero(&mainHero);
    const int nLevel = mainHero.GetLevel();
    CFraction& fresh = Fraction(FRACTION_NORMANN);
    fresh.ChangeInfluence(4);
    EXPECT_EQ(mainHero.GetLevel(), nLevel);
    fresh.ChangeInfluence(1);
    EXPECT_EQ(mainHero.GetLevel(), nLevel + 1);
    // The experience moves up with the level, to exactly what the new level needs. Otherwise the
    // two would contradict each other.
    EXPECT_EQ(mainHero.GetXP(), GetHeroLevelXP(nLevel + 1));
    fresh.ChangeInfluence(-1);
    // 4 to 8 crosses 5 a second time. The level stays, while the recruits of type 73 do arrive.
    fresh.ChangeInfluence(4);
    EXPECT_EQ(mainHero.GetLevel(), nLevel + 1);
    EXPECT_EQ(mainHero.GetXP(), GetHeroLevelXP(nLevel + 1));
    EXPECT_NE(PoolEntry(73), nullptr);
}

TEST_F(CampaignFractions, TheValuesTheyChangeByModifierKind)
{
    struct SCase
    {
        int nFraction;
        int nInfluence;
        EValueModifier eKind;
        // The two numbers a question can carry. Some kinds change the whole number, some the
        // amount, and the loss refund reads the amount and writes the whole number.
        int nValue;
        float fAmount;
        int nWantedValue;
        float fWantedAmount;
    };
    // Whole numbers from percentages are cut: 5 percent on 999 gives 1048.95 and so 1048, and 15
    // percent of 12345 gives 1851.75 and so 1851. The armour price is different: 70 percent of 301
    // is 210.7 and becomes 211. Amounts keep their fraction, as 150.5 does. In the last row
    // 30000000 x 105 = 3150000000 wraps to -1144967296, and a hundredth of that is -11449672.
    const SCase aCases[] = {
        {FRACTION_FRENCH, 2, VALUE_FORM_EXPERIENCE, 999, 0.0f, 1048, 0.0f},
        {FRACTION_FRENCH, 1, VALUE_FORM_EXPERIENCE, 999, 0.0f, 999, 0.0f},
        {FRACTION_LORRAINE, 2, VALUE_LOSS_REFUND, 0, 12345.0f, 1851, 12345.0f},
        {FRACTION_LORRAINE, 1, VALUE_LOSS_REFUND, 0, 12345.0f, 0, 12345.0f},
        {FRACTION_FRENCH, 5, VALUE_HERO_PRICE, 7, 301.0f, 7, 150.5f},
        {FRACTION_FRENCH, 4, VALUE_HERO_PRICE, 7, 301.0f, 7, 301.0f},
        {FRACTION_NORMANN, 12, VALUE_MAIN_HERO_ABILITY, 45, 0.0f, 8, 0.0f},
        {FRACTION_NORMANN, 1, VALUE_MAIN_HERO_ABILITY, 45, 0.0f, 45, 0.0f},
        {FRACTION_PROVANCE, 12, VALUE_EXTRA_FORM_SPELL, 0, 0.0f, 222, 0.0f},
        {FRACTION_PROVANCE, 1, VALUE_EXTRA_FORM_SPELL, 0, 0.0f, 0, 0.0f},
        {FRACTION_NORMANN, 2, VALUE_HEALED_DEAD, -1, 0.0f, 1, 0.0f},
        {FRACTION_NORMANN, 1, VALUE_HEALED_DEAD, -1, 0.0f, -1, 0.0f},
        {FRACTION_PROVANCE, 8, VALUE_FORM_PRICE, 3, 100.0f, 3, 80.0f},
        {FRACTION_LORRAINE, 5, VALUE_WEAPONRY_PRICE, 900, 0.0f, 630, 0.0f},
        {FRACTION_LORRAINE, 5, VALUE_ARMOUR_PRICE, 301, 0.0f, 211, 0.0f},
        // Kinds no one changes.
        {FRACTION_FRENCH, 16, VALUE_HERO_EXPERIENCE, 50, 50.0f, 50, 50.0f},
        {FRACTION_LORRAINE, 16, VALUE_MISSION_GOLD, 50, 50.0f, 50, 50.0f},
        {FRACTION_PROVANCE, 16, VALUE_UNUSED, 50, 50.0f, 50, 50.0f},
        // The product wraps as 32-bit arithmetic does before the division.
        {FRACTION_FRENCH, 2, VALUE_FORM_EXPERIENCE, 30000000, 0.0f, -11449672, 0.0f},
    };
    for (const SCase& c : aCases)
    {
        // With a new manager the other fractions are at 0, so the change can come from the one
        // named in the row alone.
        delete gpMissionManager;
        gpMissionManager = new CMissionManager(0);
        Fraction(c.nFraction).ChangeInfluence(c.nInfluence);
        int nValue = c.nValue;
        float fAmount = c.fAmount;
        // Both numbers go in and come out through the pointers. They are copied from the row
        // first, because the row itself is constant.
        Manager().AskFractions(c.eKind, &nValue, &fAmount);
        EXPECT_EQ(nValue, c.nWantedValue) << c.nFraction << " kind " << c.eKind;
        EXPECT_EQ(fAmount, c.fWantedAmount) << c.nFraction << " kind " << c.eKind;
        // A null pointer the kind needs changes nothing, and nothing breaks.
        Manager().AskFractions(c.eKind, nullptr, nullptr);
    }
}

TEST_F(CampaignFractions, TheOffersDependOnTheMissionAlone)
{
    // Normann stands at 16 and the others at 0, so an offer that depended on influence would show
    // as a difference from the table.
    Fraction(FRACTION_NORMANN).ChangeInfluence(16);
    // Each row belongs to the mission at the same place in aMissions, so the first is mission 9
    // and the last 200. The two lists must be changed together.
    const std::map<int, std::vector<int>> aOffers[] = {
        {{FRACTION_PROVANCE, {36}},
         {FRACTION_NORMANN, {}},
         {FRACTION_LORRAINE, {21}},
         {FRACTION_FRENCH, {22}}},
        {{FRACTION_PROVANCE, {}}, {FRACTION_NORMANN, {}}, {FRACTION_LORRAINE, {}}, {FRACTION_FRENCH, {}}},
        {{FRACTION_PROVANCE, {}}, {FRACTION_NORMANN, {}}, {FRACTION_LORRAINE, {}}, {FRACTION_FRENCH, {}}},
        {{FRACTION_PROVANCE, {}}, {FRACTION_NORMANN, {}}, {FRACTION_LORRAINE, {29}}, {FRACTION_FRENCH, {}}},
        {{FRACTION_PROVANCE, {1}}, {FRACTION_NORMANN, {0}}, {FRACTION_LORRAINE, {}}, {FRACTION_FRENCH, {2}}},
        {{FRACTION_PROVANCE, {35}},
         {FRACTION_NORMANN, {34}},
         {FRACTION_LORRAINE, {33}},
         {FRACTION_FRENCH, {}}},
        {{FRACTION_PROVANCE, {}}, {FRACTION_NORMANN, {}}, {FRACTION_LORRAINE, {}}, {FRACTION_FRENCH, {}}},
    };
    // Mission 200 lies far past the others and has to give empty lists for all four fractions.
    const UINT aMissions[] = {9, 0, 14, 1, 2, 13, 200};
    for (size_t i = 0; i < std::size(aMissions); ++i)
        for (const auto& [nFraction, aKinds] : aOffers[i])
        {
            // The objectives are made for the caller, who has to delete them; the loop does so
            // after checking each one.
            AArray<CObjective*> aGot = Fraction(nFraction).GetOfferedObjectives(aMissions[i]);
            std::vector<int> aGotKinds;
            for (CObjective* pObjective : aGot)
            {
                aGotKinds.push_back(pObjective->GetKind());
                EXPECT_EQ(pObjective->GetFraction(), nFraction);
                EXPECT_EQ(pObjective->GetMissionIndex(), static_cast<int>(aMissions[i]));
                delete pObjective;
            }
            EXPECT_EQ(aGotKinds, aKinds) << "mission " << aMissions[i] << " fraction " << nFraction;
        }
}

TEST_F(CampaignFractions, NormannRefillsTheMainHerosFormFreeEveryTurn)
{
    CMissionManager& m = Manager();
    m.SetMainHero(Hero(HADREL));
    // A second form in service, so that the refill has to find the main hero's and cannot simply
    // take the first in the list.
    CreateFirstForm(0, 0);
    SFormCreateInfo info;
    info.eUnitType = ARCHERS;
    info.pCaptain = Hero(HADREL);
    info.nSoldiers = 4;
    CFormData* pMain = m.CreateForm(info);
    const int nFull = pMain->GetFormMapData().m_pUnitProperties->m_nSoldiers;
    // The form must have room to grow from its 4 soldiers, or the refill could not be seen.
    ASSERT_GT(nFull, 4);
    CFraction& normann = Fraction(FRACTION_NORMANN);
    // At 1 the reward is not yet given, and one more step to 2 is enough for it.
    normann.ChangeInfluence(1);
    normann.GiveTurnRewards();
    EXPECT_EQ(pMain->GetFormMapData().m_nUnitNumber, 4);
    normann.ChangeInfluence(1);
    normann.GiveTurnRewards();
    EXPECT_EQ(pMain->GetFormMapData().m_nUnitNumber, nFull);
    // The gold was 0 from the start, so a refill that had to be paid for would have added nobody.
    EXPECT_EQ(m.GetGold(), 0);
    // Without a main hero nothing is refilled.
    pMain->GetFormMapData().m_nUnitNumber = 4;
    m.SetMainHero(nullptr);
    normann.GiveTurnRewards();
    EXPECT_EQ(pMain->GetFormMapData().m_nUnitNumber, 4);
}

TEST_F(CampaignFractions, AFractionHeroJoinsOnceAt16AndNeverAgainAfterHeHasServed)
{
    CMissionManager& m = Manager();
    CHero* pHero = Hero(94);
    ASSERT_NE(pHero, nullptr);
    CFraction& normann = Fraction(FRACTION_NORMANN);
    // 16 is the upper bound of the influence and the point at which the hero joins.
    normann.ChangeInfluence(16);
    // No form of the player: nothing.
    normann.GiveTurnRewards();
    EXPECT_EQ(m.GetReserveFormCount(), 0);
    // The joining form takes its ceilings from the player's first form. Without one the reward was
    // skipped, and it was not lost, as the later turn shows.
    CreateFirstForm(2, 3);
    // At 15 the turn gives nothing although 16 had been reached before: the present influence
    // counts, not the maximum.
    normann.ChangeInfluence(-1);
    normann.GiveTurnRewards();
    EXPECT_EQ(m.GetReserveFormCount(), 0);
    normann.ChangeInfluence(1);
    normann.GiveTurnRewards();
    ASSERT_EQ(m.GetReserveFormCount(), 1);
    const CFormData* pJoined = m.GetReserveForm(0);
    // The form has an ordinary unit type; the hero is its captain and not the unit itself.
    EXPECT_EQ(static_cast<int>(pJoined->GetFormMapData().m_pUnitProperties->m_eType), 15);
    EXPECT_EQ(m.FindFormOfHero(pHero), pJoined);
    // The form starts without upgrades. Just the ceilings, 2 and 3, are taken over from the first
    // form.
    EXPECT_EQ(pJoined->GetWeaponryLevel(), 0);
    EXPECT_EQ(pJoined->GetMaxWeaponryLevel(), 2);
    EXPECT_EQ(pJoined->GetMaxArmourLevel(), 3);
    EXPECT_EQ(pJoined->GetFormMapData().m_nUnitNumber,
              pJoined->GetFormMapData().m_pUnitProperties->m_nSoldiers);
    // Another turn at 16 must not bring him a second time while he serves.
    normann.GiveTurnRewards();
    EXPECT_EQ(m.GetReserveFormCount(), 1);
    // He falls: the turn records him; he does not come back.
    m.DeleteReserveForm(m.GetReserveForm(0));
    // Form and hero are both gone now, so nothing but the record of his service can keep the next
    // turn from bringing him back.
    m.DeleteFromAvailableHeroes(pHero);
    normann.GiveTurnRewards();
    EXPECT_EQ(m.GetReserveFormCount(), 0);
    EXPECT_EQ(m.GetCaptainCount(), 0);
}

TEST_F(CampaignFractions, TheTextsOfTheLevels)
{
    CFraction& french = Fraction(FRACTION_FRENCH);
    // Both sides are looked up in the string table, so the test checks the number chosen and does
    // not depend on the wording.
    EXPECT_STREQ(french.GetInfluenceText(true, 4).GetString(), LoadDllString(2018).GetString());
    EXPECT_STREQ(french.GetInfluenceText(false, 0).GetString(), LoadDllString(2025).GetString());
    EXPECT_STREQ(Fraction(FRACTION_NORMANN).GetInfluenceText(true, 10).GetString(),
                 LoadDllString(2068).GetString());
    // The two kinds end at different places: 11 is past the texts of the first kind and 16 past
    // those of the second. Both give an empty string.
    EXPECT_TRUE(french.GetInfluenceText(true, 11).IsEmpty());
    EXPECT_TRUE(french.GetInfluenceText(false, 16).IsEmpty());
    french.ChangeInfluence(3);
    // 200 is not treated as a level, or it would be empty as 11 is. It asks for the fraction's own
    // influence, which was set to 3 just before.
    EXPECT_STREQ(french.GetInfluenceText(true, 200).GetString(), LoadDllString(2017).GetString());
}

TEST_F(CampaignFractions, RecordsOfOlderVersionsLoadWhatTheirVersionHeld)
{
    CMissionManager& m = Manager();
    m.SetMissionIndex(5);
    CFraction& lorraine = Fraction(FRACTION_LORRAINE);
    // Up to 13 and down to 9 leaves all three fields different from a new fraction: influence 9,
    // maximum 13 and two bands.
    lorraine.ChangeInfluence(13);
    lorraine.ChangeInfluence(-4);
    ASSERT_EQ(lorraine.GetBandMissions().size(), 2u);
    // The recruits Lorraine brought in, kept for comparison, since loading 9 into the French must
    // not add any of theirs.
    const std::vector<int> aPool = PoolTypes();
    struct SCase
    {
        ULONG nVersion;
        int nMaximum;
        size_t nBands;
    };
    // 2 and 3 lie on either side of the first change in the record, 11 and 12 on either side of
    // the second. A field that a version did not hold must read as 0 or empty after the load.
    for (const SCase& c : {SCase{2, 0, 0}, SCase{11, 13, 0}, SCase{12, 13, 2}, SCase{21, 13, 2}})
    {
        // A record as that version wrote it: the maximum from 3, the bands from 12.
        CSLMemBuffer out(true, true);
        out.PutByte(static_cast<BYTE>(lorraine.GetInfluence()));
        if (c.nVersion >= 3)
            out.PutByte(static_cast<BYTE>(lorraine.GetMaxInfluence()));
        if (c.nVersion >= 12)
        {
            // The count goes first, then each band as one byte and its mission as four. The reader
            // needs this order and these widths to stay in step.
            out.PutUInt(static_cast<UINT>(lorraine.GetBandMissions().size()));
            for (const auto& [nBand, nMission] : lorraine.GetBandMissions())
            {
                out.PutBlock(&nBand, 1);
                out.PutBlock(&nMission, 4);
            }
        }
        out.Flush();
        // A fraction takes the version from the manager when it loads, so this must be set before
        // Serialize or the record would be read by the wrong rules.
        m.SetSaveVersion(c.nVersion);
        CSLMemBuffer in(false, true);
        in.SetData(out.GetData(), out.GetLength());
        // The French take the record, so Lorraine stays as the source for the next version.
        CFraction& french = Fraction(FRACTION_FRENCH);
        french.Serialize(in);
        EXPECT_EQ(french.GetInfluence(), 9) << c.nVersion;
        EXPECT_EQ(french.GetMaxInfluence(), c.nMaximum) << c.nVersion;
        EXPECT_EQ(french.GetBandMissions().size(), c.nBands) << c.nVersion;
        // A load sets the fields alone: no bonus is given again.
        EXPECT_EQ(PoolTypes(), aPool) << c.nVersion;
        EXPECT_EQ(m.GetFormCount(), 0) << c.nVersion;
    }
    // Back to the current version before anything is written, so that the round trip below tests
    // today's record and not the last one of the loop.
    m.SetSaveVersion(CMissionManager::SAVE_VERSION);
    CSLMemBuffer out(true, true);
    // The same Serialize writes here and reads below; the first argument of the buffer's
    // constructor decides which.
    lorraine.Serialize(out);
    out.Flush();
    CSLMemBuffer in(false, true);
    in.SetData(out.GetData(), out.GetLength());
    // Normann has had no influence so far, so whatever it shows afterwards came from the record.
    CFraction& normann = Fraction(FRACTION_NORMANN);
    normann.Serialize(in);
    EXPECT_EQ(normann.GetBandMissions(), lorraine.GetBandMissions());
    EXPECT_EQ(normann.GetMaxInfluence(), 13);
}
