// The forced orders and script controls of the level-0 AI: each refuses a missing army and
// changes nothing, each reaches its army when it exists, forms and armies go to the AI and come
// back, and the console's ForceAI and the scripts' hand-over reach them.

#include "system/ai/battleai/Level0AI.h"

#include "engine/ui/Console.h"
#include "system/ai/armies/KeszenletiSereg.h"
#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/tactics/BATPatternBase.h"
#include "system/core/Console.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/scripting/ScriptingUtil.h"
#include "tests/support/TacticFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Puts the AI's forced orders through success and refusal, and reads the outcome from the armies
// its tactic holds and from the log. Orders name an army by identifier, which is not its index in
// the tactic, so tests look armies up again through Sereg. The fixture has two victory locations:
// indices 0 and 1 exist, while -1, 2 and 5 stand for missing ones. An order can replace an army by
// another kind with a new identifier, so a pointer or identifier kept across an order holds only
// where the test shows the army is kept.
constexpr int MISSING = 999;

class ForcedOrdersTest : public CTacticFixture
{
protected:
    // The two locations become indices 0 and 1 in the order they are added. The human form stands
    // 500 units from the second.
    void SetUp() override
    {
        m_battle.AddVictoryLocation(VECTOR(3000.0f, 3000.0f, 0.0f));
        m_battle.AddVictoryLocation(VECTOR(5000.0f, 5000.0f, 0.0f));
        m_battle.MakeVictoryLocations();
        m_battle.AddForm(m_pHuman, VECTOR(5000.0f, 5500.0f, 0.0f));
    }
    // The orders that name an army, each with the identifier it is given.
    std::vector<std::pair<const char*, std::function<bool(int)>>> ArmyOrders()
    {
        // The other arguments are meant to be good ones, with location indices 0 and 1 and a form
        // the computer player has, so that a refusal comes from the identifier.
        MovementVertex* pCell = m_battle.Net().GetCellAt(1000.0f, 1000.0f);
        AArray<D3DXVECTOR2> aRoute;
        aRoute.Add(D3DXVECTOR2(1000.0f, 1000.0f));
        // The lambdas copy pCell and aRoute, so the list may outlive this call. GetForm(0) runs
        // when an order is called and not when the list is built, so a form must exist by then.
        return {
            {"ForceRetreat", [=, this](int n) { return m_pAI->ForceRetreat(n); }},
            {"ForceNeedSupport", [=, this](int n) { return m_pAI->ForceNeedSupport(n, 2.0f); }},
            {"ForceAttackVL", [=, this](int n) { return m_pAI->ForceAttackVL(n, 0); }},
            {"ForceAttackPoint", [=, this](int n) { return m_pAI->ForceAttackPoint(n, pCell); }},
            {"ForceAttackSereg1", [=, this](int n) { return m_pAI->ForceAttackSereg1(n); }},
            {"ForceAttackSereg2", [=, this](int n) { return m_pAI->ForceAttackSereg2(n); }},
            {"ForceBeBrave", [=, this](int n) { return m_pAI->ForceBeBrave(n); }},
            {"ForceAttackVLByRoute", [=, this](int n) { return m_pAI->ForceAttackVLByRoute(n, 1, aRoute); }},
            {"ReleaseFormFromSereg",
             [=, this](int n) { return m_pAI->ReleaseFormFromSereg(n, m_pComputer->GetForm(0)); }},
            {"AddFormToSereg",
             [=, this](int n) { return m_pAI->AddFormToSereg(n, m_pComputer->GetForm(0)); }},
        };
    }
    // Null while the AI has no tactic. The index is looked up afresh on each call because it can
    // shift when dead armies are swept out. The tactic keeps the army; the caller must not delete
    // it.
    CAISeregBase* Sereg(int nId)
    {
        CBattleAITacticBase* pTactic = m_pAI->GetTactic();
        return pTactic ? pTactic->GetSereg(pTactic->FindSeregById(nId)) : nullptr;
    }
};

TEST_F(ForcedOrdersTest, EveryArmyOrderRefusesAMissingTacticOrArmyAndChangesNothing)
{
    // The forms come first because two of the orders fetch the player's form 0. The tactic is made
    // after the first round, which needs the AI to have none.
    Forms(2);
    for (const auto& [pszName, order] : ArmyOrders())
        EXPECT_FALSE(order(44)) << pszName << " without a tactic";
    CBattleAITacticBase& tactic = AITactic();
    ASSERT_EQ(tactic.GetSeregCount(), 1);
    // A copy, so that the comparison below is with the identifiers from before the orders.
    const AArray<int> aIds = tactic.GetSeregIds();
    // Asking for the next identifier also uses it up. If this call gives 10, the one below must
    // give 11; a refused order that had made an army first would have taken a number and pushed it
    // to 12.
    const int nNextId = m_pAI->GetNextSeregId();
    for (const auto& [pszName, order] : ArmyOrders())
        EXPECT_FALSE(order(MISSING)) << pszName;
    EXPECT_EQ(tactic.GetSeregIds(), aIds);
    EXPECT_FALSE(Sereg(aIds[0])->IsRetreatRequested());
    EXPECT_EQ(m_pAI->GetNextSeregId(), nNextId + 1);
    EXPECT_EQ(m_pAI->ReceiveArmy(nullptr), -1);
    // The army exists here, so the null cell, and below it the null form, is the reason for the
    // refusal.
    EXPECT_FALSE(m_pAI->ForceAttackPoint(aIds[0], nullptr));
    EXPECT_FALSE(m_pAI->AddFormToSereg(aIds[0], nullptr));
}

TEST_F(ForcedOrdersTest, ArmyOrdersReachTheirArmy)
{
    Forms(1);
    CBattleAITacticBase& tactic = AITactic();
    const int nId = tactic.GetSereg(0)->GetID();
    // One pointer serves the whole test. That works because an army that is already a VL attacker
    // takes these orders in place and is not exchanged for a new one.
    auto* pAttacker = dynamic_cast<CVLTamadoSereg*>(Sereg(nId));
    ASSERT_NE(pAttacker, nullptr);

    EXPECT_TRUE(m_pAI->ForceRetreat(nId));
    EXPECT_TRUE(pAttacker->IsRetreatRequested());
    // Given after the retreat on purpose: being brave also withdraws the retreat request, which
    // could not be seen in the other order.
    EXPECT_TRUE(m_pAI->ForceBeBrave(nId));
    EXPECT_TRUE(pAttacker->IsBrave());
    EXPECT_FALSE(pAttacker->IsRetreatRequested());
    EXPECT_TRUE(m_pAI->ForceNeedSupport(nId, 2.5f));
    EXPECT_EQ(pAttacker->GetNeed(), 2.5f);
    // Location 1 here and location 0 in the route order below, so the later check shows a real
    // change of target.
    EXPECT_TRUE(m_pAI->ForceAttackVL(nId, 1));
    EXPECT_EQ(pAttacker->GetTargetVL(), 1);
    EXPECT_TRUE(m_pAI->ForceAttackSereg2(nId));
    EXPECT_EQ(pAttacker->GetAttackMode(), 2);
    MovementVertex* pCell = m_battle.Net().GetCellAt(1000.0f, 1000.0f);
    EXPECT_TRUE(m_pAI->ForceAttackPoint(nId, pCell));
    EXPECT_EQ(pAttacker->GetTargetCellOf(), pCell);
    AArray<D3DXVECTOR2> aRoute;
    aRoute.Add(D3DXVECTOR2(2000.0f, 2500.0f));
    EXPECT_TRUE(m_pAI->ForceAttackVLByRoute(nId, 0, aRoute));
    EXPECT_EQ(pAttacker->GetTargetVL(), 0);
    ASSERT_EQ(pAttacker->GetWayPoints().GetCount(), 1);
    // The route point has x 2000 and y 2500, so swapped coordinates would show.
    EXPECT_EQ(pAttacker->GetWayPoints()[0].y, 2500.0f);
    EXPECT_EQ(tactic.GetSeregCount(), 1);
}

TEST_F(ForcedOrdersTest, AnAttackOnAMissingLocationFailsButTheArmyStaysAVLAttacker)
{
    Forms(2);
    CBattleAITacticBase& tactic = AITactic();
    CBATPatternBase* pBase = tactic.GetPatterns().GetFirstPattern();
    // The standby army takes over the forms of the first one under its own identifier. The
    // replaced army has to be swept out before the count of one can hold.
    const int nStandby = pBase->MakeKeszenletiSereg(tactic.GetSereg(0))->GetID();
    tactic.DeleteDeadSeregs();
    ASSERT_EQ(tactic.GetSeregCount(), 1);

    // Locations 0 and 1 exist, so 2 is past the end. The order reports failure, yet the standby
    // army has by then been turned into an attacker with both forms.
    EXPECT_FALSE(m_pAI->ForceAttackVL(nStandby, 2));
    tactic.DeleteDeadSeregs();
    ASSERT_EQ(tactic.GetSeregCount(), 1);
    // The conversion gives up the old identifier, and looking it up yields -1. Whoever kept
    // nStandby can no longer reach the army by it.
    EXPECT_EQ(tactic.FindSeregById(nStandby), -1);
    auto* pAttacker = dynamic_cast<CVLTamadoSereg*>(tactic.GetSereg(0));
    ASSERT_NE(pAttacker, nullptr);
    EXPECT_EQ(pAttacker->GetFormCount(), 2);
    // Already a VL attacker: a bad index leaves the very same army.
    EXPECT_FALSE(m_pAI->ForceAttackVL(pAttacker->GetID(), -1));
    EXPECT_EQ(tactic.GetSereg(0), pAttacker);
}

TEST_F(ForcedOrdersTest, AFormLeavesAnArmyOnlyOutsideFightsAndNeverTheLastOne)
{
    const AArray<CForm*> aForms = Forms(2);
    CBattleAITacticBase& tactic = AITactic();
    CAISeregBase* pSereg = tactic.GetSereg(0);
    const int nId = pSereg->GetID();
    ASSERT_EQ(pSereg->GetFormCount(), 2);

    // Belongs to the same player but to no army, so ownership alone is not enough for a release.
    CForm* pStranger = m_battle.AddForm(m_pComputer, VECTOR(4000.0f, 500.0f, 0.0f));
    EXPECT_FALSE(m_pAI->ReleaseFormFromSereg(nId, pStranger));
    EXPECT_TRUE(m_pAI->ReleaseFormFromSereg(nId, aForms[0]));
    // Release clears the flag and joining an army sets it again, as checked further down.
    EXPECT_FALSE(aForms[0]->GetFlag(CForm::FLAG_MAY_FIGHT_BACK));
    EXPECT_EQ(pSereg->GetFormCount(), 1);
    EXPECT_FALSE(m_pAI->ReleaseFormFromSereg(nId, aForms[1])); // the last form stays

    EXPECT_TRUE(m_pAI->AddFormToSereg(nId, aForms[0]));
    EXPECT_TRUE(aForms[0]->GetFlag(CForm::FLAG_MAY_FIGHT_BACK));
    EXPECT_TRUE(pSereg->ContainsForm(aForms[0]));
    EXPECT_EQ(pSereg->GetFormCount(), 2);

    // An army in a fight keeps its forms.
    pSereg->JoinFight(222);
    // The army has two forms again, so the rule about the last form cannot be what refuses this;
    // the fight is.
    EXPECT_FALSE(m_pAI->ReleaseFormFromSereg(nId, aForms[0]));
    EXPECT_EQ(pSereg->GetFormCount(), 2);
}

TEST_F(ForcedOrdersTest, ReleasedFormsLeaveTheArmiesAndComeBackWithTheNextStep)
{
    const AArray<CForm*> aForms = Forms(2);
    // Here the running battle gives the AI its tactic, so the release is tried on armies the AI
    // formed by itself.
    m_battle.RunFrames(3);
    CBattleAITacticBase* pTactic = m_pAI->GetTactic();
    ASSERT_NE(pTactic, nullptr);
    AArray<CForm*> aReleased;
    aReleased.Add(aForms[1]);
    EXPECT_TRUE(m_pAI->ReleaseForms(aReleased));
    EXPECT_FALSE(m_pAI->GetOwnForms().Contains(aForms[1]));
    // The test does not rely on which army had the form, so it looks through them all.
    for (int i = 0; i < pTactic->GetSeregCount(); ++i)
        EXPECT_FALSE(pTactic->GetSereg(i)->ContainsForm(aForms[1]));
    // Release takes the form from the own forms but leaves it among the controlled ones. One frame
    // later it is an own form again, so a release lasts no longer than the AI's next step.
    EXPECT_TRUE(m_pAI->GetControlledForms().Contains(aForms[1]));
    m_battle.RunFrames(1);
    EXPECT_TRUE(m_pAI->GetOwnForms().Contains(aForms[1]));
}

TEST_F(ForcedOrdersTest, ReceivedFormsBecomeTheAIsAndTheArmiesAreRebuiltFromTheCandidates)
{
    Forms(1);
    AITactic();
    CForm* pNear = m_battle.AddForm(m_pComputer, VECTOR(700.0f, 500.0f, 0.0f));
    CForm* pFar = m_battle.AddForm(m_pComputer, VECTOR(5000.0f, 500.0f, 0.0f));
    // Cleared first, so that finding the flag set afterwards proves ReceiveForms did it.
    pNear->SetFlag(CForm::FLAG_MAY_FIGHT_BACK, false);
    pFar->SetFlag(CForm::FLAG_MAY_FIGHT_BACK, false);
    AArray<CForm*> aGiven;
    aGiven.Add(pNear);
    aGiven.Add(pFar);
    m_pAI->ReceiveForms(aGiven);
    m_pAI->ReceiveForms(aGiven); // given twice, listed once
    EXPECT_TRUE(Logged("AI received forms [ 1 2 ]"));
    EXPECT_TRUE(pNear->GetFlag(CForm::FLAG_MAY_FIGHT_BACK));
    // One form from the start plus two received. Had the second call listed them again, the count
    // would be 5.
    EXPECT_EQ(m_pAI->GetOwnFormCount(), 3);
    EXPECT_EQ(m_pAI->GetFormCount(), 3);
    // Two candidate armies: the form near the first, and the far one.
    ASSERT_EQ(m_pAI->GetTactic()->GetSeregCount(), 2);
    // The sum is compared because the order of the rebuilt armies is left open; 3 means that no
    // form was lost or put in both.
    EXPECT_EQ(
        m_pAI->GetTactic()->GetSereg(0)->GetFormCount() + m_pAI->GetTactic()->GetSereg(1)->GetFormCount(), 3);
    // An empty list is accepted and leaves the two armies standing.
    m_pAI->ReceiveForms(AArray<CForm*>());
    EXPECT_EQ(m_pAI->GetTactic()->GetSeregCount(), 2);
}

TEST_F(ForcedOrdersTest, AScriptsArmyIsHandedToTheAIAsAVLAttackerWithItsIdentifier)
{
    Forms(1);
    AITactic();
    CForm* pFirst = m_battle.AddForm(m_pComputer, VECTOR(2000.0f, 2000.0f, 0.0f));
    CForm* pSecond = m_battle.AddForm(m_pComputer, VECTOR(2200.0f, 2000.0f, 0.0f));
    AArray<CForm*> aForms;
    aForms.Add(pFirst);
    aForms.Add(pSecond);
    CArmy* pArmy = m_pAI->CreateDeployArmyDefault(aForms, 4, 2, true);
    ASSERT_NE(pArmy, nullptr);
    // The identifier returned is that of the AI's new army, which wraps the very same CArmy and
    // does not copy it.
    const int nId = GiveArmyToAI(m_pComputer, pArmy);
    ASSERT_GE(nId, CLevel0AI::FIRST_SEREG_ID);
    auto* pSereg = dynamic_cast<CVLTamadoSereg*>(Sereg(nId));
    ASSERT_NE(pSereg, nullptr);
    EXPECT_EQ(pSereg->GetArmy(), pArmy);
    EXPECT_EQ(pSereg->GetFormCount(), 2);
    EXPECT_TRUE(m_pAI->GetOwnForms().Contains(pSecond));
    EXPECT_TRUE(m_pAI->GetControlledForms().Contains(pFirst));
    EXPECT_TRUE(Logged("VLTamadoSereg created [ 1 2 ]"));
    // Without an army, or for the human player, the hand-over answers -1, which no lookup should
    // be given as an identifier.
    EXPECT_EQ(GiveArmyToAI(m_pComputer, nullptr), -1);
    EXPECT_EQ(GiveArmyToAI(m_pHuman, pArmy), -1);
}

TEST_F(ForcedOrdersTest, AnEmptyArmyOrNoTacticGivesNoIdentifier)
{
    AArray<CForm*> aNone;
    CArmy* pEmpty = m_pAI->CreateDeployArmyDefault(aNone, 4, 2, true);
    ASSERT_NE(pEmpty, nullptr);
    EXPECT_EQ(m_pAI->ReceiveArmy(pEmpty), -1); // no tactic yet
    Forms(1);
    AITactic();
    // Now there is a tactic, so the lack of forms is what yields -1. The log line is still
    // written, with an empty list.
    EXPECT_EQ(m_pAI->ReceiveArmy(pEmpty), -1);
    EXPECT_TRUE(Logged("AI received forms [ ]"));
}

TEST_F(ForcedOrdersTest, TheConsolesForceAIReachesTheOrders)
{
    Forms(1);
    const int nId = AITactic().GetSereg(0)->GetID();
    C_Console console;
    // The global points at a local object, so it is set back to null at the end, before the
    // console is destroyed.
    gpConsole = &console;
    RegisterConsoleHandlers(console);
    const std::string sId = std::to_string(nId);
    // The rows run in order on one army and their effects add up. The checks after the loop see
    // the final state, so moving a row can change what they should expect.
    const struct
    {
        std::string sLine;
        bool bSucceeds;
    } cases[] = {
        {"ForceAI Retreat " + sId, true},
        {"ForceAI Retreat 999", false},
        {"ForceAI NeedSupport " + sId + " 3", true},
        {"ForceAI AttackVL " + sId + " 1", true},
        {"ForceAI AttackVL " + sId + " 5", false},
        {"ForceAI AttackTP " + sId + " 1000 1000", true},
        {"ForceAI BeBrave " + sId, true},
        {"ForceAI SpellsDisable", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(console.RunLine(c.sLine.c_str(), false), c.bSucceeds) << c.sLine;
    auto* pSereg = dynamic_cast<CVLTamadoSereg*>(Sereg(nId));
    ASSERT_NE(pSereg, nullptr);
    // The need the console set is cleared again by the location attack given after it.
    EXPECT_EQ(pSereg->GetNeed(), 0.0f);
    EXPECT_TRUE(pSereg->IsBrave());
    // Set by the AttackTP row and still in place after BeBrave, which therefore does not clear the
    // target.
    EXPECT_EQ(pSereg->GetTargetCellOf(), m_battle.Net().GetCellAtInt(1000, 1000));
    EXPECT_FALSE(m_pAI->AreSpellsEnabled());
    // Comes last because it removes every army; pSereg must not be used after it. The tactic
    // itself remains and can still be asked for its count.
    EXPECT_TRUE(console.RunLine("ForceAI AIShutdown", false));
    EXPECT_EQ(m_pAI->GetTactic()->GetSeregCount(), 0);
    EXPECT_TRUE(Logged("AI is shutting down..."));
    gpConsole = nullptr;
}

TEST_F(ForcedOrdersTest, TheScriptSettingsAreKept)
{
    m_pAI->SetGuardingFormsMaxRatios(0.25f, 0.75f);
    m_pAI->SetCautionBaseValue(1.5f);
    m_pAI->SetRangeFightEnabled(true);
    m_pAI->SetStayPut(true);
    m_pAI->KeepAllVLs();
    EXPECT_EQ(m_pAI->GetGuardingRatioOffense(), 0.25f);
    EXPECT_EQ(m_pAI->GetGuardingRatioDefense(), 0.75f);
    EXPECT_TRUE(m_pAI->IsRangeFightEnabled());
    EXPECT_TRUE(m_pAI->GetStayPut());
    // KeepAllVLs covers the two locations that exist. Index 2 was not kept, so it still counts as
    // leavable.
    EXPECT_FALSE(m_pAI->IsVLLeavable(0));
    EXPECT_FALSE(m_pAI->IsVLLeavable(1));
    EXPECT_TRUE(m_pAI->IsVLLeavable(2));
    m_pAI->ClearKeptVLs();
    EXPECT_TRUE(m_pAI->IsVLLeavable(0));
    // The true returned is not the new setting, which reads as false right after.
    EXPECT_TRUE(m_pAI->SetTrapsEnabled(false));
    EXPECT_FALSE(m_pAI->AreTrapsEnabled());
}
} // namespace
