// Morale, combat morale, charge pressure, the rout and the speed hooks of a form.

#include "tests/forces/forms/FormTestSupport.h"

#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Geometry.h"

#include <algorithm>
#include <cmath>

namespace
{
// Checks how a form's morale, vigour and speed respond to losses, chargers, tiredness, a nearby
// enemy and the slope of the ground. The tests put a troop on the fixture's net, write the inputs
// straight into its members, call one update or speed method and compare the result with a value
// worked out by hand or, for slopes, by the same arithmetic. The speed methods change the speed
// the form already has, so it is set again before each call.
class FormMoraleTest : public FormBattleTest
{
};

TEST_F(FormMoraleTest, CombatMoraleWeighsMeleeLossesAgainstTheDamageDealt)
{
    // Damage in the tally beyond the base counts as melee loss, and the counter is the damage
    // dealt in return. Each row leaves a ceiling of 100, so a percentage of the ceiling is also a
    // number of points. The counters are cleared just in the rows where morale is lost.
    struct
    {
        int nTally;
        int nBase;
        int nCounter;
        int nMoraleAfter;
        bool bCountersCleared;
    } cases[] = {
        {90, 0, 0, 80, true},     // 90 x 1/3 = 30, capped at 20 percent of the ceiling
        {30, 0, 0, 90, true},     // 30 x 1/3 = 10 percent
        {100, 100, 0, 100, false}, // only missile damage: nothing, the counters keep counting
        {50, 0, 50, 100, false},  // as much dealt as received
        {60, 0, 20, 99, true},    // 60 / 20 x 1/3 = 1 percent
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nTally);
        // A new troop for each row keeps the counters of one case out of the next, since some rows
        // leave them standing.
        CForm* pForm = MakeTroop(PlayerA(), 2);
        SetMorale(*pForm, 100, 100);
        pForm->m_nLossTally = c.nTally;
        pForm->m_nLossBase = c.nBase;
        pForm->m_nLossCounter = c.nCounter;
        pForm->ApplyCombatMorale();
        EXPECT_EQ(pForm->GetMorale(), c.nMoraleAfter);
        EXPECT_EQ(pForm->m_nLossTally, c.bCountersCleared ? 0 : c.nTally);
        EXPECT_EQ(pForm->m_nLossCounter, c.bCountersCleared ? 0 : c.nCounter);
    }
}

TEST_F(FormMoraleTest, ChargersWeighInFullAndAtThirtyPercentAndGiveItBackWhenTheyLeave)
{
    CForm* pForm = MakeTroop(PlayerA(), 2, 100.0f, 100.0f);
    SetMorale(*pForm, 500, 500);
    // With this at 1000 both chargers are taken into account, the first 200 away and the second
    // 300.
    pForm->m_nShootParam = 1000;
    CForm* pFirst = MakeTroop(PlayerB(), 2, 300.0f, 100.0f);
    CForm* pSecond = MakeTroop(PlayerB(), 2, 100.0f, 400.0f);
    for (CForm* pCharger : {pFirst, pSecond})
    {
        SRohamozoInfo charger;
        charger.m_Charger = MakeFormPlayerIndex(pCharger);
        charger.m_nValue = pCharger == pFirst ? 50 : 40;
        pForm->m_aChargers.Add(charger);
    }
    pForm->UpdateMorale();
    // The charger worth 50 counts in full and the one worth 40 at thirty percent: 50 + 12 = 62.
    // Morale falls by the same amount, to 438.
    EXPECT_EQ(pForm->m_nChargePressure, 62);
    EXPECT_EQ(pForm->GetMorale(), 500 - 62);
    EXPECT_TRUE(pForm->m_aChargers[0].m_bCounted);
    EXPECT_TRUE(pForm->m_aChargers[1].m_bCounted);
    // Both leave the reach: the pressure falls and the morale comes back.
    pFirst->SetPosition(VECTOR(980.0f, 980.0f, 0.0f));
    pSecond->SetPosition(VECTOR(980.0f, 970.0f, 0.0f));
    pForm->m_nShootParam = 200;
    // The update hands back the difference between the old pressure and the new: 62 falls to 0 and
    // 438 rises to 500. The entries stay in the list and only lose their counted mark, so they can
    // still be read by index.
    pForm->UpdateMorale();
    EXPECT_EQ(pForm->m_nChargePressure, 0);
    EXPECT_FALSE(pForm->m_aChargers[0].m_bCounted);
    EXPECT_EQ(pForm->GetMorale(), 500);
}

TEST_F(FormMoraleTest, MoraleAtZeroRoutsOnceAndCountsTheRoutedSoldiers)
{
    CForm* pForm = MakeTroop(PlayerA(), 3);
    // One of the three is dead before the rout, so the player's routed count below must rise by
    // two, the living soldiers only.
    pForm->GetUnit(2)->Kill();
    SetMorale(*pForm, 10, 100);
    pForm->AddMorale(5, true);
    EXPECT_EQ(pForm->GetMorale(), 15);
    pForm->AddMorale(1000, true);
    EXPECT_EQ(pForm->GetMorale(), 100) << "capped at the ceiling";
    // A loss of 150 percent goes past zero; morale stops at 0, and reaching it is what starts the
    // rout.
    pForm->AddMoralePercent(-150);
    EXPECT_EQ(pForm->GetState(), CForm::STATE_ROUTED);
    EXPECT_EQ(pForm->GetMorale(), 0);
    EXPECT_EQ(pForm->GetOutcome(), 2);
    EXPECT_TRUE(pForm->GetFlag(CForm::FLAG_RUN));
    EXPECT_FALSE(pForm->GetFlag(CForm::FLAG_MAY_FIGHT_BACK));
    EXPECT_EQ(PlayerA()->GetRoutedCount(FOOT_TYPE), 2);
    // A second rout only sets the morale to 0 again.
    pForm->AddMorale(-10, false);
    EXPECT_EQ(PlayerA()->GetRoutedCount(FOOT_TYPE), 2);
    EXPECT_EQ(pForm->GetMorale(), 0);
}

TEST_F(FormMoraleTest, ARoutDoesNotSpreadWhileTheLossForOthersIsZero)
{
    CForm* pRouting = MakeTroop(PlayerA(), 2);
    CForm* pOther = MakeTroop(PlayerA(), 2);
    // With a single point of morale left, even the smallest loss passed on by the other form's
    // rout would rout this one too.
    SetMorale(*pOther, 1, 100);
    pRouting->Rout();
    EXPECT_EQ(pOther->GetState(), CForm::STATE_STANDING);
    EXPECT_EQ(pOther->GetMorale(), 1);
}

TEST_F(FormMoraleTest, VigourRecoversWhileIdleAndIsLostWhileFighting)
{
    CForm* pForm = MakeTroop(PlayerA(), 2);
    SetVigour(*pForm, 50, 200);
    // Each UpdateVigour adds the step of 600, so the time goes 4000, 4600, 5200, and recovery
    // comes only with the second call. It brings 5 percent of 200, which is 10 points, and starts
    // the time again from 0.
    pForm->m_nStateTime = 4000;
    Step(600);
    pForm->UpdateVigour(); // 4600: not yet
    EXPECT_EQ(pForm->GetVigour(), 50);
    pForm->UpdateVigour(); // 5200: 5 percent of 200
    EXPECT_EQ(pForm->GetVigour(), 60);
    EXPECT_EQ(pForm->m_nStateTime, 0u);

    pForm->SetState(CForm::STATE_FIGHTING);
    // Set after the change of state, so the time counted does not depend on what SetState does
    // with it. The next update brings it to 10100, and fighting costs 5 points.
    pForm->m_nStateTime = 9500;
    pForm->UpdateVigour();
    EXPECT_EQ(pForm->GetVigour(), 55);
    // Vigour stays within 0 and its ceiling.
    pForm->AddVigour(-1000);
    EXPECT_EQ(pForm->GetVigour(), 0);
    pForm->AddVigour(1000);
    EXPECT_EQ(pForm->GetVigour(), 200);
    pForm->RaiseMaxVigourPercent(50);
    EXPECT_EQ(pForm->GetMaxVigour(), 300);
    // One percent of the ceiling is kept as a value of its own and has to follow the ceiling from
    // 200 to 300.
    EXPECT_FLOAT_EQ(pForm->m_fVigourPercentUnit, 3.0f);
}

TEST_F(FormMoraleTest, ChargeSpeedTriplesCloseToAStandingEnemyAndStopsBeyond600)
{
    struct
    {
        float fDistance;
        // The factor is 1 + 2 x 200 / distance, held to 3 at most: 150 would give about 3.67 and
        // is cut to 3, 400 gives 2, and 600 about 1.67. Beyond 600 the speed stays as it is.
        float fFactor;
    } cases[] = {{150.0f, 3.0f}, {400.0f, 2.0f}, {600.0f, 2.0f * 200.0f / 600.0f + 1.0f}, {601.0f, 1.0f}};
    // Cells one unit apart, so that 600 and 601 fall in different cells.
    MakeRegularNet(m_net, 720, 20, 1.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fDistance);
        CForm* pForm = MakeTroop(PlayerA(), 2, 10.0f, 10.0f);
        CForm* pEnemy = MakeTroop(PlayerB(), 2, 10.0f + c.fDistance, 10.0f);
        pForm->SetEnemy(new CFormEnemy(pEnemy));
        pForm->SetState(CForm::STATE_MOVING);
        pForm->SetSpeed(20.0f);
        pForm->ApplyChargeSpeed(50.0f);
        EXPECT_FLOAT_EQ(pForm->GetSpeed(), 20.0f * c.fFactor);
    }
    // Not while the enemy moves too, nor in another formation than the closed block.
    CForm* pForm = MakeTroop(PlayerA(), 2, 10.0f, 10.0f);
    // At 150 a standing enemy would triple the speed, so the unchanged 20 comes from the enemy's
    // moving and not from the distance.
    CForm* pEnemy = MakeTroop(PlayerB(), 2, 160.0f, 10.0f);
    pForm->SetEnemy(new CFormEnemy(pEnemy));
    pForm->SetState(CForm::STATE_MOVING);
    pEnemy->SetState(CForm::STATE_MOVING);
    pForm->SetSpeed(20.0f);
    pForm->ApplyChargeSpeed(50.0f);
    EXPECT_FLOAT_EQ(pForm->GetSpeed(), 20.0f);
}

TEST_F(FormMoraleTest, FatigueSlowsByThreePercentPerTenPercentOfVigourLost)
{
    CForm* pForm = MakeTroop(PlayerA(), 2);
    struct
    {
        int nVigour;
        // Only whole tens of lost vigour count: at 45 percent, 55 are lost, which makes five steps
        // of 3 percent and a factor of 0.85.
        float fFactor;
    } cases[] = {{100, 1.0f}, {45, 0.85f}, {0, 0.7f}};
    for (const auto& c : cases)
    {
        SetVigour(*pForm, c.nVigour, 100);
        pForm->SetSpeed(40.0f);
        pForm->ApplyFatigueSpeed();
        EXPECT_FLOAT_EQ(pForm->GetSpeed(), 40.0f * c.fFactor) << c.nVigour;
    }
    // A routed form keeps its speed.
    pForm->Rout();
    pForm->SetSpeed(40.0f);
    pForm->ApplyFatigueSpeed();
    EXPECT_FLOAT_EQ(pForm->GetSpeed(), 40.0f);
}

// The slope of the step ahead on hills, against the plain heights of the net: the step ends on
// the target when the target is within it, and otherwise one step's travel along the heading.
// Asked with the form's kept heights current, with a target set after the last snap to the
// ground, and again after a reported write of the ground under both points.
TEST_F(FormMoraleTest, SlopeSpeedTakesTheNetsHeightsAtTheFormAndAtTheEndOfItsStep)
{
    MakeRegularNet(m_net, 100, 100, 10.0f, [](int c, int r) { return static_cast<short>((c * 3 + r * 2) % 11 - 5); });
    // Raises the cells by unequal amounts, from 1 to 55, because an equal rise would leave every
    // slope as it was. The change is reported after all heights are written, so that heights kept
    // from before are not used again. Calling it with -1 takes back exactly what 1 added.
    const auto Raise = [this](int nSign) {
        for (int i = 0; i < m_net.GetCellCount(); ++i)
            m_net.GetCells()[i].height = static_cast<short>(m_net.GetCells()[i].height + nSign * (i % 7 * 9 + 1));
        m_net.NoteGroundChanged();
    };
    struct
    {
        VECTOR vAt;
        VECTOR vDirection;
        VECTOR vTarget;
        bool bTargetSnapped;
    } cases[] = {
        {VECTOR(203.5f, 311.25f, 0.0f), VECTOR(0.6f, 0.8f, 0.0f), VECTOR(600.0f, 800.0f, 0.0f), true},
        {VECTOR(455.5f, 120.75f, 0.0f), VECTOR(1.0f, 0.0f, 0.0f), VECTOR(459.0f, 126.5f, 0.0f), true},
        {VECTOR(455.5f, 120.75f, 0.0f), VECTOR(1.0f, 0.0f, 0.0f), VECTOR(452.25f, 113.5f, 0.0f), false},
        {VECTOR(612.0f, 377.0f, 0.0f), VECTOR(0.0f, -1.0f, 0.0f), VECTOR(612.0f, 100.0f, 0.0f), false},
    };
    const CConstArray& k = *gpConstArray;
    const float fStepFactor = k.GetFloat(FORM_LASSULAS_GYORSULAS_45_FOKOS_LEJTON_SZAZALEK);
    const float fMinSlope = k.GetFloat(FORM_MINIMALIS_MEREDEKSEG_A_SEBESSEG_BEFOLYASOLASAHOZ);
    for (const auto& c : cases)
    {
        CForm* pForm = MakeTroop(PlayerA(), 2, c.vAt.x, c.vAt.y);
        pForm->SetDirection(c.vDirection);
        pForm->SetTargetPosition(c.vTarget);
        // Placing the form where it already is snaps it to the ground again, now with the target
        // known. Without this the target is newer than the last snap.
        if (c.bTargetSnapped)
            pForm->SetPosition(c.vAt);
        const CUnit* pRep = pForm->GetRepresentativeUnit();
        ASSERT_NE(pRep, nullptr);
        for (const bool bWritten : {false, true})
        {
            SCOPED_TRACE(testing::Message() << c.vAt.x << ", " << c.vAt.y << (bWritten ? ", written" : ""));
            if (bWritten)
                Raise(1);
            const float fTravel = 500.0f * 20.0f * 0.001f;
            const VECTOR vAt = pForm->GetPosition();
            VECTOR vAhead = c.vDirection;
            vAhead *= fTravel;
            VECTOR vThere = vAt + vAhead;
            const float tx = c.vTarget.x - vAt.x;
            const float ty = c.vTarget.y - vAt.y;
            if (FastSqrt(tx * tx + ty * ty) <= fTravel)
                vThere = c.vTarget;
            const float dx = vThere.x - vAt.x;
            const float dy = vThere.y - vAt.y;
            // Height here minus height there, so the slope is positive when the ground falls away
            // ahead. The factors below are compared exactly, so the order of the arithmetic
            // matters.
            const float fSlope = (m_net.GetHeight(vAt.x, vAt.y) - m_net.GetHeight(vThere.x, vThere.y)) /
                                 std::sqrt(dx * dx + dy * dy);
            // A flatter step would not be expected to change the speed, and the factor worked out
            // below would no longer be the right one to compare with.
            ASSERT_GE(std::fabs(fSlope), fMinSlope);
            const float fFactor = std::clamp(1.0f + fStepFactor * fSlope, pRep->m_Properties.m_fMinSlopeFactor,
                                             pRep->m_Properties.m_fMaxSlopeFactor);
            pForm->m_fSlopeFactor = 1.0f;
            pForm->SetSpeed(20.0f);
            pForm->ApplySlopeSpeed(500.0f);
            EXPECT_EQ(pForm->m_fSlopeFactor, fFactor);
            EXPECT_EQ(pForm->GetSpeed(), 20.0f * fFactor);
        }
        // Restores the heights for the next row, which has to begin on the original ground.
        Raise(-1);
    }
}

TEST_F(FormMoraleTest, BreakingCampOnlyFromCamping)
{
    CForm* pForm = MakeTroop(PlayerA(), 2);
    // A new troop stands, so there is no camp to break and the call reports false.
    EXPECT_FALSE(pForm->BreakCamp());
    pForm->SetState(CForm::STATE_CAMPING);
    EXPECT_TRUE(pForm->BreakCamp());
    EXPECT_EQ(pForm->GetState(), CForm::STATE_BREAKING_CAMP);
    // Breaking camp is only begun here: the form waits in its own state with the mark set and a
    // timer of 4000 running.
    EXPECT_EQ(pForm->m_bCampBreakPending, 1);
    EXPECT_EQ(TimeLeft(pForm->m_tCampBreak), 4000u);
    EXPECT_FALSE(m_pCore->GetTimeLog()->IsStopped(pForm->m_tCampBreak));
}
} // namespace
