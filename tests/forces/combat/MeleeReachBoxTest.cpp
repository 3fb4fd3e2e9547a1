// The melee search's boxes: made only inside a fight step for another form's soldiers, never
// passing over a soldier whose reach test passes (the limit's equality included), remade when a
// new pass starts, and the target choice inside a fight step the one made without boxes.

#include "tests/forces/forms/FormTestSupport.h"

#include "system/forces/combat/MeleeReachBox.h"
#include "system/forces/units/UnitEnemy.h"

#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace
{
// Gives the tests a crowd strewn from a seed and the soldier's own reach test, against which the
// boxes are measured. A box may let through a soldier who is out of reach, but it must not pass
// over one whom InReach accepts.
class MeleeReachBoxTest : public FormBattleTest
{
protected:
    // A form of nUnits soldiers at the given places, or strewn over a square from a seed.
    CForm* MakeStrewn(CPlayer* pPlayer, int nUnits, unsigned nSeed, float flLow, float flHigh)
    {
        CForm* pForm = MakeTroop(pPlayer, nUnits, (flLow + flHigh) * 0.5f, (flLow + flHigh) * 0.5f);
        // A fixed seed repeats the same crowd on each run of one build. The distributions'
        // arithmetic is left to the standard library, so another library may strew the soldiers
        // differently.
        std::mt19937 random(nSeed);
        std::uniform_real_distribution<float> place(flLow, flHigh);
        std::uniform_real_distribution<float> radius(0.0f, 6.0f);
        for (int i = 0; i < nUnits; ++i)
        {
            CUnit* pUnit = pForm->GetUnit(i);
            pUnit->SetPosition(VECTOR(place(random), place(random), 0.0f));
            // The radii differ from soldier to soldier because the reach test counts the target's
            // own radius, so a box has to allow for the widest soldier in it.
            pUnit->m_Properties.m_fRadius = radius(random);
        }
        return pForm;
    }

    // Asks the reach test about one soldier, without any box. The squared reach goes in as a
    // variable because the test can write the measured distance back through it; that value is not
    // needed here.
    static bool InReach(const CUnit* pFrom, CUnit* pUnit, const VECTOR& vPoint, float flReach)
    {
        CUnitEnemy record;
        record.Set(CUnitEnemy::KIND_UNIT, pUnit);
        float flDistanceSq = flReach * flReach;
        return pFrom->IsEnemyInReach(&record, vPoint, flDistanceSq, flReach);
    }
};

TEST_F(MeleeReachBoxTest, BoxesOnlyInsideAFightStepForAnotherFormAndANonNegativeReach)
{
    CForm* pOwn = MakeTroop(PlayerA(), 4, 100.0f, 100.0f);
    CForm* pEnemy = MakeTroop(PlayerB(), 4, 200.0f, 100.0f);
    EXPECT_EQ(CMeleeReachBoxes::Find(*pEnemy, 10.0f), nullptr);
    {
        const CMeleeReachBoxes::CFightStepScope step(*pOwn->GetUnit(0));
        // A reach of 0 still gets boxes; only a reach below zero, or the stepping soldier's own
        // form, gets none.
        EXPECT_NE(CMeleeReachBoxes::Find(*pEnemy, 10.0f), nullptr);
        EXPECT_NE(CMeleeReachBoxes::Find(*pEnemy, 0.0f), nullptr);
        EXPECT_EQ(CMeleeReachBoxes::Find(*pOwn, 10.0f), nullptr);
        EXPECT_EQ(CMeleeReachBoxes::Find(*pEnemy, -1.0f), nullptr);
        {
            // The fight step the step takes again inside itself is the same pass.
            const CMeleeReachBoxes::CFightStepScope again(*pOwn->GetUnit(0));
            EXPECT_NE(CMeleeReachBoxes::Find(*pEnemy, 10.0f), nullptr);
        }
        // The end of the inner scope must not end the outer one: the boxes are still there until
        // the outer scope closes.
        EXPECT_NE(CMeleeReachBoxes::Find(*pEnemy, 10.0f), nullptr);
    }
    EXPECT_EQ(CMeleeReachBoxes::Find(*pEnemy, 10.0f), nullptr);

    // A soldier whose radius is no length rules the boxes out.
    for (const float flRadius : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        // One such soldier among four is enough to leave the whole form without boxes. The radius
        // is set before the scope opens, since a new pass is what makes the boxes anew.
        pEnemy->GetUnit(2)->m_Properties.m_fRadius = flRadius;
        const CMeleeReachBoxes::CFightStepScope step(*pOwn->GetUnit(0)); // stepping again: a new pass
        EXPECT_EQ(CMeleeReachBoxes::Find(*pEnemy, 10.0f), nullptr) << flRadius;
    }
}

TEST_F(MeleeReachBoxTest, NoBoxPassesOverASoldierInReach)
{
    CForm* pOwn = MakeTroop(PlayerA(), 2, 100.0f, 100.0f);
    const CUnit* pFrom = pOwn->GetUnit(0);
    for (const unsigned nSeed : {1u, 2u, 3u})
    {
        CForm* pEnemy = MakeStrewn(PlayerB(), 30, nSeed, 300.0f, 500.0f);
        // The stepping soldier is unit 1, 0 and 1 for the three seeds, while the reach test below
        // is asked of unit 0 throughout.
        const CMeleeReachBoxes::CFightStepScope step(*pOwn->GetUnit(static_cast<int>(nSeed % 2)));
        std::mt19937 random(nSeed + 100);
        // The points reach 50 beyond the soldiers' square on each side, so the searches come from
        // inside the crowd as well as from outside it.
        std::uniform_real_distribution<float> place(250.0f, 550.0f);
        std::uniform_real_distribution<float> reach(0.0f, 60.0f);
        int nPassedOver = 0;
        for (int n = 0; n < 4000; ++n)
        {
            const VECTOR vPoint(place(random), place(random), 0.0f);
            const float flReach = reach(random);
            const CMeleeReachBoxes::SFormBoxes* pBoxes = CMeleeReachBoxes::Find(*pEnemy, flReach);
            ASSERT_NE(pBoxes, nullptr);
            // Thirty soldiers cannot fill four equal runs, so the last run is a short one and is
            // checked along with the others.
            ASSERT_EQ(pBoxes->runs.size(), 4u);
            const bool bAllOut = pBoxes->all.IsOutOfReach(vPoint, flReach);
            for (int i = 0; i < pEnemy->GetUnitCount(); ++i)
            {
                // A run holds neighbours in the form's list, not on the ground: soldier i belongs
                // to run i / RUN_LENGTH.
                const bool bRunOut = pBoxes->runs[static_cast<size_t>(i / CMeleeReachBoxes::RUN_LENGTH)].IsOutOfReach(vPoint, flReach);
                nPassedOver += bRunOut ? 1 : 0;
                // The check goes one way only. A soldier passed over must be out of reach, but one
                // who is let through may be out of reach too, as the search still tests him by
                // himself.
                if (bAllOut || bRunOut)
                {
                    ASSERT_FALSE(InReach(pFrom, pEnemy->GetUnit(i), vPoint, flReach)) << nSeed << " " << n << " " << i;
                }
            }
        }
        // The boxes are of use: many soldiers are passed over.
        EXPECT_GT(nPassedOver, 4000 * 30 / 4);
    }
}

TEST_F(MeleeReachBoxTest, TheLimitItselfIsInReach)
{
    CForm* pOwn = MakeTroop(PlayerA(), 1, 100.0f, 100.0f);
    CForm* pEnemy = MakeTroop(PlayerB(), 1, 200.0f, 100.0f);
    CUnit* pTarget = pEnemy->GetUnit(0);
    pTarget->SetPosition(VECTOR(210.0f, 100.0f, 0.0f));
    pTarget->m_Properties.m_fRadius = 2.0f;
    const CMeleeReachBoxes::CFightStepScope step(*pOwn->GetUnit(0));
    // The boxes are fetched once, for a reach of 8, and then asked with the reach of each case,
    // down to 0.
    const CMeleeReachBoxes::SFormBoxes* pBoxes = CMeleeReachBoxes::Find(*pEnemy, 8.0f);
    ASSERT_NE(pBoxes, nullptr);
    // 4 + 2 * 2 * 8 + 64 is 100, the squared distance: the soldier's test passes at the limit.
    const struct
    {
        VECTOR vPoint;
        float flReach;
        bool bInReach;
    } cases[] = {
        {VECTOR(200.0f, 100.0f, 0.0f), 8.0f, true},     {VECTOR(220.0f, 100.0f, 0.0f), 8.0f, true},
        {VECTOR(210.0f, 90.0f, 0.0f), 8.0f, true},      {VECTOR(210.0f, 110.0f, 0.0f), 8.0f, true},
        {VECTOR(200.0f, 100.0f, 0.0f), 7.999f, false},  {VECTOR(199.99f, 100.0f, 0.0f), 8.0f, false},
        {VECTOR(210.0f, 100.0f, 0.0f), 0.0f, true},     {VECTOR(212.0f, 100.0f, 0.0f), 0.0f, true},
        {VECTOR(212.001f, 100.0f, 0.0f), 0.0f, false},
    };
    // In reach means that the squared distance is at most (radius + reach) squared. With a reach
    // of 7.999 the limit is 9.999 squared, just below 100, so the point 10 away is out. With no
    // reach, the point at 212 is exactly the radius of 2 away and still in, and 212.001 is out.
    for (const auto& c : cases)
    {
        EXPECT_EQ(InReach(pOwn->GetUnit(0), pTarget, c.vPoint, c.flReach), c.bInReach) << c.vPoint.x << " " << c.vPoint.y;
        // With a single soldier the box for all and the first run hold only him, so in these cases
        // their answers must match his own test both ways, not just when they rule him out.
        EXPECT_EQ(pBoxes->all.IsOutOfReach(c.vPoint, c.flReach), !c.bInReach) << c.vPoint.x << " " << c.vPoint.y;
        EXPECT_EQ(pBoxes->runs[0].IsOutOfReach(c.vPoint, c.flReach), !c.bInReach) << c.vPoint.x << " " << c.vPoint.y;
    }
}

TEST_F(MeleeReachBoxTest, ANewPassSeesWhereTheSoldiersStandNow)
{
    CForm* pOwn = MakeTroop(PlayerA(), 3, 100.0f, 100.0f);
    CForm* pOther = MakeTroop(PlayerA(), 1, 150.0f, 100.0f);
    CForm* pEnemy = MakeTroop(PlayerB(), 1, 200.0f, 100.0f);
    CUnit* pTarget = pEnemy->GetUnit(0);
    const VECTOR vFar(600.0f, 600.0f, 0.0f);
    const VECTOR vNear(210.0f, 100.0f, 0.0f);
    // Each call opens a scope of its own and so is one fight step. It tells whether the box rules
    // out the far point: true while the target stands near, false once he stands at the far point.
    // Finding no boxes also gives false, so a true answer proves that there were some.
    const auto isOut = [&](const CUnit& stepper) {
        const CMeleeReachBoxes::CFightStepScope step(stepper);
        const CMeleeReachBoxes::SFormBoxes* pBoxes = CMeleeReachBoxes::Find(*pEnemy, 5.0f);
        return pBoxes && pBoxes->all.IsOutOfReach(vFar, 5.0f);
    };
    pTarget->SetPosition(vNear);
    EXPECT_TRUE(isOut(*pOwn->GetUnit(0)));
    // Moved between two passes: each way a pass ends sees the soldier where he stands.
    const struct
    {
        const char* pszEnd;
        // Called anew for each step, so a change it makes falls between two passes. The lambdas
        // below spell out their reference return, because a deduced type would be a CUnit by
        // value.
        std::function<const CUnit&()> next;
    } ends[] = {
        {"the same soldier steps again", [&]() -> const CUnit& { return *pOwn->GetUnit(0); }},
        {"a soldier of another form steps", [&]() -> const CUnit& { return *pOther->GetUnit(0); }},
        {"a slot changed", [&]() -> const CUnit& {
             // Unit 1 steps after unit 0 of the same form, so at the first move neither of the two
             // ends above applies, and the slot change alone has to end the pass.
             CUnit* pMoved = pOwn->GetUnit(2);
             pMoved->SetSlotIndex(pMoved->GetSlotIndex() + 1);
             return *pOwn->GetUnit(1);
         }},
    };
    for (const auto& end : ends)
    {
        const CUnit& first = *pOwn->GetUnit(0);
        // Makes boxes with the target near. If they outlived the pass, the next step would still
        // call the far point out of reach after he has moved there.
        EXPECT_TRUE(isOut(first)) << end.pszEnd;
        pTarget->SetPosition(vFar);
        EXPECT_FALSE(isOut(end.next())) << end.pszEnd;
        // Moves him back, which tests the same end in the other direction and leaves the scene
        // ready for the next case.
        pTarget->SetPosition(vNear);
        EXPECT_TRUE(isOut(end.next())) << end.pszEnd;
    }
}

TEST_F(MeleeReachBoxTest, InsideAFightStepTheChoiceIsTheOneWithoutBoxes)
{
    CForm* pOwn = MakeTroop(PlayerA(), 2, 100.0f, 100.0f);
    CUnit* pChooser = pOwn->GetUnit(0);
    for (const unsigned nSeed : {7u, 8u, 9u, 10u})
    {
        CForm* pEnemy = MakeStrewn(PlayerB(), 40, nSeed, 300.0f, 420.0f);
        // Two soldiers equally far from the point, in different runs: the tie goes as it went.
        pEnemy->GetUnit(3)->SetPosition(VECTOR(330.0f, 360.0f, 0.0f));
        // From the point (350, 360), searched first below, units 3 and 35 are both 20 away, a
        // squared distance of 400. If no one stands nearer, the order of the walk decides between
        // them, and the boxes must not change it.
        pEnemy->GetUnit(35)->SetPosition(VECTOR(370.0f, 360.0f, 0.0f));
        const CFormEnemy record(pEnemy);
        std::mt19937 random(nSeed);
        std::uniform_real_distribution<float> place(280.0f, 440.0f);
        std::vector<VECTOR> aPoints{VECTOR(350.0f, 360.0f, 0.0f)};
        for (int n = 0; n < 300; ++n)
            aPoints.emplace_back(place(random), place(random), 0.0f);
        for (const VECTOR& vPoint : aPoints)
            for (const bool bFromSelf : {false, true})
            {
                // The search without boxes runs outside any scope and gives the answer that the
                // second one must repeat.
                CUnitEnemy plain;
                float flPlainSq = 0.0f;
                const bool bPlain = pChooser->FindTargetInForm(plain, &record, vPoint, flPlainSq, 20.0f, bFromSelf);
                CUnitEnemy boxed;
                float flBoxedSq = 0.0f;
                bool bBoxed = false;
                {
                    // The scope closes before the next point, so the next plain search is again
                    // made without boxes. The same soldier stepping again starts a new pass each
                    // time.
                    const CMeleeReachBoxes::CFightStepScope step(*pChooser);
                    bBoxed = pChooser->FindTargetInForm(boxed, &record, vPoint, flBoxedSq, 20.0f, bFromSelf);
                }
                ASSERT_EQ(bBoxed, bPlain) << nSeed << " " << vPoint.x << " " << vPoint.y;
                EXPECT_EQ(boxed.GetUnit(), plain.GetUnit());
                // The distances are compared exactly, not within a tolerance: the boxes may only
                // skip soldiers, never alter what is worked out for the one chosen.
                EXPECT_EQ(flBoxedSq, flPlainSq);
            }
    }
}
} // namespace
