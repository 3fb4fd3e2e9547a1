// A form's construction, its staggered timers, its states and flags, and its soldiers.

#include "tests/forces/forms/FormTestSupport.h"

#include "system/forces/players/Player.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/FormationLayout.h"

#include <memory>
#include <vector>

namespace
{
// Exercises a form from construction to its end: default flags, staggered timers, state changes,
// the shared count of standing or reforming forms, and its soldiers, abilities and representative
// unit. The fixture adds nothing to FormBattleTest, which supplies the players, the core with its
// time log and the unit types used here. Forms that need no player are built locally, while those
// that need one come from CreateForm or MakeTroop. The count of standing or reforming forms is
// static state shared by all live forms, so the tests on it compare with a value taken beforehand
// instead of with fixed numbers.
class FormLifecycleTest : public FormBattleTest
{
};

TEST_F(FormLifecycleTest, NewFormStandsWithItsDefaultFlagsAndNothingElse)
{
    CForm form;
    EXPECT_EQ(form.GetState(), CForm::STATE_STANDING);
    EXPECT_EQ(form.GetIndex(), -1);
    EXPECT_EQ(form.GetEnemy(), nullptr);
    EXPECT_EQ(form.m_nGroundSoundCode, 17);
    EXPECT_EQ(form.m_nSavedFormationA, 13);
    EXPECT_EQ(form.m_nSavedFormationB, 13);
    EXPECT_EQ(form.GetSavedFormationType(), 13);
    // Presence is read into a variable before the value is asked for, because asking for a missing
    // key can create it; in the other order key 12 might already be there when it is checked.
    for (int nKey = 0; nKey <= 17; ++nKey)
    {
        SCOPED_TRACE(nKey);
        const bool bPresent = form.m_Flags.Contains(nKey);
        EXPECT_EQ(bPresent, nKey != 12);
        EXPECT_EQ(form.GetFlag(nKey), nKey == 3 || nKey == 4 || nKey == 14);
    }
    // Asking for a missing key creates it as false.
    EXPECT_FALSE(form.HasProperty(12));
    EXPECT_TRUE(form.m_Flags.Contains(12));
}

TEST_F(FormLifecycleTest, PeriodsAreStaggeredByTheFormIndex)
{
    // At construction the index is still -1: base - 9 x spread / 8, truncated toward zero.
    CForm form;
    // With index -1 the offset for a spread of 200 is -9 x 200 / 8 = -225, which leaves 1275 of
    // 1500. The next timer shows the truncation: -9 x 100 / 8 is -112.5, cut to -112, so 500
    // becomes 388 and not 387.
    EXPECT_EQ(TimeLeft(form.m_tAAR), 1275u);
    EXPECT_EQ(TimeLeft(form.m_tMiniAAR), 388u);
    EXPECT_EQ(TimeLeft(form.m_tAutoRearrange), 10000u - 5625u);
    EXPECT_TRUE(m_pCore->GetTimeLog()->IsStopped(form.m_tBattleCry));
    EXPECT_TRUE(m_pCore->GetTimeLog()->IsStopped(form.m_tWithdrawal));
    EXPECT_FALSE(m_pCore->GetTimeLog()->IsStopped(form.m_tAAR));

    // The offset is (index - 8) x spread / 8, so index 8 keeps the base, lower indexes come
    // earlier and higher ones later. Index 3 with spread 2500 gives -1562.5, cut to -1562, and
    // 7500 becomes 5938; index 20 with spread 5000 gives +7500, so the offset is not limited to
    // one spread.
    struct
    {
        int nIndex;
        int nBase;
        int nSpread;
        int nExpected;
    } cases[] = {
        {8, 1500, 200, 1500},  {0, 1500, 200, 1300},   {16, 1500, 200, 1700},  {-1, 1500, 200, 1275},
        {3, 7500, 2500, 5938}, {20, 10000, 5000, 17500}, {-1, 500, 100, 388},
    };
    for (const auto& c : cases)
    {
        form.SetIndex(c.nIndex);
        EXPECT_EQ(c.nBase + form.GetBattleCryOffset(c.nSpread), c.nExpected) << "index " << c.nIndex;
    }

    // The end of a fight sets the battle cry back by the index and stops it.
    form.SetIndex(3);
    // The form serves as its own enemy, which saves building a second one. The test keeps no
    // pointer to the new object and does not delete it; it is handed to the form.
    form.SetEnemy(new CFormEnemy(&form));
    form.EndFight();
    EXPECT_EQ(form.GetEnemy(), nullptr);
    // The time left can still be read from a stopped timer, and it is the period for index 3: 7500
    // with a spread of 2500.
    EXPECT_EQ(TimeLeft(form.m_tBattleCry), 5938u);
    EXPECT_TRUE(m_pCore->GetTimeLog()->IsStopped(form.m_tBattleCry));
}

TEST_F(FormLifecycleTest, StatesDropTheEnemyAndRememberAHoldBeforeReforming)
{
    CForm form;
    // Each pass sets a new enemy first, since the state of the pass before has already dropped the
    // last one.
    for (int nState : {CForm::STATE_HOLDING, CForm::STATE_STANDING})
    {
        form.SetEnemy(new CFormEnemy(&form));
        form.SetState(nState);
        EXPECT_EQ(form.GetEnemy(), nullptr) << nState;
    }
    form.SetEnemy(new CFormEnemy(&form));
    form.SetState(CForm::STATE_MOVING);
    EXPECT_NE(form.GetEnemy(), nullptr);

    // Reforming looks at the state being left: coming from standing it leaves the hold flag false,
    // coming from holding it sets it. That is why each reform is preceded by an explicit state.
    form.SetState(CForm::STATE_STANDING);
    form.SetState(CForm::STATE_REFORMING);
    EXPECT_FALSE(form.GetFlag(CForm::FLAG_HOLD_AFTER_REFORM));
    form.SetState(CForm::STATE_HOLDING);
    form.SetState(CForm::STATE_REFORMING);
    EXPECT_TRUE(form.GetFlag(CForm::FLAG_HOLD_AFTER_REFORM));
    // Any value is stored.
    form.SetState(42);
    EXPECT_EQ(form.GetState(), 42);
}

TEST_F(FormLifecycleTest, TheCountOfStandingOrReformingFormsFollowsEveryWriteAndEachFormsEnd)
{
    const auto Count = [] { return CForm::CCountedState::CountStandingOrReforming(); };
    // The count spans every live form, including those other code keeps alive, so only differences
    // from this value mean anything.
    const int nBefore = Count();
    auto pForm = std::make_unique<CForm>();
    EXPECT_EQ(Count(), nBefore + 1) << "a new form stands";

    struct SWrite
    {
        int nState;
        bool bDirect;
        int nCounted;
    };
    // From standing, every kind of state, through SetState and by a write of the member.
    const SWrite aWrites[] = {
        {CForm::STATE_REFORMING, false, 1}, {CForm::STATE_STANDING, true, 1},  {CForm::STATE_MOVING, false, 0},
        {CForm::STATE_MOVING, true, 0},     {CForm::STATE_REFORMING, true, 1}, {CForm::STATE_ROUTED, true, 0},
        {CForm::STATE_STANDING, false, 1},  {CForm::STATE_HOLDING, false, 0},  {CForm::STATE_FIGHTING, true, 0},
        {CForm::STATE_REFORMING, false, 1}, {CForm::STATE_FROZEN, false, 0},   {CForm::STATE_STANDING, true, 1},
    };
    // Starts at 1 because the new form stands. The first row, reforming, is counted too, so the
    // change counter must not move; the third, moving, is not, so it must.
    int nCountedBefore = 1;
    for (const SWrite& write : aWrites)
    {
        SCOPED_TRACE(testing::Message() << write.nState << (write.bDirect ? " written" : " set"));
        const unsigned nChangesBefore = CForm::CCountedState::CountChanges();
        if (write.bDirect)
            pForm->m_nState = write.nState;
        else
            pForm->SetState(write.nState);
        EXPECT_EQ(Count(), nBefore + write.nCounted);
        EXPECT_EQ(pForm->GetState(), write.nState);
        if (write.nCounted != nCountedBefore)
        {
            EXPECT_NE(CForm::CCountedState::CountChanges(), nChangesBefore) << "a form started or stopped counting";
        }
        else
        {
            EXPECT_EQ(CForm::CCountedState::CountChanges(), nChangesBefore) << "the form stayed counted or uncounted";
        }
        nCountedBefore = write.nCounted;
        const unsigned nChangesAfter = CForm::CCountedState::CountChanges();
        // Repeats the state by both routes, whichever the row used, so that neither the assignment
        // nor SetState counts a form twice.
        pForm->m_nState = write.nState;
        pForm->SetState(write.nState);
        EXPECT_EQ(CForm::CCountedState::CountChanges(), nChangesAfter) << "the same state again changes nothing";
        EXPECT_EQ(Count(), nBefore + write.nCounted);
    }

    // Forms that end outside the count must not lower it: the moving one is created, leaves the
    // count and is destroyed, while the standing pForm still accounts for the one.
    auto pMoving = std::make_unique<CForm>();
    pMoving->SetState(CForm::STATE_MOVING);
    EXPECT_EQ(Count(), nBefore + 1);
    pMoving.reset();
    EXPECT_EQ(Count(), nBefore + 1) << "a moving form's end leaves the count";
    pForm.reset();
    EXPECT_EQ(Count(), nBefore) << "a standing form's end takes it out";
}

// A form is told how many other forms of its player stand or reform, whoever else's do, through
// the states set and written, a change of player and a form's end.
TEST_F(FormLifecycleTest, AFormCountsTheOtherFormsOfItsPlayerThatStandOrReform)
{
    CForm* pWalker = PlayerA()->CreateForm();
    pWalker->SetState(CForm::STATE_MOVING);
    const auto Others = [&] { return pWalker->m_nState.CountOthersOfPlayer(); };
    const int nBefore = Others();
    CForm* pMate = PlayerA()->CreateForm();
    // Held by the test and not made by a player, so that it can change players and be destroyed at
    // a chosen moment.
    auto pStranger = std::make_unique<CForm>();
    pStranger->SetPlayer(PlayerB());
    EXPECT_EQ(Others(), nBefore + 1) << "a new form of the player stands, one of another player does too";

    pMate->m_nState = CForm::STATE_MOVING;
    EXPECT_EQ(Others(), nBefore);
    pWalker->SetState(CForm::STATE_REFORMING);
    EXPECT_EQ(Others(), nBefore) << "the form's own state is not among the others";
    // Seen from the mate, the walker is now one of the others: it reforms, so the mate counts one
    // more than the walker does, although both ask about the same player.
    EXPECT_EQ(pMate->m_nState.CountOthersOfPlayer(), nBefore + 1);

    pStranger->SetPlayer(PlayerA());
    EXPECT_EQ(Others(), nBefore + 1) << "a standing form taken over counts for its new player";
    pStranger->SetState(CForm::STATE_ROUTED);
    EXPECT_EQ(Others(), nBefore);
    pStranger->SetState(CForm::STATE_REFORMING);
    // The form reforms while it is lent to no player, so it is the loss of the player and not its
    // state that removes it from the count.
    pStranger->SetPlayer(nullptr);
    EXPECT_EQ(Others(), nBefore) << "nor does one lent to no player";
    pStranger->SetPlayer(PlayerA());
    EXPECT_EQ(Others(), nBefore + 1);
    pStranger.reset();
    EXPECT_EQ(Others(), nBefore) << "a standing form's end leaves its player's count";
}

// More players with standing forms at once than the table holds: every form counts all others
// that stand or reform, never fewer than its own player's.
TEST_F(FormLifecycleTest, WithTooManyPlayersToCountAFormCountsAllOthersThatStandOrReform)
{
    CForm* pWalker = PlayerA()->CreateForm();
    pWalker->SetState(CForm::STATE_MOVING);
    const int nBefore = pWalker->m_nState.CountOthersOfPlayer();
    std::vector<std::unique_ptr<CPlayer>> apPlayers;
    std::vector<std::unique_ptr<CForm>> apForms;
    // Each new form stands and has a player of its own, so the loop adds twenty players with a
    // counted form.
    for (int i = 0; i < 20; ++i)
    {
        apPlayers.push_back(std::make_unique<CPlayer>());
        apForms.push_back(std::make_unique<CForm>());
        apForms.back()->SetPlayer(apPlayers.back().get());
    }
    EXPECT_GT(pWalker->m_nState.CountOthersOfPlayer(), nBefore);
    // The walker is moving and so not in the total itself. That makes the total equal to the
    // number of others; a counted walker would have to be subtracted.
    EXPECT_EQ(pWalker->m_nState.CountOthersOfPlayer(), CForm::CCountedState::CountStandingOrReforming());
    // Every form is detached while its player still exists, so no form holds a player when the two
    // vectors are destroyed.
    for (auto& pForm : apForms)
        pForm->SetPlayer(nullptr);
}

TEST_F(FormLifecycleTest, ATiredFormCannotStartToRunAndStopsWhenItTires)
{
    CForm form;
    // Running needs more than 20 percent: 20 is refused and 21 accepted. The order matters for the
    // last row, where the flag was set at 100 and a refused request must still end with it false.
    struct
    {
        int nVigour;
        bool bStored;
    } cases[] = {{20, false}, {21, true}, {100, true}, {0, false}};
    for (const auto& c : cases)
    {
        SetVigour(form, c.nVigour, 100);
        form.SetFlag(CForm::FLAG_RUN, true);
        EXPECT_EQ(form.GetFlag(CForm::FLAG_RUN), c.bStored) << c.nVigour;
    }
    // Running at 21 %, the form drops to 19 %: the next vigour step takes the flag.
    SetVigour(form, 21, 100);
    form.SetFlag(CForm::FLAG_RUN, true);
    // Written straight to the member so that nothing reacts to the drop before UpdateVigour, the
    // call under test, does.
    form.m_nVigour = 19;
    form.UpdateVigour();
    EXPECT_FALSE(form.GetFlag(CForm::FLAG_RUN));
    // A ceiling of 0 counts as 0 %.
    SetVigour(form, 50, 0);
    EXPECT_EQ(form.GetVigourPercent(), 0);
}

TEST_F(FormLifecycleTest, SoldiersComeFromTheTemplateWithTheFormsMoraleAndVigour)
{
    // A copy, so the changes below do not reach the shared properties of the unit type.
    CEgysegtulajdonsag properties = *GetUnitTypeProperties(FOOT_TYPE);
    properties.m_nMorale = 300;
    properties.m_nCondition = 400;
    properties.m_nFormShare = 10;
    properties.m_nHitPoints = 100;
    CForm* pForm = PlayerA()->CreateForm();
    ASSERT_EQ(pForm->AddUnits(4, properties, nullptr, nullptr), 1);
    ASSERT_EQ(pForm->GetUnitCount(), 4);
    EXPECT_EQ(pForm->GetLivingUnitCount(), 4);
    EXPECT_FALSE(pForm->IsDead());
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(pForm->GetUnit(i)->GetIndex(), i);
        EXPECT_EQ(pForm->GetUnit(i)->GetSlotIndex(), i);
        EXPECT_EQ(pForm->GetUnit(i)->GetForm(), pForm);
        EXPECT_NE(pForm->GetUnit(i)->GetRenderUnit(), nullptr);
    }
    EXPECT_EQ(pForm->GetMaxMorale(), 300);
    EXPECT_EQ(pForm->GetMorale(), 300);
    EXPECT_EQ(pForm->GetMaxVigour(), 400);
    EXPECT_EQ(pForm->GetVigour(), 400);
    // Four soldiers with a share of 10 make 40, and the integer division by 15 drops the remainder
    // and gives 2.
    EXPECT_EQ(pForm->m_nCreationParam, 40 / 15);
    EXPECT_EQ(pForm->GetRepresentativeUnit(), pForm->GetUnit(0));
    EXPECT_EQ(pForm->m_fSpacingA, 2.0f * properties.m_fRadius);

    // A second set of soldiers replaces the first; the rank raises hit points and morale.
    properties.m_nRank = 2;
    pForm->AddUnits(2, properties, nullptr, nullptr);
    EXPECT_EQ(pForm->GetUnitCount(), 2);
    // Rank 2 adds ten percent to the template's own values: 100 becomes 110, and 300 morale
    // becomes 330 below.
    EXPECT_EQ(pForm->GetUnit(0)->GetHitPoints(), 110);
    EXPECT_EQ(pForm->GetMaxMorale(), 330);

    // One soldier per slot: more than 200 templates keep 200.
    pForm->AddUnits(250, properties, nullptr, nullptr);
    EXPECT_EQ(pForm->GetUnitCount(), CForm::MAX_UNITS);
}

TEST_F(FormLifecycleTest, BuiltInAbilitiesComeWithTheUnitTypeAndUnlimitedStaysUnlimited)
{
    CForm* pForm = PlayerA()->CreateForm();
    pForm->AddUnits(2, *GetUnitTypeProperties(8), nullptr, nullptr);
    EXPECT_EQ(pForm->m_Abilities.GetCount(), 2);
    EXPECT_EQ(pForm->m_Abilities[15], -1);
    EXPECT_EQ(pForm->m_Abilities[16], -1);
    EXPECT_TRUE(pForm->HasBuiltInAbility15());
    // A form with ability 16 keeps its vigour whatever happens.
    SetVigour(*pForm, 50, 100);
    pForm->AddVigour(-30);
    EXPECT_EQ(pForm->GetVigour(), 50);

    CForm form;
    // The steps build on one another. A level replaces the stored one only when it is higher, so 1
    // after 2 changes nothing, and -1 stands for unlimited: it replaces 5, and 9 cannot replace
    // it.
    struct
    {
        int nLevel;
        int nStored;
    } steps[] = {{2, 2}, {1, 2}, {5, 5}, {-1, -1}, {9, -1}};
    for (const auto& s : steps)
    {
        form.AddAbility(144, true, s.nLevel);
        EXPECT_EQ(form.m_Abilities[144], s.nStored) << s.nLevel;
    }
    // With the second argument false nothing is stored at all, so the check is for a missing entry
    // and not for some level.
    form.AddAbility(145, false, 3);
    EXPECT_EQ(form.m_Abilities.Find(145), form.m_Abilities.end());
}

TEST_F(FormLifecycleTest, UnitingMovesTheLivingAndRoutsTheEmptiedForm)
{
    CForm* pKeeper = MakeTroop(PlayerA(), 3);
    CForm* pJoiner = MakeTroop(PlayerA(), 5);
    // One death is at the end of its form and the other in the middle, so uniting has to close a
    // gap in the keeper as well as leave out a dead joiner.
    pJoiner->GetUnit(4)->Kill();
    pKeeper->GetUnit(1)->Kill();
    pKeeper->UniteWith(pJoiner);
    // Keeper: its two living units and the joiner's four living ones.
    ASSERT_EQ(pKeeper->GetUnitCount(), 6);
    EXPECT_EQ(pKeeper->GetLivingUnitCount(), 6);
    for (int i = 0; i < pKeeper->GetUnitCount(); ++i)
    {
        EXPECT_TRUE(pKeeper->GetUnit(i)->IsAlive());
        EXPECT_EQ(pKeeper->GetUnit(i)->GetForm(), pKeeper);
        EXPECT_EQ(pKeeper->GetUnit(i)->GetIndex(), i);
        EXPECT_EQ(pKeeper->GetUnit(i)->GetSlotIndex(), i);
    }
    // Joiner: the dead of both.
    EXPECT_EQ(pJoiner->GetUnitCount(), 2);
    EXPECT_EQ(pJoiner->GetLivingUnitCount(), 0);
    EXPECT_EQ(pJoiner->GetState(), CForm::STATE_ROUTED);
    EXPECT_TRUE(pJoiner->GetFlag(CForm::FLAG_RUN));
    // A form does not unite with itself.
    pKeeper->UniteWith(pKeeper);
    EXPECT_EQ(pKeeper->GetUnitCount(), 6);
}

TEST_F(FormLifecycleTest, RepresentativeUnitAndHeroByTheFormsMakeUp)
{
    CForm* pForm = PlayerA()->CreateForm();
    // An empty form has no representative unit, and speed and strength must answer 0 instead of
    // reading from one.
    EXPECT_EQ(pForm->GetRepresentativeUnit(), nullptr);
    EXPECT_EQ(pForm->GetUnitSpeed(), 0.0f);
    EXPECT_EQ(pForm->GetStrength(), 0.0f);
    CHero* pHero = new CHero(*GetUnitTypeProperties(FOOT_TYPE));
    pForm->SetHasHero(true);
    pForm->m_bOwnsHero = true;
    pForm->AddUnit(pHero);
    // The hero alone is the representative unit too.
    EXPECT_EQ(pForm->GetRepresentativeUnit(), pHero);
    EXPECT_EQ(pForm->GetHero(), pHero);
    pForm->AddUnit(MakeUnit(FOOT_TYPE));
    pForm->AddUnit(MakeUnit(FOOT_TYPE));
    // Once there are soldiers the hero at index 0 no longer represents the form; the first
    // soldier, at index 1, does.
    EXPECT_EQ(pForm->GetRepresentativeUnit(), pForm->GetUnit(1));
    // A form without living units is centred where it stands.
    pForm->SetPosition(VECTOR(55.0f, 66.0f, 0.0f));
    // The dead stay in the form's list, so the indexes remain valid while the loop kills the hero
    // and both soldiers.
    for (int i = 0; i < 3; ++i)
        pForm->GetUnit(i)->Kill();
    EXPECT_TRUE(pForm->IsDead());
    EXPECT_EQ(pForm->GetCentre(), pForm->GetPosition());
}
} // namespace
