// The AI army's assessments on hand-built armies: arrival times by size, strength ratios and
// needs against the enemy candidates in reach, the rule for splitting for a fight, arrival at
// the target, idleness, the main army, and the means over the forms.

#include "system/ai/armies/AISeregBase.h"

#include "system/ai/battleai/BattleAIFightHelper.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/core/commands/CommandItem.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/QBException.h"
#include "tests/support/AIBattle.h"
#include "tests/support/TestAISereg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Each test places forms for two players, has the AI look at them, and then questions an army
// built by hand. Forms added after a Look() are not in what that look gave the AI, so tests that
// ask about enemies call it again after each change. The armies are locals of the tests and so are
// destroyed before the fixture's battle, players and AI.
class AISeregAssessmentsTest : public ::testing::Test
{
protected:
    CForm* Own(float x, float y, const SAIFormSpec& spec = SAIFormSpec())
    {
        return m_battle.AddForm(m_pComputer, VECTOR(x, y, 0.0f), spec);
    }
    CForm* Enemy(float x, float y, const SAIFormSpec& spec = SAIFormSpec())
    {
        return m_battle.AddForm(m_pHuman, VECTOR(x, y, 0.0f), spec);
    }
    // The AI sees the battle as its step does: lists, candidates and caution.
    void Look()
    {
        // The full form list goes in first, so that the refresh works on the forms added since the
        // last look as well.
        m_pAI->SetControlledForms(m_pComputer->GetForms());
        m_pAI->RefreshAfterLoad();
    }
    std::unique_ptr<CTestAISereg> Army(const AArray<CForm*>& aForms)
    {
        // The id comes from the AI, so each army made here draws its own. Armies that a test
        // builds directly mostly use fixed ids from 90 up.
        return std::make_unique<CTestAISereg>(m_pAI->GetNextSeregId(), m_pAI, aForms);
    }
    std::unique_ptr<CTestAISereg> ArmyOf(CForm* pForm)
    {
        AArray<CForm*> aForms;
        aForms.Add(pForm);
        return Army(aForms);
    }

    // The initialisers below run in declaration order and each needs an earlier member: both
    // players come from m_battle, and the AI needs m_pComputer. Moving one of these lines up would
    // use an object before it exists.
    CAIBattle m_battle;
    CPlayer* m_pHuman = m_battle.AddPlayer(false);
    CPlayer* m_pComputer = m_battle.AddPlayer(true);
    CLevel0AI* m_pAI = m_battle.GiveAI(m_pComputer);
};

TEST_F(AISeregAssessmentsTest, TheArriveTimeGrowsWithTheArmysSoldiers)
{
    // The rows stand on both sides of the two steps: 199 soldiers still take 45 and 200 take 70,
    // 499 still take 70 and 500 take 100.
    const struct
    {
        int nSoldiers;
        int nTime;
    } cases[] = {{1, 45}, {199, 45}, {200, 70}, {499, 70}, {500, 100}, {900, 100}};
    float x = 500.0f;
    for (const auto& c : cases)
    {
        // Forms of at most 100 soldiers make up the count.
        AArray<CForm*> aForms;
        // The last form takes the remainder: 199 soldiers become forms of 100 and 99, 500 become
        // five of 100.
        for (int n = c.nSoldiers; n > 0; n -= 100)
        {
            SAIFormSpec spec;
            spec.nSoldiers = n < 100 ? n : 100;
            // GetCount() is read before the form is added, so the first stands at y 1000 and the
            // next ones 400 apart, up to 4200 for the nine forms of the last row.
            aForms.Add(Own(x, 1000.0f + 400.0f * static_cast<float>(aForms.GetCount()), spec));
        }
        // The forms of earlier rows stay in the battle after their army is gone, so each row gets
        // its own column.
        x += 600.0f;
        auto pArmy = Army(aForms);
        ASSERT_EQ(pArmy->GetUnitCount(), c.nSoldiers);
        EXPECT_EQ(pArmy->GetArriveTime(), c.nTime) << c.nSoldiers;
    }
}

TEST_F(AISeregAssessmentsTest, StrengthRatiosAndNeedsWeighTheEnemyInReachByCaution)
{
    SAIFormSpec strong;
    strong.nStrength = 30;
    auto pArmy = ArmyOf(Own(1000.0f, 1000.0f));
    Enemy(1000.0f, 5500.0f, strong); // far beyond any reach
    Look();
    const float fOwn = pArmy->GetStrength(true, true);
    // An army without strength has the ratio 0, so the 1000 expected below needs a real strength
    // here.
    ASSERT_GT(fOwn, 0.1f);
    // No enemy in any view: the ratio of no enemy.
    EXPECT_EQ(pArmy->GetStrengthRatio(false, false, true, true), 1000.0f);
    EXPECT_EQ(pArmy->GetStrengthRatio(true, false, true, true), 1000.0f);
    // The need is the enemy's weighed strength minus the army's own. With no enemy in reach only
    // the subtraction is left, so a negative need means strength to spare.
    EXPECT_LT(pArmy->ComputeNeed(), 0.0f);

    // An enemy at 1500 is in reach within the arrive time (45 s), not within 30 s.
    CForm* pNear = Enemy(1000.0f, 2500.0f, strong);
    Look();
    const float fEnemy = GetFormFightValue(pNear, true, true);
    // Read after Look(), which may change the caution; the expected values must use the same one
    // as the army.
    const float fCaution = m_pAI->GetCaution();
    ASSERT_GT(fCaution, 0.0f);
    // Ratio and need weigh the same enemy, one by division and one by subtraction. With an own
    // strength of 100, an enemy of 200 and a caution of 1.25, the ratio is 100 / 250 = 0.4 and the
    // need 250 - 100 = 150. The enemy 4500 away enters neither.
    EXPECT_FLOAT_EQ(pArmy->GetStrengthRatio(false, false, true, true), fOwn / (fEnemy * fCaution));
    EXPECT_FLOAT_EQ(pArmy->ComputeNeed(), fCaution * fEnemy - fOwn);
    EXPECT_GT(pArmy->ComputeNeed(), 0.1f);
    EXPECT_TRUE(pArmy->IsEnemyNear(pArmy->GetArriveTime(), false));
    EXPECT_FALSE(pArmy->IsEnemyNear(5, false));
    AArray<CForm*> aInReach;
    pArmy->GetEnemyFormsInReach(false, aInReach);
    ASSERT_EQ(aInReach.GetCount(), 1);
    EXPECT_EQ(aInReach[0], pNear);

    // Brave for now: a positive need is none; a negative one stays.
    pArmy->BeBrave();
    EXPECT_EQ(pArmy->ComputeNeed(), 0.0f);
    // A supporter's strength counts with the army's.
    auto pSupporter = ArmyOf(Own(1200.0f, 800.0f, strong));
    Look();
    pSupporter->SetSupportedSereg(pArmy.get());
    pArmy->SetNeed(0.0f); // no longer brave
    // The caution is asked for again instead of reusing fCaution, because Look() has run since
    // with one more own form.
    EXPECT_FLOAT_EQ(pArmy->ComputeNeed(),
                    m_pAI->GetCaution() * fEnemy - fOwn - pSupporter->GetStrength(true, true));

    // An army without strength has the ratio 0, even with no enemy.
    CTestAISereg empty(90, m_pAI);
    // The missing strength is decided before the missing enemy, otherwise this would be 1000.
    EXPECT_EQ(empty.GetStrengthRatio(false, false, true, true), 0.0f);
    // The ratio needs the army's AI, so an army made without one throws instead of returning a
    // number.
    CTestAISereg orphan(91, nullptr);
    EXPECT_THROW(orphan.GetStrengthRatio(false, false, true, true), SQBException);
    EXPECT_THROW(pArmy->CanEnemyReachForm(nullptr, 10, false), SQBException);
}

TEST_F(AISeregAssessmentsTest, ABraveArmysNegativeNeedStays)
{
    SAIFormSpec weak;
    weak.nStrength = 1;
    SAIFormSpec strong;
    strong.nStrength = 40;
    auto pArmy = ArmyOf(Own(1000.0f, 1000.0f, strong));
    Enemy(1000.0f, 2000.0f, weak);
    Look();
    const float fNeed = pArmy->ComputeNeed();
    ASSERT_LT(fNeed, 0.0f);
    pArmy->BeBrave();
    // Bravery only cuts off what lies above zero: a need of 30 would become 0, while -30 stays
    // -30, so the spare strength is still reported.
    EXPECT_EQ(pArmy->ComputeNeed(), fNeed);
}

TEST_F(AISeregAssessmentsTest, SplittingForAFightNeedsThreeFormsAndThreeStrongRatios)
{
    CTestAISereg army(44, m_pAI);
    // The limits are inclusive: 2.5, 2.0 and 2.5 for the ratios and three forms. Each of the next
    // four rows misses just one of them. 1000 is the ratio of no enemy, so three of them leave
    // nobody to split against and the answer is no; one real ratio, as in the last row, is enough
    // for yes.
    const struct
    {
        float f1, f2, f3;
        int nForms;
        bool bAppropriate;
    } cases[] = {
        {2.5f, 2.0f, 2.5f, 3, true},     {2.49f, 2.0f, 2.5f, 3, false}, {2.5f, 1.99f, 2.5f, 3, false},
        {2.5f, 2.0f, 2.49f, 3, false},   {2.5f, 2.0f, 2.5f, 2, false},  {1000.0f, 1000.0f, 1000.0f, 5, false},
        {1000.0f, 1000.0f, 3.0f, 5, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(army.IsDivide4FightAppropriate(c.f1, c.f2, c.f3, c.nForms), c.bAppropriate)
            << c.f1 << " " << c.f2 << " " << c.f3 << " " << c.nForms;
    // The log is searched once after the loop, so this does not tell which row wrote the text.
    EXPECT_NE(m_battle.Log().find("CAISeregBase::IsDivide4FightAppropriate - somewhere, something went terrible wrong"),
              std::string::npos);
}

TEST_F(AISeregAssessmentsTest, AnArmyHasArrivedWithinAHundredOfItsTarget)
{
    // The target lies at y 1100, so the distances are 100, 100.1 and 0; exactly 100 still counts
    // as arrived.
    const struct
    {
        float fY;
        bool bArrived;
    } cases[] = {{1000.0f, true}, {999.9f, false}, {1100.0f, true}};
    float x = 500.0f;
    for (const auto& c : cases)
    {
        auto pArmy = ArmyOf(Own(x, c.fY));
        SRetreatTarget target;
        target.eKind = static_cast<EAI_RETREAT_TARGET>(0);
        target.pCell = m_battle.Net().GetCellAtInt(static_cast<int>(x), 1100);
        ASSERT_NE(target.pCell, nullptr);
        pArmy->SetRetreatTarget(target);
        pArmy->RequestRetreat();
        m_battle.Core().GetTimeLog()->Refresh(5001);
        // The retreat was only requested above. IsRetreating() is asserted after this update, so
        // the target is known to be in force when the distance is asked.
        pArmy->Update();
        ASSERT_TRUE(pArmy->IsRetreating());
        EXPECT_EQ(pArmy->HasReachedTarget(), c.bArrived) << c.fY;
        x += 500.0f;
    }
    // Without a target cell an army has always arrived.
    CTestAISereg nowhere(92, m_pAI);
    nowhere.UpdatePosition();
    // The net is taken away only after UpdatePosition() has run, and it is put back below so that
    // the core has it again when the fixture is torn down.
    m_battle.Core().SetBattleNet(nullptr);
    EXPECT_TRUE(nowhere.HasReachedTarget());
    m_battle.Core().SetBattleNet(&m_battle.Net());
}

TEST_F(AISeregAssessmentsTest, IdlenessCountsTheBusyShareOfTheForms)
{
    AArray<CForm*> aForms;
    for (int i = 0; i < 5; ++i)
        aForms.Add(Own(1000.0f + 300.0f * static_cast<float>(i), 1000.0f));
    auto pArmy = Army(aForms);
    EXPECT_TRUE(pArmy->AreAllFormsIdle());
    // The states are written directly and no frame runs in this test, so nothing changes them
    // between the checks.
    aForms[0]->m_nState = CForm::STATE_MOVING;
    EXPECT_TRUE(pArmy->IsMostlyIdle()); // one of five: 20 %
    EXPECT_FALSE(pArmy->AreAllFormsIdle());
    aForms[1]->m_nState = CForm::STATE_FIGHTING;
    // Two busy forms of five are 40 %, so the limit lies somewhere from 20 % up to below 40 %.
    EXPECT_FALSE(pArmy->IsMostlyIdle());
    // Routed forms are not busy.
    aForms[1]->m_nState = CForm::STATE_ROUTED;
    EXPECT_TRUE(pArmy->IsMostlyIdle());
    CTestAISereg empty(93, m_pAI);
    // An army without forms has no share to compute and counts as idle.
    EXPECT_TRUE(empty.IsMostlyIdle());
    EXPECT_TRUE(empty.AreAllFormsIdle());

    // Moving: a loose form on its way, but never while the army fights.
    pArmy->BreakUpArmy();
    // The first form still has the moving state set above, and breaking up the army has made it a
    // loose form.
    EXPECT_TRUE(pArmy->IsMoving());
    pArmy->JoinFight(222);
    // No form's state has changed since the last check; joining the fight alone turns the answer.
    EXPECT_FALSE(pArmy->IsMoving());
}

TEST_F(AISeregAssessmentsTest, TheMainArmyHoldsHalfTheAIsFormsOnceItHasMoreThanFour)
{
    AArray<CForm*> aAll;
    for (int i = 0; i < 10; ++i)
        aAll.Add(Own(500.0f + 300.0f * static_cast<float>(i), 1000.0f));
    // Both conditions show: 4 of 4 is not a main army because the AI has too few forms, 5 of 10 is
    // one because exactly half is enough, and 4 of 10 is not.
    const struct
    {
        int nAIForms;
        int nArmyForms;
        bool bMain;
    } cases[] = {{4, 4, false}, {4, 2, false}, {5, 3, true}, {10, 5, true}, {10, 4, false}};
    for (const auto& c : cases)
    {
        AArray<CForm*> aControlled;
        AArray<CForm*> aArmy;
        for (int i = 0; i < c.nAIForms; ++i)
            aControlled.Add(aAll[i]);
        for (int i = 0; i < c.nArmyForms; ++i)
            aArmy.Add(aAll[i]);
        m_pAI->SetControlledForms(aControlled);
        auto pArmy = Army(aArmy);
        EXPECT_EQ(pArmy->IsMainSereg(), c.bMain) << c.nAIForms << " " << c.nArmyForms;
        // The next row builds its army from the same forms, so this one must let go of them first.
        pArmy->RemoveAllForms();
    }
}

TEST_F(AISeregAssessmentsTest, MeansAndListsOverTheForms)
{
    SAIFormSpec tired;
    tired.nVigour = 100;
    SAIFormSpec archers;
    archers.nCategory = 16;
    archers.nUnitClass = 2;
    archers.fSpeed = 20.0f;
    CForm* pFoot = Own(1000.0f, 1000.0f, tired);
    CForm* pArchers = Own(1300.0f, 1000.0f, archers);
    // Only the current vigour is lowered, after the forms are made; the maximum stays 100, as the
    // mean maximum below shows.
    pFoot->m_nVigour = 50;
    pArchers->m_nVigour = 33;
    AArray<CForm*> aForms;
    aForms.Add(pFoot);
    aForms.Add(pArchers);
    auto pArmy = Army(aForms);
    // Integer division: 83 / 2 is 41, not 41.5.
    EXPECT_EQ(pArmy->GetEndurancePercent(), 41); // (50 + 33) / 2
    EXPECT_EQ(pArmy->GetMeanEndurance(), 41);
    EXPECT_EQ(pArmy->GetMeanMaxEndurance(), 100);
    EXPECT_FLOAT_EQ(pArmy->GetMeanSpeed(), (pFoot->GetUnitSpeed() + pArchers->GetUnitSpeed()) / 2.0f);
    ASSERT_EQ(pArmy->GetShooterForms().GetCount(), 1);
    EXPECT_EQ(pArmy->GetShooterForms()[0], pArchers);
    ASSERT_EQ(pArmy->GetNonShooterForms().GetCount(), 1);
    EXPECT_EQ(pArmy->GetNonShooterForms()[0], pFoot);
    // The largest radius of the forms, not their sum or mean. The check after it keeps two zero
    // radii from passing as equal.
    EXPECT_EQ(pArmy->GetMaxFormRadius(true),
              std::max(pFoot->GetFormationRadius(10), pArchers->GetFormationRadius(10)));
    EXPECT_GT(pArmy->GetMaxFormRadius(true), 0);
    ASSERT_NE(pArmy->GetArmy(), nullptr);
    EXPECT_EQ(pArmy->GetCurrentRadius(), pArmy->GetArmy()->GetSize());
    // The CArmy's forms in its own order.
    CString sIds;
    sIds.Format("[ %d %d ]", pArmy->GetArmy()->GetForm(0)->GetIndex(), pArmy->GetArmy()->GetForm(1)->GetIndex());
    EXPECT_EQ(pArmy->GetFormIdsText(), sIds);

    CTestAISereg empty(94, m_pAI);
    // Without forms the endurance reads as full while speed and radius read as 0, so a caller
    // cannot tell an empty army from a rested one by its endurance.
    EXPECT_EQ(empty.GetEndurancePercent(), 100);
    EXPECT_EQ(empty.GetMeanEndurance(), 100);
    EXPECT_EQ(empty.GetMeanSpeed(), 0.0f);
    EXPECT_EQ(empty.GetMaxFormRadius(true), 0);
    EXPECT_EQ(empty.GetCurrentRadius(), 0);

    // The keyed flags of being attacked.
    const struct
    {
        int nKey;
        bool bShotAt, bAttacked;
    } flags[] = {{0, true, false}, {1, false, true}};
    for (const auto& f : flags)
    {
        pFoot->SetFlag(f.nKey, true);
        EXPECT_EQ(pArmy->IsAnyFormUnderAttack(true), f.bShotAt) << f.nKey;
        EXPECT_EQ(pArmy->IsAnyFormUnderAttack(false), f.bAttacked) << f.nKey;
        // Cleared again so that the next row sees only its own flag.
        pFoot->SetFlag(f.nKey, false);
    }
}

// Forms that really shoot and really fight in melee, by the orders a player gives them, against
// the AI's two questions and the army decisions that ask them.
TEST_F(AISeregAssessmentsTest, ShootingAndMeleeAreAskedOfRealFormsByTheirMeaning)
{
    // The two fighting pairs stand 2000 apart and the idle form far from both, so that each form
    // meets only its own opponent.
    CForm* pArchers = Own(1000.0f, 1000.0f);
    CAIBattle::GiveBows(pArchers, 30);
    CForm* pTarget = Enemy(1000.0f, 1450.0f);
    CForm* pFoot = Own(3000.0f, 1000.0f);
    CForm* pFoe = Enemy(3000.0f, 1150.0f);
    CForm* pIdle = Own(6000.0f, 6000.0f);
    const auto attack = [](CForm* pForm, CForm* pVictim)
    {
        CCommandItem order = pForm->OrderToItself(CT_FORMATTACKFORM);
        order.aTargetForms.Add(pVictim);
        // The order goes straight to the form and not through the core's command queue.
        pForm->ExecuteCommand(order, __FILE__, __LINE__, true, true);
    };
    attack(pArchers, pTarget);
    attack(pFoot, pFoe);
    // Waits for a frame in which both flags are set at once, for at most 400 frames. If that never
    // comes, the asserts below stop the test before the table is read.
    for (int i = 0; i < 400 && !(pArchers->GetFlag(CForm::FLAG_SHOOTING) && pFoot->GetFlag(CForm::FLAG_MELEE_FIGHTING));
         ++i)
        m_battle.RunFrames(1);
    ASSERT_TRUE(pArchers->GetFlag(CForm::FLAG_SHOOTING)) << "the archers shoot";
    ASSERT_FALSE(pArchers->GetFlag(CForm::FLAG_MELEE_FIGHTING));
    ASSERT_TRUE(pFoot->GetFlag(CForm::FLAG_MELEE_FIGHTING)) << "the foot fights in melee";
    ASSERT_FALSE(pFoot->GetFlag(CForm::FLAG_SHOOTING));
    // The forms may have moved and lost soldiers in the frames above, so the AI looks again.
    Look();

    const struct
    {
        const char* pszName;
        std::vector<CForm*> aForms;
        bool bShooting, bMelee;
    } cases[] = {{"shooting", {pArchers}, true, false},
                 {"in melee", {pFoot}, false, true},
                 {"both", {pArchers, pFoot}, true, true},
                 {"neither", {pIdle}, false, false}};
    for (const auto& c : cases)
    {
        AArray<CForm*> aForms;
        for (CForm* pForm : c.aForms)
            aForms.Add(pForm);
        CTestAISereg sereg(m_pAI->GetNextSeregId(), m_pAI);
        sereg.SetForms(aForms);
        EXPECT_EQ(sereg.IsAnyFormShooting(), c.bShooting) << c.pszName;
        EXPECT_EQ(sereg.IsAnyFormInMelee(), c.bMelee) << c.pszName;
        // A retreating army stops to fight only when it shoots: the fight commander takes it.
        EXPECT_EQ(sereg.HasFight(), c.bShooting) << c.pszName;
        // The attacking, location-attacking, standby and guard armies join a fight at once when
        // one of their forms shoots.
        for (int nKind : {SEREG_KIND_VL_ATTACKING, SEREG_KIND_STANDBY, SEREG_KIND_GUARD})
        {
            // Each kind gets a new army, owned here, since an army that has joined a fight would
            // already hold a fight id.
            std::unique_ptr<CAISeregBase> pKind(CreateSeregByKind(m_pAI, nKind));
            pKind->SetForms(aForms);
            // Without a shooting form the strength ratios decide, which this table leaves alone.
            if (!c.bShooting)
                continue;
            EXPECT_TRUE(pKind->CheckFight()) << c.pszName << " kind " << nKind;
            // An id of 0 or more means the army is in a fight; CheckFight() must run first, as it
            // is what joins it.
            EXPECT_GE(pKind->GetFightID(), 0) << c.pszName << " kind " << nKind;
        }
    }
}

TEST_F(AISeregAssessmentsTest, TheNearestEnemyAndTheVictoryLocationNeeds)
{
    auto pArmy = ArmyOf(Own(1000.0f, 1000.0f));
    CTestAISereg empty(95, m_pAI);
    Look();
    EXPECT_EQ(pArmy->GetNearestEnemyFormCell(), nullptr);
    EXPECT_EQ(pArmy->GetNearestEnemySeregTestCell(), nullptr);
    Enemy(4000.0f, 4000.0f);
    // Added second and 2000 away, against about 4243 for the first enemy, so taking the first in
    // the list would fail.
    CForm* pNearest = Enemy(1000.0f, 3000.0f);
    Look();
    EXPECT_EQ(pArmy->GetNearestEnemyFormCell(), m_battle.Net().GetCell(pNearest->GetPosition()));
    EXPECT_EQ(pArmy->GetNearestEnemySeregTestCell(), m_battle.Net().GetCell(pNearest->GetPosition()));

    m_battle.AddVictoryLocation(VECTOR(1000.0f, 2500.0f, 0.0f));
    m_battle.MakeVictoryLocations();
    // There is one location, so only index 0 is valid. The need throws on a bad index, while
    // CanLeaveVL(-1) below answers no.
    EXPECT_THROW(pArmy->GetVLDefenseNeed(-1), SQBException);
    EXPECT_THROW(pArmy->GetVLDefenseNeed(3), SQBException);
    EXPECT_FALSE(pArmy->CanLeaveVL(-1));
    // The enemy at 500 from the location outweighs the army's weight there.
    EXPECT_GT(pArmy->GetVLDefenseNeed(0), 0.1f);
    EXPECT_FALSE(pArmy->CanLeaveVL(0));
    pArmy->BeBrave();
    // The need above was positive, so bravery makes it 0, and with no need left the army may leave
    // the location.
    EXPECT_EQ(pArmy->GetVLDefenseNeed(0), 0.0f);
    EXPECT_TRUE(pArmy->CanLeaveVL(0));
    // The result is squared: 2500 - 1000 = 1500 gives 2250000, so it must be compared with squared
    // limits.
    EXPECT_FLOAT_EQ(pArmy->GetDistanceSqToVL(0), 1500.0f * 1500.0f);
}
} // namespace
