// The place index's walks that pass over one item (the mover's own) against the plain walks
// with that item taken out afterwards, and a run's riders gathered only when first read against
// the walk of their grid cells, over a crowd that moves, enters and leaves between searches.

#include "system/forces/movement/PlaceIndex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace
{
class PlaceIndexCrowd
{
public:
    static constexpr size_t BODIES = 240;

    PlaceIndexCrowd() : m_aPlaces(BODIES), m_abIn(BODIES, false)
    {
        m_index.Build(0.0f, 0.0f, 400.0f, 400.0f, 24.0f, 16, 16);
        for (size_t i = 0; i < BODIES; ++i)
            Place(i);
    }

    CPlaceIndex& Index() { return m_index; }
    std::mt19937& Random() { return m_random; }
    float Uniform(float fLow, float fHigh)
    {
        return fLow + (fHigh - fLow) * static_cast<float>(m_random() % 100001u) / 100000.0f;
    }
    const SBodyPlace& Record(size_t i) { return m_aPlaces[i].Get(); }
    bool IsIn(size_t i) const { return m_abIn[i]; }

    // Bodies on buckets' and tiles' borders and off the rectangle's edge now and then, a sixth
    // of them mounted.
    void Place(size_t i)
    {
        static constexpr float EDGES[] = {0.0f, -2.0f, 24.0f, 191.99f, 192.0f};
        const bool bEdge = m_random() % 5 == 0;
        const float x = bEdge ? EDGES[m_random() % 5] : Uniform(-10.0f, 220.0f);
        const float y = bEdge ? EDGES[m_random() % 5] : Uniform(-10.0f, 220.0f);
        m_aPlaces[i].SetPlace(x, y);
        m_aPlaces[i].SetShape(Uniform(1.0f, 6.0f), m_random() % 6 != 0);
        m_index.Enter(nullptr, m_aPlaces[i].GetRecord(), SUnitFormPlayerIndex(static_cast<int>(i), 0, 0),
                      static_cast<int>(m_random() % 4u), static_cast<int>(m_random() % 4u));
        m_abIn[i] = true;
    }
    void Leave(size_t i)
    {
        m_index.Leave(m_aPlaces[i].GetRecord());
        m_abIn[i] = false;
    }
    // One body moved, entered again or gone.
    void Stir()
    {
        const size_t i = m_random() % BODIES;
        if (m_abIn[i] && m_random() % 3 == 0)
            Leave(i);
        else
            Place(i);
    }

private:
    CPlaceIndex m_index;
    std::vector<CBodyPlace> m_aPlaces;
    std::vector<bool> m_abIn;
    std::mt19937 m_random{11};
};

std::vector<int> Without(std::vector<int> anItems, int nItem)
{
    std::vector<int> anLeft;
    for (const int n : anItems)
        if (n != nItem)
            anLeft.push_back(n);
    return anLeft;
}
} // namespace

// Passing over an item leaves every other item where the plain walk has it, in the same order,
// whichever item it is: one in reach, one out of it, one that left the index, or none.
TEST(PlaceIndexPassOver, WalksWithoutOneItemAreThePlainWalksWithoutIt)
{
    PlaceIndexCrowd crowd;
    CPlaceIndex& index = crowd.Index();
    const auto itemOf = [&](const CPlaceIndex::SItem& item) { return item.key.m_nUnit; };
    int nPassedOver = 0;
    for (int nSearch = 0; nSearch < 3000; ++nSearch)
    {
        if (nSearch % 7 == 6)
            crowd.Stir();
        const size_t nBody = crowd.Random()() % PlaceIndexCrowd::BODIES;
        const SBodyPlace& record = crowd.Record(nBody);
        // The body's own item, found as the place test finds the mover's, or none.
        const int nItem = index.ItemOfUnit(nullptr, record);
        ASSERT_EQ(nItem >= 0, crowd.IsIn(nBody)) << nSearch;
        const int nPassOver = nSearch % 5 == 4 ? -1 : nItem;
        const bool bAtBody = nSearch % 3 != 0 && crowd.IsIn(nBody);
        const float x = bAtBody ? record.x + crowd.Uniform(-4.0f, 4.0f) : crowd.Uniform(-20.0f, 230.0f);
        const float y = bAtBody ? record.y + crowd.Uniform(-4.0f, 4.0f) : crowd.Uniform(-20.0f, 230.0f);
        const float fReach = crowd.Uniform(0.0f, 30.0f);
        const int nGridX = static_cast<int>(crowd.Random()() % 4u);
        const int nGridY = static_cast<int>(crowd.Random()() % 4u);
        const int nKey = nPassOver >= 0 ? static_cast<int>(nBody) : -1;

        std::vector<int> anPlain;
        index.VisitFootNear(x, y, fReach, nGridX, nGridY,
                            [&](const CPlaceIndex::SItem& item) { anPlain.push_back(itemOf(item)); });
        std::vector<int> anPassing;
        index.VisitFootNearExcept(x, y, fReach, nGridX, nGridY, nPassOver,
                                  [&](const CPlaceIndex::SItem& item) { anPassing.push_back(itemOf(item)); });
        ASSERT_EQ(anPassing, Without(anPlain, nKey)) << nSearch;
        nPassedOver += anPassing.size() < anPlain.size() ? 1 : 0;

        // The same over a run's gathered units, the run centred near the place.
        const CPlaceIndex::SLocalKey key{nullptr, x, y, 6.0f, fReach, nGridX, nGridY};
        index.UseLocalSet(key);
        if (!index.UseLocalSet(key))
            continue;
        const float lx = x + crowd.Uniform(-4.0f, 4.0f);
        const float ly = y + crowd.Uniform(-4.0f, 4.0f);
        std::vector<int> anLocal;
        index.VisitLocalFoot(lx, ly, fReach, [&](const CPlaceIndex::SItem& item) { anLocal.push_back(itemOf(item)); });
        std::vector<int> anLocalPassing;
        index.VisitLocalFootExcept(lx, ly, fReach, nPassOver,
                                   [&](const CPlaceIndex::SItem& item) { anLocalPassing.push_back(itemOf(item)); });
        ASSERT_EQ(anLocalPassing, Without(anLocal, nKey)) << nSearch;
    }
    // Many searches at a body find it and pass it over.
    EXPECT_GT(nPassedOver, 300);

    // A record the index does not hold names no item.
    CBodyPlace outside;
    outside.SetPlace(50.0f, 50.0f);
    EXPECT_EQ(index.ItemOfUnit(nullptr, outside.Get()), -1);
    CPlaceIndex other;
    other.Build(0.0f, 0.0f, 400.0f, 400.0f, 24.0f, 16, 16);
    for (size_t i = 0; i < PlaceIndexCrowd::BODIES; ++i)
        if (crowd.IsIn(i))
        {
            EXPECT_EQ(other.ItemOfUnit(nullptr, crowd.Record(i)), -1);
            EXPECT_EQ(index.ItemOfUnit(nullptr, crowd.Record(i)), crowd.Record(i).nItem);
            break;
        }
}

// A run's riders are gathered the first time the run reads them, which may be many searches
// after its foot soldiers were: they are still the riders of the run's grid cells, in their
// order, and a write in between lets both go.
TEST(PlaceIndexPassOver, ARunsRidersGatheredLateAreTheWalkOfTheirCells)
{
    PlaceIndexCrowd crowd;
    CPlaceIndex& index = crowd.Index();
    const auto itemOf = [&](const CPlaceIndex::SItem& item) { return item.key.m_nUnit; };
    int nRead = 0;
    int nRiders = 0;
    for (int nRun = 0; nRun < 300; ++nRun)
    {
        const float x = crowd.Uniform(0.0f, 200.0f);
        const float y = crowd.Uniform(0.0f, 200.0f);
        const int nGridX = static_cast<int>(crowd.Random()() % 4u);
        const int nGridY = static_cast<int>(crowd.Random()() % 4u);
        const CPlaceIndex::SLocalKey key{nullptr, x, y, 8.0f, 10.0f, nGridX, nGridY};
        // The riders are read at one search of the run only, or at none, or at every one.
        const int nReadAt = nRun % 4 == 0 ? -1 : static_cast<int>(crowd.Random()() % 6u);
        for (int nSearch = 0; nSearch < 6; ++nSearch)
        {
            if (nRun % 5 == 1 && nSearch == 3)
                crowd.Stir();
            if (!index.UseLocalSet(key))
                continue;
            if (nRun % 4 != 3 && nSearch != nReadAt)
                continue;
            std::vector<int> anWalk;
            index.VisitMountedNear(nGridX, nGridY,
                                   [&](const CPlaceIndex::SItem& item) { anWalk.push_back(itemOf(item)); });
            std::vector<int> anLocal;
            index.VisitLocalMounted([&](const CPlaceIndex::SItem& item) { anLocal.push_back(itemOf(item)); });
            ASSERT_EQ(anLocal, anWalk) << nRun << ", " << nSearch;
            ++nRead;
            nRiders += static_cast<int>(anWalk.size());
        }
        // Riders moved to other cells after the run's gathering are the next run's.
        if (nRun % 3 == 0)
            for (int i = 0; i < 4; ++i)
                crowd.Stir();
    }
    EXPECT_GT(nRead, 300);
    EXPECT_GT(nRiders, nRead);
}
