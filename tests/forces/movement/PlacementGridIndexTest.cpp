// The placement grid's index of a unit's cell as the place test reads it, from the unit's note
// in the caller, against the grid's own look-up: the same index for soldiers that stay, step
// within their cells and stride across grid cells, and when the net's ground changes without
// its shape, or the net is swapped for one of another shape, made again or taken away; the
// neighbour look-up answers with the list of that index, grouped by its units' forms.

#include "tests/forces/forms/FormTestSupport.h"
#include "tests/support/NetFixtures.h"

#include <algorithm>
#include <cstdint>

namespace
{
class PlacementGridIndexTest : public FormBattleTest
{
protected:
    // Both look-ups for every soldier, the caller's first every other time so that each finds
    // notes the other has left as well as notes worked out under another shape.
    void ExpectSameIndexes(CForm* const* apForms, int nForms, bool bCallerFirst, int nStep)
    {
        const CPlacementChecker& grid = *m_pCore->GetPlacementChecker();
        for (int f = 0; f < nForms; ++f)
            for (int i = 0; i < apForms[f]->GetUnitCount(); ++i)
            {
                const CUnit* pUnit = apForms[f]->GetUnit(i);
                const C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
                // The neighbour look-up, asked before the grid's own when the notes may be out
                // of date, after it when they have just been made.
                const CPlacementChecker::SFormGroups* pGroups = nullptr;
                const AArray<CUnit*>* pNear = bCallerFirst ? nullptr : grid.FindNeighbours(pUnit, &pGroups);
                const int nCaller = bCallerFirst ? grid.GetGridIndexOf(pNet, pUnit) : -2;
                const int nOwn = grid.GetGridIndexOf(pUnit);
                EXPECT_EQ(bCallerFirst ? nCaller : grid.GetGridIndexOf(pNet, pUnit), nOwn) << nStep << ", " << i;
                if (bCallerFirst)
                    pNear = grid.FindNeighbours(pUnit, &pGroups);
                ExpectListOfIndex(grid, pNear, pGroups, nOwn, nStep);
                m_nFound += nOwn >= 0 ? 1 : 0;
            }
    }
    // The look-up's list is the grid's list at the index, and its groups give each of its
    // units' forms as they are now.
    static void ExpectListOfIndex(const CPlacementChecker& grid, const AArray<CUnit*>* pNear,
                                  const CPlacementChecker::SFormGroups* pGroups, int nIndex, int nStep)
    {
        ASSERT_EQ(pNear, grid.GetNeighbourList(nIndex)) << nStep;
        if (!pNear)
            return;
        ASSERT_NE(pGroups, nullptr);
        ASSERT_EQ(pGroups->anFormOf.size(), static_cast<size_t>(pNear->GetCount())) << nStep;
        for (int i = 0; i < pNear->GetCount(); ++i)
            EXPECT_EQ(pGroups->apForms[static_cast<size_t>(pGroups->anFormOf[static_cast<size_t>(i)])],
                      (*pNear)[i]->GetForm())
                << nStep << ", " << i;
    }
    int m_nFound = 0;
};
} // namespace

TEST_F(PlacementGridIndexTest, TheNoteReadByTheCallerGivesTheGridsOwnIndex)
{
    CForm* apForms[] = {MakeTroop(PlayerA(), 10), MakeTroop(PlayerB(), 10)};
    std::uint32_t nSeed = 777u;
    const auto next = [&](std::uint32_t nRange) {
        nSeed = nSeed * 1664525u + 1013904223u;
        return (nSeed >> 8) % nRange;
    };
    for (CForm* pForm : apForms)
        for (int i = 0; i < pForm->GetUnitCount(); ++i)
            pForm->GetUnit(i)->SetPosition(VECTOR(40.0f + static_cast<float>(next(300)),
                                                  40.0f + static_cast<float>(next(300)), 0.0f));
    m_pCore->UpdatePlacementGrid();
    C_Halo other;
    MakeRegularNet(other, 60, 80, 10.0f);
    for (int nStep = 0; nStep < 80; ++nStep)
    {
        // Most steps stay in the cell or near it, some stride over grid cells, some stand.
        for (CForm* pForm : apForms)
            for (int i = 0; i < pForm->GetUnitCount(); ++i)
            {
                CUnit* pUnit = pForm->GetUnit(i);
                const std::uint32_t nKind = next(6);
                const float fStride = nKind == 0 ? 70.0f : nKind < 3 ? 0.0f : 4.0f;
                VECTOR v = pUnit->GetPosition();
                v.x = std::clamp(v.x + fStride * (static_cast<float>(next(201)) / 100.0f - 1.0f), 5.0f, 560.0f);
                v.y = std::clamp(v.y + fStride * (static_cast<float>(next(201)) / 100.0f - 1.0f), 5.0f, 560.0f);
                pUnit->SetPosition(v);
            }
        // Now and then the net changes under the notes: its ground alone, another shape, the
        // same one made again, or none; then the battle's net comes back.
        switch (nStep % 10)
        {
        case 1:
            m_net.SetCorner(0, m_net.GetCorner(0));
            break;
        case 3:
            m_pCore->SetBattleNet(&other);
            break;
        case 5:
            MakeRegularNet(m_net, 100, 100, 10.0f);
            m_pCore->SetBattleNet(&m_net);
            break;
        case 7:
            m_pCore->SetBattleNet(nullptr);
            break;
        case 8:
            m_pCore->SetBattleNet(&m_net);
            break;
        default:
            break;
        }
        // The soldiers' cells as the old net left them, then as the new one gives them. Once
        // in ten steps the neighbour look-up is the first to find the net changed.
        ExpectSameIndexes(apForms, 2, nStep % 10 != 3, nStep);
        for (CForm* pForm : apForms)
            for (int i = 0; i < pForm->GetUnitCount(); ++i)
                pForm->GetUnit(i)->SetPosition(pForm->GetUnit(i)->GetPosition());
        ExpectSameIndexes(apForms, 2, nStep % 2 == 0, nStep);
        if (nStep % 10 != 7 && m_pCore->GetBattleNet() == &m_net)
            m_pCore->UpdatePlacementGrid();
    }
    EXPECT_GT(m_nFound, 1000);
}
