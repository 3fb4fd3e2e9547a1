// The campaign's prices and small rules: unit and upgrade prices worked out by hand in single
// precision, faith, gold, the captain limit, the rating bands, the fortification, the leading
// fraction, the army's worth and the records of one management visit.

#include "tests/campaign/CampaignFixture.h"

#include "system/campaign/fractions/Fraction.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/MissionDesc.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/spells/Ability.h"
#include "tests/support/MachineLevelForTest.h"

#include <initializer_list>
#include <utility>

namespace
{
// These numbers are unit types. The second and third are also types that GetHeroByUnitType turns
// into heroes of the roster.
constexpr int ARCHERS = 2;
constexpr int HADREL = 26;
constexpr int TERVIK = 24;
constexpr unsigned int RECRUIT_COST_ABILITY = 10;

// The archers' template at a base price of 10 for one test; the shared template has its own
// price back afterwards.
class CArcherPriceForTest
{
public:
    // The price is set on the template that GetUnitTemplateForBuild shares with other code, so it
    // reaches each price worked out from it while the guard lives. Two guards in one scope undo
    // themselves in reverse order, which brings back the first price.
    explicit CArcherPriceForTest(int nPrice) : m_pTemplate(GetUnitTemplateForBuild(ARCHERS))
    {
        m_nOld = m_pTemplate->m_nPrice;
        m_pTemplate->m_nPrice = nPrice;
    }
    ~CArcherPriceForTest() { m_pTemplate->m_nPrice = m_nOld; }
    // A copy would write the saved price back a second time, perhaps while another guard still
    // holds its own.
    CArcherPriceForTest(const CArcherPriceForTest&) = delete;
    CArcherPriceForTest& operator=(const CArcherPriceForTest&) = delete;

private:
    CEgysegtulajdonsag* m_pTemplate;
    int m_nOld = 0;
};

// Gives the expected ids the same array type as the functions under test return, so EXPECT_EQ can
// compare the two directly.
AArray<UINT> Ids(std::initializer_list<UINT> aIds)
{
    AArray<UINT> aArray;
    for (UINT nId : aIds)
        aArray.Add(nId);
    return aArray;
}

using CampaignPrices = CCampaignFixture;
using CampaignEconomy = CCampaignFixture;

// One row of inputs and the price expected from them. bValue picks the value price, which faith
// leaves alone, over the purchase price, which faith lowers.
struct SPriceCase
{
    const char* pszCase;
    int nCount;
    int nRank;
    bool bValue;
    int nFaith;
    int nMachineLevel;
    int nProvance;
    int nExpected;
};
} // namespace

TEST_F(CampaignPrices, UnitPricesAsWorkedOutInSinglePrecision)
{
    // Declared outside the loop because the template does not belong to the manager: the price of
    // 10 stays in force while the rows replace one manager after another.
    const CArcherPriceForTest price(10);
    // The first row runs 30 soldiers x 10 = 300, x 1.2 for rank 2 = 360, x 0.8 for faith 4 = 288,
    // and machine level 1 doubles that to 576. Provance at 8 takes a fifth off: 460.8, cut to 460
    // and not rounded. The last row would come to 40000000000 and stops at 2147483520, the largest
    // single-precision number below 2 to the 31st.
    const SPriceCase aCases[] = {
        {"purchase at faith 4, machine level 1", 30, 2, false, 4, 1, 0, 576},
        {"the same with Provance at 8", 30, 2, false, 4, 1, 8, 460},
        // 288 before the divisor; 959.99994 in single precision.
        {"the same at machine level 0", 30, 2, false, 4, 0, 0, 959},
        {"faith 0, level 3", 30, 0, false, 0, 3, 0, 300},
        {"faith 10 halves the purchase", 30, 0, false, 10, 3, 0, 150},
        {"faith 10 leaves the value", 30, 0, true, 10, 3, 0, 300},
        {"value at level 3", 30, 2, true, 0, 3, 0, 360},
        {"no soldiers", 0, 5, true, 0, 3, 0, 0},
        {"past the range of int", 2000000000, 10, true, 0, 3, 0, 2147483520},
    };
    for (const SPriceCase& c : aCases)
    {
        // Faith and influence are added to what the manager already has, so each row needs a new
        // one or it would build on the row before. The last manager is deleted by the fixture's
        // TearDown.
        delete gpMissionManager;
        gpMissionManager = new CMissionManager(0);
        CMissionManager& m = Manager();
        // Lives inside the loop body, so it is gone before the next row deletes the manager it was
        // given.
        const CMachineLevelForTest level(m, c.nMachineLevel);
        m.AddFaith(c.nFaith);
        m.GetFraction(FRACTION_PROVANCE)->ChangeInfluence(c.nProvance);
        EXPECT_EQ(m.GetUnitPrice(ARCHERS, c.nRank, c.bValue, c.nCount, false), c.nExpected) << c.pszCase;
    }
}

TEST_F(CampaignPrices, TheSeneschalAbilityLowersTheRateAndAHeroPriceIgnoresTheMachineLevel)
{
    CMissionManager& m = Manager();
    const CArcherPriceForTest price(10);
    // A hero of the test's own takes the ability, so the roster's hero of the same type stays as
    // he was.
    CHero mainHero(*GetUnitTypeProperties(HADREL));
    m.SetMainHero(&mainHero);
    // The price to compare with: 20 soldiers x 10 at rank 0, before the hero has the ability.
    EXPECT_EQ(m.GetUnitPrice(ARCHERS, 0, true, 20, false), 200);
    CAbility ability;
    CreateAbilityById(ability, RECRUIT_COST_ABILITY);
    ability.SetLevel(2);
    mainHero.AddAbility(ability);
    // Checked first, so that a wrong price below points to the rate and not to an ability that
    // failed to arrive.
    ASSERT_EQ(mainHero.GetAbilityLevel(RECRUIT_COST_ABILITY), 2);
    // Rate 1.0 - 0.1: 180, not 200.
    EXPECT_EQ(m.GetUnitPrice(ARCHERS, 0, true, 20, false), 180);

    std::vector<int> aHeroPrices;
    for (int nLevel = 0; nLevel <= 3; ++nLevel)
    {
        // Each level is set and undone within one pass, so the four prices differ in the machine
        // level and in nothing else.
        const CMachineLevelForTest level(m, nLevel);
        aHeroPrices.push_back(m.GetUnitPrice(TERVIK, 2, true, 1, true));
    }
    // Four zeros would also be equal to each other, so the first price must be above 0 for the
    // comparison to mean something.
    EXPECT_GT(aHeroPrices[0], 0);
    EXPECT_EQ(aHeroPrices, std::vector<int>(4, aHeroPrices[0]));
}

TEST_F(CampaignPrices, TheSellValueIsHalfTheValuePriceAndUpgradesCost300ALevel)
{
    CMissionManager& m = Manager();
    SFormCreateInfo info;
    info.eUnitType = ARCHERS;
    info.nSoldiers = 15;
    info.nRank = 1;
    CFormData* pForm = m.CreateForm(info);
    ASSERT_NE(pForm, nullptr);
    // Faith is raised before the price is read to show that the sell value follows the value
    // price: at faith 6 a purchase would be cheaper, and half of it would be a smaller sum.
    m.AddFaith(6);
    const int nValue = m.GetUnitPrice(ARCHERS, 1, true, 15, false);
    // Half of 1 is 0 in whole numbers, so a price above 1 is needed for the gold below to show a
    // real payment.
    EXPECT_GT(nValue, 1);
    EXPECT_EQ(m.GetFormSellValue(0, false), nValue / 2);
    // The second argument picks the reserve. The reserve is empty here, and an index without a
    // form is worth 0.
    EXPECT_EQ(m.GetFormSellValue(0, true), 0);
    m.DismissForm(0, false);
    EXPECT_EQ(m.GetGold(), nValue / 2);
    EXPECT_EQ(m.GetFormCount(), 0);

    EXPECT_EQ(m.GetUpgradePriceA(3), 900);
    EXPECT_EQ(m.GetUpgradePriceB(3), 900);
    // Influence is changed by steps, so 4 and then 1 make 5. At 4 the price is still 3 x 300 =
    // 900; at 5 it is 70 percent of that, 630, for both kinds of upgrade.
    m.GetFraction(FRACTION_LORRAINE)->ChangeInfluence(4);
    EXPECT_EQ(m.GetUpgradePriceA(3), 900);
    m.GetFraction(FRACTION_LORRAINE)->ChangeInfluence(1);
    EXPECT_EQ(m.GetUpgradePriceA(3), 630);
    EXPECT_EQ(m.GetUpgradePriceB(3), 630);
}

TEST_F(CampaignEconomy, FaithGoldAndTheCaptainLimitStayWithinTheirBounds)
{
    CMissionManager& m = Manager();
    m.SetMissionIndex(3);
    m.AddFaith(8);
    // The rise to 8 took place after the start mission and may have left notices behind, so they
    // are cleared before the change by 0 is looked at.
    m.GetNoticeHandler().Clear();
    m.AddFaith(0);
    EXPECT_EQ(m.GetFaith(), 8);
    EXPECT_FALSE(m.GetNoticeHandler().HasNotice(13));
    // 8 + 5 would be 13 and is held at 10. The change still counts as one and raises the notice.
    m.AddFaith(5);
    EXPECT_EQ(m.GetFaith(), 10);
    EXPECT_TRUE(m.GetNoticeHandler().HasNotice(13));
    // 10 - 20 stops at 0 and leaves no debt that later faith would have to pay off.
    m.AddFaith(-20);
    EXPECT_EQ(m.GetFaith(), 0);

    // At the start mission faith raises no notice.
    m.SetMissionIndex(0);
    // Notice 13 is still there from the rise above; without this the last check could not tell an
    // old notice from a new one.
    m.GetNoticeHandler().Clear();
    m.AddFaith(2);
    EXPECT_FALSE(m.GetNoticeHandler().HasNotice(13));

    // 300 - 500 ends at 0 and not at -200: spending more than there is empties the purse.
    m.AddGold(300);
    m.AddGold(-500);
    EXPECT_EQ(m.GetGold(), 0);

    // A new manager starts at the upper bound of 255, so adding one more changes nothing.
    EXPECT_EQ(m.GetMaxCaptainCount(), 255);
    m.AddToMaxCaptainCount(1);
    EXPECT_EQ(m.GetMaxCaptainCount(), 255);
    // A negative limit is stored as 0. No captain is in use in this test, so the free count equals
    // the limit each time.
    m.SetMaxCaptainCount(-3);
    EXPECT_EQ(m.GetMaxCaptainCount(), 0);
    EXPECT_EQ(m.GetFreeCaptainCount(), 0);
    m.SetMaxCaptainCount(2);
    EXPECT_EQ(m.GetFreeCaptainCount(), 2);
}

TEST_F(CampaignEconomy, TheRatingBandsTheirTextsAndTheFortification)
{
    CMissionManager& m = Manager();
    // The pairs stand close to the edges where they can: 25 and 26 fall in different bands, as do
    // 91 and 92. 250 shows that the top band has no upper end.
    const std::pair<int, UINT> aBands[] = {{0, 3458},  {10, 3458}, {25, 3458}, {26, 3457},  {50, 3456},
                                           {74, 3455}, {91, 3455}, {92, 3454}, {110, 3453}, {250, 3453}};
    for (const auto& [nRating, nText] : aBands)
        EXPECT_EQ(m.GetRatingText(nRating), nText) << nRating;
    // A rating of -1 asks for the manager's own points. They are 0 at first and 100 after the next
    // line, so the same call moves from the lowest text to the highest.
    EXPECT_EQ(m.GetRatingText(-1), 3458u);
    m.AddRatingPoints(100);
    EXPECT_EQ(m.GetRatingText(-1), 3453u);

    EXPECT_EQ(m.GetExpectedRatingPoints(1), 13);
    EXPECT_EQ(m.GetExpectedRatingPoints(15), 250);
    EXPECT_EQ(m.GetExpectedRatingPoints(0), 0);
    EXPECT_EQ(m.GetRecommendedArmyValue(10), 27000);
    EXPECT_EQ(m.GetRecommendedArmyValue(1), 0);
    // For these two functions -1 stands for the current mission, so the index must be set to 14
    // before they are asked.
    m.SetMissionIndex(14);
    EXPECT_EQ(m.GetExpectedRatingPoints(-1), 123);
    EXPECT_EQ(m.GetRecommendedArmyValue(-1), 50000);

    // 100 - 1000 stops at 0, so the 3 points added next are all there is. Were the sum allowed
    // below 0, the loop would read -897.
    m.AddRatingPoints(-1000);
    m.AddRatingPoints(3);
    // In missions 0 and 1 a purchase is refused as a whole: nothing is marked as bought and the 3
    // points stay.
    for (int nMission : {0, 1})
    {
        m.SetMissionIndex(nMission);
        EXPECT_FALSE(m.CanBuyFortification());
        m.BuyFortification();
        EXPECT_FALSE(m.IsFortificationBought());
        EXPECT_EQ(m.GetRatingPoints(), 3);
    }
    m.SetMissionIndex(2);
    // From mission 2 the purchase goes through although there are just 3 points, and it leaves 0.
    m.BuyFortification();
    EXPECT_TRUE(m.IsFortificationBought());
    EXPECT_EQ(m.GetRatingPoints(), 0);
    // New points show that a second purchase is not charged: the fortification is already bought,
    // so the 10 stay.
    m.AddRatingPoints(10);
    m.BuyFortification();
    EXPECT_EQ(m.GetRatingPoints(), 10);
}

TEST_F(CampaignEconomy, TheLeadingAndTheServedFraction)
{
    CMissionManager& m = Manager();
    EXPECT_EQ(m.GetLeadingFraction(), FRACTION_PROVANCE);
    m.GetFraction(FRACTION_LORRAINE)->ChangeInfluence(3);
    m.GetFraction(FRACTION_FRENCH)->ChangeInfluence(3);
    // A tie at 3 goes to Lorraine although the French were raised last. One more point puts the
    // French alone in front.
    EXPECT_EQ(m.GetLeadingFraction(), FRACTION_LORRAINE);
    m.GetFraction(FRACTION_FRENCH)->ChangeInfluence(1);
    EXPECT_EQ(m.GetLeadingFraction(), FRACTION_FRENCH);

    EXPECT_FALSE(m.CanServeFraction(FRACTION_NONE));
    m.SetServedFraction(FRACTION_NONE);
    EXPECT_EQ(m.GetServedFraction(), FRACTION_NONE);
    // Normann still has no influence here, so a fraction can be served from 0 on.
    EXPECT_TRUE(m.CanServeFraction(FRACTION_NORMANN));
    m.SetServedFraction(FRACTION_NORMANN);
    EXPECT_EQ(m.GetServedFraction(), FRACTION_NORMANN);
}

TEST_F(CampaignEconomy, TheArmysValueCountsTheSelectedFormsWhenTheMissionLimitsThem)
{
    CMissionManager& m = Manager();
    const CArcherPriceForTest price(10);
    SFormCreateInfo info;
    info.eUnitType = ARCHERS;
    info.nSoldiers = 10;
    m.CreateForm(info);
    info.nSoldiers = 20;
    m.CreateForm(info);
    m.AddFaith(10);
    // Value prices: faith does not count.
    EXPECT_EQ(m.GetArmyValue(), 300);
    // A limit on the forms switches the sum to the selected ones. With no main hero nothing has
    // been selected, so the value drops from 300 to 0.
    auto pDesc = std::make_unique<CMissionDesc>();
    pDesc->SetMaxFormCount(1);
    m.SetMissionDesc(std::move(pDesc));
    EXPECT_EQ(m.GetArmyValue(), 0);
    ASSERT_TRUE(m.SelectForm(1));
    // Both forms have the same type and rank, so the count is read from the form at index 1 and
    // not assumed to be 20.
    EXPECT_EQ(m.GetArmyValue(),
              m.GetUnitPrice(ARCHERS, 0, true, m.GetForm(1)->GetFormMapData().m_nUnitNumber, false));

    m.MoveFormToReserveAt(0);
    // The wealth uses purchase prices, which faith 10 halves: 300 for both forms becomes 150, and
    // the 7 gold is added in full.
    m.AddGold(7);
    // Wealth: purchase prices of service and reserve, then the gold.
    EXPECT_EQ(m.GetTotalWealth(), 150 + 7);
    // Three requests cost nothing: no form at all, a type of 121, and the type the form already
    // has.
    EXPECT_EQ(m.GetRetrainPrice(nullptr, ARCHERS), 0);
    EXPECT_EQ(m.GetRetrainPrice(m.GetReserveForm(0), 121), 0);
    EXPECT_EQ(m.GetRetrainPrice(m.GetReserveForm(0), ARCHERS), 0);
}

TEST_F(CampaignEconomy, AnAbilityRaisedTwiceInOneVisitRecordsItsFirstLevel)
{
    CMissionManager& m = Manager();
    CHero* pHero = Hero(HADREL);
    int nLevel = 2;
    // The equipment screen's rule: raise with a record of the level before; lower only while
    // above the recorded level, and lowering to it erases the record.
    const auto Raise = [&]
    {
        // The level is recorded before it goes up. The second raise offers 3, and the manager
        // keeps the 2 it already has, so a hero can be lowered to where he stood at the start of
        // the visit.
        m.RecordAbilityLevel(pHero, 7, static_cast<BYTE>(nLevel));
        ++nLevel;
    };
    const auto Lower = [&]
    {
        // 255 means that nothing is recorded for this ability, so it cannot be read as a level.
        const BYTE nBase = m.GetTurnAbilityBaseLevel(pHero, 7);
        if (nBase == 255 || nLevel <= nBase)
            return false;
        if (--nLevel == nBase)
            m.UnrecordAbility(pHero, 7);
        return true;
    };
    EXPECT_EQ(m.GetTurnAbilityBaseLevel(pHero, 7), 255);
    Raise();
    Raise();
    EXPECT_EQ(nLevel, 4);
    EXPECT_EQ(m.GetTurnAbilityBaseLevel(pHero, 7), 2);
    // The first call goes from 4 to 3 and keeps the record. The second reaches 2 and erases it,
    // which is why a third is refused.
    EXPECT_TRUE(Lower());
    EXPECT_TRUE(Lower());
    EXPECT_EQ(nLevel, 2);
    EXPECT_EQ(m.GetTurnAbilityBaseLevel(pHero, 7), 255);
    EXPECT_FALSE(Lower());
    EXPECT_EQ(nLevel, 2);

    // Spell records belong to a form and a spell id together: taking 214 back leaves 215 in place
    // until the whole turn's records are cleared.
    CFormData form;
    m.RecordSpell(&form, 214);
    m.RecordSpell(&form, 215);
    EXPECT_TRUE(m.WasSpellAddedThisTurn(&form, 214));
    m.UnrecordSpell(&form, 214);
    EXPECT_FALSE(m.WasSpellAddedThisTurn(&form, 214));
    EXPECT_TRUE(m.WasSpellAddedThisTurn(&form, 215));
    m.ClearTurnRecords();
    EXPECT_FALSE(m.WasSpellAddedThisTurn(&form, 215));
}

TEST_F(CampaignEconomy, InnateLearnableSpellsAndHeroAbilities)
{
    CMissionManager& m = Manager();
    EXPECT_EQ(GetInnateSpellIds(16), Ids({261, 144}));
    EXPECT_EQ(GetInnateSpellIds(120), Ids({261, 144}));
    EXPECT_EQ(GetInnateSpellIds(42), Ids({144}));
    EXPECT_EQ(GetInnateSpellIds(38), Ids({145}));
    EXPECT_EQ(GetInnateSpellIds(ARCHERS).GetCount(), 0);
    EXPECT_EQ(GetLearnableHeroAbilities(nullptr).GetCount(), 0);
    EXPECT_EQ(GetLearnableHeroAbilities(Hero(35)), Ids({6, 17, 12}));
    EXPECT_EQ(GetLearnableHeroAbilities(Hero(TERVIK)), Ids({14, 15, 6, 21, 19}));

    EXPECT_EQ(m.GetLearnableFormSpells(16), Ids({213, 216, 217, 218}));
    EXPECT_EQ(m.GetLearnableFormSpells(64).GetCount(), 0);
    // At 12 Provance adds spell 222 at the end of the list, also for type 64, which could learn
    // nothing before.
    m.GetFraction(FRACTION_PROVANCE)->ChangeInfluence(12);
    EXPECT_EQ(m.GetLearnableFormSpells(16), Ids({213, 216, 217, 218, 222}));
    EXPECT_EQ(m.GetLearnableFormSpells(64), Ids({222}));
}

TEST_F(CampaignEconomy, ACarriedRelicCountsWhenItsHeroLeadsAFormAndIsNoHiredCaptain)
{
    CMissionManager& m = Manager();
    EXPECT_FALSE(m.HasAnyRelic());
    // An owned relic that no hero carries counts at once. The checks below depend on who carries
    // it.
    CRelic* pRelic = m.GetRelic(2);
    m.AddRelic(pRelic, true);
    EXPECT_TRUE(m.HasAnyRelic());
    m.AddAvailableHero(Hero(TERVIK));
    ASSERT_TRUE(m.AttachRelicToHero(pRelic, Hero(TERVIK)));
    // Carried by a hero who leads nothing.
    EXPECT_FALSE(m.HasAnyRelic());
    // A form of the captain's own category: he is one of its hired captains.
    const UINT nCategory = GetUnitTypeProperties(TERVIK)->m_eCategory;
    // Looks up the lowest type that shares the captain's category and is no hero's, so the test
    // does not depend on a fixed type number.
    int nType = 0;
    while (GetUnitTypeProperties(nType)->m_eCategory != nCategory || GetHeroByUnitType(nType))
        ++nType;
    SFormCreateInfo info;
    info.eUnitType = static_cast<EGYSEGTIPUS>(nType);
    info.pCaptain = Hero(TERVIK);
    m.CreateForm(info);
    // A hired captain's relic does not count; a special hero's does.
    EXPECT_FALSE(m.HasAnyRelic());
    // The relic is taken off the captain before the special hero gets it. He leads nothing yet, so
    // it still does not count until his form is created.
    ASSERT_TRUE(m.AttachRelicToHero(pRelic, nullptr));
    ASSERT_TRUE(m.AttachRelicToHero(pRelic, Hero(HADREL)));
    EXPECT_FALSE(m.HasAnyRelic());
    info.pCaptain = Hero(HADREL);
    m.CreateForm(info);
    EXPECT_TRUE(m.HasAnyRelic());
    EXPECT_FALSE(m.IsMapProvidedForm(nullptr));
}
