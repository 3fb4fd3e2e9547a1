// The 26 kinds: names and points, the event hooks, the morale and vigour bonuses taken back on
// leaving, the dolmen, the unholy well's drain, and the kinds' own saved fields.

#include "VictoryWorld.h"

#include "system/forces/units/Unit.h"
#include "system/forces/units/WeaponFields.h"
#include "system/spells/victory/VictoryLocationEvents.h"
#include "system/spells/victory/VictoryLocationKinds.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
class VictoryLocationKindsTest : public VictoryWorld
{
protected:
    // The value behind the out pointer after an event at the centre from side 0.
    int Hooked(int nCode, int nValue)
    {
        RaiseLocationEvent(List(), Player(0), Centre(), nCode, 0, 0, &nValue, nullptr);
        return nValue;
    }
};

TEST_F(VictoryLocationKindsTest, EveryKindHasItsNameAndPoints)
{
    struct SKind
    {
        const char* pszName;
        int nPoints;
    };
    const SKind aKinds[CVictoryLocationBase::KIND_COUNT] = {
        {"Village center", 2},        {"Trader caravan", 1},        {"Quarry", 1},
        {"Roman cottage", 3},         {"Roman graveyard", 1},       {"Ruins of a Roman Outpost", 1},
        {"Gangland", 1},              {"Manor house", 2},           {"Mill", 1},
        {"Guard place", 2},           {"Church", 1},                {"Cathedral", 3},
        {"Tomb of the Saint", 2},     {"Stone Circle", 1},          {"Sidhe Tower", 3},
        {"Enchanted spring", 2},      {"Champion's tent", 3},       {"Guard post", 2},
        {"Evil monastic quarters", 3}, {"Shady joint", 2},          {"Dragon bones", 2},
        {"Monument of Valor", 3},     {"Monument of Might", 3},     {"Dolmen", 3},
        {"Chalk figures", 2},         {"Unholy well", 1}};
    for (int nKind = 0; nKind < CVictoryLocationBase::KIND_COUNT; ++nKind)
    {
        CVictoryLocationBase* pLocation = Create(nKind);
        ASSERT_NE(pLocation, nullptr) << nKind;
        EXPECT_EQ(pLocation->GetKind(), nKind);
        EXPECT_EQ(pLocation->GetName(), CString(aKinds[nKind].pszName)) << nKind;
        EXPECT_EQ(pLocation->GetVictoryPoints(), aKinds[nKind].nPoints) << nKind;
        EXPECT_EQ(pLocation->GetRadius(), 1000.0f);
    }
    for (int nBad : {-1, 26, 1000})
        EXPECT_EQ(Create(nBad), nullptr) << nBad;
    EXPECT_EQ(List().GetCount(), CVictoryLocationBase::KIND_COUNT);
    EXPECT_EQ(gsVictoryLocationNames[11], CString("Katedrális"));
    EXPECT_EQ(gsVictoryLocationNames[26], CString("Érvénytelen"));
}

// Side 0 has faith 10 and fame 10: two steps of 5.
TEST_F(VictoryLocationKindsTest, EventHooksByFaithAndFame)
{
    Player(0)->m_nHit = 10;
    Player(0)->m_nHirnev = 10;
    struct SCase
    {
        int nKind;
        int nCode;
        int nIn;
        int nOut;
    };
    const SCase aCases[] = {
        {12, LOCATION_EVENT_MANA_COST, 20, 16},     {15, LOCATION_EVENT_MANA_COST, 20, 24},
        {20, LOCATION_EVENT_MANA_COST, 20, 10},     {16, LOCATION_EVENT_MELEE_DAMAGE, 100, 110},
        {18, LOCATION_EVENT_MELEE_DAMAGE, 100, 90}, {17, LOCATION_EVENT_ARMOUR, 30, 33},
        {19, LOCATION_EVENT_ARMOUR, 30, 27},        {24, LOCATION_EVENT_VIGOUR_CHANGE, -30, -20},
        {24, LOCATION_EVENT_VIGOUR_CHANGE, 100, 120},
        // Only real changes: the vigour step reports 0 every game step.
        {24, LOCATION_EVENT_VIGOUR_CHANGE, 0, 0},
        // Other codes pass unchanged.
        {12, LOCATION_EVENT_MELEE_DAMAGE, 20, 20},  {16, LOCATION_EVENT_ARMOUR, 20, 20},
        {0, LOCATION_EVENT_MANA_COST, 20, 20}};
    for (const SCase& c : aCases)
    {
        DeleteVictoryLocations(List());
        Create(c.nKind);
        EXPECT_EQ(Hooked(c.nCode, c.nIn), c.nOut) << c.nKind << " code " << c.nCode;
    }
    // Below one step the player's value gives nothing; out of range nothing is asked.
    DeleteVictoryLocations(List());
    Create(12);
    Player(0)->m_nHit = 4;
    EXPECT_EQ(Hooked(LOCATION_EVENT_MANA_COST, 20), 20);
    Player(0)->m_nHit = 10;
    int nCost = 20;
    RaiseLocationEvent(List(), Player(0), VECTOR(Centre().x + 1000.5f, Centre().y, 0.0f), LOCATION_EVENT_MANA_COST,
                       0, 0, &nCost, nullptr);
    EXPECT_EQ(nCost, 20);
    // A null out pointer is left alone.
    RaiseLocationEvent(List(), Player(0), Centre(), LOCATION_EVENT_MANA_COST, 0, 0, nullptr, nullptr);
}

// The game code asks the locations: a unit's armour read inside a guard post, a form's vigour
// change inside chalk figures.
TEST_F(VictoryLocationKindsTest, GameCodeReachesTheHooks)
{
    Player(0)->m_nHirnev = 10;
    Create(17);
    Create(24);
    CForm* pForm = Form(0, 0);
    Place(pForm, 0.0f);
    auto* pUnit = new CUnit();
    pForm->AddUnit(pUnit);
    pUnit->SetPosition(Centre());
    auto* pWeapon = new SWeaponDesc();
    WeaponDefence(*pWeapon) = 30;
    pUnit->SetWeapon(0, pWeapon);
    EXPECT_EQ(pUnit->GetDefence(), 33);
    pForm->AddVigour(-30);
    EXPECT_EQ(pForm->GetVigour(), 80);
}

// Faith 10 in a cathedral: +20 percent of the maximum morale on entering, exactly that taken
// back on leaving; a church entered at the maximum records 0 and takes nothing.
TEST_F(VictoryLocationKindsTest, MoraleBonusTakenBackOnLeaving)
{
    Player(0)->m_nHit = 10;
    auto* pCathedral = static_cast<CVLCathedral*>(Create(11));
    CForm* pForm = Form(0, 0);
    Place(pForm, 0.0f);
    pCathedral->ApplyToFormsInRange();
    EXPECT_EQ(pForm->GetMorale(), 70);
    pCathedral->ApplyToFormsInRange();
    EXPECT_EQ(pForm->GetMorale(), 70);
    ASSERT_EQ(pCathedral->GetBonusMap().Get().GetCount(), 1);
    pForm->SetPosition(Away());
    pCathedral->ApplyToFormsInRange();
    EXPECT_EQ(pForm->GetMorale(), 50);
    EXPECT_EQ(pCathedral->GetBonusMap().Get().GetCount(), 0);

    DeleteVictoryLocations(List());
    auto* pChurch = static_cast<CVLChurch*>(Create(10));
    pForm->m_nMorale = 100;
    Place(pForm, 0.0f);
    pChurch->ApplyToFormsInRange();
    EXPECT_EQ(pForm->GetMorale(), 100);
    EXPECT_EQ(pChurch->GetBonusMap().Get().Find(SFormPlayerIndex(0, 0))->second, 0);
    // A form that routs in range counts as gone and gets its change undone.
    pForm->SetState(CForm::STATE_ROUTED);
    pChurch->ApplyToFormsInRange();
    EXPECT_EQ(pForm->GetMorale(), 100);
    EXPECT_EQ(pChurch->GetBonusMap().Get().GetCount(), 0);
}

// The signs of the six bonus kinds; the vigour kinds work on vigour (200 points, 1 % = 2).
TEST_F(VictoryLocationKindsTest, BonusKindsBySign)
{
    Player(0)->m_nHit = 10;
    struct SCase
    {
        int nKind;
        int nMorale;
        int nVigour;
    };
    for (const SCase& c : {SCase{10, 60, 100}, SCase{11, 70, 100}, SCase{13, 40, 100}, SCase{14, 30, 100},
                           SCase{21, 50, 60}, SCase{22, 50, 140}})
    {
        DeleteVictoryLocations(List());
        CForm* pForm = Form(0, 0);
        pForm->m_nMorale = 50;
        pForm->m_nVigour = 100;
        Place(pForm, 0.0f);
        Create(c.nKind)->ApplyToFormsInRange();
        EXPECT_EQ(pForm->GetMorale(), c.nMorale) << c.nKind;
        EXPECT_EQ(pForm->GetVigour(), c.nVigour) << c.nKind;
        pForm->SetPosition(Away());
        List()[0]->ApplyToFormsInRange();
        EXPECT_EQ(pForm->GetMorale(), 50) << c.nKind;
        EXPECT_EQ(pForm->GetVigour(), 100) << c.nKind;
    }
}

TEST_F(VictoryLocationKindsTest, DolmenRefusesAndClearsSpells)
{
    CForm* pInside = Form(0, 0);
    CForm* pOutside = Form(0, 1);
    Place(pInside, 0.0f);
    auto* pKept = new CValueSpell(MAGIC_EVENT_VICTORY_POINTS, 1.0f);
    pInside->AddMagic(nullptr, pKept, false);
    ASSERT_EQ(pInside->GetMagicStore()->GetCount(), 1);

    CVictoryLocationBase* pDolmen = Create(23);
    auto* pRefused = new CValueSpell(MAGIC_EVENT_VICTORY_POINTS, 1.0f);
    pInside->AddMagic(pInside, pRefused, true);
    EXPECT_EQ(pInside->GetMagicStore()->GetCount(), 1);
    delete pRefused;
    auto* pPlaced = new CValueSpell(MAGIC_EVENT_VICTORY_POINTS, 1.0f);
    pOutside->AddMagic(nullptr, pPlaced, false);
    EXPECT_EQ(pOutside->GetMagicStore()->GetCount(), 1);

    pDolmen->ApplyToFormsInRange();
    EXPECT_EQ(pInside->GetMagicStore()->GetCount(), 0);
    EXPECT_EQ(pOutside->GetMagicStore()->GetCount(), 1);
}

// 2 points at the first tick after entering, nothing more while the form stays; leaving and
// coming back starts a new drain, and what was drained is not given back.
TEST_F(VictoryLocationKindsTest, UnholyWellDrainsUpToItsMaximum)
{
    auto* pWell = static_cast<CVLDaemonWell*>(Create(25));
    CForm* pForm = Form(1, 2);
    Place(pForm, 0.0f);
    Step(500);
    pWell->ApplyToFormsInRange();
    EXPECT_EQ(pForm->GetMorale(), 50);
    Step(600);
    pWell->ApplyToFormsInRange();
    EXPECT_EQ(pForm->GetMorale(), 48);
    for (int i = 0; i < 5; ++i)
    {
        Step(1000);
        pWell->ApplyToFormsInRange();
    }
    EXPECT_EQ(pForm->GetMorale(), 48);

    pForm->SetPosition(Away());
    Step(1000);
    pWell->ApplyToFormsInRange();
    EXPECT_EQ(pWell->GetDrainMap().Get().GetCount(), 0);
    EXPECT_EQ(pForm->GetMorale(), 48);
    Place(pForm, 0.0f);
    Step(1000);
    pWell->ApplyToFormsInRange();
    Step(1000);
    pWell->ApplyToFormsInRange();
    EXPECT_EQ(pForm->GetMorale(), 46);
}

// The bonus and drain maps round-trip in (player, form) order; entries that name no form are
// dropped; a well whose time since its last tick exceeds the loaded clock restarts at 0.
TEST_F(VictoryLocationKindsTest, KindsOwnFieldsRoundTrip)
{
    Player(0)->m_nHit = 10;
    Player(1)->m_nHit = 10;
    Create(11);
    auto* pWell = static_cast<CVLDaemonWell*>(Create(25));
    Place(Form(1, 1), 0.0f);
    Place(Form(0, 2), 100.0f);
    Step(5000);
    for (CVictoryLocationBase* pLocation : List())
        pLocation->ApplyToFormsInRange();
    const unsigned int nSinceTick = Now() - pWell->GetLastTick();
    const std::vector<BYTE> aBytes = StoreLocations(List());

    CVictoryLocationList loaded;
    ASSERT_EQ(LoadLocations(loaded, aBytes), CString());
    auto* pCathedral = static_cast<CVLCathedral*>(loaded[0]);
    auto& bonus = pCathedral->GetBonusMap().Get();
    ASSERT_EQ(bonus.GetCount(), 2);
    SFormPlayerIndex first;
    int nChange = 0;
    bonus.GetAt(0, first, nChange);
    EXPECT_EQ(first, SFormPlayerIndex(2, 0));
    EXPECT_EQ(nChange, 20);
    auto* pLoadedWell = static_cast<CVLDaemonWell*>(loaded[1]);
    EXPECT_EQ(pLoadedWell->GetDrainMap().Get().GetCount(), 2);
    EXPECT_EQ(Now() - pLoadedWell->GetLastTick(), nSinceTick);
    DeleteVictoryLocations(loaded);

    // Against a clock younger than the gap the well starts from 0; a form index past the side's
    // forms is dropped.
    CTimeLog young;
    young.Refresh(nSinceTick - 1);
    m_core.SetTimeLog(&young);
    ASSERT_EQ(LoadLocations(loaded, aBytes), CString());
    EXPECT_EQ(static_cast<CVLDaemonWell*>(loaded[1])->GetLastTick(), 0u);
    DeleteVictoryLocations(loaded);
    m_core.SetTimeLog(&m_clock);

    CSLMemBuffer out(true, false);
    CVLFormValueMap map;
    map.Get()[SFormPlayerIndex(FORMS_PER_PLAYER, 0)] = 5;
    map.Get()[SFormPlayerIndex(0, 7)] = 5;
    map.Get()[SFormPlayerIndex(1, 1)] = 9;
    map.Serialize(out);
    out.Flush();
    CSLMemBuffer in(false, false);
    in.SetData(out.GetData(), out.GetLength());
    CVLFormValueMap read;
    read.Serialize(in);
    ASSERT_EQ(read.Get().GetCount(), 1);
    EXPECT_EQ(read.Get().Find(SFormPlayerIndex(1, 1))->second, 9);

    // A change the undo could not take back without overflow is a broken save.
    for (const int nHostile : {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
    {
        CSLMemBuffer hostile(true, false);
        CVLFormValueMap bad;
        bad.Get()[SFormPlayerIndex(1, 1)] = nHostile;
        bad.Serialize(hostile);
        hostile.Flush();
        CSLMemBuffer back(false, false);
        back.SetData(hostile.GetData(), hostile.GetLength());
        CVLFormValueMap refused;
        EXPECT_THROW(refused.Serialize(back), int) << nHostile;
    }
}
} // namespace
