// The core's questions about where units stand: the block test between two units, the place
// test of a moving unit, the obstacle records, the unit look-ups, the placement grid the step
// keeps, and the unit counters of the statistics.

#include "tests/support/NetFixtures.h"
#include "tests/support/BattleFixture.h"

#include "system/core/RuleHelpers.h"
#include "system/forces/combat/EnemyObject.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <cmath>

namespace
{
// Puts a regular net of 30 x 30 points, 10 apart, under the battle fixture. A position therefore
// maps to a net cell by dividing by 10: (100, 100) lies in cell (10, 10). The distances and cell
// numbers in the tests below rest on this spacing.
class CoreUnitQueries : public CBattleFixture
{
protected:
    void SetUp() override
    {
        CBattleFixture::SetUp();
        MakeRegularNet(m_net, 30, 30, 10.0f);
        Core().SetBattleNet(&m_net);
    }

    void TearDown() override
    {
        // The core holds only the address of m_net, so it is detached before the base class takes
        // the battle down.
        Core().SetBattleNet(nullptr);
        CBattleFixture::TearDown();
    }

    // A soldier of the form at (x, y); foot soldiers collide by their circle.
    CUnit* AddUnit(CForm* pForm, float x, float y, float fRadius, bool bOnFoot = true)
    {
        auto* pUnit = new CUnit();
        pUnit->m_Properties.m_fRadius = fRadius;
        // The squared radius is a field of its own and is not derived from the radius, so both
        // must be set together.
        pUnit->m_Properties.m_fRadiusSquared = fRadius * fRadius;
        pUnit->m_Properties.m_nFightKind = bOnFoot ? 1 : 0;
        pUnit->m_Properties.m_nHitPoints = 10;
        pForm->AddUnit(pUnit);
        pUnit->SetPosition(VECTOR(x, y, 0.0f));
        // The form is moved to the unit added last. Tests that depend on a form's distance from a
        // place therefore depend on the order in which its units were added.
        pForm->SetPosition(VECTOR(x, y, 0.0f));
        return pUnit;
    }

    C_Halo m_net;
};

TEST_F(CoreUnitQueries, FootUnitBlocksWithinItsWidenedCircle)
{
    CUnit* pMover = AddUnit(Form(0, 0), 100.0f, 100.0f, 5.0f);
    CUnit* pOther = AddUnit(Form(1, 0), 100.0f, 150.0f, 10.0f);
    int nColumn = 0, nRow = 0;
    // The blocker's own cell is passed as the cell of the tested place. The cell distance is then
    // 0, and only the circles decide the cases below.
    m_net.GetCellColRow(pOther->GetCell(), nColumn, nRow);
    // r = 10: it blocks while r^2 + r x factor + allowance > d^2.
    const struct
    {
        float fDistance;
        float fFactor;
        float fAllowance;
        bool bFighting;
        bool bBlocks;
    } cases[] = {
        {12.0f, 5.0f, 0.0f, false, true},   // 150 > 144
        {13.0f, 5.0f, 0.0f, false, false},  // 150 < 169
        {13.0f, 5.0f, 20.0f, false, true},  // 170 > 169
        {14.9f, 10.0f, 25.0f, false, true}, // (10 + 5)^2 > d^2: the two circles overlap
        {15.0f, 10.0f, 25.0f, false, false},
        {14.0f, 5.0f, 0.0f, true, true},    // fighting: r = 12, 144 + 60 > 196
        {15.0f, 5.0f, 0.0f, true, false},   // 204 < 225
    };
    // The mover's own radius enters only through the factor and the allowance. For a mover of
    // radius 5, 2 x 5 and 5^2 complete the square: 100 + 100 + 25 = 225 = 15^2. At exactly 15 the
    // comparison is 225 > 225, so touching circles do not block.
    for (const auto& c : cases)
    {
        Form(1, 0)->SetState(c.bFighting ? CForm::STATE_FIGHTING : CForm::STATE_STANDING);
        const VECTOR vPlace(100.0f + c.fDistance, 150.0f, 0.0f);
        CUnit* pBlocker = nullptr;
        float fDistance = -1.0f;
        const bool bFree = Core().TestUnitCollision(pMover, vPlace, pOther, &pBlocker, &fDistance, nColumn, nRow,
                                                    c.fAllowance, c.fFactor);
        EXPECT_EQ(bFree, !c.bBlocks) << c.fDistance << " factor " << c.fFactor;
        EXPECT_EQ(pBlocker, c.bBlocks ? pOther : nullptr) << c.fDistance;
        if (c.bBlocks)
        {
            EXPECT_FLOAT_EQ(fDistance, c.fDistance);
        }
    }
}

TEST_F(CoreUnitQueries, UnitsThatCannotBlock)
{
    CUnit* pMover = AddUnit(Form(0, 0), 100.0f, 100.0f, 5.0f);
    CUnit* pOther = AddUnit(Form(1, 0), 100.0f, 100.0f, 10.0f);
    const VECTOR vPlace(100.0f, 100.0f, 0.0f);
    int nColumn = 0, nRow = 0;
    m_net.GetCellColRow(pOther->GetCell(), nColumn, nRow);
    // Mover and blocker stand on the same spot throughout, so a free answer can come only from the
    // rule under test. The output pointers may be null.
    EXPECT_TRUE(Core().TestUnitCollision(pMover, vPlace, nullptr, nullptr, nullptr, nColumn, nRow, 0.0f, 5.0f));
    EXPECT_TRUE(Core().TestUnitCollision(pMover, vPlace, pMover, nullptr, nullptr, nColumn, nRow, 0.0f, 5.0f));
    // The other unit's cell more than four cells away from the place's cell.
    EXPECT_TRUE(Core().TestUnitCollision(pMover, vPlace, pOther, nullptr, nullptr, nColumn + 5, nRow, 0.0f, 5.0f));
    EXPECT_TRUE(Core().TestUnitCollision(pMover, vPlace, pOther, nullptr, nullptr, nColumn, nRow - 5, 0.0f, 5.0f));
    // Four cells apart is still near enough to block; the limit excludes only from five on.
    EXPECT_FALSE(Core().TestUnitCollision(pMover, vPlace, pOther, nullptr, nullptr, nColumn + 4, nRow, 0.0f, 5.0f));
    // The kill comes last, because the case above needs a living blocker to show that the cell
    // limit alone made the earlier answers free.
    pOther->Kill();
    EXPECT_TRUE(Core().TestUnitCollision(pMover, vPlace, pOther, nullptr, nullptr, nColumn, nRow, 0.0f, 5.0f));
}

TEST_F(CoreUnitQueries, MountedUnitBlocksByTheFootprintOfTheMoversClass)
{
    CUnit* pMover = AddUnit(Form(0, 0), 100.0f, 100.0f, 5.0f);
    CUnit* pHorse = AddUnit(Form(1, 0), 120.0f, 100.0f, 10.0f, false);
    pMover->SetFootprintClass(1);
    // A footprint from (110, 100) to (130, 100): the points whose distances add up to at most
    // 40^2 / 2 around it count as inside.
    pHorse->SetFootprint(1, SUnitFootprint{110.0f, 100.0f, 130.0f, 100.0f, 800.0f});
    int nColumn = 0, nRow = 0;
    m_net.GetCellColRow(pHorse->GetCell(), nColumn, nRow);
    const struct
    {
        VECTOR vFrom;
        VECTOR vPlace;
        bool bBlocks;
    } cases[] = {
        {VECTOR(100.0f, 100.0f, 0.0f), VECTOR(115.0f, 100.0f, 0.0f), true},  // stepping in
        {VECTOR(100.0f, 100.0f, 0.0f), VECTOR(95.0f, 100.0f, 0.0f), false},  // staying out
        {VECTOR(115.0f, 100.0f, 0.0f), VECTOR(118.0f, 100.0f, 0.0f), false}, // already inside
        {VECTOR(115.0f, 100.0f, 0.0f), VECTOR(90.0f, 100.0f, 0.0f), false},  // stepping out
    };
    for (const auto& c : cases)
    {
        // The start of the step is read from the mover's position, not passed in. Only a step from
        // outside the footprint to inside it blocks, so a unit that is already caught inside can
        // still move and get out.
        pMover->SetPosition(c.vFrom);
        CUnit* pBlocker = nullptr;
        float fDistance = -1.0f;
        EXPECT_EQ(Core().TestUnitCollision(pMover, c.vPlace, pHorse, &pBlocker, &fDistance, nColumn, nRow, 0.0f, 0.0f),
                  !c.bBlocks)
            << c.vFrom.x << " -> " << c.vPlace.x;
        if (c.bBlocks)
        {
            EXPECT_EQ(pBlocker, pHorse);
            // The reported distance runs from the tested place to the rider's position, not to the
            // footprint's edge: from (115, 100) to (120, 100) is 5.
            EXPECT_FLOAT_EQ(fDistance, 5.0f);
        }
    }
    // No footprint for the mover's class: nothing to block with.
    pMover->SetPosition(VECTOR(100.0f, 100.0f, 0.0f));
    // Only class 1 was given a footprint above. The step from 100 to 115 that blocked in the table
    // is free for class 0.
    pMover->SetFootprintClass(0);
    EXPECT_TRUE(Core().TestUnitCollision(pMover, VECTOR(115.0f, 100.0f, 0.0f), pHorse, nullptr, nullptr, nColumn, nRow,
                                         0.0f, 0.0f));
}

TEST_F(CoreUnitQueries, PlaceFreeAgainstACandidateFormsUnit)
{
    // A moving unit of radius 5 whose form does not fight, against an enemy foot unit of
    // radius 10: blocked closer than 15, free from 15 on.
    CUnit* pMover = AddUnit(Form(0, 0), 100.0f, 100.0f, 5.0f);
    CUnit* pOther = AddUnit(Form(1, 0), 110.0f, 100.0f, 10.0f);
    // The grid is brought up to date after both units have their positions and before the first
    // place is tested.
    Core().UpdatePlacementGrid();
    const struct
    {
        float fDistance;
        bool bFree;
    } cases[] = {{5.0f, false}, {14.9f, false}, {15.0f, true}, {20.0f, true}};
    for (const auto& c : cases)
    {
        CUnit* pBlocker = nullptr;
        float fDistance = 0.0f;
        // The mover itself stays at (100, 100); only the tested place changes. A distance of 5
        // asks about (105, 100).
        EXPECT_EQ(Core().IsPlaceFree(pMover, 110.0f - c.fDistance, 100.0f, &pBlocker, &fDistance), c.bFree)
            << c.fDistance;
        EXPECT_EQ(pBlocker, c.bFree ? nullptr : pOther);
    }

    // The tuning values count from the next test on (ini, console, the host's table): no form
    // is near enough to matter, then the blocker's cell is too far off.
    gpConstArray->SetIntByIndex(CORE_UNITOK_A_FORMKOZEPPONTTOL_ILYEN_TAVOLSAGIG_AKADALYOK_NEGYZET, 0);
    EXPECT_TRUE(Core().IsPlaceFree(pMover, 105.0f, 100.0f, nullptr, nullptr));
    gpConstArray->SetIntByIndex(CORE_UNITOK_A_FORMKOZEPPONTTOL_ILYEN_TAVOLSAGIG_AKADALYOK_NEGYZET, 640000);
    EXPECT_FALSE(Core().IsPlaceFree(pMover, 105.0f, 100.0f, nullptr, nullptr));
    // No cell distance is as small as -1, so even a unit in the very same cell counts as too far
    // off.
    gpConstArray->SetIntByIndex(CORE_UNITOK_NEM_LOGNAK_EGYMASBA_HA_TAVOLABB_VANNAK_HALOPONTOKBAN, -1);
    EXPECT_TRUE(Core().IsPlaceFree(pMover, 105.0f, 100.0f, nullptr, nullptr));

    // A unit-obstacle cell is closed whatever stands near it.
    SetCode(m_net, 9, 10, TEREPTIPUS_UNIT_AKADALY);
    // The limit of -1 is still in force, so no unit can block here and the refusal comes from the
    // cell alone. (90, 100) lies in cell (9, 10). Presetting the blocker shows that the call
    // itself writes the null, with -1 as the distance when there is no blocker.
    CUnit* pBlocker = pOther;
    float fDistance = 0.0f;
    EXPECT_FALSE(Core().IsPlaceFree(pMover, 90.0f, 100.0f, &pBlocker, &fDistance));
    EXPECT_EQ(pBlocker, nullptr);
    EXPECT_EQ(fDistance, -1.0f);
    EXPECT_FALSE(Core().IsPlaceFree(pMover, -500.0f, 100.0f, nullptr, nullptr));
}

TEST_F(CoreUnitQueries, FormsCountWhereverTheirPlayerListsThem)
{
    // The form answer finds the listing player at the indexes the form and its player give,
    // or by a search where either is off: an enemy and a fighting form of the own side block
    // the same in every case.
    CUnit* pMover = AddUnit(Form(0, 0), 100.0f, 100.0f, 5.0f);
    CUnit* pEnemy = AddUnit(Form(1, 0), 110.0f, 100.0f, 10.0f);
    CUnit* pComrade = AddUnit(Form(0, 1), 100.0f, 70.0f, 10.0f);
    Form(0, 1)->SetState(CForm::STATE_FIGHTING);
    Core().UpdatePlacementGrid();
    CForm* apForms[] = {Form(1, 0), Form(0, 1)};
    CUnit* apBlockers[] = {pEnemy, pComrade};
    // Each place lies 5 from its intended blocker and more than 26 from the other one. The blocker
    // reported is thus unambiguous.
    const VECTOR avPlaces[] = {VECTOR(105.0f, 100.0f, 0.0f), VECTOR(100.0f, 75.0f, 0.0f)};
    const struct
    {
        int nFormIndex;
        int nPlayerIndex;
    } cases[] = {{-2, -2}, {-1, -2}, {99, -2}, {-2, -1}, {-2, 7}, {99, 7}, {-1, -1}};
    for (int f = 0; f < 2; ++f)
    {
        CForm* pForm = apForms[f];
        CPlayer* pPlayer = pForm->GetPlayer();
        const int nFormIndex = pForm->GetIndex();
        const int nPlayerIndex = pPlayer->GetIndex();
        for (const auto& c : cases)
        {
            pForm->SetIndex(c.nFormIndex == -2 ? nFormIndex : c.nFormIndex);
            pPlayer->SetIndex(c.nPlayerIndex == -2 ? nPlayerIndex : c.nPlayerIndex);
            CUnit* pBlocker = nullptr;
            EXPECT_FALSE(Core().IsPlaceFree(pMover, avPlaces[f].x, avPlaces[f].y, &pBlocker, nullptr))
                << f << " " << c.nFormIndex << " " << c.nPlayerIndex;
            EXPECT_EQ(pBlocker, apBlockers[f]);
        }
        // The true indexes go back before the next form's turn, so that each round disturbs only
        // one form and its player.
        pForm->SetIndex(nFormIndex);
        pPlayer->SetIndex(nPlayerIndex);
    }
}

TEST_F(CoreUnitQueries, MoverNeverBlocksHisOwnPlace)
{
    // A fighting form counts for its own soldiers' tests; the mover stands on the place.
    CUnit* pMover = AddUnit(Form(0, 0), 100.0f, 100.0f, 5.0f);
    Form(0, 0)->SetState(CForm::STATE_FIGHTING);
    Core().UpdatePlacementGrid();
    // Preset to the mover, so that the null expected below proves the call cleared it.
    CUnit* pBlocker = pMover;
    EXPECT_TRUE(Core().IsPlaceFree(pMover, 100.0f, 100.0f, &pBlocker, nullptr));
    EXPECT_EQ(pBlocker, nullptr);
    // A comrade of the same form at his shoulder blocks the same place.
    CUnit* pComrade = AddUnit(Form(0, 0), 104.0f, 100.0f, 5.0f);
    Form(0, 0)->SetState(CForm::STATE_FIGHTING);
    Core().UpdatePlacementGrid();
    EXPECT_FALSE(Core().IsPlaceFree(pMover, 100.0f, 100.0f, &pBlocker, nullptr));
    EXPECT_EQ(pBlocker, pComrade);
}

TEST_F(CoreUnitQueries, OwnFormsBlockOnlyWhileTheyDoNotHoldStill)
{
    CUnit* pMover = AddUnit(Form(0, 0), 100.0f, 100.0f, 5.0f);
    AddUnit(Form(0, 1), 110.0f, 100.0f, 10.0f);
    Core().UpdatePlacementGrid();
    // The cases add up to one rule: a form of the own side blocks when it is fighting or has a
    // melee under way, unless it is also shooting. Moving alone does not make it block. The place
    // is 10 from the other soldier, inside the 15 at which circles of 5 and 10 touch, so distance
    // never decides.
    const struct
    {
        int nState;
        bool bFlag2;
        bool bFlag9;
        bool bFree;
    } cases[] = {
        {CForm::STATE_STANDING, false, false, true}, {CForm::STATE_STANDING, true, false, false},
        {CForm::STATE_MOVING, false, false, true},   {CForm::STATE_MOVING, true, false, false},
        {CForm::STATE_FIGHTING, false, false, false}, {CForm::STATE_FIGHTING, false, true, true},
        {CForm::STATE_STANDING, true, true, true},
    };
    for (const auto& c : cases)
    {
        // State and both flags are set in every round, because they stay on the form from one case
        // to the next.
        Form(0, 1)->SetState(c.nState);
        Form(0, 1)->SetFlag(CForm::FLAG_MELEE_UNDER_WAY, c.bFlag2);
        Form(0, 1)->SetFlag(CForm::FLAG_SHOOTING, c.bFlag9);
        EXPECT_EQ(Core().IsPlaceFree(pMover, 100.0f, 100.0f, nullptr, nullptr), c.bFree)
            << c.nState << " " << c.bFlag2 << " " << c.bFlag9;
    }
}

TEST_F(CoreUnitQueries, AMoverWithoutAFormHasNoOwnSideToPassOver)
{
    // A standing form lets its own side's soldiers through; a mover of no form is of no side,
    // so the same form blocks him.
    CUnit* pComrade = AddUnit(Form(0, 0), 100.0f, 130.0f, 5.0f);
    CUnit* pStanding = AddUnit(Form(0, 1), 110.0f, 100.0f, 10.0f);
    Core().UpdatePlacementGrid();
    // Built by hand, since AddUnit would put him in a form. He comes after the grid update and so
    // has no entry in the grid.
    CUnit loner;
    loner.m_Properties.m_fRadius = 5.0f;
    loner.m_Properties.m_fRadiusSquared = 25.0f;
    loner.m_Properties.m_nFightKind = 1;
    loner.m_Properties.m_nHitPoints = 10;
    loner.SetPosition(VECTOR(100.0f, 100.0f, 0.0f));
    // Both movers have radius 5 and ask about the same place, 5 from the standing soldier. Only
    // the missing form makes the difference between the two answers.
    EXPECT_TRUE(Core().IsPlaceFree(pComrade, 105.0f, 100.0f, nullptr, nullptr));
    CUnit* pBlocker = nullptr;
    EXPECT_FALSE(Core().IsPlaceFree(&loner, 105.0f, 100.0f, &pBlocker, nullptr));
    EXPECT_EQ(pBlocker, pStanding);
}

TEST_F(CoreUnitQueries, ObstacleRecordsKeepUnitsAtTheirDistance)
{
    CUnit* pUnit = AddUnit(Form(0, 0), 100.0f, 100.0f, 5.0f);
    CObstacleChecker& checker = *Core().GetObstacleChecker();
    EXPECT_TRUE(Core().IsClearOfObstacles(pUnit, 100.0f, 100.0f)); // unbuilt: nothing there
    // Grid cells of 3 x 3 net cells, 10 by 10 of them, cover the 30 x 30 net. Net cell 10 falls in
    // grid cell 10 / 3 = 3 on both axes, which gives the index 3 + 3 x 10 = 33 used below.
    checker.SetGrid(3, 3, 10, 10);
    // Net cell (10, 10) lies in grid cell (3, 3).
    checker.AddObstacle(3 + 3 * 10, SObstacleData{100.0f, 100.0f, 10.0f, 100.0f});
    EXPECT_FALSE(Core().IsClearOfObstacles(pUnit, 100.0f, 100.0f));
    // The obstacle's radius of 10 and the unit's 5 make 15: 14.9 is too close and 15.0 is clear,
    // the same open limit as between units.
    EXPECT_FALSE(Core().IsClearOfObstacles(pUnit, 114.9f, 100.0f));
    EXPECT_TRUE(Core().IsClearOfObstacles(pUnit, 115.0f, 100.0f));
    EXPECT_TRUE(Core().IsClearOfObstacles(pUnit, 60.0f, 60.0f)); // another grid cell
    // The place test asks the obstacle records as well. The mover is the only unit here, so
    // nothing but the record can close the place.
    EXPECT_FALSE(Core().IsPlaceFree(pUnit, 105.0f, 100.0f, nullptr, nullptr));

    // Round trip through the stream.
    CSLMemBuffer store(true, true);
    checker.Serialize(store);
    // Flushed before the bytes are taken, so that the reader gets everything written.
    store.Flush();
    CObstacleChecker loaded;
    CSLMemBuffer load(false, true);
    load.SetData(store.GetData(), store.GetLength());
    loaded.Serialize(load);
    AArray<SObstacleData> aFound;
    loaded.GetObstaclesAt(101.0f, 101.0f, aFound);
    ASSERT_EQ(aFound.GetCount(), 1);
    EXPECT_EQ(aFound[0], (SObstacleData{100.0f, 100.0f, 10.0f, 100.0f}));
}

TEST_F(CoreUnitQueries, ForgedObstacleCountFailsTheLoad)
{
    // The header is the valid one of a grid of 10 by 10 cells, so the load gets as far as the
    // record count. At four floats of 4 bytes a record, 2^28 records would be 2^32 bytes, a
    // product that wraps to 0 in 32 bits.
    CSLMemBuffer store(true, false);
    for (int n : {3, 3, 10, 10})
        store.PutInt(n);
    store.PutBool(true);
    store.PutInt(1);
    store.PutInt(0);
    store.PutUInt(0x10000000u); // far more records than bytes follow
    store.Flush();
    CObstacleChecker checker;
    CSLMemBuffer load(false, false);
    load.SetData(store.GetData(), store.GetLength());
    try
    {
        checker.Serialize(load);
        // FAIL returns from the test and throws nothing here, so the catch below sees only what
        // the load threw.
        FAIL() << "a forged count loaded";
    }
    catch (const CString& sText)
    {
        EXPECT_STREQ(sText.GetString(), "Unexpected exception in CObstacleChecker::Serialize");
    }
    // A failed load leaves no half-built grid behind.
    EXPECT_EQ(checker.GetCellCount(), 0);
}

TEST_F(CoreUnitQueries, RadiusAndLevelFactor)
{
    CUnit* pFoot = AddUnit(Form(0, 0), 100.0f, 100.0f, 10.0f);
    CUnit* pHorse = AddUnit(Form(1, 0), 200.0f, 100.0f, 10.0f, false);
    EXPECT_EQ(CCore::GetUnitRadius(nullptr, false), 0.0f);
    EXPECT_FLOAT_EQ(CCore::GetUnitRadius(pFoot, false), 10.0f);
    // The second argument asks for the squared radius. Widening comes before squaring: a fighting
    // foot unit gives 10 x 1.2 = 12 and 144, a mounted one 10 x 1.5 = 15 and 225.
    EXPECT_FLOAT_EQ(CCore::GetUnitRadius(pFoot, true), 100.0f);
    Form(0, 0)->SetState(CForm::STATE_FIGHTING);
    Form(1, 0)->SetState(CForm::STATE_FIGHTING);
    EXPECT_FLOAT_EQ(CCore::GetUnitRadius(pFoot, false), 12.0f);
    EXPECT_FLOAT_EQ(CCore::GetUnitRadius(pFoot, true), 144.0f);
    EXPECT_FLOAT_EQ(CCore::GetUnitRadius(pHorse, false), 15.0f);
    EXPECT_FLOAT_EQ(CCore::GetUnitRadius(pHorse, true), 225.0f);

    pFoot->m_Properties.m_fRankFactor4 = 1.25f;
    pFoot->m_Properties.m_fRankFactor10 = 1.5f;
    const struct
    {
        UINT nLevel;
        // Each factor holds from its level upwards until the next takes over: below 4 it is 1,
        // from 4 to 9 m_fRankFactor4, from 10 on m_fRankFactor10. The cases sit on both sides of
        // each limit.
        float fFactor;
    } cases[] = {{0, 1.0f}, {3, 1.0f}, {4, 1.25f}, {9, 1.25f}, {10, 1.5f}, {12, 1.5f}};
    for (const auto& c : cases)
    {
        pFoot->m_Properties.m_nRank = c.nLevel;
        EXPECT_EQ(GetUnitLevelFactor(pFoot), c.fFactor) << c.nLevel;
    }
    // Without a unit the factor is 1, which changes nothing in a product.
    EXPECT_EQ(GetUnitLevelFactor(nullptr), 1.0f);
}

TEST_F(CoreUnitQueries, UnitLookUps)
{
    CUnit* pFirst = AddUnit(Form(1, 2), 100.0f, 100.0f, 5.0f);
    CUnit* pSecond = AddUnit(Form(1, 2), 100.0f, 100.0f, 5.0f);
    // The index names the unit first, then its form, then the player: unit 1 of form 2 of player
    // 1.
    EXPECT_EQ(Core().GetUnitByIndex(SUnitFormPlayerIndex(1, 2, 1)), pSecond);
    EXPECT_EQ(Core().GetUnitByIndex(SUnitFormPlayerIndex(2, 2, 1)), nullptr);
    EXPECT_EQ(Core().GetUnitByIndex(SUnitFormPlayerIndex(-1, 2, 1)), nullptr);
    EXPECT_EQ(Core().GetUnitByIndex(SUnitFormPlayerIndex(0, -1, 1)), nullptr);
    // A unit index past the end gives null, as does a negative unit or form index, but a player
    // who does not exist throws. Callers with an unchecked player index need the Find variants.
    EXPECT_THROW(Core().GetUnitByIndex(SUnitFormPlayerIndex(0, 2, 9)), std::out_of_range);
    // The finding look-ups answer the same, and none where those throw.
    EXPECT_EQ(Core().FindUnitByIndex(SUnitFormPlayerIndex(1, 2, 1)), pSecond);
    EXPECT_EQ(Core().FindUnitByIndex(SUnitFormPlayerIndex(2, 2, 1)), nullptr);
    EXPECT_EQ(Core().FindUnitByIndex(SUnitFormPlayerIndex(0, 2, 9)), nullptr);
    EXPECT_EQ(Core().FindFormByIndex(SFormPlayerIndex(2, 1)), pSecond->GetForm());
    EXPECT_EQ(Core().FindFormByIndex(SFormPlayerIndex(2, 9)), nullptr);
    AArray<SUnitFormPlayerIndex> aIndexes;
    aIndexes.Add(SUnitFormPlayerIndex(0, 2, 1));
    // Player 0's form 0 has no units. The miss stays in the result as a null, so results and
    // indexes keep the same positions.
    aIndexes.Add(SUnitFormPlayerIndex(0, 0, 0));
    const AArray<CUnit*> aUnits = Core().GetUnitsByIndex(aIndexes);
    ASSERT_EQ(aUnits.GetCount(), 2);
    EXPECT_EQ(aUnits[0], pFirst);
    EXPECT_EQ(aUnits[1], nullptr);

    // The attackable unit on a cell: the first living one in player, form and unit order.
    EXPECT_EQ(Core().FindAttackableUnitAt(101.0f, 101.0f), pFirst);
    pFirst->Kill();
    EXPECT_EQ(Core().FindAttackableUnitAt(101.0f, 101.0f), pSecond);
    EXPECT_EQ(Core().FindAttackableUnitAt(150.0f, 150.0f), nullptr);
    EXPECT_EQ(Core().FindAttackableUnitAt(-10.0f, 0.0f), nullptr);
}

TEST_F(CoreUnitQueries, EnemyObjectsByActorAndPlacementsByIndex)
{
    // Actors are told apart by address alone, so any object will do as one.
    int nActor = 0;
    auto* pObject = new CEnemyObject("Tower-0");
    pObject->SetSourceObject(&nActor);
    ASSERT_TRUE(Core().AddEnemyObject(pObject));
    EXPECT_EQ(Core().FindEnemyObjectByActor(&nActor), pObject);
    EXPECT_EQ(Core().FindEnemyObjectByActor(nullptr), nullptr);
    EXPECT_EQ(Core().FindEnemyObjectByActor(this), nullptr);

    // The entry stored second comes out at index 0, so the index does not follow the order of
    // insertion. With two entries, index 2 is the first one past the end.
    Core().SetPlacement(VECTOR(5.0f, 1.0f, 0.0f), 3, 4);
    Core().SetPlacement(VECTOR(2.0f, 9.0f, 0.0f), 1, 2);
    VECTOR vPosition;
    int nA = 0, nB = 0;
    ASSERT_TRUE(Core().GetPlacement(0, vPosition, nA, nB)); // key order
    EXPECT_EQ(vPosition, VECTOR(2.0f, 9.0f, 0.0f));
    EXPECT_EQ(nA, 1);
    EXPECT_EQ(nB, 2);
    EXPECT_FALSE(Core().GetPlacement(2, vPosition, nA, nB));
    EXPECT_FALSE(Core().GetPlacement(-1, vPosition, nA, nB));
}

TEST_F(CoreUnitQueries, StatisticsCountFallenAndLivingUnits)
{
    Core().SetLocalPlayerIndex(0);
    AddUnit(Form(0, 0), 100.0f, 100.0f, 5.0f);
    AddUnit(Form(0, 0), 100.0f, 100.0f, 5.0f)->Kill();
    AddUnit(Form(1, 1), 100.0f, 100.0f, 5.0f)->Kill();
    Core().ResetStatistics();
    Core().CollectStatistics();
    const int* pCounters = Core().GetStatistics();
    // Player 0 is the local player, so 3 and 4 count the own units, one fallen and one living.
    // Counters 8 and 9 are the enemy's fallen and living: his only unit was killed.
    EXPECT_EQ(pCounters[3], 1);
    EXPECT_EQ(pCounters[4], 1);
    EXPECT_EQ(pCounters[8], 1);
    EXPECT_EQ(pCounters[9], 0);
}

// The placement grid of the step.
TEST_F(CoreUnitQueries, GridCellsAndNeighbourLists)
{
    C_Halo small;
    MakeRegularNet(small, 10, 7, 10.0f);
    // Build takes no size and works from the core's net, so the small net must be in place first.
    // At 3 net cells per grid cell, rounded up, 10 x 7 gives 4 x 3.
    Core().SetBattleNet(&small);
    CPlacementChecker grid;
    grid.Build();
    EXPECT_EQ(grid.GetGridWidth(), 4);
    EXPECT_EQ(grid.GetGridHeight(), 3);

    CUnit* pCorner = AddUnit(Form(0, 0), 0.0f, 0.0f, 5.0f);
    CUnit* pMiddle = AddUnit(Form(0, 1), 40.0f, 40.0f, 5.0f);
    grid.AddUnit(pCorner);
    grid.AddUnit(pMiddle);
    // A unit is entered in the list of its own grid cell and of each cell around it that exists.
    // The corner unit in cell (0, 0) reaches 4 lists. The other stands in net cell (4, 4), grid
    // cell (1, 1), and reaches all 9.
    int nCornerLists = 0, nMiddleLists = 0;
    for (int i = 0; i < 12; ++i)
    {
        nCornerLists += grid.GetNeighbourList(i)->Contains(pCorner);
        nMiddleLists += grid.GetNeighbourList(i)->Contains(pMiddle);
    }
    EXPECT_EQ(nCornerLists, 4);
    EXPECT_EQ(nMiddleLists, 9);
    AArray<CUnit*> aNear;
    grid.GetNeighbours(pMiddle, aNear);
    EXPECT_TRUE(aNear.Contains(pMiddle));
    EXPECT_TRUE(aNear.Contains(pCorner));

    // Within its block of 3 x 3 cells nothing changes; a dead unit leaves.
    pMiddle->SetPosition(VECTOR(50.0f, 50.0f, 0.0f));
    grid.UpdateUnit(pMiddle);
    EXPECT_EQ(grid.GetEntryIndex(pMiddle), 1 + 1 * 4);
    // Death alone does not touch the grid; the entry goes at the next UpdateUnit, which also
    // clears it from the neighbour lists.
    pMiddle->Kill();
    grid.UpdateUnit(pMiddle);
    EXPECT_EQ(grid.GetEntryIndex(pMiddle), -1);
    grid.GetNeighbours(pCorner, aNear);
    EXPECT_FALSE(aNear.Contains(pMiddle));
    // The small net is a local, so the core goes back to the fixture's net before it is destroyed.
    Core().SetBattleNet(&m_net);
}

TEST_F(CoreUnitQueries, StepDropsUnitsOfRoutedFormsAndTheGridRoundTrips)
{
    CUnit* pA = AddUnit(Form(0, 0), 100.0f, 100.0f, 5.0f);
    CUnit* pB = AddUnit(Form(1, 1), 120.0f, 100.0f, 5.0f);
    CUnit* pC = AddUnit(Form(1, 1), 200.0f, 250.0f, 5.0f);
    Core().UpdatePlacementGrid();
    CPlacementChecker& grid = *Core().GetPlacementChecker();
    EXPECT_EQ(grid.GetEntryCount(), 3);

    CSLMemBuffer store(true, true);
    grid.Serialize(store);
    store.Flush();
    CPlacementChecker loaded;
    CSLMemBuffer load(false, true);
    load.SetData(store.GetData(), store.GetLength());
    loaded.Serialize(load);
    // The stream names units by index, and loading looks them up in the core. The loaded grid
    // therefore holds the very same unit pointers and can be asked about them.
    for (CUnit* pUnit : {pA, pB, pC})
        EXPECT_EQ(loaded.GetEntryIndex(pUnit), grid.GetEntryIndex(pUnit));
    AArray<CUnit*> aBefore, aAfter;
    grid.GetNeighbours(pA, aBefore);
    loaded.GetNeighbours(pA, aAfter);
    EXPECT_EQ(aAfter.GetCount(), aBefore.GetCount());

    Form(1, 1)->SetState(CForm::STATE_ROUTED);
    Core().UpdatePlacementGrid();
    // Both units of the routed form leave at the update, though they are still alive; only the
    // unit of form (0, 0) remains.
    EXPECT_EQ(grid.GetEntryCount(), 1);
    EXPECT_EQ(grid.GetEntryIndex(pB), -1);

    // A record naming a unit that is not there fails the load with the grid's text.
    for (const SUnitFormPlayerIndex& missing : {SUnitFormPlayerIndex(7, 0, 0), SUnitFormPlayerIndex(0, 0, 9)})
    {
        CSLMemBuffer forged(true, false);
        for (int n : {3, 3, 1, 1})
            forged.PutInt(n);
        forged.PutBool(true);
        forged.PutInt(1);
        forged.PutInt(1);
        // A copy is needed, because the loop variable is const and Serialize, which also reads, is
        // called on an object it may change.
        SUnitFormPlayerIndex index = missing;
        index.Serialize(forged);
        forged.Flush();
        CSLMemBuffer read(false, false);
        read.SetData(forged.GetData(), forged.GetLength());
        CPlacementChecker target;
        try
        {
            target.Serialize(read);
            // ADD_FAILURE records the failure and goes on, unlike FAIL, so the second case still
            // runs.
            ADD_FAILURE() << "a missing unit loaded";
        }
        catch (const CString& sText)
        {
            EXPECT_STREQ(sText.GetString(), "Unexpected exception in CPlacementChecker::Serialize");
        }
    }
}
} // namespace
