/*
 * Times two kinds of route search on one field of houses: long ones from side to side, and a short
 * one around a single house. The net, the houses with their roads and the graph are built on first
 * use, and both benchmarks search that same field. The graph is built without arguments, so the
 * core, the net, the houses and the globals must be in place before it.
 */
#include "system/battlenet/ByPassRoad.h"
#include "system/battlenet/Halo.h"
#include "system/battlenet/Rock.h"
#include "system/core/Core.h"
#include "system/core/CoreFrameServices.h"
#include "system/forces/movement/RouteGraph.h"
#include "system/foundation/constants/ConstArray.h"
#include "tests/support/BattleScreen.h"
#include "tests/support/NetFixtures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace
{

constexpr int NET_SIZE = 256;
constexpr int SPACING = 50;
constexpr int HOUSE_COLUMNS = 20;
constexpr int HOUSE_ROWS = 10;

// A 256 x 256 net with 200 houses of 200 x 200 in 20 columns and 10 rows, each ringed by a
// road of four corner cells 150 off its walls; the graph over them is built once.
struct SBattlefield
{
    CConstArray constants;
    std::unique_ptr<CCore> pCore;
    C_Halo net;
    CRock rock;
    CBattleScreen screen;
    std::unique_ptr<CRouteGraph> pGraph;

    SBattlefield()
    {
        gpConstArray = &constants;
        pCore = std::make_unique<CCore>();
        gpCore = pCore.get();
        MakeRegularNet(net, NET_SIZE, NET_SIZE, static_cast<float>(SPACING));
        pCore->SetBattleNet(&net);
        for (int j = 0; j < HOUSE_ROWS; ++j)
            for (int i = 0; i < HOUSE_COLUMNS; ++i)
                AddHouse(600 * (i + 1), 1150 * (j + 1));
        screen.m_pRock = &rock;
        gpCoreFrameServices = &screen;
        pGraph = std::make_unique<CRouteGraph>();
        pGraph->BuildGraph();
    }

    // The road's corners lie 250 from the centre, 100 of half house and 150 of clearance: the
    // first house, at (600, 1150), has its road from 350 to 850 and from 900 to 1400. The road's
    // id is what ties the house to it.
    void AddHouse(int cx, int cy)
    {
        CByPassRoad* pRoad = new CByPassRoad(&net);
        for (const auto& [dx, dy] : {std::pair{-250, -250}, {250, -250}, {250, 250}, {-250, 250}})
            pRoad->Insert(net.GetCellAtInt(cx + dx, cy + dy), -1);
        pRoad->SetClosed(true);
        const int nRoadId = static_cast<int>(pRoad->GetId());
        net.AddByPassRoad(std::unique_ptr<CByPassRoad>(pRoad));
        AArray<D3DXVECTOR2> aOutline;
        const float x = static_cast<float>(cx);
        const float y = static_cast<float>(cy);
        aOutline.Add(D3DXVECTOR2(x - 100, y - 100));
        aOutline.Add(D3DXVECTOR2(x - 100, y + 100));
        aOutline.Add(D3DXVECTOR2(x + 100, y + 100));
        aOutline.Add(D3DXVECTOR2(x + 100, y - 100));
        CObstacle house;
        house.SetOutline(aOutline);
        house.SetRoadId(nRoadId);
        rock.AddObstacle(house);
    }
};

// Built by the first call, which both benchmarks make ahead of their timed loop, and kept until
// the process ends.
SBattlefield& Battlefield()
{
    static SBattlefield field;
    return field;
}

// Across the whole field, through the houses, with a few different ends.
void BM_FindRouteAcrossTheField(benchmark::State& state)
{
    SBattlefield& field = Battlefield();
    int nPair = 0;
    int nFound = 0;
    for (auto _ : state)
    {
        // Eight pairs of ends in turn, the start moving up as the goal moves down: k = 0 goes from
        // row 10 to row 245, k = 7 from row 220 to row 35.
        const int k = nPair++ % 8;
        SHaloCell* pFrom = field.net.GetCellAtColRow(1, 10 + 30 * k);
        SHaloCell* pTo = field.net.GetCellAtColRow(NET_SIZE - 2, NET_SIZE - 11 - 30 * k);
        SHaloCell** ppRoute = nullptr;
        int nCount = 0;
        nFound += field.pGraph->FindRoute(pFrom, pTo, ppRoute, nCount, 0.0f) && nCount > 1;
        // The route array is the caller's to delete; the pointer starts as null, which delete[]
        // accepts.
        delete[] ppRoute;
    }
    state.counters["nodes"] = field.pGraph->GetNodeCount();
    // The share of the searches that found a way through the graph.
    state.counters["routed"] = static_cast<double>(nFound) / static_cast<double>(std::max(nPair, 1));
}
BENCHMARK(BM_FindRouteAcrossTheField)->Unit(benchmark::kMillisecond);

// A short hop between neighbouring houses.
void BM_FindRouteNextDoor(benchmark::State& state)
{
    SBattlefield& field = Battlefield();
    for (auto _ : state)
    {
        // The ends lie on opposite sides of the house at (1200, 1150), whose walls are at y = 1050
        // and 1250, so the straight line between them is blocked.
        SHaloCell** ppRoute = nullptr;
        int nCount = 0;
        benchmark::DoNotOptimize(field.pGraph->FindRoute(
            field.net.GetCellAtInt(1200, 950), field.net.GetCellAtInt(1200, 1350), ppRoute, nCount, 0.0f));
        delete[] ppRoute;
    }
}
BENCHMARK(BM_FindRouteNextDoor)->Unit(benchmark::kMillisecond);

} // namespace
