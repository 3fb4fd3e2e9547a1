// A form's count of its soldiers' place writes: every road that places a soldier counts in his
// form, and nothing else does; its count of cell writes moves exactly when a soldier's cell
// changes; and the centre of the living kept by it.

#include "tests/forces/forms/FormTestSupport.h"

#include "system/forces/forms/FormLivingUnits.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace
{
class FormPlaceWritesTest : public FormBattleTest
{
protected:
    static SPositionDir PlacementAt(float x, float y)
    {
        SPositionDir placement;
        placement.m_vPosition = VECTOR(x, y, 0.0f);
        placement.m_vDirection = VECTOR(0.0f, 1.0f, 0.0f);
        return placement;
    }
    // Every cell 40 high, as a net whose ground changed.
    void RaiseGround()
    {
        for (int r = 0; r < 100; ++r)
            for (int c = 0; c < 100; ++c)
                m_net.GetCellAtColRow(c, r)->height = 40;
        m_net.NoteGroundChanged();
    }
    // The flat net of the fixture again, for the next case.
    void FlattenGround()
    {
        m_pCore->SetBattleNet(nullptr);
        MakeRegularNet(m_net, 100, 100, 10.0f);
        m_pCore->SetBattleNet(&m_net);
    }
    static std::vector<BYTE> Store(CUnit& unit)
    {
        CSLMemBuffer buffer(true, true);
        unit.Serialize(buffer);
        buffer.Flush();
        return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
    }
    static void Load(CUnit& unit, const std::vector<BYTE>& aBytes)
    {
        CSLMemBuffer buffer(false, true);
        buffer.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
        unit.Serialize(buffer);
    }
};

struct SWriteCase
{
    const char* pName;
    std::function<void(CForm&, CUnit&)> write;
};

TEST_F(FormPlaceWritesTest, EveryRoadThatPlacesASoldierCountsInHisFormAlone)
{
    const SWriteCase aCases[] = {
        {"a step's move", [](CForm&, CUnit& unit) { unit.SetPosition(VECTOR(117.0f, 96.0f, 0.0f)); }},
        {"the same place again", [](CForm&, CUnit& unit) { unit.SetPosition(unit.GetPosition()); }},
        {"a placement", [](CForm&, CUnit& unit) { unit.SetPositionDir(PlacementAt(130.0f, 80.0f)); }},
        {"the first placement", [](CForm&, CUnit& unit) { unit.SetInitialPlacement(PlacementAt(60.0f, 140.0f)); }},
        {"the form's placement of its soldiers",
         [](CForm& form, CUnit&) { form.SetInitialPosition(PlacementAt(150.0f, 150.0f)); }},
        {"a snap to risen ground",
         [this](CForm&, CUnit& unit)
         {
             RaiseGround();
             unit.SnapToGround();
         }},
        {"a target reached",
         [](CForm&, CUnit& unit)
         {
             unit.SetTarget(PlacementAt(104.0f, 108.0f));
             unit.ReachTarget(false);
         }},
        {"a load", [](CForm&, CUnit& unit) { Load(unit, Store(unit)); }},
    };
    for (const SWriteCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        CForm* pForm = MakeTroop(PlayerA(), 3);
        CForm* pOther = MakeTroop(PlayerB(), 3, 300.0f, 300.0f);
        const std::uint64_t nBefore = pForm->GetPlaceWriteCount();
        const std::uint64_t nOtherBefore = pOther->GetPlaceWriteCount();
        c.write(*pForm, *pForm->GetUnit(1));
        EXPECT_NE(pForm->GetPlaceWriteCount(), nBefore);
        EXPECT_EQ(pOther->GetPlaceWriteCount(), nOtherBefore);
        FlattenGround();
    }
}

struct SCellWriteCase
{
    const char* pName;
    std::function<void(CForm&, CUnit&)> write;
    bool bNewCell;
    // Made before the count is read, where there is one.
    std::function<void(CUnit&)> prepare = nullptr;
};

// The count of cell writes moves with a write that gives the soldier another net cell, in his
// form alone, and with no other.
TEST_F(FormPlaceWritesTest, ASoldiersCellWritesCountInHisFormExactlyWhenHisCellChanges)
{
    // A record of the soldier one cell further on, taken by the load's case.
    std::vector<BYTE> aFurther;
    const SCellWriteCase aCases[] = {
        {"a step within his cell", [](CForm&, CUnit& unit) { unit.SetPosition(VECTOR(100.5f, 100.25f, 0.0f)); },
         false},
        {"a step into the next cell", [](CForm&, CUnit& unit) { unit.SetPosition(VECTOR(110.0f, 100.0f, 0.0f)); },
         true},
        {"the same place again", [](CForm&, CUnit& unit) { unit.SetPosition(unit.GetPosition()); }, false},
        {"a step off the net", [](CForm&, CUnit& unit) { unit.SetPosition(VECTOR(-500.0f, 100.0f, 0.0f)); }, false},
        {"a placement within his cell", [](CForm&, CUnit& unit) { unit.SetPositionDir(PlacementAt(101.0f, 99.0f)); },
         false},
        {"a placement in another cell", [](CForm&, CUnit& unit) { unit.SetPositionDir(PlacementAt(130.0f, 80.0f)); },
         true},
        {"the first placement", [](CForm&, CUnit& unit) { unit.SetInitialPlacement(PlacementAt(60.0f, 140.0f)); },
         true},
        {"a snap to risen ground",
         [this](CForm&, CUnit& unit)
         {
             RaiseGround();
             unit.SnapToGround();
         },
         false},
        {"a target reached in another cell",
         [](CForm&, CUnit& unit)
         {
             unit.SetTarget(PlacementAt(84.0f, 108.0f));
             unit.ReachTarget(false);
         },
         true},
        {"a load of where he stands", [](CForm&, CUnit& unit) { Load(unit, Store(unit)); }, false},
        {"a load of a place in another cell", [&aFurther](CForm&, CUnit& unit) { Load(unit, aFurther); }, true,
         [&aFurther](CUnit& unit)
         {
             const VECTOR vHere = unit.GetPosition();
             unit.SetPosition(VECTOR(vHere.x, vHere.y + 20.0f, 0.0f));
             aFurther = Store(unit);
             unit.SetPosition(vHere);
         }},
        {"his cell set alone to another", [this](CForm&, CUnit& unit) { unit.SetCell(m_net.GetCellAt(40.0f, 40.0f)); },
         true},
        {"his cell set alone to his own", [](CForm&, CUnit& unit) { unit.SetCell(unit.GetCell()); }, false},
        {"his cell set to none", [](CForm&, CUnit& unit) { unit.SetCell(nullptr); }, true},
        {"a turn", [](CForm&, CUnit& unit) { unit.SetDirection(VECTOR(1.0f, 0.0f, 0.0f)); }, false},
    };
    for (const SCellWriteCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        CForm* pForm = MakeTroop(PlayerA(), 3);
        CForm* pOther = MakeTroop(PlayerB(), 3, 300.0f, 300.0f);
        CUnit& unit = *pForm->GetUnit(1);
        unit.SetPosition(VECTOR(100.0f, 100.0f, 0.0f));
        if (c.prepare)
            c.prepare(unit);
        const SHaloCell* pCell = unit.GetCell();
        const std::uint64_t nBefore = pForm->GetCellWriteCount();
        const std::uint64_t nOtherBefore = pOther->GetCellWriteCount();
        c.write(*pForm, unit);
        EXPECT_EQ(unit.GetCell() != pCell, c.bNewCell);
        EXPECT_EQ(pForm->GetCellWriteCount() != nBefore, c.bNewCell);
        EXPECT_EQ(pOther->GetCellWriteCount(), nOtherBefore);
        FlattenGround();
    }
    // A form's count starts where no other's did, as its place count does.
    EXPECT_NE(std::make_unique<CForm>()->GetCellWriteCount(), std::make_unique<CForm>()->GetCellWriteCount());
}

TEST_F(FormPlaceWritesTest, ATurnAndTheFormsOwnMovesPlaceNoSoldier)
{
    CForm* pForm = MakeTroop(PlayerA(), 3);
    pForm->GetUnit(1)->SetPosition(VECTOR(110.0f, 90.0f, 0.0f));
    const std::uint64_t nBefore = pForm->GetPlaceWriteCount();
    pForm->GetUnit(0)->SetDirection(VECTOR(1.0f, 0.0f, 0.0f));
    pForm->SetPosition(VECTOR(140.0f, 120.0f, 0.0f));
    pForm->SetPositionDir(PlacementAt(150.0f, 120.0f));
    pForm->SnapToGround();
    // Nor does a soldier's snap that finds him at the height of his ground already.
    pForm->GetUnit(1)->SnapToGround();
    EXPECT_EQ(pForm->GetPlaceWriteCount(), nBefore);
    // Without a net nothing is placed.
    m_pCore->SetBattleNet(nullptr);
    pForm->GetUnit(0)->SetPosition(VECTOR(120.0f, 100.0f, 0.0f));
    pForm->GetUnit(0)->SnapToGround();
    m_pCore->SetBattleNet(&m_net);
    EXPECT_EQ(pForm->GetPlaceWriteCount(), nBefore);
}

// A soldier given to another form counts in his new form from then on, and no more in the old.
TEST_F(FormPlaceWritesTest, ASoldierGivenToAnotherFormCountsInTheNewOne)
{
    CForm* pKeeper = MakeTroop(PlayerA(), 2);
    CForm* pJoiner = MakeTroop(PlayerA(), 2, 140.0f, 100.0f);
    CUnit* pMoved = pJoiner->GetUnit(0);
    pKeeper->UniteWith(pJoiner);
    ASSERT_EQ(pMoved->GetForm(), pKeeper);
    const std::uint64_t nKeeper = pKeeper->GetPlaceWriteCount();
    const std::uint64_t nJoiner = pJoiner->GetPlaceWriteCount();
    pMoved->SetPosition(VECTOR(145.0f, 100.0f, 0.0f));
    EXPECT_NE(pKeeper->GetPlaceWriteCount(), nKeeper);
    EXPECT_EQ(pJoiner->GetPlaceWriteCount(), nJoiner);
}

// A form made where another stood never takes up the earlier form's count.
TEST_F(FormPlaceWritesTest, NoTwoFormsShareACount)
{
    std::vector<std::uint64_t> aSeen;
    for (int i = 0; i < 4; ++i)
        aSeen.push_back(std::make_unique<CForm>()->GetPlaceWriteCount());
    for (std::size_t i = 0; i < aSeen.size(); ++i)
        for (std::size_t k = i + 1; k < aSeen.size(); ++k)
            EXPECT_NE(aSeen[i], aSeen[k]) << i << " " << k;
}
// A roster hero outlives the forms he fought in: once his form is gone he belongs to none, so
// his placing at the next battle reaches nothing gone; one taken by another form stays in it.
TEST_F(FormPlaceWritesTest, ARosterHeroBelongsToNoFormOnceHisFormIsGone)
{
    for (const bool bTakenByAnother : {false, true})
    {
        SCOPED_TRACE(bTakenByAnother ? "taken by another form" : "his form's alone");
        auto pHero = std::make_unique<CHero>(*GetUnitTypeProperties(FOOT_TYPE));
        CForm* pOther = MakeTroop(PlayerA(), 2, 140.0f, 100.0f);
        auto pGone = std::make_unique<CForm>();
        pGone->AddUnit(pHero.get());
        pGone->SetHasHero(true);
        if (bTakenByAnother)
            pOther->AddUnit(pHero.get());
        const std::uint64_t nOther = pOther->GetPlaceWriteCount();
        pGone.reset();
        EXPECT_EQ(pHero->GetForm(), bTakenByAnother ? pOther : nullptr);
        pHero->SetPositionDir(PlacementAt(150.0f, 110.0f));
        pHero->SetPosition(VECTOR(152.0f, 110.0f, 0.0f));
        EXPECT_EQ(pOther->GetPlaceWriteCount() != nOther, bTakenByAnother);
        // The other form now holds him among its soldiers and deletes him with them.
        if (bTakenByAnother)
            static_cast<void>(pHero.release());
    }
}

// The centre as the form's list gives it: its living soldiers' places summed in the list's order.
VECTOR CentreAfresh(const CForm& form)
{
    VECTOR vSum;
    int nLiving = 0;
    for (int i = 0; i < form.GetUnitCount(); ++i)
        if (const CUnit* pUnit = form.GetUnit(i); pUnit && pUnit->IsAlive())
        {
            vSum += pUnit->GetPosition();
            ++nLiving;
        }
    if (nLiving == 0)
        return form.GetPosition();
    vSum *= 1.0f / static_cast<float>(nLiving);
    return vSum;
}

bool SameBits(const VECTOR& a, const VECTOR& b)
{
    return std::memcmp(&a, &b, sizeof(VECTOR)) == 0;
}

struct SCentreChange
{
    const char* pName;
    // Made before the centre is kept, then the change itself; bMoves: the centre is another.
    std::function<void(CForm&)> before;
    std::function<void(CForm&)> change;
    bool bMoves;
};

// A centre kept from one sum meets each change that moves a soldier, drops one from the living
// or adds one: the answer after it is the one summed afresh, to the bit.
TEST_F(FormPlaceWritesTest, AKeptCentreMeetsEveryChangeThatMovesIt)
{
    const auto none = [](CForm&) {};
    const auto unit = [](CForm& form, int i) { return form.GetUnit(i); };
    std::vector<BYTE> aStored;
    const SCentreChange aChanges[] = {
        {"nothing", none, none, false},
        {"a turn alone", none, [&](CForm& form) { unit(form, 2)->SetDirection(VECTOR(1.0f, 0.0f, 0.0f)); },
         false},
        {"a soldier steps", none, [&](CForm& form) { unit(form, 2)->SetPosition(VECTOR(131.0f, 77.0f, 0.0f)); },
         true},
        {"a soldier is placed", none,
         [&](CForm& form) { unit(form, 3)->SetPositionDir(PlacementAt(90.0f, 61.0f)); }, true},
        {"a soldier reaches his target", none,
         [&](CForm& form)
         {
             unit(form, 1)->SetTarget(PlacementAt(70.0f, 140.0f));
             unit(form, 1)->ReachTarget(false);
         },
         true},
        {"the ground rises under a snapped soldier", none,
         [&](CForm& form)
         {
             RaiseGround();
             unit(form, 0)->SnapToGround();
         },
         true},
        {"a snap after a load gave another height",
         [&](CForm& form)
         {
             aStored = Store(*unit(form, 2));
             RaiseGround();
             unit(form, 2)->SnapToGround();
             Load(*unit(form, 2), aStored);
         },
         [&](CForm& form) { unit(form, 2)->SnapToGround(); }, true},
        {"a soldier's stored place is loaded",
         [&](CForm& form)
         {
             aStored = Store(*unit(form, 2));
             unit(form, 2)->SetPosition(VECTOR(150.0f, 40.0f, 0.0f));
         },
         [&](CForm& form) { Load(*unit(form, 2), aStored); }, true},
        {"a soldier is killed", none, [&](CForm& form) { unit(form, 1)->Kill(); }, true},
        {"a soldier's flag falls alone", none, [&](CForm& form) { unit(form, 3)->SetDeadFlag(); }, true},
        {"another walk drops a fallen soldier", none,
         [&](CForm& form)
         {
             unit(form, 3)->SetDeadFlag();
             std::vector<CUnit*>& aLiving = CFormLivingUnits::Of(form).Candidates();
             aLiving.erase(std::find(aLiving.begin(), aLiving.end(), unit(form, 3)));
         },
         true},
        {"the hero stands up again", [&](CForm& form) { form.GetHero()->SetDeadFlag(); },
         [&](CForm& form) { form.GetHero()->Revive(); }, true},
        {"a soldier joins", none,
         [&](CForm& form)
         {
             CForm* pOther = MakeTroop(PlayerA(), 1);
             pOther->GetUnit(0)->SetPosition(VECTOR(300.0f, 320.0f, 0.0f));
             form.UniteWith(pOther);
         },
         true},
        {"the last soldiers fall", none,
         [&](CForm& form)
         {
             for (int i = 0; i < form.GetUnitCount(); ++i)
                 unit(form, i)->SetDeadFlag();
         },
         true},
    };
    for (const SCentreChange& c : aChanges)
    {
        SCOPED_TRACE(c.pName);
        CForm* pForm = MakeTroop(PlayerA(), 4);
        pForm->m_Units.InsertAt(0, new CHero(*GetUnitTypeProperties(FOOT_TYPE)));
        for (int i = 0; i < pForm->GetUnitCount(); ++i)
            pForm->GetUnit(i)->SetForm(pForm, i);
        pForm->SetHasHero(true);
        pForm->m_bOwnsHero = true;
        ++pForm->m_nLivingUnits;
        ASSERT_NE(pForm->GetHero(), nullptr);
        for (int i = 0; i < pForm->GetUnitCount(); ++i)
            pForm->GetUnit(i)->SetPosition(VECTOR(100.0f + 7.0f * i, 100.0f + 3.0f * i * i, 0.0f));
        c.before(*pForm);
        const VECTOR vKept = pForm->GetCentre();
        ASSERT_TRUE(SameBits(vKept, CentreAfresh(*pForm)));
        c.change(*pForm);
        const VECTOR vAfter = pForm->GetCentre();
        EXPECT_TRUE(SameBits(vAfter, CentreAfresh(*pForm)))
            << vAfter.x << " " << vAfter.y << " " << vAfter.z << " kept " << vKept.x << " " << vKept.y;
        EXPECT_EQ(!SameBits(vAfter, vKept), c.bMoves);
        FlattenGround();
    }
}
} // namespace
