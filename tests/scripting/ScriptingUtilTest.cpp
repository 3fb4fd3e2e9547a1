// The scripts' questions and orders on a small battle: distances are strict, ranges of forms
// are checked against the player's forms, orders reach the forms through the command queue in
// the next frame, and an army a script makes exists at once.

#include "system/ai/battleai/Level0AI.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/core/commands/CommandItem.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/scripting/ScriptingUtil.h"
#include "tests/scripting/ScriptTestSupport.h"
#include "tests/support/ScriptBattle.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class ScriptingUtil : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_battle.AddPlayer(false);
        m_battle.AddPlayer(true);
        m_battle.AddPlayer(true); // a side without forms
        m_battle.AddForm(0, {"Knights", 8, 1000, 1000});
        SForm escort{"Escort", 8, 1400, 1000};
        escort.bHumanControl = false;
        m_battle.AddForm(0, escort);
        m_battle.AddForm(1, {"Raiders", 8, 1000, 1600});
        ASSERT_TRUE(m_battle.Start());
    }

    using SForm = CScriptBattle::SForm;
    CForm* Knights() { return m_battle.Form(0, "Knights"); }
    CForm* Escort() { return m_battle.Form(0, "Escort"); }
    CForm* Raiders() { return m_battle.Form(1, "Raiders"); }
    int Queued() { return m_battle.Core().GetCommandQueue().GetCount(); }

    CScriptBattle m_battle;
};
} // namespace

TEST_F(ScriptingUtil, DistancesAreStrictAndCountOnlyTheFormsThatPass)
{
    ASSERT_NE(Knights(), nullptr);
    const VECTOR vKnights = Knights()->GetPosition();
    const VECTOR vEast(vKnights.x + 100.0f, vKnights.y, 0.0f);
    EXPECT_FALSE(IsFormNearPoint(Knights(), vEast, 100.0f));
    EXPECT_TRUE(IsFormNearPoint(Knights(), vEast, 100.5f));
    EXPECT_FALSE(IsFormNearPoint(nullptr, vEast, 1000.0f));

    CPlayer* pHuman = m_battle.Player(0);
    const VECTOR vEscort = Escort()->GetPosition();
    EXPECT_TRUE(IsPlayerNearPoint(pHuman, vEscort, 1.0f, false));
    EXPECT_FALSE(IsPlayerNearPoint(pHuman, vEscort, 1.0f, true)); // not the player's to command
    EXPECT_EQ(CountUnitsNearPoint(pHuman, vKnights, 500.0f, false), 16);
    EXPECT_EQ(CountUnitsNearPoint(pHuman, vKnights, 500.0f, true), 8);
    EXPECT_EQ(CountUnitsNearPoint(pHuman, vKnights, 399.0f, false), 8);
    EXPECT_TRUE(IsPlayerNearAnyPoint(pHuman, List({VECTOR(0, 0, 0), vEscort}), 1.0f, false));
    EXPECT_FALSE(IsPlayerNearAnyPoint(pHuman, AArray<VECTOR>(), 1.0f, false));

    // An enemy near a form is never the form itself.
    EXPECT_FALSE(IsEnemyNearForm(pHuman, Knights(), 100.0f, false, false));
    EXPECT_TRUE(IsEnemyNearForm(pHuman, Knights(), 401.0f, false, false));
    EXPECT_FALSE(IsEnemyNearForm(pHuman, Knights(), 401.0f, true, false));
    EXPECT_FALSE(IsEnemyNearForm(m_battle.Player(1), Knights(), 601.0f, false, true)); // none fights
    EXPECT_TRUE(IsEnemyNearForm(m_battle.Player(1), Knights(), 601.0f, false, false));
    EXPECT_FALSE(IsEnemyNearForm(nullptr, Knights(), 601.0f, false, false));
    EXPECT_FALSE(IsEnemyNearArmy(m_battle.Player(1), nullptr, 601.0f, false, false));
    const std::string sLog = m_battle.Log();
    EXPECT_NE(sLog.find("Nullpointer!"), sLog.rfind("Nullpointer!"));
}

TEST_F(ScriptingUtil, RangesOfFormsAreCheckedAgainstThePlayersForms)
{
    CPlayer* pHuman = m_battle.Player(0);
    struct
    {
        int nFirst, nCount;
        float fRatio;
        bool bCentre;
    } cases[] = {{0, 2, 1.0f, true}, {1, 1, 1.0f, true}, {0, 3, 0.0f, false}, {2, 1, 0.0f, false},
                 {0, 0, 0.0f, false}, {-1, 2, 0.0f, false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(GetFormsLivingRatio(pHuman, c.nFirst, c.nCount), c.fRatio) << c.nFirst << "+" << c.nCount;
        EXPECT_EQ(GetFormsCentre(pHuman, c.nFirst, c.nCount) != VECTOR(), c.bCentre) << c.nFirst << "+" << c.nCount;
        EXPECT_EQ(CreateArmyFromForms(pHuman, c.nFirst, c.nCount) != nullptr, c.bCentre) << c.nFirst << "+" << c.nCount;
    }
    EXPECT_EQ(GetFormsCentre(pHuman, 1, 1), Escort()->GetPosition());
    EXPECT_FALSE(IsFormRangeFlag0Set(pHuman, 0, 3));

    // Half the soldiers down: the ratio follows; a form of no soldiers alive is dead.
    for (int i = 0; i < 4; ++i)
        Knights()->GetUnit(i)->Kill();
    m_battle.RunFrames(1);
    EXPECT_EQ(GetFormsLivingRatio(pHuman, 0, 1), 0.5f);
    EXPECT_EQ(SumLivingUnits(List<CForm*>({Knights(), Escort(), nullptr})), 12);
    EXPECT_EQ(CountDeadForms(pHuman), 0);
}

TEST_F(ScriptingUtil, DeadMeansNoLivingSoldierAndAnEmptyArmyIsIdle)
{
    EXPECT_TRUE(AreAllFormsDead(m_battle.Player(2), false)); // no forms at all
    EXPECT_FALSE(AreAllFormsDead(nullptr, false));
    EXPECT_FALSE(AreAllFormsDead(m_battle.Player(1), false));
    // A routed form with living soldiers is not dead, though it no longer counts as active.
    Raiders()->SetState(CForm::STATE_ROUTED);
    EXPECT_FALSE(AreAllFormsDead(m_battle.Player(1), false));
    EXPECT_FALSE(IsFormActive(Raiders()));
    EXPECT_FALSE(IsPlayerNearPoint(m_battle.Player(1), Raiders()->GetPosition(), 10.0f, false));
    // Only the forms the player commands: the escort's death alone leaves the player dead.
    for (int i = 0; i < Knights()->GetUnitCount(); ++i)
        Knights()->GetUnit(i)->Kill();
    m_battle.RunFrames(1);
    EXPECT_TRUE(AreAllFormsDead(m_battle.Player(0), true));
    EXPECT_FALSE(AreAllFormsDead(m_battle.Player(0), false));
    EXPECT_EQ(CountDeadForms(m_battle.Player(0)), 1);

    CArmy* pEmpty = m_battle.Player(2)->CreateArmy();
    EXPECT_TRUE(IsArmyIdle(pEmpty));
    EXPECT_FALSE(IsArmyIdle(nullptr));
    EXPECT_FALSE(IsArmyNearPoint(pEmpty, VECTOR(), 1e6f));
    EXPECT_FALSE(IsArmyFlag10Set(pEmpty));
}

TEST_F(ScriptingUtil, OrdersReachTheFormsThroughTheQueueInTheNextFrame)
{
    const VECTOR vGoal(2000.0f, 2000.0f, 0.0f);
    const int nBefore = Queued();
    FormMoveTo(Knights(), vGoal, false, false);
    ASSERT_EQ(Queued(), nBefore + 1);
    ULONG nFrame = 0;
    ASSERT_TRUE(m_battle.Core().GetCommandQueue().MinKey(nFrame));
    EXPECT_EQ(nFrame, m_battle.Core().GetFrameCounter());
    EXPECT_NE(Knights()->GetState(), CForm::STATE_MOVING);
    m_battle.RunFrames(1);
    EXPECT_EQ(Knights()->GetState(), CForm::STATE_MOVING);
    const float fStart = DistanceSq2D(Knights()->GetPosition(), vGoal);
    m_battle.RunFrames(100);
    EXPECT_LT(DistanceSq2D(Knights()->GetPosition(), vGoal), fStart);

    // Nothing for a point off the net, a dead or a routed form, or nothing to order.
    const int nQueued = Queued();
    FormMoveTo(Raiders(), VECTOR(-500.0f, 100.0f, 0.0f), true, false);
    ArmyMoveTo(nullptr, vGoal, true, true);
    FormHold(nullptr);
    Raiders()->SetState(CForm::STATE_ROUTED);
    FormMoveTo(Raiders(), vGoal, true, true);
    FormAttackForm(Knights(), nullptr);
    EXPECT_EQ(Queued(), nQueued);

    // An attack on a form, and an army's move, come in the next frame too.
    Raiders()->SetState(CForm::STATE_STANDING);
    FormAttackForm(Raiders(), Knights());
    ASSERT_EQ(Queued(), nQueued + 1);
    CCommandItem item;
    ULONG nKey = 0;
    ASSERT_TRUE(m_battle.Core().GetCommandQueue().MinKey(nKey));
    CArmy* pArmy = CreateArmy(List({Escort()}));
    ASSERT_NE(pArmy, nullptr);
    EXPECT_EQ(pArmy->GetFormCount(), 1);
    ArmyMoveTo(pArmy, VECTOR(500.0f, 500.0f, 0.0f), false, false);
    m_battle.RunFrames(1);
    EXPECT_NE(Raiders()->GetEnemy(), nullptr);
    EXPECT_EQ(pArmy->GetState(), CArmy::STATE_MOVING);
}

TEST_F(ScriptingUtil, AnArmyMadeByAScriptExistsAtOnceArrangedByItsSize)
{
    CPlayer* pSide = m_battle.Player(2);
    for (int i = 0; i < 13; ++i)
    {
        CForm* pForm = pSide->CreateForm();
        pForm->SetPosition(VECTOR(200.0f + 100.0f * static_cast<float>(i), 3000.0f, 0.0f));
    }
    AArray<CForm*> aTwelve;
    for (int i = 0; i < 12; ++i)
        aTwelve.Add(pSide->GetForm(i));
    CArmy* pSmall = CreateArmy(aTwelve);
    ASSERT_NE(pSmall, nullptr);
    EXPECT_EQ(pSmall->GetFormCount(), 12);
    EXPECT_EQ(pSmall->GetArrangement(), 4u);
    EXPECT_EQ(pSide->GetForm(0)->GetArmy(), pSmall);
    pSmall->RemoveAllForms();
    CArmy* pLarge = CreateArmyFromForms(pSide, 0, 13);
    ASSERT_NE(pLarge, nullptr);
    EXPECT_EQ(pLarge->GetArrangement(), 5u);
    EXPECT_EQ(CreateArmy(AArray<CForm*>()), nullptr);

    // Without a level-0 AI, or with one that takes no army, nothing is handed over.
    EXPECT_EQ(GiveArmyToAI(pSide, pLarge), -1);
    pSide->SetAI(new CLevel0AI());
    EXPECT_EQ(GiveArmyToAI(pSide, pLarge), -1);
    EXPECT_EQ(GiveArmyToAI(pSide, nullptr), -1);
    EXPECT_EQ(GiveArmyToAI(nullptr, pLarge), -1);
}

TEST_F(ScriptingUtil, AFleePointLeadsAwayFromTheForms)
{
    AArray<VECTOR>& aPoints = m_battle.Core().GetBattleNet()->GetPoints();
    const VECTOR vOrigin(1000.0f, 1300.0f, 0.0f);
    EXPECT_EQ(FindFleePoint(vOrigin, AArray<CPlayer*>(), 0), VECTOR());
    aPoints.Add(VECTOR(1000.0f, 3900.0f, 0.0f)); // north, past the raiders
    aPoints.Add(VECTOR(3900.0f, 1300.0f, 0.0f)); // east, past the escort
    aPoints.Add(VECTOR(100.0f, 1300.0f, 0.0f));  // west, clear
    aPoints.Add(VECTOR(1000.0f, 100.0f, 0.0f));  // south, past the knights
    // No players to flee from: the preferred point, else the nearest.
    EXPECT_EQ(FindFleePoint(vOrigin, AArray<CPlayer*>(), 1), aPoints[1]);
    EXPECT_EQ(FindFleePoint(vOrigin, AArray<CPlayer*>(), 9), aPoints[2]);
    // From both sides' forms only the west is clear, whatever is preferred.
    AArray<CPlayer*> aBoth;
    aBoth.Add(m_battle.Player(0));
    aBoth.Add(m_battle.Player(1));
    EXPECT_EQ(FindFleePoint(vOrigin, aBoth, 0), aPoints[2]);
    EXPECT_EQ(FindFleePoint(vOrigin, aBoth, 2), aPoints[2]);
    EXPECT_TRUE(IsFleeDirectionClear(aPoints[0], vOrigin, AArray<VECTOR>()));
    EXPECT_FALSE(IsFleeDirectionClear(aPoints[0], vOrigin, List({VECTOR(0.1f, 1.0f, 0.0f)})));
}
