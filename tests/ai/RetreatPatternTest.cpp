// The retreat pattern: which armies it takes, where it sends them by their list of target
// kinds, which points are safe from a threatening enemy group, and how a running retreat keeps
// or changes its target.

#include "system/ai/armies/KeszenletiSereg.h"
#include "system/ai/armies/OrzoSereg.h"
#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/tactics/BATPatternRetreat.h"
#include "system/ai/battleai/tactics/BATPatternSet.h"
#include "system/core/Core.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/QBException.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "tests/support/TacticFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The tests place armies and locations, give each army an ordered list of target kinds, and ask
// the retreat pattern for its decision. The search methods only return a target, while Handle
// hands it to the army, which starts to retreat in its own Update. Locations and their plans are
// set up before the armies search, since ownership, plan and distance together decide the answer.
class RetreatPatternTest : public CTacticFixture
{
protected:
    // Locations held by the computer, each with its plan kind.
    void HeldLocations(std::initializer_list<std::pair<VECTOR, UINT>> locations)
    {
        for (const auto& [v, nPlan] : locations)
            m_battle.AddVictoryLocation(v);
        // The core's list can be indexed only after this call, hence the second loop, which relies
        // on the locations keeping the order in which they were added.
        m_battle.MakeVictoryLocations();
        int i = 0;
        for (const auto& [v, nPlan] : locations)
        {
            gpCore->GetVictoryLocations()[i]->SetOwner(m_pComputer);
            // The index moves on here, after the owner has been set with the same value; swapping
            // the two lines would pair owners and plans wrongly.
            AITactic().GetVLPlans()[i++].nKind = nPlan;
        }
    }
    CBATPatternRetreat& Retreat() { return *AITactic().GetPatterns().GetRetreatPattern(); }
    // Makes a one-form attacker with an up-to-date position. The order of the kinds matters, as it
    // is the order of preference in the search.
    CVLTamadoSereg* Army(const VECTOR& vAt, std::initializer_list<unsigned int> kinds)
    {
        CVLTamadoSereg* pSereg = Retreat().CreateVLTamadoSereg(Forms(1, vAt));
        pSereg->UpdatePosition();
        AArray<EAI_RETREAT_TARGET> aKinds;
        for (unsigned int n : kinds)
            aKinds.Add(static_cast<EAI_RETREAT_TARGET>(n));
        pSereg->SetRetreatTargetKinds(aKinds);
        return pSereg;
    }
    // Compared with squared distances: 4000 times 4000.
    static constexpr float NEAR_LIMIT = 16000000.0f;
};

TEST_F(RetreatPatternTest, TheKindListDecidesBetweenPlannedAndNearerLocations)
{
    // A reinforced location 3000 away, an unplanned one 1200 away, one without a plan 4500 away.
    HeldLocations({{VECTOR(500.0f, 3500.0f, 0.0f), VLPLAN_REINFORCE},
                   {VECTOR(1700.0f, 500.0f, 0.0f), VLPLAN_NOPLAN},
                   {VECTOR(5000.0f, 500.0f, 0.0f), VLPLAN_NOPLAN}});
    // Kind 0 comes first, so the reinforced location 3000 away wins over the unplanned one 1200
    // away: the kind is weighed before the distance.
    CVLTamadoSereg* pSereg = Army(VECTOR(500.0f, 500.0f, 0.0f), {0, 1, 2, 5, 4, 3, 6});
    SRetreatTarget target = Retreat().FindNearRetreatTarget(pSereg, NEAR_LIMIT);
    EXPECT_EQ(target.sName, CString("VL0"));
    EXPECT_EQ(target.eKind, AI_RETREAT_TARGET_OWN_VL_PLANNED);
    EXPECT_EQ(target.fDistanceSq, 9000000.0f);

    // With 1 ahead of 0 the unplanned location is preferred. The other unplanned one is 4500 away,
    // squared 20250000, which is over the limit.
    CVLTamadoSereg* pUnplanned = Army(VECTOR(500.0f, 500.0f, 0.0f), {1, 0, 6});
    EXPECT_EQ(Retreat().FindNearRetreatTarget(pUnplanned, NEAR_LIMIT).sName, CString("VL1"));

    // Only the far one: beyond the near search's 4000 units, found by the whole search.
    AITactic().GetVLPlans()[0].nKind = VLPLAN_ATTACK;
    // A location with an attack plan is no retreat target, so only the third one remains.
    AITactic().GetVLPlans()[1].nKind = VLPLAN_ATTACK;
    EXPECT_EQ(Retreat().FindNearRetreatTarget(pSereg, NEAR_LIMIT).eKind, AI_RETREAT_TARGET_NONE);
    target = Retreat().FindAnyRetreatTarget(pSereg);
    EXPECT_EQ(target.sName, CString("VL2"));
    EXPECT_EQ(target.eKind, AI_RETREAT_TARGET_OWN_VL);

    // A list that starts with stop gives up the whole search at once.
    CVLTamadoSereg* pStopper = Army(VECTOR(500.0f, 500.0f, 0.0f), {6, 1});
    target = Retreat().FindAnyRetreatTarget(pStopper);
    // A failed search is told by its kind and comes with a null cell, so the kind has to be
    // checked before the cell is used.
    EXPECT_EQ(target.eKind, AI_RETREAT_TARGET_NONE);
    EXPECT_EQ(target.sName, CString("No target found"));
    EXPECT_EQ(target.pCell, nullptr);
    AITactic().GetVLPlans()[1].nKind = VLPLAN_NOPLAN;
    // The near search passes over the stop entry and reaches kind 1 behind it, unlike the whole
    // search.
    EXPECT_EQ(Retreat().FindNearRetreatTarget(pStopper, NEAR_LIMIT).sName, CString("VL1")) << "the near search goes on";
}

TEST_F(RetreatPatternTest, APointStraightBehindOrCloseToAThreateningGroupIsNotSafe)
{
    m_battle.AddVictoryLocation(VECTOR(5500.0f, 5500.0f, 0.0f));
    m_battle.MakeVictoryLocations();
    CVLTamadoSereg* pSereg = Army(VECTOR(3000.0f, 1000.0f, 0.0f), {0});
    // Filled by hand, so the fields must agree: the offset is the group's centre minus the army's
    // position, here 3000 along y, and its square is the distance.
    CBATPatternRetreat::SEnemySeregTestData enemy;
    enemy.fThreat = 1.0f;
    enemy.vCentre = VECTOR(3000.0f, 4000.0f, 0.0f);
    enemy.vOffset = VECTOR(0.0f, 3000.0f, 0.0f);
    enemy.fDistanceSq = 9000000.0f;
    // Two rules are tested. The point beside the group lies well off the line to it but about 2693
    // from its centre, so closeness alone rules it out; the point away from it is about 4301 off
    // and passes. A negative threat switches both rules off, even for a point straight behind the
    // group.
    const struct
    {
        const char* pszName;
        VECTOR vPoint;
        float fThreat;
        bool bSafe;
    } cases[] = {
        {"straight behind the group", VECTOR(3000.0f, 5500.0f, 0.0f), 1.0f, false},
        {"ten degrees off, behind it", VECTOR(3000.0f + 5500.0f * 0.1736f, 1000.0f + 5500.0f * 0.9848f, 0.0f), 1.0f,
         false},
        {"beside it within 3500 of its centre", VECTOR(5500.0f, 3000.0f, 0.0f), 1.0f, false},
        {"away from it", VECTOR(500.0f, 500.0f, 0.0f), 1.0f, true},
        {"straight behind a group that does not threaten", VECTOR(3000.0f, 5500.0f, 0.0f), -1.0f, true},
        {"toward it but short of it and beyond 3500 of its centre", VECTOR(3000.0f, 300.0f, 0.0f), 1.0f, true},
    };
    for (const auto& c : cases)
    {
        // A fresh list for each case, so that exactly one group decides the answer.
        AArray<CBATPatternRetreat::SEnemySeregTestData> aEnemies;
        enemy.fThreat = c.fThreat;
        aEnemies.Add(enemy);
        EXPECT_EQ(Retreat().IsSafeRetreatPoint(pSereg, c.vPoint, aEnemies), c.bSafe) << c.pszName;
    }
}

TEST_F(RetreatPatternTest, WhoIsTakenTheMainArmyStandsAndAnArmyInNeedOfNothingIsLeftAlone)
{
    HeldLocations({{VECTOR(1000.0f, 4000.0f, 0.0f), VLPLAN_NOPLAN}});
    EXPECT_THROW(Retreat().IsApplicable(nullptr), SQBException);
    CVLTamadoSereg* pSereg = Army(VECTOR(1000.0f, 500.0f, 0.0f), {0, 1});
    EXPECT_FALSE(Retreat().IsApplicable(pSereg)) << "no retreat asked for";
    pSereg->RequestRetreat();
    EXPECT_TRUE(Retreat().IsApplicable(pSereg));
    CVLTamadoSereg* pSupporter = Army(VECTOR(5000.0f, 500.0f, 0.0f), {1});
    pSupporter->SetSupportedSereg(pSereg);
    // Asked for again, so that the refusal can only come from the support and not from a missing
    // request.
    pSereg->RequestRetreat();
    EXPECT_FALSE(Retreat().IsApplicable(pSereg)) << "an army that is supported";
    pSupporter->LeaveSupportedSereg();
    pSereg->RequestRetreat();

    COrzoSereg* pGuard = Retreat().CreateOrzoSereg(Forms(1, VECTOR(1000.0f, 3800.0f, 0.0f)), 0);
    pGuard->RequestRetreat();
    EXPECT_TRUE(Retreat().IsApplicable(pGuard));
    // The guard's request still stands; keeping the locations alone turns the answer round. The
    // setting is cleared afterwards so that it doesn't affect the steps below.
    m_pAI->KeepAllVLs();
    EXPECT_FALSE(Retreat().IsApplicable(pGuard)) << "a guard of a kept location";
    m_pAI->ClearKeptVLs();

    // The lone army goes to the held location, guarded now.
    ASSERT_TRUE(Retreat().Handle(pSereg));
    EXPECT_TRUE(Logged("Sereg " + std::to_string(pSereg->GetID()) + " will retreat to VL0"));
    EXPECT_EQ(pSereg->GetRetreatTargetCopy().sName, CString("VL0"));
    // Handle only assigns the target. It stays pending until the army takes it up.
    EXPECT_TRUE(pSereg->GetRetreatTargetCopy().bPending);

    // Five forms of six: the main army turns brave and is left to the other patterns.
    CVLTamadoSereg* pMain = Retreat().CreateVLTamadoSereg(Forms(5, VECTOR(500.0f, 2000.0f, 0.0f)));
    // The supporter's and the guard's forms are left out on purpose: with them the army would hold
    // 5 of 8 forms instead of 5 of 6.
    AArray<CForm*> aAll = pMain->GetFormsCopy();
    aAll.Add(pSereg->GetFormsCopy()[0]);
    m_pAI->SetControlledForms(aAll);
    ASSERT_TRUE(pMain->IsMainSereg());
    pMain->RequestRetreat();
    // False here doesn't mean that nothing happened: the refusal makes the army brave and
    // withdraws its request, so it isn't taken up again on the next pass.
    EXPECT_FALSE(Retreat().Handle(pMain));
    EXPECT_TRUE(pMain->IsBrave());
    EXPECT_FALSE(pMain->IsRetreatRequested());
    EXPECT_TRUE(Logged("Sereg " + std::to_string(pMain->GetID()) + " Main sereg does not retreat"));
}

TEST_F(RetreatPatternTest, ARunningRetreatKeepsItsTargetOrTakesOnlyANearerOne)
{
    HeldLocations({{VECTOR(1000.0f, 2500.0f, 0.0f), VLPLAN_NOPLAN}, {VECTOR(5000.0f, 5000.0f, 0.0f), VLPLAN_ATTACK}});
    m_battle.AddForm(m_pHuman, VECTOR(5500.0f, 500.0f, 0.0f));
    CVLTamadoSereg* pSereg = Army(VECTOR(1000.0f, 500.0f, 0.0f), {1});
    m_pAI->Refresh();
    const std::string sId = "Sereg " + std::to_string(pSereg->GetID());
    // Brings the army into a running retreat. Target and request must both be set before Update,
    // which starts the retreat, and the clock is moved on before it and again after it. The lambda
    // has to return void because ASSERT_TRUE leaves by a plain return, which ends the lambda and
    // not the test.
    auto startRetreatTo = [&](const VECTOR& v, const char* pszName)
    {
        SRetreatTarget target;
        target.eKind = AI_RETREAT_TARGET_OWN_VL;
        target.sName = pszName;
        target.pCell = m_battle.Net().GetCell(v);
        pSereg->SetRetreatTarget(target);
        pSereg->RequestRetreat();
        m_battle.Core().GetTimeLog()->Refresh(5001);
        pSereg->Update();
        ASSERT_TRUE(pSereg->IsRetreating());
        m_battle.Core().GetTimeLog()->Refresh(5001);
    };
    startRetreatTo(VECTOR(1000.0f, 2500.0f, 0.0f), "VL0");
    // The search finds the location the army is already heading for, so the target is confirmed
    // and not replaced.
    EXPECT_TRUE(Retreat().Handle(pSereg));
    EXPECT_TRUE(Logged(sId + " retreat target verified"));

    // Heading for the far location, it switches to the nearer one.
    AITactic().GetVLPlans()[1].nKind = VLPLAN_ATTACK;
    // The far location is about 6021 from where the army was placed, the other one 2000. Its
    // attack plan also keeps it from being found again as a target.
    startRetreatTo(VECTOR(5000.0f, 5000.0f, 0.0f), "VL1");
    EXPECT_TRUE(Retreat().Handle(pSereg));
    EXPECT_EQ(pSereg->GetRetreatTargetCopy().sName, CString("VL0"));

    // Heading for a point nearer than any location, it keeps it.
    startRetreatTo(VECTOR(1000.0f, 1000.0f, 0.0f), "the ditch");
    // The point is 500 away and the location 2000, so the found target is turned down. Handle
    // still returns true, since the retreat goes on.
    EXPECT_TRUE(Retreat().Handle(pSereg));
    EXPECT_TRUE(Logged(sId + " could have a better retreat target, but it's too far"));
    EXPECT_EQ(pSereg->GetRetreatTargetCopy().sName, CString("the ditch"));
}
TEST_F(RetreatPatternTest, AnotherArmyIsATargetByWhereItHeadsAndNeverOneGivenUp)
{
    m_battle.AddVictoryLocation(VECTOR(5500.0f, 5500.0f, 0.0f));
    m_battle.MakeVictoryLocations();
    // Only kind 4 is listed, so nothing but another army can be the answer.
    CVLTamadoSereg* pSereg = Army(VECTOR(500.0f, 500.0f, 0.0f), {4});
    CVLTamadoSereg* pGivenUp = Army(VECTOR(800.0f, 500.0f, 0.0f), {1});
    // Marked armies stay in the tactic's list for a while, so the search has to skip them itself;
    // this one is only 300 away and would otherwise be found.
    pGivenUp->MarkForDeletion();
    EXPECT_EQ(Retreat().FindAnyRetreatTarget(pSereg).eKind, AI_RETREAT_TARGET_NONE);
    CVLTamadoSereg* pOther = Army(VECTOR(4500.0f, 500.0f, 0.0f), {1});
    // The army stands 4000 away but heads for a point 1500 away. The retreat goes to that point,
    // which is why the name carries the target mark and the cell is not the one it stands on.
    pOther->SetTargetPos(2000.0f, 500.0f);
    const SRetreatTarget target = Retreat().FindAnyRetreatTarget(pSereg);
    EXPECT_EQ(target.eKind, AI_RETREAT_TARGET_SEREG);
    EXPECT_EQ(target.sName, CString(("Sereg" + std::to_string(pOther->GetID()) + "( target )").c_str()));
    EXPECT_EQ(target.pCell, m_battle.Net().GetCell(VECTOR(2000.0f, 500.0f, 0.0f)));
}
} // namespace
