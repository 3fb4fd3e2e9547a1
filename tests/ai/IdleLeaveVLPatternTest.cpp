// The idle and leave-VL patterns: the own location most short of guards, an idle army's
// outcomes (guards left where it stands, a new goal, a reinforcement, or standby), and a guard
// army leaving its post or handing back the forms its location does not want.

#include "system/ai/armies/KeszenletiSereg.h"
#include "system/ai/armies/OrzoSereg.h"
#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/tactics/BATPatternIdle.h"
#include "system/ai/battleai/tactics/BATPatternLeaveVL.h"
#include "system/ai/battleai/tactics/BATPatternSet.h"
#include "system/battlenet/NetRecords.h"
#include "system/core/Core.h"
#include "system/gamedata/QBException.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "tests/support/TacticFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Drives the two patterns directly, without stepping the whole AI, and checks the outcome in the
// log, the army list and the location plans. Locations() comes first in each test, since the other
// helpers and the patterns refer to locations by index. Armies are made through the patterns' own
// create calls, and a new one is found at the end of the tactic's army list. Tests that loop over
// cases mark their armies for deletion and purge them, so that no case sees the forces of the one
// before.
class IdleLeaveVLPatternTest : public CTacticFixture
{
protected:
    // Locations, the first nHeld of them the computer's, and a tactic that knows them; the AI
    // controls a reserve of ten forms far away, so that guards are wanted.
    void Locations(std::initializer_list<VECTOR> points, int nHeld)
    {
        for (const VECTOR& v : points)
            m_battle.AddVictoryLocation(v);
        // The core's location array is read by index just below, so it has to be built from the
        // added points before owners are set; nHeld may not exceed the number of points.
        m_battle.MakeVictoryLocations();
        for (int i = 0; i < nHeld; ++i)
            gpCore->GetVictoryLocations()[i]->SetOwner(m_pComputer);
        AITactic();
        m_pAI->SetControlledForms(Forms(10, VECTOR(300.0f, 5800.0f, 0.0f)));
        // Both ratios are raised above the defaults of 0.2 and 0.35, leaving more room for guards.
        m_pAI->SetGuardingFormsMaxRatios(0.5f, 0.5f);
        // Equal importance for all locations leaves points and extra value as the only difference
        // in how many guards each one wants.
        for (int i = 0; i < AITactic().GetVLPlans().GetCount(); ++i)
            AITactic().GetVLPlans()[i].nImportance = VL_IMPORTANCE_VIT;
    }
    CBATPatternIdle& Idle() { return *AITactic().GetPatterns().GetIdlePattern(); }
    CBATPatternLeaveVL& LeaveVL() { return *AITactic().GetPatterns().GetLeaveVLPattern(); }
    CVictoryLocationBase* VL(int i) { return gpCore->GetVictoryLocations()[i]; }
    void SetWorth(int nVL, int nPoints, UINT nExtra)
    {
        // AddVictoryPoints takes a difference, so the present points are subtracted to end at
        // exactly nPoints: from 1 to 2 it adds 1, from 3 to 2 it adds -1.
        VL(nVL)->AddVictoryPoints(nPoints - VL(nVL)->GetVictoryPoints());
        // The extra value lives in the net record, which is found by the location's net index and
        // not by nVL.
        m_battle.Net().GetVictoryLocation(VL(nVL)->GetNetIndex())->m_uValue = nExtra;
    }
    CVLTamadoSereg* IdleArmy(int nForms, const VECTOR& vAt, UINT nCategory = 8)
    {
        SAIFormSpec spec;
        spec.nCategory = nCategory;
        CVLTamadoSereg* pSereg = Idle().CreateVLTamadoSereg(Forms(nForms, vAt, spec));
        // The position is brought up to date here because the tests go on to ask at which location
        // the army stands.
        pSereg->UpdatePosition();
        return pSereg;
    }
    std::string Id(const CAISeregBase* pSereg) { return "Sereg " + std::to_string(pSereg->GetID()); }
};

TEST_F(IdleLeaveVLPatternTest, TheLocationToReinforceIsTheOneMostShortOfGuards)
{
    Locations({VECTOR(1500.0f, 1500.0f, 0.0f), VECTOR(4500.0f, 1500.0f, 0.0f), VECTOR(3000.0f, 4500.0f, 0.0f)}, 2);
    AITactic().EnterDefensiveMode();
    // In defence: one for a vital location plus its points and extra value less two.
    SetWorth(0, 2, 1); // wants 2
    SetWorth(1, 2, 3); // wants 4
    const struct
    {
        const char* pszName;
        int nGuardsAt1;
        int nVL;
        // The shortage is reported undoubled, although an unguarded location counts double in the
        // choice. With no guards, 2 x 4 beats 2 x 2 and 4 is reported; with one guard at location
        // 1, its 4 - 1 = 3 loses to 2 x 2 = 4, and location 0 is reported with 2.
        int nShortage;
    } cases[] = {
        {"no guards anywhere: twice the wanted counts", 0, 1, 4},
        {"one guard at the second: 3 short against 4", 1, 0, 2},
        {"more guards than wanted: skipped", 5, 0, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        COrzoSereg* pGuard =
            c.nGuardsAt1 > 0 ? Idle().CreateOrzoSereg(Forms(c.nGuardsAt1, VECTOR(4500.0f, 1800.0f, 0.0f)), 1) : nullptr;
        const CBATPatternIdle::SReinforcement found = Idle().FindVLToReinforce();
        EXPECT_EQ(found.nVL, c.nVL);
        EXPECT_EQ(found.nShortage, c.nShortage);
        if (pGuard)
            pGuard->MarkForDeletion();
        // Without this purge the guards of one case would still count at location 1 in the next.
        AITactic().DeleteDeadSeregs();
    }
    AITactic().GetVLPlans()[0].nKind = VLPLAN_REINFORCE;
    AITactic().GetVLPlans()[1].nKind = VLPLAN_SUPPORT;
    // The third location is not the computer's, so -1 also shows that only held ones are offered.
    EXPECT_EQ(Idle().FindVLToReinforce().nVL, -1) << "reinforced and supported locations are skipped";
}

TEST_F(IdleLeaveVLPatternTest, AnIdleArmyWithoutATargetReinforcesAHeldLocationUnlessItIsCavalry)
{
    // The only location is already held, which leaves the army nothing to attack.
    Locations({VECTOR(1500.0f, 1500.0f, 0.0f)}, 1);
    for (UINT nCategory : {8u, 1u})
    {
        SCOPED_TRACE(nCategory);
        CVLTamadoSereg* pSereg = IdleArmy(1, VECTOR(4500.0f, 4500.0f, 0.0f), nCategory);
        ASSERT_TRUE(Idle().IsApplicable(pSereg));
        EXPECT_TRUE(Idle().Handle(pSereg));
        EXPECT_TRUE(pSereg->IsMarkedForDeletion());
        // The idle army is given up and its successor is appended, so the last entry is the one to
        // examine.
        CAISeregBase* pLast = AITactic().GetSereg(AITactic().GetSeregCount() - 1);
        if (nCategory == 8u)
        {
            EXPECT_TRUE(Logged("Sereg " + std::to_string(pLast->GetID()) + " reinforces VL 0 with forms"));
            ASSERT_NE(dynamic_cast<CVLTamadoSereg*>(pLast), nullptr);
            EXPECT_TRUE(static_cast<CVLTamadoSereg*>(pLast)->IsReinforcingVL());
        }
        else
        {
            EXPECT_NE(dynamic_cast<CKeszenletiSereg*>(pLast), nullptr) << "cavalry stands by";
            EXPECT_FALSE(pLast->IsIdle()) << "woken";
        }
        pLast->MarkForDeletion();
        AITactic().DeleteDeadSeregs();
    }
}

TEST_F(IdleLeaveVLPatternTest, AnIdleArmyAtItsOwnLocationLeavesTheGuardsAndGoesOnWithTheRest)
{
    Locations({VECTOR(1500.0f, 1500.0f, 0.0f), VECTOR(4500.0f, 4500.0f, 0.0f)}, 1);
    CVLTamadoSereg* pSereg = IdleArmy(3, VECTOR(1350.0f, 1500.0f, 0.0f));
    ASSERT_EQ(Idle().GetVLAtSereg(pSereg), 0);
    EXPECT_TRUE(Idle().Handle(pSereg));
    EXPECT_TRUE(Logged("OrzoSereg will guard VL 0"));
    EXPECT_EQ(AITactic().GetVLPlans()[0].nKind, VLPLAN_GUARD);
    // One of the three forms stayed behind as the guard, which leaves 3 - 1 = 2.
    EXPECT_EQ(pSereg->GetFormCount(), 2);
    EXPECT_TRUE(Logged(Id(pSereg) + " will attack VL 1"));
    EXPECT_EQ(pSereg->GetTargetVL(), 1);
    EXPECT_FALSE(Idle().IsApplicable(pSereg)) << "no longer idle";
    // A null army is simply not applicable here, whereas the leave-VL pattern throws on one.
    EXPECT_FALSE(Idle().IsApplicable(nullptr));
}

TEST_F(IdleLeaveVLPatternTest, AGuardHandsBackTheFormsItsLocationDoesNotWantAsAStandbyArmy)
{
    Locations({VECTOR(1500.0f, 1500.0f, 0.0f)}, 1);
    m_battle.AddForm(m_pHuman, VECTOR(5500.0f, 5500.0f, 0.0f));
    m_pAI->Refresh();
    COrzoSereg* pGuard = LeaveVL().CreateOrzoSereg(Forms(3, VECTOR(1350.0f, 1500.0f, 0.0f)), 0);
    EXPECT_THROW(LeaveVL().IsApplicable(nullptr), SQBException);
    ASSERT_TRUE(LeaveVL().IsApplicable(pGuard));
    // Three guards less the one wanted gives a surplus of 2.
    EXPECT_EQ(LeaveVL().GetSurplusGuards(pGuard).GetCount(), 2) << "a vital location in attack wants one";
    m_pAI->KeepAllVLs();
    EXPECT_FALSE(LeaveVL().Handle(pGuard)) << "a kept location's guard stays";
    // The keep order has to be lifted first, or the same call would be refused again.
    m_pAI->ClearKeptVLs();
    ASSERT_TRUE(LeaveVL().Handle(pGuard));
    EXPECT_TRUE(Logged(Id(pGuard) + " is splitted"));
    EXPECT_EQ(pGuard->GetFormCount(), 1);
    auto* pStandby = dynamic_cast<CKeszenletiSereg*>(AITactic().GetSereg(AITactic().GetSeregCount() - 1));
    ASSERT_NE(pStandby, nullptr);
    EXPECT_EQ(pStandby->GetFormCount(), 2);
    EXPECT_TRUE(LeaveVL().GetSurplusGuards(pGuard).GetCount() == 0);
    EXPECT_FALSE(LeaveVL().Handle(pGuard)) << "nothing more to hand back";

    // An enemy that can reach the location in time keeps the guard at its post.
    m_battle.AddForm(m_pHuman, VECTOR(1500.0f, 2500.0f, 0.0f));
    // The AI learns of the new enemy, 1000 from the location, only when it refreshes.
    m_pAI->Refresh();
    EXPECT_TRUE(pGuard->IsVLLost());
    EXPECT_FALSE(LeaveVL().IsApplicable(pGuard));
}
} // namespace
