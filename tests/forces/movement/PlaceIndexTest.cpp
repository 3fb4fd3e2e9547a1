// The place index of the core's placement grid: the place test answers through it exactly as
// a walk of the mover's neighbour list does (the same blocker, distance and answer), over crowds of foot and mounted soldiers of forms in
// every state, with entries a step old, dead soldiers still listed and forms united; and a
// battle whose forms unite saves, loads and goes on as the one never saved.

#include "tests/forces/units/CrowdTestSupport.h"
#include "tests/support/MeleeBattle.h"

#include "system/forces/movement/PlaceIndex.h"
#include "system/foundation/constants/ConstArray.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr EGYSEGTIPUS MOUNTED_TYPE = 7;

class PlaceIndexTest : public CrowdBattleTest
{
protected:
    PlaceIndexTest() : CrowdBattleTest(20260127u) {}

    // The forms in a state and with flags that each of the place test's filters meets.
    void ShuffleStates()
    {
        static constexpr int STATES[] = {CForm::STATE_STANDING, CForm::STATE_MOVING, CForm::STATE_FIGHTING,
                                         CForm::STATE_REFORMING};
        for (CForm* pForm : m_apForms)
        {
            pForm->SetState(STATES[Pick(4)]);
            pForm->SetFlag(CForm::FLAG_SHOOTING, Pick(4) == 0);
            pForm->SetFlag(CForm::FLAG_MELEE_UNDER_WAY, Pick(2) == 0);
        }
    }

    struct SAnswer
    {
        bool bFree = false;
        CUnit* pBlocker = nullptr;
        std::uint32_t nDistanceBits = 0;
    };

    SAnswer Ask(CUnit* pMover, float x, float y, bool bIndexed)
    {
        m_pCore->GetPlacementChecker()->SetPlaceIndexUsed(bIndexed);
        SAnswer answer;
        float fDistance = 0.0f;
        answer.bFree = m_pCore->IsPlaceFree(pMover, x, y, &answer.pBlocker, &fDistance);
        std::memcpy(&answer.nDistanceBits, &fDistance, sizeof(fDistance));
        m_pCore->GetPlacementChecker()->SetPlaceIndexUsed(true);
        return answer;
    }

    // A place within fSpread of a soldier picked at random, asked of the index and of the walk:
    // both answers must be the same. Gives the walk's.
    SAnswer ProbeAsTheWalk(const std::vector<CUnit*>& aUnits, float fSpread, int nRound, int nProbe)
    {
        CUnit* pMover = aUnits[Pick(static_cast<unsigned>(aUnits.size()))];
        const float x = pMover->GetPosition().x + Uniform(-fSpread, fSpread);
        const float y = pMover->GetPosition().y + Uniform(-fSpread, fSpread);
        const SAnswer walked = Ask(pMover, x, y, false);
        const SAnswer indexed = Ask(pMover, x, y, true);
        EXPECT_EQ(indexed.bFree, walked.bFree) << "round " << nRound << ", probe " << nProbe;
        EXPECT_EQ(indexed.pBlocker, walked.pBlocker) << "round " << nRound << ", probe " << nProbe;
        EXPECT_EQ(indexed.nDistanceBits, walked.nDistanceBits) << "round " << nRound << ", probe " << nProbe;
        return walked;
    }

    // Eight soldiers of each side over a few cells, the grid brought up to date: gives them all.
    std::vector<CUnit*> TwoTroopsInOneCrowd()
    {
        m_apForms = {MakeTroop(PlayerA(), 8), MakeTroop(PlayerB(), 8)};
        for (CUnit* pUnit : AllUnits())
            pUnit->SetPosition(VECTOR(Uniform(205.0f, 245.0f), Uniform(205.0f, 245.0f), 0.0f));
        m_pCore->UpdatePlacementGrid();
        return AllUnits();
    }

    // Four rounds of 150 probes over the crowd, alternately near a soldier and a little farther
    // out, each with the states shuffled first: gives how many places were blocked of the 600.
    int BlockedOfFourRounds(const std::vector<CUnit*>& aUnits)
    {
        int nBlocked = 0;
        for (int nRound = 0; nRound < 4; ++nRound)
        {
            ShuffleStates();
            for (int nProbe = 0; nProbe < 150; ++nProbe)
                nBlocked += ProbeAsTheWalk(aUnits, nProbe % 2 == 0 ? 3.0f : 10.0f, nRound, nProbe).pBlocker ? 1 : 0;
        }
        return nBlocked;
    }

};

TEST_F(PlaceIndexTest, AnswersAsTheWalkOfTheNeighbourList)
{
    m_apForms = {MakeTroop(PlayerA(), 14), MakeTroop(PlayerA(), 14), MakeTroop(PlayerA(), 6, 100, 100, MOUNTED_TYPE),
                 MakeTroop(PlayerB(), 14), MakeTroop(PlayerB(), 6, 100, 100, MOUNTED_TYPE)};
    int nAsked = 0, nBlocked = 0;
    for (int nRound = 0; nRound < 12; ++nRound)
    {
        // A crowd over a few grid cells, the grid brought up to date, then a third of it moved
        // on without the grid: the lists hold where those stood, the index where they stand.
        for (CUnit* pUnit : AllUnits())
            pUnit->SetPosition(VECTOR(Uniform(180.0f, 330.0f), Uniform(180.0f, 330.0f), 0.0f));
        m_pCore->UpdatePlacementGrid();
        ASSERT_NE(m_pCore->GetPlacementChecker()->GetPlaceIndex(), nullptr);
        for (CUnit* pUnit : AllUnits())
            if (Pick(3) == 0)
                pUnit->SetPosition(pUnit->GetPosition() + VECTOR(Uniform(-45.0f, 45.0f), Uniform(-45.0f, 45.0f), 0.0f));
        // Fallen soldiers stay listed until the next update.
        if (nRound % 3 == 1)
        {
            const std::vector<CUnit*> aUnits = AllUnits();
            aUnits[Pick(static_cast<unsigned>(aUnits.size()))]->Kill();
        }
        // Two forms of a side become one: the soldiers' keys change inside the grid.
        if (nRound == 6)
            m_apForms[0]->UniteWith(m_apForms[1]);
        ShuffleStates();
        const std::vector<CUnit*> aUnits = AllUnits();
        for (int nProbe = 0; nProbe < 300; ++nProbe)
        {
            // Places on the mover and its neighbours, then farther out, past the cells at
            // which a unit still blocks.
            const float fSpread = nProbe < 100 ? 8.0f : 60.0f;
            ++nAsked;
            nBlocked += ProbeAsTheWalk(aUnits, fSpread, nRound, nProbe).pBlocker ? 1 : 0;
        }
    }
    // The crowd was thick enough for both answers to come up often.
    EXPECT_GT(nBlocked, nAsked / 10);
    EXPECT_LT(nBlocked, nAsked - nAsked / 10);
}

// Many small forms of both sides mixed in one crowd, more than a test keeps answers for, their
// soldiers met in turn by form: each form's answer, kept or asked again, is the walk's.
TEST_F(PlaceIndexTest, ManySmallFormsMixedAnswerAsTheWalkOfTheNeighbourList)
{
    for (int nForm = 0; nForm < 40; ++nForm)
        m_apForms.push_back(MakeTroop(nForm % 2 == 0 ? PlayerA() : PlayerB(), 1 + nForm % 2, 100, 100,
                                      nForm % 7 == 3 ? MOUNTED_TYPE : FOOT_TYPE));
    int nAsked = 0, nBlocked = 0;
    for (int nRound = 0; nRound < 10; ++nRound)
    {
        // Tight enough for the soldiers of several forms to share every bucket.
        for (CUnit* pUnit : AllUnits())
            pUnit->SetPosition(VECTOR(Uniform(200.0f, 235.0f), Uniform(200.0f, 235.0f), 0.0f));
        m_pCore->UpdatePlacementGrid();
        if (nRound % 4 == 2)
        {
            const std::vector<CUnit*> aUnits = AllUnits();
            aUnits[Pick(static_cast<unsigned>(aUnits.size()))]->Kill();
        }
        ShuffleStates();
        const std::vector<CUnit*> aUnits = AllUnits();
        for (int nProbe = 0; nProbe < 200; ++nProbe)
        {
            ++nAsked;
            nBlocked += ProbeAsTheWalk(aUnits, nProbe % 2 == 0 ? 6.0f : 20.0f, nRound, nProbe).pBlocker ? 1 : 0;
        }
    }
    EXPECT_GT(nBlocked, nAsked / 20);
    EXPECT_LT(nBlocked, nAsked - nAsked / 20);
}

// Obstacle records close places that no soldier blocks, whichever way the soldiers were read:
// through the index's walk of a crowd or its short list of a few, as by the walk of the
// neighbour list.
TEST_F(PlaceIndexTest, ObstaclesCloseFreePlacesAsInTheWalkOfTheNeighbourList)
{
    m_apForms = {MakeTroop(PlayerA(), 14), MakeTroop(PlayerA(), 3), MakeTroop(PlayerB(), 14)};
    CObstacleChecker& obstacles = *m_pCore->GetObstacleChecker();
    // Grid cells of 3 x 3 net cells of 10 map units, over the whole net.
    constexpr float OBSTACLE_CELL = 30.0f;
    constexpr int OBSTACLE_COLUMNS = 34;
    obstacles.SetGrid(3, 3, OBSTACLE_COLUMNS, OBSTACLE_COLUMNS);
    for (int i = 0; i < 120; ++i)
    {
        const float x = Uniform(180.0f, 660.0f), y = Uniform(180.0f, 330.0f), r = Uniform(1.0f, 4.0f);
        obstacles.AddObstacle(static_cast<int>(x / OBSTACLE_CELL) +
                                  static_cast<int>(y / OBSTACLE_CELL) * OBSTACLE_COLUMNS,
                              SObstacleData{x, y, r, r * r});
    }
    int nAsked = 0, nClosed = 0, nFree = 0;
    for (int nRound = 0; nRound < 8; ++nRound)
    {
        // Every other round the small form stands apart, so that its soldiers' lists are short.
        for (CUnit* pUnit : AllUnits())
            pUnit->SetPosition(VECTOR(Uniform(180.0f, 330.0f), Uniform(180.0f, 330.0f), 0.0f));
        if (nRound % 2 == 1)
            for (int i = 0; i < m_apForms[1]->GetUnitCount(); ++i)
                m_apForms[1]->GetUnit(i)->SetPosition(
                    VECTOR(Uniform(600.0f, 660.0f), Uniform(200.0f, 260.0f), 0.0f));
        m_pCore->UpdatePlacementGrid();
        ShuffleStates();
        const std::vector<CUnit*> aUnits = AllUnits();
        for (int nProbe = 0; nProbe < 300; ++nProbe)
        {
            const SAnswer walked = ProbeAsTheWalk(aUnits, 20.0f, nRound, nProbe);
            ++nAsked;
            nClosed += !walked.bFree && walked.pBlocker == nullptr ? 1 : 0;
            nFree += walked.bFree ? 1 : 0;
        }
    }
    // Both the closing records and free places came up often.
    EXPECT_GT(nClosed, nAsked / 20);
    EXPECT_GT(nFree, nAsked / 20);
}

// A crowd so thick that the index hands over more soldiers than a test holds at first: the place
// test walks the index again for them all and still finds the walk's first blocker in key order.
TEST_F(PlaceIndexTest, ACrowdThickerThanTheHeldFoundAnswersAsTheWalkOfTheNeighbourList)
{
    m_apForms = {MakeTroop(PlayerA(), 110)};
    int nAsked = 0, nBlocked = 0, nCrowded = 0;
    for (int nRound = 0; nRound < 10; ++nRound)
    {
        for (CUnit* pUnit : AllUnits())
            pUnit->SetPosition(VECTOR(Uniform(210.0f, 212.0f), Uniform(210.0f, 212.0f), 0.0f));
        m_pCore->UpdatePlacementGrid();
        const CPlaceIndex* pIndex = m_pCore->GetPlacementChecker()->GetPlaceIndex();
        ASSERT_NE(pIndex, nullptr);
        if (nRound == 3)
            AllUnits().back()->Kill();
        // The form's state and flags decide whether its soldiers block at all.
        ShuffleStates();
        const std::vector<CUnit*> aUnits = AllUnits();
        // No reach is shorter than the widest foot soldier's radius.
        const float fReach = pIndex->GetWidestFootRadius();
        for (int nProbe = 0; nProbe < 80; ++nProbe)
        {
            const float x = Uniform(209.0f, 213.0f);
            const float y = Uniform(209.0f, 213.0f);
            const auto inReach = [&](const CUnit* pUnit) {
                const float dx = pUnit->GetPosition().x - x;
                const float dy = pUnit->GetPosition().y - y;
                return dx * dx + dy * dy <= fReach * fReach;
            };
            nCrowded += std::count_if(aUnits.begin(), aUnits.end(), inReach) > 65 ? 1 : 0;
            CUnit* pMover = aUnits[Pick(static_cast<unsigned>(aUnits.size()))];
            const SAnswer walked = Ask(pMover, x, y, false);
            const SAnswer indexed = Ask(pMover, x, y, true);
            EXPECT_EQ(indexed.bFree, walked.bFree) << "round " << nRound << ", probe " << nProbe;
            EXPECT_EQ(indexed.pBlocker, walked.pBlocker) << "round " << nRound << ", probe " << nProbe;
            EXPECT_EQ(indexed.nDistanceBits, walked.nDistanceBits) << "round " << nRound << ", probe " << nProbe;
            ++nAsked;
            nBlocked += walked.pBlocker ? 1 : 0;
        }
    }
    // Most places had more soldiers in reach than are held, and the answers differed.
    EXPECT_GT(nCrowded, nAsked / 2);
    EXPECT_GT(nBlocked, nAsked / 10);
    EXPECT_LT(nBlocked, nAsked - nAsked / 10);
}

// The place test passes over the mover's item by his record alone: every record the grid's index
// holds names an item of the record's own unit, and every item is held by its unit's record, as
// soldiers move across grid cells, fall, leave the grid and are copied.
TEST_F(PlaceIndexTest, EveryHeldRecordNamesTheItemOfItsOwnUnit)
{
    m_apForms = {MakeTroop(PlayerA(), 30), MakeTroop(PlayerB(), 20), MakeTroop(PlayerB(), 6, 100, 100, MOUNTED_TYPE)};
    const CPlacementChecker* pGrid = m_pCore->GetPlacementChecker();
    for (int nRound = 0; nRound < 6; ++nRound)
    {
        for (CUnit* pUnit : AllUnits())
            pUnit->SetPosition(VECTOR(Uniform(150.0f, 350.0f), Uniform(150.0f, 350.0f), 0.0f));
        if (nRound == 2)
            AllUnits().front()->Kill();
        if (nRound == 4)
            AllUnits().back()->SetPosition(VECTOR(-5000.0f, -5000.0f, 0.0f));
        m_pCore->UpdatePlacementGrid();
        const CPlaceIndex* pIndex = m_pCore->GetPlacementChecker()->GetPlaceIndex();
        ASSERT_NE(pIndex, nullptr);
        // A copied soldier's record is his own, held by no index.
        const CBodyPlace copied(AllUnits()[1]->GetBodyPlace());
        EXPECT_EQ(pIndex->ItemOfUnit(AllUnits()[1], copied.Get()), -1);
        std::vector<const CPlaceIndex::SItem*> apItems;
        for (int gy = 0; gy < pGrid->GetGridHeight(); gy += 3)
            for (int gx = 0; gx < pGrid->GetGridWidth(); gx += 3)
                pIndex->VisitNear(250.0f, 250.0f, 1.0e6f, gx + 1, gy + 1, [&](const CPlaceIndex::SItem& item) {
                    if (std::find(apItems.begin(), apItems.end(), &item) == apItems.end())
                        apItems.push_back(&item);
                });
        for (const CPlaceIndex::SItem* pItem : apItems)
        {
            ASSERT_NE(pItem->pUnit, nullptr) << "round " << nRound;
            EXPECT_EQ(pItem->pPlace, &pItem->pUnit->GetBodyPlace().Get()) << "round " << nRound;
        }
        int nHeld = 0;
        for (CUnit* pUnit : AllUnits())
        {
            const SBodyPlace& record = pUnit->GetBodyPlace().Get();
            const int nItem = pIndex->ItemOfUnit(pUnit, record);
            if (nItem < 0)
                continue;
            ++nHeld;
            EXPECT_EQ(nItem, record.nItem) << "round " << nRound;
            EXPECT_EQ(std::count_if(apItems.begin(), apItems.end(),
                                    [&](const CPlaceIndex::SItem* pItem) { return pItem->pUnit == pUnit; }),
                      1)
                << "round " << nRound;
        }
        EXPECT_EQ(nHeld, static_cast<int>(apItems.size())) << "round " << nRound;
        EXPECT_EQ(nHeld, pIndex->GetItemCount()) << "round " << nRound;
        EXPECT_GT(nHeld, 40) << "round " << nRound;
    }
}

// A mover with few neighbours, whose list is read first for anyone the index could hand over,
// still gets the walk's answer and first blocker in key order: a few soldiers of both sides and
// riders with and without footprints, some fallen, some moved on past the grid, up to the longest
// list read so and one past it.
TEST_F(PlaceIndexTest, AFewNeighboursAnswerAsTheWalkOfTheNeighbourList)
{
    struct SCrowd
    {
        int nOwnFoot;
        int nOtherFoot;
        int nRiders;
        float fSide;
        bool bFootprints;
        // Half the length of a rider's footprint along x, and its bound on the squared
        // distances to both ends.
        float fPrintHalf;
        float fPrintBound;
    };
    const SCrowd aCrowds[] = {
        {2, 0, 0, 6.0f, false, 2.0f, 50.0f},  // the mover and one comrade
        {2, 2, 1, 12.0f, false, 2.0f, 50.0f}, // riders passed over unread
        {3, 3, 2, 16.0f, true, 2.0f, 50.0f},  // eight, riders with footprints
        {4, 3, 2, 16.0f, true, 2.0f, 50.0f},  // nine
        {3, 3, 2, 45.0f, true, 2.0f, 50.0f},  // spread over grid cells, lists shorter still
        // Footprints reaching past any foot soldier's circle: a rider out of the foot reach blocks.
        {1, 1, 6, 40.0f, true, 12.0f, 1088.0f},
        {5, 4, 3, 24.0f, true, 2.0f, 50.0f}, // twelve
        {5, 5, 3, 24.0f, true, 2.0f, 50.0f}, // thirteen
        {6, 5, 5, 28.0f, true, 2.0f, 50.0f}, // sixteen: the longest short list
        {6, 6, 5, 28.0f, true, 2.0f, 50.0f}, // seventeen: one past the short lists
        {8, 8, 0, 34.0f, false, 2.0f, 50.0f}, // sixteen on foot, read four at a time
        {9, 8, 0, 34.0f, false, 2.0f, 50.0f}, // seventeen on foot
    };
    int nCrowd = 0;
    for (const SCrowd& crowd : aCrowds)
    {
        ++nCrowd;
        m_apForms = {MakeTroop(PlayerA(), crowd.nOwnFoot)};
        if (crowd.nOtherFoot > 0)
            m_apForms.push_back(MakeTroop(PlayerB(), crowd.nOtherFoot));
        if (crowd.nRiders > 0)
            m_apForms.push_back(MakeTroop(PlayerB(), crowd.nRiders, 100, 100, MOUNTED_TYPE));
        int nAsked = 0, nBlocked = 0;
        for (int nRound = 0; nRound < 8; ++nRound)
        {
            for (CUnit* pUnit : AllUnits())
                pUnit->SetPosition(VECTOR(Uniform(205.0f, 205.0f + crowd.fSide),
                                          Uniform(205.0f, 205.0f + crowd.fSide), 0.0f));
            m_pCore->UpdatePlacementGrid();
            // Some step on without the grid: the lists hold where they stood, the records where
            // they stand.
            for (CUnit* pUnit : AllUnits())
            {
                if (Pick(4) == 0)
                    pUnit->SetPosition(pUnit->GetPosition() + VECTOR(Uniform(-4.0f, 4.0f), Uniform(-4.0f, 4.0f), 0.0f));
                if (crowd.bFootprints && !pUnit->IsOnFoot())
                {
                    const VECTOR& v = pUnit->GetPosition();
                    // About 4.6 around the rider, or 20: movers stand outside it and step in.
                    pUnit->SetFootprint(0, SUnitFootprint{v.x - crowd.fPrintHalf, v.y, v.x + crowd.fPrintHalf, v.y,
                                                          crowd.fPrintBound});
                }
            }
            if (nRound == 5)
                AllUnits().front()->Kill();
            ShuffleStates();
            const std::vector<CUnit*> aUnits = AllUnits();
            for (int nProbe = 0; nProbe < 60; ++nProbe)
            {
                ++nAsked;
                nBlocked += ProbeAsTheWalk(aUnits, nProbe % 2 == 0 ? 3.0f : 12.0f, nRound, nProbe).pBlocker ? 1 : 0;
            }
        }
        EXPECT_GT(nBlocked, nAsked / 20) << "crowd " << nCrowd;
        EXPECT_LT(nBlocked, nAsked - nAsked / 20) << "crowd " << nCrowd;
        // The crowd leaves the field to the next one.
        for (CUnit* pUnit : AllUnits())
            pUnit->Kill();
        m_pCore->UpdatePlacementGrid();
    }
}

// Riders block only by a footprint for the mover's class, which no circle of the index bounds:
// with footprints given, the index reads every rider of the grid cells around the mover.
TEST_F(PlaceIndexTest, RidersWithFootprintsBlockAsInTheWalkOfTheNeighbourList)
{
    m_apForms = {MakeTroop(PlayerA(), 14), MakeTroop(PlayerA(), 6, 100, 100, MOUNTED_TYPE),
                 MakeTroop(PlayerB(), 14), MakeTroop(PlayerB(), 6, 100, 100, MOUNTED_TYPE)};
    int nByRiders = 0;
    for (int nRound = 0; nRound < 6; ++nRound)
    {
        for (CUnit* pUnit : AllUnits())
            pUnit->SetPosition(VECTOR(Uniform(180.0f, 330.0f), Uniform(180.0f, 330.0f), 0.0f));
        m_pCore->UpdatePlacementGrid();
        // A footprint 12 long along x through the rider, with the points within about 14 of
        // him inside; class 1 only in every other round, so a class-0 mover meets riders with
        // a footprint and without one.
        for (CUnit* pUnit : AllUnits())
            if (!pUnit->IsOnFoot())
            {
                const VECTOR& v = pUnit->GetPosition();
                pUnit->SetFootprint(nRound % 2, SUnitFootprint{v.x - 6.0f, v.y, v.x + 6.0f, v.y, 464.0f});
            }
        ShuffleStates();
        const std::vector<CUnit*> aUnits = AllUnits();
        for (int nProbe = 0; nProbe < 300; ++nProbe)
        {
            const SAnswer walked = ProbeAsTheWalk(aUnits, 20.0f, nRound, nProbe);
            nByRiders += walked.pBlocker && !walked.pBlocker->IsOnFoot() ? 1 : 0;
        }
    }
    EXPECT_GT(nByRiders, 20);
}

// A soldier's run of place tests around where he stands (his detour search) answers each test
// as a test of its own does, with other soldiers moving, falling and their forms changing state
// between the tests, and with places beyond the run's range.
// Soldiers changed since the grid noted their shape: the index's items still hold the noted
// radius and footing, and the place test must try each as he is now, as the walk does, not as
// his item says.
TEST_F(PlaceIndexTest, SoldiersChangedSinceTheirShapeWasNotedAreTriedAsTheyAre)
{
    struct SChange
    {
        const char* szWhat;
        float fRadiusFactor;
        bool bMounted;
    };
    const SChange aChanges[] = {
        {"shrunk", 0.25f, false},
        {"grown", 2.0f, false},
        {"mounted", 1.0f, true},
    };
    for (const SChange& change : aChanges)
    {
        const std::vector<CUnit*> aUnits = TwoTroopsInOneCrowd();
        ASSERT_NE(m_pCore->GetPlacementChecker()->GetPlaceIndex(), nullptr);
        // Every other soldier changes, out of the grid's sight.
        for (size_t i = 0; i < aUnits.size(); i += 2)
        {
            aUnits[i]->m_Properties.m_fRadius *= change.fRadiusFactor;
            aUnits[i]->m_Properties.m_fRadiusSquared =
                aUnits[i]->m_Properties.m_fRadius * aUnits[i]->m_Properties.m_fRadius;
            if (change.bMounted)
                aUnits[i]->m_Properties.m_nFightKind = 0;
        }
        const int nAsked = 4 * 150;
        const int nBlocked = BlockedOfFourRounds(aUnits);
        EXPECT_GT(nBlocked, nAsked / 20) << change.szWhat;
        EXPECT_LT(nBlocked, nAsked - nAsked / 20) << change.szWhat;
        for (CUnit* pUnit : aUnits)
            pUnit->Kill();
        m_pCore->UpdatePlacementGrid();
    }
}

// The net's cell limit at which units still collide, down to nought (only the place's own cell)
// and below (no cell at all): a blocker standing in the place's very cell is tried as the walk
// tries him, at every limit.
TEST_F(PlaceIndexTest, AtEveryCellLimitABlockerInThePlacesCellIsTriedAsTheWalkTriesHim)
{
    const int nKeptLimit = gpConstArray->GetInt(CORE_UNITOK_NEM_LOGNAK_EGYMASBA_HA_TAVOLABB_VANNAK_HALOPONTOKBAN);
    for (const int nLimit : {4, 1, 0, -1})
    {
        gpConstArray->SetIntByIndex(CORE_UNITOK_NEM_LOGNAK_EGYMASBA_HA_TAVOLABB_VANNAK_HALOPONTOKBAN, nLimit);
        const std::vector<CUnit*> aUnits = TwoTroopsInOneCrowd();
        ASSERT_NE(m_pCore->GetPlacementChecker()->GetPlaceIndex(), nullptr);
        const int nAsked = 4 * 150;
        const int nBlocked = BlockedOfFourRounds(aUnits);
        if (nLimit < 0)
            EXPECT_EQ(nBlocked, 0);
        else
            EXPECT_GT(nBlocked, nAsked / 20) << "limit " << nLimit;
        for (CUnit* pUnit : aUnits)
            pUnit->Kill();
        m_pCore->UpdatePlacementGrid();
    }
    gpConstArray->SetIntByIndex(CORE_UNITOK_NEM_LOGNAK_EGYMASBA_HA_TAVOLABB_VANNAK_HALOPONTOKBAN, nKeptLimit);
}

TEST_F(PlaceIndexTest, ARunOfLocalTestsAnswersAsTestsOfTheirOwn)
{
    m_apForms = {MakeTroop(PlayerA(), 14), MakeTroop(PlayerA(), 14), MakeTroop(PlayerA(), 6, 100, 100, MOUNTED_TYPE),
                 MakeTroop(PlayerB(), 14), MakeTroop(PlayerB(), 6, 100, 100, MOUNTED_TYPE)};
    int nAsked = 0, nBlocked = 0, nGathered = 0;
    for (int nRound = 0; nRound < 8; ++nRound)
    {
        for (CUnit* pUnit : AllUnits())
            pUnit->SetPosition(VECTOR(Uniform(180.0f, 300.0f), Uniform(180.0f, 300.0f), 0.0f));
        m_pCore->UpdatePlacementGrid();
        if (nRound % 2 == 1)
            for (CUnit* pUnit : AllUnits())
                if (!pUnit->IsOnFoot())
                {
                    const VECTOR& v = pUnit->GetPosition();
                    pUnit->SetFootprint(0, SUnitFootprint{v.x - 6.0f, v.y, v.x + 6.0f, v.y, 464.0f});
                }
        ShuffleStates();
        const std::vector<CUnit*> aUnits = AllUnits();
        for (int nRun = 0; nRun < 30; ++nRun)
        {
            CUnit* pMover = aUnits[Pick(static_cast<unsigned>(aUnits.size()))];
            const float fRange = nRun % 5 == 0 ? 0.0f : Uniform(2.0f, 30.0f);
            m_pCore->BeginLocalPlaceTests(pMover, fRange);
            for (int nProbe = 0; nProbe < 24; ++nProbe)
            {
                // Between some tests another soldier moves or falls, or a form changes state.
                if (nProbe % 7 == 6)
                {
                    CUnit* pOther = aUnits[Pick(static_cast<unsigned>(aUnits.size()))];
                    if (Pick(4) == 0)
                        pOther->Kill();
                    else
                        pOther->SetPosition(pOther->GetPosition() +
                                            VECTOR(Uniform(-8.0f, 8.0f), Uniform(-8.0f, 8.0f), 0.0f));
                    if (Pick(3) == 0)
                        ShuffleStates();
                }
                const float fOut = nProbe % 8 == 7 ? 1.5f : 1.0f;
                const float x = pMover->GetPosition().x + Uniform(-fRange, fRange) * fOut;
                const float y = pMover->GetPosition().y + Uniform(-fRange, fRange) * fOut;
                const SAnswer inRun = Ask(pMover, x, y, true);
                nGathered += m_pCore->GetPlacementChecker()->GetPlaceIndex()->IsLocalSetGathered() ? 1 : 0;
                m_pCore->EndLocalPlaceTests();
                const SAnswer own = Ask(pMover, x, y, true);
                const SAnswer walked = Ask(pMover, x, y, false);
                m_pCore->BeginLocalPlaceTests(pMover, fRange);
                const std::string sWhere = "round " + std::to_string(nRound) + ", run " + std::to_string(nRun) +
                                           ", probe " + std::to_string(nProbe);
                EXPECT_EQ(inRun.bFree, own.bFree) << sWhere;
                EXPECT_EQ(inRun.pBlocker, own.pBlocker) << sWhere;
                EXPECT_EQ(inRun.nDistanceBits, own.nDistanceBits) << sWhere;
                EXPECT_EQ(own.pBlocker, walked.pBlocker) << sWhere;
                ++nAsked;
                nBlocked += own.pBlocker ? 1 : 0;
            }
            m_pCore->EndLocalPlaceTests();
        }
    }
    EXPECT_GT(nGathered, nAsked / 2);
    EXPECT_GT(nBlocked, nAsked / 10);
    EXPECT_LT(nBlocked, nAsked - nAsked / 10);
}

TEST_F(PlaceIndexTest, FollowsEveryMoveEntryAndLeave)
{
    CForm* pForm = MakeTroop(PlayerA(), 4);
    for (int i = 0; i < 4; ++i)
        pForm->GetUnit(i)->SetPosition(VECTOR(200.0f + 20.0f * static_cast<float>(i), 300.0f, 0.0f));
    m_pCore->UpdatePlacementGrid();
    const CPlaceIndex* pIndex = m_pCore->GetPlacementChecker()->GetPlaceIndex();
    ASSERT_NE(pIndex, nullptr);
    const auto found = [&](const CUnit* pUnit, float fReach) {
        int nSeen = 0;
        const int nGrid = m_pCore->GetPlacementChecker()->GetGridIndexOf(pUnit);
        const int nWidth = m_pCore->GetPlacementChecker()->GetGridWidth();
        pIndex->VisitNear(pUnit->GetPosition().x, pUnit->GetPosition().y, fReach, nGrid % nWidth, nGrid / nWidth,
                          [&](const CPlaceIndex::SItem& item) { nSeen += item.pUnit == pUnit ? 1 : 0; });
        return nSeen;
    };
    CUnit* pUnit = pForm->GetUnit(2);
    EXPECT_EQ(pIndex->GetItemCount(), 4);
    for (const VECTOR& vPlace : {VECTOR(500.0f, 500.0f, 0.0f), VECTOR(503.0f, 497.0f, 0.0f), VECTOR(5.0f, 990.0f, 0.0f)})
    {
        pUnit->SetPosition(vPlace);
        m_pCore->UpdatePlacementGrid();
        EXPECT_EQ(found(pUnit, 1.0f), 1) << vPlace.x;
    }
    // A move to another grid cell takes the soldier's shape as it is then, changed or not.
    const auto heldRadius = [&](const CUnit* pHeld) {
        float fHeld = -1.0f;
        const int nGrid = m_pCore->GetPlacementChecker()->GetGridIndexOf(pHeld);
        const int nWidth = m_pCore->GetPlacementChecker()->GetGridWidth();
        pIndex->VisitNear(pHeld->GetPosition().x, pHeld->GetPosition().y, 1.0f, nGrid % nWidth, nGrid / nWidth,
                          [&](const CPlaceIndex::SItem& item) {
                              if (item.pUnit == pHeld)
                                  fHeld = item.fRadius;
                          });
        return fHeld;
    };
    const float fRadius = pUnit->m_Properties.m_fRadius;
    for (const float fFactor : {1.0f, 1.5f, 1.5f, 0.5f})
    {
        pUnit->m_Properties.m_fRadius = fRadius * fFactor;
        pUnit->SetPosition(pUnit->GetPosition() + VECTOR(60.0f, 0.0f, 0.0f));
        m_pCore->UpdatePlacementGrid();
        EXPECT_EQ(heldRadius(pUnit), fRadius * fFactor) << fFactor;
    }
    pUnit->Kill();
    m_pCore->UpdatePlacementGrid();
    EXPECT_EQ(found(pUnit, 1.0f), 0);
    EXPECT_EQ(pIndex->GetItemCount(), 3);
    // A grid that is not the core's keeps no index.
    CPlacementChecker other;
    other.AddUnit(pForm->GetUnit(0));
    EXPECT_EQ(other.GetPlaceIndex(), nullptr);
    EXPECT_NE(m_pCore->GetPlacementChecker()->GetPlaceIndex(), nullptr);
}

// Two forms of a side unite while they fight: every soldier's grid entry follows its new key,
// and the battle saved then, loaded and stepped on goes on as the one never saved.
TEST(PlaceIndexUnite, ABattleWhoseFormsUniteSavesLoadsAndGoesOn)
{
    constexpr int UNITE_FRAME = 120;
    constexpr int LAST_FRAME = 260;
    std::vector<BYTE> aSave;
    std::vector<std::uint64_t> aUninterrupted;
    {
        CMeleeBattle battle(2, 20, 5, 40.0f);
        aUninterrupted = battle.StepOnTo(LAST_FRAME, UNITE_FRAME, [&](int nFrame) {
            if (nFrame == UNITE_FRAME)
            {
                battle.Form(0, 0)->UniteWith(battle.Form(0, 1));
                const CPlacementChecker& grid = *battle.Core().GetPlacementChecker();
                for (const CForm* pForm : {battle.Form(0, 0), battle.Form(0, 1)})
                    for (int i = 0; i < pForm->GetUnitCount(); ++i)
                        if (pForm->GetUnit(i)->IsAlive())
                        {
                            EXPECT_GE(grid.GetEntryIndex(pForm->GetUnit(i)), 0) << i;
                        }
                aSave = battle.Save();
            }
        });
    }
    ASSERT_FALSE(aSave.empty());
    CMeleeBattle loaded(2, 20, 5, 40.0f);
    ASSERT_TRUE(loaded.Load(aSave, UNITE_FRAME));
    EXPECT_EQ(loaded.StepOnTo(LAST_FRAME), aUninterrupted);
}
} // namespace

// The index alone: which grids it takes, and which units a search around a place reaches: foot
// soldiers by their distance (the reach itself included), mounted ones by their grid cell alone.
TEST(PlaceIndexAlone, TakesOnlyGridsItCanHoldAndReachesByDistanceOrGridCell)
{
    struct SGrid
    {
        float fMaxX;
        int nWidth;
        int nHeight;
        bool bUsable;
    };
    for (const SGrid& grid : {SGrid{900.0f, 10, 10, true}, SGrid{900.0f, 32767, 1, true},
                              SGrid{900.0f, 32768, 1, false}, SGrid{900.0f, 1, 40000, false},
                              SGrid{std::nanf(""), 10, 10, false}, SGrid{900.0f, 0, 10, false}})
    {
        CPlaceIndex index;
        index.Build(0.0f, 0.0f, grid.fMaxX, 900.0f, 24.0f, grid.nWidth, grid.nHeight);
        EXPECT_EQ(index.IsUsable(), grid.bUsable) << grid.nWidth << " x " << grid.nHeight;
    }

    CPlaceIndex index;
    index.Build(0.0f, 0.0f, 900.0f, 900.0f, 24.0f, 10, 10);
    struct SBody
    {
        float x;
        float y;
        bool bOnFoot;
        int nGridX;
        bool bReached;
    };
    // Searched around (100, 100) in grid cell (1, 1) with a reach of 10.
    const SBody aBodies[] = {
        {110.0f, 100.0f, true, 1, true},   // at the reach
        {106.0f, 108.0f, true, 1, true},   // at the reach, aslant (6, 8, 10)
        {110.01f, 100.0f, true, 1, false}, // just beyond it
        {100.0f, 100.0f, true, 3, false},  // in place, but of a grid cell two off
        {300.0f, 300.0f, false, 2, true},  // mounted, far off, in a neighbouring grid cell
        {100.0f, 100.0f, false, 3, false}, // mounted, in place, of a grid cell two off
    };
    std::vector<CBodyPlace> aPlaces(std::size(aBodies));
    for (size_t i = 0; i < aPlaces.size(); ++i)
    {
        aPlaces[i].SetPlace(aBodies[i].x, aBodies[i].y);
        aPlaces[i].SetShape(2.0f, aBodies[i].bOnFoot);
        index.Enter(nullptr, aPlaces[i].GetRecord(), SUnitFormPlayerIndex(static_cast<int>(i), 0, 0),
                    aBodies[i].nGridX, 1);
    }
    ASSERT_TRUE(index.IsUsable());
    const auto reached = [&] {
        std::vector<bool> abSeen(aPlaces.size(), false);
        index.VisitNear(100.0f, 100.0f, 10.0f, 1, 1,
                        [&](const CPlaceIndex::SItem& item) { abSeen[static_cast<size_t>(item.key.m_nUnit)] = true; });
        return abSeen;
    };
    std::vector<bool> abSeen = reached();
    for (size_t i = 0; i < aPlaces.size(); ++i)
        EXPECT_EQ(abSeen[i], aBodies[i].bReached) << i;
    // A move out of reach and one back into it are followed; a unit that left is not found.
    aPlaces[0].SetPlace(150.0f, 100.0f);
    aPlaces[2].SetPlace(104.0f, 100.0f);
    index.Leave(aPlaces[1].GetRecord());
    abSeen = reached();
    EXPECT_FALSE(abSeen[0]);
    EXPECT_FALSE(abSeen[1]);
    EXPECT_TRUE(abSeen[2]);
    EXPECT_EQ(index.GetItemCount(), static_cast<int>(aPlaces.size()) - 1);
}

// A unit's grid cell is the one of its last entry, through its moves after it: entered again
// under another cell, or entered into the item another unit gave back, it is reached from the
// new cell's searches alone, foot soldier and rider alike.
TEST(PlaceIndexAlone, AUnitIsReachedByTheGridCellOfItsLastEntryThroughItsMoves)
{
    for (const bool bOnFoot : {true, false})
    {
        CPlaceIndex index;
        index.Build(0.0f, 0.0f, 900.0f, 900.0f, 24.0f, 10, 10);
        CBodyPlace aPlaces[3];
        for (int i = 0; i < 3; ++i)
        {
            aPlaces[i].SetPlace(100.0f, 100.0f);
            aPlaces[i].SetShape(2.0f, bOnFoot);
        }
        const auto enter = [&](int i, int nGridX) {
            index.Enter(nullptr, aPlaces[i].GetRecord(), SUnitFormPlayerIndex(i, 0, 0), nGridX, 1);
        };
        // The units found from grid cell (nGridX, 1) around (100, 100), as a bit each.
        const auto reached = [&](int nGridX) {
            int nSeen = 0;
            index.VisitNear(100.0f, 100.0f, 10.0f, nGridX, 1,
                            [&](const CPlaceIndex::SItem& item) { nSeen |= 1 << item.key.m_nUnit; });
            return nSeen;
        };
        enter(0, 1);
        enter(1, 1);
        ASSERT_TRUE(index.IsUsable());
        EXPECT_EQ(reached(1), 0b011) << bOnFoot;
        EXPECT_EQ(reached(4), 0) << bOnFoot;
        enter(0, 4);
        aPlaces[0].SetPlace(101.0f, 100.0f);
        EXPECT_EQ(reached(1), 0b010) << bOnFoot;
        EXPECT_EQ(reached(4), 0b001) << bOnFoot;
        index.Leave(aPlaces[1].GetRecord());
        enter(2, 4);
        aPlaces[2].SetPlace(99.0f, 100.0f);
        EXPECT_EQ(index.GetItemCount(), 2) << bOnFoot;
        EXPECT_EQ(reached(1), 0) << bOnFoot;
        EXPECT_EQ(reached(4), 0b101) << bOnFoot;
        EXPECT_EQ(reached(6), 0) << bOnFoot;
    }
}

// On the widest grid the index takes, the units of the last grid column are reached from that
// column and its neighbour alone, and those of the first from the first alone: each item keeps
// its grid cell whole, riders (kept by it) and foot soldiers (tested by it) alike.
TEST(PlaceIndexAlone, TheWidestGridsEdgeColumnsAreReachedFromThemAlone)
{
    constexpr int WIDTH = 32767;
    CPlaceIndex index;
    index.Build(0.0f, 0.0f, 900.0f, 900.0f, 24.0f, WIDTH, 1);
    ASSERT_TRUE(index.IsUsable());
    struct SBody
    {
        bool bOnFoot;
        int nGridX;
    };
    const SBody aBodies[] = {{false, WIDTH - 1}, {false, 0}, {true, WIDTH - 1}, {true, 0}, {true, WIDTH - 2}};
    std::vector<CBodyPlace> aPlaces(std::size(aBodies));
    for (size_t i = 0; i < aPlaces.size(); ++i)
    {
        aPlaces[i].SetPlace(100.0f, 100.0f);
        aPlaces[i].SetShape(2.0f, aBodies[i].bOnFoot);
        index.Enter(nullptr, aPlaces[i].GetRecord(), SUnitFormPlayerIndex(static_cast<int>(i), 0, 0),
                    aBodies[i].nGridX, 0);
    }
    ASSERT_TRUE(index.IsUsable());
    // The units found around (100, 100) from grid cell (nGridX, 0), as a bit each.
    const auto reached = [&](int nGridX) {
        int nSeen = 0;
        index.VisitNear(100.0f, 100.0f, 10.0f, nGridX, 0,
                        [&](const CPlaceIndex::SItem& item) { nSeen |= 1 << item.key.m_nUnit; });
        return nSeen;
    };
    EXPECT_EQ(reached(WIDTH - 1), 0b10101);
    EXPECT_EQ(reached(WIDTH - 2), 0b10101);
    EXPECT_EQ(reached(WIDTH - 3), 0b10000);
    EXPECT_EQ(reached(0), 0b01010);
    EXPECT_EQ(reached(1), 0b01010);
    EXPECT_EQ(reached(WIDTH / 2), 0);
}

// Over a wide net, with bodies scattered over many of the index's tiles, off its rectangle and
// on the tiles' borders, moving and leaving: a search reaches exactly the units a reading of
// every body reaches, and tiles are made only where foot soldiers stand.
TEST(PlaceIndexAlone, ReachesOverAWideNetAsAReadingOfEveryBody)
{
    constexpr float EXTENT = 8000.0f;
    constexpr int GRID = 80;
    CPlaceIndex index;
    index.Build(0.0f, 0.0f, EXTENT, EXTENT, 24.0f, GRID, GRID);
    ASSERT_TRUE(index.IsUsable());
    EXPECT_EQ(index.GetFootTileCount(), 0);

    std::mt19937 random(11);
    const auto uniform = [&](float fLow, float fHigh) {
        return fLow + (fHigh - fLow) * static_cast<float>(random() % 100001u) / 100000.0f;
    };
    struct SBody
    {
        float x = 0.0f;
        float y = 0.0f;
        bool bOnFoot = true;
        int nGridX = 0;
        int nGridY = 0;
        bool bIn = false;
    };
    constexpr size_t BODIES = 400;
    std::vector<SBody> aBodies(BODIES);
    std::vector<CBodyPlace> aPlaces(BODIES);
    // A tile is eight buckets of 24 a side: its borders, the rectangle's edges and beyond.
    const float afEdges[] = {0.0f, 191.999f, 192.0f, 383.9f, 384.0f, -50.0f, EXTENT, EXTENT + 70.0f, 4032.0f};
    const auto place = [&](size_t i) {
        SBody& body = aBodies[i];
        const bool bEdge = random() % 4 == 0;
        body.x = bEdge ? afEdges[random() % std::size(afEdges)] : uniform(-100.0f, EXTENT + 100.0f);
        body.y = bEdge ? afEdges[random() % std::size(afEdges)] : uniform(-100.0f, EXTENT + 100.0f);
        // Most of the crowd stands in a few grid cells, so that searches find many.
        body.nGridX = static_cast<int>(random() % 4u);
        body.nGridY = static_cast<int>(random() % 4u);
        if (!body.bIn)
            body.bOnFoot = random() % 5 != 0;
        aPlaces[i].SetPlace(body.x, body.y);
        aPlaces[i].SetShape(3.0f, body.bOnFoot);
        // A unit in the index already takes its new grid cell.
        index.Enter(nullptr, aPlaces[i].GetRecord(), SUnitFormPlayerIndex(static_cast<int>(i), 0, 0), body.nGridX,
                    body.nGridY);
        body.bIn = true;
    };
    const auto expectReachedAsEveryBody = [&](const char* pszWhen) {
        for (int nSearch = 0; nSearch < 300; ++nSearch)
        {
            const bool bAtBody = nSearch % 2 == 0;
            const SBody& at = aBodies[random() % BODIES];
            const float x = bAtBody ? at.x + uniform(-5.0f, 5.0f) : uniform(-200.0f, EXTENT + 200.0f);
            const float y = bAtBody ? at.y + uniform(-5.0f, 5.0f) : uniform(-200.0f, EXTENT + 200.0f);
            const float fReach = uniform(0.0f, 130.0f);
            const int nGridX = static_cast<int>(random() % 5u);
            const int nGridY = static_cast<int>(random() % 5u);
            std::vector<int> anExpected;
            for (size_t i = 0; i < BODIES; ++i)
            {
                const SBody& body = aBodies[i];
                const float dx = body.x - x;
                const float dy = body.y - y;
                if (body.bIn && std::abs(body.nGridX - nGridX) <= 1 && std::abs(body.nGridY - nGridY) <= 1 &&
                    (!body.bOnFoot || dx * dx + dy * dy <= fReach * fReach))
                    anExpected.push_back(static_cast<int>(i));
            }
            std::vector<int> anFound;
            index.VisitNear(x, y, fReach, nGridX, nGridY,
                            [&](const CPlaceIndex::SItem& item) { anFound.push_back(item.key.m_nUnit); });
            std::sort(anFound.begin(), anFound.end());
            ASSERT_EQ(anFound, anExpected) << pszWhen << ", search " << nSearch << " at " << x << ", " << y;
        }
    };

    // All in one corner first: one tile.
    for (size_t i = 0; i < BODIES; ++i)
    {
        aBodies[i].bOnFoot = true;
        aPlaces[i].SetPlace(uniform(0.0f, 150.0f), uniform(0.0f, 150.0f));
        aPlaces[i].SetShape(3.0f, true);
        aBodies[i].x = aPlaces[i].Get().x;
        aBodies[i].y = aPlaces[i].Get().y;
        index.Enter(nullptr, aPlaces[i].GetRecord(), SUnitFormPlayerIndex(static_cast<int>(i), 0, 0), 1, 1);
        aBodies[i].nGridX = aBodies[i].nGridY = 1;
        aBodies[i].bIn = true;
    }
    EXPECT_EQ(index.GetFootTileCount(), 1);
    expectReachedAsEveryBody("in a corner");
    for (size_t i = 0; i < BODIES; ++i)
    {
        index.Leave(aPlaces[i].GetRecord());
        aBodies[i].bIn = false;
    }
    EXPECT_EQ(index.GetItemCount(), 0);

    for (size_t i = 0; i < BODIES; ++i)
        place(i);
    expectReachedAsEveryBody("scattered");
    // Some move far, some leave, some come back.
    for (int nRound = 0; nRound < 3; ++nRound)
    {
        for (size_t i = 0; i < BODIES; ++i)
        {
            if (random() % 3 == 0)
                place(i);
            else if (aBodies[i].bIn && random() % 7 == 0)
            {
                index.Leave(aPlaces[i].GetRecord());
                aBodies[i].bIn = false;
            }
            else if (!aBodies[i].bIn && random() % 2 == 0)
                place(i);
        }
        expectReachedAsEveryBody("moved");
    }
    // Far fewer tiles than the net holds: 42 x 42.
    EXPECT_LT(index.GetFootTileCount(), 42 * 42 / 2);
    EXPECT_GT(index.GetFootTileCount(), 100);
}

// A run of searches around one centre reads the units gathered for the run: for every place
// within the run's range, the same units in the same order as the search's own walk, with
// bodies moving, entering, leaving and changing footing between the searches.
TEST(PlaceIndexAlone, ARunsGatheredUnitsAreEachSearchsOwnInItsOrder)
{
    constexpr float EXTENT = 600.0f;
    CPlaceIndex index;
    index.Build(0.0f, 0.0f, EXTENT, EXTENT, 24.0f, 20, 20);
    ASSERT_TRUE(index.IsUsable());
    std::mt19937 random(5);
    const auto uniform = [&](float fLow, float fHigh) {
        return fLow + (fHigh - fLow) * static_cast<float>(random() % 100001u) / 100000.0f;
    };
    constexpr size_t BODIES = 300;
    std::vector<CBodyPlace> aPlaces(BODIES);
    std::vector<bool> abIn(BODIES, false);
    // A crowd round the centres, some off the rectangle's edge and on buckets' and tiles' borders.
    const float afEdges[] = {0.0f, -3.0f, 192.0f, 191.99f, 24.0f, 48.0f};
    const auto place = [&](size_t i) {
        const bool bEdge = random() % 5 == 0;
        aPlaces[i].SetPlace(bEdge ? afEdges[random() % std::size(afEdges)] : uniform(-20.0f, 240.0f),
                            bEdge ? afEdges[random() % std::size(afEdges)] : uniform(-20.0f, 240.0f));
        aPlaces[i].SetShape(uniform(1.0f, 6.0f), random() % 6 != 0);
        index.Enter(nullptr, aPlaces[i].GetRecord(), SUnitFormPlayerIndex(static_cast<int>(i), 0, 0),
                    static_cast<int>(random() % 4u), static_cast<int>(random() % 4u));
        abIn[i] = true;
    };
    for (size_t i = 0; i < BODIES; ++i)
        place(i);

    struct SRun
    {
        float x;
        float y;
        float fRange;
        float fReach;
    };
    // No range, a few steps, one reaching over tiles; at the rectangle's corner and off it.
    const SRun aRuns[] = {{100.0f, 100.0f, 0.0f, 12.0f}, {100.0f, 100.0f, 9.0f, 12.0f}, {190.0f, 10.0f, 30.0f, 20.5f},
                          {0.0f, 0.0f, 15.0f, 8.0f},     {-10.0f, 60.0f, 40.0f, 30.0f}, {47.9f, 24.1f, 100.0f, 3.0f}};
    int nGathered = 0;
    int nFound = 0;
    for (const SRun& run : aRuns)
        for (int nSearch = 0; nSearch < 400; ++nSearch)
        {
            // Now and then a write between two searches of the run.
            if (nSearch % 37 == 36)
            {
                const size_t i = random() % BODIES;
                if (abIn[i] && random() % 3 == 0)
                {
                    index.Leave(aPlaces[i].GetRecord());
                    abIn[i] = false;
                }
                else
                    place(i);
            }
            // Places on the range's rim, inside it and at the centre.
            const float fAngle = uniform(0.0f, 6.2831853f);
            const float fAt = nSearch % 4 == 0 ? run.fRange : uniform(0.0f, run.fRange);
            const float x = nSearch % 9 == 0 ? run.x : run.x + fAt * std::cos(fAngle);
            const float y = nSearch % 9 == 0 ? run.y : run.y + fAt * std::sin(fAngle);
            const float dx = x - run.x;
            const float dy = y - run.y;
            if (!(dx * dx + dy * dy <= run.fRange * run.fRange))
                continue;
            const int nGridX = nSearch % 50 < 25 ? 1 : 2;
            const int nGridY = 1;
            std::vector<int> anOwn;
            const auto own = [&](const CPlaceIndex::SItem& item) { anOwn.push_back(item.key.m_nUnit); };
            index.VisitFootNear(x, y, run.fReach, nGridX, nGridY, own);
            index.VisitMountedNear(nGridX, nGridY, own);
            const CPlaceIndex::SLocalKey key{nullptr, run.x, run.y, run.fRange, run.fReach, nGridX, nGridY};
            if (!index.UseLocalSet(key))
                continue;
            ++nGathered;
            std::vector<int> anLocal;
            const auto local = [&](const CPlaceIndex::SItem& item) { anLocal.push_back(item.key.m_nUnit); };
            index.VisitLocalFoot(x, y, run.fReach, local);
            index.VisitLocalMounted(local);
            ASSERT_EQ(anLocal, anOwn) << "run at " << run.x << ", " << run.y << ", search " << nSearch;
            nFound += static_cast<int>(anOwn.size());
        }
    // Most searches of a run read its gathered units, and they find crowds.
    EXPECT_GT(nGathered, 1500);
    EXPECT_GT(nFound, nGathered * 5);
    // A write lets the gathered units go: the next search walks the buckets again.
    const CPlaceIndex::SLocalKey key{nullptr, 100.0f, 100.0f, 9.0f, 12.0f, 1, 1};
    place(0);
    index.UseLocalSet(key);
    EXPECT_TRUE(index.UseLocalSet(key));
    aPlaces[0].SetPlace(101.0f, 101.0f);
    EXPECT_FALSE(index.IsLocalSetGathered());
    EXPECT_FALSE(index.UseLocalSet(key));
    EXPECT_TRUE(index.UseLocalSet(key));
    index.Leave(aPlaces[0].GetRecord());
    EXPECT_FALSE(index.IsLocalSetGathered());
}

// A tight crowd that keeps stepping over its buckets' and tiles' borders, changing footing,
// leaving and coming back, and an index built again under it: every search reaches exactly the
// units a reading of every body reaches, bucket row by row and column by column, as a run's
// gathering expects; a bucket its last soldier left is passed over, one he steps back into is read.
TEST(PlaceIndexAlone, ACrowdSteppingOverItsBucketsIsReachedAsAReadingOfEveryBody)
{
    constexpr float BUCKET = 24.0f;
    constexpr float EXTENT = 1000.0f;
    CPlaceIndex index;
    index.Build(0.0f, 0.0f, EXTENT, EXTENT, BUCKET, 8, 8);
    ASSERT_TRUE(index.IsUsable());
    std::mt19937 random(23);
    const auto uniform = [&](float fLow, float fHigh)
    { return fLow + (fHigh - fLow) * static_cast<float>(random() % 100001u) / 100000.0f; };
    constexpr size_t BODIES = 60;
    // Round a tile's corner (eight buckets of 24), a few soldiers a bucket.
    constexpr float CORNER = 192.0f;
    struct SBody
    {
        float x = CORNER;
        float y = CORNER;
        bool bOnFoot = true;
        bool bIn = false;
    };
    std::vector<SBody> aBodies(BODIES);
    std::vector<CBodyPlace> aPlaces(BODIES);
    const auto enter = [&](size_t i)
    {
        aPlaces[i].SetPlace(aBodies[i].x, aBodies[i].y);
        aPlaces[i].SetShape(2.0f, aBodies[i].bOnFoot);
        index.Enter(nullptr, aPlaces[i].GetRecord(), SUnitFormPlayerIndex(static_cast<int>(i), 0, 0), 1, 1);
        aBodies[i].bIn = true;
    };
    for (size_t i = 0; i < BODIES; ++i)
    {
        aBodies[i].x = CORNER + uniform(-40.0f, 40.0f);
        aBodies[i].y = CORNER + uniform(-40.0f, 40.0f);
        enter(i);
    }
    // As the index works a bucket out, by its inverse width.
    const auto bucketOf = [](float f) { return static_cast<int>(f * (1.0f / BUCKET)); };
    int nFound = 0;
    const auto expectReachedAsEveryBody = [&](int nRound)
    {
        for (int nSearch = 0; nSearch < 40; ++nSearch)
        {
            const float x = CORNER + uniform(-60.0f, 60.0f);
            const float y = CORNER + uniform(-60.0f, 60.0f);
            const float fReach = uniform(0.0f, 60.0f);
            std::vector<int> anExpected;
            for (size_t i = 0; i < BODIES; ++i)
            {
                const float dx = aBodies[i].x - x;
                const float dy = aBodies[i].y - y;
                if (aBodies[i].bIn && aBodies[i].bOnFoot && dx * dx + dy * dy <= fReach * fReach)
                    anExpected.push_back(static_cast<int>(i));
            }
            std::vector<int> anFound;
            std::vector<std::pair<int, int>> aBuckets;
            index.VisitFootNear(x, y, fReach, 1, 1,
                                [&](const CPlaceIndex::SItem& item)
                                {
                                    anFound.push_back(item.key.m_nUnit);
                                    aBuckets.emplace_back(bucketOf(item.y), bucketOf(item.x));
                                });
            ASSERT_TRUE(std::is_sorted(aBuckets.begin(), aBuckets.end()))
                << "round " << nRound << ", " << nSearch;
            std::sort(anFound.begin(), anFound.end());
            ASSERT_EQ(anFound, anExpected)
                << "round " << nRound << ", search " << nSearch << " at " << x << ", " << y;
            nFound += static_cast<int>(anFound.size());
        }
    };
    for (int nRound = 0; nRound < 60; ++nRound)
    {
        for (size_t i = 0; i < BODIES; ++i)
        {
            SBody& body = aBodies[i];
            const unsigned nWhat = random() % 20u;
            if (body.bIn && nWhat == 0)
            {
                index.Leave(aPlaces[i].GetRecord());
                body.bIn = false;
            }
            else if (!body.bIn)
                enter(i);
            else if (nWhat == 1)
            {
                body.bOnFoot = !body.bOnFoot;
                aPlaces[i].SetShape(2.0f, body.bOnFoot);
            }
            else
            {
                // A step, held round the corner.
                body.x = std::clamp(body.x + uniform(-9.0f, 9.0f), CORNER - 50.0f, CORNER + 50.0f);
                body.y = std::clamp(body.y + uniform(-9.0f, 9.0f), CORNER - 50.0f, CORNER + 50.0f);
                aPlaces[i].SetPlace(body.x, body.y);
            }
        }
        if (nRound == 30)
        {
            // Built again, the index holds no one until the crowd enters again.
            index.Build(0.0f, 0.0f, EXTENT, EXTENT, BUCKET, 8, 8);
            for (size_t i = 0; i < BODIES; ++i)
                aBodies[i].bIn = false;
            expectReachedAsEveryBody(nRound);
            for (size_t i = 0; i < BODIES; ++i)
                enter(i);
        }
        expectReachedAsEveryBody(nRound);
    }
    EXPECT_GT(nFound, 60 * 40 * 3);
}

// The reach a place test reads around its place is the one worked out afresh from the widest
// foot soldier and the test's inputs, whatever was asked before: each input changed alone, a
// wider soldier entering or growing, a rider, and the index built again over narrower ones.
TEST(PlaceIndexAlone, TheFootReachIsTheFreshOneAfterEveryChangeOfItsInputs)
{
    struct SStep
    {
        const char* szWhat;
        float fFighting;
        float fFactor;
        float fAllowance;
    };
    CPlaceIndex index;
    std::vector<CBodyPlace> aPlaces(4);
    const auto enter = [&](size_t i, float fRadius, bool bOnFoot) {
        aPlaces[i].SetPlace(100.0f + 10.0f * static_cast<float>(i), 100.0f);
        aPlaces[i].SetShape(fRadius, bOnFoot);
        index.Enter(nullptr, aPlaces[i].GetRecord(), SUnitFormPlayerIndex(static_cast<int>(i), 0, 0), 1, 1);
    };
    // What an index that never worked one out gives for a soldier as wide as the widest.
    const auto fresh = [&](const SStep& step) {
        CPlaceIndex other;
        other.Build(0.0f, 0.0f, 900.0f, 900.0f, 24.0f, 10, 10);
        CBodyPlace place;
        place.SetPlace(100.0f, 100.0f);
        place.SetShape(index.GetWidestFootRadius(), true);
        other.Enter(nullptr, place.GetRecord(), SUnitFormPlayerIndex(0, 0, 0), 1, 1);
        return other.GetFootReach(step.fFighting, step.fFactor, step.fAllowance);
    };
    const auto events = [&](int nStep) {
        switch (nStep)
        {
        case 0:
            index.Build(0.0f, 0.0f, 900.0f, 900.0f, 24.0f, 10, 10);
            enter(0, 2.0f, true);
            break;
        case 6:
            enter(1, 6.0f, false);
            break;
        case 7:
            aPlaces[0].SetShape(3.0f, true);
            break;
        case 8:
            enter(2, 4.0f, true);
            break;
        case 9:
        case 12:
            index.Build(0.0f, 0.0f, 900.0f, 900.0f, 24.0f, 10, 10);
            enter(3, 1.0f, true);
            break;
        default:
            break;
        }
    };
    const SStep aSteps[] = {
        {"first", 1.5f, 4.0f, 4.0f},
        {"asked again", 1.5f, 4.0f, 4.0f},
        {"fighting factor", 2.0f, 4.0f, 4.0f},
        {"mover's factor", 2.0f, 6.0f, 4.0f},
        {"allowance", 2.0f, 6.0f, 9.0f},
        {"back to the first", 1.5f, 4.0f, 4.0f},
        {"a rider entered", 1.5f, 4.0f, 4.0f},
        {"a soldier grown", 1.5f, 4.0f, 4.0f},
        {"a wider one entered", 1.5f, 4.0f, 4.0f},
        {"built again narrower", 1.5f, 4.0f, 4.0f},
        {"negative inputs", -1.5f, -4.0f, -4.0f},
        {"fighting factor below one", 0.5f, 4.0f, 4.0f},
        {"all nought first after a build", 0.0f, 0.0f, 0.0f},
    };
    float fLast = 0.0f;
    for (int nStep = 0; nStep < static_cast<int>(std::size(aSteps)); ++nStep)
    {
        const SStep& step = aSteps[nStep];
        events(nStep);
        const float fReach = index.GetFootReach(step.fFighting, step.fFactor, step.fAllowance);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(fReach), std::bit_cast<std::uint32_t>(fresh(step))) << step.szWhat;
        // Each step but the second and the rider's changes the answer, so a kept one would show.
        if (nStep != 1 && nStep != 6)
        {
            EXPECT_NE(fReach, fLast) << step.szWhat;
        }
        fLast = fReach;
    }
}
