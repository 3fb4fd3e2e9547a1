#include "system/battlenet/Halo.h"
#include "tests/support/NetFixtures.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int NET_SIZE = 512;
constexpr float SPACING = 25.0f;

// A 512 x 512 net of rolling ground with blocked patches of 8 x 8 cells, as a large map has.
void Fill(C_Halo* pNew)
{
    MakeRegularNet(*pNew, NET_SIZE, NET_SIZE, SPACING,
                   [](int c, int r) { return static_cast<short>((c * 7 + r * 13) % 200); });
    for (int r = 0; r < NET_SIZE; ++r)
        for (int c = 0; c < NET_SIZE; ++c)
            if ((c % 64) < 8 && (r % 64) < 8)
                SetCode(*pNew, c, r, TEREPTIPUS_FORM_AKADALY);
}

C_Halo& LargeNet()
{
    static C_Halo net;
    static const bool bFilled = (Fill(&net), true);
    (void)bFilled;
    return net;
}

// Points spread over the net by a fixed stride, so every run asks the same questions.
float Coordinate(int i)
{
    return static_cast<float>((i * 7919) % (NET_SIZE * 25 - 50)) + 25.5f;
}

void BM_GetHeight(benchmark::State& state)
{
    C_Halo& net = LargeNet();
    int i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(net.GetHeight(Coordinate(i), Coordinate(i + 1)));
        ++i;
    }
}
BENCHMARK(BM_GetHeight);

void BM_GetCellIndex(benchmark::State& state)
{
    C_Halo& net = LargeNet();
    int i = 0;
    int nIndex = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(net.GetCellIndex(nIndex, Coordinate(i), Coordinate(i + 1)));
        ++i;
    }
}
BENCHMARK(BM_GetCellIndex);

// A temporary search with a formation's footprint radius, as a move order makes.
void BM_FindFreePlace(benchmark::State& state)
{
    C_Halo& net = LargeNet();
    const float fRadius = static_cast<float>(state.range(0));
    int i = 0;
    for (auto _ : state)
    {
        MovementVertex* pCell = net.GetCellAt(Coordinate(i), Coordinate(i + 1));
        benchmark::DoNotOptimize(net.FindFreePlace(pCell, fRadius, true));
        ++i;
    }
}
BENCHMARK(BM_FindFreePlace)->Arg(0)->Arg(150)->Arg(400);

} // namespace
