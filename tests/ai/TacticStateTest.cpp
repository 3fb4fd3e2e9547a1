// The tactic's reading of a battle: the importance of real locations, who it expects to hold
// them, the plans its armies make, the mode changes with their effect on the armies, the
// defence point and its safety tests, its army lookups and texts, and its shutdown.

#include "system/ai/battleai/tactics/BattleAITacticBase.h"

#include "system/ai/armies/KeszenletiSereg.h"
#include "system/ai/armies/OrzoSereg.h"
#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/tactics/BATPatternBase.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/gamedata/QBException.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "tests/support/TacticFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The helpers set up a battle step by step: locations first, then armies made by hand through a
// pattern, so that a test decides which army stands where and what it is after before it asks the
// tactic.
class TacticStateTest : public CTacticFixture
{
protected:
    // The positions are all added before the single MakeVictoryLocations call, and their order
    // gives the indices used by Location(), AttackVL() and the plan arrays.
    void Locations(std::initializer_list<VECTOR> positions)
    {
        for (const VECTOR& v : positions)
            m_battle.AddVictoryLocation(v);
        m_battle.MakeVictoryLocations();
    }
    CVictoryLocationBase* Location(int i) { return m_battle.Core().GetVictoryLocations()[i]; }
    // Serves as a factory for armies. The first pattern is dereferenced without a test, so the
    // tactic must have at least one when this is called.
    CBATPatternBase& Base() { return *Tactic().GetPatterns().GetFirstPattern(); }
    // Makes an attacking army of new forms at vAt. It has no target until a test calls AttackVL,
    // SupportVL or ReinforceVL. UpdatePosition runs here, before a test asks for anything that
    // depends on where the army stands. The tests only borrow the pointer: armies go away through
    // DeleteDeadSeregs or the shutdown.
    CVLTamadoSereg* Attacker(const VECTOR& vAt, int nForms = 1)
    {
        CVLTamadoSereg* pSereg = Base().CreateVLTamadoSereg(Forms(nForms, vAt));
        pSereg->UpdatePosition();
        return pSereg;
    }
};

// The battle has a single location, which makes it vital, as in the first row of the ranking
// table. UpdateVLImportance ranks but plans nothing, and no army exists, so the kind in the text
// stays at noplan.
TEST_F(TacticStateTest, OneLocationIsVitalAndOfTwoNearEachOtherOnlyTheFirstIsRanked)
{
    Locations({VECTOR(3000.0f, 3000.0f, 0.0f)});
    Tactic().UpdateVLImportance();
    EXPECT_EQ(Tactic().GetVLPlanText(), CString("0: VIT - noplan  "));
}

// At 4500 - 1500 = 3000 apart the two still count as neighbours, so choosing the first removes the
// second from the ranking. The first is only required not to be negligible, as whether it is
// crucial or vital depends on weights taken from the battle.
TEST_F(TacticStateTest, TwoLocations3000ApartLeaveTheSecondNegligible)
{
    Locations({VECTOR(1500.0f, 3000.0f, 0.0f), VECTOR(4500.0f, 3000.0f, 0.0f)});
    Tactic().UpdateVLImportance();
    EXPECT_EQ(Tactic().GetVLPlans()[1].nImportance, VL_IMPORTANCE_NEG);
    EXPECT_NE(Tactic().GetVLPlans()[0].nImportance, VL_IMPORTANCE_NEG);
}

// The three locations cover three sources of the answer: location 0 has no owner but an attacker
// 1500 away, location 1 has a human owner and no army of the AI after it, and location 2 has no
// owner but a guard standing 200 away.
TEST_F(TacticStateTest, TheExpectedOwnerIsTheAIWhereItsArmiesAreAboutToTakeOrGuardTheLocation)
{
    Locations(
        {VECTOR(3000.0f, 3000.0f, 0.0f), VECTOR(1000.0f, 5000.0f, 0.0f), VECTOR(5000.0f, 5000.0f, 0.0f)});
    Location(1)->SetOwner(m_pHuman);
    CVLTamadoSereg* pNear = Attacker(VECTOR(3000.0f, 1500.0f, 0.0f));
    pNear->AttackVL(0);
    Base().CreateOrzoSereg(Forms(1, VECTOR(5000.0f, 4800.0f, 0.0f)), 2);
    // No enemy form can reach location 0 in time: the army near it is expected to take it.
    EXPECT_EQ(Tactic().GetExpectedVLOwner(Location(0)), m_pComputer);
    EXPECT_EQ(Tactic().GetExpectedVLOwner(Location(1)), m_pHuman);
    EXPECT_EQ(Tactic().GetExpectedVLOwner(Location(2)), m_pComputer);
    // A capture only just begun changes nothing.
    Location(1)->SetCapturingPlayer(m_pComputer);
    EXPECT_EQ(Tactic().GetExpectedVLOwner(Location(1)), m_pHuman);
    EXPECT_THROW(Tactic().GetExpectedVLOwner(nullptr), SQBException);

    // An enemy form beside the location keeps it out of reach of the army's hopes.
    m_battle.AddForm(m_pHuman, VECTOR(3000.0f, 3100.0f, 0.0f));
    // The AI has to refresh before it takes the newly added enemy form into account. That form
    // stands 100 from location 0, so the attacker no longer counts and the answer falls back to
    // the present owner, which is none.
    m_pAI->Refresh();
    EXPECT_EQ(Tactic().GetExpectedVLOwner(Location(0)), nullptr);
}

// UpdateVLPlans goes through the armies in their order of creation and lets each write the plan of
// its own location. Four locations with one army each show the four kinds separately.
TEST_F(TacticStateTest, EachArmyPlansItsLocationAndALaterOneOverwritesAnEarlier)
{
    Locations({VECTOR(1000.0f, 3000.0f, 0.0f), VECTOR(3000.0f, 3000.0f, 0.0f), VECTOR(5000.0f, 3000.0f, 0.0f),
               VECTOR(3000.0f, 5000.0f, 0.0f)});
    CVLTamadoSereg* pAttack = Attacker(VECTOR(500.0f, 500.0f, 0.0f));
    pAttack->AttackVL(0);
    CVLTamadoSereg* pSupport = Attacker(VECTOR(1500.0f, 500.0f, 0.0f));
    pSupport->SupportVL(1);
    CVLTamadoSereg* pReinforce = Attacker(VECTOR(2500.0f, 500.0f, 0.0f));
    pReinforce->ReinforceVL(2);
    Base().CreateOrzoSereg(Forms(1, VECTOR(3500.0f, 500.0f, 0.0f)), 3);
    Tactic().UpdateVLPlans();
    const UINT expected[] = {VLPLAN_ATTACK, VLPLAN_SUPPORT, VLPLAN_REINFORCE, VLPLAN_GUARD};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Tactic().GetVLPlans()[i].nKind, expected[i]) << i;
    // A later attacker of the guarded location overwrites the guard's plan; an idle one none.
    Attacker(VECTOR(5500.0f, 500.0f, 0.0f))->AttackVL(3);
    // This army gets no order and therefore no target location, and it must leave the plans as
    // they are although it comes last.
    Attacker(VECTOR(5500.0f, 1000.0f, 0.0f));
    Tactic().UpdateVLPlans();
    EXPECT_EQ(Tactic().GetVLPlans()[3].nKind, VLPLAN_ATTACK);
    // Armies that go away leave their plan behind them.
    pAttack->MarkForDeletion();
    Tactic().DeleteDeadSeregs();
    EXPECT_EQ(Tactic().GetVLPlans()[0].nKind, VLPLAN_NOPLAN);
}

// The three attackers differ in what the change may do to them. pClose stands 1000 from location 0
// with no enemy near it, so it keeps its target. pContested is over 4600 from location 1, where an
// enemy stands about 566 away, so it is sent idle. pFighting has the same hopeless target, but an
// army in a fight is not pulled out of it.
TEST_F(TacticStateTest, TurningDefensiveIdlesTheAttackersThatCannotTakeTheirLocationSoon)
{
    Locations({VECTOR(1000.0f, 2000.0f, 0.0f), VECTOR(5500.0f, 5500.0f, 0.0f)});
    Forms(1, VECTOR(1000.0f, 500.0f, 0.0f));
    m_battle.AddForm(m_pHuman, VECTOR(5900.0f, 5900.0f, 0.0f));
    m_pAI->Refresh();
    CVLTamadoSereg* pClose = Attacker(VECTOR(1000.0f, 1000.0f, 0.0f));
    pClose->AttackVL(0);
    CVLTamadoSereg* pContested = Attacker(VECTOR(3000.0f, 1600.0f, 0.0f));
    pContested->AttackVL(1); // the enemy stands beside it
    CVLTamadoSereg* pFighting = Attacker(VECTOR(500.0f, 500.0f, 0.0f));
    pFighting->AttackVL(1);
    pFighting->JoinFight(222);
    // The standby army shows the opposite effect: it stays on duty through the defensive mode and
    // is set idle by the offensive one, which frees it for new tasks.
    CKeszenletiSereg* pStandby = Base().CreateKeszenletiSereg(Forms(1, VECTOR(1000.0f, 500.0f, 0.0f)));

    Tactic().EnterDefensiveMode();
    EXPECT_EQ(Tactic().GetMode(), CBattleAITacticBase::MODE_DEFENSIVE);
    EXPECT_TRUE(Logged("Entering defensive mode!"));
    EXPECT_EQ(pClose->GetTargetVL(), 0);
    EXPECT_EQ(pContested->GetTargetVL(), -1);
    EXPECT_TRUE(pContested->IsIdle());
    EXPECT_TRUE(pFighting->IsInFightState());
    EXPECT_FALSE(pStandby->IsIdle());

    Tactic().EnterOffensiveMode();
    EXPECT_EQ(Tactic().GetMode(), CBattleAITacticBase::MODE_OFFENSIVE);
    EXPECT_TRUE(Logged("Entering offensive mode!"));
    EXPECT_TRUE(pStandby->IsIdle());
    EXPECT_EQ(pClose->GetTargetVL(), 0);

    Tactic().EnterDoomedMode();
    EXPECT_TRUE(Logged("Entering doomed mode!"));
    // UpdateMode is where the mode is worked out anew. It must not leave the doomed mode whatever
    // the ratios are now, which matches the last row of the NextMode table.
    Tactic().UpdateMode();
    EXPECT_EQ(Tactic().GetMode(), CBattleAITacticBase::MODE_DOOMED);
}

// The location belongs to nobody, so there is nothing of the AI's own to defend and the point
// comes from its forms. The two forms stand 150 apart at x = 1000 and 1150, and their middle is
// (1000 + 1150) / 2 = 1075.
TEST_F(TacticStateTest, WithoutAnOwnLocationTheDefencePointLiesByTheOwnForms)
{
    Locations({VECTOR(3000.0f, 5000.0f, 0.0f)});
    Forms(2, VECTOR(1000.0f, 1000.0f, 0.0f));
    m_pAI->Refresh();
    Tactic().CalcDefensePoint();
    ASSERT_TRUE(Tactic().HasDefensePoint());
    // The point itself is safe: no obstacle, location or fight within reach of it.
    EXPECT_FLOAT_EQ(Tactic().GetDefensePoint().x, 1075.0f);
    EXPECT_FLOAT_EQ(Tactic().GetDefensePoint().y, 1000.0f);
}

// The required distance grows with the number of units: r = 500 + 3 * nUnits, so 40 units need 620
// and 200 units need 1100. The same point can thus be safe for a small army and not for a large
// one: 2400 is 600 from the location, enough for 0 units but not for 40.
TEST_F(TacticStateTest, ASafePointKeepsItsDistanceFromTheLocations)
{
    Locations({VECTOR(3000.0f, 3000.0f, 0.0f)});
    const struct
    {
        VECTOR vPoint;
        int nUnits;
        bool bSafe;
    } cases[] = {
        {VECTOR(3000.0f, 2600.0f, 0.0f), 0, false}, // 400 from the location, r = 500
        {VECTOR(3000.0f, 2501.0f, 0.0f), 0, false},
        {VECTOR(3000.0f, 2500.0f, 0.0f), 0, true}, // exactly r away is outside
        {VECTOR(3000.0f, 2400.0f, 0.0f), 0, true},
        {VECTOR(3000.0f, 2400.0f, 0.0f), 40, false},  // r = 620
        {VECTOR(3000.0f, 2000.0f, 0.0f), 100, true},  // r = 800
        {VECTOR(3000.0f, 2000.0f, 0.0f), 200, false}, // r = 1100
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tactic().IsSafePoint(c.vPoint, c.nUnits), c.bSafe) << c.vPoint.y << " " << c.nUnits;
    // A null result is a normal answer here, not an error, so a caller has to be ready for no cell
    // at all.
    EXPECT_EQ(Tactic().FindSafeCellNear(VECTOR(3000.0f, 1000.0f, 0.0f)), nullptr)
        << "the net has no defence position";
    EXPECT_FALSE(Tactic().IsSafePoint(VECTOR(1.0e6f, 3000.0f, 0.0f), 0)) << "off the net a standby army could not go";
}

// The armies are created in the order pOne, pTwo, pStandby, and the indices 0, 1 and 2 below rest
// on that. Changing the order or the form counts also changes the form numbers in the expected
// text.
TEST_F(TacticStateTest, LookupsTextsAndTheFightsTheArmiesIgnore)
{
    Locations({VECTOR(3000.0f, 3000.0f, 0.0f)});
    CVLTamadoSereg* pOne = Attacker(VECTOR(500.0f, 500.0f, 0.0f), 2);
    CVLTamadoSereg* pTwo = Attacker(VECTOR(500.0f, 1500.0f, 0.0f), 2);
    CKeszenletiSereg* pStandby = Base().CreateKeszenletiSereg(Forms(1, VECTOR(500.0f, 2500.0f, 0.0f)));
    pTwo->AttackVL(0);
    EXPECT_EQ(Tactic().GetLargestSereg(), pOne) << "the first of equals";
    // The lookup returns the army's position in the tactic's list, not a pointer. Positions are
    // not stable when armies are deleted, whereas ids are what the other lists pass around.
    EXPECT_EQ(Tactic().FindSeregById(pTwo->GetID()), 1);
    EXPECT_EQ(Tactic().GetSeregIndex(pStandby), 2);
    EXPECT_EQ(Tactic().GetStandbyUnitCount(), pStandby->GetUnitCount());
    EXPECT_EQ(Tactic().GetSeregVLIndex(pTwo), 0);
    EXPECT_EQ(Tactic().GetSeregVLIndex(pStandby), -1);
    EXPECT_THROW(Tactic().GetSeregVLIndex(nullptr), SQBException);
    // Only pOne is idle: pTwo has a target, and a standby army does not count as idle even without
    // one.
    AArray<int> aIdle;
    aIdle.Add(pOne->GetID());
    EXPECT_EQ(Tactic().GetIdleSeregIds(), aIdle);
    EXPECT_EQ(Tactic().GetSeregIds().GetCount(), 3);

    const std::string sTwo = Tactic().GetSeregText(1).GetString();
    // The text lists the forms by index. pOne took forms 0 and 1, so pTwo shows 2 and 3. The B
    // behind the closing bracket appears only after ForceBeBrave.
    EXPECT_NE(sTwo.find(std::to_string(pTwo->GetID()) + ": [ 2 3 ]  VLTamado[ Init VL0 ] "), std::string::npos) << sTwo;
    pTwo->ForceBeBrave();
    EXPECT_NE(std::string(Tactic().GetSeregText(1).GetString()).find("]  B"), std::string::npos);

    pOne->IgnoreFight(222);
    pTwo->IgnoreFight(222);
    // The second ignored fight makes sure that RemoveFightFromSeregs drops just the given id from
    // both armies and does not clear their whole lists.
    pTwo->IgnoreFight(223);
    Tactic().RemoveFightFromSeregs(222);
    EXPECT_FALSE(pOne->IsFightIgnored(222));
    EXPECT_FALSE(pTwo->IsFightIgnored(222));
    EXPECT_TRUE(pTwo->IsFightIgnored(223));

    // No guard pattern is written yet: no guard is split off.
    EXPECT_FALSE(Tactic().DetachVLGuard(pTwo));
    EXPECT_THROW(Tactic().DetachVLGuard(nullptr), SQBException);

    AArray<CForm*> aReleased;
    pOne->GetForms(aReleased);
    // Taking the second entry out of the list leaves the first form to be released, so the army of
    // two keeps exactly one.
    aReleased.RemoveAt(1);
    Tactic().ReleaseForms(aReleased);
    EXPECT_EQ(pOne->GetFormCount(), 1);
}

// The two clusters of forms stand 4500 apart and become two candidates, hence two armies. The
// retreat kinds are compared as plain numbers in sequence, so this fixes both their order of
// preference and the numeric values of the enumerators.
TEST_F(TacticStateTest, ArmiesFromTheCandidatesAreVLAttackersWithTheGeneralRetreatKinds)
{
    Locations({VECTOR(3000.0f, 3000.0f, 0.0f)});
    Forms(2, VECTOR(500.0f, 500.0f, 0.0f));
    Forms(1, VECTOR(5000.0f, 500.0f, 0.0f));
    CBattleAITacticBase& tactic = AITactic();
    EXPECT_TRUE(Logged("Creating Seregek from Seregtestek"));
    ASSERT_EQ(tactic.GetSeregCount(), 2);
    const std::vector<unsigned int> kinds = {2, 5, 0, 1, 4, 3, 6};
    for (int i = 0; i < tactic.GetSeregCount(); ++i)
    {
        const CAISeregBase* pSereg = tactic.GetSereg(i);
        EXPECT_NE(dynamic_cast<const CVLTamadoSereg*>(pSereg), nullptr) << i;
        const AArray<EAI_RETREAT_TARGET> aKinds = pSereg->GetRetreatTargetKinds();
        ASSERT_EQ(aKinds.GetCount(), 7) << i;
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ(static_cast<unsigned int>(aKinds[k]), kinds[static_cast<size_t>(k)]) << i << " " << k;
    }
    // Suitability by form count: the general tactic below ten forms, the dividing one from ten.
    EXPECT_EQ(tactic.GetTacticLevel(), 10);
    // CreateTactic hands the new tactic to the caller, so the test has to own and delete it. It is
    // never made the AI's own tactic and is asked only for its level.
    std::unique_ptr<CBattleAITacticBase> pDividing(CreateTactic(m_pAI, CBattleAITacticBase::KIND_DIVIDING));
    EXPECT_EQ(pDividing->GetTacticLevel(), 0);
    Forms(7, VECTOR(500.0f, 3000.0f, 0.0f));
    m_pAI->Refresh();
    // The controlled forms must be renewed after the refresh, or the seven new forms would not be
    // handed to the AI's control. The total is then 2 + 1 + 7 = 10. The same two tactic objects
    // now swap their levels, so the level follows the current forms and is not fixed at creation.
    m_pAI->SetControlledForms(m_pAI->GetOwnForms());
    EXPECT_EQ(tactic.GetTacticLevel(), 0);
    EXPECT_EQ(pDividing->GetTacticLevel(), 10);
}

// An army holds at most 16 forms, so 34 need three armies. 34 = 3 * 11 + 1, and the one left over
// goes to the first: 12, 11, 11.
TEST_F(TacticStateTest, ACandidateArmyOfMoreFormsThanAnArmyHoldsBecomesArmiesOfNeighbouringRuns)
{
    Locations({VECTOR(3000.0f, 3000.0f, 0.0f)});
    const AArray<CForm*> aForms = Forms(34);
    CBattleAITacticBase& tactic = AITactic();
    ASSERT_EQ(m_pAI->GetOwnSeregTests().GetCount(), 1) << "one chain of forms 150 apart";
    ASSERT_EQ(tactic.GetSeregCount(), 3);
    // The candidate's own member order is the reference, not the order in which Forms made them.
    // nNext runs on across the armies, which proves that the runs follow each other without a gap
    // or an overlap.
    const AArray<CForm*> aMembers = m_pAI->GetOwnSeregTests()[0].GetForms();
    int nNext = 0;
    for (int i = 0; i < tactic.GetSeregCount(); ++i)
    {
        AArray<CForm*> aArmy;
        tactic.GetSereg(i)->GetForms(aArmy);
        EXPECT_EQ(aArmy.GetCount(), i == 0 ? 12 : 11) << i;
        for (CForm* pForm : aArmy)
            EXPECT_EQ(pForm, aMembers[nNext++]) << "army " << i << " takes the next run of the candidate's members";
    }
    EXPECT_EQ(nNext, aForms.GetCount());
}

// The number of runs is the form count divided by 16 and rounded up, and the lengths differ by at
// most one, with the longer runs first: 40 forms need 3 runs, and 40 = 3 * 13 + 1 gives 14, 13,
// 13. Filling armies to the brim instead would give 16, 16, 8.
TEST_F(TacticStateTest, GroupsAreCutToWhatAnArmyHolds)
{
    const AArray<CForm*> aForms = Forms(40);
    const struct
    {
        int nForms;
        std::vector<int> lengths;
    } cases[] = {
        {1, {1}}, {16, {16}}, {17, {9, 8}}, {32, {16, 16}}, {33, {11, 11, 11}}, {40, {14, 13, 13}},
    };
    for (const auto& c : cases)
    {
        AArray<CForm*> aSome;
        for (int i = 0; i < c.nForms; ++i)
            aSome.Add(aForms[i]);
        const AArray<AArray<CForm*>> aRuns = CBattleAITacticBase::SplitToArmySize(aSome);
        ASSERT_EQ(aRuns.GetCount(), static_cast<int>(c.lengths.size())) << c.nForms;
        int nNext = 0;
        for (int r = 0; r < aRuns.GetCount(); ++r)
        {
            EXPECT_EQ(aRuns[r].GetCount(), c.lengths[static_cast<size_t>(r)]) << c.nForms << " " << r;
            for (CForm* pForm : aRuns[r])
                EXPECT_EQ(pForm, aSome[nNext++]) << c.nForms << " " << r;
        }
    }

    // Deployment groups: a group within an army's size stays as it is; a larger one is divided
    // by form count and value into as few groups as hold it.
    AArray<CBattleAITacticBase::SFormGroup> aGroups;
    CBattleAITacticBase::SFormGroup small;
    CBattleAITacticBase::SFormGroup large;
    // The first 5 forms go to the small group and the other 35 to the large one.
    for (int i = 0; i < 40; ++i)
        (i < 5 ? small : large).aForms.Add(aForms[i]);
    aGroups.Add(large);
    aGroups.Add(small);
    const AArray<CBattleAITacticBase::SFormGroup> aCut = CBattleAITacticBase::WithinArmySize(aGroups);
    // The 35 forms need three groups, since two hold only 32, and with the small group that makes
    // four. The pieces take the place of the group they came from, so the untouched small group
    // moves from index 1 to index 3.
    ASSERT_EQ(aCut.GetCount(), 4);
    int nForms = 0;
    for (int g = 0; g < 3; ++g)
    {
        EXPECT_LE(aCut[g].aForms.GetCount(), 16) << g;
        // An even division of 35 by 3 gives 11 or 12 forms, so a group below 11 would show that
        // the counts are not balanced.
        EXPECT_GE(aCut[g].aForms.GetCount(), 11) << g;
        nForms += aCut[g].aForms.GetCount();
    }
    EXPECT_EQ(nForms, 35);
    EXPECT_EQ(aCut[3].aForms, small.aForms);
}

// The tactic object outlives the shutdown, which only empties it, so the reference can still be
// read afterwards. The assertion before it is needed because a tactic without armies would pass
// the count check without any deletion.
TEST_F(TacticStateTest, ShutdownStopsAndDeletesEveryArmy)
{
    Locations({VECTOR(3000.0f, 3000.0f, 0.0f)});
    Forms(3);
    CBattleAITacticBase& tactic = AITactic();
    ASSERT_GT(tactic.GetSeregCount(), 0);
    EXPECT_TRUE(m_pAI->Shutdown());
    EXPECT_EQ(tactic.GetSeregCount(), 0);
    EXPECT_TRUE(Logged("called Halt immidiately command"));
    EXPECT_TRUE(Logged("is deleted"));
    EXPECT_EQ(m_pAI->GetStateInfo(0), CString("AI WAS SHUT DOWN"));
}
} // namespace
