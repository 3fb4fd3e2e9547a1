// How the patterns answer a fight near an army by the fight's strength ratio: below 1.5 a
// retreating army, an idle army looking for a goal, a guard and the helper of a merging army's
// neighbour join it; at 1.5 and more the fight is left alone.

#include "system/ai/armies/OrzoSereg.h"
#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/tactics/BATPatternCombine.h"
#include "system/ai/battleai/tactics/BATPatternLeaveVL.h"
#include "system/ai/battleai/tactics/BATPatternRetreat.h"
#include "system/ai/battleai/tactics/BATPatternSet.h"
#include "system/ai/battleai/tactics/BATPatternSetTarget.h"
#include "system/core/Core.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "tests/support/TacticFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Two held locations, at (1000, 4000) and (5000, 2000), and two fights 3000 from them: A about
// (1000, 1000) and B about (5000, 5000), each of one computer form against one slow enemy form
// of strength 10, so that a fight's ratio is its computer form's strength over 10.
class FightRatioPatternTest : public CTacticFixture
{
protected:
    // Sets up what each test starts from. The ratio is pinned before the test goes on: strengths
    // 14 and 15 against an enemy of 10 must give 1.4 and 1.5. It has to stay a void function,
    // because ASSERT_NEAR returns from it on failure.
    void MakeFights(int nStrengthA, int nStrengthB)
    {
        m_battle.AddVictoryLocation(VECTOR(1000.0f, 4000.0f, 0.0f));
        m_battle.AddVictoryLocation(VECTOR(5000.0f, 2000.0f, 0.0f));
        m_battle.MakeVictoryLocations();
        // With both locations already the computer's, ChooseVLTarget finds nothing to take and
        // answers -1, which the test of the army without a goal relies on.
        for (int i = 0; i < 2; ++i)
            gpCore->GetVictoryLocations()[i]->SetOwner(m_pComputer);
        AITactic();
        m_nFightA = MakeFight(VECTOR(1000.0f, 1000.0f, 0.0f), nStrengthA);
        m_nFightB = MakeFight(VECTOR(5000.0f, 5000.0f, 0.0f), nStrengthB);
        m_pAI->UpdateVPRatio();
        CBattleAIFightCommander& commander = *m_pAI->GetFightCommander();
        ASSERT_NEAR(commander.GetFightStrengthRatio(m_nFightA), static_cast<float>(nStrengthA) / 10.0f, 0.001f);
        ASSERT_NEAR(commander.GetFightStrengthRatio(m_nFightB), static_cast<float>(nStrengthB) / 10.0f, 0.001f);
    }
    // Starts one fight and returns its id. The enemy stands 200 above the centre and the fighter
    // 200 below, so they are 400 apart with the centre halfway. Positions are updated and the AI
    // refreshed before StartFight, and the fighter joins by the id it returns. A bad id is
    // reported with EXPECT_GE, since ASSERT macros do not compile in a function returning a value.
    int MakeFight(const VECTOR& vCentre, int nStrength)
    {
        SAIFormSpec slow;
        slow.fSpeed = 5.0f;
        AArray<CForm*> aEnemies;
        aEnemies.Add(m_battle.AddForm(m_pHuman, VECTOR(vCentre.x, vCentre.y + 200.0f, 0.0f), slow));
        SAIFormSpec spec;
        spec.nStrength = nStrength;
        CVLTamadoSereg* pFighter = Base().CreateVLTamadoSereg(Forms(1, VECTOR(vCentre.x, vCentre.y - 200.0f, 0.0f), spec));
        pFighter->UpdatePosition();
        m_pAI->Refresh();
        const int nFight = m_pAI->GetFightCommander()->StartFight(pFighter, &aEnemies);
        EXPECT_GE(nFight, 0);
        pFighter->JoinFight(nFight);
        return nFight;
    }
    CVLTamadoSereg* Army(const VECTOR& vAt)
    {
        CVLTamadoSereg* pSereg = Base().CreateVLTamadoSereg(Forms(1, vAt));
        pSereg->UpdatePosition();
        return pSereg;
    }
    // The sereg-creating methods are called through the base class, so whichever pattern comes
    // first serves.
    CBATPatternBase& Base() { return *AITactic().GetPatterns().GetFirstPattern(); }
    CBATPatternSet& Set() { return AITactic().GetPatterns(); }
    // Begins with a space so that it can follow a sereg's id directly, as the guard test does.
    static std::string Joins(int nFight) { return " will join fight " + std::to_string(nFight); }

    // Both ids stay -1 until MakeFights has run.
    int m_nFightA = -1;
    int m_nFightB = -1;
};

TEST_F(FightRatioPatternTest, ARetreatingArmyJoinsAFightBelowOneAndAHalfAndElseLooksForATarget)
{
    // Ratios 1.4 and 1.5 sit on the two sides of the limit, and the second lies exactly on it, so
    // this also pins that 1.5 itself counts as too high.
    MakeFights(14, 15);
    // 3500 units from its fight and 3700 from the fighting army, too far to merge with it.
    CVLTamadoSereg* pNearA = Army(VECTOR(1000.0f, 4500.0f, 0.0f));
    // Also 3500 from its fight's centre, but 3300 from the fighter, which stands at (5000, 4800).
    CVLTamadoSereg* pNearB = Army(VECTOR(5000.0f, 1500.0f, 0.0f));
    pNearA->RequestRetreat();
    pNearB->RequestRetreat();
    EXPECT_TRUE(Set().GetRetreatPattern()->Handle(pNearA));
    EXPECT_TRUE(pNearA->IsBrave()) << "a location attacker already, it joins as itself and stands";
    EXPECT_TRUE(Logged(Joins(m_nFightA)));
    // The result is left open, since only the outcome matters: no join is logged and the army
    // lives on.
    Set().GetRetreatPattern()->Handle(pNearB);
    EXPECT_FALSE(Logged(Joins(m_nFightB)));
    EXPECT_FALSE(pNearB->IsMarkedForDeletion());
    // Either outcome will do, a pending retreat target or an army that stands where it is.
    EXPECT_TRUE(pNearB->GetRetreatTargetCopy().bPending || pNearB->IsBrave());
}

TEST_F(FightRatioPatternTest, AnArmyWithoutALocationToTakeJoinsTheNearestFightOnlyBelowOneAndAHalf)
{
    MakeFights(14, 15);
    CBATPatternSetTarget& setTarget = *Set().GetSetTargetPattern();
    CVLTamadoSereg* pNearB = Army(VECTOR(5000.0f, 3500.0f, 0.0f));
    EXPECT_EQ(setTarget.ChooseVLTarget(pNearB), -1) << "both locations are the computer's";
    // Fight A at 1.4 is about 4700 away from this army and is not taken in place of the near one.
    EXPECT_FALSE(setTarget.Handle(pNearB)) << "a fight at 1.5 needs nobody";
    EXPECT_FALSE(pNearB->IsMarkedForDeletion());
    CVLTamadoSereg* pNearA = Army(VECTOR(1000.0f, 2500.0f, 0.0f));
    EXPECT_TRUE(setTarget.Handle(pNearA));
    EXPECT_TRUE(Logged(Joins(m_nFightA)));
    EXPECT_FALSE(pNearA->IsMarkedForDeletion()) << "already a location attacker, it joins as itself";
}

TEST_F(FightRatioPatternTest, AGuardThreeThousandFromAFightAtOnePointTwoJoinsIt)
{
    MakeFights(12, 15);
    CBATPatternLeaveVL& leave = *Set().GetLeaveVLPattern();
    // The guards stand on the locations in the order MakeFights added them, 0 and 1, each 3000
    // from its fight's centre.
    COrzoSereg* pGuardA = Base().CreateOrzoSereg(Forms(1, VECTOR(1000.0f, 4000.0f, 0.0f)), 0);
    COrzoSereg* pGuardB = Base().CreateOrzoSereg(Forms(1, VECTOR(5000.0f, 2000.0f, 0.0f)), 1);
    pGuardA->UpdatePosition();
    pGuardB->UpdatePosition();
    // The location is still held, so Handle answers for the fight and not for a lost location.
    ASSERT_FALSE(pGuardA->IsVLLost());
    // Asked before Handle, which marks the guard for deletion.
    EXPECT_EQ(leave.FindFightToJoin(pGuardA), m_nFightA);
    EXPECT_EQ(leave.FindFightToJoin(pGuardB), -1);
    ASSERT_TRUE(leave.Handle(pGuardA));
    EXPECT_TRUE(Logged("Sereg " + std::to_string(pGuardA->GetID()) + Joins(m_nFightA)));
    EXPECT_TRUE(pGuardA->IsMarkedForDeletion()) << "it left as a location attacker";
}

TEST_F(FightRatioPatternTest, AnIdleArmyHelpsItsNeighboursFightBelowOneAndAHalfAndIsLeftAloneAbove)
{
    MakeFights(14, 16);
    CBATPatternCombine& combine = *Set().GetCombinePattern();
    CVLTamadoSereg* pNearA = Army(VECTOR(1500.0f, 1500.0f, 0.0f));
    CVLTamadoSereg* pNearB = Army(VECTOR(4500.0f, 4500.0f, 0.0f));
    ASSERT_TRUE(pNearA->IsIdle());
    EXPECT_FALSE(combine.Handle(pNearB)) << "its neighbour's fight at 1.6";
    // Still one form, so it was not merged into the fighting neighbour either.
    EXPECT_EQ(pNearB->GetFormCount(), 1);
    EXPECT_FALSE(pNearB->IsMarkedForDeletion());
    EXPECT_TRUE(combine.Handle(pNearA));
    // The trailing space ends the id, so that sereg 1 is not mistaken for sereg 12.
    EXPECT_TRUE(Logged("Fight " + std::to_string(m_nFightA) + " will be supported by sereg " +
                       std::to_string(pNearA->GetID()) + " "));
}
} // namespace
