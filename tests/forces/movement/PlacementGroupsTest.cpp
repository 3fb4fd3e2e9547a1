// The placement grid's form groups of a neighbour list, as the searches get them through the
// grid's moves, deaths and form changes: the same forms in the same order, the same form for
// every unit and the same stretches as a plain walk of the list gives.

#include "system/forces/units/InPathForms.h"
#include "tests/forces/forms/FormTestSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace
{
class PlacementGroupsTest : public FormBattleTest
{
protected:
    static CPlacementChecker::SFormGroups GroupsByWalk(const AArray<CUnit*>& aList)
    {
        CPlacementChecker::SFormGroups groups;
        for (int i = 0; i < aList.GetCount(); ++i)
        {
            CForm* pForm = aList[i]->GetForm();
            const auto it = std::find(groups.apForms.begin(), groups.apForms.end(), pForm);
            const int nForm = static_cast<int>(it - groups.apForms.begin());
            if (it == groups.apForms.end())
                groups.apForms.push_back(pForm);
            groups.anFormOf.push_back(static_cast<std::uint16_t>(nForm));
            if (groups.aRuns.empty() || groups.aRuns.back().nForm != nForm)
                groups.aRuns.push_back(CPlacementChecker::SFormGroups::SRun{nForm, i, i + 1});
            else
                ++groups.aRuns.back().nEnd;
        }
        return groups;
    }

    static void ExpectGroupsByWalk(const CPlacementChecker& grid, const CUnit* pUnit, int nStep)
    {
        const CPlacementChecker::SFormGroups* pGroups = nullptr;
        const AArray<CUnit*>* pList = grid.FindNeighbours(pUnit, &pGroups);
        ASSERT_NE(pList, nullptr) << nStep;
        ASSERT_NE(pGroups, nullptr) << nStep;
        const CPlacementChecker::SFormGroups expected = GroupsByWalk(*pList);
        EXPECT_EQ(pGroups->apForms, expected.apForms) << nStep;
        EXPECT_EQ(pGroups->anFormOf, expected.anFormOf) << nStep;
        ASSERT_EQ(pGroups->aRuns.size(), expected.aRuns.size()) << nStep;
        for (size_t r = 0; r < expected.aRuns.size(); ++r)
        {
            EXPECT_EQ(pGroups->aRuns[r].nForm, expected.aRuns[r].nForm) << nStep << ", run " << r;
            EXPECT_EQ(pGroups->aRuns[r].nBegin, expected.aRuns[r].nBegin) << nStep << ", run " << r;
            EXPECT_EQ(pGroups->aRuns[r].nEnd, expected.aRuns[r].nEnd) << nStep << ", run " << r;
        }
    }

    // Whole numbers below a range in a fixed order from the seed, the same on every run.
    std::uint32_t Next(std::uint32_t nRange)
    {
        m_nSeed = m_nSeed * 1664525u + 1013904223u;
        return (m_nSeed >> 8) % nRange;
    }

    // The forms' soldiers at whole places in the square of the side from (fCorner, fCorner).
    void Scatter(std::span<CForm* const> apForms, float fCorner, std::uint32_t nSide)
    {
        for (CForm* pForm : apForms)
            for (int i = 0; i < pForm->GetUnitCount(); ++i)
                pForm->GetUnit(i)->SetPosition(VECTOR(fCorner + static_cast<float>(Next(nSide)),
                                                      fCorner + static_cast<float>(Next(nSide)), 0.0f));
    }

    // Every soldier of the forms a step of up to stride() along each axis, kept within the field
    // from fLow to fHigh.
    template <typename STRIDE> void Mill(std::span<CForm* const> apForms, STRIDE stride, float fLow, float fHigh)
    {
        for (CForm* pForm : apForms)
            for (int i = 0; i < pForm->GetUnitCount(); ++i)
            {
                CUnit* pUnit = pForm->GetUnit(i);
                const float fStride = stride();
                VECTOR v = pUnit->GetPosition();
                v.x = std::clamp(v.x + fStride * (static_cast<float>(Next(201)) / 100.0f - 1.0f), fLow, fHigh);
                v.y = std::clamp(v.y + fStride * (static_cast<float>(Next(201)) / 100.0f - 1.0f), fLow, fHigh);
                pUnit->SetPosition(v);
            }
    }

    // A soldier picked among the forms falls, if he still stands.
    void KillOne(std::span<CForm* const> apForms)
    {
        CForm* pForm = apForms[Next(static_cast<std::uint32_t>(apForms.size()))];
        CUnit* pUnit = pForm->GetUnit(static_cast<int>(Next(static_cast<std::uint32_t>(pForm->GetUnitCount()))));
        if (pUnit->IsAlive())
            pUnit->Kill();
    }

    std::uint32_t m_nSeed = 0;
};

TEST_F(PlacementGroupsTest, GroupsFollowTheListsAsAPlainWalkGivesThem)
{
    // Four troops of two sides mill about in one small field, most steps within a grid cell
    // or into the next, some farther; soldiers fall now and then. After every pass each
    // soldier's list is grouped by form, half of them asked twice in a row.
    CForm* apForms[] = {MakeTroop(PlayerA(), 10), MakeTroop(PlayerB(), 9), MakeTroop(PlayerA(), 7),
                        MakeTroop(PlayerB(), 11)};
    m_nSeed = 777u;
    Scatter(apForms, 60.0f, 120);
    m_pCore->UpdatePlacementGrid();
    const CPlacementChecker& grid = *m_pCore->GetPlacementChecker();
    for (int nStep = 0; nStep < 50; ++nStep)
    {
        Mill(apForms, [this] { return Next(6) == 0 ? 40.0f : 8.0f; }, 20.0f, 240.0f);
        if (nStep % 5 == 2)
            KillOne(apForms);
        m_pCore->UpdatePlacementGrid();
        for (CForm* pForm : apForms)
            for (int i = 0; i < pForm->GetUnitCount(); ++i)
                if (pForm->GetUnit(i)->IsAlive())
                {
                    ExpectGroupsByWalk(grid, pForm->GetUnit(i), nStep);
                    if (i % 2 == 0)
                        ExpectGroupsByWalk(grid, pForm->GetUnit(i), nStep);
                }
        if (HasFailure())
            return;
    }
}

// The first of a list's forms that stands or reforms, as the move step asks it from the list's
// groups, against a walk of the forms: states are written between two asks with the groups
// left as they are, and the list's forms are made again as a troop leaves and comes back.
struct SStandingEvent
{
    int nForm;    // whose state is written, or who leaves or comes back
    int nState;   // written, or -1 for a move
    bool bAway;   // for a move: whether the troop leaves the field
    bool bDirect; // the state is written to the member instead of through SetState
};

TEST_F(PlacementGroupsTest, AListsFirstStandingFormFollowsStateWritesAndNewGroupings)
{
    CForm* apForms[] = {MakeTroop(PlayerA(), 6), MakeTroop(PlayerA(), 6), MakeTroop(PlayerB(), 6)};
    for (CForm* pForm : apForms)
        pForm->SetState(CForm::STATE_MOVING);
    const auto place = [&](int nForm, float fCorner) {
        for (int i = 0; i < apForms[nForm]->GetUnitCount(); ++i)
            apForms[nForm]->GetUnit(i)->SetPosition(
                VECTOR(fCorner + 3.0f * static_cast<float>(i), fCorner + 4.0f * static_cast<float>(nForm), 0.0f));
    };
    for (int f = 0; f < 3; ++f)
        place(f, 60.0f);
    m_pCore->UpdatePlacementGrid();
    const CPlacementChecker& grid = *m_pCore->GetPlacementChecker();
    const CUnit* pAsker = apForms[0]->GetUnit(0);
    bool abAway[3] = {};

    const SStandingEvent aEvents[] = {
        {0, CForm::STATE_MOVING, false, false},     {1, CForm::STATE_STANDING, false, false},
        {1, CForm::STATE_REFORMING, false, true},   {0, CForm::STATE_STANDING, false, true},
        {0, CForm::STATE_FIGHTING, false, false},   {2, CForm::STATE_REFORMING, false, false},
        {2, CForm::STATE_HOLDING, false, true},     {1, -1, true, false},
        {1, CForm::STATE_MOVING, false, false},     {1, -1, false, false},
        {2, CForm::STATE_STANDING, false, false},   {2, -1, true, false},
        {2, -1, false, false},                      {2, CForm::STATE_ROUTED, false, true},
        {1, CForm::STATE_STANDING, false, false},
    };
    for (std::size_t e = 0; e < std::size(aEvents); ++e)
    {
        const SStandingEvent& event = aEvents[e];
        SCOPED_TRACE(testing::Message() << "event " << e);
        CForm* pForm = apForms[event.nForm];
        if (event.nState < 0)
        {
            place(event.nForm, event.bAway ? 230.0f : 60.0f);
            abAway[event.nForm] = event.bAway;
            m_pCore->UpdatePlacementGrid();
        }
        else if (event.bDirect)
            pForm->m_nState = event.nState;
        else
            pForm->SetState(event.nState);
        const CPlacementChecker::SFormGroups* pGroups = nullptr;
        ASSERT_NE(grid.FindNeighbours(pAsker, &pGroups), nullptr);
        ASSERT_NE(pGroups, nullptr);
        const bool bListed =
            std::find(pGroups->apForms.begin(), pGroups->apForms.end(), pForm) != pGroups->apForms.end();
        ASSERT_EQ(bListed, !abAway[event.nForm]) << "the troop is in the asker's list unless it left";
        const std::size_t nWalked = FirstStandingOrReforming(pGroups->apForms);
        EXPECT_EQ(FirstStandingOrReforming(*pGroups), nWalked);
        EXPECT_EQ(FirstStandingOrReforming(*pGroups), nWalked) << "asked again";
        // The move step's question, from the same kept count: nought when no form stands.
        EXPECT_EQ(FormsFromFirstStandingOrReforming(*pGroups), pGroups->apForms.size() - nWalked);
    }
}

// A list's groups asked only now and then follow many moves, deaths and a union of two troops
// between two asks: in the first passes most lists are current when a soldier comes or goes,
// later few are.
struct SAskCase
{
    int nAskEvery;  // passes
    int nAskShare;  // every nth living soldier's list is asked
    int nUnitePass; // the two troops of side A become one after it
};

class PlacementGroupsAskedTest : public PlacementGroupsTest, public testing::WithParamInterface<SAskCase>
{
};

TEST_P(PlacementGroupsAskedTest, GroupsAreAPlainWalksOfTheListAtEveryAsk)
{
    const SAskCase& c = GetParam();
    CForm* apForms[] = {MakeTroop(PlayerA(), 12), MakeTroop(PlayerB(), 9), MakeTroop(PlayerA(), 8)};
    m_nSeed = 4242u + static_cast<std::uint32_t>(c.nAskEvery * 31 + c.nAskShare);
    // A tight crowd, so that the soldiers of a form mostly come beside their own.
    Scatter(apForms, 80.0f, 60);
    m_pCore->UpdatePlacementGrid();
    const CPlacementChecker& grid = *m_pCore->GetPlacementChecker();
    for (int nStep = 0; nStep < 40 && !HasFailure(); ++nStep)
    {
        Mill(apForms, [] { return 6.0f; }, 40.0f, 200.0f);
        if (nStep % 6 == 3)
            KillOne(apForms);
        if (nStep == c.nUnitePass)
            apForms[0]->UniteWith(apForms[2]);
        m_pCore->UpdatePlacementGrid();
        if (nStep % c.nAskEvery != 0)
            continue;
        int nSoldier = 0;
        for (CForm* pForm : apForms)
            for (int i = 0; i < pForm->GetUnitCount(); ++i)
                if (pForm->GetUnit(i)->IsAlive() && nSoldier++ % c.nAskShare == 0)
                    ExpectGroupsByWalk(grid, pForm->GetUnit(i), nStep);
    }
}

INSTANTIATE_TEST_SUITE_P(AsksAndUnions, PlacementGroupsAskedTest,
                         testing::Values(SAskCase{1, 3, 12}, SAskCase{2, 1, 7}, SAskCase{3, 2, 30},
                                         SAskCase{5, 1, 4}, SAskCase{1, 7, -1}),
                         [](const testing::TestParamInfo<SAskCase>& info) {
                             return "Every" + std::to_string(info.param.nAskEvery) + "Share" +
                                    std::to_string(info.param.nAskShare) + "Unite" +
                                    std::to_string(info.param.nUnitePass + 1);
                         });
} // namespace
