// The placement grid of a battle: a save and a load give back every cell's neighbour list in
// the same order, whatever order the soldiers came near in, the load refuses a grid that does
// not fit its own geometry, a search by form sees the units of a list as they stand, in
// the list's order, and each unit's entry and place record follow it through moves, deaths and
// a reload as a grid made afresh would hold them, a living form's fallen soldiers stay out of
// it until they stand up or the grid is loaded from before they fell, a routed form's
// soldiers stay out of it whatever enters it between passes, a soldier who stays in his
// cell is looked at again after the grid changed between passes, a form whose soldiers stood
// still through passes is looked at again after any of them was placed or fell, one whose
// soldiers moved only within their net cells after any of them changed cell, fell or joined, a
// soldier who moves goes where the walk from a list's end puts him after keys changed behind the grid's back, one
// entered again under a new key stays listed once, and a step by any offset of up to three grid
// cells, from a corner, an edge or the middle, leaves the lists as a grid made afresh holds them,
// as does a step in a grid loaded with grid cells of another size.

#include "tests/forces/forms/FormTestSupport.h"

#include "system/forces/movement/BattleOrder.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{
class PlacementCheckerTest : public FormBattleTest
{
protected:
    // What a search by form visits of the unit's list, against the list read unit by unit
    // with the same filter.
    static void ExpectVisitMatchesList(const CPlacementChecker& grid, const CUnit* pUnit, const CForm* pWanted)
    {
        const CPlacementChecker::SFormGroups* pGroups = nullptr;
        const AArray<CUnit*>* pList = grid.FindNeighbours(pUnit, &pGroups);
        ASSERT_NE(pList, nullptr);
        ASSERT_NE(pGroups, nullptr);
        std::vector<CUnit*> aExpected;
        for (CUnit* pOther : *pList)
            if (!pWanted || pOther->GetForm() == pWanted)
                aExpected.push_back(pOther);
        std::vector<CUnit*> aVisited;
        CPlacementChecker::VisitByForm(
            *pList, *pGroups, [&](const CForm* pForm) { return !pWanted || pForm == pWanted; },
            [&](CUnit* pOther) {
                aVisited.push_back(pOther);
                return false;
            });
        EXPECT_EQ(aVisited, aExpected);
        // The visit stops where it is told to.
        if (aExpected.size() > 1)
        {
            int nVisits = 0;
            CPlacementChecker::VisitByForm(
                *pList, *pGroups, [&](const CForm* pForm) { return !pWanted || pForm == pWanted; },
                [&](CUnit*) { return ++nVisits == 2; });
            EXPECT_EQ(nVisits, 2);
        }
    }

    // A troop of eight led by a hero and a troop of six of the other side.
    struct SHeroTroopAndOther
    {
        CForm* pForm;
        CHero* pHero;
        CForm* pOther;
    };
    SHeroTroopAndOther MakeHeroTroopAndOther()
    {
        CForm* pForm = MakeTroop(PlayerA(), 8);
        auto* pHero = new CHero(*GetUnitTypeProperties(FOOT_TYPE));
        pForm->AddUnit(pHero);
        return {pForm, pHero, MakeTroop(PlayerB(), 6)};
    }
    // Each form in a row of its own over a few grid cells, the whole shifted by as much along both axes.
    static void PlaceInRows(CForm* const (&apForms)[2], float flShift)
    {
        for (int f = 0; f < 2; ++f)
            for (int i = 0; i < apForms[f]->GetUnitCount(); ++i)
                apForms[f]->GetUnit(i)->SetPosition(VECTOR(70.0f + 19.0f * static_cast<float>(i) + flShift,
                                                           80.0f + 27.0f * static_cast<float>(f) + flShift, 0.0f));
    }
    // A soldier set by the step to where he stands plus the offset.
    static void Shift(CUnit* pUnit, float flX, float flY)
    {
        const VECTOR vHere = pUnit->GetPosition();
        pUnit->SetPosition(VECTOR(vHere.x + flX, vHere.y + flY, vHere.z));
    }
    using SNamedChanges = std::vector<std::pair<std::string, std::function<void()>>>;
    // Steps and placings of the troops of MakeHeroTroopAndOther, placed in rows, that take a
    // soldier to another net cell, and none.
    static SNamedChanges CellChanges(CForm* pForm, CForm* pOther)
    {
        return {
            {"nothing", [] {}},
            {"a soldier stepped into the next grid cell", [=] { Shift(pForm->GetUnit(2), 31.0f, 0.0f); }},
            {"a soldier stepped into another net cell of his grid cell",
             [=] { Shift(pForm->GetUnit(4), 10.0f, 0.0f); }},
            {"a soldier of the other side stepped into the next grid cell",
             [=] { Shift(pOther->GetUnit(5), 0.0f, -31.0f); }},
            {"a soldier placed with a heading in another grid cell",
             [=] {
                 SPositionDir placement = pForm->GetUnit(6)->GetPositionDir();
                 placement.m_vPosition.y += 40.0f;
                 pForm->GetUnit(6)->SetPositionDir(placement);
             }},
            {"a soldier placed at the start in another grid cell",
             [=] {
                 SPositionDir placement = pOther->GetUnit(0)->GetPositionDir();
                 placement.m_vPosition.x -= 35.0f;
                 pOther->GetUnit(0)->SetInitialPlacement(placement);
             }},
        };
    }
    // A grid's save into a store, and a load from it, as a battle save holds the grid.
    static void SaveGrid(CPlacementChecker& grid, CSLMemBuffer& store)
    {
        grid.Serialize(store);
        store.Flush();
    }
    static void LoadGrid(CPlacementChecker& grid, const CSLMemBuffer& store)
    {
        CSLMemBuffer load(false, true);
        load.SetData(store.GetData(), store.GetLength());
        grid.Serialize(load);
    }
    // The grid's entries of the forms' soldiers against a grid made afresh of the living.
    static void ExpectAsAfresh(const CPlacementChecker& grid, CForm* const (&apForms)[2], const std::string& sWhen)
    {
        CPlacementChecker fresh;
        for (const CForm* pEach : apForms)
            for (int i = 0; i < pEach->GetUnitCount(); ++i)
                if (pEach->GetUnit(i)->IsAlive())
                    fresh.AddUnit(pEach->GetUnit(i));
        EXPECT_EQ(grid.GetEntryCount(), fresh.GetEntryCount()) << sWhen;
        for (const CForm* pEach : apForms)
            for (int i = 0; i < pEach->GetUnitCount(); ++i)
                EXPECT_EQ(grid.GetEntryIndex(pEach->GetUnit(i)), fresh.GetEntryIndex(pEach->GetUnit(i)))
                    << sWhen << ", unit " << i;
    }
};

TEST_F(PlacementCheckerTest, ASearchByFormFollowsTheListThroughMovesAndFormChanges)
{
    // Three forms whose soldiers stand mixed over a few grid cells.
    CForm* apForms[] = {MakeTroop(PlayerA(), 10), MakeTroop(PlayerA(), 10), MakeTroop(PlayerB(), 10)};
    for (int f = 0; f < 3; ++f)
        for (int i = 0; i < 10; ++i)
            apForms[f]->GetUnit(i)->SetPosition(
                VECTOR(100.0f + 13.0f * static_cast<float>(i) + 4.0f * f, 100.0f + 11.0f * static_cast<float>(f), 0.0f));
    m_pCore->UpdatePlacementGrid();
    CPlacementChecker& grid = *m_pCore->GetPlacementChecker();
    CUnit* pProbe = apForms[0]->GetUnit(5);
    for (const CForm* pWanted : {static_cast<const CForm*>(nullptr), static_cast<const CForm*>(apForms[0]),
                                 static_cast<const CForm*>(apForms[1]), static_cast<const CForm*>(apForms[2])})
        ExpectVisitMatchesList(grid, pProbe, pWanted);

    // Soldiers walk into other cells: the lists change order.
    for (int i = 0; i < 10; i += 3)
        apForms[2]->GetUnit(i)->SetPosition(VECTOR(60.0f + 9.0f * static_cast<float>(i), 150.0f, 0.0f));
    m_pCore->UpdatePlacementGrid();
    for (const CForm* pWanted : {static_cast<const CForm*>(apForms[0]), static_cast<const CForm*>(apForms[2])})
        ExpectVisitMatchesList(grid, pProbe, pWanted);

    // One form takes the other's soldiers without a grid update: the search sees their new form.
    apForms[0]->UniteWith(apForms[1]);
    ASSERT_EQ(apForms[0]->GetUnitCount(), 20);
    for (const CForm* pWanted : {static_cast<const CForm*>(apForms[0]), static_cast<const CForm*>(apForms[1])})
        ExpectVisitMatchesList(grid, pProbe, pWanted);
}

TEST_F(PlacementCheckerTest, EntriesFollowTheirUnitsAsAGridMadeAfreshWouldHoldThem)
{
    CForm* apForms[] = {MakeTroop(PlayerA(), 10), MakeTroop(PlayerA(), 6), MakeTroop(PlayerB(), 10)};
    const auto place = [&](float flShift) {
        for (int f = 0; f < 3; ++f)
            for (int i = 0; i < apForms[f]->GetUnitCount(); ++i)
                apForms[f]->GetUnit(i)->SetPosition(VECTOR(60.0f + 17.0f * static_cast<float>(i) + flShift * f,
                                                           70.0f + 23.0f * static_cast<float>(f) + flShift, 0.0f));
    };
    CPlacementChecker& grid = *m_pCore->GetPlacementChecker();
    const auto expectAsAfresh = [&](const char* pszWhen) {
        CPlacementChecker fresh;
        for (int p = 0; p < m_pCore->GetPlayerCount(); ++p)
            for (int j = 0; j < m_pCore->GetPlayer(p)->GetFormCount(); ++j)
            {
                const CForm* pForm = m_pCore->GetPlayer(p)->GetForm(j);
                for (int k = 0; k < pForm->GetUnitCount(); ++k)
                    if (pForm->GetUnit(k)->IsAlive())
                        fresh.AddUnit(pForm->GetUnit(k));
            }
        ASSERT_EQ(grid.GetEntryCount(), fresh.GetEntryCount()) << pszWhen;
        for (int p = 0; p < m_pCore->GetPlayerCount(); ++p)
            for (int j = 0; j < m_pCore->GetPlayer(p)->GetFormCount(); ++j)
            {
                const CForm* pForm = m_pCore->GetPlayer(p)->GetForm(j);
                for (int k = 0; k < pForm->GetUnitCount(); ++k)
                {
                    const CUnit* pUnit = pForm->GetUnit(k);
                    EXPECT_EQ(grid.GetEntryIndex(pUnit), fresh.GetEntryIndex(pUnit)) << pszWhen;
                    // The compact place record the place test reads is the unit's own place and size.
                    const SBodyPlace& place = pUnit->GetBodyPlace().Get();
                    EXPECT_EQ(place.x, pUnit->GetPosition().x) << pszWhen;
                    EXPECT_EQ(place.y, pUnit->GetPosition().y) << pszWhen;
                    EXPECT_EQ(place.fRadius, pUnit->m_Properties.m_fRadius) << pszWhen;
                    EXPECT_EQ(place.nOnFoot != 0, pUnit->IsOnFoot()) << pszWhen;
                }
            }
        for (int i = 0; i < grid.GetGridWidth() * grid.GetGridHeight(); ++i)
        {
            const AArray<CUnit*>& held = *grid.GetNeighbourList(i);
            const AArray<CUnit*>& made = *fresh.GetNeighbourList(i);
            ASSERT_EQ(held.GetCount(), made.GetCount()) << pszWhen << ", cell " << i;
            for (int k = 0; k < held.GetCount(); ++k)
                EXPECT_EQ(held[k], made[k]) << pszWhen << ", cell " << i;
        }
    };

    place(0.0f);
    m_pCore->UpdatePlacementGrid();
    expectAsAfresh("set up");
    // Steps that move soldiers into other cells, some back and forth, with none erased between.
    for (const float flShift : {31.0f, 0.0f, 55.0f})
    {
        place(flShift);
        m_pCore->UpdatePlacementGrid();
        expectAsAfresh("moved");
    }
    // Steps in which nobody moves, then one in which the soldiers move a little, most of them
    // within their cells and a few into the next.
    for (const float flShift : {55.0f, 55.0f, 56.5f})
    {
        place(flShift);
        m_pCore->UpdatePlacementGrid();
        expectAsAfresh("stayed or moved a little");
    }
    // A death erases an entry; the others are found again after it.
    apForms[2]->GetUnit(3)->Kill();
    place(12.0f);
    m_pCore->UpdatePlacementGrid();
    expectAsAfresh("after a death");
    // Loaded into itself, the grid's entries are new ones.
    CSLMemBuffer store(true, true);
    SaveGrid(grid, store);
    LoadGrid(grid, store);
    place(3.0f);
    m_pCore->UpdatePlacementGrid();
    expectAsAfresh("after a reload");
    // The net's cells made anew between passes, then another net: the soldiers' noted cells are
    // of the old cells, and each pass works their grid cells out over the net of its start.
    MakeRegularNet(m_net, 100, 100, 10.0f);
    place(41.0f);
    m_pCore->UpdatePlacementGrid();
    expectAsAfresh("after the cells were made anew");
    C_Halo other;
    MakeRegularNet(other, 100, 100, 10.0f);
    m_pCore->SetBattleNet(&other);
    place(7.0f);
    m_pCore->UpdatePlacementGrid();
    expectAsAfresh("over another net");
    m_pCore->SetBattleNet(&m_net);
    place(19.0f);
    m_pCore->UpdatePlacementGrid();
    expectAsAfresh("over the first net again");
}

TEST_F(PlacementCheckerTest, ARoutedFormStaysOutOfTheGridWhateverEntersItBetweenPasses)
{
    CForm* pRouted = MakeTroop(PlayerA(), 6);
    CForm* pOther = MakeTroop(PlayerB(), 6);
    for (int i = 0; i < 6; ++i)
    {
        pRouted->GetUnit(i)->SetPosition(VECTOR(80.0f + 21.0f * static_cast<float>(i), 90.0f, 0.0f));
        pOther->GetUnit(i)->SetPosition(VECTOR(80.0f + 21.0f * static_cast<float>(i), 140.0f, 0.0f));
    }
    CPlacementChecker& grid = *m_pCore->GetPlacementChecker();
    const auto entered = [&](const CForm* pForm) {
        int nEntered = 0;
        for (int i = 0; i < pForm->GetUnitCount(); ++i)
            nEntered += grid.GetEntryIndex(pForm->GetUnit(i)) >= 0 ? 1 : 0;
        return nEntered;
    };
    m_pCore->UpdatePlacementGrid();
    ASSERT_EQ(entered(pRouted), 6);

    pRouted->SetState(CForm::STATE_ROUTED);
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        m_pCore->UpdatePlacementGrid();
        EXPECT_EQ(entered(pRouted), 0) << "pass " << nPass;
        EXPECT_EQ(entered(pOther), 6) << "pass " << nPass;
    }
    // A soldier put back between passes leaves again at the next.
    grid.AddUnit(pRouted->GetUnit(2));
    ASSERT_EQ(entered(pRouted), 1);
    m_pCore->UpdatePlacementGrid();
    EXPECT_EQ(entered(pRouted), 0);
    // The routed form takes the other's soldiers: they leave with it.
    pRouted->UniteWith(pOther);
    ASSERT_EQ(pRouted->GetUnitCount(), 12);
    m_pCore->UpdatePlacementGrid();
    EXPECT_EQ(entered(pRouted), 0);
    // Rallied, the form's soldiers come back, each where it stands.
    pRouted->SetState(CForm::STATE_STANDING);
    m_pCore->UpdatePlacementGrid();
    EXPECT_EQ(entered(pRouted), 12);
    CPlacementChecker fresh;
    for (int i = 0; i < pRouted->GetUnitCount(); ++i)
        fresh.AddUnit(pRouted->GetUnit(i));
    for (int i = 0; i < pRouted->GetUnitCount(); ++i)
        EXPECT_EQ(grid.GetEntryIndex(pRouted->GetUnit(i)), fresh.GetEntryIndex(pRouted->GetUnit(i))) << i;
}

TEST_F(PlacementCheckerTest, TheFallenWhoLeftStayOutOfThePassUntilTheyStandUpOrTheGridForgetsThem)
{
    // A living form with a hero and a troop of the other side, standing over a few grid cells;
    // after every change, two passes, each of which must leave the grid as one made afresh of
    // the living would be. The soldiers die by Kill, as in a battle, so that their form's count
    // of the living falls: the pass only keeps its note of the fallen for such a form.
    const auto [pForm, pHero, pOther] = MakeHeroTroopAndOther();
    CForm* apForms[] = {pForm, pOther};
    float flShift = 0.0f;
    const auto place = [&] { PlaceInRows(apForms, flShift); };
    CPlacementChecker& grid = *m_pCore->GetPlacementChecker();
    const auto expectAsAfresh = [&](const std::string& sWhen) { ExpectAsAfresh(grid, apForms, sWhen); };
    CSLMemBuffer store(true, true);
    const std::vector<std::pair<std::string, std::function<void()>>> aChanges = {
        {"set up", [] {}},
        {"soldiers of both sides fallen",
         [&] {
             for (const int i : {1, 4, 5})
                 pForm->GetUnit(i)->Kill();
             pOther->GetUnit(2)->Kill();
         }},
        {"the living moved into other cells", [&] { flShift = 33.0f; }},
        {"the hero fallen", [&] { pHero->Kill(); }},
        {"the living moved back", [&] { flShift = 0.0f; }},
        {"the hero stood up again", [&] { pHero->Revive(); }},
        {"the hero fallen again and the living moved", [&] {
             pHero->Kill();
             flShift = 21.0f;
         }},
        {"the hero stood up where the others stand", [&] { pHero->Revive(); }},
        {"the grid saved, then another soldier fallen",
         [&] {
             SaveGrid(grid, store);
             pForm->GetUnit(6)->Kill();
         }},
        {"the grid loaded as it was before that death", [&] { LoadGrid(grid, store); }},
    };
    for (const auto& [sName, change] : aChanges)
    {
        change();
        for (int nPass = 0; nPass < 2; ++nPass)
        {
            place();
            m_pCore->UpdatePlacementGrid();
            expectAsAfresh(sName + ", pass " + std::to_string(nPass));
        }
    }
}

TEST_F(PlacementCheckerTest, ASoldierWhoStaysInHisCellIsLookedAtAgainAfterTheGridChangedOutsideThePass)
{
    // Two forms, one with a fallen soldier, standing still over a few grid cells: passes in
    // which nobody moves leave each soldier as the grid holds him. After every change made
    // between passes, to the grid or to where a soldier stands and what another caller asked of
    // the grid about him, two passes must leave the grid as one made afresh of the living would
    // be.
    CForm* pForm = MakeTroop(PlayerA(), 8);
    CForm* pOther = MakeTroop(PlayerB(), 6);
    CForm* apForms[] = {pForm, pOther};
    for (int f = 0; f < 2; ++f)
        for (int i = 0; i < apForms[f]->GetUnitCount(); ++i)
            apForms[f]->GetUnit(i)->SetPosition(
                VECTOR(70.0f + 19.0f * static_cast<float>(i), 80.0f + 27.0f * static_cast<float>(f), 0.0f));
    pForm->GetUnit(5)->Kill();
    CPlacementChecker& grid = *m_pCore->GetPlacementChecker();
    const auto expectAsAfresh = [&](const std::string& sWhen) { ExpectAsAfresh(grid, apForms, sWhen); };
    // A soldier stepped into the next grid cell and back between passes, where another caller
    // brought the grid up to date in the next cell.
    const auto enterNextCellAndStepBack = [&](CUnit* pUnit) {
        const VECTOR vHere = pUnit->GetPosition();
        pUnit->SetPosition(VECTOR(vHere.x + 31.0f, vHere.y, vHere.z));
        grid.UpdateUnit(pUnit);
        pUnit->SetPosition(vHere);
    };
    // A soldier stepped by a net cell and his grid cell looked up by another caller, as a
    // place test does, before the pass.
    const auto stepAndLookUp = [&](CUnit* pUnit, float flStep) {
        const VECTOR vHere = pUnit->GetPosition();
        pUnit->SetPosition(VECTOR(vHere.x + flStep, vHere.y, vHere.z));
        grid.GetGridIndexOf(pUnit);
    };
    C_Halo other;
    MakeRegularNet(other, 100, 100, 10.0f);
    CSLMemBuffer store(true, true);
    const std::vector<std::pair<std::string, std::function<void()>>> aChanges = {
        {"set up", [] {}},
        {"a soldier taken out by another caller", [&] { grid.RemoveUnit(pForm->GetUnit(3)); }},
        {"a soldier entered in the next cell by another caller", [&] { enterNextCellAndStepBack(pForm->GetUnit(2)); }},
        {"a soldier of the other side likewise", [&] { enterNextCellAndStepBack(pOther->GetUnit(4)); }},
        {"soldiers stepped within their grid cells and looked up",
         [&] {
             for (const int i : {0, 3, 6})
                 stepAndLookUp(pForm->GetUnit(i), 10.0f);
         }},
        {"soldiers stepped into the next grid cells and looked up",
         [&] {
             for (const int i : {0, 1, 2, 3, 4})
                 stepAndLookUp(pOther->GetUnit(i), 30.0f);
         }},
        {"the grid emptied", [&] { grid.Clear(); }},
        {"the pass over another net", [&] { m_pCore->SetBattleNet(&other); }},
        {"the pass over the first net again", [&] { m_pCore->SetBattleNet(&m_net); }},
        {"the grid saved, a soldier moved, the grid loaded and the soldier moved back",
         [&] {
             SaveGrid(grid, store);
             enterNextCellAndStepBack(pOther->GetUnit(1));
             m_pCore->UpdatePlacementGrid();
             LoadGrid(grid, store);
         }},
    };
    for (const auto& [sName, change] : aChanges)
    {
        change();
        for (int nPass = 0; nPass < 2; ++nPass)
        {
            m_pCore->UpdatePlacementGrid();
            expectAsAfresh(sName + ", pass " + std::to_string(nPass));
        }
    }
}

TEST_F(PlacementCheckerTest, AfterPassesInWhichNobodyStirredEveryPlacingOrDeathLeavesTheGridAsAfresh)
{
    // Two forms, the first with a hero, standing over a few grid cells. Before every change the
    // passes find nobody placed or fallen since the last; the change is made between passes,
    // and two passes must then leave the grid as one made afresh of the living would be.
    const auto [pForm, pHero, pOther] = MakeHeroTroopAndOther();
    CForm* apForms[] = {pForm, pOther};
    PlaceInRows(apForms, 0.0f);
    CPlacementChecker& grid = *m_pCore->GetPlacementChecker();
    SNamedChanges aChanges = CellChanges(pForm, pOther);
    aChanges.insert(aChanges.end(), {
        {"a soldier set where he stands", [&] { Shift(pForm->GetUnit(1), 0.0f, 0.0f); }},
        {"a soldier stepped away and back", [&] {
             Shift(pForm->GetUnit(3), 31.0f, 31.0f);
             Shift(pForm->GetUnit(3), -31.0f, -31.0f);
         }},
        {"a soldier fallen where he stands", [&] { pForm->GetUnit(5)->Kill(); }},
        {"a soldier of the other side fallen where he stands", [&] { pOther->GetUnit(3)->Kill(); }},
        {"a soldier marked fallen without his form's count of the living",
         [&] { pForm->GetUnit(0)->SetDeadFlag(); }},
        {"the hero fallen and stood up again", [&] {
             pHero->Kill();
             pHero->Revive();
         }},
        {"a soldier taken out by another caller", [&] { grid.RemoveUnit(pForm->GetUnit(7)); }},
        {"the grid emptied", [&] { grid.Clear(); }},
        {"the first form given the other's soldiers", [&] { pForm->UniteWith(pOther); }},
    });
    for (const auto& [sName, change] : aChanges)
    {
        for (int nPass = 0; nPass < 2; ++nPass)
            m_pCore->UpdatePlacementGrid();
        change();
        for (int nPass = 0; nPass < 2; ++nPass)
        {
            m_pCore->UpdatePlacementGrid();
            ExpectAsAfresh(grid, apForms, sName + ", pass " + std::to_string(nPass));
        }
    }
}

TEST_F(PlacementCheckerTest, AfterPassesInWhichSoldiersMovedOnlyWithinTheirCellsEveryChangeLeavesTheGridAsAfresh)
{
    // Two forms, the first with a hero, standing over a few grid cells. Before every change all
    // soldiers are moved within their net cells between passes, so that their forms' counts of
    // place writes move and their counts of cell writes do not; the change is made between
    // passes, and two passes must then leave the grid as one made afresh of the living would be.
    const auto [pForm, pHero, pOther] = MakeHeroTroopAndOther();
    CForm* apForms[] = {pForm, pOther};
    PlaceInRows(apForms, 0.0f);
    CPlacementChecker& grid = *m_pCore->GetPlacementChecker();
    // Every soldier by a quarter and back: the net's look-up truncates the point first.
    const auto wiggle = [&](float flBy) {
        for (CForm* pEach : apForms)
        {
            const std::uint64_t nPlaces = pEach->GetPlaceWriteCount();
            const std::uint64_t nCells = pEach->GetCellWriteCount();
            for (int i = 0; i < pEach->GetUnitCount(); ++i)
                Shift(pEach->GetUnit(i), flBy, flBy);
            EXPECT_EQ(pEach->GetPlaceWriteCount() - nPlaces, static_cast<std::uint64_t>(pEach->GetUnitCount()));
            EXPECT_EQ(pEach->GetCellWriteCount(), nCells);
        }
    };
    const auto store = [](CUnit& unit) {
        auto pBuffer = std::make_shared<CSLMemBuffer>(true, true);
        unit.Serialize(*pBuffer);
        pBuffer->Flush();
        return pBuffer;
    };
    const auto load = [](CUnit& unit, const CSLMemBuffer& stored) {
        CSLMemBuffer buffer(false, true);
        buffer.SetData(stored.GetData(), stored.GetLength());
        unit.Serialize(buffer);
    };
    SNamedChanges aChanges = CellChanges(pForm, pOther);
    aChanges.insert(aChanges.end(), {
        {"a soldier's target reached in another grid cell",
         [&] {
             SPositionDir target = pForm->GetUnit(1)->GetPositionDir();
             target.m_vPosition.x += 33.0f;
             pForm->GetUnit(1)->SetTarget(target);
             pForm->GetUnit(1)->ReachTarget(false);
         }},
        {"a soldier loaded as he stood in another grid cell",
         [&] {
             CUnit& unit = *pOther->GetUnit(2);
             const VECTOR vHere = unit.GetPosition();
             Shift(&unit, 0.0f, 32.0f);
             const auto pStored = store(unit);
             unit.SetPosition(vHere);
             m_pCore->UpdatePlacementGrid();
             load(unit, *pStored);
         }},
        {"a soldier stepped away and back", [&] {
             Shift(pForm->GetUnit(3), 31.0f, 31.0f);
             Shift(pForm->GetUnit(3), -31.0f, -31.0f);
         }},
        {"a soldier fallen where he stands", [&] { pForm->GetUnit(5)->Kill(); }},
        {"a soldier marked fallen without his form's count of the living",
         [&] { pForm->GetUnit(0)->SetDeadFlag(); }},
        {"the hero fallen and stood up again", [&] {
             pHero->Kill();
             pHero->Revive();
         }},
        {"the first form given the other's soldiers", [&] { pForm->UniteWith(pOther); }},
        {"a soldier who joined stepped into the next grid cell", [&] { Shift(pForm->GetUnit(12), 0.0f, 31.0f); }},
        // Last: the next write of his place would give him his own cell again.
        {"a soldier given the cell of another grid cell alone",
         [&] { pForm->GetUnit(3)->SetCell(m_net.GetCellAt(170.0f, 150.0f)); }},
    });
    for (const auto& [sName, change] : aChanges)
    {
        SCOPED_TRACE(sName);
        m_pCore->UpdatePlacementGrid();
        for (const float flBy : {0.25f, -0.25f})
        {
            wiggle(flBy);
            m_pCore->UpdatePlacementGrid();
        }
        change();
        for (int nPass = 0; nPass < 2; ++nPass)
        {
            m_pCore->UpdatePlacementGrid();
            ExpectAsAfresh(grid, apForms, sName + ", pass " + std::to_string(nPass));
        }
    }
}

// A change of keys the grid is not told of: to the forms of a crowd, the first of them the
// biggest, with the other side's player at hand.
struct SKeyChange
{
    const char* pszName;
    void (*change)(CForm* const (&apForms)[3], CPlayer* pOtherSide);
};

const SKeyChange KEY_CHANGES[] = {
    {"TheBigTroopGivenAnotherNumber", [](CForm* const (&apForms)[3], CPlayer*) { apForms[0]->SetIndex(9); }},
    {"TheBigTroopGivenToTheOtherSide",
     [](CForm* const (&apForms)[3], CPlayer* pOtherSide) { apForms[0]->SetPlayer(pOtherSide); }},
    {"TheBigTroopsSoldiersGivenTheMoversTroopAndHighPlaces",
     [](CForm* const (&apForms)[3], CPlayer*) {
         for (int i = 0; i < apForms[0]->GetUnitCount(); ++i)
             apForms[0]->GetUnit(i)->SetForm(apForms[2], 100 + i);
     }},
};

void PrintTo(const SKeyChange& change, std::ostream* pOut)
{
    *pOut << change.pszName;
}

class PlacementCheckerKeyChangeTest : public PlacementCheckerTest, public ::testing::WithParamInterface<SKeyChange>
{
protected:
    // A list as BattleOrder walks it.
    struct SListView
    {
        const std::vector<CUnit*>& aUnits;
        int GetCount() const { return static_cast<int>(aUnits.size()); }
        CUnit* operator[](int i) const { return aUnits[static_cast<size_t>(i)]; }
    };
};

TEST_P(PlacementCheckerKeyChangeTest, AMoveAfterKeysChangedBehindTheGridsBackPutsTheSoldierWhereTheWalkPutsHim)
{
    // A crowd of one side stands in one grid cell, most of it one troop; a soldier of another
    // troop stands in the grid cell to the west. Moves find the lists in key order. Then keys
    // change without the grid told, leaving the lists out of key order, and the soldier steps
    // into the crowd's cell: every list must be what taking him out of the old lists and
    // putting him into the new ones where the walk from the end places him gives.
    CForm* const apForms[3] = {MakeTroop(PlayerA(), 16), MakeTroop(PlayerA(), 4), MakeTroop(PlayerA(), 4)};
    for (CForm* pForm : apForms)
        for (int i = 0; i < pForm->GetUnitCount(); ++i)
            pForm->GetUnit(i)->SetPosition(VECTOR(212.0f + 0.5f * static_cast<float>(i), 215.0f, 0.0f));
    CUnit* pMover = apForms[2]->GetUnit(1);
    CUnit* pWarmUp = apForms[2]->GetUnit(2);
    const VECTOR vWest(185.0f, 215.0f, 0.0f);
    const VECTOR vCrowd(215.0f, 215.0f, 0.0f);
    pMover->SetPosition(vWest);
    m_pCore->UpdatePlacementGrid();
    CPlacementChecker& grid = *m_pCore->GetPlacementChecker();
    const int nCells = grid.GetGridWidth() * grid.GetGridHeight();
    ASSERT_EQ(grid.GetEntryIndex(pMover) + 1, grid.GetEntryIndex(apForms[0]->GetUnit(0)));
    // A move out of the crowd and back, with the keys as the grid knows them.
    pWarmUp->SetPosition(vWest);
    grid.UpdateUnit(pWarmUp);
    pWarmUp->SetPosition(vCrowd);
    grid.UpdateUnit(pWarmUp);

    GetParam().change(apForms, PlayerB());
    const int nOld = grid.GetEntryIndex(pMover);
    pMover->SetPosition(vCrowd);
    const int nNew = grid.GetGridIndexOf(pMover);
    ASSERT_EQ(nNew, nOld + 1);
    const int nWidth = grid.GetGridWidth();
    const auto isNear = [nWidth](int nCell, int nCentre) {
        return std::abs(nCell % nWidth - nCentre % nWidth) <= 1 && std::abs(nCell / nWidth - nCentre / nWidth) <= 1;
    };
    std::vector<std::vector<CUnit*>> aExpected(static_cast<size_t>(nCells));
    for (int c = 0; c < nCells; ++c)
    {
        std::vector<CUnit*>& aList = aExpected[static_cast<size_t>(c)];
        for (CUnit* pUnit : *grid.GetNeighbourList(c))
            if (pUnit != pMover || !isNear(c, nOld))
                aList.push_back(pUnit);
        if (isNear(c, nNew))
            aList.insert(aList.begin() + BattleOrder::PlaceFor(SListView{aList}, pMover, BattleOrder::KeyOf(pMover)),
                         pMover);
    }
    grid.UpdateUnit(pMover);
    for (int c = 0; c < nCells; ++c)
    {
        const AArray<CUnit*>& held = *grid.GetNeighbourList(c);
        EXPECT_EQ(std::vector<CUnit*>(held.begin(), held.end()), aExpected[static_cast<size_t>(c)]) << "cell " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(KeyChanges, PlacementCheckerKeyChangeTest, ::testing::ValuesIn(KEY_CHANGES),
                         [](const ::testing::TestParamInfo<SKeyChange>& info) { return info.param.pszName; });

// Troops given other numbers without the grid told: their soldiers' new keys have no entries,
// and the pass enters them again, into lists that hold them under their old keys.
struct SRenumbering
{
    const char* pszName;
    // The troops' new numbers, or -1 for a troop that keeps its own.
    int anNumbers[2];
};

const SRenumbering RENUMBERINGS[] = {
    {"TheSecondTroopNumberedHigherLeavesTheListsInKeyOrder", {-1, 9}},
    {"TheFirstTroopNumberedHigherPutsTheListsOutOfKeyOrder", {9, -1}},
};

void PrintTo(const SRenumbering& renumbering, std::ostream* pOut)
{
    *pOut << renumbering.pszName;
}

class PlacementCheckerRenumberingTest : public PlacementCheckerTest,
                                        public ::testing::WithParamInterface<SRenumbering>
{
};

TEST_P(PlacementCheckerRenumberingTest, ASoldierEnteredAgainUnderANewKeyStaysListedOnceWhereHeStood)
{
    // Two troops of one side stand mixed over three grid cells; nobody moves after the first
    // pass, so every list must stay as it was.
    CForm* const apForms[2] = {MakeTroop(PlayerA(), 6), MakeTroop(PlayerA(), 6)};
    for (int f = 0; f < 2; ++f)
        for (int i = 0; i < 6; ++i)
        {
            const float fShift = static_cast<float>(f);
            apForms[f]->GetUnit(i)->SetPosition(
                VECTOR(200.0f + 9.0f * static_cast<float>(i) + 2.0f * fShift, 215.0f + 3.0f * fShift, 0.0f));
        }
    m_pCore->UpdatePlacementGrid();
    CPlacementChecker& grid = *m_pCore->GetPlacementChecker();
    const int nCells = grid.GetGridWidth() * grid.GetGridHeight();
    std::vector<std::vector<CUnit*>> aBefore(static_cast<size_t>(nCells));
    size_t nListed = 0;
    for (int c = 0; c < nCells; ++c)
    {
        const AArray<CUnit*>& held = *grid.GetNeighbourList(c);
        aBefore[static_cast<size_t>(c)].assign(held.begin(), held.end());
        nListed += aBefore[static_cast<size_t>(c)].size();
    }
    ASSERT_GT(nListed, 12u);

    for (int f = 0; f < 2; ++f)
        if (GetParam().anNumbers[f] >= 0)
            apForms[f]->SetIndex(GetParam().anNumbers[f]);
    m_pCore->UpdatePlacementGrid();
    for (int c = 0; c < nCells; ++c)
    {
        const AArray<CUnit*>& held = *grid.GetNeighbourList(c);
        EXPECT_EQ(std::vector<CUnit*>(held.begin(), held.end()), aBefore[static_cast<size_t>(c)]) << "cell " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Renumberings, PlacementCheckerRenumberingTest, ::testing::ValuesIn(RENUMBERINGS),
                         [](const ::testing::TestParamInfo<SRenumbering>& info) { return info.param.pszName; });

TEST_F(PlacementCheckerTest, SaveAndLoadRebuildIdenticalNeighbourLists)
{
    // Soldiers of both sides spread over several grid cells, some sharing one. They come near in
    // the reverse of their battle order, which the loaded grid cannot know.
    AArray<CUnit*> aUnits;
    for (int p = 0; p < 2; ++p)
    {
        CForm* pForm = MakeTroop(p == 0 ? PlayerA() : PlayerB(), 12);
        for (int i = 0; i < pForm->GetUnitCount(); ++i)
        {
            pForm->GetUnit(i)->SetPosition(VECTOR(50.0f + 37.0f * static_cast<float>(i), 60.0f + 45.0f * p, 0.0f));
            aUnits.Add(pForm->GetUnit(i));
        }
    }
    CPlacementChecker& grid = *m_pCore->GetPlacementChecker();
    for (int i = aUnits.GetCount() - 1; i >= 0; --i)
        grid.AddUnit(aUnits[i]);
    ASSERT_EQ(grid.GetEntryCount(), 24);

    CSLMemBuffer store(true, true);
    SaveGrid(grid, store);
    CPlacementChecker loaded;
    LoadGrid(loaded, store);

    ASSERT_EQ(loaded.GetGridWidth(), grid.GetGridWidth());
    ASSERT_EQ(loaded.GetGridHeight(), grid.GetGridHeight());
    int nListed = 0;
    for (int i = 0; i < grid.GetGridWidth() * grid.GetGridHeight(); ++i)
    {
        const AArray<CUnit*>& before = *grid.GetNeighbourList(i);
        const AArray<CUnit*>& after = *loaded.GetNeighbourList(i);
        ASSERT_EQ(after.GetCount(), before.GetCount()) << "cell " << i;
        for (int j = 0; j < before.GetCount(); ++j)
            EXPECT_EQ(after.GetAtOrNull(j), before.GetAtOrNull(j)) << "cell " << i << " entry " << j;
        nListed += before.GetCount();
    }
    EXPECT_GT(nListed, 24); // units appear in the lists of the cells around theirs

    // Stored again, the loaded grid gives the same bytes.
    CSLMemBuffer again(true, true);
    loaded.Serialize(again);
    again.Flush();
    ASSERT_EQ(again.GetLength(), store.GetLength());
    EXPECT_EQ(std::memcmp(again.GetData(), store.GetData(), store.GetLength()), 0);
}

TEST_F(PlacementCheckerTest, KeepsListsOnlyWhereUnitsCameNearAndGivesAnyListsPlaces)
{
    // Two small troops in opposite corners of the net: the lists made are of the cells around
    // theirs, whatever the net's size.
    CForm* pNear = MakeTroop(PlayerA(), 3);
    CForm* pFar = MakeTroop(PlayerB(), 3);
    for (int i = 0; i < 3; ++i)
    {
        pNear->GetUnit(i)->SetPosition(VECTOR(5.0f + 4.0f * static_cast<float>(i), 5.0f, 0.0f));
        pFar->GetUnit(i)->SetPosition(VECTOR(961.0f + 4.0f * static_cast<float>(i), 965.0f, 0.0f));
    }
    m_pCore->UpdatePlacementGrid();
    CPlacementChecker& grid = *m_pCore->GetPlacementChecker();
    const int nCells = grid.GetGridWidth() * grid.GetGridHeight();
    ASSERT_GT(nCells, 100);
    // A corner cell and the three around it, and a cell inside with the eight around it.
    EXPECT_EQ(grid.GetListedCellCount(), 4 + 9);

    // Every cell answers a list, the empty ones too; the places come with any list handed out,
    // not only the last one, in the list's order.
    std::vector<const AArray<CUnit*>*> apLists;
    for (int i = 0; i < nCells; ++i)
    {
        apLists.push_back(grid.GetNeighbourList(i));
        ASSERT_NE(apLists.back(), nullptr) << i;
    }
    EXPECT_EQ(grid.GetNeighbourList(-1), nullptr);
    EXPECT_EQ(grid.GetNeighbourList(nCells), nullptr);
    int nListed = 0;
    for (int i = nCells - 1; i >= 0; --i)
    {
        const AArray<CUnit*>& aList = *apLists[static_cast<size_t>(i)];
        const CPlacementChecker::PlaceList* pPlaces = grid.GetNeighbourPlaces(&aList);
        ASSERT_NE(pPlaces, nullptr) << i;
        ASSERT_EQ(pPlaces->size(), static_cast<size_t>(aList.GetCount())) << i;
        for (int j = 0; j < aList.GetCount(); ++j)
            EXPECT_EQ((*pPlaces)[static_cast<size_t>(j)], &aList[j]->GetBodyPlace().Get()) << i << ", " << j;
        nListed += aList.GetCount();
    }
    EXPECT_EQ(nListed, 3 * 4 + 3 * 9);
    const AArray<CUnit*> aForeign;
    EXPECT_EQ(grid.GetNeighbourPlaces(&aForeign), nullptr);

    // A walk across the net makes the lists of the cells it passes and lets go of those it
    // has left: only the cells with a unit in or near them keep lists.
    const auto countNonEmpty = [&] {
        int nNonEmpty = 0;
        for (int i = 0; i < nCells; ++i)
            nNonEmpty += grid.GetNeighbourList(i)->GetCount() > 0 ? 1 : 0;
        return nNonEmpty;
    };
    for (int nStep = 1; nStep <= 10; ++nStep)
    {
        for (int i = 0; i < 3; ++i)
            pNear->GetUnit(i)->SetPosition(VECTOR(5.0f + 4.0f * static_cast<float>(i) + 49.0f * static_cast<float>(nStep),
                                                  5.0f, 0.0f));
        m_pCore->UpdatePlacementGrid();
        EXPECT_EQ(grid.GetListedCellCount(), countNonEmpty()) << nStep;
    }
    const int nWalked = grid.GetListedCellCount();
    EXPECT_GE(nWalked, 13);
    EXPECT_LE(nWalked, 9 + 18);
    EXPECT_EQ(grid.GetNeighbourList(0)->GetCount(), 0);
    ExpectVisitMatchesList(grid, pNear->GetUnit(1), nullptr);
    ExpectVisitMatchesList(grid, pFar->GetUnit(1), pFar);

    // Saved and loaded, the grid makes the lists its units need again, and no more.
    CSLMemBuffer store(true, true);
    SaveGrid(grid, store);
    CPlacementChecker loaded;
    LoadGrid(loaded, store);
    EXPECT_LE(loaded.GetListedCellCount(), nWalked);
    EXPECT_GE(loaded.GetListedCellCount(), 9 + 4);
    for (int i = 0; i < nCells; ++i)
        EXPECT_EQ(loaded.GetNeighbourList(i)->GetCount(), grid.GetNeighbourList(i)->GetCount()) << i;
}

TEST_F(PlacementCheckerTest, ARandomWalkLetsGoOfTheListsNoUnitIsNearAndKeepsTheOthersAsAfresh)
{
    // Three troops wander over a corner of the net, back and forth across grid cells, and
    // soldiers fall now and then: after every pass the grid holds lists for the cells a grid
    // made afresh holds them for, with the same units in the same order and their places.
    CForm* apForms[] = {MakeTroop(PlayerA(), 12), MakeTroop(PlayerA(), 8), MakeTroop(PlayerB(), 12)};
    std::uint32_t nSeed = 12345u;
    const auto next = [&](std::uint32_t nRange) {
        nSeed = nSeed * 1664525u + 1013904223u;
        return (nSeed >> 8) % nRange;
    };
    for (CForm* pForm : apForms)
        for (int i = 0; i < pForm->GetUnitCount(); ++i)
            pForm->GetUnit(i)->SetPosition(VECTOR(40.0f + static_cast<float>(next(200)),
                                                  40.0f + static_cast<float>(next(200)), 0.0f));
    m_pCore->UpdatePlacementGrid();
    CPlacementChecker& grid = *m_pCore->GetPlacementChecker();
    const int nCells = grid.GetGridWidth() * grid.GetGridHeight();
    ASSERT_GT(nCells, 100);
    for (int nStep = 0; nStep < 60; ++nStep)
    {
        for (CForm* pForm : apForms)
            for (int i = 0; i < pForm->GetUnitCount(); ++i)
            {
                CUnit* pUnit = pForm->GetUnit(i);
                // Long strides now and then carry a soldier out of every list he was in.
                const float fStride = next(5) == 0 ? 60.0f : 9.0f;
                VECTOR v = pUnit->GetPosition();
                v.x = std::clamp(v.x + fStride * (static_cast<float>(next(201)) / 100.0f - 1.0f), 5.0f, 400.0f);
                v.y = std::clamp(v.y + fStride * (static_cast<float>(next(201)) / 100.0f - 1.0f), 5.0f, 400.0f);
                pUnit->SetPosition(v);
            }
        if (nStep % 7 == 3)
        {
            CForm* pForm = apForms[next(3)];
            if (CUnit* pUnit = pForm->GetUnit(static_cast<int>(next(static_cast<std::uint32_t>(pForm->GetUnitCount()))));
                pUnit->IsAlive())
                pUnit->Kill();
        }
        m_pCore->UpdatePlacementGrid();
        CPlacementChecker fresh;
        for (CForm* pForm : apForms)
            for (int i = 0; i < pForm->GetUnitCount(); ++i)
                if (pForm->GetUnit(i)->IsAlive())
                    fresh.AddUnit(pForm->GetUnit(i));
        ASSERT_EQ(grid.GetListedCellCount(), fresh.GetListedCellCount()) << nStep;
        for (int c = 0; c < nCells; ++c)
        {
            const AArray<CUnit*>& held = *grid.GetNeighbourList(c);
            const AArray<CUnit*>& made = *fresh.GetNeighbourList(c);
            ASSERT_EQ(held.GetCount(), made.GetCount()) << nStep << ", cell " << c;
            const CPlacementChecker::PlaceList* pPlaces = grid.GetNeighbourPlaces(&held);
            ASSERT_NE(pPlaces, nullptr) << nStep << ", cell " << c;
            ASSERT_EQ(pPlaces->size(), static_cast<size_t>(held.GetCount())) << nStep << ", cell " << c;
            for (int k = 0; k < held.GetCount(); ++k)
            {
                EXPECT_EQ(held[k], made[k]) << nStep << ", cell " << c;
                EXPECT_EQ((*pPlaces)[static_cast<size_t>(k)], &held[k]->GetBodyPlace().Get()) << nStep << ", cell " << c;
            }
        }
        // Every soldier's search by form, so that the lists' form groups are current when
        // the next pass moves soldiers out of their lists and back.
        for (CForm* pForm : apForms)
            for (int i = 0; i < pForm->GetUnitCount(); ++i)
                if (pForm->GetUnit(i)->IsAlive())
                    ExpectVisitMatchesList(grid, pForm->GetUnit(i), apForms[(i + nStep) % 3]);
    }
}

TEST_F(PlacementCheckerTest, AStepByAnyOffsetFromACornerAnEdgeOrTheMiddleLeavesTheListsAsAfresh)
{
    // A soldier among others of both sides steps from a grid cell by every offset up to three
    // cells on either axis, from near the net's corners and edges and from the middle: the lists
    // around both cells, those the step leaves, those it enters and those it keeps him in, must
    // be those of a grid made afresh, with their places, and his search by form must follow.
    CForm* apForms[] = {MakeTroop(PlayerA(), 9), MakeTroop(PlayerB(), 8)};
    CPlacementChecker& grid = *m_pCore->GetPlacementChecker();
    // The middle of a grid cell of 3 x 3 net cells of 10: the last one holds one net column.
    const auto middleOf = [](int nCell) {
        return nCell < 33 ? 30.0f * static_cast<float>(nCell) + 10.0f : 990.0f;
    };
    const auto placeAround = [&](int nX, int nY) {
        for (int f = 0; f < 2; ++f)
            for (int i = 0; i < apForms[f]->GetUnitCount(); ++i)
                apForms[f]->GetUnit(i)->SetPosition(VECTOR(
                    std::clamp(middleOf(nX) + 21.0f * static_cast<float>(i % 3 - 1) + 7.0f * f, 0.0f, 990.0f),
                    std::clamp(middleOf(nY) + 19.0f * static_cast<float>(i / 3 - 1) - 6.0f * f, 0.0f, 990.0f),
                    0.0f));
    };
    struct SStart
    {
        int nX;
        int nY;
    };
    // The corners and edges, the cells a step or two in from them, from which a step reaches
    // an edge, and the middle.
    const SStart aStarts[] = {{0, 0}, {33, 33}, {33, 0}, {0, 17}, {17, 33},
                              {1, 1}, {32, 32}, {31, 2}, {2, 31}, {16, 16}};
    CUnit* pMover = apForms[0]->GetUnit(4);
    for (const SStart& start : aStarts)
        for (int nDY = -3; nDY <= 3; ++nDY)
            for (int nDX = -3; nDX <= 3; ++nDX)
            {
                const int nX = start.nX + nDX;
                const int nY = start.nY + nDY;
                if (nX < 0 || nY < 0 || nX > 33 || nY > 33)
                    continue;
                const std::string sCase = "from " + std::to_string(start.nX) + "," +
                                          std::to_string(start.nY) + " by " + std::to_string(nDX) + "," +
                                          std::to_string(nDY);
                placeAround(start.nX, start.nY);
                m_pCore->UpdatePlacementGrid();
                // Every list's groups current, so that the step keeps or updates them in place.
                for (const CForm* pForm : apForms)
                    for (int i = 0; i < pForm->GetUnitCount(); ++i)
                        ExpectVisitMatchesList(grid, pForm->GetUnit(i), apForms[i % 2]);
                pMover->SetPosition(VECTOR(middleOf(nX), middleOf(nY), 0.0f));
                m_pCore->UpdatePlacementGrid();
                CPlacementChecker fresh;
                for (const CForm* pForm : apForms)
                    for (int i = 0; i < pForm->GetUnitCount(); ++i)
                        fresh.AddUnit(pForm->GetUnit(i));
                ASSERT_EQ(grid.GetListedCellCount(), fresh.GetListedCellCount()) << sCase;
                for (int c = 0; c < grid.GetGridWidth() * grid.GetGridHeight(); ++c)
                {
                    const AArray<CUnit*>& held = *grid.GetNeighbourList(c);
                    const AArray<CUnit*>& made = *fresh.GetNeighbourList(c);
                    ASSERT_EQ(held.GetCount(), made.GetCount()) << sCase << ", cell " << c;
                    const CPlacementChecker::PlaceList* pPlaces = grid.GetNeighbourPlaces(&held);
                    ASSERT_NE(pPlaces, nullptr) << sCase << ", cell " << c;
                    ASSERT_EQ(pPlaces->size(), static_cast<size_t>(held.GetCount()))
                        << sCase << ", cell " << c;
                    for (int k = 0; k < held.GetCount(); ++k)
                    {
                        ASSERT_EQ(held[k], made[k]) << sCase << ", cell " << c;
                        ASSERT_EQ((*pPlaces)[static_cast<size_t>(k)], &held[k]->GetBodyPlace().Get())
                            << sCase << ", cell " << c;
                    }
                }
                for (const CForm* pWanted :
                     {static_cast<const CForm*>(nullptr), static_cast<const CForm*>(apForms[1])})
                    ExpectVisitMatchesList(grid, pMover, pWanted);
            }
}

TEST_F(PlacementCheckerTest, AStepInAGridLoadedWithAnotherWidthLeavesTheListsOfThatGridAsAfresh)
{
    // Soldiers step in the built grid, then the grid is loaded as one of 2 x 2 net cells (50
    // columns) and one of them steps by a cell either way: every list must be the units of
    // that grid within a cell of it, in key order, as the grid's entries place them.
    CForm* apForms[] = {MakeTroop(PlayerA(), 9), MakeTroop(PlayerB(), 8)};
    CPlacementChecker& grid = *m_pCore->GetPlacementChecker();
    std::vector<CUnit*> apUnits;
    for (CForm* pForm : apForms)
        for (int i = 0; i < pForm->GetUnitCount(); ++i)
        {
            apUnits.push_back(pForm->GetUnit(i));
            pForm->GetUnit(i)->SetPosition(
                VECTOR(400.0f + 13.0f * static_cast<float>(i % 3), 400.0f + 11.0f * static_cast<float>(i / 3), 0.0f));
        }
    m_pCore->UpdatePlacementGrid();
    CUnit* pMover = apForms[0]->GetUnit(4);
    pMover->SetPosition(pMover->GetPosition() + VECTOR(30.0f, 0.0f, 0.0f));
    m_pCore->UpdatePlacementGrid();
    constexpr int CELL = 2;
    const C_Halo* pNet = m_pCore->GetBattleNet();
    const int nWidth = (pNet->GetWidth() + CELL - 1) / CELL;
    const int nHeight = (pNet->GetHeight() + CELL - 1) / CELL;
    const auto cellOf = [&](const CUnit* pUnit) {
        int nColumn = 0, nRow = 0;
        EXPECT_TRUE(pNet->GetCellColRow(pUnit->GetCell(), nColumn, nRow));
        return nColumn / CELL + nRow / CELL * nWidth;
    };
    CSLMemBuffer forged(true, true);
    for (int n : {CELL, CELL, nWidth, nHeight})
        forged.PutInt(n);
    forged.PutBool(true);
    forged.PutInt(nWidth * nHeight);
    for (int c = 0; c < nWidth * nHeight; ++c)
    {
        std::vector<CUnit*> apIn;
        std::copy_if(apUnits.begin(), apUnits.end(), std::back_inserter(apIn),
                     [&](const CUnit* pUnit) { return cellOf(pUnit) == c; });
        forged.PutInt(static_cast<int>(apIn.size()));
        for (CUnit* pUnit : apIn)
            MakeUnitFormPlayerIndex(pUnit).Serialize(forged);
    }
    forged.PutInt(static_cast<int>(apUnits.size()));
    for (CUnit* pUnit : apUnits)
    {
        MakeUnitFormPlayerIndex(pUnit).Serialize(forged);
        forged.PutInt(cellOf(pUnit));
    }
    forged.Flush();
    LoadGrid(grid, forged);
    ASSERT_EQ(grid.GetGridWidth(), nWidth);
    std::sort(apUnits.begin(), apUnits.end(), [](const CUnit* pA, const CUnit* pB) {
        return MakeUnitFormPlayerIndex(pA) < MakeUnitFormPlayerIndex(pB);
    });
    for (const VECTOR& vStep : {VECTOR(20.0f, 0.0f, 0.0f), VECTOR(0.0f, 20.0f, 0.0f), VECTOR(-20.0f, -20.0f, 0.0f)})
    {
        pMover->SetPosition(pMover->GetPosition() + vStep);
        m_pCore->UpdatePlacementGrid();
        ASSERT_EQ(grid.GetEntryIndex(pMover), cellOf(pMover)) << vStep.x << "," << vStep.y;
        for (int c = 0; c < nWidth * nHeight; ++c)
        {
            std::vector<CUnit*> apExpected;
            std::copy_if(apUnits.begin(), apUnits.end(), std::back_inserter(apExpected), [&](const CUnit* pUnit) {
                const int nAt = grid.GetEntryIndex(pUnit);
                return std::abs(nAt % nWidth - c % nWidth) <= 1 && std::abs(nAt / nWidth - c / nWidth) <= 1;
            });
            const AArray<CUnit*>& held = *grid.GetNeighbourList(c);
            ASSERT_EQ(std::vector<CUnit*>(held.begin(), held.end()), apExpected)
                << vStep.x << "," << vStep.y << ", cell " << c;
        }
    }
}

TEST_F(PlacementCheckerTest, LoadRefusesAGridThatDoesNotFitItsGeometry)
{
    // A 2 x 2 grid claiming 5 cells, and a cell index past the grid.
    const struct
    {
        int nCells;
        int nEntryIndex;
    } cases[] = {{5, 0}, {4, 4}, {4, -1}};
    CForm* pForm = MakeTroop(PlayerA(), 1);
    for (const auto& c : cases)
    {
        CSLMemBuffer forged(true, false);
        for (int n : {3, 3, 2, 2})
            forged.PutInt(n);
        forged.PutBool(true);
        forged.PutInt(c.nCells);
        for (int i = 0; i < c.nCells; ++i)
            forged.PutInt(0);
        forged.PutInt(1);
        SUnitFormPlayerIndex index = MakeUnitFormPlayerIndex(pForm->GetUnit(0));
        index.Serialize(forged);
        forged.PutInt(c.nEntryIndex);
        forged.Flush();
        CSLMemBuffer read(false, false);
        read.SetData(forged.GetData(), forged.GetLength());
        CPlacementChecker grid;
        bool bFailed = false;
        try
        {
            grid.Serialize(read);
        }
        catch (const CString& sText)
        {
            bFailed = true;
            EXPECT_STREQ(sText.GetString(), "Unexpected exception in CPlacementChecker::Serialize");
        }
        EXPECT_TRUE(bFailed) << c.nCells << " cells, index " << c.nEntryIndex;
    }
}
} // namespace
