// The placement grid of a battle: a save and a load give back every cell's neighbour list in
// the same order, whatever order the soldiers came near in, and the load refuses a grid that does not fit its
// own geometry.

#include "tests/forces/forms/FormTestSupport.h"

#include "system/foundation/stream/SaveLoadBuffer.h"

namespace
{
class PlacementCheckerTest : public FormBattleTest
{
};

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
    grid.Serialize(store);
    store.Flush();
    CPlacementChecker loaded;
    CSLMemBuffer load(false, true);
    load.SetData(store.GetData(), store.GetLength());
    loaded.Serialize(load);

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
