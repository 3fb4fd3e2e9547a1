// Campaign forms: what a creation record gives a form, refills, the fixed order of the lists,
// and a walk through creations, moves, deletions and sales that checks the selection after
// every step.

#include "tests/campaign/CampaignFixture.h"

#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/gamedata/MissionDesc.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/gamedata/UnitTypes.h"

#include <memory>
#include <utility>
#include <vector>

namespace
{
// Unit types: an ordinary one for the forms and three heroes. The tests use the second as main
// hero, the third as a hired captain and the fourth as a special hero.
constexpr int ARCHERS = 2;
constexpr int HADREL = 26;
constexpr int TERVIK = 24;
constexpr int BASKEL = 23;

using CampaignForms = CCampaignFixture;

// The full size comes from the shared template, so the tests follow the game's data and need no
// fixed numbers.
int SoldiersPerForm(int nType)
{
    return GetUnitTypeProperties(static_cast<EGYSEGTIPUS>(nType))->m_nSoldiers;
}

// Reads the type from the form's own record, which is a copy made for that form.
int TypeOf(const CFormData* pForm)
{
    return static_cast<int>(pForm->GetFormMapData().m_pUnitProperties->m_eType);
}

// The ordinary unit types (no hero's) of a category, ascending.
std::vector<int> TypesOfCategory(UINT nCategory)
{
    std::vector<int> aTypes;
    // Types of one soldier are left out as well, so each type returned can have a form that is
    // larger than a single man.
    for (int nType = 0; nType < static_cast<int>(UNIT_TYPE_COUNT); ++nType)
        if (GetUnitTypeProperties(static_cast<EGYSEGTIPUS>(nType))->m_eCategory == nCategory &&
            !GetHeroByUnitType(nType) && SoldiersPerForm(nType) > 1)
            aTypes.push_back(nType);
    return aTypes;
}

// A count of 0 lies outside the type's size, so forms created without one come out full. The type
// is cast unchecked, which lets a test pass in -1 and see the creation refused.
CFormData* Create(int nType, CHero* pCaptain = nullptr, int nSoldiers = 0)
{
    SFormCreateInfo info;
    info.eUnitType = static_cast<EGYSEGTIPUS>(nType);
    info.pCaptain = pCaptain;
    info.nSoldiers = nSoldiers;
    return gpMissionManager->CreateForm(info);
}

// After every change the selection is the main hero's form alone, when it is in service.
void ExpectSelectionValid(const char* pszStep)
{
    // The expected selection is worked out anew from the main hero's place in the service list.
    // With his form in the reserve, or with no such form, GetFormIndex gives -1 and the selection
    // must be empty. A form picked by SelectForm therefore has to be gone again after the next
    // change, which rebuilds the selection.
    CMissionManager& m = *gpMissionManager;
    AArray<int> aWanted;
    const int nMain = m.GetFormIndex(m.FindFormOfHero(m.GetMainHero()));
    if (nMain >= 0)
        aWanted.Add(nMain);
    EXPECT_EQ(m.GetSelectedForms(), aWanted) << pszStep;
    for (int nIndex : m.GetSelectedForms())
        EXPECT_NE(m.GetForm(nIndex), nullptr) << pszStep;
}
} // namespace

TEST_F(CampaignForms, ASoldierCountOutsideTheTypesSizeGivesAFullForm)
{
    const int nFull = SoldiersPerForm(ARCHERS);
    // With a full size of 3 or less, the row that asks for 3 would not show a partly filled form.
    ASSERT_GT(nFull, 3);
    const std::pair<int, int> aCases[] = {
        {0, nFull}, {-1, nFull}, {nFull + 1, nFull}, {3, 3}, {nFull, nFull}};
    for (const auto& [nAsked, nGot] : aCases)
    {
        CFormData* pForm = Create(ARCHERS, nullptr, nAsked);
        ASSERT_NE(pForm, nullptr);
        EXPECT_EQ(pForm->GetFormMapData().m_nUnitNumber, nGot) << nAsked;
    }
    // -1 and the type count lie just outside the valid types. Both give no form, so the list holds
    // the five forms of the loop and no more.
    EXPECT_EQ(Create(-1), nullptr);
    EXPECT_EQ(Create(static_cast<int>(UNIT_TYPE_COUNT)), nullptr);
    EXPECT_EQ(Manager().GetFormCount(), 5);
}

TEST_F(CampaignForms, RankExperienceSlotsAndLevelsOfANewForm)
{
    struct SCase
    {
        int nRank;
        int nExperience;
        int nWantedExperience;
        const char* pszRankName;
        int nSlots;
    };
    // Without experience of its own a form gets what its rank needs, 100 x (1 + 2 + ... + rank):
    // 600 for rank 3, 4500 for 9 and 5500 for 10. Experience that is given, such as 777, is kept.
    // Rank 12 is brought down to 10. A spell slot comes with each third rank, so rank 2 has none
    // and rank 10 has 3.
    const SCase aCases[] = {
        {3, 0, 600, "RANG3", 1},   {9, 0, 4500, "RANG9", 3},   {0, 0, 0, "", 0},
        {2, 777, 777, "RANG2", 0}, {10, 0, 5500, "RANG10", 3}, {12, 0, 5500, "RANG10", 3},
    };
    for (const SCase& c : aCases)
    {
        SFormCreateInfo info;
        info.eUnitType = ARCHERS;
        info.nRank = c.nRank;
        info.nExperience = c.nExperience;
        const CFormData* pForm = Manager().CreateForm(info);
        EXPECT_EQ(pForm->GetExperience(), c.nWantedExperience) << c.nRank;
        EXPECT_STREQ(pForm->GetFormMapData().m_sRankName.GetString(), c.pszRankName) << c.nRank;
        EXPECT_EQ(pForm->GetFreeSpellSlots(), c.nSlots) << c.nRank;
        // The rank is also written into the form's own unit properties, and the two must agree.
        EXPECT_EQ(static_cast<int>(pForm->GetFormMapData().m_pUnitProperties->m_nRank), pForm->GetRank());
    }

    SFormCreateInfo info;
    info.eUnitType = ARCHERS;
    // A weaponry level of 5 is out of range and becomes 0; it is not lowered to the ceiling of 4.
    // The armour ceiling of -1 becomes 0 while the armour level of 2 stays.
    info.nWeaponryLevel = 5;
    info.nArmourLevel = 2;
    info.nMaxWeaponryLevel = 4;
    info.nMaxArmourLevel = -1;
    info.sName = "Archers of the ford";
    info.nPositionX = 120;
    info.bHumanHasControl = true;
    const CFormData* pForm = Manager().CreateForm(info);
    EXPECT_EQ(pForm->GetWeaponryLevel(), 0);
    EXPECT_EQ(pForm->GetArmourLevel(), 2);
    EXPECT_EQ(pForm->GetMaxWeaponryLevel(), 4);
    EXPECT_EQ(pForm->GetMaxArmourLevel(), 0);
    EXPECT_STREQ(pForm->GetFormMapData().m_sName.GetString(), "Archers of the ford");
    EXPECT_EQ(pForm->GetFormMapData().m_nPositionX, 120);
    EXPECT_TRUE(pForm->GetFormMapData().m_bHumanHasControl);
    // The form's record is its own copy of the template.
    EXPECT_NE(pForm->GetFormMapData().m_pUnitProperties.Get(), GetUnitTypeProperties(ARCHERS));
}

TEST_F(CampaignForms, ANewFormHasItsTypesInnateSpellsWithoutUsingASlot)
{
    for (int nType : {16, 38, 53, ARCHERS})
    {
        SFormCreateInfo info;
        info.eUnitType = static_cast<EGYSEGTIPUS>(nType);
        // Rank 3 gives exactly one slot, so an innate spell that used a slot would show as 0. The
        // archers have no innate spell and serve as the comparison.
        info.nRank = 3;
        const CFormData* pForm = Manager().CreateForm(info);
        EXPECT_EQ(pForm->GetSpellList(), GetInnateSpellIds(nType)) << nType;
        EXPECT_EQ(pForm->GetFreeSpellSlots(), 1) << nType;
    }
}

TEST_F(CampaignForms, ACreatedFormStoresAndLoadsAsItWas)
{
    CMissionManager& m = Manager();
    m.AddAvailableHero(Hero(TERVIK));
    SFormCreateInfo info;
    info.eUnitType = ARCHERS;
    info.pCaptain = Hero(TERVIK);
    info.nRank = 4;
    info.nSoldiers = 7;
    info.nMaxArmourLevel = 3;
    m.CreateForm(info);
    // The captain comes from the available heroes, so he counts against the limit.
    EXPECT_EQ(m.GetCaptainCount(), 1);
    const std::vector<BYTE> bytes = Store(m);
    // Loading puts a new manager in the place of the old one. The reference m must not be used
    // from here on, so the checks go through Manager().
    ASSERT_TRUE(Load(bytes, CMissionManager::SAVE_VERSION));
    const CFormData* pLoaded = Manager().GetForm(0);
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetRank(), 4);
    // No experience was given, so this is the sum for rank 4: 100 x (1 + 2 + 3 + 4) = 1000.
    EXPECT_EQ(pLoaded->GetExperience(), 1000);
    EXPECT_EQ(pLoaded->GetFormMapData().m_nUnitNumber, 7);
    EXPECT_EQ(pLoaded->GetMaxArmourLevel(), 3);
    EXPECT_EQ(Manager().FindFormOfHero(Hero(TERVIK)), pLoaded);
    // Storing the loaded campaign again must give the same bytes, which also covers fields that
    // are not checked one by one.
    EXPECT_EQ(Store(Manager()), bytes);
}

TEST_F(CampaignForms, APaidRefillStopsWhenTheGoldRunsShortAndAFreeOneFillsUp)
{
    CMissionManager& m = Manager();
    const int nFull = SoldiersPerForm(ARCHERS);
    ASSERT_GT(nFull, 5);
    Create(ARCHERS, nullptr, nFull - 5);
    // The purchase price of a single soldier at rank 0, the form's own rank, so that the gold
    // below can be counted in soldiers.
    const int nPrice = m.GetUnitPrice(ARCHERS, 0, false, 1, false);
    ASSERT_GT(nPrice, 0);
    // Three soldiers' worth and one coin short of a fourth. Five are missing, so the refill has to
    // stop for lack of gold and not because the form is full.
    m.AddGold(3 * nPrice + nPrice - 1);
    EXPECT_EQ(m.RefillForm(0, true, false), 3);
    EXPECT_EQ(m.GetForm(0)->GetFormMapData().m_nUnitNumber, nFull - 2);
    EXPECT_LT(m.GetGold(), nPrice);
    EXPECT_EQ(m.GetGold(), nPrice - 1);
    EXPECT_EQ(m.RefillForm(0, true, false), 0);

    m.MoveFormToReserveAt(0);
    // The form has left the service list, so index 0 finds nothing there. The last argument turns
    // to the reserve, where the free refill adds the two still missing.
    EXPECT_EQ(m.RefillForm(0, false, false), 0);
    EXPECT_EQ(m.RefillForm(0, false, true), 2);
    EXPECT_EQ(m.GetGold(), nPrice - 1);
    EXPECT_EQ(m.RefillForm(0, false, true), 0);
    // An index past the end of the list gives 0, the same answer as a full form.
    EXPECT_EQ(m.RefillForm(5, false, true), 0);
}

TEST_F(CampaignForms, TheFormsStandSpecialHeroesFirstThenByCategoryAndType)
{
    CMissionManager& m = Manager();
    const std::vector<int> aHeavyInfantry = TypesOfCategory(TIPUS_HEAVY_INFANTRY);
    const std::vector<int> aShooters = TypesOfCategory(TIPUS_SHOOTER);
    const std::vector<int> aLightCavalry = TypesOfCategory(TIPUS_LIGHT_CAVALRY);
    // Two types of one category are needed to see the order by type inside it.
    ASSERT_GE(aHeavyInfantry.size(), 2u);
    ASSERT_FALSE(aShooters.empty());
    ASSERT_FALSE(aLightCavalry.empty());
    const int nLowHeavy = aHeavyInfantry[0];
    const int nHighHeavy = aHeavyInfantry[1];

    // Without captains: light cavalry, heavy infantry, shooters, heavy infantry.
    CFormData* pCavalry = Create(aLightCavalry[0]);
    // The forms are created out of their final order, so a list that just kept the order of
    // creation would fail.
    CFormData* pHigh = Create(nHighHeavy);
    CFormData* pShooters = Create(aShooters[0]);
    CFormData* pLow = Create(nLowHeavy);
    // Heavy infantry comes before shooters and these before light cavalry; within heavy infantry
    // the lower type leads.
    EXPECT_EQ(m.GetForm(0), pLow);
    EXPECT_EQ(m.GetForm(1), pHigh);
    EXPECT_EQ(m.GetForm(2), pShooters);
    EXPECT_EQ(m.GetForm(3), pCavalry);

    // A hired captain's form sorts with the others; the main hero's goes in front, as does a
    // special hero's, each group in the same order.
    m.AddAvailableHero(Hero(TERVIK));
    m.SetMainHero(Hero(HADREL));
    CFormData* pHired = Create(nLowHeavy, Hero(TERVIK));
    CFormData* pSpecialCavalry = Create(aLightCavalry[0], Hero(BASKEL));
    CFormData* pMain = Create(aShooters[0], Hero(HADREL));
    // The two special heroes' forms lead, shooters before cavalry. The hired captain's form has
    // the same type as pLow and was created later, so it stands right behind it.
    const std::vector<CFormData*> aExpected = {pMain, pSpecialCavalry, pLow,    pHired,
                                               pHigh, pShooters,       pCavalry};
    ASSERT_EQ(m.GetFormCount(), static_cast<int>(aExpected.size()));
    for (int i = 0; i < m.GetFormCount(); ++i)
        EXPECT_EQ(m.GetForm(i), aExpected[i]) << i;
    EXPECT_EQ(m.GetFormIndex(pHired), 3);
    EXPECT_EQ(m.GetFormIndex(nullptr), -1);
    EXPECT_EQ(TypeOf(m.GetForm(2)), nLowHeavy);
}

TEST_F(CampaignForms, TheSelectionHoldsValidIndicesThroughEveryChange)
{
    CMissionManager& m = Manager();
    auto pDesc = std::make_unique<CMissionDesc>();
    pDesc->SetMaxFormCount(4);
    m.SetMissionDesc(std::move(pDesc));
    m.AddAvailableHero(Hero(TERVIK));
    m.SetMainHero(Hero(HADREL));

    Create(ARCHERS);
    ExpectSelectionValid("a form without the main hero");
    // The limit is 4, yet no form is picked on its own as long as the main hero leads none.
    EXPECT_EQ(m.GetSelectedFormCount(), 0);
    CFormData* pMain = Create(ARCHERS, Hero(HADREL));
    ExpectSelectionValid("the main hero's form");
    EXPECT_EQ(m.GetSelectedForm(0), m.GetFormIndex(pMain));
    // A position past the end of the selection gives -1, the same value as for a form that is not
    // in the list.
    EXPECT_EQ(m.GetSelectedForm(1), -1);
    Create(ARCHERS, Hero(TERVIK));
    ExpectSelectionValid("a hired captain's form");
    // The main hero's form is at 0, the archers without a captain at 1 and the captain's at 2.
    // Choosing 2 adds an index that would point past the list once that form leaves.
    ASSERT_TRUE(m.SelectForm(2));
    EXPECT_EQ(m.GetSelectedFormCount(), 2);
    m.MoveFormToReserveAt(2);
    ExpectSelectionValid("into the reserve");
    EXPECT_EQ(m.GetReserveFormCount(), 1);
    // The form comes back to the list but not to the selection: the earlier choice is not
    // remembered.
    m.MoveFormFromReserveAt(0);
    ExpectSelectionValid("back from the reserve");
    EXPECT_EQ(m.GetFormCount(), 3);
    ASSERT_TRUE(m.SelectForm(2));
    // Deleting a selected form: the index leaves the selection before it is rebuilt.
    m.DeleteFormAt(2);
    ExpectSelectionValid("the selected form deleted");
    m.DeleteFormAt(7);
    ExpectSelectionValid("an index past the list");
    m.MoveFormToReserve(pMain);
    ExpectSelectionValid("the main hero into the reserve");
    EXPECT_EQ(m.GetSelectedFormCount(), 0);
    m.MoveFormFromReserve(pMain);
    ExpectSelectionValid("the main hero back");
    EXPECT_EQ(m.GetSelectedFormCount(), 1);
    // Again a form beside the main hero's is chosen, this time to be sold. The sale must drop its
    // index just as deleting does.
    ASSERT_TRUE(m.SelectForm(1));
    m.DismissForm(1, false);
    ExpectSelectionValid("a form sold");
    EXPECT_GT(m.GetGold(), 0);
    EXPECT_EQ(m.GetFormCount(), 1);
    // A fortification form stays out of the service list, so asking for its index gives -1. None
    // of the numbers passed is 4: the 5 is brought down to 4 as the weaponry ceiling.
    CFormData* pFortification = m.CreateFortificationForm(ARCHERS, nullptr, 1, 1, 5, 2, 0);
    ExpectSelectionValid("a fortification form");
    EXPECT_EQ(m.GetFortificationForm(0), pFortification);
    EXPECT_EQ(m.GetFormIndex(pFortification), -1);
    EXPECT_EQ(pFortification->GetMaxWeaponryLevel(), 4);
    // The main hero's form stays at 0, so each new form stands at 1 and is moved on from there.
    // The reserve then holds two forms: one is sold and one is left for DeleteAllReserveForms.
    Create(ARCHERS);
    m.MoveFormToReserveAt(1);
    Create(ARCHERS);
    m.MoveFormToReserveAt(1);
    m.DismissForm(0, true);
    ExpectSelectionValid("a reserve form sold");
    EXPECT_EQ(m.GetReserveFormCount(), 1);
    m.DeleteAllReserveForms();
    ExpectSelectionValid("the reserve emptied");
    EXPECT_EQ(m.GetReserveFormCount(), 0);
    // This is the main hero's form, the one still in service, so the selection has to end up
    // empty.
    m.DeleteFormAt(0);
    ExpectSelectionValid("the last form deleted");
    EXPECT_EQ(m.GetFormCount(), 0);
}

TEST_F(CampaignForms, WithoutAFormLimitNothingIsSelectedForTheMainHero)
{
    CMissionManager& m = Manager();
    m.SetMainHero(Hero(HADREL));
    Create(ARCHERS, Hero(HADREL));
    // There is no mission description yet, and without one the main hero's form is not selected
    // either.
    EXPECT_EQ(m.GetSelectedFormCount(), 0);
    m.SetMissionDesc(std::make_unique<CMissionDesc>());
    // Clearing the battle's forms rebuilds the selection, so the new description has been taken
    // into account when the count is read.
    m.ClearBattleForms();
    EXPECT_EQ(m.GetSelectedFormCount(), 0);
    auto pDesc = std::make_unique<CMissionDesc>();
    // A limit of 0 that was set is not the same as no limit: the main hero's form is now selected
    // in spite of the 0.
    pDesc->SetMaxFormCount(0);
    m.SetMissionDesc(std::move(pDesc));
    m.ClearBattleForms();
    EXPECT_EQ(m.GetSelectedFormCount(), 1);
    // Without a main hero nothing is chosen for him.
    m.SetMainHero(nullptr);
    m.ClearBattleForms();
    EXPECT_EQ(m.GetSelectedFormCount(), 0);
}

TEST_F(CampaignForms, AFormFromASetupEntryKeepsItsCaptainOutsideTheCount)
{
    CMissionManager& m = Manager();
    m.AddAvailableHero(Hero(TERVIK));
    // MakeForm hands over ownership, so the pointer frees the source form. The manager makes a
    // form of its own from the copied entry.
    const std::unique_ptr<CFormData> pSource(MakeForm("c_archers", 12));
    SFormMapData entry = pSource->GetFormMapData();
    // The captain is named by his unit template here, not by a hero pointer, and the manager finds
    // the hero from it.
    entry.m_pHeroTemplate = GetUnitTypeProperties(TERVIK);
    CFormData* pForm = m.AddFormFromSetup(entry, 0, 0, 4, 4, 0, 0);
    // The same hero counts as 1 when a form is created with him as captain; from a setup entry he
    // leads the form without using up a place.
    EXPECT_EQ(m.GetCaptainCount(), 0);
    EXPECT_EQ(pForm->GetFormMapData().m_nUnitNumber, 12);
    EXPECT_EQ(pForm->GetMaxArmourLevel(), 4);
    EXPECT_EQ(pForm->GetRank(), 0);
    EXPECT_NE(pForm->GetFormMapData().m_pUnitProperties.Get(), entry.m_pUnitProperties.Get());
    EXPECT_EQ(m.FindFormOfHero(Hero(TERVIK)), pForm);
}

TEST_F(CampaignForms, AFortificationFormThatSortsInFrontLeavesTheSelectionValid)
{
    CMissionManager& m = Manager();
    auto pDesc = std::make_unique<CMissionDesc>();
    pDesc->SetMaxFormCount(2);
    m.SetMissionDesc(std::move(pDesc));
    m.SetMainHero(Hero(HADREL));
    // The main hero's form is alone in service and is selected at index 0, the index that a form
    // placed in front of it could push aside.
    Create(ARCHERS, Hero(HADREL));
    // The test needs the archers to be shooters, because heavy infantry sorts before that
    // category.
    ASSERT_EQ(GetUnitTypeProperties(ARCHERS)->m_eCategory, static_cast<UINT>(TIPUS_SHOOTER));
    // A special hero's heavy infantry stands in front of the main hero's shooters.
    const std::vector<int> aHeavyInfantry = TypesOfCategory(TIPUS_HEAVY_INFANTRY);
    ASSERT_FALSE(aHeavyInfantry.empty());
    m.CreateFortificationForm(aHeavyInfantry[0], Hero(BASKEL), 0, 0, 0, 0, 0);
    // The fortification form is counted apart and not among the forms in service, so index 0 must
    // still lead to the main hero's form.
    EXPECT_EQ(m.GetFormCount(), 1);
    EXPECT_EQ(m.GetFortificationFormCount(), 1);
    ExpectSelectionValid("a fortification form in front");
}
