// The victory-location attacker on the test battle: its march on a location along way points,
// waiting short of a location the enemy holds too strongly, keeping it while it is captured and
// being done once it is the AI's; supporting and reinforcing a location, travelling with an army
// it supports, leaving its fights, and its record at the version gates.

#include "system/ai/armies/VLTamadoSereg.h"

#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/foundation/time/TimeLog.h"
#include "system/spells/victory/VictoryLocationBase.h"
#include "tests/support/AIBattle.h"
#include "tests/support/AISeregRecord.h"
#include "tests/support/ArmyTimeline.h"
#include "tests/support/TacticFixture.h"
#include "tests/support/TestAISereg.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Timeline = std::vector<std::string>;

// An army's first step re-forms each form of the pair to its fastest formation; the march order
// chooses the same formations again and orders nothing more.
Timeline AfterReforming(Timeline timeline)
{
    timeline.insert(timeline.begin(), {"CT_FORMREARRANGE", "CT_FORMREARRANGE"});
    return timeline;
}

class VLTamadoSeregTest : public ::testing::Test
{
protected:
    VLTamadoSeregTest()
    {
        m_pAI = new CTimelineAI(m_pComputer);
        m_pComputer->SetAI(m_pAI);
        m_spec.fSpeed = 100.0f;
        m_battle.AddVictoryLocation(VECTOR(1150.0f, 5000.0f, 0.0f));
        m_battle.AddVictoryLocation(VECTOR(5000.0f, 5000.0f, 0.0f));
        m_battle.MakeVictoryLocations();
        // A new army thinks at its first step once the game is half a second old.
        m_battle.RunFrames(20);
    }
    CForm* Own(float x, float y) { return m_battle.AddForm(m_pComputer, VECTOR(x, y, 0.0f), m_spec); }
    // Slow, so that it reaches little in the times the AI asks about.
    CForm* Enemy(float x, float y, int nStrength = 10)
    {
        SAIFormSpec spec;
        spec.nStrength = nStrength;
        spec.fSpeed = 5.0f;
        return m_battle.AddForm(m_pHuman, VECTOR(x, y, 0.0f), spec);
    }
    AArray<CForm*> Pair(float x, float y)
    {
        AArray<CForm*> aForms;
        aForms.Add(Own(x, y));
        aForms.Add(Own(x + 300.0f, y));
        return aForms;
    }
    CVLTamadoSereg* Attacker(const AArray<CForm*>& aForms)
    {
        m_pAI->RefreshFormLists();
        return m_pAI->AddSereg(std::make_unique<CVLTamadoSereg>(m_pAI->GetNextSeregId(), m_pAI, aForms));
    }
    CVictoryLocationBase* Location(int nVL) { return m_battle.Core().GetVictoryLocations()[nVL]; }
    MovementVertex* Cell(float x, float y) { return m_battle.Net().GetCell(VECTOR(x, y, 0.0f)); }
    template <typename CONDITION> bool RunUntil(CONDITION condition, int nFrames)
    {
        for (int i = 0; i < nFrames; ++i)
        {
            if (condition())
                return true;
            m_battle.RunFrames(1);
        }
        return condition();
    }
    bool Think(const CAISeregBase& army)
    {
        const DWORD dwLast = army.GetLastUpdate();
        return RunUntil([&] { return army.GetLastUpdate() != dwLast; }, 100);
    }
    size_t Count(const std::string& sText) const { return m_battle.CountInLog(sText); }
    std::string Line(const CAISeregBase& army, const std::string& sText) const
    {
        return "Sereg " + std::to_string(army.GetID()) + " " + sText;
    }

    SAIFormSpec m_spec;
    CAIBattle m_battle;
    CPlayer* m_pHuman = m_battle.AddPlayer(false);
    CPlayer* m_pComputer = m_battle.AddPlayer(true);
    CTimelineAI* m_pAI = nullptr;
    CTimeLog& m_clock = *m_battle.Core().GetTimeLog();
};

TEST_F(VLTamadoSeregTest, ANewAttackerHasNoLocationAndALoadMakesItAgain)
{
    CVLTamadoSereg* pArmy = Attacker(Pair(1000.0f, 1000.0f));
    EXPECT_EQ(pArmy->GetTargetVL(), -1);
    EXPECT_TRUE(pArmy->GetWayPoints().GetCount() == 0);
    EXPECT_FALSE(pArmy->IsSupportingVL());
    EXPECT_FALSE(pArmy->IsReinforcingVL());
    EXPECT_FALSE(pArmy->IsNearTargetVL());
    EXPECT_FALSE(pArmy->IsCloseToTargetVL());
    EXPECT_EQ(pArmy->GetStateText(), CString("VLTamado[ Idle ]"));
    EXPECT_EQ(GetSeregKind(pArmy), SEREG_KIND_VL_ATTACKING);
    std::unique_ptr<CAISeregBase> pMade(CreateSeregByKind(m_pAI, SEREG_KIND_VL_ATTACKING));
    EXPECT_NE(dynamic_cast<CVLTamadoSereg*>(pMade.get()), nullptr);
    // Stored with its code, it is made again by the load.
    pArmy->AttackVL(1);
    CSLMemBuffer out(true, false);
    StoreSereg(out, *pArmy);
    out.Flush();
    CSLMemBuffer in(false, false);
    in.SetData(out.GetData(), out.GetLength());
    std::unique_ptr<CAISeregBase> pLoaded(LoadSereg(in, m_pAI));
    auto* pAttacker = dynamic_cast<CVLTamadoSereg*>(pLoaded.get());
    ASSERT_NE(pAttacker, nullptr);
    EXPECT_EQ(pAttacker->GetID(), pArmy->GetID());
    EXPECT_EQ(pAttacker->GetTargetVL(), 1);
}

TEST_F(VLTamadoSeregTest, AttackingALocationHasImportance5WhetherTheAICanTakeItOrNot)
{
    // Both importances read one constant slot, which holds 5.
    EXPECT_EQ(gpConstArray->GetInt(BATTLEAI_IMPORTANCE_ATTACKENEMYVL_GUARDED), 5);
    Enemy(5000.0f, 5200.0f); // guards location 1
    m_pAI->RefreshFormLists();
    for (int nVL : {0, 1})
    {
        CVLTamadoSereg* pArmy = Attacker(Pair(1000.0f + 1000.0f * static_cast<float>(nVL), 1000.0f));
        EXPECT_EQ(m_pAI->CanTakeVL(nVL, true), nVL == 0);
        pArmy->SetImportance(9);
        pArmy->AttackVL(nVL);
        EXPECT_EQ(pArmy->GetImportance(), 5) << nVL;
        EXPECT_EQ(pArmy->GetRunThreshold(), 50) << nVL;
        EXPECT_EQ(pArmy->GetTargetVL(), nVL);
        EXPECT_EQ(pArmy->GetState(), CTamadoSereg::STATE_INIT);
        EXPECT_EQ(pArmy->GetStateText(), CString(nVL == 0 ? "VLTamado[ Init VL0 ]" : "VLTamado[ Init VL1 ]"));
        for (CForm* pForm : pArmy->GetFormsCopy())
            EXPECT_EQ(pForm->GetImportance(), 5) << nVL;
    }
}

TEST_F(VLTamadoSeregTest, ItMarchesOnTheLocationKeepsItWhileItIsCapturedAndIsDoneOnceItIsTheAIs)
{
    CVLTamadoSereg* pArmy = Attacker(Pair(1000.0f, 1000.0f));
    pArmy->AttackVL(0);
    EXPECT_EQ(pArmy->GetTargetCell(false), Cell(1150.0f, 5000.0f));
    m_pAI->Watch(pArmy);
    ASSERT_TRUE(RunUntil([&] { return pArmy->IsOccupying(); }, 3000));
    EXPECT_TRUE(pArmy->IsNearTargetVL()); // keeping counts as near wherever it stands
    EXPECT_EQ(Location(0)->GetCapturingPlayer(), m_pComputer);
    ASSERT_TRUE(RunUntil([&] { return pArmy->IsIdle(); }, 1000));
    const Timeline expected = AfterReforming({"CT_SEREGATTACKPOS", "VLTamado[ Attacking VL0 ]",
                                              "CT_SEREGREARRANGE", "VLTamado[ Rotating VL0 ]",
                                              "CT_SEREGATTACKPOS", "VLTamado[ Attacking VL0 ]",
                                              "VLTamado[ Keeping VL0 ]", "VLTamado[ Idle ]"});
    EXPECT_EQ(m_pAI->TakeTimeline(), expected);
    EXPECT_EQ(Location(0)->GetOwner(), m_pComputer);
    EXPECT_EQ(Count(Line(*pArmy, "will keep VL 0")), 1u);
    EXPECT_EQ(Count(Line(*pArmy, "has occupied( or will occupy very soon ) VL 0")), 1u);
    EXPECT_EQ(pArmy->GetTargetVL(), -1);
    EXPECT_FALSE(pArmy->IsNearTargetVL());
}

TEST_F(VLTamadoSeregTest, WayPointsAreTakenOneByOneOnArrivalThenTheLocation)
{
    CVLTamadoSereg* pArmy = Attacker(Pair(1000.0f, 1000.0f));
    AArray<D3DXVECTOR2> aWayPoints;
    aWayPoints.Add(D3DXVECTOR2(4500.0f, 1000.0f));
    aWayPoints.Add(D3DXVECTOR2(4500.0f, 3000.0f));
    pArmy->AttackVLByRoute(1, aWayPoints);
    EXPECT_EQ(pArmy->GetWayPoints().GetCount(), 2);
    EXPECT_EQ(pArmy->GetStateText(), CString("VLTamado[ Init VL1wp ]"));
    // The cell it heads for is the next way point's; asked with the flag, the location's.
    EXPECT_EQ(pArmy->GetTargetCell(false), Cell(4500.0f, 1000.0f));
    EXPECT_EQ(pArmy->GetTargetCell(true), Cell(5000.0f, 5000.0f));
    m_pAI->Watch(pArmy);
    ASSERT_TRUE(RunUntil([&] { return pArmy->GetWayPoints().GetCount() == 1; }, 3000));
    EXPECT_EQ(pArmy->GetTargetCell(false), Cell(4500.0f, 3000.0f));
    EXPECT_FALSE(pArmy->IsRotated()); // the next leg turns again
    ASSERT_TRUE(RunUntil([&] { return pArmy->GetWayPoints().GetCount() == 0; }, 3000));
    EXPECT_EQ(pArmy->GetTargetCell(false), Cell(5000.0f, 5000.0f));
    ASSERT_TRUE(RunUntil([&] { return pArmy->IsOccupying(); }, 3000));
    EXPECT_EQ(Count(Line(*pArmy, "has reached current waypoint")), 2u);
    // The first leg is long enough to turn on, the next two are not.
    const Timeline expected = AfterReforming({"CT_SEREGATTACKPOS", "VLTamado[ Attacking VL1wp ]",
                                              "CT_SEREGREARRANGE", "VLTamado[ Rotating VL1wp ]",
                                              "CT_SEREGATTACKPOS", "VLTamado[ Attacking VL1wp ]",
                                              "CT_SEREGATTACKPOS", "CT_SEREGATTACKPOS",
                                              "VLTamado[ Attacking VL1 ]", "VLTamado[ Keeping VL1 ]"});
    EXPECT_EQ(m_pAI->TakeTimeline(), expected);
}

// A location held by a strong enemy group: the army closing in on it waits 4000 units short.
class VLTamadoSeregWaitTest : public VLTamadoSeregTest
{
protected:
    VLTamadoSeregWaitTest()
    {
        for (float x : {850.0f, 1150.0f, 1450.0f})
            m_aGuards.Add(Enemy(x, 5300.0f, 30));
        m_pArmy = Attacker(Pair(1000.0f, 1000.0f));
        m_pArmy->AttackVL(0);
        m_pAI->Watch(m_pArmy);
    }
    void Wait()
    {
        ASSERT_TRUE(RunUntil([&] { return m_pArmy->IsWaiting(); }, 400));
        const Timeline expected = AfterReforming(
            {"CT_SEREGATTACKPOS", "VLTamado[ Attacking VL0 ]", "CT_SEREGREARRANGE", "VLTamado[ Rotating VL0 ]",
             "CT_SEREGATTACKPOS", "VLTamado[ Attacking VL0 ]", "CT_SEREGSTOP", "VLTamado[ Waiting VL0 ]"});
        EXPECT_EQ(m_pAI->TakeTimeline(), expected);
        EXPECT_EQ(Count(Line(*m_pArmy, "will wait for VL 0")), 1u);
        EXPECT_GT(m_pArmy->GetNeed(), 0.1f);
        EXPECT_TRUE(m_pArmy->IsCloseToTargetVL());
        EXPECT_FALSE(m_pArmy->IsNearTargetVL());
        // It stays while nothing changes.
        m_battle.RunFrames(100);
        EXPECT_TRUE(m_pArmy->IsWaiting());
        EXPECT_TRUE(m_pAI->TakeTimeline().empty());
    }

    AArray<CForm*> m_aGuards;
    CVLTamadoSereg* m_pArmy = nullptr;
};

TEST_F(VLTamadoSeregWaitTest, ASupporterSendsTheWaitingArmyOn)
{
    Wait();
    SAIFormSpec strong = m_spec;
    strong.nStrength = 60;
    AArray<CForm*> aForms;
    for (float x : {3000.0f, 3300.0f, 3600.0f})
        aForms.Add(m_battle.AddForm(m_pComputer, VECTOR(x, 1000.0f, 0.0f), strong));
    auto* pSupporter =
        m_pAI->AddSereg(std::make_unique<CTestAISereg>(m_pAI->GetNextSeregId(), m_pAI, aForms));
    pSupporter->SetSupportedSereg(m_pArmy);
    ASSERT_TRUE(Think(*m_pArmy));
    EXPECT_EQ(Count(Line(*m_pArmy, "stops waiting and attacks VL(support) 0")), 1u);
    EXPECT_EQ(m_pArmy->GetState(), CTamadoSereg::STATE_ATTACKING);
    // With its supporter's strength the location's enemy no longer outweighs it: it marches on.
    ASSERT_TRUE(Think(*m_pArmy));
    EXPECT_EQ(m_pArmy->GetNeed(), 0.0f);
    EXPECT_EQ(m_pArmy->GetState(), CTamadoSereg::STATE_ATTACKING);
    const Timeline expected = {"CT_SEREGATTACKPOS", "VLTamado[ Attacking VL0 ]"};
    EXPECT_EQ(m_pAI->TakeTimeline(), expected);
}

TEST_F(VLTamadoSeregWaitTest, AnEnemyGoneSendsItOnWithANeedThatHoldsItToFightsAndTurning)
{
    Wait();
    for (CForm* pGuard : m_aGuards)
        pGuard->m_nState = CForm::STATE_ROUTED;
    ASSERT_TRUE(Think(*m_pArmy));
    EXPECT_EQ(Count(Line(*m_pArmy, "stops waiting and attacks VL 0")), 1u);
    const Timeline expected = {"CT_SEREGATTACKPOS", "VLTamado[ Attacking VL0 ]"};
    EXPECT_EQ(m_pAI->TakeTimeline(), expected);
    // The need the waiting left is its own strength against nobody: below 0, not exactly 0. The
    // army marches on its last order onto the location and captures it, but never keeps it.
    const float fNeed = m_pArmy->GetNeed();
    EXPECT_LT(fNeed, 0.0f);
    ASSERT_TRUE(RunUntil([&] { return Location(0)->GetCapturingPlayer() == m_pComputer; }, 1000));
    m_battle.RunFrames(100);
    EXPECT_EQ(m_pArmy->GetState(), CTamadoSereg::STATE_ATTACKING);
    EXPECT_EQ(m_pArmy->GetNeed(), fNeed);
    EXPECT_TRUE(m_pAI->TakeTimeline().empty());
    EXPECT_EQ(Count(Line(*m_pArmy, "will keep VL")), 0u);
}

TEST_F(VLTamadoSeregTest, ItFightsOnTheWayAndIsDoneWithTheLocationAfterTheFight)
{
    CForm* pEnemy = Enemy(1150.0f, 2500.0f);
    CVLTamadoSereg* pArmy = Attacker(Pair(1000.0f, 1000.0f));
    pArmy->AttackVL(0);
    ASSERT_TRUE(RunUntil([&] { return pArmy->IsInFightState(); }, 1000));
    const int nFight = pArmy->GetFightID();
    ASSERT_GE(nFight, 0);
    CString sText;
    sText.Format("VLTamado[ Fighting in %d( %s ) ]", nFight,
                 m_pAI->GetFightCommander()->GetFightStatusText(nFight).GetString());
    EXPECT_EQ(pArmy->GetStateText(), sText);
    ASSERT_TRUE(RunUntil([&] { return !pArmy->IsInFightState(); }, 6000));
    EXPECT_TRUE(pEnemy->IsDead() || pEnemy->GetState() == CForm::STATE_ROUTED);
    EXPECT_EQ(Count(Line(*pArmy, "finished fighting")), 1u);
    // The reset drops the location: the patterns give the idle army its next task.
    EXPECT_TRUE(pArmy->IsIdle());
    EXPECT_EQ(pArmy->GetTargetVL(), -1);
    EXPECT_EQ(pArmy->GetFightID(), -1);
    EXPECT_EQ(pArmy->GetState(), CTamadoSereg::STATE_INIT);
    EXPECT_EQ(pArmy->GetImportance(), 3);
    EXPECT_FALSE(pArmy->IsFightIgnored(nFight));
}

TEST_F(VLTamadoSeregTest, AFightThatCanSpareItsFormsIsLeftAndIgnoredFromThenOn)
{
    // An enemy without any fighting value: the fight needs none of the army's forms.
    Enemy(1150.0f, 2500.0f, 0);
    CVLTamadoSereg* pArmy = Attacker(Pair(1000.0f, 1000.0f));
    pArmy->AttackVL(0);
    ASSERT_TRUE(RunUntil([&] { return pArmy->IsInFightState(); }, 1000));
    const int nFight = pArmy->GetFightID();
    ASSERT_TRUE(Think(*pArmy));
    EXPECT_EQ(Count(Line(*pArmy, "leaves fight " + std::to_string(nFight))), 1u);
    EXPECT_TRUE(pArmy->IsFightIgnored(nFight));
    EXPECT_EQ(pArmy->GetFightID(), -1);
    EXPECT_TRUE(pArmy->IsIdle());
    EXPECT_EQ(pArmy->GetTargetVL(), -1);
}

TEST_F(VLTamadoSeregTest, ASupporterLeavesAnArmyThatRetreatsOrKeepsItsLocation)
{
    // A supported army that retreats.
    AArray<CForm*> aForms;
    aForms.Add(Own(4000.0f, 1000.0f));
    auto* pRetreating =
        m_pAI->AddSereg(std::make_unique<CTestAISereg>(m_pAI->GetNextSeregId(), m_pAI, aForms));
    SRetreatTarget target;
    target.eKind = static_cast<EAI_RETREAT_TARGET>(0);
    target.pCell = Cell(5000.0f, 500.0f);
    CVLTamadoSereg* pArmy = Attacker(Pair(1000.0f, 1000.0f));
    pArmy->AttackVL(1);
    pArmy->SetSupportedSereg(pRetreating);
    pRetreating->SetRetreatTarget(target);
    pRetreating->RequestRetreat();
    EXPECT_EQ(pArmy->GetImportance(), 6);
    EXPECT_EQ(pArmy->GetStateText(),
              CString("VLTamado[ Init VL1(sup" + std::to_string(pRetreating->GetID()) + ") ]"));
    ASSERT_TRUE(RunUntil([&] { return pRetreating->IsRetreating(); }, 100));
    ASSERT_TRUE(Think(*pArmy));
    EXPECT_EQ(Count(Line(*pArmy, "supported sereg is retreating")), 1u);
    EXPECT_EQ(Count(Line(*pArmy, "finished supporting")), 1u);
    EXPECT_EQ(pArmy->GetSupportedSereg(), nullptr);
    EXPECT_EQ(pRetreating->GetSupporterCount(), 0);
    EXPECT_TRUE(pArmy->IsIdle());

    // A supported attacker that keeps its location, more than 3000 units away.
    CVLTamadoSereg* pKeeper = Attacker(Pair(1000.0f, 4500.0f));
    pKeeper->AttackVL(0);
    ASSERT_TRUE(RunUntil([&] { return pKeeper->IsOccupying(); }, 1000));
    CVLTamadoSereg* pSupporter = Attacker(Pair(4500.0f, 1000.0f));
    pSupporter->AttackVL(1);
    pSupporter->SetSupportedSereg(pKeeper);
    ASSERT_TRUE(Think(*pSupporter));
    EXPECT_EQ(Count(Line(*pSupporter, "supported VLTamadoSereg is keeping")), 1u);
    EXPECT_EQ(pSupporter->GetSupportedSereg(), nullptr);
    EXPECT_EQ(pKeeper->GetSupporterCount(), 0);
}

TEST_F(VLTamadoSeregTest, ASupporterHaltsNearTheArmyItSupportsOrJoinsItsFight)
{
    // Marching on the location, then told to support an army standing near it.
    AArray<CForm*> aForms;
    aForms.Add(Own(1150.0f, 3700.0f));
    auto* pSupported =
        m_pAI->AddSereg(std::make_unique<CTestAISereg>(m_pAI->GetNextSeregId(), m_pAI, aForms));
    CVLTamadoSereg* pArmy = Attacker(Pair(1000.0f, 1000.0f));
    pArmy->AttackVL(0);
    ASSERT_TRUE(RunUntil(
        [&]
        {
            return pArmy->GetState() == CTamadoSereg::STATE_ATTACKING && pArmy->IsRotated() &&
                   pArmy->IsMoving() && pArmy->GetDistanceToTarget() < 2500.0f * 2500.0f;
        },
        2000));
    pArmy->SetSupportedSereg(pSupported);
    m_pAI->TakeTimeline();
    ASSERT_TRUE(Think(*pArmy));
    EXPECT_EQ(Count(Line(*pArmy, "supported sereg reached, halting")), 1u);
    EXPECT_EQ(m_pAI->TakeTimeline(), Timeline{"CT_SEREGSTOP"});
    const std::string sText = "VLTamado[ Attacking VL0(sup" + std::to_string(pSupported->GetID()) + ") ]";
    EXPECT_EQ(pArmy->GetStateText(), CString(sText.c_str()));
    // Standing, it waits there with the army it supports.
    ASSERT_TRUE(RunUntil([&] { return !pArmy->IsMoving(); }, 100));
    m_battle.RunFrames(40);
    EXPECT_EQ(Count(Line(*pArmy, "supported sereg reached, halting")), 1u);
    EXPECT_TRUE(m_pAI->TakeTimeline().empty());

    // The supported army is put into a fight: the supporter is sent into the same fight.
    Enemy(1150.0f, 4000.0f);
    m_battle.RunFrames(1);
    const int nFight = m_pAI->GetFightCommander()->StartFight(pSupported);
    ASSERT_GE(nFight, 0);
    pSupported->JoinFight(nFight);
    ASSERT_TRUE(Think(*pArmy));
    EXPECT_EQ(pArmy->GetFightID(), nFight);
    EXPECT_TRUE(pArmy->IsInFightState());
    EXPECT_EQ(pArmy->GetSupportedSereg(), nullptr);
}

TEST_F(VLTamadoSeregTest, ASupporterShotAtNearTheArmyItSupportsStartsAFightForIt)
{
    // Without an enemy in reach of the supported army no fight starts, and the supporter goes on
    // to the halting check: within 3000 units of its location, its CArmy still forming up, it
    // halts there.
    const struct
    {
        bool bEnemy;
        bool bFights;
    } cases[] = {{false, false}, {true, true}};
    float x = 1000.0f;
    for (const auto& c : cases)
    {
        AArray<CForm*> aForms;
        aForms.Add(Own(x + 150.0f, 3700.0f));
        auto* pSupported =
            m_pAI->AddSereg(std::make_unique<CTestAISereg>(m_pAI->GetNextSeregId(), m_pAI, aForms));
        if (c.bEnemy)
            Enemy(x + 150.0f, 4000.0f);
        CVLTamadoSereg* pArmy = Attacker(Pair(x, 3000.0f));
        pArmy->AttackVL(0);
        pArmy->SetSupportedSereg(pSupported);
        pArmy->GetFormsCopy()[0]->SetFlag(CForm::FLAG_MISSILE_ATTACKED, true);
        ASSERT_TRUE(Think(*pArmy));
        EXPECT_EQ(Count(Line(*pArmy, "supported sereg reached, attacking")), 1u) << c.bEnemy;
        EXPECT_EQ(pArmy->GetFightID() >= 0, c.bFights) << c.bEnemy;
        EXPECT_EQ(pArmy->IsInFightState(), c.bFights) << c.bEnemy;
        EXPECT_EQ(pArmy->GetState(), c.bFights ? CTamadoSereg::STATE_FIGHTING : CTamadoSereg::STATE_INIT);
        EXPECT_EQ(Count(Line(*pArmy, "supported sereg reached, halting")), c.bFights ? 0u : 1u) << c.bEnemy;
        pArmy->MarkForDeletion();
        x += 3000.0f;
    }
}

TEST_F(VLTamadoSeregTest, SupportingAnOwnLocationAndReinforcingOne)
{
    // Walking, so that the enemy is not within a march.
    m_spec.fSpeed = 30.0f;
    Location(0)->SetOwner(m_pComputer);
    Enemy(1150.0f, 5500.0f);
    CVLTamadoSereg* pSupporter = Attacker(Pair(1000.0f, 3500.0f));
    pSupporter->SupportVL(0);
    EXPECT_TRUE(pSupporter->IsSupportingVL());
    m_pAI->Watch(pSupporter);
    ASSERT_TRUE(Think(*pSupporter));
    EXPECT_EQ(m_pAI->TakeTimeline(), AfterReforming({"CT_SEREGATTACKPOS", "VLTamado[ SupportingVL VL0 ]"}));
    ASSERT_TRUE(Think(*pSupporter));
    EXPECT_EQ(pSupporter->GetState(), CTamadoSereg::STATE_SUPPORTING_VL);
    // The location lost meanwhile: the supporter attacks it instead.
    Location(0)->SetOwner(m_pHuman);
    ASSERT_TRUE(Think(*pSupporter));
    EXPECT_FALSE(pSupporter->IsSupportingVL());
    EXPECT_EQ(pSupporter->GetState(), CTamadoSereg::STATE_ATTACKING);
    EXPECT_EQ(m_pAI->TakeTimeline(), (Timeline{"CT_SEREGATTACKPOS", "VLTamado[ Attacking VL0 ]"}));

    // An own location without an enemy near needs no support.
    Location(1)->SetOwner(m_pComputer);
    CVLTamadoSereg* pIdle = Attacker(Pair(4500.0f, 3500.0f));
    pIdle->SupportVL(1);
    ASSERT_TRUE(Think(*pIdle));
    ASSERT_TRUE(Think(*pIdle));
    EXPECT_TRUE(pIdle->IsIdle());
    EXPECT_EQ(pIdle->GetState(), CTamadoSereg::STATE_INIT);
}

TEST_F(VLTamadoSeregTest, AReinforcementMarchesOnTheLocationAndIsDoneOnArrival)
{
    CVLTamadoSereg* pReinforcement = Attacker(Pair(4000.0f, 500.0f));
    pReinforcement->ReinforceVL(1);
    m_pAI->Watch(pReinforcement);
    ASSERT_TRUE(RunUntil([&] { return pReinforcement->IsIdle(); }, 3000));
    const Timeline expected = AfterReforming(
        {"CT_SEREGATTACKPOS", "VLTamado[ ReinforcingVL VL1 ]", "CT_SEREGREARRANGE", "VLTamado[ Rotating VL1 ]",
         "CT_SEREGATTACKPOS", "VLTamado[ ReinforcingVL VL1 ]", "VLTamado[ Idle ]"});
    EXPECT_EQ(m_pAI->TakeTimeline(), expected);
    EXPECT_LE(DistanceSq2D(pReinforcement->GetArmy()->GetPosition(), VECTOR(5000.0f, 5000.0f, 0.0f)),
              10000.0f);
    EXPECT_TRUE(pReinforcement->IsReinforcingVL());
}

// A victory-location attacker's record as a save of the version writes it: the base's, the
// attacking army's (no target cell), then its own with the way points given.
void PutAttackerRecord(CSLBuffer& b, int nVersion, const std::vector<D3DXVECTOR2>& aPoints,
                       int nClaimedPoints)
{
    PutArmyRecord(b, nVersion, false);
    WriteSerializeMarker(b);
    b.PutUInt(CTamadoSereg::STATE_WAITING);
    b.PutUInt(CTamadoSereg::ATTACK_TARGET_CELL);
    b.PutBool(true);
    b.PutInt(50);
    b.PutBool(false);
    if (nVersion >= 35)
        b.PutBool(true);
    WriteSerializeMarker(b);
    WriteSerializeMarker(b);
    if (nVersion < 69)
        b.PutFloat(3.5f);
    b.PutInt(1);
    b.PutInt(nClaimedPoints);
    for (const D3DXVECTOR2& vPoint : aPoints)
        b.PutBlock(&vPoint, sizeof(D3DXVECTOR2));
    if (nVersion >= 55)
        b.PutBool(true);
    if (nVersion >= 64)
        b.PutBool(true);
    WriteSerializeMarker(b);
}

std::vector<BYTE> AttackerRecord(int nVersion, const std::vector<D3DXVECTOR2>& aPoints, int nClaimedPoints)
{
    CSLMemBuffer b(true, false);
    PutAttackerRecord(b, nVersion, aPoints, nClaimedPoints);
    b.Flush();
    return std::vector<BYTE>(b.GetData(), b.GetData() + b.GetLength());
}

TEST_F(VLTamadoSeregTest, OlderRecordsLoadWithTheDefaultsOfTheirGates)
{
    const std::vector<D3DXVECTOR2> aPoints = {D3DXVECTOR2(100.0f, 200.0f), D3DXVECTOR2(300.0f, 400.0f)};
    const struct
    {
        int nVersion;
        bool bSupporting;
        bool bReinforcing;
    } cases[] = {{54, false, false},
                 {55, true, false},
                 {63, true, false},
                 {64, true, true},
                 {68, true, true},
                 {69, true, true},
                 {CCore::SAVE_VERSION, true, true}};
    for (const auto& c : cases)
    {
        CVLTamadoSereg army(44, m_pAI);
        ASSERT_EQ(LoadArmyRecord(army, AttackerRecord(c.nVersion, aPoints, 2), c.nVersion),
                  CString("no failure"))
            << c.nVersion;
        EXPECT_EQ(army.GetID(), 61) << c.nVersion;
        EXPECT_TRUE(army.IsWaiting()) << c.nVersion;
        EXPECT_EQ(army.GetRunThreshold(), 50) << c.nVersion;
        EXPECT_EQ(army.GetTargetVL(), -1) << c.nVersion; // the record's army is idle
        ASSERT_EQ(army.GetWayPoints().GetCount(), 2) << c.nVersion;
        EXPECT_EQ(army.GetWayPoints()[1].y, 400.0f) << c.nVersion;
        EXPECT_EQ(army.IsSupportingVL(), c.bSupporting) << c.nVersion;
        EXPECT_EQ(army.IsReinforcingVL(), c.bReinforcing) << c.nVersion;
    }
}

TEST_F(VLTamadoSeregTest, AWayPointCountTheRecordCannotHoldOrABadMarkerFailsTheLoad)
{
    const std::vector<D3DXVECTOR2> aPoints = {D3DXVECTOR2(100.0f, 200.0f)};
    for (int nClaimed : {-1, 1000000, 0x7fffffff})
    {
        CVLTamadoSereg army(44, m_pAI);
        EXPECT_NE(
            LoadArmyRecord(army, AttackerRecord(CCore::SAVE_VERSION, aPoints, nClaimed), CCore::SAVE_VERSION),
            CString("no failure"))
            << nClaimed;
        EXPECT_EQ(army.GetWayPoints().GetCount(), 0) << nClaimed;
    }
    // The first marker of its own part, and the closing one.
    for (const auto& [bFirst, pszFailure] : {std::pair(true, "line 804"), std::pair(false, "line 833")})
    {
        CSLMemBuffer b(true, false);
        PutArmyRecord(b, CCore::SAVE_VERSION, false);
        WriteSerializeMarker(b);
        b.PutUInt(0);
        b.PutUInt(0);
        b.PutBool(true);
        b.PutInt(50);
        b.PutBool(false);
        b.PutBool(true);
        WriteSerializeMarker(b);
        if (bFirst)
            b.PutInt(0);
        else
        {
            WriteSerializeMarker(b);
            b.PutInt(1);
            b.PutInt(0);
            b.PutBool(false);
            b.PutBool(false);
            b.PutInt(0);
        }
        b.Flush();
        CVLTamadoSereg army(44, m_pAI);
        EXPECT_EQ(LoadArmyRecord(army, std::vector<BYTE>(b.GetData(), b.GetData() + b.GetLength()),
                                 CCore::SAVE_VERSION),
                  CString(pszFailure));
    }
    // Stored and loaded again: the location, the way points and both flags.
    CVLTamadoSereg stored(45, m_pAI);
    AArray<D3DXVECTOR2> aRoute;
    aRoute.Add(D3DXVECTOR2(1000.0f, 2000.0f));
    stored.AttackVLByRoute(1, aRoute);
    stored.ReinforceVL(1);
    stored.AttackVLByRoute(1, aRoute);
    CSLMemBuffer out(true, false);
    stored.Serialize(out);
    out.Flush();
    CVLTamadoSereg loaded(46, m_pAI);
    ASSERT_EQ(LoadArmyRecord(loaded, std::vector<BYTE>(out.GetData(), out.GetData() + out.GetLength()),
                             CCore::SAVE_VERSION),
              CString("no failure"));
    EXPECT_EQ(loaded.GetTargetVL(), 1);
    ASSERT_EQ(loaded.GetWayPoints().GetCount(), 1);
    EXPECT_EQ(loaded.GetWayPoints()[0].y, 2000.0f);
    EXPECT_TRUE(loaded.IsReinforcingVL());
    EXPECT_FALSE(loaded.IsSupportingVL());
    EXPECT_EQ(loaded.GetImportance(), 5);
}

// The AI's own tactic with its attackers in a battle: three groups of the computer sent along a
// route, after the strongest enemy group and onto a cell, an enemy group guarding location 0.
// The first, finding no help against that group, gives up its wait and joins the second.
class VLTamadoSeregSaveTest : public CTacticFixture
{
protected:
    void SetUp() override
    {
        m_battle.AddVictoryLocation(VECTOR(1500.0f, 5000.0f, 0.0f));
        m_battle.AddVictoryLocation(VECTOR(5000.0f, 5000.0f, 0.0f));
        m_battle.MakeVictoryLocations();
        SAIFormSpec strong;
        strong.nStrength = 30;
        for (float x : {1200.0f, 1500.0f, 1800.0f})
            m_battle.AddForm(m_pHuman, VECTOR(x, 5400.0f, 0.0f), strong);
        m_battle.AddForm(m_pHuman, VECTOR(5000.0f, 3000.0f, 0.0f));
        for (float x : {500.0f, 2500.0f, 4500.0f})
            Forms(2, VECTOR(x, 500.0f, 0.0f));
    }
    // Every field of every attacker that its record keeps, as text.
    std::vector<std::string> Attackers()
    {
        std::vector<std::string> aLines;
        CBattleAITacticBase* pTactic = CAIBattle::AIOf(m_battle.Core().GetPlayer(1))->GetTactic();
        for (int i = 0; i < pTactic->GetSeregCount(); ++i)
        {
            const auto* pSereg = dynamic_cast<const CVLTamadoSereg*>(pTactic->GetSereg(i));
            if (!pSereg)
                continue;
            int nCell = -1;
            m_battle.Net().GetCellIndexOf(pSereg->GetTargetCellOf(), nCell);
            std::ostringstream line;
            line << pSereg->GetID() << " " << pSereg->GetStateText().GetString() << " " << pSereg->GetState()
                 << " " << pSereg->GetAttackMode() << " " << nCell << " " << pSereg->IsRun() << " "
                 << pSereg->GetRunThreshold() << " " << pSereg->IsRotated() << " " << pSereg->GetTargetVL()
                 << " " << pSereg->GetNeed();
            for (const D3DXVECTOR2& vPoint : pSereg->GetWayPoints())
                line << " " << vPoint.x << "," << vPoint.y;
            aLines.push_back(line.str());
        }
        return aLines;
    }
};

TEST_F(VLTamadoSeregSaveTest, AttackersInTheirStatesRoundTripInsideABattleSave)
{
    // The AI's second step chooses its tactic, which makes an attacker of each group.
    m_battle.RunFrames(3);
    ASSERT_NE(m_pAI->GetTactic(), nullptr);
    ASSERT_EQ(m_pAI->GetTactic()->GetSeregCount(), 3);
    const AArray<int> aIds = m_pAI->GetTactic()->GetSeregIds();
    AArray<D3DXVECTOR2> aRoute;
    aRoute.Add(D3DXVECTOR2(600.0f, 3000.0f));
    aRoute.Add(D3DXVECTOR2(1000.0f, 3500.0f));
    ASSERT_TRUE(m_pAI->ForceAttackVLByRoute(aIds[0], 0, aRoute));
    ASSERT_TRUE(m_pAI->ForceAttackSereg1(aIds[1]));
    ASSERT_TRUE(m_pAI->ForceAttackPoint(aIds[2], m_battle.Net().GetCellAt(4600.0f, 2000.0f)));
    m_battle.RunFrames(200);
    // The routed attacker waits short of the guarded location; no support can come, so its wait
    // ends and, idle, it merges into the attacker turning toward the strongest group, while the
    // third marches on its cell.
    EXPECT_LT(LogPosition("Sereg 44 will wait for VL 0"), LogPosition("Sereg 44 Not enough supporters nearby"));
    EXPECT_LT(LogPosition("Sereg 44 Not enough supporters nearby"), LogPosition("Sereg 44 is set to idle"));
    EXPECT_LT(LogPosition("Sereg 44 is set to idle"), LogPosition("Sereg 44 is combined to Sereg 45"));
    const std::vector<std::string> aSavedArmies = Attackers();
    ASSERT_EQ(aSavedArmies.size(), 2u);
    auto* pChaser = dynamic_cast<CVLTamadoSereg*>(m_pAI->GetTactic()->GetSereg(0));
    ASSERT_NE(pChaser, nullptr);
    EXPECT_EQ(pChaser->GetID(), aIds[1]);
    EXPECT_EQ(pChaser->GetFormCount(), 4);
    EXPECT_EQ(pChaser->GetAttackMode(), CTamadoSereg::ATTACK_STRONGEST);
    EXPECT_NE(dynamic_cast<CVLTamadoSereg*>(m_pAI->GetTactic()->GetSereg(1))->GetTargetCellOf(), nullptr);
    const std::vector<BYTE> aSave = m_battle.Save();
    const std::uint64_t nSaved = m_battle.StateHash();
    m_battle.RunFrames(300);
    const std::vector<std::string> aRunOnArmies = Attackers();
    const std::uint64_t nRunOn = m_battle.StateHash();
    EXPECT_NE(aRunOnArmies, aSavedArmies);

    ASSERT_TRUE(m_battle.Load(aSave));
    EXPECT_EQ(Attackers(), aSavedArmies);
    EXPECT_EQ(m_battle.StateHash(), nSaved);
    m_battle.RunFrames(300);
    EXPECT_EQ(Attackers(), aRunOnArmies);
    EXPECT_EQ(m_battle.StateHash(), nRunOn);
}
} // namespace
