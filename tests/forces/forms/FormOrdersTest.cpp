// Orders through a player to its forms: the walk of a move order along its searched route, the
// form's command stack and which orders pop, stay or take up the next, the player's sounds, and
// the orders that several forms carry out together.

#include "tests/forces/forms/FormOrdersFixture.h"

#include "system/forces/players/Army.h"
#include "system/foundation/math/Geometry.h"

#include <cmath>

namespace
{
// Walks one move order from start to finish. The form must pass through the middle of its way,
// stop near the goal, empty its command stack and turn to the order's facing, and the log must
// show each stage.
TEST_F(FormOrdersTest, MoveWalksTheRoutePopsOnArrivalAndReformsFacingTheOrder)
{
    CForm* pForm = MakeStanding(PlayerA(), 9, 200.0f, 200.0f);
    MakeStanding(PlayerB(), 9, 800.0f, 800.0f);
    PlayerA()->ExecuteCommand(MoveTo(pForm, 400.0f, 200.0f, VECTOR(1.0f, 0.0f, 0.0f)), true);
    EXPECT_EQ(pForm->GetState(), CForm::STATE_MOVING);
    ASSERT_EQ(pForm->GetCommandStack().size(), 1u);
    // The route's goal is the reachable cell for the place.
    EXPECT_NEAR(pForm->GetTargetPositionDir().m_vPosition.x, 400.0f, 20.0f);

    bool bWalked = false;
    // Both conditions are needed: arrival brings a rearrange order of its own, so the walk is over
    // once the form stands and its stack is empty too. The limit of 1000 frames is 50 seconds of
    // game time, so a form that never arrives fails the checks below instead of looping for ever.
    for (int i = 0; i < 1000 && !(pForm->GetState() == CForm::STATE_STANDING && pForm->GetCommandStack().empty()); ++i)
    {
        RunFrame();
        // The band from 280 to 320 lies round the midpoint of the way from 200 to 400. Once seen
        // there, the flag stays set; a form that was simply put down at its goal would never set
        // it.
        bWalked = bWalked || (pForm->GetPosition().x > 280.0f && pForm->GetPosition().x < 320.0f);
    }
    EXPECT_TRUE(bWalked);
    EXPECT_EQ(pForm->GetState(), CForm::STATE_STANDING);
    EXPECT_TRUE(pForm->GetCommandStack().empty());
    EXPECT_NEAR(pForm->GetPosition().x, 400.0f, 20.0f);
    EXPECT_NEAR(pForm->GetPosition().y, 200.0f, 20.0f);
    // Re-formed facing the order's direction: the soldiers stand across the new heading.
    EXPECT_NEAR(pForm->GetDirection().x, 1.0f, 0.01f);
    EXPECT_NEAR(pForm->GetDirection().y, 0.0f, 0.01f);
    // The search that the move asked for must have been served and taken off the queue, with none
    // left waiting for this form.
    EXPECT_FALSE(m_pCore->HasPathSReq(pForm));

    // These checks look for each text anywhere in the log, so they prove that a line was written
    // but not the order of the lines.
    EXPECT_TRUE(Logged("ExecuteCommand() Form: 0, tipus: "));
    EXPECT_TRUE(Logged("ExecuteCommand()ClearStack Form: 0, tipus: "));
    EXPECT_TRUE(Logged("GetNextCommand() Player: 0, Form: 0, cmdType: CT_FORMMOVE, m_CmdStack.size: 1"));
    // The log gives places in cells, not units: on cells of 10, the place (400, 200) is cell 40,
    // 20.
    EXPECT_TRUE(Logged("  Location: 40, 20"));
    EXPECT_TRUE(Logged("  Goto: 40, 20"));
    EXPECT_TRUE(Logged("Refresh()FormStop Form: 0, tipus: "));
    EXPECT_TRUE(Logged("cmdType: CT_FORMMOVE, m_CmdStack.size: 1, Position: X: 40; Y: 20"));
    // The test gave no rearrange order: the arriving form made it. A stack size of 1 shows that
    // the finished move had already been popped when the rearrange was taken up.
    EXPECT_TRUE(Logged("GetNextCommand() Player: 0, Form: 0, cmdType: CT_FORMREARRANGE, m_CmdStack.size: 1"));
}

// The fourth argument of the form's ExecuteCommand asks to clear the stack and the fifth to carry
// the order out now. All orders here pass false for the fifth, so they stay on the stack, where
// they can be counted.
TEST_F(FormOrdersTest, ClearingKeepsOlderOrdersOnlyBehindARearrange)
{
    CForm* pForm = MakeStanding(PlayerA(), 4, 300.0f, 300.0f);
    CCommandItem hold = Order(pForm, CT_FORMHOLDTIME);
    hold.nSeconds = 100;
    CCommandItem freeze = Order(pForm, CT_FORMFREEZE);
    // A later order goes in front of the earlier ones, so the stack now grows to hold, freeze from
    // front to back.
    pForm->ExecuteCommand(freeze, "test", 1, false, false);
    pForm->ExecuteCommand(hold, "test", 2, false, false);
    CCommandItem rearrange = Order(pForm, CT_FORMREARRANGE);
    // Clearing is asked for, yet the two older orders stay behind the rearrange: 2 + 1 = 3.
    pForm->ExecuteCommand(rearrange, "test", 3, true, false);
    EXPECT_EQ(pForm->GetCommandStack().size(), 3u);
    EXPECT_EQ(pForm->GetCommandStack().front().cmdType, static_cast<ULONG>(CT_FORMREARRANGE));
    // The same request with a hold does clear: the three older orders go and the hold is left
    // alone.
    pForm->ExecuteCommand(Order(pForm, CT_FORMHOLD), "test", 4, true, false);
    ASSERT_EQ(pForm->GetCommandStack().size(), 1u);
    EXPECT_EQ(pForm->GetCommandStack().front().cmdType, static_cast<ULONG>(CT_FORMHOLD));
}

TEST_F(FormOrdersTest, TimedHoldDropsNewOrdersUntilItRunsOut)
{
    CForm* pForm = MakeStanding(PlayerA(), 4, 300.0f, 300.0f);
    CCommandItem hold = Order(pForm, CT_FORMHOLDTIME);
    hold.nSeconds = 5;
    pForm->ExecuteCommand(hold, "test", 1, true, true);
    EXPECT_EQ(pForm->GetState(), CForm::STATE_HOLDING_TIMED);
    // Clearing is not asked for, so the move could have waited behind the hold or gone in front of
    // it. It does neither: the stack still holds one order, the timed hold.
    pForm->ExecuteCommand(MoveTo(pForm, 600.0f, 300.0f), "test", 2, false, true);
    EXPECT_EQ(pForm->GetState(), CForm::STATE_HOLDING_TIMED);
    ASSERT_EQ(pForm->GetCommandStack().size(), 1u);
    EXPECT_EQ(pForm->GetCommandStack().front().cmdType, static_cast<ULONG>(CT_FORMHOLDTIME));
    // 5 seconds are 100 frames of 50 ms. After 99 frames the hold must still run; the two frames
    // after that bring the clock to 5050 ms, past its end, without fixing which of them ends it.
    RunFrames(99); // 4950 ms
    EXPECT_EQ(pForm->GetState(), CForm::STATE_HOLDING_TIMED);
    RunFrames(2);
    // The hold ran out with nothing left: the form re-forms where it stands.
    EXPECT_TRUE(pForm->GetCommandStack().empty());
    // The exact state is left open, because the form may still be busy re-forming at this point.
    EXPECT_NE(pForm->GetState(), CForm::STATE_HOLDING_TIMED);
}

TEST_F(FormOrdersTest, OrdersWaitingBehindATimedHoldRunWhenItEnds)
{
    CForm* pForm = MakeStanding(PlayerA(), 4, 300.0f, 300.0f);
    // The move is put on the stack without being started. The hold given next goes in front of it,
    // which is how an order comes to wait behind a timed hold that would refuse it once running.
    pForm->ExecuteCommand(MoveTo(pForm, 600.0f, 300.0f), "test", 1, true, false);
    CCommandItem hold = Order(pForm, CT_FORMHOLDTIME);
    hold.nSeconds = 1;
    pForm->ExecuteCommand(hold, "test", 2, false, true);
    EXPECT_EQ(pForm->GetState(), CForm::STATE_HOLDING_TIMED);
    // One second is 20 frames; the 21st takes the clock to 1050 ms, just past the end of the hold.
    RunFrames(21);
    EXPECT_TRUE(pForm->IsMovingState());
    ASSERT_EQ(pForm->GetCommandStack().size(), 1u);
    EXPECT_EQ(pForm->GetCommandStack().front().cmdType, static_cast<ULONG>(CT_FORMMOVE));
}

TEST_F(FormOrdersTest, ImmediateMovePlacesTheFormAndLeavesTheNextOrderWaiting)
{
    CForm* pForm = MakeStanding(PlayerA(), 4, 300.0f, 300.0f);
    // This hold is stacked but not carried out, so it is the next order when the jump is done.
    pForm->ExecuteCommand(Order(pForm, CT_FORMHOLD), "test", 1, true, false);
    CCommandItem jump = MoveTo(pForm, 700.0f, 500.0f, VECTOR(-1.0f, 0.0f, 0.0f));
    jump.fImmediateExecution = true;
    pForm->ExecuteCommand(jump, "test", 2, false, true);
    // No frame has run since the order, so the form was placed inside ExecuteCommand itself. The
    // place is a cell's own position, which allows an exact comparison.
    EXPECT_EQ(pForm->GetPosition().x, 700.0f);
    EXPECT_EQ(pForm->GetPosition().y, 500.0f);
    EXPECT_EQ(pForm->GetDirection().x, -1.0f);
    EXPECT_EQ(pForm->GetState(), CForm::STATE_STANDING);
    // The hold is still on the stack and the state is standing, not holding: an immediate move
    // pops itself but does not start what follows. A stop order, tested next, does.
    ASSERT_EQ(pForm->GetCommandStack().size(), 1u);
    EXPECT_EQ(pForm->GetCommandStack().front().cmdType, static_cast<ULONG>(CT_FORMHOLD));
    // Its soldiers stand in their slots round the new place.
    for (int i = 0; i < pForm->GetUnitCount(); ++i)
        EXPECT_LT(PointDistance(pForm->GetUnit(i)->GetPosition(), pForm->GetPosition()), 100.0f);
}

// The hold waits on the stack and the stop is carried out in front of it. Both must be finished
// within the one call, as no frame runs before the checks.
TEST_F(FormOrdersTest, StopTakesUpTheFollowingOrdersAtOnce)
{
    CForm* pForm = MakeStanding(PlayerA(), 4, 300.0f, 300.0f);
    pForm->ExecuteCommand(Order(pForm, CT_FORMHOLD), "test", 1, true, false);
    pForm->ExecuteCommand(Order(pForm, CT_FORMSTOP), "test", 2, false, true);
    // Stop, then hold, both instant: nothing is left and the form holds.
    EXPECT_TRUE(pForm->GetCommandStack().empty());
    EXPECT_EQ(pForm->GetState(), CForm::STATE_HOLDING);
    EXPECT_TRUE(pForm->GetFlag(CForm::FLAG_HOLDING));
}

TEST_F(FormOrdersTest, CampingFormBreaksCampBeforeItMoves)
{
    CForm* pForm = MakeStanding(PlayerA(), 4, 300.0f, 300.0f);
    PlayerA()->ExecuteCommand(Order(pForm, CT_FORMCAMP), true);
    EXPECT_EQ(pForm->GetState(), CForm::STATE_CAMPING);
    // Camping is a state that outlasts its order: the order is popped at once, while the form
    // stays in camp.
    EXPECT_TRUE(pForm->GetCommandStack().empty());
    // 110 frames are 5500 ms, so the soldiers are already seated when the move comes.
    RunFrames(110); // the soldiers sit down after 5000 ms
    // The move cannot start yet. It stays on the stack while the form breaks camp and is taken up
    // afterwards.
    pForm->ExecuteCommand(MoveTo(pForm, 600.0f, 300.0f), "test", 1, false, true);
    EXPECT_EQ(pForm->GetState(), CForm::STATE_BREAKING_CAMP);
    // Orders while breaking camp are ignored altogether.
    pForm->ExecuteCommand(Order(pForm, CT_FORMHOLD), "test", 2, false, true);
    EXPECT_EQ(pForm->GetCommandStack().size(), 1u);
    // 79 frames are 3950 ms and the next two reach 4050 ms, so breaking camp has to end between
    // these times, at about 4 seconds.
    RunFrames(79);
    EXPECT_EQ(pForm->GetState(), CForm::STATE_BREAKING_CAMP);
    RunFrames(2);
    EXPECT_TRUE(pForm->IsMovingState());
}

TEST_F(FormOrdersTest, CampOrderOfAnArmyFormWaitsWithoutEffect)
{
    CForm* pForm = MakeStanding(PlayerA(), 4, 300.0f, 300.0f);
    CArmy* pArmy = PlayerA()->CreateArmy();
    // The link is made from both ends: the army gets the form and the form gets its army.
    pArmy->AddForm(pForm);
    pForm->SetArmy(pArmy);
    // The same order that put a lone form into camp at once is neither carried out nor popped for
    // a form with an army.
    pForm->ExecuteCommand(Order(pForm, CT_FORMCAMP), "test", 1, true, true);
    EXPECT_NE(pForm->GetState(), CForm::STATE_CAMPING);
    ASSERT_EQ(pForm->GetCommandStack().size(), 1u);
    // The hold goes in front of the waiting camp order, is carried out and popped, and leaves the
    // camp order at the front again, still without effect.
    pForm->ExecuteCommand(Order(pForm, CT_FORMHOLD), "test", 2, false, true);
    EXPECT_EQ(pForm->GetState(), CForm::STATE_HOLDING);
    ASSERT_EQ(pForm->GetCommandStack().size(), 1u);
    EXPECT_EQ(pForm->GetCommandStack().front().cmdType, static_cast<ULONG>(CT_FORMCAMP));
}

// A form of an army goes back to its place in the army once it is farther off than a cell's
// diagonal: two battles in one process on nets of other cell sizes each measure by their own.
TEST_F(FormOrdersTest, ArmyPlaceDistanceIsMeasuredByEachBattlesCells)
{
    CForm* pForm = MakeStanding(PlayerA(), 4, 300.0f, 300.0f);
    CArmy* pArmy = PlayerA()->CreateArmy();
    pArmy->AddForm(pForm);
    pForm->SetArmy(pArmy);
    // The army is set back by the offset of its first slot, so that the slot itself falls on (300,
    // 360), 60 units from the form.
    pArmy->SetPosition(VECTOR(300.0f, 360.0f, 0.0f) - pArmy->GetSlotOffset(0));
    // On 100-unit cells the place is the cell at (300, 400): 100 off, within the diagonal of 151.
    C_Halo coarse;
    MakeRegularNet(coarse, 10, 10, 100.0f);
    // The core now points at a net local to this test, so the fixture's net has to be set again
    // before the test ends.
    m_pCore->SetBattleNet(&coarse);
    pForm->SereghelyreMegyunkHaKell();
    EXPECT_TRUE(pForm->GetCommandStack().empty());
    // On 10-unit cells it is 60 off, beyond the diagonal of 24: the form goes.
    m_pCore->SetBattleNet(&m_net);
    // Form and army have not moved since the first call; the net is the one thing that changed, so
    // the new move order comes from the smaller cells.
    pForm->SereghelyreMegyunkHaKell();
    ASSERT_EQ(pForm->GetCommandStack().size(), 1u);
    EXPECT_EQ(pForm->GetCommandStack().front().cmdType, static_cast<ULONG>(CT_FORMMOVE));
}

TEST_F(FormOrdersTest, CampSpotFallsBackToTheSoldiersOwnPlace)
{
    CForm* pForm = MakeStanding(PlayerA(), 2, 300.0f, 300.0f);
    // Every cell in columns and rows 0 to 99 gets the same ground code, which leaves no cell near
    // the form to serve as a camp spot.
    for (int c = 0; c < 100; ++c)
        for (int r = 0; r < 100; ++r)
            m_net.GetCellAtColRow(c, r)->SetGroundCode(TEREPTIPUS_UNIT_AKADALY);
    const VECTOR vSpot = pForm->GetCampSpot(1);
    EXPECT_EQ(vSpot, pForm->GetUnit(1)->GetPosition());
    // A form of two has soldiers 0 and 1, so index 7 names nobody and the form's own position is
    // the answer.
    EXPECT_EQ(pForm->GetCampSpot(7), pForm->GetPosition());
}

TEST_F(FormOrdersTest, AttackOnAFallenFormAndOrdersOfAnImmobileFormAreDropped)
{
    CForm* pForm = MakeStanding(PlayerA(), 4, 300.0f, 300.0f);
    CForm* pFallen = MakeStanding(PlayerB(), 1, 600.0f, 600.0f);
    // The form is marked dead before the attack is given, so the order meets a fallen target from
    // the start.
    pFallen->SetDead(true);
    CCommandItem attack = Order(pForm, CT_FORMATTACKFORM);
    attack.aTargetForms.Add(pFallen);
    pForm->ExecuteCommand(attack, "test", 1, true, true);
    EXPECT_TRUE(pForm->GetCommandStack().empty());

    pForm->AddAbility(15, true, -1);
    pForm->ExecuteCommand(MoveTo(pForm, 600.0f, 300.0f), "test", 2, true, true);
    // The move is not even kept as a waiting order, though both clearing and immediate execution
    // were asked for.
    EXPECT_TRUE(pForm->GetCommandStack().empty());
    EXPECT_EQ(pForm->GetState(), CForm::STATE_STANDING);
}

TEST_F(FormOrdersTest, HoldingFormLeavesTheMoveWithinAFrame)
{
    CForm* pForm = MakeStanding(PlayerA(), 4, 300.0f, 300.0f);
    pForm->ExecuteCommand(MoveTo(pForm, 600.0f, 300.0f), "test", 1, true, true);
    ASSERT_EQ(pForm->GetState(), CForm::STATE_MOVING);
    // The flag is set directly, without a hold order, so it is the form's own update in the next
    // frame that has to notice it and leave the move.
    pForm->SetFlag(CForm::FLAG_HOLDING, true);
    RunFrame();
    EXPECT_EQ(pForm->GetState(), CForm::STATE_HOLDING);
}

// The local player's move and attack orders are acknowledged, running ones with their own
// sound; another player's orders are not.
TEST_F(FormOrdersTest, LocalOrdersPlayTheirAcknowledgement)
{
    // Player 0 is PlayerA. This must be set before the orders are given, since the sound depends
    // on who is the local player.
    m_pCore->SetLocalPlayerIndex(0);
    CForm* pMine = MakeStanding(PlayerA(), 4, 300.0f, 300.0f);
    CForm* pTheirs = MakeStanding(PlayerB(), 4, 700.0f, 700.0f);
    const struct
    {
        CForm* pForm;
        ULONG nType;
        bool bRunning;
        const char* pszSound;
    } aCases[] = {
        {pMine, CT_FORMMOVE, false, "( ID 46 )"},
        {pMine, CT_FORMMOVE, true, "( ID 48 )"},
        {pMine, CT_FORMATTACKPOS, false, "( ID 47 )"},
        {pMine, CT_FORMATTACKPOS, true, "( ID 49 )"},
    };
    for (const auto& test : aCases)
    {
        // The attack on a position takes its place from the same helper; just the type is
        // replaced, so the cases differ in type and running alone.
        CCommandItem item = MoveTo(test.pForm, 500.0f, 500.0f);
        item.cmdType = test.nType;
        item.fRunning = test.bRunning;
        // The log keeps growing through the test, so each case compares the count before and after
        // its order: one more line means one sound.
        const size_t nBefore = CountLogged(test.pszSound);
        test.pForm->GetPlayer()->ExecuteCommand(item, true);
        EXPECT_EQ(CountLogged(test.pszSound), nBefore + 1) << test.pszSound;
    }
    // This text is common to all sounds without a descriptor, whatever their ID, so one count
    // covers both silent orders below: the other player's running move and the local player's
    // stop.
    const size_t nBefore = CountLogged("Can't get descriptor for sound");
    CCommandItem item = MoveTo(pTheirs, 500.0f, 500.0f);
    item.fRunning = true;
    PlayerB()->ExecuteCommand(item, true);
    PlayerA()->ExecuteCommand(Order(pMine, CT_FORMSTOP), true);
    EXPECT_EQ(CountLogged("Can't get descriptor for sound"), nBefore);
}

// Adds forms of a chosen frontage and orders for several forms at once, so that the places on a
// line can be worked out by hand.
class GroupOrdersTest : public FormOrdersTest
{
protected:
    void SetUp() override
    {
        FormOrdersTest::SetUp();
        // Cells 5 apart, so that every slot of the examples lies on a cell.
        MakeRegularNet(m_net, 200, 200, 5.0f);
    }

    // A form whose frontage is exactly the width.
    CForm* MakeWide(CPlayer* pPlayer, float x, float y, float fWidth, bool bShooters = false)
    {
        CForm* pForm = MakeStanding(pPlayer, 6, x, y);
        if (bShooters)
            for (int i = 0; i < pForm->GetUnitCount(); ++i)
                pForm->GetUnit(i)->m_Properties.m_nFightKind = 2;
        // With both spacings at 1 the frontage is measured per unit of spacing, and dividing the
        // wanted width by it gives the spacing to set. If it measured 4, a width of 100 would need
        // a spacing of 25. This relies on the frontage growing in proportion to the spacing. The
        // soldiers themselves are not moved.
        pForm->m_fSpacingA = pForm->m_fSpacingB = 1.0f;
        const float fUnit = pForm->GetFrontage();
        pForm->m_fSpacingA = pForm->m_fSpacingB = fWidth / fUnit;
        return pForm;
    }

    // The order always belongs to PlayerA and names no source form. For a move the list holds the
    // forms that go; for an attack the victim comes first and the attackers after it. An empty
    // facing means that none was given.
    CCommandItem Group(ULONG nType, std::initializer_list<CForm*> forms, float x, float y, VECTOR vFacing)
    {
        CCommandItem item;
        item.pPlayer = PlayerA();
        item.cmdType = nType;
        for (CForm* pForm : forms)
            item.aTargetForms.Add(pForm);
        item.aTargetPlaces.Add(m_net.GetCellAt(x, y));
        item.vDirection = vFacing;
        return item;
    }
};

TEST_F(GroupOrdersTest, ThreeFormsLineUpAcrossTheFacing)
{
    // From left to right as they stand, they keep that order on the line.
    CForm* pWest = MakeWide(PlayerA(), 300.0f, 200.0f, 100.0f);
    CForm* pMiddle = MakeWide(PlayerA(), 500.0f, 200.0f, 100.0f);
    CForm* pEast = MakeWide(PlayerA(), 700.0f, 200.0f, 100.0f);
    ASSERT_FLOAT_EQ(pMiddle->GetFrontage(), 100.0f);
    // The forms are listed out of their order on the ground, so that pairing by position can be
    // told from pairing by list. The results follow the list: 0 is east, 1 is west, 2 is the
    // middle.
    const CCommandItem item = Group(CT_MULTIFORMMOVE, {pEast, pWest, pMiddle}, 500.0f, 500.0f, VECTOR(0.0f, 1.0f, 0.0f));
    const AArray<VECTOR> aPlaces = PlayerA()->PlaceFormGroup(item);
    ASSERT_EQ(aPlaces.GetCount(), 3);
    // Spacing 100 x the spacing factor (125 with a factor of 1.25); the slots -s, 0 and s
    // turned by pi lie at x 500 + s, 500 and 500 - s, and the pairing gives each form the slot
    // on its own side.
    const float s = static_cast<float>(static_cast<int>(100.0f * gpConstArray->GetFloat(FORM_EGYMAS_MELLE_RENDEZES_TAVOLSAGSZORZO)));
    AArray<CForm*> aForms;
    for (CForm* pForm : {pEast, pWest, pMiddle})
        aForms.Add(pForm);
    const AArray<VECTOR> aSlots = PlayerA()->LineUpForms(aForms, m_net.GetCellAt(500.0f, 500.0f), VECTOR(0.0f, 1.0f, 0.0f));
    ASSERT_EQ(aSlots.GetCount(), 3);
    // With s at 125 the east form gets x 625, the west form 375 and the middle one 500. These
    // slots are computed points, not cells, hence the narrow tolerance.
    EXPECT_NEAR(aSlots[0].x, 500.0f + s, 0.001f);
    EXPECT_NEAR(aSlots[1].x, 500.0f - s, 0.001f);
    EXPECT_NEAR(aSlots[2].x, 500.0f, 0.001f);
    for (const VECTOR& v : aSlots)
        EXPECT_NEAR(v.y, 500.0f, 0.001f);
    // The places reported aim at the cells the routes reach there.
    EXPECT_LT(aPlaces[1].x, aPlaces[2].x);
    EXPECT_LT(aPlaces[2].x, aPlaces[0].x);

    // Carrying out the group order gives each form a move of its own, with the group's facing.
    PlayerA()->ExecuteCommand(item, true);
    for (CForm* pForm : {pWest, pMiddle, pEast})
    {
        EXPECT_EQ(pForm->GetState(), CForm::STATE_MOVING);
        ASSERT_EQ(pForm->GetCommandStack().size(), 1u);
        EXPECT_EQ(pForm->GetCommandStack().front().vDirection, VECTOR(0.0f, 1.0f, 0.0f));
    }
    EXPECT_GT(pEast->GetCommandStack().front().aTargetPlaces[0]->x, pWest->GetCommandStack().front().aTargetPlaces[0]->x);
}

TEST_F(GroupOrdersTest, ShootersAloneStandBehindThePlace)
{
    CForm* pA = MakeWide(PlayerA(), 400.0f, 200.0f, 100.0f, true);
    CForm* pB = MakeWide(PlayerA(), 600.0f, 200.0f, 100.0f, true);
    const float fDepth = std::max(pA->GetDepth(), pB->GetDepth());
    const CCommandItem item = Group(CT_MULTIFORMMOVE, {pA, pB}, 500.0f, 500.0f, VECTOR(0.0f, 1.0f, 0.0f));
    const AArray<VECTOR> aPlaces = PlayerA()->PlaceFormGroup(item);
    ASSERT_EQ(aPlaces.GetCount(), 2);
    // No others: their depth counts -1.
    const float fBehind = (fDepth - 1.0f) * 0.5f + 20.0f;
    // The facing is along positive y, so behind means a smaller y. With a depth of 21 the line
    // would lie (21 - 1) / 2 + 20 = 30 behind the place, at y 470.
    MovementVertex* pLine = m_net.GetCellAt(500.0f, 500.0f - fBehind);
    ASSERT_NE(pLine, nullptr);
    // Both on one line across the facing, behind the place, left to right as they stand.
    EXPECT_EQ(aPlaces[0].y, aPlaces[1].y);
    EXPECT_LT(aPlaces[0].y, 500.0f);
    EXPECT_NEAR(aPlaces[0].y, static_cast<float>(pLine->y), 10.0f);
    EXPECT_LT(aPlaces[0].x, aPlaces[1].x);
}

TEST_F(GroupOrdersTest, WithoutFacingTheFormsKeepTheirOffsets)
{
    CForm* pA = MakeWide(PlayerA(), 300.0f, 300.0f, 100.0f);
    CForm* pB = MakeWide(PlayerA(), 400.0f, 300.0f, 100.0f);
    PlayerA()->ExecuteCommand(Group(CT_MULTIFORMMOVE, {pA, pB}, 600.0f, 600.0f, VECTOR()), true);
    ASSERT_EQ(pA->GetCommandStack().size(), 1u);
    // The forms stand at x 300 and 400, so their centre is 350 and their offsets are -50 and +50.
    // Round the new place at 600 that gives 550 and 650.
    EXPECT_EQ(pA->GetCommandStack().front().aTargetPlaces[0]->x, 550);
    EXPECT_EQ(pB->GetCommandStack().front().aTargetPlaces[0]->x, 650);
    // Equal speeds move together at the common one.
    EXPECT_EQ(pA->GetCommandStack().front().flSpeed, pB->GetCommandStack().front().flSpeed);
    EXPECT_GT(pA->GetCommandStack().front().flSpeed, 0.0f);

    // One form alone has no common speed and goes to the place itself.
    CForm* pC = MakeWide(PlayerA(), 200.0f, 200.0f, 100.0f);
    PlayerA()->ExecuteCommand(Group(CT_MULTIFORMMOVE, {pC}, 700.0f, 300.0f, VECTOR()), true);
    ASSERT_EQ(pC->GetCommandStack().size(), 1u);
    EXPECT_EQ(pC->GetCommandStack().front().aTargetPlaces[0], m_net.GetCellAt(700.0f, 300.0f));
    // A speed of -1 stands for no common speed, which is why the pair above is also checked for a
    // speed greater than 0.
    EXPECT_EQ(pC->GetCommandStack().front().flSpeed, -1.0f);
}

TEST_F(GroupOrdersTest, AnAttackerTooNearMakesSingleAttacksThatAreNotRemembered)
{
    // The distances come from the game's constants, so the forms keep their relation to the limits
    // when those are tuned.
    const float fGap = gpConstArray->GetFloat(PLAYER_MULTIFORMATTACK_MAX_KEZDO_TAVOLSAG_CSAPATOK_KOZOTT);
    const float fStart = gpConstArray->GetFloat(PLAYER_MULTIFORMATTACK_MIN_KEZDO_TAVOLSAG_CELPONTTOL);
    CForm* pVictim = MakeWide(PlayerB(), 500.0f, 900.0f, 20.0f);
    // The two outer attackers stand 0.6 of the greatest allowed gap apart and at least 1.5 times
    // the least starting distance from the victim, so neither breaks these limits.
    CForm* pA = MakeWide(PlayerA(), 500.0f - fGap * 0.3f, 900.0f - fStart * 1.5f, 20.0f);
    CForm* pB = MakeWide(PlayerA(), 500.0f + fGap * 0.3f, 900.0f - fStart * 1.5f, 20.0f);
    CForm* pNear = MakeWide(PlayerA(), 500.0f, 900.0f - fStart * 0.9f, 20.0f); // too near the victim
    // The distances between forms are refreshed after the last one has been placed, so that the
    // order is judged by where they all stand now.
    for (CForm* pForm : {pA, pB, pNear, pVictim})
        pForm->RefreshAllDistances();
    PlayerA()->ExecuteCommand(Group(CT_MULTIFORMATTACKFORM, {pVictim, pA, pB, pNear}, 0.0f, 0.0f, VECTOR()), true);
    // One attacker at 0.9 of the least distance spoils the group attack for all three: the two
    // well-placed ones get single attacks as well, with no approach move in front.
    EXPECT_EQ(PlayerA()->GetMultiFormAttacks().GetCount(), 0);
    for (CForm* pForm : {pA, pB, pNear})
    {
        ASSERT_EQ(pForm->GetCommandStack().size(), 1u);
        EXPECT_EQ(pForm->GetCommandStack().front().cmdType, static_cast<ULONG>(CT_FORMATTACKFORM));
    }
}

TEST_F(GroupOrdersTest, AGroupAttackIsRememberedUntilItsAttackersTakeOtherOrders)
{
    const float fGap = gpConstArray->GetFloat(PLAYER_MULTIFORMATTACK_MAX_KEZDO_TAVOLSAG_CSAPATOK_KOZOTT);
    const float fStart = gpConstArray->GetFloat(PLAYER_MULTIFORMATTACK_MIN_KEZDO_TAVOLSAG_CELPONTTOL);
    CForm* pVictim = MakeWide(PlayerB(), 500.0f, 900.0f, 20.0f);
    // At 1.25 times the least distance, and with no third form too near, the same formation is
    // accepted as a group attack.
    CForm* pA = MakeWide(PlayerA(), 500.0f - fGap * 0.3f, 900.0f - fStart * 1.25f, 20.0f);
    CForm* pB = MakeWide(PlayerA(), 500.0f + fGap * 0.3f, 900.0f - fStart * 1.25f, 20.0f);
    for (CForm* pForm : {pA, pB, pVictim})
        pForm->RefreshAllDistances();
    PlayerA()->ExecuteCommand(Group(CT_MULTIFORMATTACKFORM, {pVictim, pA, pB}, 0.0f, 0.0f, VECTOR()), true);
    ASSERT_EQ(PlayerA()->GetMultiFormAttacks().GetCount(), 1);
    // Each goes to its approach point first, the attack waiting behind.
    ASSERT_EQ(pA->GetCommandStack().size(), 2u);
    EXPECT_EQ(pA->GetCommandStack().front().cmdType, static_cast<ULONG>(CT_FORMMOVE));
    EXPECT_EQ(pA->GetCommandStack().back().cmdType, static_cast<ULONG>(CT_FORMATTACKFORM));

    PlayerA()->ExecuteCommand(MoveTo(pA, 100.0f, 100.0f), true);
    ASSERT_EQ(PlayerA()->GetMultiFormAttacks().GetCount(), 1);
    // The remembered order lists the victim and its attackers, so 2 means that pA was struck off
    // and the victim and pB remain.
    EXPECT_EQ(PlayerA()->GetMultiFormAttacks()[0].aTargetForms.GetCount(), 2);
    PlayerA()->ExecuteCommand(MoveTo(pB, 900.0f, 100.0f), true);
    // With pB gone no attacker is left, and the whole entry is dropped, not kept with the victim
    // alone.
    EXPECT_EQ(PlayerA()->GetMultiFormAttacks().GetCount(), 0);
}
} // namespace
