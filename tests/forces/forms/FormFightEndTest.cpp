// The end of a fight: a form takes on the next enemy that attacks it and that it can see, or
// stands where its soldiers are; a form that may disengage starts its withdrawal once.

#include "tests/forces/forms/FormTestSupport.h"

#include "system/forces/forms/FormEnemy.h"

#include <vector>

namespace
{
// A soldier whose followed unit the test can read.
class CFollowingSoldier : public CUnit
{
public:
    using CUnit::m_pFollowedUnit;
};

class FormFightEndTest : public FormBattleTest
{
protected:
    // A fighting form against a beaten one, its attack order at the front.
    CForm* FightingForm(CForm* pEnemy)
    {
        CForm* pForm = MakeTroop(PlayerA(), 9, 300.0f, 300.0f);
        pForm->SetEnemy(new CFormEnemy(pEnemy));
        pForm->SetState(CForm::STATE_FIGHTING);
        CCommandItem attack;
        attack.cmdType = CT_FORMATTACKFORM;
        attack.pPlayer = PlayerA();
        attack.pSourceForm = pForm;
        attack.aTargetForms.Add(pEnemy);
        pForm->m_CmdStack.push_back(attack);
        return pForm;
    }
};

TEST_F(FormFightEndTest, WithNoOneLeftToFightItStandsWhereItsSoldiersAre)
{
    CForm* pBeaten = MakeTroop(PlayerB(), 4, 900.0f, 900.0f);
    CForm* pForm = FightingForm(pBeaten);
    for (int i = 0; i < pForm->GetUnitCount(); ++i)
        pForm->GetUnit(i)->SetPosition(VECTOR(200.0f + 10.0f * static_cast<float>(i), 250.0f, 0.0f));
    const VECTOR vCentre = pForm->GetCentre();

    pForm->FinishFight(true);
    EXPECT_EQ(pForm->GetEnemy(), nullptr);
    EXPECT_EQ(pForm->GetState(), CForm::STATE_STANDING);
    EXPECT_TRUE(pForm->GetCommandStack().empty());
    EXPECT_EQ(pForm->GetPosition().x, vCentre.x);
    EXPECT_EQ(pForm->GetPosition().y, vCentre.y);
}

TEST_F(FormFightEndTest, ItTakesOnTheNextAttackerItCanSeeWithinItsShootingDistance)
{
    CForm* pBeaten = MakeTroop(PlayerB(), 4, 320.0f, 300.0f);
    CForm* pForm = FightingForm(pBeaten);
    pForm->m_nShootParam = 500;
    CForm* pFar = MakeTroop(PlayerB(), 4, 900.0f, 300.0f);
    CForm* pNear = MakeTroop(PlayerB(), 4, 360.0f, 300.0f);
    for (CForm* pAttacker : {pFar, pNear})
        pAttacker->SetEnemy(new CFormEnemy(pForm));
    pForm->RefreshAllDistances();

    EXPECT_EQ(pForm->GetNextMeleeEnemy(), pNear);
    pForm->FinishFight(true);
    ASSERT_NE(pForm->GetEnemy(), nullptr);
    EXPECT_EQ(pForm->GetEnemy()->GetForm(), pNear);

    // Beyond its shooting distance no attacker is taken on.
    pForm->m_nShootParam = 10;
    EXPECT_EQ(pForm->GetNextMeleeEnemy(), nullptr);
}

TEST_F(FormFightEndTest, AFormThatMayDisengageWithdrawsOnceAndNotesTheEnemiesNearby)
{
    CForm* pForm = MakeTroop(PlayerA(), 9, 300.0f, 300.0f);
    pForm->m_nRetargetRange = 400;
    pForm->SetState(CForm::STATE_MOVING);
    CForm* pBusy = MakeTroop(PlayerB(), 4, 400.0f, 300.0f);
    CForm* pOther = MakeTroop(PlayerA(), 4, 500.0f, 300.0f);
    pBusy->SetEnemy(new CFormEnemy(pOther));
    pBusy->SetState(CForm::STATE_FIGHTING);
    pForm->RefreshAllDistances();
    CCommandItem move;
    move.cmdType = CT_FORMMOVE;
    move.pPlayer = PlayerA();
    move.pSourceForm = pForm;
    ASSERT_EQ(pForm->GetDisengageState(&move), 2);

    EXPECT_TRUE(pForm->CanWithdraw(move));
    EXPECT_TRUE(pForm->GetFlag(CForm::FLAG_WITHDRAWAL));
    ASSERT_EQ(pForm->m_aFormList4.GetCount(), 1);
    EXPECT_EQ(pForm->m_aFormList4[0], pBusy);
    // Under way already, it is not started again.
    pForm->SetFormList4(AArray<CForm*>());
    EXPECT_TRUE(pForm->CanWithdraw(move));
    EXPECT_EQ(pForm->m_aFormList4.GetCount(), 0);
}
// A form fighting an enemy in its reach stops its living soldiers following anyone, at every
// step; the fallen are left as they fell, wherever they lie in the list.
TEST_F(FormFightEndTest, InReachTheLivingFollowNoOneAndTheFallenAreLeftAsTheyFell)
{
    constexpr int SOLDIERS = 6;
    const struct
    {
        const char* pszWhat;
        std::vector<int> anFallen;
    } cases[] = {
        {"none fallen", {}},
        {"the first", {0}},
        {"one in the middle", {3}},
        {"the last", {5}},
        {"two together and one apart", {1, 2, 4}},
        {"all but one", {0, 1, 2, 4, 5}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        CForm* pEnemy = MakeTroop(PlayerB(), 4, 300.0f, 305.0f);
        CForm* pForm = MakeTroop(PlayerA(), 0, 300.0f, 300.0f);
        std::vector<CFollowingSoldier*> apSoldiers;
        for (int i = 0; i < SOLDIERS; ++i)
        {
            CFollowingSoldier* pUnit = new CFollowingSoldier();
            pUnit->m_Properties = *GetUnitTypeProperties(FOOT_TYPE);
            pForm->AddUnit(pUnit);
            pUnit->SetPosition(VECTOR(300.0f + static_cast<float>(i), 300.0f, 0.0f));
            apSoldiers.push_back(pUnit);
        }
        pForm->SetEnemy(new CFormEnemy(pEnemy));
        pForm->SetState(CForm::STATE_FIGHTING);
        // No soldier fights, so only the step's own clearing changes whom they follow.
        pForm->SetFlag(CForm::FLAG_FROZEN, true);
        CUnit* pLeader = pEnemy->GetUnit(0);
        for (CFollowingSoldier* pUnit : apSoldiers)
            pUnit->SetFollowedUnit(pLeader);
        for (const int i : c.anFallen)
            apSoldiers[static_cast<size_t>(i)]->Kill();
        for (int nStep = 0; nStep < 2; ++nStep)
        {
            pForm->Update();
            ASSERT_TRUE(pForm->GetFlag(CForm::FLAG_MELEE_UNDER_WAY));
            ASSERT_EQ(pForm->GetState(), CForm::STATE_FIGHTING);
            for (const CFollowingSoldier* pUnit : apSoldiers)
                EXPECT_EQ(pUnit->m_pFollowedUnit, pUnit->IsAlive() ? nullptr : pLeader) << nStep;
            // Followed again, to be cleared again at the next step.
            for (CFollowingSoldier* pUnit : apSoldiers)
                if (pUnit->IsAlive())
                    pUnit->SetFollowedUnit(pLeader);
        }
    }
}
} // namespace
