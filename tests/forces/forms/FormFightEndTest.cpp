// The end of a fight: a form takes on the next enemy that attacks it and that it can see, or
// stands where its soldiers are; a form that may disengage starts its withdrawal once.

#include "tests/forces/forms/FormTestSupport.h"

#include "system/forces/forms/FormEnemy.h"

namespace
{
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
} // namespace
