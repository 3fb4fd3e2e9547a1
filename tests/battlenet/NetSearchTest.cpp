#include "system/battlenet/Halo.h"
#include "tests/support/NetFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// The rectangle made the net's active one.
void LayActiveRect(C_Halo& net, const C_Halo::SRect& rect)
{
    net.SetActiveRect(rect.m_fMinX, rect.m_fMinY, rect.m_fMaxX, rect.m_fMaxY);
}

// The rectangle's bounds, for a failure's message.
std::string Describe(const C_Halo::SRect& rect)
{
    std::ostringstream out;
    out << rect.m_fMinX << ", " << rect.m_fMinY << " to " << rect.m_fMaxX << ", " << rect.m_fMaxY;
    return out.str();
}

// A 30 x 30 net, spacing 100.
class NetSearchTest : public ::testing::Test
{
protected:
    void SetUp() override { MakeRegularNet(m_net, 30, 30, 100.0f); }
    MovementVertex* Cell(int c, int r) { return m_net.GetCellAtColRow(c, r); }
    int Index(const MovementVertex* pCell)
    {
        int nIndex = -1;
        m_net.GetCellIndexOf(pCell, nIndex);
        return nIndex;
    }
    // The cells of the disc of the radius round a cell, as the search lays it.
    std::set<int> Disc(const MovementVertex* pCentre, float fRadius)
    {
        std::set<int> aCells;
        for (int i = 0; i < m_net.GetCellCount(); ++i)
        {
            const MovementVertex* pCell = m_net.GetCellByIndex(i);
            const float dx = static_cast<float>(pCell->x - pCentre->x);
            const float dy = static_cast<float>(pCell->y - pCentre->y);
            if (fRadius * fRadius > dx * dx + dy * dy)
                aCells.insert(i);
        }
        return aCells;
    }
    C_Halo m_net;
};

TEST_F(NetSearchTest, RadiusZeroTakesTheNearestOpenCell)
{
    EXPECT_EQ(m_net.FindFreePlace(Cell(0, 29), 0.0f, true), Cell(0, 29));
    SetCode(m_net, 5, 5, TEREPTIPUS_FORM_AKADALY);
    // Ring 1 in order: the left column from the top row down first.
    EXPECT_EQ(m_net.FindFreePlace(Cell(5, 5), 0.0f, true), Cell(4, 4));
    SetCode(m_net, 4, 4, TEREPTIPUS_FORM_AKADALY);
    EXPECT_EQ(m_net.FindFreePlace(Cell(5, 5), 0.0f, true), Cell(4, 5));
    EXPECT_EQ(m_net.FindFreePlace(nullptr, 0.0f, true), nullptr);
    MovementVertex foreign;
    EXPECT_EQ(m_net.FindFreePlace(&foreign, 0.0f, true), nullptr);
}

TEST_F(NetSearchTest, DiscStaysOffTheBorderBlockedGroundAndTheActiveRectangle)
{
    // Radius 150 reaches one cell out (diagonals included), so the centre needs column 2; the
    // first such position in ring order is the top of ring 1's right column.
    MovementVertex* pPlace = m_net.FindFreePlace(Cell(1, 10), 150.0f, true);
    ASSERT_NE(pPlace, nullptr);
    EXPECT_EQ(pPlace, Cell(2, 9));
    for (int i : Disc(pPlace, 150.0f))
    {
        EXPECT_NE(i % 30, 0);
        EXPECT_NE(i / 30, 0);
    }

    // Blocked ground inside the disc pushes the place away.
    SetCode(m_net, 15, 15, TEREPTIPUS_FORM_AKADALY);
    pPlace = m_net.FindFreePlace(Cell(15, 15), 150.0f, true);
    ASSERT_NE(pPlace, nullptr);
    for (int i : Disc(pPlace, 150.0f))
        EXPECT_NE(i, Index(Cell(15, 15)));

    // The active rectangle counts even while lookups do not honour it.
    m_net.SetActiveRect(1000.0f, 1000.0f, 2000.0f, 2000.0f);
    m_net.SetActiveRectEnabled(false);
    pPlace = m_net.FindFreePlace(Cell(5, 5), 150.0f, true);
    ASSERT_NE(pPlace, nullptr);
    for (int i : Disc(pPlace, 150.0f))
    {
        const MovementVertex* pCell = m_net.GetCellByIndex(i);
        EXPECT_GE(pCell->x, 1000);
        EXPECT_GE(pCell->y, 1000);
    }
}

// The first place in ring order whose whole disc lies on open ground off the border and inside
// the active rectangle, found by laying the disc round every candidate in turn.
MovementVertex* PlainFreePlace(C_Halo& net, const MovementVertex* pCentre, float fRadius)
{
    int nColumn = 0;
    int nRow = 0;
    net.GetCellColRow(pCentre, nColumn, nRow);
    const auto Open = [&net, fRadius](int nCandidateColumn, int nCandidateRow) {
        const MovementVertex* pCandidate = net.GetCellAtColRow(nCandidateColumn, nCandidateRow);
        for (int i = 0; i < net.GetCellCount(); ++i)
        {
            const MovementVertex* pCell = net.GetCellByIndex(i);
            const float dx = static_cast<float>(pCell->x - pCandidate->x);
            const float dy = static_cast<float>(pCell->y - pCandidate->y);
            if (!(fRadius * fRadius > dx * dx + dy * dy))
                continue;
            const int c = i % net.GetWidth();
            const int r = i / net.GetWidth();
            if (pCell->IsFormObstacle() || c == 0 || r == 0 || c == net.GetWidth() - 1 || r == net.GetHeight() - 1)
                return false;
            const C_Halo::SRect& rect = net.GetActiveRect();
            const float x = static_cast<float>(pCell->x);
            const float y = static_cast<float>(pCell->y);
            if (!(x >= rect.m_fMinX && x <= rect.m_fMaxX && y >= rect.m_fMinY && y <= rect.m_fMaxY))
                return false;
        }
        return true;
    };
    for (int j = 0; j < net.GetWidth(); ++j)
        for (int nSide = 0; nSide < 4; ++nSide)
            for (int t = -j; t <= j; ++t)
            {
                const int c = nSide == 0 ? nColumn - j : nSide == 1 ? nColumn + j : nColumn + t;
                const int r = nSide == 0 || nSide == 1 ? nRow + t : nSide == 2 ? nRow - j : nRow + j;
                MovementVertex* pCandidate = net.GetCellAtColRow(c, r);
                if (pCandidate && !pCandidate->IsFormObstacle() && Open(c, r))
                    return pCandidate;
            }
    return nullptr;
}

// Round blocked ground the search goes many rings out, near the border its discs run off the
// net: the place is the one the disc laid round each candidate in turn gives.
TEST_F(NetSearchTest, FarSearchesRoundBlockedGroundTakeTheFirstOpenDisc)
{
    for (int c = 8; c < 20; ++c)
        for (int r = 9; r < 17; ++r)
            SetCode(m_net, c, r, TEREPTIPUS_FORM_AKADALY);
    for (int r = 3; r < 25; ++r)
        SetCode(m_net, 22, r, TEREPTIPUS_FORM_AKADALY);
    SetCode(m_net, 5, 5, TEREPTIPUS_FORM_AKADALY);
    const struct
    {
        int nColumn;
        int nRow;
        float fRadius;
    } kSearches[] = {{13, 12, 150.0f}, {13, 12, 350.0f}, {14, 13, 250.0f}, {21, 14, 200.0f}, {23, 10, 300.0f},
                     {5, 5, 100.0f},   {4, 25, 300.0f},  {27, 2, 120.0f},  {15, 15, 0.0f},   {10, 20, 560.0f}};
    for (const auto& search : kSearches)
    {
        MovementVertex* pCentre = Cell(search.nColumn, search.nRow);
        EXPECT_EQ(m_net.FindFreePlace(pCentre, search.fRadius, true), PlainFreePlace(m_net, pCentre, search.fRadius))
            << search.nColumn << ", " << search.nRow << " radius " << search.fRadius;
    }
}

// Scattered blocked cells fail many neighbouring candidates in a row, in the first rings and
// the far ones, with discs that run off the net: every search still gives the plain search's
// place. The centres lie far enough in for their own discs to be whole.
TEST_F(NetSearchTest, ScatteredBlockedGroundGivesThePlainSearchesPlace)
{
    std::mt19937 random(63);
    std::uniform_int_distribution<int> cell(0, 29);
    std::uniform_int_distribution<int> centre(5, 24);
    for (const int nBlocked : {40, 120, 300})
    {
        MakeRegularNet(m_net, 30, 30, 100.0f);
        for (int i = 0; i < nBlocked; ++i)
            SetCode(m_net, cell(random), cell(random), TEREPTIPUS_FORM_AKADALY);
        for (const float fRadius : {0.0f, 100.0f, 150.0f, 260.0f, 420.0f})
            for (int i = 0; i < 12; ++i)
            {
                MovementVertex* pCentre = Cell(centre(random), centre(random));
                EXPECT_EQ(m_net.FindFreePlace(pCentre, fRadius, true), PlainFreePlace(m_net, pCentre, fRadius))
                    << nBlocked << " blocked, radius " << fRadius << ", centre " << Index(pCentre);
            }
    }
}

// Far searches lay their discs against the active rectangle row by row: bounds on a cell, between
// cells, signed zero, past the cells' range and not a number each let in exactly the cells the
// plain comparison does.
TEST_F(NetSearchTest, FarSearchesHonourEveryActiveRectangleBound)
{
    for (int c = 10; c < 19; ++c)
        for (int r = 9; r < 18; ++r)
            SetCode(m_net, c, r, TEREPTIPUS_FORM_AKADALY);
    const float fNaN = std::nanf("");
    const C_Halo::SRect kRects[] = {{0.0f, 0.0f, 2900.0f, 2900.0f},       {100.5f, 99.99f, 2800.5f, 2799.0f},
                  {-0.0f, -0.0f, 2000.0f, 2500.0f},     {-40000.0f, -40000.0f, 40000.0f, 40000.0f},
                  {-1e9f, 300.25f, 32767.0f, 32768.0f}, {-32768.0f, -32769.0f, 2500.75f, 1e30f},
                  {fNaN, 0.0f, 2900.0f, 2900.0f},       {0.0f, 0.0f, 2900.0f, fNaN},
                  {40000.0f, 0.0f, 50000.0f, 2900.0f},  {300.0f, 200.0f, -32769.0f, 2900.0f},
                  {500.5f, 500.5f, 2400.25f, 2600.0f},  {700.0f, 600.0f, 2300.0f, 2200.0f},
                  {700.0f, 700.0f, 2100.0f, 2100.0f},   {700.5f, 700.5f, 2099.5f, 2099.5f},
                  {799.5f, 600.0f, 2000.5f, 1999.5f},   {600.5f, 800.5f, 2199.5f, 2100.5f},
                  {699.99f, 900.0f, 1999.99f, 2100.0f}, {600.0f, 600.0f, 1900.5f, 2200.0f}};
    int nFound = 0;
    for (const auto& bounds : kRects)
    {
        LayActiveRect(m_net, bounds);
        for (const float fRadius : {150.0f, 260.0f})
            for (const int nCentre : {13, 14, 15})
            {
                MovementVertex* pCentre = Cell(nCentre, nCentre);
                MovementVertex* pPlain = PlainFreePlace(m_net, pCentre, fRadius);
                EXPECT_EQ(m_net.FindFreePlace(pCentre, fRadius, true), pPlain)
                    << Describe(bounds)
                    << " radius " << fRadius << ", centre " << nCentre;
                nFound += pPlain ? 1 : 0;
            }
    }
    // Most rectangles leave room, so the places themselves were compared.
    EXPECT_GT(nFound, 30);
}

// The first rings' discs, read run by run off the border, meet the active rectangle's bounds and
// scattered blocked ground at every place along their rows (runs of three to nine cells): each
// search gives the plain search's place, also where a candidate's disc reaches the border and is
// read cell by cell. The centres lie far enough in for their own discs to be whole.
TEST_F(NetSearchTest, FirstRingSearchesHonourTheActiveRectangleAndBlockedGround)
{
    std::mt19937 random(17);
    std::uniform_int_distribution<int> cell(0, 29);
    for (int i = 0; i < 60; ++i)
        SetCode(m_net, cell(random), cell(random), TEREPTIPUS_FORM_AKADALY);
    const float fNaN = std::nanf("");
    const C_Halo::SRect kRects[] = {{-40000.0f, -40000.0f, 40000.0f, 40000.0f}, {700.5f, 650.0f, 2150.25f, 2099.5f},
                  {1000.0f, 900.0f, 1800.0f, 2300.0f},         {-0.0f, 400.0f, 1500.0f, 32768.0f},
                  {fNaN, 0.0f, 2900.0f, 2900.0f},              {300.0f, 200.0f, -32769.0f, 2900.0f}};
    int nFound = 0;
    for (const auto& bounds : kRects)
    {
        LayActiveRect(m_net, bounds);
        for (const float fRadius : {150.0f, 260.0f, 420.0f})
            for (int c = 5; c < 25; c += 3)
                for (int r = 5; r < 25; r += 3)
                {
                    MovementVertex* pCentre = Cell(c, r);
                    MovementVertex* pPlain = PlainFreePlace(m_net, pCentre, fRadius);
                    EXPECT_EQ(m_net.FindFreePlace(pCentre, fRadius, true), pPlain)
                        << Describe(bounds)
                        << " radius " << fRadius << ", centre " << c << ", " << r;
                    nFound += pPlain ? 1 : 0;
                }
    }
    EXPECT_GT(nFound, 300);
}

// A net with the same size, spacing, cells and active rectangle as the one given, and none of
// its kept answers: what a fresh search gives.
void CopyNet(const C_Halo& from, C_Halo& to)
{
    MakeRegularNet(to, from.GetWidth(), from.GetHeight(), from.GetCellWidth());
    std::copy(from.GetCells(), from.GetCells() + from.GetCellCount(), to.GetCells());
    to.NoteGroundChanged();
    LayActiveRect(to, from.GetActiveRect());
    to.SetActiveRectEnabled(from.IsActiveRectEnabled());
}

// The same searches asked again and again while the ground changes under them, cell by cell
// through the cells' pointers (blocked ground unreported, places reported), by the active
// rectangle, and by a net made anew: every answer is
// the one a fresh net with the same ground gives, and the searches round blocked ground that
// changed nothing they rest on go on giving the same place.
TEST_F(NetSearchTest, KeptAnswersFollowEveryChangeOfTheGround)
{
    std::mt19937 random(1229);
    const auto Uniform = [&random](int nCount) { return static_cast<int>(random() % static_cast<unsigned>(nCount)); };
    const auto Scatter = [&](int nDensity) {
        for (int i = 0; i < m_net.GetCellCount(); ++i)
            m_net.GetCellByIndex(i)->SetGroundCode(Uniform(100) < nDensity ? TEREPTIPUS_FORM_AKADALY : TEREPTIPUS_MEZO);
    };
    Scatter(35);
    const struct
    {
        int nColumn;
        int nRow;
        float fRadius;
    } kSearches[] = {{15, 15, 0.0f},  {15, 15, 150.0f}, {10, 20, 260.0f}, {3, 4, 150.0f},  {26, 27, 200.0f},
                     {12, 8, 420.0f}, {20, 12, 100.0f}, {1, 14, 120.0f},  {7, 24, 310.0f}, {22, 3, 0.0f}};
    int nCompared = 0;
    int nMoved = 0;
    std::vector<int> aLast(std::size(kSearches), -2);
    for (int nRound = 0; nRound < 400; ++nRound)
    {
        const int nChange = Uniform(20);
        if (nRound == 150)
        {
            // A net of another size and spacing in the same object.
            MakeRegularNet(m_net, 24, 32, 80.0f);
            Scatter(25);
        }
        else if (nRound == 300)
        {
            MakeRegularNet(m_net, 30, 30, 100.0f);
            Scatter(45);
        }
        else if (nChange == 0)
        {
            const float fLow = static_cast<float>(Uniform(800));
            const float fHigh = 1600.0f + static_cast<float>(Uniform(1200));
            m_net.SetActiveRect(fLow, fLow * 0.5f, fHigh, fHigh);
        }
        else if (nChange == 1)
        {
            m_net.SetActiveRect(-100000.0f, -100000.0f, 100000.0f, 100000.0f);
            m_net.SetActiveRectEnabled(Uniform(2) == 0);
        }
        else if (nChange == 2)
        {
            // Cells' places moved through their pointers and reported: the discs laid round
            // them take other cells, with the blocked ground as it was.
            const auto& near = kSearches[Uniform(static_cast<int>(std::size(kSearches)))];
            for (int r = std::max(0, near.nRow - 4); r <= std::min(m_net.GetHeight() - 1, near.nRow + 4); ++r)
                for (int c = std::max(0, near.nColumn - 4); c <= std::min(m_net.GetWidth() - 1, near.nColumn + 4); ++c)
                {
                    MovementVertex* pCell = m_net.GetCellAtColRow(c, r);
                    pCell->x = static_cast<short>(pCell->x + Uniform(81) - 40);
                    pCell->y = static_cast<short>(pCell->y + Uniform(81) - 40);
                }
            m_net.NoteGroundChanged();
        }
        else
        {
            // Mostly near the searches' centres, where the cells they rest on lie.
            for (int n = 1 + Uniform(3); n > 0; --n)
            {
                const auto& near = kSearches[Uniform(static_cast<int>(std::size(kSearches)))];
                const int c = std::clamp(near.nColumn + Uniform(9) - 4, 0, m_net.GetWidth() - 1);
                const int r = std::clamp(near.nRow + Uniform(9) - 4, 0, m_net.GetHeight() - 1);
                MovementVertex* pCell = m_net.GetCellAtColRow(c, r);
                const int nCode = pCell->IsFormObstacle() ? (Uniform(2) ? TEREPTIPUS_MEZO : TEREPTIPUS_UNIT_AKADALY)
                                                          : TEREPTIPUS_FORM_AKADALY;
                pCell->SetGroundCode(nCode);
            }
        }
        C_Halo fresh;
        CopyNet(m_net, fresh);
        for (size_t i = 0; i < std::size(kSearches); ++i)
        {
            const auto& search = kSearches[i];
            MovementVertex* pCentre = m_net.GetCellAtColRow(search.nColumn, search.nRow);
            // Twice: the second is answered from what the first kept.
            const int nKept = Index(m_net.FindFreePlace(pCentre, search.fRadius, true));
            const int nAgain = Index(m_net.FindFreePlace(pCentre, search.fRadius, true));
            int nFresh = -1;
            if (!fresh.GetCellIndexOf(
                    fresh.FindFreePlace(fresh.GetCellAtColRow(search.nColumn, search.nRow), search.fRadius, true), nFresh))
                nFresh = -1;
            EXPECT_EQ(nKept, nFresh) << "round " << nRound << ", search " << i;
            EXPECT_EQ(nAgain, nFresh) << "round " << nRound << ", search " << i;
            nMoved += aLast[i] != -2 && aLast[i] != nFresh ? 1 : 0;
            aLast[i] = nFresh;
            ++nCompared;
        }
    }
    // The changes moved many answers, so kept answers were put to the test.
    EXPECT_GT(nMoved, 100);
    EXPECT_EQ(nCompared, 4000);
}

// A kept answer gives way to blocked ground on any one cell of its disc, written through the
// cell's pointer and unreported: the first and last cells of every row of the disc, rows of odd
// and even length, short and long ones. Freed again, the cell gives the kept place back.
TEST_F(NetSearchTest, AKeptAnswerGivesWayToBlockedGroundOnAnyCellOfItsDisc)
{
    int nCells = 0;
    for (const float fRadius : {100.0f, 150.0f, 260.0f, 420.0f, 730.0f, 1010.0f})
    {
        MakeRegularNet(m_net, 30, 30, 100.0f);
        MovementVertex* pCentre = Cell(15, 15);
        MovementVertex* pPlace = m_net.FindFreePlace(pCentre, fRadius, true);
        ASSERT_EQ(pPlace, pCentre) << fRadius;
        for (const int nCell : Disc(pPlace, fRadius))
        {
            MovementVertex* pCell = m_net.GetCellByIndex(nCell);
            for (const int nCode : {TEREPTIPUS_FORM_AKADALY, TEREPTIPUS_MEZO})
            {
                pCell->SetGroundCode(nCode);
                C_Halo fresh;
                CopyNet(m_net, fresh);
                MovementVertex* pFound = m_net.FindFreePlace(pCentre, fRadius, true);
                int nFresh = -1;
                if (!fresh.GetCellIndexOf(fresh.FindFreePlace(fresh.GetCellAtColRow(15, 15), fRadius, true), nFresh))
                    nFresh = -1;
                EXPECT_EQ(Index(pFound), nFresh) << fRadius << ", cell " << nCell;
                EXPECT_EQ(pFound == pPlace, nCode == TEREPTIPUS_MEZO) << fRadius << ", cell " << nCell;
            }
            ++nCells;
        }
    }
    EXPECT_GT(nCells, 500);
}

// Searches on lattices of other spacings and sizes, with radii on a cell's distance, a hair
// either side of it and between, round centres on every border, corner and inside, with
// blocked ground about: every place is the one a twin net gives whose far corner cell lies a
// unit off the lattice, so that its discs are laid cell by cell from the cells' places, and,
// where the centre's disc is whole, the plain search's.
TEST_F(NetSearchTest, DiscsOnEveryLatticeTakeTheCellsTheirPlacesReach)
{
    const struct
    {
        int nWidth;
        int nHeight;
        float fSpacing;
    } kNets[] = {{17, 23, 100.0f}, {21, 13, 37.0f}, {12, 12, 1.0f}, {9, 30, 250.0f}};
    int nTwins = 0;
    int nPlains = 0;
    for (const auto& net : kNets)
    {
        MakeRegularNet(m_net, net.nWidth, net.nHeight, net.fSpacing);
        for (int c = 0; c < net.nWidth; c += 4)
            SetCode(m_net, c, (c * 7) % net.nHeight, TEREPTIPUS_FORM_AKADALY);
        C_Halo twin;
        CopyNet(m_net, twin);
        twin.GetCellAtColRow(net.nWidth - 1, net.nHeight - 1)->x -= 1;
        twin.NoteGroundChanged();
        const float s = net.fSpacing;
        for (const float fRadius : {0.0f, s, std::nextafter(s, 0.0f), std::nextafter(2.0f * s, 1e9f), 1.5f * s,
                                    std::sqrt(5.0f) * s, 3.0f * s, std::nextafter(3.0f * s, 0.0f), 4.6f * s})
        {
            const int nReach = static_cast<int>(fRadius / s) + 1;
            for (int r = 0; r < net.nHeight; ++r)
                for (int c = 0; c < net.nWidth; ++c)
                {
                    MovementVertex* pCentre = Cell(c, r);
                    MovementVertex* pPlace = m_net.FindFreePlace(pCentre, fRadius, true);
                    const auto Where = [&] {
                        std::ostringstream out;
                        out << net.nWidth << " x " << net.nHeight << " by " << s << ", radius " << fRadius
                            << ", centre " << c << ", " << r;
                        return out.str();
                    };
                    if (net.nWidth - 1 - c > nReach || net.nHeight - 1 - r > nReach)
                    {
                        int nTwin = -1;
                        if (!twin.GetCellIndexOf(twin.FindFreePlace(twin.GetCellAtColRow(c, r), fRadius, true), nTwin))
                            nTwin = -1;
                        EXPECT_EQ(Index(pPlace), nTwin) << Where();
                        ++nTwins;
                    }
                    if (std::min({c, r, net.nWidth - 1 - c, net.nHeight - 1 - r}) > nReach)
                    {
                        EXPECT_EQ(pPlace, PlainFreePlace(m_net, pCentre, fRadius)) << Where();
                        ++nPlains;
                    }
                }
        }
    }
    EXPECT_GT(nTwins, 4000);
    EXPECT_GT(nPlains, 300);
}

// One cell's place moved off the lattice (and reported) by a unit, into or out of the disc
// round a centre, with blocked ground on it: the disc takes the cell by its place, so the
// centre is refused or taken as the moved place says, not as its column and row would.
TEST_F(NetSearchTest, ACellMovedOffTheLatticeCountsWhereItsPlaceLies)
{
    const struct
    {
        int nColumn; // of the moved cell, from the centre
        int nRow;
        int nMoveX;
        int nMoveY;
        float fRadius;
        bool bCentreTaken;
    } kCases[] = {
        {2, 0, -1, 0, 200.0f, false}, // moved in along x
        {0, -2, 0, 1, 200.0f, false}, // moved in along y, on the row before
        {2, 0, 2, 0, 201.0f, true},   // moved out along x
        {-1, 2, 0, 2, 223.7f, true},  // moved out on a diagonal
        {2, 0, 0, 0, 200.0f, true},   // on the lattice: outside
        {2, 0, 0, 0, 201.0f, false},  // on the lattice: inside
    };
    for (const auto& test : kCases)
    {
        MakeRegularNet(m_net, 30, 30, 100.0f);
        // Asked first on the lattice, so that the move is made under what that search kept.
        ASSERT_EQ(m_net.FindFreePlace(Cell(15, 15), test.fRadius, true), Cell(15, 15));
        MovementVertex* pMoved = Cell(15 + test.nColumn, 15 + test.nRow);
        pMoved->x = static_cast<short>(pMoved->x + test.nMoveX);
        pMoved->y = static_cast<short>(pMoved->y + test.nMoveY);
        pMoved->SetGroundCode(TEREPTIPUS_FORM_AKADALY);
        m_net.NoteGroundChanged();
        MovementVertex* pPlace = m_net.FindFreePlace(Cell(15, 15), test.fRadius, true);
        ASSERT_NE(pPlace, nullptr);
        EXPECT_EQ(pPlace == Cell(15, 15), test.bCentreTaken)
            << test.nColumn << ", " << test.nRow << " moved " << test.nMoveX << ", " << test.nMoveY << ", radius "
            << test.fRadius;
        // Back on the lattice, reported: the cell counts by its column and row again.
        pMoved->x = static_cast<short>(pMoved->x - test.nMoveX);
        pMoved->y = static_cast<short>(pMoved->y - test.nMoveY);
        m_net.NoteGroundChanged();
        const float dx = static_cast<float>(test.nColumn * 100);
        const float dy = static_cast<float>(test.nRow * 100);
        EXPECT_EQ(m_net.FindFreePlace(Cell(15, 15), test.fRadius, true) == Cell(15, 15),
                  !(test.fRadius * test.fRadius > dx * dx + dy * dy))
            << test.nColumn << ", " << test.nRow << " back, radius " << test.fRadius;
    }
}

TEST_F(NetSearchTest, ReservingCallsHandOutPlacesThatDoNotOverlap)
{
    MovementVertex* pFirst = m_net.FindFreePlace(Cell(15, 15), 150.0f, false);
    MovementVertex* pSecond = m_net.FindFreePlace(Cell(15, 15), 150.0f, false);
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(pFirst, Cell(15, 15));
    for (int i : Disc(pSecond, 150.0f))
        EXPECT_EQ(Disc(pFirst, 150.0f).count(i), 0u) << i;
    // A later ring.
    int c = 0;
    int r = 0;
    m_net.GetCellColRow(pSecond, c, r);
    EXPECT_GE(std::max(std::abs(c - 15), std::abs(r - 15)), 2);
    // A temporary call forgets the reservations.
    EXPECT_EQ(m_net.FindFreePlace(Cell(15, 15), 150.0f, true), Cell(15, 15));
    EXPECT_EQ(m_net.FindFreePlace(Cell(15, 15), 150.0f, false), Cell(15, 15));
}

// The free cell for a form: the first cell in ring order, row by row, whose rectangle of the
// radius's reach in cells lies off the border, inside the active rectangle and off blocked
// ground, read cell by cell.
MovementVertex* PlainFreeCell(C_Halo& net, int nColumn, int nRow, float fRadius)
{
    const int nReach = static_cast<int>(std::ceil(fRadius / 100.0f));
    const int w = net.GetWidth();
    const int h = net.GetHeight();
    const auto isFree = [&](int c, int r) {
        for (int rr = r - nReach; rr <= r + nReach; ++rr)
            for (int cc = c - nReach; cc <= c + nReach; ++cc)
            {
                if (cc <= 0 || rr <= 0 || cc >= w - 1 || rr >= h - 1)
                    return false;
                const MovementVertex* pCell = net.GetCellAtColRow(cc, rr);
                const C_Halo::SRect& rect = net.GetActiveRect();
                if (net.IsActiveRectEnabled() && (pCell->x < rect.m_fMinX || pCell->x > rect.m_fMaxX ||
                                                  pCell->y < rect.m_fMinY || pCell->y > rect.m_fMaxY))
                    return false;
                if (pCell->IsFormObstacle())
                    return false;
            }
        return true;
    };
    for (int nRing = 0; nRing <= std::max(w, h); ++nRing)
        for (int r = nRow - nRing; r <= nRow + nRing; ++r)
            for (int c = nColumn - nRing; c <= nColumn + nRing; ++c)
                if ((std::abs(r - nRow) == nRing || std::abs(c - nColumn) == nRing) && c >= 0 && r >= 0 && c < w &&
                    r < h && isFree(c, r))
                    return net.GetCellAtColRow(c, r);
    return nullptr;
}

TEST_F(NetSearchTest, FreeCellSearchesRoundScatteredBlockedGroundTakeTheFirstOpenRectangle)
{
    std::mt19937 random(20261228u);
    int nFar = 0;
    for (int nDensity : {10, 30, 55})
    {
        for (int i = 0; i < m_net.GetCellCount(); ++i)
            m_net.GetCellByIndex(i)->SetGroundCode(static_cast<int>(random() % 100u) < nDensity
                                                       ? TEREPTIPUS_FORM_AKADALY
                                                       : 0);
        for (int nSearch = 0; nSearch < 40; ++nSearch)
        {
            const int c = static_cast<int>(random() % 30u);
            const int r = static_cast<int>(random() % 30u);
            const float fRadius = static_cast<float>(random() % 350u);
            MovementVertex* pExpected = PlainFreeCell(m_net, c, r, fRadius);
            EXPECT_EQ(m_net.FindFreeCellNear(Cell(c, r), fRadius, true), pExpected)
                << "density " << nDensity << ", " << c << ", " << r << " radius " << fRadius;
            nFar += pExpected && std::max(std::abs(pExpected->x - Cell(c, r)->x), std::abs(pExpected->y - Cell(c, r)->y)) >= 300
                        ? 1
                        : 0;
        }
    }
    // Many searches went out past the first rings.
    EXPECT_GT(nFar, 20);
}

// The free-cell search's rectangle test, bound by bound and with the rectangle switched off:
// a cell fails only past a bound, so a bound that is not a number fails none.
TEST_F(NetSearchTest, FreeCellSearchesHonourEveryActiveRectangleBound)
{
    for (int c = 10; c < 19; ++c)
        for (int r = 9; r < 18; ++r)
            SetCode(m_net, c, r, TEREPTIPUS_FORM_AKADALY);
    const float fNaN = std::nanf("");
    const C_Halo::SRect kRects[] = {{0.0f, 0.0f, 2900.0f, 2900.0f},       {100.5f, 99.99f, 2800.5f, 2799.0f},
                  {-1e9f, 300.25f, 32767.0f, 32768.0f}, {-32768.0f, -32769.0f, 2500.75f, 1e30f},
                  {fNaN, 0.0f, 2900.0f, 2900.0f},       {700.0f, fNaN, 2100.0f, 2100.0f},
                  {700.0f, 700.0f, fNaN, 2100.5f},      {699.5f, 700.0f, 2100.0f, fNaN},
                  {fNaN, fNaN, fNaN, fNaN},             {40000.0f, 0.0f, 50000.0f, 2900.0f},
                  {300.0f, 200.0f, -32769.0f, 2900.0f}, {799.5f, 600.0f, 2000.5f, 1999.5f}};
    int nFound = 0;
    for (const auto& bounds : kRects)
    {
        LayActiveRect(m_net, bounds);
        for (const bool bEnabled : {true, false})
        {
            m_net.SetActiveRectEnabled(bEnabled);
            for (const float fRadius : {0.0f, 150.0f, 260.0f})
                for (const int nCentre : {13, 14, 15})
                {
                    MovementVertex* pPlain = PlainFreeCell(m_net, nCentre, nCentre, fRadius);
                    EXPECT_EQ(m_net.FindFreeCellNear(Cell(nCentre, nCentre), fRadius, true), pPlain)
                        << Describe(bounds)
                        << (bEnabled ? "" : " switched off") << " radius " << fRadius << ", centre " << nCentre;
                    nFound += pPlain ? 1 : 0;
                }
        }
    }
    // Most rectangles leave room, so the cells themselves were compared.
    EXPECT_GT(nFound, 100);
}

TEST_F(NetSearchTest, NoPlaceAnywhere)
{
    for (int i = 0; i < m_net.GetCellCount(); ++i)
        m_net.GetCellByIndex(i)->SetGroundCode(TEREPTIPUS_FORM_AKADALY);
    EXPECT_EQ(m_net.FindFreePlace(Cell(10, 10), 0.0f, true), nullptr);
    EXPECT_EQ(m_net.FindFreeCellNear(Cell(10, 10), 0.0f, true), nullptr);
    EXPECT_EQ(m_net.FindEscapePoint(Cell(10, 10)), nullptr);
    // A disc wider than the net fits nowhere.
    C_Halo open;
    MakeRegularNet(open, 10, 10, 100.0f);
    EXPECT_EQ(open.FindFreePlace(open.GetCellAtColRow(5, 5), 2000.0f, true), nullptr);
    // A form's rectangle fits only off the border: on a net of 10 cells a reach of 4 fits
    // nowhere, a reach of 3 only round the middle cells, from any corner.
    const struct
    {
        float fRadius;
        int nColumn;
        int nRow;
        int nFreeColumn; // -1: none
        int nFreeRow;
    } kCases[] = {{400.0f, 5, 5, -1, -1},   {350.0f, 0, 0, -1, -1},   {300.0f, 0, 0, 4, 4},
                  {300.0f, 9, 9, 5, 5},     {300.0f, 9, 0, 5, 4},     {300.0f, 4, 5, 4, 5},
                  {250.0f, 0, 9, 4, 5},     {0.0f, 0, 0, 1, 1},       {1e30f, 5, 5, -1, -1}};
    for (const auto& c : kCases)
    {
        MovementVertex* pExpected = c.nFreeColumn < 0 ? nullptr : open.GetCellAtColRow(c.nFreeColumn, c.nFreeRow);
        EXPECT_EQ(open.FindFreeCellNear(open.GetCellAtColRow(c.nColumn, c.nRow), c.fRadius, true), pExpected)
            << c.fRadius << " from " << c.nColumn << ", " << c.nRow;
    }
}

TEST_F(NetSearchTest, EscapeFromOpenGroundHasNowhereToGo)
{
    EXPECT_EQ(m_net.FindEscapePoint(Cell(5, 5)), nullptr);
    ASSERT_EQ(m_net.GetEscapeContour().GetCount(), 1);
    EXPECT_EQ(m_net.GetEscapeContour()[0], Index(Cell(5, 5)));
    // A unit-obstacle cell is open ground for the search: the start is the cell itself.
    SetCode(m_net, 7, 7, TEREPTIPUS_UNIT_AKADALY);
    EXPECT_EQ(m_net.FindEscapePoint(Cell(7, 7)), nullptr);
    EXPECT_EQ(m_net.GetEscapeContour()[0], Index(Cell(7, 7)));
    EXPECT_EQ(m_net.FindEscapePoint(nullptr), nullptr);
    EXPECT_EQ(m_net.GetEscapeContour().GetCount(), 0);
}

TEST_F(NetSearchTest, EscapeLeavesABlockedSquareBeyondItsNearestEdge)
{
    for (int c = 10; c < 20; ++c)
        for (int r = 10; r < 20; ++r)
            SetCode(m_net, c, r, TEREPTIPUS_FORM_AKADALY);
    MovementVertex* pEscape = m_net.FindEscapePoint(Cell(11, 15));
    ASSERT_NE(pEscape, nullptr);
    EXPECT_FALSE(pEscape->IsFormObstacle());
    int c = 0;
    int r = 0;
    m_net.GetCellColRow(pEscape, c, r);
    EXPECT_EQ(c, 8);
    EXPECT_EQ(r, 15);
    // The contour runs round the square on open cells that touch it.
    const AArray<int>& aContour = m_net.GetEscapeContour();
    EXPECT_GT(aContour.GetCount(), 30);
    for (int i : aContour)
    {
        EXPECT_FALSE(m_net.GetCellByIndex(i)->IsFormObstacle());
        EXPECT_TRUE(m_net.HasFormObstacleAround(i));
    }
}

} // namespace

// More searches in turn than the memo's first slots (a large battle's moving forms, each round
// its own target), through unreported writes of blocked ground and reported changes: every
// answer is the one a fresh net with the same ground gives, and the memo has grown to hold them
// all, so that the later rounds' answers were the kept ones put to the test.
TEST_F(NetSearchTest, ManySearchesInTurnKeepAnswersThatFollowTheGround)
{
    std::mt19937 random(4111);
    const auto Uniform = [&random](int nCount) { return static_cast<int>(random() % static_cast<unsigned>(nCount)); };
    for (int i = 0; i < m_net.GetCellCount(); ++i)
        m_net.GetCellByIndex(i)->SetGroundCode(Uniform(100) < 30 ? TEREPTIPUS_FORM_AKADALY : TEREPTIPUS_MEZO);
    struct SSearch
    {
        int nColumn;
        int nRow;
        float fRadius;
    };
    std::vector<SSearch> aSearches;
    const float afRadii[] = {0.0f, 100.0f, 150.0f, 260.0f};
    for (int i = 0; i < 3 * CFreePlaceMemo::FIRST_SLOTS; ++i)
        aSearches.push_back({1 + Uniform(28), 1 + Uniform(28), afRadii[Uniform(4)]});
    int nMoved = 0;
    std::vector<int> aLast(aSearches.size(), -2);
    for (int nRound = 0; nRound < 12; ++nRound)
    {
        if (nRound % 4 == 3)
            m_net.NoteGroundChanged();
        for (int n = 0; n < 25; ++n)
        {
            MovementVertex* pCell = m_net.GetCellByIndex(Uniform(m_net.GetCellCount()));
            pCell->SetGroundCode(pCell->IsFormObstacle() ? TEREPTIPUS_MEZO : TEREPTIPUS_FORM_AKADALY);
        }
        C_Halo fresh;
        CopyNet(m_net, fresh);
        for (size_t i = 0; i < aSearches.size(); ++i)
        {
            const SSearch& search = aSearches[i];
            const int nKept = Index(m_net.FindFreePlace(Cell(search.nColumn, search.nRow), search.fRadius, true));
            int nFresh = -1;
            if (!fresh.GetCellIndexOf(
                    fresh.FindFreePlace(fresh.GetCellAtColRow(search.nColumn, search.nRow), search.fRadius, true), nFresh))
                nFresh = -1;
            ASSERT_EQ(nKept, nFresh) << "round " << nRound << ", search " << i;
            nMoved += aLast[i] != -2 && aLast[i] != nFresh ? 1 : 0;
            aLast[i] = nFresh;
        }
    }
    EXPECT_GT(nMoved, 20);
    std::set<std::tuple<int, int, float>> distinct;
    for (const SSearch& search : aSearches)
        distinct.insert({search.nColumn, search.nRow, search.fRadius});
    EXPECT_EQ(m_net.FreePlaceSlotCount(), static_cast<int>(distinct.size()));
}

// The memo's slots: searches in turn up to many times the slots are all kept after some rounds;
// a stream of searches each asked once, or far more searches in turn than the slots, which the
// memo cannot tell from a stream, leave it as it is; it never grows past the most slots.
TEST(FreePlaceMemoTest, SlotsGrowOnlyForMoreSearchesInTurnThanTheyHold)
{
    struct SCase
    {
        int nKeys;
        int nRounds;
        int nSlots;    // after the rounds
        int nLastHits; // of the last round's asks
        int nWarmKeys; // searches in turn asked over rounds before, if any
    };
    constexpr int FIRST = CFreePlaceMemo::FIRST_SLOTS;
    constexpr int MOST = CFreePlaceMemo::MOST_SLOTS;
    const SCase cases[] = {
        {FIRST / 2, 3, FIRST / 2, FIRST / 2, 0},
        {FIRST, 3, FIRST, FIRST, 0},
        {5 * FIRST, 1, FIRST, 0, 0},
        {3 * FIRST, 12, 3 * FIRST, 3 * FIRST, 0},
        {12 * FIRST, 20, 12 * FIRST, 12 * FIRST, 0},
        {40 * FIRST, 12, FIRST, 0, 0},
        {2 * MOST, 6, MOST, 0, 12 * FIRST},
    };
    for (const SCase& test : cases)
    {
        CFreePlaceMemo memo;
        // Each key asked for, and filled when it is not kept; the hits of the last round.
        const auto Rounds = [&memo](int nFirstKey, int nKeys, int nRounds)
        {
            int nHits = 0;
            for (int nRound = 0; nRound < nRounds; ++nRound)
            {
                nHits = 0;
                for (int nKey = nFirstKey; nKey < nFirstKey + nKeys; ++nKey)
                {
                    const float fRadius = static_cast<float>(nKey % 3) * 50.0f;
                    if (memo.Find(nKey, fRadius))
                        ++nHits;
                    else
                        memo.Slot(nKey, fRadius).nPlace = nKey;
                    EXPECT_EQ(memo.Find(nKey, fRadius)->nPlace, nKey) << nKeys << " keys, round " << nRound;
                }
            }
            return nHits;
        };
        Rounds(100000, test.nWarmKeys, 20);
        const int nHits = Rounds(0, test.nKeys, test.nRounds);
        EXPECT_EQ(memo.SlotCount(), test.nSlots) << test.nKeys << " keys";
        EXPECT_EQ(nHits, test.nLastHits) << test.nKeys << " keys";
        // However many slots gave way on the way, the last keys asked for, as many as there are
        // slots, are all still found.
        for (int nKey = std::max(0, test.nKeys - memo.SlotCount()); nKey < test.nKeys; ++nKey)
        {
            const CFreePlaceMemo::SAnswer* pKept = memo.Find(nKey, static_cast<float>(nKey % 3) * 50.0f);
            ASSERT_NE(pKept, nullptr) << test.nKeys << " keys, key " << nKey;
            EXPECT_EQ(pKept->nPlace, nKey);
        }
    }
}

// Asks in turn and at random over more keys than the first slots, so that slots give way, are
// added and their keys move through the index past the first ones: at every check each key
// the memo answers for is answered with its own slot, and every slot is found by its key, none
// lost and none held twice.
TEST(FreePlaceMemoTest, EverySlotIsFoundByItsKeyWhileSlotsGiveWayAndGrow)
{
    struct SCase
    {
        int nKeys;
        int nInTurn; // keys asked in turn before each random stretch
        int nRounds;
    };
    constexpr int FIRST = CFreePlaceMemo::FIRST_SLOTS;
    const SCase cases[] = {{FIRST + 8, FIRST + 8, 6}, {5 * FIRST, 3 * FIRST, 8}, {50 * FIRST, 40 * FIRST, 4}};
    for (const SCase& test : cases)
    {
        CFreePlaceMemo memo;
        std::mt19937 random(static_cast<unsigned>(test.nKeys));
        // Centres far apart and radii of a few bit patterns, so that neighbouring keys differ
        // in both halves of the word.
        const auto Centre = [](int nKey) { return nKey * 7919 % 100003; };
        const auto Radius = [](int nKey) { return static_cast<float>(nKey % 5) * 37.5f; };
        const auto Ask = [&](int nKey) {
            if (!memo.Find(Centre(nKey), Radius(nKey)))
                memo.Slot(Centre(nKey), Radius(nKey)).nPlace = nKey;
        };
        for (int nRound = 0; nRound < test.nRounds; ++nRound)
        {
            for (int n = 0; n < 3; ++n)
                for (int nKey = 0; nKey < test.nInTurn; ++nKey)
                    Ask((nKey + nRound * 11) % test.nKeys);
            for (int n = 0; n < 4 * test.nKeys; ++n)
                Ask(static_cast<int>(random() % static_cast<unsigned>(test.nKeys)));
            int nFound = 0;
            for (int nKey = 0; nKey < test.nKeys; ++nKey)
            {
                const CFreePlaceMemo::SAnswer* pKept = memo.Find(Centre(nKey), Radius(nKey));
                if (!pKept)
                    continue;
                ++nFound;
                EXPECT_EQ(pKept->nPlace, nKey) << test.nKeys << " keys, round " << nRound;
                EXPECT_EQ(pKept->nCentre, Centre(nKey)) << test.nKeys << " keys, round " << nRound;
            }
            EXPECT_EQ(nFound, memo.SlotCount()) << test.nKeys << " keys, round " << nRound;
        }
        EXPECT_GT(memo.SlotCount(), FIRST) << test.nKeys << " keys";
    }
}

// The slot that gives way is the first of those asked for least lately, ties included: a slot
// filled without an ask of its own shares its count of asks with the slot asked just before.
// A plain record of every slot's key and last ask, scanned for its first least one, follows
// the memo through hits, misses, fills after a miss and fills without one; every key it holds
// must be the memo's, in its own slot (a fill asked for a kept key changes nothing).
TEST(FreePlaceMemoTest, TheSlotThatGivesWayIsTheFirstAskedForLeastLately)
{
    constexpr int FIRST = CFreePlaceMemo::FIRST_SLOTS;
    constexpr float RADIUS = 10.0f;
    struct SRecord
    {
        int nKey;
        std::uint64_t nLastAsked;
    };
    std::vector<SRecord> aRecords;
    std::uint64_t nAsks = 0;
    CFreePlaceMemo memo;
    const auto Find = [&](int nKey) {
        ++nAsks;
        const auto it =
            std::find_if(aRecords.begin(), aRecords.end(), [nKey](const SRecord& r) { return r.nKey == nKey; });
        if (it != aRecords.end())
            it->nLastAsked = nAsks;
        const bool bKept = memo.Find(nKey, RADIUS) != nullptr;
        EXPECT_EQ(bKept, it != aRecords.end()) << "key " << nKey;
        return bKept;
    };
    const auto Fill = [&](int nKey) {
        if (aRecords.size() < static_cast<size_t>(FIRST))
            aRecords.push_back({nKey, nAsks});
        else
            *std::min_element(aRecords.begin(), aRecords.end(), [](const SRecord& a, const SRecord& b) {
                return a.nLastAsked < b.nLastAsked;
            }) = {nKey, nAsks};
        memo.Slot(nKey, RADIUS).nPlace = nKey;
    };
    std::mt19937 random(33);
    int nFresh = 0;
    for (int nStep = 0; nStep < 3000; ++nStep)
    {
        const unsigned nPick = random() % 8;
        if (aRecords.size() < static_cast<size_t>(FIRST) || nPick == 0)
        {
            const int nKey = nFresh++;
            if (!Find(nKey))
                Fill(nKey);
        }
        else if (nPick == 1)
            Fill(nFresh++);
        else if (nPick == 2)
            Find(1000000 + nFresh++);
        else
            Find(aRecords[random() % aRecords.size()].nKey);
        ASSERT_EQ(memo.SlotCount(), static_cast<int>(aRecords.size())) << "step " << nStep;
        for (const SRecord& record : aRecords)
            ASSERT_EQ(memo.Slot(record.nKey, RADIUS).nPlace, record.nKey) << "step " << nStep;
    }
}
