// Relics, captains, the unit pool and the machine level of the campaign, objectives and
// fractions as far as the campaign state needs them, from the edge cases of their rules.

#include "tests/campaign/CampaignFixture.h"

#include "engine/scene/HeadlessCampaignPresentation.h"
#include "system/campaign/fractions/Fraction.h"
#include "system/campaign/objectives/Objective.h"
#include "system/campaign/objectives/ObjectiveKinds.h"
#include "system/core/GameShell.h"
#include "system/foundation/options/UserOptions.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/UnitTemplates.h"
#include "tests/support/MachineLevelForTest.h"

namespace
{
// These numbers are unit types. The tests pass them to Hero() for the hero of that type, and some
// also to GetUnitTypeProperties() for the type's own data.
constexpr int HADREL = 26;
// Promotion turns a captain of type 26 into the hero of type 112, while the figure shown for him
// keeps model 26.
constexpr int HADREL_MOUNTED = 112;
constexpr int TERVIK = 24;
constexpr int BASKEL = 23;
constexpr int CORWYN = 51;

// A relic has one ability id, which may turn up among the hero's abilities or among his spells, so
// both lists are searched before the answer is false.
bool HasRelicAbility(CHero* pHero, const CRelic* pRelic)
{
    const auto nId = static_cast<unsigned int>(pRelic->GetAbilityId());
    for (int i = 0; i < pHero->GetAbilityCount(); ++i)
        if (pHero->GetAbility(i).GetTypeId() == nId)
            return true;
    for (int i = 0; i < pHero->GetSpellCount(); ++i)
        if (pHero->GetSpell(i).GetTypeId() == nId)
            return true;
    return false;
}

using CampaignRelics = CCampaignFixture;
using CampaignCaptains = CCampaignFixture;
using CampaignPool = CCampaignFixture;
using CampaignObjectives = CCampaignFixture;
} // namespace

TEST_F(CampaignRelics, TheTenRelicsStandInTableOrderAndAreFoundByNumber)
{
    CMissionManager& m = Manager();
    ASSERT_EQ(m.GetRelicCount(), CRelic::COUNT);
    // Index i holds the price of relic number i + 1: relic 3 stands at index 2 and costs 3000.
    // Reordering the relics breaks this list even when no price changes.
    const int aPrices[] = {2000, 10000, 3000, 2000, 3000, 5000, 2000, 2000, 4000, 8000};
    for (int i = 0; i < CRelic::COUNT; ++i)
    {
        EXPECT_EQ(m.GetRelic(i)->GetNumber(), i + 1);
        EXPECT_EQ(m.GetRelic(i)->GetPrice(), aPrices[i]);
        EXPECT_EQ(m.FindRelicById(i + 1), m.GetRelic(i));
    }
    // Numbers start at 1 while indices start at 0, so 0 and 11 are the nearest values outside the
    // range on either side. Both give null, and the two queries below must accept that null.
    EXPECT_EQ(m.FindRelicById(11), nullptr);
    EXPECT_EQ(m.FindRelicById(0), nullptr);
    EXPECT_FALSE(m.IsRelicOwned(nullptr));
    EXPECT_FALSE(m.IsRelicSold(nullptr));
}

TEST_F(CampaignRelics, ARelicAddedTwiceIsOwnedOnceAndItsNoticeStillComesPastTheStartMission)
{
    CMissionManager& m = Manager();
    CRelic* pRelic = m.GetRelic(2);
    // At the start mission no notice comes.
    m.AddRelic(pRelic, false);
    EXPECT_FALSE(m.GetNoticeHandler().HasNotice(13));
    m.SetMissionIndex(4);
    // With true as the second argument no notice comes, even past the start mission. The next call
    // passes false and raises notice 13 although the relic is owned by then, so the notice depends
    // on the flag and the mission and not on whether the relic is new.
    m.AddRelic(pRelic, true);
    EXPECT_FALSE(m.GetNoticeHandler().HasNotice(13));
    m.AddRelic(pRelic, false);
    // Three adds of the same relic leave one entry.
    EXPECT_EQ(m.GetOwnedRelicCount(), 1);
    EXPECT_TRUE(m.GetNoticeHandler().HasNotice(13));
    EXPECT_TRUE(m.HasAnyRelic());
}

TEST_F(CampaignRelics, SellingACarriedRelicTakesItsAbilityOffTheHeroAndPaysItsPrice)
{
    CMissionManager& m = Manager();
    CHero* pHero = Hero(HADREL);
    CRelic* pRelic = m.GetRelic(5);
    m.AddRelic(pRelic, true);
    ASSERT_TRUE(m.AttachRelicToHero(pRelic, pHero));
    EXPECT_TRUE(HasRelicAbility(pHero, pRelic));
    // Attaching moves the relic out of the owned ones. A carried relic therefore answers false
    // here, and FindRelicOfHero is the way to reach it.
    EXPECT_FALSE(m.IsRelicOwned(pRelic));
    EXPECT_EQ(m.FindRelicOfHero(pHero), pRelic);
    // The sale starts from a relic that is carried and so not counted as owned. It has to clear
    // the carrier and take back the ability as well as pay.
    m.SellRelic(pRelic);
    EXPECT_FALSE(HasRelicAbility(pHero, pRelic));
    EXPECT_EQ(pRelic->GetHero(), nullptr);
    EXPECT_FALSE(m.IsRelicOwned(pRelic));
    EXPECT_TRUE(m.IsRelicSold(pRelic));
    // Index 5 is relic number 6, whose full price is 5000. The sum is exact because the campaign
    // has no gold before the sale.
    EXPECT_EQ(m.GetGold(), 5000);
}

TEST_F(CampaignRelics, AHeroCarriesOneRelicAndItsOwnCarrierChangesNothing)
{
    CMissionManager& m = Manager();
    CHero* pHero = Hero(HADREL);
    CRelic* pFirst = m.GetRelic(0);
    CRelic* pSecond = m.GetRelic(1);
    // Not owned: refused.
    EXPECT_FALSE(m.AttachRelicToHero(pFirst, pHero));
    m.AddRelic(pFirst, true);
    m.AddRelic(pSecond, true);
    ASSERT_TRUE(m.AttachRelicToHero(pFirst, pHero));
    // Abilities and spells are added up because a relic may grant either. A second grant would
    // raise the sum whichever list it went to.
    const int nAbilities = pHero->GetAbilityCount() + pHero->GetSpellCount();
    // The same carrier is set twice, once on the relic itself and once through the manager. Both
    // must leave the hero's lists alone, and the manager still answers true.
    pFirst->SetHero(pHero);
    EXPECT_TRUE(m.AttachRelicToHero(pFirst, pHero));
    EXPECT_EQ(pHero->GetAbilityCount() + pHero->GetSpellCount(), nAbilities);
    // Carried by another hero, hence not owned: refused; the hero carries one already.
    EXPECT_FALSE(m.AttachRelicToHero(pFirst, Hero(TERVIK)));
    EXPECT_FALSE(m.AttachRelicToHero(pSecond, pHero));
    // Attaching to null takes the relic off its hero. It counts as owned again, and the hero is
    // free to carry the second one.
    ASSERT_TRUE(m.AttachRelicToHero(pFirst, nullptr));
    EXPECT_TRUE(m.IsRelicOwned(pFirst));
    EXPECT_TRUE(m.AttachRelicToHero(pSecond, pHero));
    EXPECT_EQ(m.FindRelicOfHero(pHero), pSecond);
    EXPECT_EQ(m.FindRelicOfHero(nullptr), nullptr);
}

TEST_F(CampaignCaptains, TheLimitOf255NeverRefusesAndAFullLimitLeavesTheFormAsItWas)
{
    CMissionManager& m = Manager();
    CHero* pTervik = Hero(TERVIK);
    // The hero has to be available for his forms to count towards the captain limit; the end of
    // this test shows that one who is not available goes uncounted.
    m.AddAvailableHero(pTervik);
    for (int i = 0; i < 20; ++i)
    {
        m.AddForm(MakeForm("c_archers", 20));
        // One hero is attached to all twenty forms, so the count below is of forms led and not of
        // different heroes.
        m.AttachHeroToForm(pTervik, m.GetForm(i), true, nullptr);
        EXPECT_NE(m.GetForm(i)->GetFormMapData().m_pHeroTemplate, nullptr);
    }
    EXPECT_EQ(m.GetCaptainCount(), 20);
    // The limit drops from 255 to 255 - 235 = 20, which equals the captains in service, so the
    // limit counts as reached at equality and not one above it.
    m.AddToMaxCaptainCount(-235);
    EXPECT_TRUE(m.IsCaptainLimitReached());
    m.AddForm(MakeForm("c_archers", 20));
    m.AttachHeroToForm(pTervik, m.GetForm(20), true, nullptr);
    // The refused attachment reports nothing to the caller. The only sign is that the form's hero
    // template is still null.
    EXPECT_EQ(m.GetForm(20)->GetFormMapData().m_pHeroTemplate, nullptr);
    // The one available hero already leads forms and the limit is full, so there is nobody to
    // pick.
    EXPECT_EQ(m.PickCaptainForForm(TERVIK), nullptr);
    // A hero not available (the main hero) is attached without counting.
    m.AttachHeroToForm(Hero(HADREL), m.GetForm(20), true, nullptr);
    EXPECT_STREQ(m.GetForm(20)->GetFormMapData().m_sHeroName.GetString(),
                 GetHeroVariableName(HADREL).GetString());
}

TEST_F(CampaignCaptains, ThePickTakesALivingHeroWhoLeadsNoForm)
{
    CMissionManager& m = Manager();
    const CEgysegtulajdonsag& tervik = *GetUnitTypeProperties(TERVIK);
    // Two heroes of the same type differ only in being alive, so type and category cannot explain
    // which of them is picked.
    CHero dead(tervik);
    CHero living(tervik);
    dead.Kill();
    ASSERT_FALSE(dead.IsAlive());
    m.AddAvailableHero(&dead);
    m.AddAvailableHero(&living);
    // The pick is repeated in case it varies between calls. If it chose evenly between the two, a
    // dead hero would escape twenty picks about once in a million runs.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(m.PickCaptainForForm(TERVIK), &living);
    // The heroes fit a unit type of their own category, and no other.
    int nOtherCategory = 0;
    // The first type of another category is searched for instead of being written as a number, so
    // the test does not depend on the table's order. It relies on the table holding at least one
    // such type.
    while (GetUnitTypeProperties(nOtherCategory)->m_eCategory == tervik.m_eCategory)
        ++nOtherCategory;
    EXPECT_EQ(m.PickCaptainForForm(nOtherCategory), nullptr);
    // The next check means something only while both types share a category: the living hero of
    // type 24 is then a fit for a form of type 23.
    ASSERT_EQ(GetUnitTypeProperties(BASKEL)->m_eCategory, tervik.m_eCategory);
    EXPECT_EQ(m.PickCaptainForForm(BASKEL), &living);

    // A hero of the category who leads a reserve form is not picked.
    m.AddReserveForm(MakeForm("c_archers", 20, Hero(BASKEL)));
    m.AddAvailableHero(Hero(BASKEL));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(m.PickCaptainForForm(BASKEL), &living);
    m.AddAvailableHero(nullptr);
    // The three are the dead hero, the living one and Baskel. The null was not added.
    EXPECT_EQ(m.GetAvailableHeroes().GetCount(), 3);
}

TEST_F(CampaignCaptains, APromotedCaptainBecomesTheMountedMainHeroWithHisRelicAndFigure)
{
    CMissionManager& m = Manager();
    CHero* pCaptain = Hero(HADREL);
    CHero* pMain = Hero(HADREL_MOUNTED);
    ASSERT_NE(pMain, nullptr);
    // A level of 4 marks the captain, so that the main hero's level after the promotion can be
    // traced back to him.
    pCaptain->SetLevel(4);
    m.AddForm(MakeForm("c_archers", 20, pCaptain));
    CRelic* pRelic = m.GetRelic(4);
    m.AddRelic(pRelic, true);
    ASSERT_TRUE(m.AttachRelicToHero(pRelic, pCaptain));
    // Figures left from earlier calls are dropped here, so the single figure counted below comes
    // from the promotion.
    HeadlessCampaignPresentation().Reset();
    m.PromoteCaptainToMainHero(m.GetForm(0));
    EXPECT_EQ(m.GetMainHero(), pMain);
    EXPECT_EQ(pMain->GetLevel(), 4);
    EXPECT_EQ(pRelic->GetHero(), pMain);
    // The relic changes its carrier, so its ability must leave the captain as well as reach the
    // main hero. Checking only the second would miss an ability held by both.
    EXPECT_FALSE(HasRelicAbility(pCaptain, pRelic));
    EXPECT_TRUE(HasRelicAbility(pMain, pRelic));
    EXPECT_EQ(m.GetForm(0)->GetFormMapData().m_pHeroTemplate->m_eType,
              static_cast<EGYSEGTIPUS>(HADREL_MOUNTED));
    // The figure rides with the model of the mounted type's counterpart.
    ASSERT_EQ(HeadlessCampaignPresentation().GetFigures().size(), 1u);
    EXPECT_EQ(HeadlessCampaignPresentation().GetFigures()[0].pHero, pMain);
    EXPECT_EQ(HeadlessCampaignPresentation().GetFigures()[0].nModelType, HADREL);
    EXPECT_EQ(HeadlessCampaignPresentation().GetFigures()[0].fX, -6234.0f);

    // A captain without a main-hero type, a form without captain or none change nothing.
    m.AddForm(MakeForm("c_archers", 20, Hero(CORWYN)));
    m.AddForm(MakeForm("c_archers", 20));
    // Form 1 is led by Corwyn, form 2 has no captain, and index 9 is past the three forms, so the
    // promotion is given no form at all.
    for (int i : {1, 2, 9})
    {
        m.PromoteCaptainToMainHero(m.GetForm(i));
        EXPECT_EQ(m.GetMainHero(), pMain);
    }
    // The test did not create these heroes, so it puts their levels back; a level of 4 could
    // otherwise reach a later test.
    pCaptain->SetLevel(1);
    pMain->SetLevel(1);
}

TEST_F(CampaignCaptains, TheSelectorsEntriesWalkedFromTheEndGiveBThenA)
{
    CMissionManager& m = Manager();
    CHero* pA = Hero(TERVIK);
    CHero* pB = Hero(BASKEL);
    CHero* pGone = Hero(HADREL);
    m.AddAvailableHero(pA);
    m.AddAvailableHero(pB);
    AArray<SFormMapData> aEntries;
    // The hero in the middle has an entry but was not made available beforehand, which sets him
    // apart from the other two.
    for (CHero* pHero : {pA, pGone, pB})
    {
        SFormMapData entry;
        entry.m_pHeroTemplate = GetUnitTypeProperties(pHero->m_Properties.m_eType);
        aEntries.Add(entry);
    }
    // An entry without a hero template stands last and is therefore the first one met when walking
    // from the end.
    aEntries.Add(SFormMapData());
    m.TakeHeroesFromSetup(aEntries);
    // The entries are A, the gone hero, B and an empty one. From the end, the empty one adds
    // nobody, B comes first, the gone hero is passed over and A follows, which gives B, A.
    ASSERT_EQ(m.GetAvailableHeroes().GetCount(), 2);
    EXPECT_EQ(m.GetAvailableHeroes()[0], pB);
    EXPECT_EQ(m.GetAvailableHeroes()[1], pA);
    // The call changes the caller's array too: four entries went in and two are left.
    EXPECT_EQ(aEntries.GetCount(), 2);
    // at() throws for a missing key, so this needs the gone hero to have a history entry as well
    // as its value to be true.
    EXPECT_TRUE(m.GetHeroHistory().at(pGone));
}

TEST_F(CampaignCaptains, AFormChangesItsUnitTypeKeepingItsRankAndSoldiers)
{
    CMissionManager& m = Manager();
    m.AddForm(MakeForm("c_archers", 17));
    CFormData* pForm = m.GetForm(0);
    // The rank is set by hand to 6 so that a type change which took over fresh properties without
    // carrying the rank across would show.
    pForm->GetFormMapData().m_pUnitProperties->m_nRank = 6;
    m.ChangeFormUnitType(pForm, 7);
    EXPECT_EQ(pForm->GetFormMapData().m_pUnitProperties->m_eType, 7u);
    EXPECT_EQ(pForm->GetFormMapData().m_pUnitProperties->m_nRank, 6u);
    EXPECT_EQ(pForm->GetFormMapData().m_sUnitTemplateName, GetUnitTypeTemplateName(7));
    EXPECT_EQ(pForm->GetFormMapData().m_nUnitNumber, 17);
    // Type numbers outside the usable ones are refused without a report: the form keeps type 7
    // from the change above.
    for (int nType : {121, -1, 500})
    {
        m.ChangeFormUnitType(pForm, nType);
        EXPECT_EQ(pForm->GetFormMapData().m_pUnitProperties->m_eType, 7u);
    }
    // There is nothing to compare here; the call on a null form just has to return.
    m.ChangeFormUnitType(nullptr, 7);
}

namespace
{
// Two unit types whose templates hold 60 and 1 soldiers while the test runs.
class CampaignMachineLevel : public CCampaignFixture
{
protected:
    static constexpr EGYSEGTIPUS SIXTY = 2;
    static constexpr EGYSEGTIPUS SINGLE = 7;

    // The real soldier counts and the user's option are kept before they are overwritten, because
    // templates and options outlive the test. TearDown puts them back.
    void SetUp() override
    {
        CCampaignFixture::SetUp();
        m_nSixty = GetUnitTemplateForBuild(SIXTY)->m_nSoldiers;
        m_nSingle = GetUnitTemplateForBuild(SINGLE)->m_nSoldiers;
        GetUnitTemplateForBuild(SIXTY)->m_nSoldiers = 60;
        GetUnitTemplateForBuild(SINGLE)->m_nSoldiers = 1;
        m_nOption = CUserOptions::GetInstance()->GetMachineLevel();
    }
    void TearDown() override
    {
        // The network role has to go first. In a network game ApplyMachineLevel leaves the
        // templates alone, so the level could not be undone below.
        if (gpGameShell)
            gpGameShell->SetNetworkRole(NR_NONE);
        // Level 3 has the scale 1.0, so applying it brings the sizes back to full. The user's own
        // option is restored afterwards, and the templates get their real counts last.
        CUserOptions::GetInstance()->SetMachineLevel(3);
        Manager().ApplyMachineLevel();
        CUserOptions::GetInstance()->SetMachineLevel(m_nOption);
        GetUnitTemplateForBuild(SIXTY)->m_nSoldiers = m_nSixty;
        GetUnitTemplateForBuild(SINGLE)->m_nSoldiers = m_nSingle;
        CCampaignFixture::TearDown();
    }

    // Setting the option alone does not rescale anything here; the manager has to be told to apply
    // it.
    static void Apply(int nLevel)
    {
        CUserOptions::GetInstance()->SetMachineLevel(nLevel);
        Manager().ApplyMachineLevel();
    }
    static int Soldiers(EGYSEGTIPUS nType) { return GetUnitTypeProperties(nType)->m_nSoldiers; }

    int m_nSixty = 0;
    int m_nSingle = 0;
    int m_nOption = 0;
};
} // namespace

TEST_F(CampaignMachineLevel, FormSizesFollowTheLevelAndComeBackUnscaled)
{
    // The sizes are 60 * 0.3 = 18, 60 * 0.5 = 30 and 60 * 0.75 = 45. Levels 0 and 3 come twice to
    // show that each scale starts from the unscaled size: scaling the 18 of level 0 again would
    // give 9 at level 1 and not 30.
    const struct
    {
        int nLevel;
        int nSixty;
        float fScale;
    } aCases[] = {{0, 18, 0.3f}, {1, 30, 0.5f}, {2, 45, 0.75f}, {3, 60, 1.0f}, {0, 18, 0.3f}, {3, 60, 1.0f}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nLevel);
        Apply(c.nLevel);
        EXPECT_EQ(Manager().GetMachineLevel(), static_cast<UINT>(c.nLevel));
        EXPECT_EQ(Manager().GetMachineLevelScale(), c.fScale);
        EXPECT_EQ(Soldiers(SIXTY), c.nSixty);
        // One soldier times 0.3 would round down to none, yet the size stays at 1 on every level
        // tried.
        EXPECT_EQ(Soldiers(SINGLE), 1);
    }
}

TEST_F(CampaignMachineLevel, ANetworkGameLeavesTheTemplates)
{
    // NR_NOROLE already counts as a network game, unlike NR_NONE, which TearDown sets to leave it.
    gpGameShell->SetNetworkRole(NR_NOROLE);
    Apply(0);
    EXPECT_EQ(Soldiers(SIXTY), 60);
    // The manager's level does not follow the option either: it stays at its start value although
    // 0 was asked for.
    EXPECT_EQ(Manager().GetMachineLevel(), CMissionManager::START_MACHINE_LEVEL);
}

TEST_F(CampaignMachineLevel, AFirstMissionSaveLoadedAtALowerLevelCutsTheFormsInServiceAndThePool)
{
    Apply(3);
    // Mission 0 is the case where the forms are cut, and mission 4 the case where the same save
    // and the same steps leave them alone.
    for (int nMission : {0, 4})
    {
        SCOPED_TRACE(nMission);
        // Each round starts with a new manager, so no form or pool entry of the round before is
        // counted. The global pointer has to be replaced at once because Manager() is used right
        // after.
        delete gpMissionManager;
        gpMissionManager = new CMissionManager(0);
        // The full size of 60 must be in force while the forms are built, or 40 soldiers could be
        // over the limit from the start.
        Apply(3);
        CMissionManager& m = Manager();
        m.SetMissionIndex(nMission);
        m.AddForm(MakeForm("c_archers", 40));
        m.AddReserveForm(MakeForm("c_archers", 40));
        SPoolEntryCreateInfo entry;
        entry.nUnitType = static_cast<int>(SIXTY);
        entry.nSoldiers = 40;
        ASSERT_NE(m.AddToUnitPool(entry), nullptr);
        const std::vector<BYTE> save = Store(m);
        Apply(0);
        Apply(3);
        ASSERT_TRUE(Load(save, CMissionManager::SAVE_VERSION));
        // The option is lowered without being applied, so the smaller size can reach the forms
        // only through RefreshUnitLimits.
        CUserOptions::GetInstance()->SetMachineLevel(0);
        Manager().RefreshUnitLimits();
        // At level 0 a form of this type holds 60 * 0.3 = 18 soldiers, so 40 are cut to 18. In
        // mission 4 the size stays 60 and the 40 remain.
        const int nCut = nMission == 0 ? 18 : 40;
        EXPECT_EQ(Manager().GetForm(0)->GetFormMapData().m_nUnitNumber, nCut);
        EXPECT_EQ(Manager().GetUnitPoolEntry(0)->GetFormMapData().m_nUnitNumber, nCut);
        // Reserve forms keep their 40 soldiers in both missions, even where that is more than the
        // lowered size.
        EXPECT_EQ(Manager().GetReserveForm(0)->GetFormMapData().m_nUnitNumber, 40);
        EXPECT_EQ(Soldiers(SIXTY), nMission == 0 ? 18 : 60);
        Apply(3);
    }
}

TEST_F(CampaignPool, OneEntryPerTypeWithItsRankSizeAndLevelsAndANoticePastTheStart)
{
    CMissionManager& m = Manager();
    SPoolEntryCreateInfo entry;
    entry.nUnitType = 2;
    entry.nRank = 4;
    // 5000 is far more than the type holds, so the entry is filled to the type's own size.
    entry.nSoldiers = 5000;
    entry.nMaxWeaponryLevel = 3;
    // An armour level of 9 is out of range and becomes 0. It is not brought down to the highest
    // level, while the weaponry level of 3 is kept as given.
    entry.nMaxArmourLevel = 9;
    CUnitPoolData* pEntry = m.AddToUnitPool(entry);
    ASSERT_NE(pEntry, nullptr);
    EXPECT_EQ(pEntry->GetFormMapData().m_nUnitNumber, GetUnitTypeProperties(2)->m_nSoldiers);
    EXPECT_STREQ(pEntry->GetFormMapData().m_sRankName.GetString(), "RANG4");
    EXPECT_EQ(pEntry->GetWeaponryLevel(), 3);
    EXPECT_EQ(pEntry->GetArmourLevel(), 0);
    EXPECT_FALSE(m.GetNoticeHandler().HasNotice(11));
    // A second entry for a type already in the pool is refused with null, and the first one stays.
    EXPECT_EQ(m.AddToUnitPool(entry), nullptr);
    EXPECT_EQ(m.GetUnitPoolCount(), 1);
    entry.nUnitType = 121;
    EXPECT_EQ(m.AddToUnitPool(entry), nullptr);
    m.SetMissionIndex(2);
    entry.nUnitType = 7;
    // A number below the type's size is kept, so 3 soldiers stay 3.
    entry.nSoldiers = 3;
    ASSERT_NE(m.AddToUnitPool(entry), nullptr);
    EXPECT_EQ(m.FindPoolEntryOfType(7)->GetFormMapData().m_nUnitNumber, 3);
    EXPECT_TRUE(m.GetNoticeHandler().HasNotice(11));
    m.RemovePoolEntryOfType(2);
    // Removing a type that is already gone, or an index past the end, must leave the one remaining
    // entry in place.
    m.RemovePoolEntryOfType(2);
    m.RemovePoolEntryAt(5);
    ASSERT_EQ(m.GetUnitPoolCount(), 1);
    EXPECT_EQ(m.FindPoolEntryOfType(2), nullptr);
    m.RemovePoolEntryAt(0);
    EXPECT_EQ(m.GetUnitPoolCount(), 0);
}

TEST_F(CampaignObjectives, EveryKindHasItsClassAndANewObjectiveIsOpenAndUnoffered)
{
    for (int nKind = 0; nKind < OBJECTIVE_KIND_COUNT; ++nKind)
    {
        std::unique_ptr<CObjective> pObjective = CreateObjective(nKind);
        ASSERT_NE(pObjective, nullptr) << nKind;
        EXPECT_EQ(pObjective->GetKind(), nKind);
        EXPECT_EQ(pObjective->GetState(), CObjective::STATE_OPEN);
        EXPECT_EQ(pObjective->GetFraction(), FRACTION_NONE);
        EXPECT_EQ(pObjective->GetMissionIndex(), -1);
        EXPECT_EQ(pObjective->CreateSameKind()->GetKind(), nKind);
        // Each kind needs a fraction that offers it, so a kind added without one fails here.
        EXPECT_NE(GetOfferingFraction(nKind), FRACTION_NONE);
    }
    // The kind number alone does not prove which class was built, so two kinds are checked by
    // their dynamic type. The objective dies at the end of the statement; the pointer is compared
    // with null and not kept.
    EXPECT_NE(dynamic_cast<CObjMission13SeizeArtifact*>(CreateObjective(35).get()), nullptr);
    EXPECT_NE(dynamic_cast<CObjMission01KillVillagers*>(CreateObjective(29).get()), nullptr);
    // -1 lies just below the first kind, and 37 and 1000 lie past the last. All give null.
    for (int nKind : {-1, 37, 1000})
        EXPECT_EQ(CreateObjective(nKind), nullptr);
}

TEST_F(CampaignObjectives, ClosingTakesTheMarkersOffAndACopyKeepsTheOutcome)
{
    std::unique_ptr<CObjective> pObjective = CreateObjective(13);
    AArray<D3DXVECTOR2> aMarkers;
    aMarkers.Add(D3DXVECTOR2(1.0f, 2.0f));
    // The markers are set again in every round because closing takes them off. States 0 and 1 keep
    // the one marker, 2 and 3 leave none.
    for (int nState : {0, 1, 2, 3})
    {
        pObjective->SetMarkers(aMarkers);
        pObjective->SetState(nState);
        EXPECT_EQ(pObjective->GetMarkers().GetCount(), nState >= 2 ? 0 : 1) << nState;
    }
    pObjective->SetOffer(FRACTION_PROVANCE, 6);
    std::unique_ptr<CObjective> pCopy = CreateObjective(13);
    pCopy->CopyFrom(*pObjective);
    // The loop ended with state 3, which is the failed state the copy must show.
    EXPECT_EQ(pCopy->GetState(), CObjective::STATE_FAILED);
    EXPECT_EQ(pCopy->GetFraction(), FRACTION_PROVANCE);
    EXPECT_EQ(pCopy->GetMissionIndex(), 6);
    // This compares whether both texts are empty, not their wording.
    EXPECT_TRUE(pCopy->GetDifficultyText().IsEmpty() == pObjective->GetDifficultyText().IsEmpty());
}

TEST_F(CampaignObjectives, ARandomRelicIsDrawnOnlyFromRelicsNeitherOwnedCarriedNorSold)
{
    CMissionManager& m = Manager();
    m.SetMissionIndex(3);
    AArray<CRelic*> aCandidates;
    // An empty candidate list must give no relic and return normally.
    CObjective::GiveRandomRelic(aCandidates);
    EXPECT_EQ(m.GetOwnedRelicCount(), 0);
    m.AddRelic(m.GetRelic(0), true);
    m.AddRelic(m.GetRelic(1), true);
    ASSERT_TRUE(m.AttachRelicToHero(m.GetRelic(1), Hero(HADREL)));
    // This relic is sold without having been owned, which is enough to mark it as sold.
    m.SellRelic(m.GetRelic(2));
    // Relic 0 is owned, 1 is carried and 2 is sold, so all three are turned away. Relic 3 is
    // offered twice but enters once. With a single candidate left, the random draw can have only
    // one result.
    for (int i : {0, 1, 2, 3, 3})
        CObjective::AddRelicCandidate(aCandidates, m.GetRelic(i));
    CObjective::AddRelicCandidate(aCandidates, nullptr);
    ASSERT_EQ(aCandidates.GetCount(), 1);
    CObjective::GiveRandomRelic(aCandidates);
    EXPECT_TRUE(m.IsRelicOwned(m.GetRelic(3)));
}

TEST_F(CampaignObjectives, TheFractionsStandAtTheirIndicesAndInfluenceStaysWithin0And16)
{
    CMissionManager& m = Manager();
    // The string numbers stand in the order of the fraction indices, so swapping two fractions
    // shows up as a wrong name.
    const UINT aNames[] = {1815, 1816, 1817, 1818};
    for (int i = 0; i < CMissionManager::FRACTION_COUNT; ++i)
    {
        EXPECT_EQ(m.GetFraction(i)->GetType(), i);
        EXPECT_STREQ(m.GetFraction(i)->GetName().GetString(), LoadDllString(aNames[i]).GetString());
    }
    EXPECT_EQ(m.GetFraction(FRACTION_NONE), nullptr);
    m.SetMissionIndex(5);
    CFraction* pFraction = m.GetFraction(FRACTION_PROVANCE);
    // A change of 0 must not record a band.
    pFraction->ChangeInfluence(0);
    EXPECT_TRUE(pFraction->GetBandMissions().empty());
    // The rise goes past 8 and stops at 16 instead of 110 or more, and the fall stops at 0. Bands
    // 8 and 16 stay recorded after the fall, and band 8 holds 5, the mission in which it was
    // reached.
    pFraction->ChangeInfluence(10);
    pFraction->ChangeInfluence(100);
    EXPECT_EQ(pFraction->GetInfluence(), 16);
    pFraction->ChangeInfluence(-100);
    EXPECT_EQ(pFraction->GetInfluence(), 0);
    EXPECT_EQ(pFraction->GetMaxInfluence(), 16);
    ASSERT_EQ(pFraction->GetBandMissions().count(8), 1u);
    EXPECT_EQ(pFraction->GetBandMissions().at(8), 5);
    EXPECT_EQ(pFraction->GetBandMissions().count(16), 1u);
}

TEST_F(CampaignObjectives, TheStateAccessorsAnswerAtTheirEdges)
{
    CMissionManager& m = Manager();
    EXPECT_EQ(m.GetDifficulty(), 2);
    EXPECT_EQ(m.GetRatingPoints(), CMissionManager::START_RATING);
    // Together these take off 11 points, and the rating stops at 0 instead of going below.
    m.AddRatingPoints(-7);
    m.AddRatingPoints(-4);
    EXPECT_EQ(m.GetRatingPoints(), 0);
    m.AddRatingPoints(5);
    // The values sit on both sides of each border: buying opens at mission 2, and 15 is the first
    // mission past the campaign. At 15 the fortification is closed while CanBuyFortification still
    // answers true, so a caller has to ask both.
    for (int nMission : {0, 1, 2, 14, 15})
    {
        m.SetMissionIndex(nMission);
        EXPECT_EQ(m.CanBuyFortification(), nMission >= 2) << nMission;
        EXPECT_EQ(m.IsFortificationClosed(), nMission >= 15) << nMission;
        EXPECT_EQ(m.IsNonCampaignMission(), nMission > 14) << nMission;
    }
    // An empty mask asks for nothing and is therefore met.
    EXPECT_TRUE(m.HasFlags(0));
    m.SetFlags(0x6);
    // Taking 0x2 out of 0x6 leaves 0x4. HasFlags needs every bit of its mask, so 0x6 now fails
    // although one of its bits is set.
    m.SetFlags(0x2, false);
    EXPECT_TRUE(m.HasFlags(0x4));
    EXPECT_FALSE(m.HasFlags(0x6));
    // This objective was not added to a fraction, so no fraction is found for it and it cannot be
    // taken on.
    std::unique_ptr<CObjective> pLoose = CreateObjective(3);
    EXPECT_EQ(m.FindFractionOfMission(pLoose.get()), FRACTION_NONE);
    EXPECT_FALSE(m.TakeOnMission(pLoose.get()));
    EXPECT_EQ(m.GetOfferedMissions(FRACTION_FRENCH).GetCount(), 0);
    // With no forms, the lookups answer null and the selection false, for the first index as well
    // as for a negative one.
    EXPECT_EQ(m.GetForm(0), nullptr);
    EXPECT_EQ(m.GetReserveForm(-1), nullptr);
    EXPECT_FALSE(m.SelectForm(0));
    m.AddGold(-50);
    EXPECT_EQ(m.GetGold(), 0);
    // Adding 30 ends at the maximum: faith is capped above, as gold is held at 0 below.
    m.AddFaith(30);
    EXPECT_EQ(m.GetFaith(), CMissionManager::MAX_FAITH);
    EXPECT_EQ(CMissionManager::GetScenarioCount(), 5);
}
