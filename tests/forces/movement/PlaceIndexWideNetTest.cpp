// The place index's walk over a net many tiles wide: a crowd that steps over the tiles' borders
// and the rectangle's edges, changes footing, leaves and comes back, against a reading of every
// body, in the walk's order of bucket rows and columns.

#include "system/forces/movement/PlaceIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace
{
constexpr float BUCKET = 24.0f;
// 151 bucket columns and 26 rows: 19 tile columns and 4 tile rows, so that a wide walk takes in
// whole tiles between its first and its last, and a narrow one the rows of two tiles above
// each other.
constexpr float WIDTH = 3600.0f;
constexpr float HEIGHT = 600.0f;
constexpr int COLUMNS = 151;
constexpr int ROWS = 26;
constexpr int GRID = 6;

struct SBody
{
    float x = 0.0f;
    float y = 0.0f;
    float fRadius = 2.0f;
    bool bOnFoot = true;
    bool bIn = false;
    int nGridX = 0;
    int nGridY = 0;
};

// As the index works a bucket out: by its inverse width, held to the rectangle.
int BucketOf(float f, int nCount)
{
    const float fAt = f * (1.0f / BUCKET);
    if (!(fAt >= 0.0f))
        return 0;
    return fAt < static_cast<float>(nCount) ? static_cast<int>(fAt) : nCount - 1;
}

class WideCrowd
{
public:
    static constexpr size_t BODIES = 160;

    WideCrowd() : m_aBodies(BODIES), m_aPlaces(BODIES)
    {
        m_index.Build(0.0f, 0.0f, WIDTH, HEIGHT, BUCKET, GRID, GRID);
        for (size_t i = 0; i < BODIES; ++i)
            Enter(i, true);
    }

    CPlaceIndex& Index() { return m_index; }
    float Uniform(float fLow, float fHigh)
    {
        return fLow + (fHigh - fLow) * static_cast<float>(m_random() % 100001u) / 100000.0f;
    }
    unsigned Pick(unsigned nCount) { return static_cast<unsigned>(m_random() % nCount); }

    // Round the tiles' borders (columns 64 and 128 start at 1536 and 3072, row 8 at 192), the
    // rectangle's corners and a tile's corner, on the borders themselves now and then.
    float PlaceX()
    {
        static constexpr float EDGES[] = {-30.0f, 0.0f, 1511.99f, 1512.0f, 1535.99f, 1536.0f, 1560.0f,
                                          3071.99f, 3072.0f, 3599.0f, 3600.0f, 3624.0f, 3700.0f};
        static constexpr float CENTRES[] = {1536.0f, 3072.0f, 0.0f, WIDTH, 192.0f};
        if (Pick(4) == 0)
            return EDGES[Pick(static_cast<unsigned>(std::size(EDGES)))];
        return CENTRES[Pick(static_cast<unsigned>(std::size(CENTRES)))] + Uniform(-70.0f, 70.0f);
    }
    float PlaceY()
    {
        static constexpr float EDGES[] = {-5.0f, 0.0f, 23.99f, 24.0f, 191.99f, 192.0f, 599.0f, 600.0f, 650.0f};
        if (Pick(4) == 0)
            return EDGES[Pick(static_cast<unsigned>(std::size(EDGES)))];
        return Pick(2) == 0 ? Uniform(-20.0f, 220.0f) : Uniform(480.0f, 640.0f);
    }

    void Enter(size_t i, bool bNewPlace)
    {
        SBody& body = m_aBodies[i];
        if (bNewPlace)
        {
            body.x = PlaceX();
            body.y = PlaceY();
        }
        body.fRadius = Uniform(1.0f, 8.0f);
        body.bOnFoot = Pick(6) != 0;
        body.nGridX = static_cast<int>(Pick(GRID));
        body.nGridY = static_cast<int>(Pick(GRID));
        m_aPlaces[i].SetPlace(body.x, body.y);
        m_aPlaces[i].SetShape(body.fRadius, body.bOnFoot);
        m_index.Enter(nullptr, m_aPlaces[i].GetRecord(), SUnitFormPlayerIndex(static_cast<int>(i), 0, 0), body.nGridX,
                      body.nGridY);
        body.bIn = true;
    }

    // Every body stirred: a step (often over a border), a leave, a way back, a new footing.
    void Stir()
    {
        for (size_t i = 0; i < BODIES; ++i)
        {
            SBody& body = m_aBodies[i];
            const unsigned nWhat = Pick(12);
            if (!body.bIn)
                Enter(i, Pick(2) == 0);
            else if (nWhat == 0)
            {
                m_index.Leave(m_aPlaces[i].GetRecord());
                body.bIn = false;
            }
            else if (nWhat == 1)
            {
                body.bOnFoot = !body.bOnFoot;
                m_aPlaces[i].SetShape(body.fRadius, body.bOnFoot);
            }
            else if (nWhat == 2)
            {
                body.x = PlaceX();
                body.y = PlaceY();
                m_aPlaces[i].SetPlace(body.x, body.y);
            }
            else
            {
                body.x += Uniform(-30.0f, 30.0f);
                body.y += Uniform(-30.0f, 30.0f);
                m_aPlaces[i].SetPlace(body.x, body.y);
            }
        }
    }

    void Rebuild()
    {
        m_index.Build(0.0f, 0.0f, WIDTH, HEIGHT, BUCKET, GRID, GRID);
        for (SBody& body : m_aBodies)
            body.bIn = false;
    }

    // The foot soldiers a search must reach, by bucket row and column, then by number.
    std::vector<std::pair<std::pair<int, int>, int>> Expected(float x, float y, float fReach, int nGridX,
                                                              int nGridY) const
    {
        std::vector<std::pair<std::pair<int, int>, int>> aExpected;
        for (size_t i = 0; i < BODIES; ++i)
        {
            const SBody& body = m_aBodies[i];
            const float dx = body.x - x;
            const float dy = body.y - y;
            if (body.bIn && body.bOnFoot && std::abs(body.nGridX - nGridX) <= 1 && std::abs(body.nGridY - nGridY) <= 1 &&
                dx * dx + dy * dy <= fReach * fReach)
                aExpected.push_back({{BucketOf(body.y, ROWS), BucketOf(body.x, COLUMNS)}, static_cast<int>(i)});
        }
        std::sort(aExpected.begin(), aExpected.end());
        return aExpected;
    }

    // The search's finds in its order, each by its bucket; within a bucket by number, which
    // the chain does not keep.
    std::vector<std::pair<std::pair<int, int>, int>> Found(float x, float y, float fReach, int nGridX, int nGridY)
    {
        std::vector<std::pair<std::pair<int, int>, int>> aFound;
        m_index.VisitFootNear(x, y, fReach, nGridX, nGridY, [&](const CPlaceIndex::SItem& item) {
            aFound.push_back({{BucketOf(item.y, ROWS), BucketOf(item.x, COLUMNS)}, item.key.m_nUnit});
        });
        const auto byBucket = [](const auto& a, const auto& b) { return a.first < b.first; };
        EXPECT_TRUE(std::is_sorted(aFound.begin(), aFound.end(), byBucket));
        std::sort(aFound.begin(), aFound.end());
        return aFound;
    }

private:
    CPlaceIndex m_index;
    std::vector<SBody> m_aBodies;
    std::vector<CBodyPlace> m_aPlaces;
    std::mt19937 m_random{41};
};
} // namespace

TEST(PlaceIndexWideNet, ReachesOverTheTilesBordersAndTheEdgesAsAReadingOfEveryBody)
{
    WideCrowd crowd;
    // Reaches from none to wider than the net, so that a row's walk takes in one tile, the
    // parts of two, or the parts of two and whole ones between.
    static constexpr float REACHES[] = {0.0f, 3.0f, 12.0f, 23.99f, 24.0f, 40.0f, 90.0f, 1600.0f, 4000.0f};
    int nFound = 0;
    for (int nRound = 0; nRound < 80; ++nRound)
    {
        crowd.Stir();
        if (nRound == 40)
        {
            crowd.Rebuild();
            const CPlaceIndex& index = crowd.Index();
            ASSERT_EQ(index.GetItemCount(), 0);
            for (size_t i = 0; i < WideCrowd::BODIES; ++i)
                crowd.Enter(i, false);
        }
        for (int nSearch = 0; nSearch < 60; ++nSearch)
        {
            const float x = crowd.PlaceX();
            const float y = crowd.PlaceY();
            const float fReach = nSearch % 2 == 0 ? REACHES[crowd.Pick(static_cast<unsigned>(std::size(REACHES)))]
                                                  : crowd.Uniform(0.0f, 100.0f);
            const int nGridX = static_cast<int>(crowd.Pick(GRID));
            const int nGridY = static_cast<int>(crowd.Pick(GRID));
            const auto aExpected = crowd.Expected(x, y, fReach, nGridX, nGridY);
            ASSERT_EQ(crowd.Found(x, y, fReach, nGridX, nGridY), aExpected)
                << "round " << nRound << ", search " << nSearch << " at " << x << ", " << y << ", reach " << fReach;
            nFound += static_cast<int>(aExpected.size());
        }
    }
    EXPECT_GT(nFound, 80 * 60);
}

// A bound that is not a number, or an endless one, is held to the net's edge as a single
// coordinate's bucket is: the walk stays on the net and finds what a reading of every body does.
TEST(PlaceIndexWideNet, APlaceOrReachThatIsNoNumberOrEndlessIsHeldToTheNet)
{
    constexpr float NAN_F = std::numeric_limits<float>::quiet_NaN();
    constexpr float ENDLESS = std::numeric_limits<float>::infinity();
    struct SCase
    {
        float x;
        float y;
        float fReach;
    };
    static constexpr SCase CASES[] = {{NAN_F, 100.0f, 40.0f},   {1536.0f, NAN_F, 40.0f},  {1536.0f, 100.0f, NAN_F},
                                      {1536.0f, 100.0f, ENDLESS}, {-ENDLESS, 100.0f, 40.0f}, {3072.0f, ENDLESS, 40.0f},
                                      {ENDLESS, -ENDLESS, 40.0f}};
    WideCrowd crowd;
    int nFound = 0;
    for (int nRound = 0; nRound < 10; ++nRound)
    {
        crowd.Stir();
        for (const SCase& search : CASES)
            for (int nGrid = 0; nGrid < GRID; ++nGrid)
            {
                const auto aExpected = crowd.Expected(search.x, search.y, search.fReach, nGrid, nGrid);
                ASSERT_EQ(crowd.Found(search.x, search.y, search.fReach, nGrid, nGrid), aExpected)
                    << "round " << nRound << " at " << search.x << ", " << search.y << ", reach " << search.fReach;
                nFound += static_cast<int>(aExpected.size());
            }
    }
    // The endless reach finds every foot soldier of the grid cells around.
    EXPECT_GT(nFound, 10 * GRID);
}
