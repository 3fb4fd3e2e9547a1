// The AI army's orders: the command items each queues for the current frame (type, members,
// source), that the core executes them for the forms in the next frame, and the three form
// settings the army changes directly.

#include "system/ai/armies/AISeregBase.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/core/commands/CommandItem.h"
#include "system/core/commands/CommandLogFilter.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/Logger.h"
#include "system/gamedata/FormationLayout.h"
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
// Orders are observed in two places, as items taken from the core's command queue and as lines in
// the command log. As no frame runs unless a test asks for it, queued items stay there to be
// inspected.
class AISeregOrdersTest : public ::testing::Test
{
protected:
    // The command log shows every item queued with its source.
    AISeregOrdersTest()
    {
        m_battle.Core().SetLogger(CLogger::GetCurrent());
        // The filter is one shared instance that outlives the fixture. The destructor clears it,
        // or tests that run later in the same process would log all commands too.
        CommandLogFilter::GetInstance().SetLogAll(true);
    }
    ~AISeregOrdersTest() override { CommandLogFilter::GetInstance().Clear(); }

    CForm* Own(float x, float y, const SAIFormSpec& spec = SAIFormSpec())
    {
        return m_battle.AddForm(m_pComputer, VECTOR(x, y, 0.0f), spec);
    }
    // A row always starts at x = 1000, so two rows need different y values. A count of 0 gives an
    // empty list, which the cases without a CArmy or without loose forms rely on.
    AArray<CForm*> Row(int nCount, float y)
    {
        AArray<CForm*> aForms;
        for (int i = 0; i < nCount; ++i)
            aForms.Add(Own(1000.0f + 300.0f * static_cast<float>(i), y));
        return aForms;
    }
    std::unique_ptr<CTestAISereg> Army(const AArray<CForm*>& aForms)
    {
        return std::make_unique<CTestAISereg>(m_pAI->GetNextSeregId(), m_pAI, aForms);
    }
    // Taking the items also empties the queue. Tests call it and drop the result to get rid of
    // orders from the setup, so that the next call returns only what the tested order queued.
    std::vector<CCommandItem> TakeQueued() { return m_battle.TakeQueued(); }
    size_t CountInLog(const std::string& sText) const { return m_battle.CountInLog(sText); }
    MovementVertex* Cell(float x, float y) { return m_battle.Net().GetCell(VECTOR(x, y, 0.0f)); }

    CAIBattle m_battle;
    CPlayer* m_pHuman = m_battle.AddPlayer(false);
    CPlayer* m_pComputer = m_battle.AddPlayer(true);
    CLevel0AI* m_pAI = m_battle.GiveAI(m_pComputer);
};

TEST_F(AISeregOrdersTest, MovesAndAttackMovesQueueTheArmysCommandThenTheLooseFormsOne)
{
    MovementVertex* pGoal = Cell(3000.0f, 4000.0f);
    // nInArmy forms go in through the constructor and become a CArmy when there are at least two;
    // nLoose forms are added later and stay loose. The CArmy's command comes first, then a
    // single-form or multi-form one depending on the loose count.
    const struct
    {
        const char* pszCase;
        int nInArmy;
        int nLoose;
        bool bAttack;
        std::vector<ULONG> aTypes;
    } cases[] = {
        {"a CArmy and two loose forms move", 3, 2, false, {CT_SEREGMOVE, CT_MULTIFORMMOVE}},
        {"a CArmy and two loose forms attack", 3, 2, true, {CT_SEREGATTACKPOS, CT_MULTIFORMATTACKPOS}},
        {"one loose form attacks", 0, 1, true, {CT_FORMATTACKPOS}},
        {"one loose form moves", 0, 1, false, {CT_FORMMOVE}},
        {"a CArmy alone moves", 4, 0, false, {CT_SEREGMOVE}},
        {"a CArmy and one loose form move", 2, 1, false, {CT_SEREGMOVE, CT_FORMMOVE}},
    };
    float y = 500.0f;
    for (const auto& c : cases)
    {
        auto pArmy = Army(Row(c.nInArmy, y));
        const AArray<CForm*> aLoose = Row(c.nLoose, y + 200.0f);
        pArmy->AddForms(aLoose);
        // Each case uses y and y + 200, so steps of 500 keep the rows apart: 500 and 700, then
        // 1000 and 1200.
        y += 500.0f;
        ASSERT_EQ(pArmy->GetArmy() != nullptr, c.nInArmy > 1) << c.pszCase;
        TakeQueued();
        if (c.bAttack)
            pArmy->AttackToPos(pGoal, true, false);
        else
            pArmy->MoveToPos(pGoal, false, false);
        const std::vector<CCommandItem> aItems = TakeQueued();
        ASSERT_EQ(aItems.size(), c.aTypes.size()) << c.pszCase;
        for (size_t i = 0; i < aItems.size(); ++i)
        {
            const CCommandItem& item = aItems[i];
            EXPECT_EQ(item.cmdType, c.aTypes[i]) << c.pszCase << " " << i;
            EXPECT_EQ(item.pPlayer, m_pComputer) << c.pszCase;
            ASSERT_EQ(item.aTargetPlaces.GetCount(), 1) << c.pszCase;
            EXPECT_EQ(item.aTargetPlaces[0], pGoal) << c.pszCase;
            // The attack call passes true as its second argument and the move call false, so
            // bAttack is also the expected running flag.
            EXPECT_EQ(item.fRunning, c.bAttack) << c.pszCase;
            // The reused item keeps the CArmy on the form commands that follow.
            EXPECT_EQ(item.pSourceArmy, pArmy->GetArmy()) << c.pszCase;
        }
        const CCommandItem& last = aItems.back();
        if (c.nLoose == 1)
        {
            EXPECT_EQ(last.pSourceForm, aLoose[0]) << c.pszCase;
            // A single attacking form is named twice, as the source and in the target list. A
            // single moving form is only the source, and the list stays empty.
            EXPECT_EQ(last.aTargetForms.GetCount(), c.bAttack ? 1 : 0) << c.pszCase;
        }
        else if (c.nLoose > 1)
        {
            ASSERT_EQ(last.aTargetForms.GetCount(), c.nLoose) << c.pszCase;
            for (int i = 0; i < c.nLoose; ++i)
                EXPECT_EQ(last.aTargetForms[i], aLoose[i]) << c.pszCase;
        }
    }
    // The army logs one line per call however many commands follow, so four moves and two attacks
    // are counted. The queued items add up over the cases to 2 + 2 + 1 + 1 + 1 + 2 = 9.
    EXPECT_EQ(CountInLog("called MoveToPos command"), 4u);
    EXPECT_EQ(CountInLog("called AttackToPos command"), 2u);
    EXPECT_EQ(CountInLog("ADD Command (filename:System/Ai/Seregek/AISeregBase line:"), 9u);

    // An army with no forms at all queues nothing.
    CTestAISereg empty(99, m_pAI);
    empty.MoveToPos(pGoal, true, true);
    EXPECT_TRUE(TakeQueued().empty());
}

TEST_F(AISeregOrdersTest, TheQueuedMoveReachesTheFormsInTheNextFrame)
{
    // The AI's own tactic would give the form orders of its own.
    m_battle.Core().SetAIEnabled(false);
    auto pArmy = Army(Row(1, 1000.0f));
    CForm* pForm = pArmy->GetLooseForms()[0];
    pArmy->MoveToPos(Cell(1000.0f, 3000.0f), false, false);
    // The order has only been queued so far. The form's state changes when the core works through
    // the queue in the next frame.
    EXPECT_EQ(pForm->GetState(), CForm::STATE_STANDING);
    m_battle.RunFrames(1);
    EXPECT_EQ(m_battle.Core().GetCommandQueue().GetCount(), 0);
    EXPECT_EQ(pForm->GetState(), CForm::STATE_MOVING);
    m_battle.RunFrames(40);
    // The form started at y = 1000 with its goal at 3000. The bound of 1050 only proves that it is
    // really walking that way and does not pin its speed.
    EXPECT_GT(pForm->GetPosition().y, 1050.0f);
}

TEST_F(AISeregOrdersTest, HaltsStopWhatMovesAndTurnsNeedACArmy)
{
    auto pArmy = Army(Row(3, 1000.0f));
    // A newly formed CArmy may still be busy taking its places. The loop waits for it to settle
    // but gives up after 100 frames, so that the assertion below fails instead of the test
    // hanging.
    for (int i = 0; i < 100 && pArmy->GetArmy()->GetState() != CArmy::STATE_IDLE; ++i)
        m_battle.RunFrames(1);
    ASSERT_EQ(pArmy->GetArmy()->GetState(), CArmy::STATE_IDLE);
    const AArray<CForm*> aLoose = Row(2, 2000.0f);
    pArmy->AddForms(aLoose);
    // The state is written directly to get one moving and one standing loose form without queueing
    // an order.
    aLoose[1]->m_nState = CForm::STATE_MOVING;
    TakeQueued();

    // An idle CArmy and a standing loose form get no stop.
    pArmy->Halt();
    std::vector<CCommandItem> aItems = TakeQueued();
    ASSERT_EQ(aItems.size(), 1u);
    EXPECT_EQ(aItems[0].cmdType, static_cast<ULONG>(CT_FORMSTOP));
    EXPECT_EQ(aItems[0].pSourceForm, aLoose[1]);

    // At once: every form, the CArmy's first.
    pArmy->HaltImmediately();
    aItems = TakeQueued();
    ASSERT_EQ(aItems.size(), 5u);
    for (size_t i = 0; i < aItems.size(); ++i)
        EXPECT_EQ(aItems[i].cmdType, static_cast<ULONG>(CT_FORMSTOP)) << i;
    EXPECT_EQ(aItems[0].pSourceForm, pArmy->GetArmy()->GetForm(0));
    EXPECT_EQ(aItems[4].pSourceForm, aLoose[1]);
    EXPECT_EQ(CountInLog("called Halt immidiately command"), 1u);

    const VECTOR vArmy = pArmy->GetArmy()->GetPosition();
    // The direction is the target minus the CArmy's position and is not normalised: a point 100 to
    // the right gives (100, 0). The turn is sent as a rearrange into the arrangement it already
    // has.
    pArmy->RotateSeregTo(VECTOR(vArmy.x + 100.0f, vArmy.y, 0.0f));
    aItems = TakeQueued();
    ASSERT_EQ(aItems.size(), 1u);
    EXPECT_EQ(aItems[0].cmdType, static_cast<ULONG>(CT_SEREGREARRANGE));
    EXPECT_EQ(aItems[0].pSourceArmy, pArmy->GetArmy());
    EXPECT_EQ(aItems[0].nSeregType, pArmy->GetArmy()->GetArrangement());
    EXPECT_TRUE(aItems[0].fRunning);
    EXPECT_FLOAT_EQ(aItems[0].vDirection.x, 100.0f);
    EXPECT_FLOAT_EQ(aItems[0].vDirection.y, 0.0f);

    pArmy->BreakUpArmy();
    // Without a CArmy there is nothing to turn, so no item is queued. The call is logged before
    // that is decided or regardless of it, which is why the log counts two.
    pArmy->RotateSeregTo(VECTOR());
    EXPECT_TRUE(TakeQueued().empty());
    EXPECT_EQ(CountInLog("called RotateSeregTo command"), 2u);
}

TEST_F(AISeregOrdersTest, MovesToOwnPointsBreakUpTheArmyFirst)
{
    auto pArmy = Army(Row(3, 1000.0f));
    AArray<VECTOR> aPoints;
    aPoints.Add(VECTOR(1000.0f, 3000.0f, 0.0f));
    aPoints.Add(VECTOR(1500.0f, 3000.0f, 0.0f));
    TakeQueued();
    // Two points for three forms: the call refuses and gives no orders, yet the CArmy is already
    // gone. A caller that gets false can't go on as if nothing had changed.
    EXPECT_FALSE(pArmy->MoveToPosBreakUpArmies(aPoints, true));
    EXPECT_TRUE(TakeQueued().empty());
    EXPECT_EQ(pArmy->GetArmy(), nullptr); // dissolved all the same
    EXPECT_EQ(pArmy->GetLooseForms().GetCount(), 3);

    aPoints.Add(VECTOR(2000.0f, 3000.0f, 0.0f));
    ASSERT_TRUE(pArmy->MoveToPosBreakUpArmies(aPoints, true));
    const std::vector<CCommandItem> aItems = TakeQueued();
    // The moves, then each form takes its fastest formation.
    ASSERT_EQ(aItems.size(), 6u);
    for (int i = 0; i < 3; ++i)
    {
        const CCommandItem& item = aItems[static_cast<size_t>(i)];
        EXPECT_EQ(item.cmdType, static_cast<ULONG>(CT_FORMMOVE)) << i;
        // Point i goes to loose form i, so the order of the points decides which form walks where.
        // The first three items are the moves, in that order.
        EXPECT_EQ(item.pSourceForm, pArmy->GetLooseForms()[i]) << i;
        ASSERT_EQ(item.aTargetPlaces.GetCount(), 1) << i;
        EXPECT_EQ(item.aTargetPlaces[0], Cell(aPoints[i].x, aPoints[i].y)) << i;
        EXPECT_TRUE(item.fRunning) << i;
    }
    for (int i = 0; i < 3; ++i)
    {
        const CCommandItem& item = aItems[static_cast<size_t>(3 + i)];
        EXPECT_EQ(item.cmdType, static_cast<ULONG>(CT_FORMREARRANGE)) << i;
        EXPECT_EQ(item.pSourceForm, pArmy->GetLooseForms()[i]) << i;
        // The start value only has to lie below the paces compared. The check is on the pace and
        // not on the formation type, because two allowed formations may be equally fast and either
        // would do.
        int nFastest = -1000;
        for (FORMTYPE nType : pArmy->GetLooseForms()[i]->GetAllowedFormations())
            nFastest = std::max(nFastest, CForm::GetFormationRecord(nType)->m_nPacePercent);
        EXPECT_EQ(CForm::GetFormationRecord(static_cast<int>(item.nFormType))->m_nPacePercent, nFastest) << i;
    }

    // A point off the net, a null form or cell are faults of the caller.
    aPoints[0] = VECTOR(-9000.0f, -9000.0f, 0.0f);
    EXPECT_THROW(pArmy->MoveToPosBreakUpArmies(aPoints, true), SQBException);
    EXPECT_THROW(pArmy->MoveFormAlongRoute(nullptr, Cell(0.0f, 0.0f), true), SQBException);
    EXPECT_THROW(pArmy->MoveFormAlongRoute(pArmy->GetLooseForms()[0], nullptr, true), SQBException);
    // The queue is emptied after the calls that threw, so that the single item counted next can
    // only come from the valid route order.
    TakeQueued();
    pArmy->MoveFormAlongRoute(pArmy->GetLooseForms()[0], Cell(0.0f, 0.0f), false);
    const std::vector<CCommandItem> aRoute = TakeQueued();
    ASSERT_EQ(aRoute.size(), 1u);
    EXPECT_EQ(aRoute[0].cmdType, static_cast<ULONG>(CT_FORMMOVE));
    EXPECT_FALSE(aRoute[0].fRunning);

    // Forms already in the formation the choice gives get no re-forming order.
    for (size_t i = 0; i < 3; ++i)
    {
        // No frame has run, so the rearrange orders were never carried out. The test puts the
        // forms into the chosen formations itself and then refreshes the record to match the new
        // type.
        CForm* pForm = aItems[3 + i].pSourceForm;
        pForm->SetFormationType(static_cast<int>(aItems[3 + i].nFormType));
        pForm->RefreshFormationRecord();
    }
    pArmy->SetBestFormations();
    EXPECT_TRUE(TakeQueued().empty());
}

TEST_F(AISeregOrdersTest, FireAtWillAndHoldAreSetOnTheFormsThemselves)
{
    SAIFormSpec archers;
    archers.nCategory = 16;
    archers.nUnitClass = 2;
    AArray<CForm*> aInArmy;
    // The CArmy holds one ordinary form and one of archers, with more archers loose, so that the
    // exception for archers can be told apart from the treatment of loose forms.
    aInArmy.Add(Own(1000.0f, 1000.0f));
    aInArmy.Add(Own(1300.0f, 1000.0f, archers));
    auto pArmy = Army(aInArmy);
    CForm* pLooseArchers = Own(2000.0f, 1000.0f, archers);
    pArmy->AddForm(pLooseArchers);
    // The flag starts on for all three forms; otherwise a form that was skipped would look the
    // same as one that was cleared.
    for (CForm* pForm : pArmy->GetFormsCopy())
        pForm->SetFlag14(true);
    TakeQueued();

    pArmy->SetFormsFlag14(false, false);
    EXPECT_FALSE(aInArmy[0]->GetFlag14());
    EXPECT_TRUE(aInArmy[1]->GetFlag14()); // the CArmy's archers keep their own
    EXPECT_FALSE(pLooseArchers->GetFlag14());
    // The second argument decides whether the CArmy's archers are included. With false they were
    // passed over, while loose archers were changed all the same; with true they follow too.
    pArmy->SetFormsFlag14(false, true);
    EXPECT_FALSE(aInArmy[1]->GetFlag14());

    // The argument arrives as the permission itself: false ends with auto-engage not allowed, true
    // with it allowed.
    pArmy->SetFormsHold(false);
    for (CForm* pForm : pArmy->GetFormsCopy())
        EXPECT_FALSE(pForm->IsAutoEngageAllowed()) << pForm->GetIndex();
    pArmy->SetFormsHold(true);
    for (CForm* pForm : pArmy->GetFormsCopy())
        EXPECT_TRUE(pForm->IsAutoEngageAllowed()) << pForm->GetIndex();
    // The queue was emptied before the setters ran, so a count of 0 shows that they changed the
    // forms directly and take effect without waiting for a frame.
    EXPECT_EQ(m_battle.Core().GetCommandQueue().GetCount(), 0);
}
} // namespace
