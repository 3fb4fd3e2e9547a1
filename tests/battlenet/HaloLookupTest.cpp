#include "system/battlenet/Halo.h"
#include "tests/support/NetFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace
{

// A 4 x 4 net, spacing 100, heights rising unevenly so that a swapped axis or a wrong
// neighbour changes the answer.
constexpr short HEIGHTS[4][4] = {{0, 10, 20, 30}, {40, 50, 70, 100}, {80, 90, 110, 150}, {120, 130, 160, 200}};

// What the cell look-up must give: the nearest-cell look-up of the point truncated toward zero.
MovementVertex* TruncatedNearestCell(C_Halo& net, float x, float y)
{
    int nIndex = -1;
    return net.GetCellIndex(nIndex, std::trunc(x), std::trunc(y)) ? net.GetCellByIndex(nIndex) : nullptr;
}

class HaloLookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MakeRegularNet(m_net, 4, 4, 100.0f, [](int c, int r) { return HEIGHTS[r][c]; });
    }
    int IndexAt(float x, float y) const
    {
        int nIndex = -1;
        return m_net.GetCellIndex(nIndex, x, y) ? nIndex : -1;
    }
    C_Halo m_net;
};

TEST_F(HaloLookupTest, NearestCellRoundsHalfUpAndStaysInsideTheNet)
{
    struct SCase
    {
        float x, y;
        int nIndex;
    };
    const SCase aCases[] = {
        {0.0f, 0.0f, 0},     {249.0f, 0.0f, 2},   {250.0f, 0.0f, 3},   {0.0f, 149.9f, 4},
        {0.0f, 150.0f, 8},   {300.0f, 300.0f, 15}, {-0.1f, 10.0f, -1}, {300.1f, 10.0f, -1},
        {10.0f, 300.5f, -1}, {120.0f, 180.0f, 9},
    };
    for (const SCase& c : aCases)
        EXPECT_EQ(IndexAt(c.x, c.y), c.nIndex) << c.x << ", " << c.y;
    int nColumn = -1;
    int nRow = -1;
    ASSERT_TRUE(m_net.GetNearestColRow(nColumn, nRow, 120.0f, 180.0f));
    EXPECT_EQ(nColumn, 1);
    EXPECT_EQ(nRow, 2);
}

TEST_F(HaloLookupTest, ActiveRectangleRefusesItsEdgesForLookupsButNotForHeights)
{
    m_net.SetActiveRect(100.0f, 100.0f, 200.0f, 200.0f);
    EXPECT_EQ(IndexAt(100.0f, 150.0f), -1);
    EXPECT_EQ(IndexAt(100.1f, 150.0f), 9);
    EXPECT_FLOAT_EQ(m_net.GetHeight(100.0f, 150.0f), 70.0f);
    EXPECT_EQ(m_net.GetHeight(99.0f, 150.0f), C_Halo::HEIGHT_OFF_NET);
    EXPECT_NE(m_net.GetCellHeight(100.0f, 150.0f), C_Halo::HEIGHT_OFF_NET);
    EXPECT_EQ(m_net.GetCellHeight(201.0f, 150.0f), C_Halo::HEIGHT_OFF_NET);
    EXPECT_EQ(m_net.GetCellAt(50.0f, 50.0f), nullptr);

    m_net.SetActiveRectEnabled(false);
    EXPECT_EQ(IndexAt(50.0f, 50.0f), 5);
    EXPECT_FLOAT_EQ(m_net.GetHeight(125.0f, 175.0f), 85.0f);
}

TEST_F(HaloLookupTest, TruncatingLookupGoesTowardZero)
{
    EXPECT_EQ(m_net.GetCellAt(-0.7f, 10.2f), m_net.GetCellByIndex(0));
    EXPECT_EQ(m_net.GetCellAt(-1.0f, 10.2f), nullptr);
    EXPECT_EQ(m_net.GetCellAt(149.9f, 49.9f), m_net.GetCellByIndex(1));
    EXPECT_EQ(m_net.GetCellAtInt(150, 50), m_net.GetCellByIndex(6));
    EXPECT_EQ(m_net.GetCell(VECTOR(299.9f, 299.9f, 0.0f)), m_net.GetCellByIndex(15));
}

TEST_F(HaloLookupTest, BilinearHeights)
{
    struct SCase
    {
        float x, y, fHeight;
    };
    const SCase aCases[] = {
        {150.0f, 150.0f, 80.0f}, // the mean of 50, 70, 90, 110
        {125.0f, 175.0f, 85.0f}, // a quarter along x, three quarters along y
        {100.0f, 100.0f, 50.0f}, {200.0f, 200.0f, 110.0f}, {200.0f, 100.0f, 70.0f},
    };
    for (const SCase& c : aCases)
        EXPECT_FLOAT_EQ(m_net.GetHeight(c.x, c.y), c.fHeight) << c.x << ", " << c.y;
    // The outermost ring is off the net for the plain query; the clamped one answers there.
    EXPECT_EQ(m_net.GetHeight(50.0f, 150.0f), C_Halo::HEIGHT_OFF_NET);
    EXPECT_EQ(m_net.GetHeight(250.0f, 250.0f), C_Halo::HEIGHT_OFF_NET);
    EXPECT_FLOAT_EQ(m_net.GetHeightClamped(50.0f, 150.0f), 70.0f);
    EXPECT_FLOAT_EQ(m_net.GetHeightClamped(-5000.0f, 5000.0f), 90.0f);
    EXPECT_FLOAT_EQ(m_net.GetHeightInside(125.0f, 175.0f), 85.0f);
}

// Flat ground at zero answers +0, never -0, wherever a point falls in its quad (corners,
// edges, signed-zero and far clamped points); a cell raised later through its pointer counts at
// once.
TEST(HaloFlatNetTest, FlatGroundAtZeroIsPlusZeroAndARaisedCellCountsAtOnce)
{
    C_Halo net;
    MakeRegularNet(net, 4, 4, 100.0f, [](int, int) { return short{0}; });
    const struct
    {
        float x, y;
    } aPoints[] = {{150.0f, 150.0f}, {125.5f, 175.25f}, {100.0f, 100.0f}, {200.0f, 200.0f}, {199.99f, 100.01f}};
    for (const auto& p : aPoints)
    {
        const float fHeight = net.GetHeight(p.x, p.y);
        EXPECT_EQ(fHeight, 0.0f) << p.x << ", " << p.y;
        EXPECT_FALSE(std::signbit(fHeight)) << p.x << ", " << p.y;
    }
    for (const float f : {-0.0f, -5000.0f, 5000.0f})
        EXPECT_FALSE(std::signbit(net.GetHeightClamped(f, -f))) << f;
    MovementVertex* pRight = net.GetCellAtColRow(2, 1);
    ASSERT_NE(pRight, nullptr);
    pRight->height = 40;
    EXPECT_FLOAT_EQ(net.GetHeight(150.0f, 150.0f), 10.0f);
    EXPECT_FLOAT_EQ(net.GetHeight(200.0f, 150.0f), 20.0f);
}

// The height by the ground serial against the plain height, bit for bit: on flat nets at zero
// (with the active rectangle on and off, points on, inside and past the bounds, signed zeros,
// NaN), after a cell is raised and reported, and on nets whose bounds or spacing leave the blend
// its own way (a spacing below 1, bounds without end).
TEST(HaloFlatNetTest, HeightBySerialIsThePlainHeight)
{
    struct SNet
    {
        float fSpacing;
        float fMaxX;
        bool bActiveRect;
    };
    std::mt19937 random(5);
    for (const SNet& n : {SNet{100.0f, 0.0f, true}, SNet{100.0f, 0.0f, false}, SNet{1.0f, 0.0f, true},
                          SNet{0.5f, 0.0f, true}, SNet{25.0f, std::numeric_limits<float>::infinity(), false}})
    {
        C_Halo net;
        MakeRegularNet(net, 6, 5, n.fSpacing, [](int, int) { return short{0}; });
        if (n.fMaxX != 0.0f)
        {
            net.SetBounds(n.fMaxX, net.GetSizeY(), 0.0f, n.fMaxX, 0.0f, net.GetMaxY());
            net.SetCellSpacing(n.fSpacing, n.fSpacing);
        }
        net.SetActiveRect(0.5f * n.fSpacing, -1.0f, 3.0f * n.fSpacing, 3.5f * n.fSpacing);
        net.SetActiveRectEnabled(n.bActiveRect);
        const float fExtent = 6.0f * n.fSpacing;
        std::uniform_real_distribution<float> along(-n.fSpacing, fExtent);
        for (int nRound = 0; nRound < 3; ++nRound)
        {
            SCOPED_TRACE(testing::Message() << n.fSpacing << ", round " << nRound);
            const auto Compare = [&net](float x, float y) {
                const float fPlain = net.GetHeight(x, y);
                const float fBySerial = net.GetHeightBySerial(x, y);
                EXPECT_EQ(std::bit_cast<std::uint32_t>(fBySerial), std::bit_cast<std::uint32_t>(fPlain)) << x << ", " << y;
            };
            for (int i = 0; i < 500; ++i)
                Compare(along(random), along(random));
            for (int k = -1; k <= 7; ++k)
                for (const float d : {-0.0f, 0.0f, 0.25f})
                    Compare(static_cast<float>(k) * n.fSpacing + d, static_cast<float>(7 - k) * n.fSpacing - d);
            Compare(std::nanf(""), n.fSpacing);
            Compare(n.fSpacing * 2.0f, std::numeric_limits<float>::infinity());
            // Raised, then levelled again, each reported.
            net.GetCellAtColRow(2, 1)->height = static_cast<short>(nRound == 0 ? -30 : 0);
            net.NoteGroundChanged();
        }
    }
}

// The same on hilly ground, under active rectangles inside, across and past the inner bounds,
// on their edges and with NaN sides, switched on and off, and after the spacing is set anew.
TEST(HaloFlatNetTest, HeightBySerialIsThePlainHeightOnHills)
{
    const float fNaN = std::nanf("");
    const float fInf = std::numeric_limits<float>::infinity();
    struct SRectCase
    {
        float fMinX, fMinY, fMaxX, fMaxY;
    };
    const SRectCase aRects[] = {
        {-100000.0f, -100000.0f, 100000.0f, 100000.0f}, {60.0f, 45.0f, 230.5f, 190.0f},
        {20.0f, 20.0f, 330.0f, 330.0f},                 {100.0f, 100.0f, 200.0f, 200.0f},
        {250.0f, 10.0f, 120.0f, 300.0f},                {fNaN, 10.0f, 300.0f, 300.0f},
        {10.0f, 10.0f, 300.0f, fNaN},                   {-fInf, -0.0f, fInf, 0.0f},
    };
    std::mt19937 random(11);
    std::uniform_int_distribution<int> height(-200, 400);
    C_Halo net;
    MakeRegularNet(net, 5, 5, 75.0f, [&](int, int) { return static_cast<short>(height(random)); });
    std::uniform_real_distribution<float> along(-80.0f, 380.0f);
    for (const SRectCase& rect : aRects)
    {
        net.SetActiveRect(rect.fMinX, rect.fMinY, rect.fMaxX, rect.fMaxY);
        for (const bool bEnabled : {true, false, true})
        {
            SCOPED_TRACE(testing::Message() << rect.fMinX << ", " << rect.fMinY << ", " << rect.fMaxX << ", "
                                            << rect.fMaxY << (bEnabled ? " on" : " off"));
            net.SetActiveRectEnabled(bEnabled);
            const auto Compare = [&net](float x, float y) {
                EXPECT_EQ(std::bit_cast<std::uint32_t>(net.GetHeightBySerial(x, y)),
                          std::bit_cast<std::uint32_t>(net.GetHeight(x, y)))
                    << x << ", " << y;
            };
            for (int i = 0; i < 300; ++i)
                Compare(along(random), along(random));
            for (const float f : {75.0f, 100.0f, 120.0f, 200.0f, 225.0f, 230.5f, 250.0f, 300.0f, fNaN})
            {
                Compare(f, 150.0f);
                Compare(150.0f, f);
                Compare(std::nextafter(f, 0.0f), std::nextafter(f, 1000.0f));
            }
        }
    }
    // A spacing too small for the bounds, then none at all.
    for (const float fSpacing : {40.0f, 0.0f})
    {
        net.SetCellSpacing(fSpacing, fSpacing);
        for (int i = 0; i < 300; ++i)
        {
            const float x = along(random);
            const float y = along(random);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(net.GetHeightBySerial(x, y)),
                      std::bit_cast<std::uint32_t>(net.GetHeight(x, y)))
                << fSpacing << ": " << x << ", " << y;
        }
    }
}

TEST_F(HaloLookupTest, HeightAtFraction)
{
    EXPECT_FLOAT_EQ(m_net.GetHeightAtFraction(1.0f, 1.0f), 110.0f);
    EXPECT_FLOAT_EQ(m_net.GetHeightAtFraction(0.375f, 0.375f), 80.0f);
    EXPECT_EQ(m_net.GetHeightAtFraction(1.0001f, 0.0f), 0.0f);
    EXPECT_EQ(m_net.GetHeightAtFraction(0.5f, -0.01f), 0.0f);
}

TEST_F(HaloLookupTest, StoredCellHeightUsesTheHalfCellOfExtentOverCount)
{
    // Half of 300 / 4 is 37.5: the point moves that far before the truncating row and column.
    EXPECT_EQ(m_net.GetCellHeight(0.0f, 150.0f), 40.0f);
    EXPECT_EQ(m_net.GetCellHeight(150.0f, 150.0f), 50.0f);
    EXPECT_EQ(m_net.GetCellHeight(170.0f, 110.0f), 70.0f);
    EXPECT_EQ(m_net.GetCellHeight(262.5f, 0.0f), 30.0f);
    EXPECT_EQ(m_net.GetCellHeight(262.6f, 0.0f), C_Halo::HEIGHT_OFF_NET);
    EXPECT_EQ(m_net.GetCellHeight(-37.5f, -37.5f), 0.0f);
    EXPECT_EQ(m_net.GetCellHeight(-38.0f, 0.0f), C_Halo::HEIGHT_OFF_NET);
}

TEST_F(HaloLookupTest, IndexAndColumnRowAccessors)
{
    EXPECT_EQ(m_net.GetCellByIndex(-1), nullptr);
    EXPECT_EQ(m_net.GetCellByIndex(16), nullptr);
    EXPECT_EQ(m_net.GetCellAtColRow(4, 0), nullptr);
    EXPECT_EQ(m_net.GetCellAtColRow(0, -1), nullptr);
    EXPECT_EQ(m_net.GetCellAtColRow(3, 2), m_net.GetCellByIndex(11));

    int nColumn = -1;
    int nRow = -1;
    int nIndex = -1;
    EXPECT_TRUE(m_net.GetCellColRow(m_net.GetCellByIndex(11), nColumn, nRow));
    EXPECT_EQ(nColumn, 3);
    EXPECT_EQ(nRow, 2);
    EXPECT_TRUE(m_net.GetCellIndexOf(m_net.GetCellByIndex(11), nIndex));
    EXPECT_EQ(nIndex, 11);
    EXPECT_FALSE(m_net.GetCellColRow(nullptr, nColumn, nRow));
    MovementVertex foreign;
    EXPECT_FALSE(m_net.GetCellIndexOf(&foreign, nIndex));
}

TEST_F(HaloLookupTest, NeighbourDirections)
{
    struct SCase
    {
        int nFrom, nDirection, nDistance, nTo; // -1: null
    };
    const SCase aCases[] = {
        {5, 1, 1, 0},   {5, 2, 1, 1},   {5, 3, 1, 2},   {5, 4, 1, 4},  {5, 5, 1, 6}, {5, 6, 1, 8},
        {5, 7, 1, 9},   {5, 8, 1, 10},  {5, 0, 1, 5},   {5, 9, 1, 5},  {0, 1, 1, -1}, {0, 2, 1, -1},
        {0, 4, 1, -1},  {0, 8, 3, 15},  {1, 8, 3, -1},  {15, 8, 1, -1}, {12, 6, 1, -1}, {3, 3, 1, -1},
        {3, 6, 3, 12},  {12, 3, 3, 3},
    };
    for (const SCase& c : aCases)
    {
        MovementVertex* pExpected = c.nTo < 0 ? nullptr : m_net.GetCellByIndex(c.nTo);
        EXPECT_EQ(m_net.GetNeighbourCell(m_net.GetCellByIndex(c.nFrom), c.nDirection, static_cast<WORD>(c.nDistance)),
                  pExpected)
            << c.nFrom << " dir " << c.nDirection << " d " << c.nDistance;
    }
    EXPECT_EQ(m_net.GetAdjacentCell(m_net.GetCellByIndex(5), 8), m_net.GetCellByIndex(10));
    EXPECT_EQ(m_net.GetAdjacentCell(nullptr, 8), nullptr);
}

TEST_F(HaloLookupTest, CellDistances)
{
    const MovementVertex* pA = m_net.GetCellByIndex(0);
    const MovementVertex* pB = m_net.GetCellByIndex(5);
    EXPECT_EQ(C_Halo::GetCellDistanceSq(pA, pB), 20000);
    EXPECT_FLOAT_EQ(C_Halo::GetCellDistance(pA, pB), std::sqrt(20000.0f + 2500.0f));
    EXPECT_EQ(C_Halo::GetCellDistanceSq(pA, nullptr), 0);
    EXPECT_EQ(C_Halo::GetCellDistance(nullptr, pB), 0.0f);
    MovementVertex far1;
    MovementVertex far2;
    far1.x = -32768;
    far2.x = 32767;
    far2.y = 32767;
    EXPECT_EQ(C_Halo::GetCellDistanceSq(&far1, &far2), 0x7FFFFFFF);
}

// Computed in double, (0.75 - 0) / 0.3f is 2.4999999; in single precision it would round to
// 2.5. The column follows the double quotient and the row the single-precision one, the same
// on every build.
TEST(HaloPrecisionTest, PointOnACellLineRoundsAlikeOnEveryBuild)
{
    C_Halo net;
    MakeRegularNet(net, 4, 4, 1.0f);
    net.SetBounds(0.9f, 0.9f, 0.0f, 0.9f, 0.0f, 0.9f);
    net.SetCellSpacing(0.3f, 0.3f);
    int nColumn = -1;
    int nRow = -1;
    ASSERT_TRUE(net.GetNearestColRow(nColumn, nRow, 0.75f, 0.75f));
    EXPECT_EQ(nColumn, 2);
    EXPECT_EQ(nRow, 3);
}

// The nearest cell by the quotients as a plain division rounds them: the column from the double
// quotient, the row from the quotient rounded to float, each rounded half up.
int ReferenceIndex(double fQuotient, int nCount)
{
    const double t = std::trunc(fQuotient);
    const double fRounded = fQuotient - t >= 0.5 ? t + 1.0 : t;
    return fRounded > 0.0 ? static_cast<int>(std::min(fRounded, static_cast<double>(nCount - 1))) : 0;
}

// Points on and a few units in the last place beside every half-way line between cells, on
// spacings whose reciprocal is not exact: the look-up lands where the division does.
TEST(HaloPrecisionTest, PointsBesideHalfWayLinesFindTheCellsOfTheDivision)
{
    constexpr int N = 48;
    for (float fSpacing : {100.0f, 0.3f, 37.7f, 33.333f, 150.0f})
    {
        SCOPED_TRACE(fSpacing);
        C_Halo net;
        MakeRegularNet(net, N, N, 1.0f);
        const float fMax = fSpacing * static_cast<float>(N - 1);
        net.SetBounds(fMax, fMax, 0.0f, fMax, 0.0f, fMax);
        net.SetCellSpacing(fSpacing, fSpacing);
        for (int k = 0; k < N - 1; ++k)
        {
            float v = (static_cast<float>(k) + 0.5f) * fSpacing;
            for (int i = 0; i < 4; ++i)
                v = std::nextafter(v, 0.0f);
            for (int i = 0; i < 9; ++i, v = std::nextafter(v, fMax))
            {
                const double q = static_cast<double>(v) / static_cast<double>(fSpacing);
                int nColumn = -1;
                int nRow = -1;
                ASSERT_TRUE(net.GetNearestColRow(nColumn, nRow, v, v));
                EXPECT_EQ(nColumn, ReferenceIndex(q, N)) << v;
                EXPECT_EQ(nRow, ReferenceIndex(static_cast<double>(static_cast<float>(q)), N)) << v;
            }
        }
    }
}

TEST(HaloPrecisionTest, ANewSpacingIsTheOneLookedUpBy)
{
    C_Halo net;
    MakeRegularNet(net, 8, 8, 100.0f);
    int nColumn = -1;
    int nRow = -1;
    ASSERT_TRUE(net.GetNearestColRow(nColumn, nRow, 260.0f, 140.0f));
    EXPECT_EQ(nColumn, 3);
    EXPECT_EQ(nRow, 1);
    net.SetCellSpacing(50.0f, 200.0f);
    ASSERT_TRUE(net.GetNearestColRow(nColumn, nRow, 260.0f, 140.0f));
    EXPECT_EQ(nColumn, 5);
    EXPECT_EQ(nRow, 1);
    EXPECT_EQ(net.GetCellAt(260.0f, 310.0f), net.GetCellAtColRow(5, 2));
}

TEST(HaloEmptyNetTest, QueriesWithoutCellsAnswerTheNeutralValues)
{
    C_Halo net;
    int nIndex = 0;
    EXPECT_FALSE(net.GetCellIndex(nIndex, 0.0f, 0.0f));
    EXPECT_EQ(net.GetHeight(0.0f, 0.0f), C_Halo::HEIGHT_OFF_NET);
    EXPECT_EQ(net.GetHeightInside(0.0f, 0.0f), C_Halo::HEIGHT_OFF_NET);
    EXPECT_EQ(net.GetCellHeight(0.0f, 0.0f), C_Halo::HEIGHT_OFF_NET);
    EXPECT_EQ(net.GetHeightClamped(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(net.GetHeightAtFraction(0.5f, 0.5f), 0.0f);
    EXPECT_EQ(net.GetCellAt(0.0f, 0.0f), nullptr);
    EXPECT_EQ(net.GetCellAtInt(0, 0), nullptr);
    MovementVertex dummy;
    MovementVertex* pCell = &dummy;
    net.GetCellRef(pCell, 0.0f, 0.0f);
    EXPECT_EQ(pCell, nullptr);
    EXPECT_EQ(net.GetCellByIndex(0), nullptr);
    EXPECT_EQ(net.GetMapProperties().GetCount(), 1);
    EXPECT_EQ(net.GetMapProperties()[0], 0);
}

TEST(HaloCreateTest, RefusesNetsThatCannotBeLaidOut)
{
    C_Halo net;
    EXPECT_FALSE(net.CreateCells(1, 5));
    EXPECT_FALSE(net.CreateCells(5, 0));
    EXPECT_FALSE(net.CreateCells(-3, -3));
    EXPECT_FALSE(net.CreateCells(100000, 100000));
    EXPECT_EQ(net.GetCells(), nullptr);
    EXPECT_EQ(net.GetCellCount(), 0);
    EXPECT_TRUE(net.CreateCells(3, 2));
    EXPECT_EQ(net.GetCellCount(), 6);
}

// Geometry that the editor import or a damaged file can produce: bounds wider than the
// lattice, a corner far from the bounds, zero or negative spacing. Every query must still
// read only cells of the net (the sanitizers watch the reads and the float conversions).
TEST(HaloHostileGeometryTest, QueriesNeverLeaveTheCellArray)
{
    struct SGeometry
    {
        float fSpacing;
        VECTOR vCorner0;
    };
    const SGeometry aGeometries[] = {
        {75.0f, VECTOR(0, 0, 0)}, {100.0f, VECTOR(-1000, -1000, 0)}, {100.0f, VECTOR(5000, 5000, 0)},
        {0.0f, VECTOR(0, 0, 0)},  {-100.0f, VECTOR(0, 0, 0)},        {1e-30f, VECTOR(0, 0, 0)},
    };
    const float aPoints[] = {-1e30f, -300.0f, 0.0f, 150.0f, 299.0f, 300.0f, 1e30f, std::nanf("")};
    for (const SGeometry& g : aGeometries)
    {
        C_Halo net;
        MakeRegularNet(net, 4, 4, 100.0f, [](int c, int r) { return static_cast<short>(c + r); });
        net.SetCellSpacing(g.fSpacing, g.fSpacing);
        net.SetCorner(0, g.vCorner0);
        net.SetActiveRectEnabled(false);
        for (float x : aPoints)
        {
            for (float y : aPoints)
            {
                int nIndex = -1;
                if (net.GetCellIndex(nIndex, x, y))
                {
                    EXPECT_GE(nIndex, 0);
                    EXPECT_LT(nIndex, 16);
                }
                net.GetHeight(x, y);
                net.GetHeightClamped(x, y);
                net.GetCellHeight(x, y);
                net.GetHeightAtFraction(x, y);
            }
        }
    }
    // A lattice of 75 over bounds of 300 puts the last bound one column past the last cell.
    C_Halo net;
    MakeRegularNet(net, 4, 4, 100.0f);
    net.SetCellSpacing(75.0f, 75.0f);
    int nIndex = -1;
    ASSERT_TRUE(net.GetCellIndex(nIndex, 300.0f, 0.0f));
    EXPECT_EQ(nIndex, 3);
}

// The truncating look-up against the nearest-cell look-up of the truncated point, over nets
// whose spacing has no exact reciprocal, bounds off the lattice and below zero, bounds too wide
// for kept cells, a spacing of zero, the active rectangle on and off, and the geometry changed
// between look-ups: every point, near the half-way lines and at random, finds the same cell.
TEST(HaloPrecisionTest, TruncatingLookUpFindsTheNearestCellOfTheTruncatedPoint)
{
    struct SGeometry
    {
        int nWidth, nHeight;
        float fMinX, fMinY, fSpacingX, fSpacingY;
    };
    const SGeometry aGeometries[] = {
        {30, 20, 0.0f, 0.0f, 100.0f, 100.0f},      {41, 17, -1250.5f, 310.25f, 33.333f, 37.7f},
        {12, 12, -0.3f, -0.7f, 0.9f, 1.7f},        {64, 9, 5.0f, -4000.0f, 250.0f, 12.5f},
        {5, 5, -3e9f, -3e9f, 1.5e9f, 1.5e9f},      {6, 6, 0.0f, 0.0f, 0.0f, 100.0f},
        {300, 310, 17.0f, -3.0f, 99.97f, 100.01f},
    };
    std::mt19937 random(7);
    int nCompared = 0;
    int nFound = 0;
    const auto Compare = [&](C_Halo& net, float x, float y) {
        const MovementVertex* pExpected = TruncatedNearestCell(net, x, y);
        EXPECT_EQ(net.GetCellAt(x, y), pExpected) << x << ", " << y;
        ++nCompared;
        nFound += pExpected ? 1 : 0;
    };
    for (const SGeometry& g : aGeometries)
    {
        C_Halo net;
        MakeRegularNet(net, g.nWidth, g.nHeight, 1.0f);
        const float fMaxX = g.fMinX + g.fSpacingX * static_cast<float>(g.nWidth - 1);
        const float fMaxY = g.fMinY + g.fSpacingY * static_cast<float>(g.nHeight - 1);
        for (int nPass = 0; nPass < 3; ++nPass)
        {
            SCOPED_TRACE(testing::Message() << g.nWidth << " x " << g.nHeight << ", pass " << nPass);
            // The second pass narrows the bounds, the third moves the spacing and switches the
            // active rectangle to a smaller one.
            const float fShrink = nPass == 1 ? 0.37f * g.fSpacingX : 0.0f;
            net.SetBounds(fMaxX - g.fMinX, fMaxY - g.fMinY, g.fMinX + fShrink, fMaxX - fShrink, g.fMinY, fMaxY);
            net.SetCellSpacing(nPass == 2 ? g.fSpacingX * 1.01f : g.fSpacingX, g.fSpacingY);
            net.SetActiveRect(g.fMinX + 2.0f * g.fSpacingX, g.fMinY + 1.5f * g.fSpacingY, fMaxX - g.fSpacingX, fMaxY);
            net.SetActiveRectEnabled(nPass == 2);
            std::uniform_real_distribution<float> alongX(g.fMinX - g.fSpacingX, fMaxX + g.fSpacingX);
            std::uniform_real_distribution<float> alongY(g.fMinY - g.fSpacingY, fMaxY + g.fSpacingY);
            for (int i = 0; i < 2000; ++i)
                Compare(net, alongX(random), alongY(random));
            // Whole points round each half-way line and each bound.
            for (int k = -1; k <= g.nWidth; ++k)
                for (const float fHalf : {0.0f, 0.5f})
                {
                    const float fLineX = g.fMinX + (static_cast<float>(k) + fHalf) * g.fSpacingX;
                    const float fLineY = g.fMinY + (static_cast<float>(k % g.nHeight) + fHalf) * g.fSpacingY;
                    for (float d = -2.0f; d <= 2.0f; d += 1.0f)
                    {
                        Compare(net, std::floor(fLineX) + d, std::floor(fLineY) + d);
                        Compare(net, std::floor(fLineX) + d, g.fMinY + d);
                        Compare(net, fMaxX + d, std::floor(fLineY) - d);
                    }
                }
            Compare(net, std::nanf(""), 0.0f);
            Compare(net, -0.0f, -0.9f);
            Compare(net, 1e30f, g.fMinY);
        }
    }
    EXPECT_GT(nFound, nCompared / 3);
}

// Nets of whole-number origins, bounds and spacings (as every generated map has) take the
// look-up by ints: over random such nets, with bounds off the lattice, fractional and
// half-open active rectangles, the rectangle toggled and the net made anew between look-ups,
// every whole and fractional point round the bounds and the half-way lines finds the cell of
// the nearest-cell look-up of the truncated point.
TEST(HaloPrecisionTest, WholeNumberNetsFindTheCellsOfThePlainLookUp)
{
    std::mt19937 random(11);
    const auto Pick = [&random](int nLow, int nHigh) { return std::uniform_int_distribution<int>(nLow, nHigh)(random); };
    int nCompared = 0;
    int nFound = 0;
    const auto Compare = [&](C_Halo& net, float x, float y) {
        const MovementVertex* pExpected = TruncatedNearestCell(net, x, y);
        ASSERT_EQ(net.GetCellAt(x, y), pExpected) << x << ", " << y;
        ++nCompared;
        nFound += pExpected ? 1 : 0;
    };
    const int aiSteps[] = {1, 2, 3, 7, 25, 100, 101, 999, 65536, 1000003};
    C_Halo net;
    for (int nNet = 0; nNet < 300; ++nNet)
    {
        SCOPED_TRACE(testing::Message() << "net " << nNet);
        const int nWidth = Pick(2, 40);
        const int nHeight = Pick(2, 40);
        if (nNet % 3 == 0 || net.GetWidth() != nWidth || net.GetHeight() != nHeight)
            MakeRegularNet(net, nWidth, nHeight, 1.0f);
        const int nStepX = aiSteps[Pick(0, 9)];
        const int nStepY = aiSteps[Pick(0, 9)];
        const float fMinX = static_cast<float>(Pick(-5000000, 5000000) / (nNet % 2 ? 1 : 1000));
        const float fMinY = static_cast<float>(Pick(-5000000, 5000000) / (nNet % 2 ? 1 : 1000));
        // The upper bounds on, beside or between the lattice's lines.
        const float fOffX = static_cast<float>(Pick(-2, 2)) * (Pick(0, 1) ? 0.25f : 1.0f);
        const float fOffY = static_cast<float>(Pick(-2, 2)) * (Pick(0, 1) ? 0.5f : 1.0f);
        const float fMaxX = fMinX + static_cast<float>(nStepX) * static_cast<float>(nWidth - 1) + fOffX;
        const float fMaxY = fMinY + static_cast<float>(nStepY) * static_cast<float>(nHeight - 1) + fOffY;
        net.SetBounds(fMaxX - fMinX, fMaxY - fMinY, fMinX, fMaxX, fMinY, fMaxY);
        net.SetCellSpacing(static_cast<float>(nStepX), static_cast<float>(nStepY));
        const float fRectMinX = fMinX + static_cast<float>(nStepX) * static_cast<float>(Pick(-1, 3)) * 0.5f - 0.25f;
        const float fRectMaxX = fMaxX - static_cast<float>(nStepX) * static_cast<float>(Pick(-1, 3)) * 0.5f;
        const float fRectMinY = fMinY + static_cast<float>(nStepY) * static_cast<float>(Pick(-1, 3)) * 0.5f;
        const float fRectMaxY = fMaxY - static_cast<float>(nStepY) * static_cast<float>(Pick(-1, 3)) * 0.5f + 0.75f;
        net.SetActiveRect(fRectMinX, fRectMinY, fRectMaxX, fRectMaxY);
        net.SetActiveRectEnabled(Pick(0, 2) != 0);
        for (int nToggle = 0; nToggle < 2; ++nToggle)
        {
            std::uniform_real_distribution<float> alongX(fMinX - static_cast<float>(nStepX), fMaxX + static_cast<float>(nStepX));
            std::uniform_real_distribution<float> alongY(fMinY - static_cast<float>(nStepY), fMaxY + static_cast<float>(nStepY));
            for (int i = 0; i < 200; ++i)
                Compare(net, alongX(random), alongY(random));
            for (int k = -1; k <= std::max(nWidth, nHeight); ++k)
                for (const float fHalf : {0.0f, 0.5f})
                {
                    const float fLineX = fMinX + (static_cast<float>(k % (nWidth + 1)) + fHalf) * static_cast<float>(nStepX);
                    const float fLineY = fMinY + (static_cast<float>(k % (nHeight + 1)) + fHalf) * static_cast<float>(nStepY);
                    for (float d = -1.5f; d <= 1.5f; d += 0.5f)
                    {
                        Compare(net, std::floor(fLineX) + d, std::floor(fLineY) - d);
                        Compare(net, std::floor(fLineX) + d, fRectMinY + d);
                        Compare(net, fRectMaxX + d, std::floor(fLineY) + d);
                        Compare(net, fMaxX + d, fMaxY - d);
                    }
                }
            Compare(net, std::nanf(""), fMinY);
            Compare(net, fMinX, std::numeric_limits<float>::infinity());
            Compare(net, -0.0f, -0.9f);
            Compare(net, 8388607.0f, fMinY);
            Compare(net, -8388608.0f, fMinY);
            net.SetActiveRectEnabled(!net.IsActiveRectEnabled());
        }
    }
    EXPECT_GT(nFound, nCompared / 4);
}

// The look-up by ints keeps each whole coordinate's column and row start while the net's spans
// are small enough, and divides past that: nets on either side of the tables' size, and ones
// whose heights, spacing or bounds change between look-ups, find the plain look-up's cell at
// every whole point of both ends of the lattice, across its lines and at random.
TEST(HaloPrecisionTest, KeptColumnsAndRowsAreThoseOfTheDivision)
{
    struct SGeometry
    {
        int nWidth, nHeight, nStepX, nStepY, nMinX, nMinY;
    };
    // Spans of 130,000 each keep within the tables' 2^18 entries; 140,000 and 130,000 do not.
    const SGeometry aGeometries[] = {
        {1301, 1301, 100, 100, 0, 0},
        {1401, 1301, 100, 100, -5000, 700},
        {3, 3, 1, 1, -1, -1},
        {40, 30, 7, 3, -123, 456},
        {2, 2, 1, 1, 0, 0},
        {1001, 11, 200, 13, 2000, -2000},
        {9, 1001, 13, 140, -70, -7000},
    };
    std::mt19937 random(13);
    int nCompared = 0;
    const auto Compare = [&](C_Halo& net, float x, float y)
    {
        ASSERT_EQ(net.GetCellAt(x, y), TruncatedNearestCell(net, x, y)) << x << ", " << y;
        ++nCompared;
    };
    for (const SGeometry& g : aGeometries)
    {
        SCOPED_TRACE(testing::Message()
                     << g.nWidth << " x " << g.nHeight << " by " << g.nStepX << ", " << g.nStepY);
        C_Halo net;
        MakeRegularNet(net, g.nWidth, g.nHeight, 1.0f);
        const float fMinX = static_cast<float>(g.nMinX);
        const float fMinY = static_cast<float>(g.nMinY);
        const float fMaxX = fMinX + static_cast<float>(g.nStepX * (g.nWidth - 1));
        const float fMaxY = fMinY + static_cast<float>(g.nStepY * (g.nHeight - 1));
        net.SetBounds(fMaxX - fMinX, fMaxY - fMinY, fMinX, fMaxX, fMinY, fMaxY);
        net.SetCellSpacing(static_cast<float>(g.nStepX), static_cast<float>(g.nStepY));
        net.SetActiveRectEnabled(false);
        for (int nRound = 0; nRound < 3; ++nRound)
        {
            for (int d = -2; d <= 2; ++d)
                for (int e = -2; e <= 2; ++e)
                {
                    Compare(net, fMinX + static_cast<float>(d), fMinY + static_cast<float>(e));
                    Compare(net, fMaxX + static_cast<float>(d), fMaxY + static_cast<float>(e));
                    Compare(net, fMinX + static_cast<float>(d), fMaxY + static_cast<float>(e));
                }
            for (int k = 0; k < std::max(g.nWidth, g.nHeight) && k < 200; ++k)
                for (const int nHalf : {0, 1})
                {
                    const float x =
                        fMinX + static_cast<float>((k % g.nWidth) * g.nStepX + nHalf * (g.nStepX / 2));
                    const float y =
                        fMinY + static_cast<float>((k % g.nHeight) * g.nStepY + nHalf * (g.nStepY / 2));
                    for (const float f : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f})
                        Compare(net, x + f, y - f);
                }
            std::uniform_real_distribution<float> alongX(fMinX - 3.0f, fMaxX + 3.0f);
            std::uniform_real_distribution<float> alongY(fMinY - 3.0f, fMaxY + 3.0f);
            for (int i = 0; i < 500; ++i)
                Compare(net, alongX(random), alongY(random));
            // A new height changes the serial: the tables are made again, alike.
            net.GetCellByIndex(nRound)->height = static_cast<short>(nRound + 1);
            net.NoteGroundChanged();
            if (nRound == 1)
                net.SetActiveRectEnabled(true);
        }
    }
    EXPECT_GT(nCompared, 10000);
}

// The kept columns and rows take a point's coordinates past the whole-number range, infinite
// or not a number as off the net: whether the truncation would overflow an int, wrap round 2^32
// onto the net or lie just past 2^23, no such coordinate finds a cell, beside one that would.
TEST(HaloPrecisionTest, CoordinatesPastTheWholeNumberRangeFindNoCell)
{
    const float fInfinity = std::numeric_limits<float>::infinity();
    const float afFar[] = {8388608.0f,     -8388608.0f,    8388609.0f,     -8388609.0f,   16777216.0f,
                           2147483520.0f,  -2147483520.0f, 2147483648.0f,  -2147483648.0f, -2147483904.0f,
                           4294967296.0f,  4294967808.0f,  -4294967808.0f, 3e9f,           1e30f,
                           -1e30f,         fInfinity,      -fInfinity,     std::nanf("")};
    // A net at the origin, so that a wrap by 2^32 would land on it, and one near the lowest
    // whole bound the kept columns take.
    const float afOrigins[] = {0.0f, -4194000.0f};
    for (const float fOrigin : afOrigins)
    {
        C_Halo net;
        MakeRegularNet(net, 20, 20, 1.0f);
        const float fMax = fOrigin + 1900.0f;
        net.SetBounds(1900.0f, 1900.0f, fOrigin, fMax, fOrigin, fMax);
        net.SetCellSpacing(100.0f, 100.0f);
        net.SetActiveRectEnabled(false);
        const float fInside = fOrigin + 512.0f;
        ASSERT_NE(net.GetCellAt(fInside, fInside), nullptr);
        for (const float fFar : afFar)
        {
            SCOPED_TRACE(testing::Message() << "origin " << fOrigin << ", far " << fFar);
            EXPECT_EQ(TruncatedNearestCell(net, fFar, fInside), nullptr);
            EXPECT_EQ(net.GetCellAt(fFar, fInside), nullptr);
            EXPECT_EQ(net.GetCellAt(fInside, fFar), nullptr);
            EXPECT_EQ(net.GetCellAt(fFar, fFar), nullptr);
            EXPECT_EQ(net.GetCellAt(fInside, fInside), TruncatedNearestCell(net, fInside, fInside));
        }
    }
}

TEST(HaloRetreatTest, RetreatPointsTakeTheGroundHeight)
{
    C_Halo net;
    MakeRegularNet(net, 4, 4, 100.0f, [](int c, int r) { return HEIGHTS[r][c]; });
    net.SetRetreatPoint(false, VECTOR(150.0f, 150.0f, 999.0f));
    net.SetRetreatPoint(true, VECTOR(5000.0f, 5000.0f, 0.0f));
    net.RefreshRetreatPointHeights();
    EXPECT_FLOAT_EQ(net.GetRetreatPoint(false).z, 80.0f);
    EXPECT_EQ(net.GetRetreatPoint(true).z, C_Halo::HEIGHT_OFF_NET);
    EXPECT_EQ(net.GetRetreatPoint(true).x, 5000.0f);
}

TEST(HaloElevationTest, ElevationAngleDifference)
{
    EXPECT_NEAR(GetElevationAngleDelta(VECTOR(1, 0, 0), VECTOR(0, 0, 1)), 1.5707964f, 1e-6f);
    EXPECT_NEAR(GetElevationAngleDelta(VECTOR(0, 0, 1), VECTOR(1, 0, 0)), -1.5707964f, 1e-6f);
    // The approximate root makes a 45-degree climb read a little flatter than atan(1).
    const float fDelta = GetElevationAngleDelta(VECTOR(1, 0, 0), VECTOR(1, 0, 1));
    EXPECT_NEAR(fDelta, 0.7853982f, 0.03f);
}

} // namespace
