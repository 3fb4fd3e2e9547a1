// Attack orders and the enemies a form picks by itself.

#include "CombatTestSupport.h"

#include "system/forces/combat/EnemyObject.h"

#include <vector>

class AttackOrderTest : public CombatTest
{
protected:
    static CCommandItem AttackOrder(CForm& form, CForm* pTarget, ULONG nType = CT_FORMATTACKFORM)
    {
        CCommandItem item;
        item.pPlayer = form.GetPlayer();
        item.pSourceForm = &form;
        item.cmdType = nType;
        if (pTarget)
            item.aTargetForms.Add(pTarget);
        return item;
    }
    // An enemy record on the target and an automatic attack order at the head of the stack.
    static void AutoAttack(CForm& attacker, CForm& target)
    {
        attacker.SetEnemy(new CFormEnemy(&target));
        attacker.m_CmdStack.push_back(AttackOrder(attacker, &target, CT_FORMAUTOATTACKFORM));
    }
    static int CountOf(const CForm::CandidateList& list, const CForm* pForm)
    {
        for (const auto& entry : list)
            if (entry.first == pForm)
                return entry.second;
        return -1;
    }
};

TEST_F(AttackOrderTest, ArchersTakeTheirMeleeWeaponCloserThanAThousand)
{
    const struct
    {
        float fDistance;
        bool bMeleeInstead;
        int nKind;
    } aCases[] = {
        {900.0f, false, WEAPON_KIND_MELEE},
        {1100.0f, false, WEAPON_KIND_BOW},
        {1100.0f, true, WEAPON_KIND_MELEE},
        {1000.0f, false, WEAPON_KIND_MELEE},
    };
    for (const auto& c : aCases)
    {
        CForm* pArchers = MakeArmed(PlayerA(), 2, 100.0f, 100.0f, [](CUnit& unit) {
            unit.SetWeapon(0, Sword());
            unit.SetWeapon(1, Bow(20));
        });
        pArchers->SetFlag(CForm::FLAG_MELEE_INSTEAD, c.bMeleeInstead);
        // Along a diagonal, so that the farthest case stays on the net.
        CForm* pFoot = MakeFoot(PlayerB(), 3, 100.0f + 0.6f * c.fDistance, 100.0f + 0.8f * c.fDistance);
        ASSERT_TRUE(pArchers->Attack(AttackOrder(*pArchers, pFoot)));
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(WeaponKind(*pArchers->GetUnit(i)->GetCurrentWeapon()), c.nKind)
                << c.fDistance << (c.bMeleeInstead ? " melee instead" : "");
        EXPECT_EQ(pArchers->GetEnemy()->GetForm(), pFoot);
        EXPECT_TRUE(pArchers->m_bAttackOrder);
    }
}

TEST_F(AttackOrderTest, RefusedOrdersKeepTheOldEnemyAndState)
{
    CForm* pEngines = MakeArmed(PlayerA(), 2, 100.0f, 100.0f, [](CUnit& unit) { unit.SetWeapon(0, Catapult(5, 2000)); });
    CForm* pOld = MakeFoot(PlayerB(), 3, 900.0f, 900.0f);
    pEngines->SetEnemy(new CFormEnemy(pOld));
    const int nState = pEngines->GetState();

    // 15 percent of the range is too close for a catapult; 25 is not.
    CForm* pNear = MakeFoot(PlayerB(), 3, 100.0f + 300.0f, 100.0f);
    EXPECT_FALSE(pEngines->Attack(AttackOrder(*pEngines, pNear)));
    EXPECT_EQ(pEngines->GetEnemy()->GetForm(), pOld);
    EXPECT_EQ(pEngines->GetState(), nState);
    CForm* pFar = MakeFoot(PlayerB(), 3, 100.0f + 500.0f, 100.0f);
    EXPECT_TRUE(pEngines->Attack(AttackOrder(*pEngines, pFar)));
    EXPECT_EQ(pEngines->GetEnemy()->GetForm(), pFar);

    // No target, a dead target, a destroyed object.
    CForm* pFoot = MakeFoot(PlayerA(), 3, 300.0f, 300.0f);
    pFoot->SetEnemy(new CFormEnemy(pOld));
    EXPECT_FALSE(pFoot->Attack(AttackOrder(*pFoot, nullptr)));
    CForm* pGone = MakeFoot(PlayerB(), 1, 500.0f, 300.0f);
    pGone->SetDead(true);
    EXPECT_FALSE(pFoot->Attack(AttackOrder(*pFoot, pGone)));
    CEnemyObject ruin("Ruin-0", PlayerB());
    ruin.SetValues(0, 0, 0, 20.0f, SPositionDir(600.0f, 300.0f, 0.0f));
    CCommandItem atRuin = AttackOrder(*pFoot, nullptr, CT_FORMATTACKOBJECT);
    atRuin.aTargetObjects.Add(&ruin);
    EXPECT_FALSE(pFoot->Attack(atRuin));
    EXPECT_EQ(pFoot->GetEnemy()->GetForm(), pOld);
}

TEST_F(AttackOrderTest, NoMoreThanThreeAutomaticAttackersJoinOneEnemy)
{
    CForm* pTarget = MakeFoot(PlayerB(), 4, 500.0f, 500.0f);
    CForm* aNear[3];
    for (int i = 0; i < 3; ++i)
    {
        aNear[i] = MakeFoot(PlayerA(), 3, 500.0f + 100.0f * static_cast<float>(i), 400.0f);
        AutoAttack(*aNear[i], *pTarget);
    }
    CForm* pFar = MakeFoot(PlayerA(), 3, 500.0f, 100.0f);
    CForm* pClose = MakeFoot(PlayerA(), 3, 500.0f, 450.0f);
    CForm* pShooters = MakeArchers(PlayerA(), 3, 500.0f, 50.0f);
    pShooters->m_bSeekFromHold = true;
    for (CForm* pForm : {pTarget, aNear[0], aNear[1], aNear[2], pFar, pClose, pShooters})
        pForm->RefreshAllDistances();

    // Three automatic attackers all nearer than it: the far form stays away.
    EXPECT_EQ(CountOf(pFar->CollectAutoAttackCandidates(-1.0f), pTarget), -1);
    // Nearer than the farthest of them, it may join; a shooting form ignores the limit.
    EXPECT_EQ(CountOf(pClose->CollectAutoAttackCandidates(-1.0f), pTarget), 3);
    EXPECT_EQ(CountOf(pShooters->CollectAutoAttackCandidates(-1.0f), pTarget), 3);
    // Shooting forms are no attackers of their own enemy.
    AutoAttack(*pShooters, *pTarget);
    int nAuto = 0;
    int nAll = 0;
    const CFormEnemy probe(pTarget);
    EXPECT_EQ(m_pCore->CountAttackers(&probe, &nAuto, &nAll).GetCount(), 3);
    EXPECT_EQ(nAuto, 3);
    EXPECT_EQ(nAll, 3);
    EXPECT_EQ(m_pCore->FindFarthestAutoAttacker(&probe, nullptr, nullptr), aNear[2]);
}

// Several candidates of one enemy in one list: each is counted as the core counts it alone, the
// attackers of the others, the routed, those seeking from a hold and the searcher's own enemy
// record set apart, and the limit of automatic attackers applied to each by its own farthest.
TEST_F(AttackOrderTest, EveryCandidateOfAListHasTheCoresCountOfItsAttackers)
{
    CForm* pSeeker = MakeFoot(PlayerA(), 3, 500.0f, 450.0f);
    CForm* pJoinable = MakeFoot(PlayerB(), 3, 450.0f, 500.0f);
    CForm* pCrowded = MakeFoot(PlayerB(), 3, 560.0f, 500.0f);
    CForm* pMixed = MakeFoot(PlayerB(), 3, 500.0f, 560.0f);
    std::vector<CForm*> aForms{pSeeker, pJoinable, pCrowded, pMixed};
    const auto attacker = [&](float x, float y, CForm& target, bool bAuto)
    {
        CForm* pForm = MakeFoot(PlayerA(), 3, x, y);
        if (bAuto)
            AutoAttack(*pForm, target);
        else
            pForm->SetEnemy(new CFormEnemy(&target));
        aForms.push_back(pForm);
        return pForm;
    };
    // The third of the joinable one's stands farther from it than the searcher.
    attacker(430.0f, 520.0f, *pJoinable, true);
    attacker(470.0f, 520.0f, *pJoinable, true);
    attacker(300.0f, 650.0f, *pJoinable, true);
    // All three of the crowded one's stand nearer it than the searcher.
    attacker(575.0f, 510.0f, *pCrowded, true);
    attacker(545.0f, 510.0f, *pCrowded, true);
    attacker(560.0f, 520.0f, *pCrowded, true);
    // One plain attacker of the mixed one, one routed, one seeking from a hold, one on a
    // joinable attack, and the searcher's own record.
    attacker(520.0f, 580.0f, *pMixed, false);
    attacker(480.0f, 580.0f, *pMixed, true)->SetState(CForm::STATE_ROUTED);
    attacker(500.0f, 590.0f, *pMixed, true)->m_bSeekFromHold = true;
    attacker(540.0f, 590.0f, *pMixed, true);
    pSeeker->SetEnemy(new CFormEnemy(pMixed));
    for (CForm* pForm : aForms)
        pForm->RefreshAllDistances();

    const CForm::CandidateList candidates = pSeeker->CollectAutoAttackCandidates(-1.0f);
    struct SCase
    {
        CForm* pTarget;
        int nExpected; // -1: not a candidate
    };
    for (const SCase& test : {SCase{pJoinable, 3}, SCase{pCrowded, -1}, SCase{pMixed, 2}})
    {
        SCOPED_TRACE(test.nExpected);
        EXPECT_EQ(CountOf(candidates, test.pTarget), test.nExpected);
        if (test.nExpected < 0)
            continue;
        int nAuto = 0;
        int nAll = 0;
        const CFormEnemy probe(test.pTarget);
        m_pCore->CountAttackers(&probe, &nAuto, &nAll);
        EXPECT_EQ(CountOf(candidates, test.pTarget), test.pTarget == pMixed ? nAll - 1 : nAll);
    }
}

TEST_F(AttackOrderTest, AMeleeFormKeepsABusyEnemyUntilAnotherHasTwoAttackersOrFewer)
{
    CForm* pMelee = MakeFoot(PlayerA(), 3, 500.0f, 500.0f);
    CForm* pCurrent = MakeFoot(PlayerB(), 3, 600.0f, 500.0f);
    CForm* pOther = MakeFoot(PlayerB(), 3, 400.0f, 500.0f);
    pMelee->SetEnemy(new CFormEnemy(pCurrent));
    for (int i = 0; i < 3; ++i)
        MakeFoot(PlayerA(), 2, 600.0f, 400.0f - 40.0f * static_cast<float>(i))->SetEnemy(new CFormEnemy(pCurrent));
    // Three other forms on the candidate: the current enemy (4 with itself) stays.
    CForm* apOnOther[3];
    for (int i = 0; i < 3; ++i)
    {
        apOnOther[i] = MakeFoot(PlayerA(), 2, 400.0f, 400.0f - 40.0f * static_cast<float>(i));
        apOnOther[i]->SetEnemy(new CFormEnemy(pOther));
    }
    EXPECT_EQ(pMelee->FindEnemyInRange(-1.0f, false, nullptr, true), pCurrent);
    // With one of them gone to another target, two are left: the form switches.
    apOnOther[2]->SetEnemy(new CFormEnemy(pMelee));
    int nCount = -1;
    EXPECT_EQ(pMelee->FindEnemyInRange(-1.0f, false, &nCount, true), pOther);
    EXPECT_EQ(nCount, 2);
}

TEST_F(AttackOrderTest, ArchersPickTheWeakestCandidateEvenFartherAway)
{
    CForm* pArchers = MakeArchers(PlayerA(), 3, 500.0f, 500.0f);
    CForm* pStrong = MakeFoot(PlayerB(), 6, 700.0f, 500.0f);
    CForm* pWeak = MakeFoot(PlayerB(), 2, 900.0f, 500.0f);
    EXPECT_EQ(pArchers->FindEnemyInRange(-1.0f, true, nullptr, true), pWeak);
    // Nothing within reach: no target.
    pArchers->m_nShootParam = 50;
    EXPECT_EQ(pArchers->FindEnemyInRange(-1.0f, true, nullptr, true), nullptr);
    (void)pStrong;
}

TEST_F(AttackOrderTest, CatapultsTurnToTheNearestStandingObject)
{
    CEnemyObject* apObjects[3];
    const float afX[] = {900.0f, 400.0f, 300.0f};
    for (int i = 0; i < 3; ++i)
    {
        CString sName;
        sName.Format("Wall-%d", i);
        apObjects[i] = new CEnemyObject(sName, PlayerB());
        apObjects[i]->SetValues(50, 0, 0, 20.0f, SPositionDir(afX[i], 100.0f, 0.0f));
        ASSERT_TRUE(m_pCore->AddEnemyObject(apObjects[i]));
    }
    apObjects[2]->TakeDamage(50);
    CForm* pEngines = MakeArmed(PlayerA(), 1, 100.0f, 600.0f, [](CUnit& unit) { unit.SetWeapon(0, Catapult(5)); });
    const CFormEnemy old(apObjects[2]);
    EXPECT_TRUE(pEngines->RetargetNearestObject(&old));
    apObjects[0]->TakeDamage(50);
    apObjects[1]->TakeDamage(50);
    EXPECT_FALSE(pEngines->RetargetNearestObject(&old));
    EXPECT_EQ(m_pCore->GetFormsAttackingObject(apObjects[1], nullptr).GetCount(), 0);
}

TEST_F(AttackOrderTest, EngageRadiusAndHoldAndContacts)
{
    CForm* pForm = MakeFoot(PlayerA(), 2, 100.0f, 100.0f);
    pForm->SetBaseEngageRadius(0);
    EXPECT_FLOAT_EQ(pForm->GetEngageRatio(), 1.0f);
    pForm->SetBaseEngageRadius(800);
    pForm->SetTimedEngageRadius(1.5f);
    EXPECT_EQ(pForm->GetEngageRadius(), 1200);
    EXPECT_FLOAT_EQ(pForm->GetEngageRatio(), 1.5f);
    EXPECT_TRUE(pForm->IsAutoEngageAllowed());
    pForm->SetHold(false);
    EXPECT_FALSE(pForm->IsAutoEngageAllowed());
    pForm->SetHold(true);
    EXPECT_TRUE(pForm->IsAutoEngageAllowed());

    CForm* pOther = MakeFoot(PlayerB(), 2, 200.0f, 100.0f);
    EXPECT_EQ(pForm->AddContactForm(pOther), 0);
    EXPECT_EQ(pForm->AddContactForm(pOther), 0);
    CForm* pThird = MakeFoot(PlayerB(), 2, 300.0f, 100.0f);
    pForm->m_nState = CForm::STATE_CAMPING;
    EXPECT_EQ(pForm->AddContactForm(pThird), -1);

    pForm->MarkAttacked(SEBZES_MISSILE);
    EXPECT_TRUE(pForm->GetFlag(CForm::FLAG_MISSILE_ATTACKED));
    Step(5000);
    pForm->ExpireAttackedFlags();
    EXPECT_TRUE(pForm->GetFlag(CForm::FLAG_MISSILE_ATTACKED));
    Step(6000);
    pForm->ExpireAttackedFlags();
    EXPECT_FALSE(pForm->GetFlag(CForm::FLAG_MISSILE_ATTACKED));
}

TEST_F(AttackOrderTest, ArchersWithinTheirMissileRangeFightWhereTheyStand)
{
    CForm* pArchers = MakeArchers(PlayerA(), 3, 100.0f, 100.0f);
    pArchers->m_nShootParam = 500;
    CForm* pNear = MakeFoot(PlayerB(), 3, 100.0f, 500.0f);
    ASSERT_TRUE(pArchers->Attack(AttackOrder(*pArchers, pNear)));
    EXPECT_EQ(pArchers->GetState(), CForm::STATE_FIGHTING);
    CForm* pFar = MakeFoot(PlayerB(), 3, 100.0f, 700.0f);
    ASSERT_TRUE(pArchers->Attack(AttackOrder(*pArchers, pFar)));
    EXPECT_EQ(pArchers->GetState(), CForm::STATE_MOVING);
    EXPECT_GT(pArchers->GetMissileRange(), 0.0f);
    EXPECT_LE(pArchers->GetMissileRange(), pArchers->GetMaxMissileRange());
}

TEST_F(AttackOrderTest, ShootersThatHoldTheirGroundTurnTheirSlotsToTheAim)
{
    CForm* pArchers = MakeArchers(PlayerA(), 6, 300.0f, 300.0f);
    pArchers->m_Abilities[15] = 1;
    pArchers->m_fSpacingA = pArchers->m_fSpacingB = 2.0f;
    pArchers->Rearrange(0, false);
    // Facing +x: the slots stand in the formation's own frame.
    pArchers->SetInitialPosition(SPositionDir(300.0f, 300.0f, 0.0f, 1.0f, 0.0f, 0.0f));
    CForm* pFoot = MakeFoot(PlayerB(), 3, 300.0f, 700.0f);
    ASSERT_TRUE(pArchers->Attack(AttackOrder(*pArchers, pFoot)));
    EXPECT_NEAR(pArchers->GetDirection().y, 1.0f, 1e-5f);
    // Facing +y: every slot is the offset turned by a quarter; nobody walks anywhere.
    for (int i = 0; i < pArchers->GetUnitCount(); ++i)
    {
        EXPECT_NEAR(pArchers->m_aSlotPos[i].x, -pArchers->m_aSlotOffset[i].y, 1e-3f) << i;
        EXPECT_NEAR(pArchers->m_aSlotPos[i].y, pArchers->m_aSlotOffset[i].x, 1e-3f) << i;
    }
    EXPECT_EQ(pArchers->GetState(), CForm::STATE_FIGHTING);
    EXPECT_FALSE(m_pCore->HasPathSReq(pArchers));
    EXPECT_EQ(pArchers->GetEnemy()->GetForm(), pFoot);
}
