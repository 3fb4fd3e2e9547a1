#include "system/battlenet/ByPassRoad.h"
#include "system/battlenet/Halo.h"
#include "system/battlenet/Obstacle.h"
#include "system/battlenet/Rock.h"
#include "system/battlenet/SceneNet.h"
#include "tests/support/NetFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// A square obstacle over columns and rows [first, last) of a regular net.
CObstacle SquareObstacle(float fSpacing, int nFirst, int nLast)
{
    AArray<D3DXVECTOR2> aPoints;
    const float a = fSpacing * static_cast<float>(nFirst);
    const float b = fSpacing * static_cast<float>(nLast);
    aPoints.Add(D3DXVECTOR2(a, a));
    aPoints.Add(D3DXVECTOR2(b, a));
    aPoints.Add(D3DXVECTOR2(b, b));
    aPoints.Add(D3DXVECTOR2(a, b));
    CObstacle obstacle;
    obstacle.SetOutline(aPoints);
    return obstacle;
}

int CountCells(C_Halo& net, const std::function<bool(const MovementVertex&)>& test)
{
    int n = 0;
    for (int i = 0; i < net.GetCellCount(); ++i)
        n += test(*net.GetCellByIndex(i)) ? 1 : 0;
    return n;
}

class ByPassRoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetSceneNet(&m_net);
        gpSceneRock = &m_rock;
    }
    void TearDown() override
    {
        gpSceneRock = nullptr;
        SetSceneNet(nullptr);
    }
    C_Halo m_net;
    CRock m_rock;
};

// Cells 50 units apart get two layers, 100 one, 300 none (and an empty road).
TEST_F(ByPassRoadTest, WideningLayersByCellSize)
{
    struct SCase
    {
        float fSpacing;
        int nLayers;
    };
    for (const SCase& c : {SCase{50.0f, 2}, SCase{100.0f, 1}, SCase{300.0f, 0}})
    {
        C_Halo net;
        SetSceneNet(&net);
        MakeRegularNet(net, 20, 20, c.fSpacing);
        net.SetActiveRect(-1.0f, -1.0f, 1e6f, 1e6f);
        CRock rock;
        gpSceneRock = &rock;
        CObstacle obstacle = SquareObstacle(c.fSpacing, 8, 12);
        net.AddObstacle(obstacle, false);

        // The right and bottom edges are outside: columns and rows 8 to 11 are blocked.
        EXPECT_EQ(CountCells(net, [](const MovementVertex& m) { return m.IsFormObstacle(); }), 16) << c.fSpacing;
        EXPECT_TRUE(net.GetCellAtColRow(11, 11)->IsFormObstacle());
        EXPECT_FALSE(net.GetCellAtColRow(12, 8)->IsFormObstacle());
        const auto ring = [](int nColumn, int nRow)
        { return std::max(std::max(8 - nColumn, nColumn - 11), std::max(8 - nRow, nRow - 11)); };
        // Marked: the rings out to the layer count (the outline walk passes the corner cell
        // (11, 11) by, so the first ring lacks its corner (12, 12)).
        int nMarked = 0;
        int nOutermost = 0;
        for (int r = 0; r < 20; ++r)
            for (int col = 0; col < 20; ++col)
                if (net.GetCellAtColRow(col, r)->flags & MovementVertex::FLAG_BYPASS_ROAD)
                {
                    ++nMarked;
                    nOutermost = std::max(nOutermost, ring(col, r));
                }
        EXPECT_EQ(nOutermost, c.nLayers) << c.fSpacing;
        EXPECT_EQ(nMarked, c.nLayers == 2 ? 47 : (c.nLayers == 1 ? 19 : 0)) << c.fSpacing;
        ASSERT_EQ(net.GetByPassRoadCount(), 1) << c.fSpacing;
        CByPassRoad* pRoad = net.GetByPassRoad(0);
        EXPECT_EQ(obstacle.GetRoadId(), static_cast<int>(pRoad->GetId()));
        EXPECT_EQ(pRoad->GetCount() == 0, c.nLayers == 0) << c.fSpacing;
        EXPECT_FALSE(pRoad->IsClosed());
        // Every road cell lies on the outermost ring.
        for (int i = 0; i < pRoad->GetCount(); ++i)
        {
            int nColumn = 0, nRow = 0;
            ASSERT_TRUE(net.GetCellColRow(pRoad->GetCell(i), nColumn, nRow));
            EXPECT_EQ(ring(nColumn, nRow), c.nLayers);
        }
        // The blocked area's outline went to the scene's obstacle set, tied to the road.
        ASSERT_EQ(rock.GetObstacleCount(), 1);
        EXPECT_TRUE(rock.GetObstacle(0).IsGenerated());
        EXPECT_EQ(rock.GetObstacle(0).GetRoadId(), obstacle.GetRoadId());
        EXPECT_GE(rock.GetObstacle(0).GetVertexCount(), 3);
    }
}

TEST_F(ByPassRoadTest, NoRoadNearTheBorderOrWithoutBlockedGround)
{
    MakeRegularNet(m_net, 20, 20, 50.0f);
    // Column 1 is less than two cells from the border.
    CObstacle nearBorder = SquareObstacle(50.0f, 1, 4);
    m_net.AddObstacle(nearBorder, false);
    EXPECT_EQ(nearBorder.GetRoadId(), -1);
    // Cells left as they are: nothing blocked under it, so no road either.
    CObstacle unmarked = SquareObstacle(50.0f, 8, 12);
    m_net.AddObstacle(unmarked, true);
    EXPECT_EQ(unmarked.GetRoadId(), -1);
    CObstacle empty;
    m_net.AddObstacle(empty, false);
    EXPECT_EQ(empty.GetRoadId(), -1);
    EXPECT_EQ(m_net.GetByPassRoadCount(), 0);
    EXPECT_EQ(m_rock.GetObstacleCount(), 0);
}

// A second obstacle inside an existing road's region takes that road.
TEST_F(ByPassRoadTest, ObstacleInsideARoadReusesIt)
{
    MakeRegularNet(m_net, 20, 20, 50.0f);
    m_net.SetActiveRect(-1.0f, -1.0f, 1e6f, 1e6f);
    AArray<CObstacle> aObstacles;
    aObstacles.Add(SquareObstacle(50.0f, 8, 12));
    aObstacles.Add(SquareObstacle(50.0f, 9, 11));
    m_net.AddObstacles(aObstacles, false);
    ASSERT_EQ(m_net.GetByPassRoadCount(), 1);
    EXPECT_NE(aObstacles[0].GetRoadId(), -1);
    EXPECT_EQ(aObstacles[1].GetRoadId(), aObstacles[0].GetRoadId());
    EXPECT_EQ(m_rock.GetObstacleCount(), 1);
}

// Only roads with a region answer; a road read from a map has none until it is built.
TEST_F(ByPassRoadTest, FindRoadContainingPassesOverRoadsWithoutRegion)
{
    MakeRegularNet(m_net, 20, 20, 100.0f);
    for (UINT uId : {5u, 6u})
    {
        auto pRoad = std::make_unique<CByPassRoad>(&m_net);
        pRoad->SetId(uId);
        for (auto [c, r] : {std::pair{2, 2}, std::pair{12, 2}, std::pair{12, 12}, std::pair{2, 12}})
            pRoad->Insert(m_net.GetCellAtColRow(c, r), -1);
        m_net.AddByPassRoad(std::move(pRoad));
    }
    const CObstacle inside = SquareObstacle(100.0f, 5, 8);
    EXPECT_EQ(m_net.FindRoadContaining(inside), nullptr);
    CByPassRoad* pSecond = nullptr;
    ASSERT_TRUE(m_net.FindByPassRoad(6, pSecond));
    pSecond->BuildRegion();
    EXPECT_EQ(m_net.FindRoadContaining(inside), pSecond);
    // A point on the region's right edge is outside it.
    EXPECT_EQ(m_net.FindRoadContaining(SquareObstacle(100.0f, 5, 12)), nullptr);
}

// Removing frees the cells (dirt road, marks kept) and deletes the road when the net has it.
TEST_F(ByPassRoadTest, RemoveObstacle)
{
    MakeRegularNet(m_net, 20, 20, 100.0f);
    CObstacle obstacle = SquareObstacle(100.0f, 8, 12);
    m_net.AddObstacle(obstacle, false);
    const int nRoadId = obstacle.GetRoadId();
    ASSERT_NE(nRoadId, -1);
    EXPECT_EQ(m_net.RemoveObstacle(obstacle), nRoadId);
    EXPECT_EQ(m_net.GetByPassRoadCount(), 0);
    EXPECT_EQ(m_net.GetCellAtColRow(9, 9)->GetGroundCode(), TEREPTIPUS_FOLDUT);
    EXPECT_EQ(m_net.GetCellAtColRow(12, 12)->GetGroundCode(), TEREPTIPUS_MEZO);
    EXPECT_NE(m_net.GetCellAtColRow(7, 7)->flags & MovementVertex::FLAG_BYPASS_ROAD, 0);

    CObstacle other = SquareObstacle(100.0f, 3, 5);
    other.SetRoadId(12345);
    m_net.GetCellAtColRow(3, 3)->SetGroundCode(TEREPTIPUS_FORM_AKADALY);
    EXPECT_EQ(m_net.RemoveObstacle(other), -1);
    EXPECT_EQ(m_net.GetCellAtColRow(3, 3)->GetGroundCode(), TEREPTIPUS_FOLDUT);
    EXPECT_EQ(m_net.GetCellAtColRow(4, 4)->GetGroundCode(), TEREPTIPUS_FOLDUT);
}

// Ten cells on a line, whose ends wrap round into each other: with (15, 8) the chain is short,
// so far = 9 and near = 4 and every cell averages over m = 4 to 9.
TEST_F(ByPassRoadTest, SimplifyShortChain)
{
    MakeRegularNet(m_net, 10, 3, 50.0f);
    struct SCase
    {
        int nStep;
        int nSkip;
        float fAllowance;
        std::vector<int> aKept;
    };
    const SCase aCases[] = {
        {1, 0, 100.0f, {0, 1, 2, 3, 6, 7, 8, 9}}, // the middle averages 5/6: straight
        {1, 0, 0.1f, {0, 1, 2, 3, 5, 6, 7, 8, 9}}, // the slack of cell 4 keeps cell 5
        {1, 1, 100.0f, {0, 2, 6, 8}},              // a kept cell skips the next
    };
    for (const SCase& c : aCases)
    {
        CByPassRoad road(&m_net);
        for (int i = 0; i < 10; ++i)
            road.Insert(m_net.GetCellAtColRow(i, 1), -1);
        road.Simplify(15, 8, c.nStep, c.nSkip, 0.6f, c.fAllowance, false);
        std::vector<int> aKept;
        for (int i = 0; i < road.GetCount(); ++i)
        {
            int nColumn = 0, nRow = 0;
            m_net.GetCellColRow(road.GetCell(i), nColumn, nRow);
            aKept.push_back(nColumn);
        }
        EXPECT_EQ(aKept, c.aKept) << c.nSkip << " " << c.fAllowance;
    }
}

TEST_F(ByPassRoadTest, SimplifyKeepsShortChainsAndClips)
{
    MakeRegularNet(m_net, 10, 3, 50.0f);
    CByPassRoad pair(&m_net);
    pair.Insert(m_net.GetCellAtColRow(0, 0), -1);
    pair.Insert(m_net.GetCellAtColRow(0, 0), -1);
    pair.Simplify(15, 8, 1, 0, 2.0f, 0.0f, true);
    EXPECT_EQ(pair.GetCount(), 2);

    // Clipping drops kept cells outside the scene net's active rectangle (edges inside).
    m_net.SetActiveRect(100.0f, 0.0f, 300.0f, 100.0f);
    CByPassRoad road(&m_net);
    for (int i = 0; i < 10; ++i)
        road.Insert(m_net.GetCellAtColRow(i, 1), -1);
    road.Simplify(15, 8, 1, 0, 2.0f, 0.0f, true);
    ASSERT_EQ(road.GetCount(), 5);
    EXPECT_EQ(road.GetCell(0)->x, 100);
    EXPECT_EQ(road.GetCell(4)->x, 300);
}

TEST_F(ByPassRoadTest, CellListAndIds)
{
    MakeRegularNet(m_net, 4, 4, 10.0f);
    CByPassRoad road(&m_net);
    EXPECT_FALSE(road.Contains(m_net.GetCellByIndex(0)));
    road.Insert(m_net.GetCellByIndex(1), -1);
    road.Insert(m_net.GetCellByIndex(2), 0);
    road.Insert(m_net.GetCellByIndex(3), 7);
    ASSERT_EQ(road.GetCount(), 3);
    EXPECT_EQ(road.GetCell(0), m_net.GetCellByIndex(2));
    EXPECT_EQ(road.GetCell(2), m_net.GetCellByIndex(3));
    EXPECT_EQ(road.GetCell(3), nullptr);
    EXPECT_EQ(road.GetCell(-1), nullptr);
    EXPECT_TRUE(road.Contains(m_net.GetCellByIndex(1)));

    const UINT uNext = CByPassRoad::GetIdCounter();
    CByPassRoad fresh(&m_net);
    EXPECT_EQ(fresh.GetId(), uNext);
    fresh.SetId(uNext + 100);
    EXPECT_EQ(CByPassRoad::GetIdCounter(), uNext + 101);
    fresh.SetId(0);
    EXPECT_EQ(CByPassRoad::GetIdCounter(), uNext + 101);
}

// ---------------------------------------------------------------------------------------------
// Road view

class CRecordingView : public INetDebugView
{
public:
    static inline int nBuilds = 0;
    static inline int nReleases = 0;
    static inline std::vector<DWORD> aLastColours;
    void BuildLineBuffers(const C_Halo&, const std::vector<DWORD>& aColours) override
    {
        ++nBuilds;
        aLastColours = aColours;
    }
    void ReleaseLineBuffers() override { ++nReleases; }
    void Render(const C_Halo&) override {}
};

TEST_F(ByPassRoadTest, RoadViewColoursAndRefresh)
{
    MakeRegularNet(m_net, 20, 20, 100.0f);
    gpfnCreateNetDebugView = []() -> std::unique_ptr<INetDebugView> { return std::make_unique<CRecordingView>(); };
    CRecordingView::nBuilds = CRecordingView::nReleases = 0;
    SetCode(m_net, 0, 0, TEREPTIPUS_UNIT_AKADALY);
    m_net.SetRoadView(true);
    m_net.SetRoadView(true);
    EXPECT_EQ(CRecordingView::nBuilds, 1);

    CObstacle obstacle = SquareObstacle(100.0f, 8, 12);
    m_net.AddObstacle(obstacle, false);
    EXPECT_EQ(CRecordingView::nBuilds, 2);
    EXPECT_EQ(CRecordingView::nReleases, 1);
    const std::vector<DWORD>& aColours = CRecordingView::aLastColours;
    ASSERT_EQ(aColours.size(), 400u);
    CByPassRoad* pRoad = m_net.GetByPassRoad(0);
    ASSERT_GT(pRoad->GetCount(), 0);
    int nRoadCell = 0;
    m_net.GetCellIndexOf(pRoad->GetCell(0), nRoadCell);
    EXPECT_EQ(aColours[static_cast<size_t>(nRoadCell)], C_Halo::ROAD_VIEW_ROAD);
    EXPECT_EQ(aColours[0], C_Halo::ROAD_VIEW_UNIT_OBSTACLE);
    EXPECT_EQ(aColours[9 * 20 + 9], C_Halo::ROAD_VIEW_FORM_OBSTACLE);
    EXPECT_EQ(aColours[19 * 20 + 19], C_Halo::ROAD_VIEW_GROUND);
    // A marked cell that the simplified road dropped.
    bool bMarked = false;
    for (int i = 0; i < 400; ++i)
        if ((m_net.GetCellByIndex(i)->flags & MovementVertex::FLAG_BYPASS_ROAD) && !pRoad->Contains(m_net.GetCellByIndex(i)))
        {
            EXPECT_EQ(aColours[static_cast<size_t>(i)], C_Halo::ROAD_VIEW_MARKED);
            bMarked = true;
        }
    EXPECT_TRUE(bMarked);

    m_net.SetRoadView(false);
    EXPECT_EQ(CRecordingView::nReleases, 2);
    gpfnCreateNetDebugView = nullptr;
}

} // namespace
