#include "system/forces/players/Army.h"

#include "system/battlenet/Halo.h"
#include "system/core/commands/CommandTypes.h"
#include "system/foundation/time/TimeLog.h"
#include "tests/support/NetFixtures.h"
#include "tests/forces/units/UnitTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr EGYSEGTIPUS ARCHERS = 2; // a missile type

std::vector<BYTE> Bytes(CSLMemBuffer& buffer)
{
    buffer.Flush();
    return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

// Runs a load and returns its failure text, empty when it succeeded.
template <typename LOAD>
std::string LoadFailure(const std::vector<BYTE>& aBytes, LOAD&& load, bool bPacked = true)
{
    CSLMemBuffer buffer(false, bPacked);
    buffer.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
    try
    {
        load(buffer);
    }
    catch (const CString& sText)
    {
        return sText.GetString();
    }
    return {};
}
} // namespace

// A battle with a regular net of 81 x 81 cells 50 apart (0 to 4000 in x and y), so that
// armies and forms can stand anywhere on it.
class ArmyTest : public UnitBattleTest
{
protected:
    static constexpr EGYSEGTIPUS FOOT = 13;
    static constexpr EGYSEGTIPUS MOUNTED = 0;
    static constexpr EGYSEGTIPUS MOUNTED_ARCHERS = 36; // missile kind, not of the shooter category

    void SetUp() override
    {
        UnitBattleTest::SetUp();
        m_pNet = std::make_unique<C_Halo>();
        MakeRegularNet(*m_pNet, 81, 81, 50.0f);
        m_pCore->SetBattleNet(m_pNet.get());
    }
    void TearDown() override
    {
        UnitBattleTest::TearDown();
        m_pNet.reset();
    }

    CArmy* NewArmy(CPlayer* pPlayer) { return pPlayer->CreateArmy(); }
    CForm* NewForm(CPlayer* pPlayer, EGYSEGTIPUS eType = FOOT,
                   const VECTOR& vAt = VECTOR(2000.0f, 2000.0f, 0.0f))
    {
        CForm* pForm = MakeForm(pPlayer, 2, 30, 10, 0, eType);
        pForm->SetPosition(vAt);
        pForm->SetDirection(VECTOR(0.0f, 1.0f, 0.0f));
        return pForm;
    }

    CCommandItem Order(ULONG nType, CArmy* pArmy)
    {
        CCommandItem item;
        item.cmdType = nType;
        item.pPlayer = pArmy->GetPlayer();
        item.pSourceArmy = pArmy;
        return item;
    }
    void Execute(CArmy* pArmy, const CCommandItem& item) { pArmy->ExecuteCommand(item, "test", 1, false); }
    // An army of nForms fresh forms standing at its place, made by its creating order.
    CArmy* CreatedArmy(CPlayer* pPlayer, int nForms, const VECTOR& vAt = VECTOR(2000.0f, 2000.0f, 0.0f))
    {
        CArmy* pArmy = NewArmy(pPlayer);
        CCommandItem item = Order(CT_SEREGCREATE, pArmy);
        for (int i = 0; i < nForms; ++i)
            item.aTargetForms.Add(NewForm(pPlayer, FOOT, vAt));
        item.posOrient.m_vPosition = vAt;
        Execute(pArmy, item);
        return pArmy;
    }
    void Advance(DWORD nMs) { m_pCore->GetTimeLog()->Refresh(nMs); }
    SHaloCell* At(float x, float y) { return m_pNet->GetCellAt(x, y); }
    // The queued items, oldest first.
    std::vector<CCommandItem> Queued()
    {
        const ChanneledQueue& queue = m_pCore->GetCommandQueue();
        std::vector<CCommandItem> aItems;
        for (int k = 0; k < queue.GetCount(); ++k)
            aItems.push_back(queue.GetItemAt((queue.GetHead() + k) % queue.GetCapacity()));
        return aItems;
    }

    std::unique_ptr<C_Halo> m_pNet;
};

TEST_F(ArmyTest, CreatingOrderTakesSixteenFormsAndRefusesSeventeen)
{
    CArmy* pTooMany = CreatedArmy(PlayerA(), 17);
    EXPECT_EQ(pTooMany->GetFormCount(), 0);
    EXPECT_TRUE(pTooMany->GetCmdStack().empty());

    CArmy* pArmy = NewArmy(PlayerA());
    CCommandItem item = Order(CT_SEREGCREATE, pArmy);
    for (int i = 0; i < 16; ++i)
        item.aTargetForms.Add(NewForm(PlayerA(), i < 3 ? ARCHERS : FOOT));
    item.sName = "Vanguard";
    item.nSeregType = ArmyArrangement::KIND_SEMICIRCLE;
    Execute(pArmy, item);
    EXPECT_EQ(pArmy->GetFormCount(), 16);
    EXPECT_EQ(pArmy->GetMissileFormCount(), 3);
    EXPECT_EQ(pArmy->m_sName, CString("Vanguard"));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(pArmy->GetForm(i)->GetArmy(), pArmy);
    // A semicircle with missile forms keeps the current places; the order waits for the forms.
    EXPECT_EQ(pArmy->GetArrangement(), ArmyArrangement::KIND_CURRENT);
    EXPECT_EQ(pArmy->GetState(), CArmy::STATE_WAITING);
    ASSERT_EQ(pArmy->GetCmdStack().size(), 1u);
    EXPECT_EQ(pArmy->GetCmdStack().front().cmdType, static_cast<ULONG>(CT_SEREGREARRANGE));

    // A creating order stops at the first missing form.
    CArmy* pShort = NewArmy(PlayerA());
    CCommandItem partial = Order(CT_SEREGCREATE, pShort);
    partial.aTargetForms.Add(NewForm(PlayerA()));
    partial.aTargetForms.Add(nullptr);
    partial.aTargetForms.Add(NewForm(PlayerA()));
    Execute(pShort, partial);
    EXPECT_EQ(pShort->GetFormCount(), 1);
}

TEST_F(ArmyTest, FormMembership)
{
    CArmy* pArmy = NewArmy(PlayerA());
    CArmy* pOther = NewArmy(PlayerA());
    std::vector<CForm*> aForms;
    for (int i = 0; i < 17; ++i)
        aForms.push_back(NewForm(PlayerA(), i == 1 ? ARCHERS : FOOT));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(pArmy->AddForm(aForms[i]), i);
    // Full, already here, already elsewhere.
    EXPECT_EQ(pArmy->AddForm(aForms[16]), -1);
    EXPECT_EQ(aForms[16]->GetArmy(), nullptr);
    EXPECT_EQ(pArmy->AddForm(aForms[5]), 5);
    EXPECT_EQ(pOther->AddForm(aForms[5]), -1);
    EXPECT_EQ(pArmy->GetMissileFormCount(), 1);

    pArmy->Rearrange(ArmyArrangement::KIND_GRID_10x2, 1.1f, 1.0f, false, true);
    const VECTOR vSlot1 = pArmy->GetBaseSlotOffset(1);
    const VECTOR vTurned1 = pArmy->GetSlotOffset(1);
    pArmy->RemoveFormAt(0);
    EXPECT_EQ(pArmy->GetForm(0), aForms[1]);
    EXPECT_EQ(pArmy->GetBaseSlotOffset(0), vSlot1);
    EXPECT_EQ(pArmy->GetSlotOffset(0), vTurned1);
    EXPECT_EQ(aForms[0]->GetArmy(), nullptr);
    EXPECT_EQ(pArmy->GetBaseSlotOffset(15), VECTOR());
    pArmy->RemoveForm(aForms[1]);
    EXPECT_EQ(pArmy->GetMissileFormCount(), 0);
    pArmy->RemoveFormAt(99);
    EXPECT_EQ(pArmy->GetFormCount(), 14);
    EXPECT_EQ(pOther->AddForm(aForms[16]), 0);

    // Dead and routed forms leave at the next step; without forms the army is dead for good.
    aForms[2]->SetDead(true);
    aForms[3]->SetState(CForm::STATE_ROUTED);
    pArmy->Update();
    EXPECT_EQ(pArmy->GetFormCount(), 12);
    EXPECT_EQ(pArmy->IndexOfForm(aForms[3]), -1);
    pArmy->RemoveAllForms();
    EXPECT_EQ(aForms[4]->GetArmy(), nullptr);
    pArmy->Update();
    EXPECT_EQ(pArmy->GetState(), CArmy::STATE_DEAD);
    Execute(pArmy, Order(CT_SEREGSTOP, pArmy));
    EXPECT_EQ(pArmy->GetState(), CArmy::STATE_DEAD);
}

TEST_F(ArmyTest, OrdersSetTheState)
{
    CArmy* pArmy = CreatedArmy(PlayerA(), 2);
    CArmy* pEnemy = CreatedArmy(PlayerB(), 1, VECTOR(2500.0f, 2000.0f, 0.0f));
    struct SStep
    {
        ULONG nType;
        unsigned nState;
        bool bAutoAttack;
        bool bAttackOrder;
        size_t nStack;
    };
    const SStep aSteps[] = {
        {CT_SEREGSTOP, CArmy::STATE_IDLE, true, false, 1},
        {CT_SEREGHOLD, CArmy::STATE_HOLDING, false, false, 1},
        {CT_SEREGATTACKSEREG, CArmy::STATE_MOVING, false, true, 2},
        {CT_SEREGEXPANDAAR, CArmy::STATE_MOVING, false, false, 2},
        // Rearranging pushes its own order and waits; the item itself is not pushed again.
        {CT_SEREGREARRANGE, CArmy::STATE_WAITING, false, false, 3},
    };
    for (const SStep& step : aSteps)
    {
        SCOPED_TRACE(GetCommandTypeName(step.nType).GetString());
        CCommandItem item = Order(step.nType, pArmy);
        item.pTargetArmy = pEnemy;
        Execute(pArmy, item);
        EXPECT_EQ(pArmy->GetState(), step.nState);
        EXPECT_EQ(pArmy->IsAutoAttack(), step.bAutoAttack);
        EXPECT_EQ(pArmy->IsAttackOrder(), step.bAttackOrder);
        // A form without an enemy of its own counts as attacking while its army attacks.
        EXPECT_EQ(pArmy->GetForm(0)->IsAttackingOrArmyAttacking(), step.bAttackOrder);
        EXPECT_EQ(pArmy->GetCmdStack().size(), step.nStack);
    }
    EXPECT_EQ(pArmy->GetTargetArmy(), pEnemy);
    // Orders without their target change only their first settings.
    CCommandItem noPlace = Order(CT_SEREGMOVE, pArmy);
    pArmy->ExecuteCommand(noPlace, "test", 1, true);
    EXPECT_TRUE(pArmy->GetCmdStack().empty());
    EXPECT_EQ(pArmy->GetTargetArmy(), nullptr);
    EXPECT_EQ(pArmy->GetState(), CArmy::STATE_WAITING);
}

TEST_F(ArmyTest, StandingArmyAttacksTheNearestEnemyEveryTwoSeconds)
{
    PlayerA()->AddEnemy(PlayerB());
    CArmy* pArmy = CreatedArmy(PlayerA(), 1, VECTOR(2000.0f, 2000.0f, 0.0f));
    CArmy* pFar = CreatedArmy(PlayerB(), 1, VECTOR(2000.0f, 4000.0f, 0.0f));
    CArmy* pNear1 = CreatedArmy(PlayerB(), 1, VECTOR(3200.0f, 2000.0f, 0.0f));
    CArmy* pNear2 = CreatedArmy(PlayerB(), 1, VECTOR(2000.0f, 800.0f, 0.0f));
    Execute(pArmy, Order(CT_SEREGSTOP, pArmy));
    Advance(1999);
    pArmy->Update();
    EXPECT_EQ(pArmy->GetState(), CArmy::STATE_IDLE);
    Advance(1);
    pArmy->Update();
    // Two at 1200: the first found stays; the one at 2000 is not below the range.
    EXPECT_EQ(pArmy->GetState(), CArmy::STATE_MOVING);
    EXPECT_EQ(pArmy->GetTargetArmy(), pNear1);
    EXPECT_EQ(pArmy->GetCmdStack().front().cmdType, static_cast<ULONG>(CT_SEREGATTACKSEREG));

    // At the range's edge nothing is attacked, and the check waits its period again.
    pNear1->SetPosition(VECTOR(4000.0f, 2000.0f, 0.0f));
    pNear2->SetPosition(VECTOR(2000.0f, 0.0f, 0.0f));
    Execute(pArmy, Order(CT_SEREGSTOP, pArmy));
    Advance(2000);
    pArmy->Update();
    EXPECT_EQ(pArmy->GetState(), CArmy::STATE_IDLE);
    pFar->SetPosition(VECTOR(2000.0f, 3990.0f, 0.0f));
    Advance(1999);
    pArmy->Update();
    EXPECT_EQ(pArmy->GetState(), CArmy::STATE_IDLE);
    Advance(1);
    pArmy->Update();
    EXPECT_EQ(pArmy->GetTargetArmy(), pFar);
}

TEST_F(ArmyTest, StandingArmyPushesARearrangementEveryTwentySeconds)
{
    CArmy* pArmy = CreatedArmy(PlayerA(), 3);
    Execute(pArmy, Order(CT_SEREGHOLD, pArmy));
    pArmy->Rearrange(ArmyArrangement::KIND_LINES, 1.1f, 1.0f, false, true);
    const VECTOR vSlot = pArmy->GetBaseSlotOffset(2);
    const size_t nStack = pArmy->GetCmdStack().size();
    Advance(20000);
    pArmy->Update();
    EXPECT_EQ(pArmy->GetState(), CArmy::STATE_HOLDING);
    Advance(1);
    pArmy->Update();
    EXPECT_EQ(pArmy->GetState(), CArmy::STATE_WAITING);
    EXPECT_EQ(pArmy->GetCmdStack().size(), nStack + 1);
    EXPECT_EQ(pArmy->GetBaseSlotOffset(2), vSlot);
    // Its forms stand, so the wait ends at the next step on the rearrangement: idle.
    pArmy->Update();
    EXPECT_EQ(pArmy->GetState(), CArmy::STATE_IDLE);
}

TEST_F(ArmyTest, DestroyedArmyIsForgottenEverywhere)
{
    CArmy* pVictim = CreatedArmy(PlayerB(), 2, VECTOR(1100.0f, 1000.0f, 0.0f));
    CForm* pVictimForm = pVictim->GetForm(0);
    CArmy* pEnemy = CreatedArmy(PlayerA(), 1, VECTOR(1900.0f, 1000.0f, 0.0f));
    CArmy* pFriend = CreatedArmy(PlayerB(), 1, VECTOR(1300.0f, 1000.0f, 0.0f));
    for (CArmy* pArmy : {pEnemy, pFriend})
    {
        CCommandItem attack = Order(CT_SEREGATTACKSEREG, pArmy);
        attack.pTargetArmy = pVictim;
        Execute(pArmy, attack);
    }
    pEnemy->SetPosition(VECTOR(1505.0f, 1005.0f, 0.0f));
    CCommandItem queued = Order(CT_SEREGSTOP, pVictim);
    CCommandItem aimed = Order(CT_SEREGATTACKSEREG, pEnemy);
    aimed.pTargetArmy = pVictim;
    CCommandItem unrelated = Order(CT_SEREGSTOP, pFriend);
    ASSERT_TRUE(m_pCore->AddCommand(queued));
    ASSERT_TRUE(m_pCore->AddCommand(aimed));
    ASSERT_TRUE(m_pCore->AddCommand(unrelated));

    Execute(pVictim, Order(CT_SEREGDESTROY, pVictim));
    EXPECT_EQ(pVictim->GetState(), CArmy::STATE_DEAD);
    EXPECT_EQ(pVictim->GetFormCount(), 0);
    EXPECT_EQ(pVictimForm->GetArmy(), nullptr);
    EXPECT_EQ(pEnemy->GetTargetArmy(), nullptr);
    EXPECT_EQ(pFriend->GetTargetArmy(), nullptr);
    // The one that forgot it stands at its forms' centre again.
    EXPECT_EQ(pEnemy->GetPosition(), pEnemy->GetFormsCentre());
    // The form orders the armies sent stay; of the army orders only the unrelated one.
    const std::vector<CCommandItem> aQueued = Queued();
    EXPECT_TRUE(std::none_of(aQueued.begin(), aQueued.end(),
                             [&](const CCommandItem& item)
                             { return item.pSourceArmy == pVictim || item.pTargetArmy == pVictim; }));
    EXPECT_EQ(std::count_if(aQueued.begin(), aQueued.end(),
                            [&](const CCommandItem& item) { return item.pSourceArmy == pFriend; }),
              1);
    // Nor does an army's own stack name it any more.
    for (CArmy* pArmy : {pEnemy, pFriend})
        for (const CCommandItem& item : pArmy->GetCmdStack())
            EXPECT_NE(item.pTargetArmy, pVictim);
}

TEST_F(ArmyTest, MovingArmyWalksToItsGoalAndStands)
{
    CArmy* pArmy = CreatedArmy(PlayerA(), 2);
    CCommandItem move = Order(CT_SEREGMOVE, pArmy);
    move.aTargetPlaces.Add(At(2000.0f, 2600.0f));
    Execute(pArmy, move);
    ASSERT_EQ(pArmy->GetState(), CArmy::STATE_MOVING);
    // It walks at the pace of its slowest form: 20 a second, less the tenth that the shield
    // wall of the created army's two lines costs.
    Advance(1000);
    pArmy->Update();
    EXPECT_EQ(pArmy->GetState(), CArmy::STATE_MOVING);
    EXPECT_NEAR(pArmy->GetPosition().y, 2018.0f, 0.01f);
    int nSteps = 1;
    while (pArmy->GetState() == CArmy::STATE_MOVING && nSteps < 100)
    {
        Advance(1000);
        pArmy->Update();
        ++nSteps;
    }
    EXPECT_EQ(nSteps, 34);
    EXPECT_EQ(pArmy->GetState(), CArmy::STATE_IDLE);
    EXPECT_TRUE(pArmy->IsArrived());
    EXPECT_EQ(pArmy->GetPosition().x, 2000.0f);
    EXPECT_EQ(pArmy->GetPosition().y, 2600.0f);
}

TEST_F(ArmyTest, AWaitingArmyLeavesByItsCurrentOrder)
{
    // Waiting ends when every form is ready or the wait is used up; then a rearrangement on
    // top stands the army idle, any other order sets it moving again, and an army with
    // nothing to do that has arrived stands idle.
    enum EOnTop
    {
        REARRANGEMENT,
        MOVE,
        NOTHING
    };
    struct SCase
    {
        const char* pszName;
        EOnTop eOnTop;
        bool bFormsReady;
        float fWaitMs;
        unsigned nState;
    };
    const SCase aCases[] = {
        {"rearrangement, forms ready", REARRANGEMENT, true, 5000.0f, CArmy::STATE_IDLE},
        {"rearrangement, forms busy, wait left", REARRANGEMENT, false, 5000.0f, CArmy::STATE_WAITING},
        {"move, forms ready", MOVE, true, 5000.0f, CArmy::STATE_MOVING},
        {"move, forms busy, wait left", MOVE, false, 5000.0f, CArmy::STATE_WAITING},
        {"move, forms busy, wait used up", MOVE, false, 50.0f, CArmy::STATE_MOVING},
        {"nothing, arrived", NOTHING, false, 0.0f, CArmy::STATE_IDLE},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        CArmy* pArmy = CreatedArmy(PlayerA(), 1);
        if (c.eOnTop == MOVE)
        {
            // Facing away from the goal, the first step is a whole turn, and the army waits.
            CCommandItem move = Order(CT_SEREGMOVE, pArmy);
            move.aTargetPlaces.Add(At(2000.0f, 3000.0f));
            Execute(pArmy, move);
            pArmy->SetDirection(VECTOR(0.0f, -1.0f, 0.0f));
            Advance(100);
            pArmy->Update();
            ASSERT_EQ(pArmy->GetState(), CArmy::STATE_WAITING);
            ASSERT_EQ(pArmy->GetCmdStack().front().cmdType, static_cast<ULONG>(CT_SEREGMOVE));
        }
        else
        {
            pArmy->Rearrange(ArmyArrangement::KIND_LINES, 1.1f, 1.0f, true, false);
            if (c.eOnTop == NOTHING)
                pArmy->ExecuteCommand(Order(CT_SEREGEXPANDAAR, pArmy), "test", 1, true);
            ASSERT_EQ(pArmy->GetState(), CArmy::STATE_WAITING);
        }
        CForm* pForm = pArmy->GetForm(0);
        pForm->m_nState = c.bFormsReady ? CForm::STATE_STANDING : CForm::STATE_MOVING;
        pForm->SetArrived(c.bFormsReady);
        pArmy->SetWaitTime(c.fWaitMs);
        Advance(100);
        pArmy->Update();
        EXPECT_EQ(pArmy->GetState(), c.nState);
    }
}

TEST_F(ArmyTest, AnArmyAttackingAFormFollowsItEveryThreeSeconds)
{
    CArmy* pArmy = CreatedArmy(PlayerA(), 1);
    CForm* pTarget = NewForm(PlayerB(), FOOT, VECTOR(2000.0f, 3000.0f, 0.0f));
    CCommandItem attack = Order(CT_SEREGATTACKFORM, pArmy);
    attack.aTargetForms.Add(pTarget);
    Execute(pArmy, attack);
    ASSERT_EQ(pArmy->GetState(), CArmy::STATE_MOVING);
    EXPECT_EQ(pArmy->GetTargetPositionDir().m_vPosition, VECTOR(2000.0f, 3000.0f, 0.0f));
    // The target walks off; the army looks again only once its retarget timer passed 3000 ms.
    pTarget->SetPosition(VECTOR(2500.0f, 3000.0f, 0.0f));
    m_pCore->GetCommandQueue().Clear();
    Advance(3000);
    pArmy->Update();
    EXPECT_TRUE(Queued().empty());
    Advance(100);
    pArmy->Update();
    const std::vector<CCommandItem> aQueued = Queued();
    ASSERT_EQ(aQueued.size(), 1u);
    EXPECT_EQ(aQueued[0].cmdType, static_cast<ULONG>(CT_FORMATTACKPOS));
    EXPECT_EQ(aQueued[0].aTargetPlaces[0],
              m_pNet->GetCell(VECTOR(2500.0f, 3000.0f, 0.0f) + pArmy->GetSlotOffset(0)));
    // It now faces the target's new place.
    EXPECT_GT(pArmy->GetDirection().x, 0.0f);
}

// Each arrangement gives its forms the formation its layout expects: the two lines a shield wall
// where the form may take one, the ring, the semicircle and the current places a block; the
// grids leave the forms as they are.
TEST_F(ArmyTest, ArrangementsSetTheFormationsOfTheirForms)
{
    CArmy* pArmy = CreatedArmy(PlayerA(), 2);
    CForm* pForm = pArmy->GetForm(0);
    ASSERT_TRUE(pForm->CanUseFormation(2));
    struct SCase
    {
        unsigned nKind;
        int nBefore;
        int nAfter;
    };
    const SCase aCases[] = {
        {ArmyArrangement::KIND_LINES, 0, 2},      {ArmyArrangement::KIND_RING, 2, 0},
        {ArmyArrangement::KIND_LINES, 0, 2},      {ArmyArrangement::KIND_CURRENT, 2, 0},
        {ArmyArrangement::KIND_GRID_10x2, 2, 2}, {ArmyArrangement::KIND_GRID_6x3, 0, 0},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.nKind);
        pForm->Rearrange(c.nBefore, true);
        ASSERT_EQ(pForm->GetFormationType(), c.nBefore);
        pArmy->Rearrange(c.nKind, 1.1f, 1.0f, false, true);
        EXPECT_EQ(pForm->GetFormationType(), c.nAfter);
    }
}

TEST_F(ArmyTest, FormsAreSentToTheirTurnedSlots)
{
    CArmy* pArmy = CreatedArmy(PlayerA(), 3);
    // Soldiers spread wide, so that the forms' sizes, which the lines' formations give, are
    // about 100.
    for (int i = 0; i < 3; ++i)
        pArmy->GetForm(i)->m_fSpacingA = pArmy->GetForm(i)->m_fSpacingB = 20.0f;
    m_pCore->GetCommandQueue().Clear();
    pArmy->Rearrange(ArmyArrangement::KIND_LINES, 1.1f, 1.0f, false, true);
    const int nWidth = static_cast<int>(static_cast<float>(pArmy->GetForm(1)->GetSize()) * 1.4f);
    ASSERT_GT(nWidth, 100);
    pArmy->SendFormsToSlots(VECTOR(2000.0f, 2000.0f, 0.0f), true, false, false);
    std::vector<CCommandItem> aQueued = Queued();
    ASSERT_EQ(aQueued.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        const CCommandItem& item = aQueued[i];
        EXPECT_EQ(item.cmdType, static_cast<ULONG>(CT_FORMMOVE));
        EXPECT_EQ(item.pSourceForm, pArmy->GetForm(i));
        EXPECT_EQ(item.pPlayer, PlayerA());
        EXPECT_TRUE(item.fRunning);
        ASSERT_EQ(item.aTargetPlaces.GetCount(), 1);
        EXPECT_EQ(item.aTargetPlaces[0],
                  m_pNet->GetCell(VECTOR(2000.0f, 2000.0f, 0.0f) + pArmy->GetSlotOffset(i)));
    }
    // Facing +y the own-frame x runs to -x: the three lie on one line across.
    EXPECT_NEAR(pArmy->GetSlotOffset(1).x, -2.0f * static_cast<float>(nWidth), 0.01f);

    // Slots off the net take the cell of the last form placed; forms before the first cell
    // found get the last cell after the loop. Attack orders go out as attacks on positions.
    // Facing -y, form 1 stands at twice the width and the others at 0 and as far the other way,
    // here off the net.
    CCommandItem turn = Order(CT_SEREGREARRANGE, pArmy);
    turn.vDirection = VECTOR(0.0f, -1.0f, 0.0f);
    Execute(pArmy, turn);
    m_pCore->GetCommandQueue().Clear();
    const VECTOR vEdge(-100.0f, 3000.0f, 0.0f);
    SHaloCell* pOnNet = m_pNet->GetCell(vEdge + pArmy->GetSlotOffset(1));
    ASSERT_NE(pOnNet, nullptr);
    ASSERT_EQ(m_pNet->GetCell(vEdge + pArmy->GetSlotOffset(0)), nullptr);
    ASSERT_EQ(m_pNet->GetCell(vEdge + pArmy->GetSlotOffset(2)), nullptr);
    pArmy->SendFormsToSlots(vEdge, false, true, false);
    aQueued = Queued();
    ASSERT_EQ(aQueued.size(), 3u);
    // Form 1 first, then form 2 with the last cell, then form 0 set aside.
    const CForm* aOrder[] = {pArmy->GetForm(1), pArmy->GetForm(2), pArmy->GetForm(0)};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(aQueued[i].pSourceForm, aOrder[i]);
        EXPECT_EQ(aQueued[i].cmdType, static_cast<ULONG>(CT_FORMATTACKPOS));
        EXPECT_EQ(aQueued[i].aTargetPlaces[0], pOnNet);
    }
    // No cell at all: no orders.
    m_pCore->GetCommandQueue().Clear();
    pArmy->SendFormsToSlots(VECTOR(-5000.0f, -5000.0f, 0.0f), false, false, false);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(ArmyTest, HoldAndEngageSettingsSpareShooters)
{
    CArmy* pArmy = NewArmy(PlayerA());
    CForm* pFoot = NewForm(PlayerA(), FOOT);
    CForm* pArchers = NewForm(PlayerA(), ARCHERS);
    CForm* pMountedArchers = NewForm(PlayerA(), MOUNTED_ARCHERS);
    for (CForm* pForm : {pFoot, pArchers, pMountedArchers})
    {
        pArmy->AddForm(pForm);
        pForm->m_nBaseEngageRadius = 1000;
        pForm->m_nEngageRadius = 1000;
        pForm->m_bAutoEngage = false;
    }
    EXPECT_EQ(pArmy->GetMissileFormCount(), 2);
    pArmy->SetHoldAndEngage(true, 0.1f);
    EXPECT_EQ(pFoot->m_nEngageRadius, 100);
    EXPECT_TRUE(pFoot->m_bAutoEngage);
    EXPECT_EQ(pMountedArchers->m_nEngageRadius, 100);
    // The shooter category is left as it was.
    EXPECT_EQ(pArchers->m_nEngageRadius, 1000);
    EXPECT_FALSE(pArchers->m_bAutoEngage);

    // Holding: the missile kind holds, the others give up engaging by themselves.
    pArmy->HoldMissileForms();
    EXPECT_FALSE(pFoot->m_bAutoEngage);
    EXPECT_TRUE(pArchers->m_bAutoEngage);
    EXPECT_TRUE(pMountedArchers->m_bAutoEngage);

    // The widened radius of the expand order reaches every form.
    Execute(pArmy, Order(CT_SEREGEXPANDAAR, pArmy));
    for (CForm* pForm : {pFoot, pArchers, pMountedArchers})
        EXPECT_EQ(pForm->m_nEngageRadius, 1400);
    pArmy->SetFormsEngageRadius(300);
    EXPECT_EQ(pArchers->m_nBaseEngageRadius, 300);
    pArmy->SetFormsFlag4(false);
    EXPECT_FALSE(pFoot->GetFlag(CForm::FLAG_HIDING_ALLOWED));

    EXPECT_FALSE(pArmy->IsAnyFormMissileAttacked());
    pArchers->SetFlag(CForm::FLAG_MISSILE_ATTACKED, true);
    EXPECT_TRUE(pArmy->IsAnyFormMissileAttacked());
}

class ArmySaveTest : public ArmyTest
{
protected:
    std::vector<BYTE> Store(CArmy* pArmy)
    {
        CSLMemBuffer buffer(true, true);
        pArmy->Serialize(buffer);
        buffer.PutInt(0x5EED);
        return Bytes(buffer);
    }
    CArmy* Filled()
    {
        PlayerA()->AddEnemy(PlayerB());
        CArmy* pTarget = CreatedArmy(PlayerB(), 1, VECTOR(2700.0f, 2000.0f, 0.0f));
        CArmy* pArmy = CreatedArmy(PlayerA(), 4, VECTOR(2010.0f, 2020.0f, 0.0f));
        pArmy->m_sName = "Left wing";
        pArmy->Rearrange(ArmyArrangement::KIND_RING, 1.1f, 1.0f, false, true);
        CCommandItem attack = Order(CT_SEREGATTACKSEREG, pArmy);
        attack.pTargetArmy = pTarget;
        attack.fRunning = true;
        Execute(pArmy, attack);
        pArmy->ReportFormSpeed(12.5f);
        return pArmy;
    }
};

TEST_F(ArmySaveTest, RoundTripKeepsEveryField)
{
    CArmy* pArmy = Filled();
    const std::vector<BYTE> aBytes = Store(pArmy);
    CArmy* pCopy = NewArmy(PlayerA());
    EXPECT_EQ(LoadFailure(aBytes, [&](CSLBuffer& b) { pCopy->Serialize(b); }), "");
    EXPECT_EQ(pCopy->GetIndex(), pArmy->GetIndex());
    EXPECT_EQ(pCopy->GetLoadedTargetArmyIndex(), SArmyPlayerIndex(0, 1));
    ASSERT_EQ(pCopy->GetLoadedForms().GetCount(), 4);
    EXPECT_EQ(pCopy->GetLoadedForms()[3], MakeFormPlayerIndex(pArmy->GetForm(3)));
    EXPECT_EQ(pCopy->GetState(), CArmy::STATE_MOVING);
    EXPECT_EQ(pCopy->GetSlowestFormSpeed(), 12.5f);
    EXPECT_EQ(pCopy->GetBaseSlotOffset(0), VECTOR()); // no forms relinked yet

    // Relinked, it stores what it was loaded from.
    pCopy->SetTargetArmy(m_pCore->GetArmyByIndex(pCopy->GetLoadedTargetArmyIndex()));
    ASSERT_TRUE(pCopy->SetForms(m_pCore->GetFormsByIndex(pCopy->GetLoadedForms())));
    EXPECT_EQ(pCopy->GetTargetArmy(), pArmy->GetTargetArmy());
    EXPECT_EQ(pCopy->GetBaseSlotOffset(1), pArmy->GetBaseSlotOffset(1));
    EXPECT_EQ(Store(pCopy), aBytes);
}

TEST_F(ArmySaveTest, OlderSavesCarryOneMoreBool)
{
    CArmy* pArmy = Filled();
    const struct
    {
        int nVersion;
        bool bExtra;
    } aCases[] = {{21, false}, {22, true},   {100, true},
                  {157, true}, {158, false}, {CCore::SAVE_VERSION, false}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nVersion);
        // Each version's own layout of the body, unpacked, so that no padding bits can stand in
        // for the bool.
        m_pCore->SetSaveVersion(c.nVersion);
        CSLMemBuffer plain(true, false);
        pArmy->Serialize(plain);
        const std::vector<BYTE> aPlain = Bytes(plain);
        CSLMemBuffer buffer(true, false);
        pArmy->Serialize(buffer);
        if (c.bExtra)
            buffer.PutBool(true);
        buffer.PutInt(0x5EED);
        const std::vector<BYTE> aBytes = Bytes(buffer);
        CArmy* pCopy = NewArmy(PlayerA());
        int nAfter = 0;
        EXPECT_EQ(LoadFailure(
                      aBytes,
                      [&](CSLBuffer& b)
                      {
                          pCopy->Serialize(b);
                          b.GetInt(nAfter);
                      },
                      false),
                  "");
        EXPECT_EQ(nAfter, 0x5EED);
        // A file of those versions without the bool is short.
        if (c.bExtra)
        {
            EXPECT_EQ(LoadFailure(
                          aPlain, [&](CSLBuffer& b) { NewArmy(PlayerA())->Serialize(b); }, false),
                      "Army::24");
        }
    }
}

TEST_F(ArmySaveTest, BrokenSavesFailWithTheirCheck)
{
    CArmy* pArmy = Filled();
    const std::vector<BYTE> aBytes = Store(pArmy);
    CArmy* pCopy = NewArmy(PlayerA());
    // Cut inside the slot blocks, and cut at the very start (the moving body's marker).
    const std::string sCut =
        LoadFailure(std::vector<BYTE>(aBytes.begin(), aBytes.begin() + aBytes.size() / 3),
                    [&](CSLBuffer& b) { pCopy->Serialize(b); });
    EXPECT_EQ(sCut.rfind("Army::", 0), 0u) << sCut;
    EXPECT_NE(LoadFailure({}, [&](CSLBuffer& b) { pCopy->Serialize(b); }), "");

    // A saved list of seventeen forms: the army's own list of sixteen, found in an unpacked
    // save and grown by one record.
    CArmy* pFull = CreatedArmy(PlayerA(), 16);
    CSLMemBuffer full(true, false);
    pFull->Serialize(full);
    std::vector<BYTE> aFull = Bytes(full);
    CSLMemBuffer list(true, false);
    AArray<SFormPlayerIndex> aIndexes = MakeFormPlayerIndexArray(pFull->GetForms());
    aIndexes.Serialize(list);
    const std::vector<BYTE> aList = Bytes(list);
    auto at = std::search(aFull.begin(), aFull.end(), aList.begin(), aList.end());
    ASSERT_NE(at, aFull.end());
    *at = 17;
    const BYTE aExtra[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    aFull.insert(at + static_cast<std::ptrdiff_t>(aList.size()), aExtra, aExtra + 8);
    CArmy* pLoaded = NewArmy(PlayerA());
    CSLMemBuffer load(false, false);
    load.SetData(aFull.data(), static_cast<ULONG>(aFull.size()));
    std::string sText;
    try
    {
        pLoaded->Serialize(load);
    }
    catch (const CString& s)
    {
        sText = s.GetString();
    }
    EXPECT_EQ(sText, "Army::13");
    EXPECT_EQ(pLoaded->GetLoadedForms().GetCount(), 0);

    // Relinking refuses more than the slot tables hold.
    AArray<CForm*> aSeventeen;
    for (int i = 0; i < 17; ++i)
        aSeventeen.Add(NewForm(PlayerA()));
    EXPECT_FALSE(pLoaded->SetForms(aSeventeen));
    EXPECT_EQ(pLoaded->GetFormCount(), 0);
}

TEST_F(ArmySaveTest, CommandStackRoundTripAndBadInput)
{
    CArmy* pArmy = Filled();
    Execute(pArmy, Order(CT_SEREGREARRANGE, pArmy));
    ASSERT_EQ(pArmy->GetCmdStack().size(), 3u);
    CSLMemBuffer buffer(true, true);
    pArmy->SerializeCmdStack(buffer);
    const std::vector<BYTE> aBytes = Bytes(buffer);

    CArmy* pCopy = NewArmy(PlayerA());
    EXPECT_EQ(LoadFailure(aBytes, [&](CSLBuffer& b) { pCopy->SerializeCmdStack(b); }), "");
    ASSERT_EQ(pCopy->GetCmdStack().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(pCopy->GetCmdStack()[i].cmdType, pArmy->GetCmdStack()[i].cmdType);
        EXPECT_EQ(pCopy->GetCmdStack()[i].pTargetArmy, pArmy->GetCmdStack()[i].pTargetArmy);
    }
    CSLMemBuffer again(true, true);
    pCopy->SerializeCmdStack(again);
    EXPECT_EQ(Bytes(again), aBytes);

    // A bad marker names the army; a short stack leaves the loaded orders as they were.
    std::vector<BYTE> aBadMarker = aBytes;
    aBadMarker[0] ^= 0xFF;
    const std::string sMarker = LoadFailure(aBadMarker, [&](CSLBuffer& b) { pCopy->SerializeCmdStack(b); });
    EXPECT_NE(sMarker.find("(ArmyIndex: " + std::to_string(pCopy->GetIndex()) + ")"), std::string::npos)
        << sMarker;
    const std::string sShort = LoadFailure(std::vector<BYTE>(aBytes.begin(), aBytes.end() - 6),
                                           [&](CSLBuffer& b) { pCopy->SerializeCmdStack(b); });
    EXPECT_NE(sShort, "");
    EXPECT_EQ(pCopy->GetCmdStack().size(), 3u);
}
