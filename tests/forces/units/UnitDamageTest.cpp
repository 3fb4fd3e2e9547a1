// Wounds and death: what Sebez changes on the unit, its form and the players, once.

#include "UnitTestSupport.h"

#include "system/forces/units/RenderUnitMachine.h"
#include "system/forces/units/UnitEnemy.h"
#include "system/forces/units/WeaponFields.h"
#include "system/foundation/time/TimeLog.h"

using UnitDamageTest = UnitBattleTest;

TEST_F(UnitDamageTest, KillCountsOnceForTheFormAndBothPlayers)
{
    CForm* pForm = MakeForm(PlayerA(), 3, 30, 10, 2);
    CUnit* pUnit = pForm->GetUnit(1);
    pUnit->SetRenderUnit(new CRenderUnitMachine());
    const EGYSEGTIPUS eType = pUnit->m_Properties.m_eType;
    ASSERT_EQ(pForm->GetLivingUnitCount(), 3);
    ASSERT_EQ(PlayerA()->GetUnitsInFight(), 3);

    EXPECT_EQ(pUnit->Kill(), 0);
    EXPECT_FALSE(pUnit->IsAlive());
    // Kill value 10 at rank 2: 10 x 110 / 100; without a killer the first enemy scores it.
    EXPECT_FLOAT_EQ(PlayerB()->GetKillScore(), 11.0f);
    EXPECT_FLOAT_EQ(PlayerA()->GetKillScore(), 0.0f);
    EXPECT_EQ(PlayerA()->GetKilledCount(eType), 1);
    EXPECT_EQ(PlayerA()->GetUnitsInFight(), 2);
    EXPECT_EQ(pForm->GetLivingUnitCount(), 2);
    EXPECT_FALSE(pForm->IsDead());
    EXPECT_EQ(pUnit->GetRenderUnit()->GetAnimationType(), ANIM_DEATH);

    // A second wound of a dead unit returns at once and changes nothing.
    const int nTally = pForm->m_nLossTally;
    EXPECT_EQ(pUnit->Sebez(50, SEBZES_MELEE, pForm->GetUnit(0), false), 0);
    EXPECT_EQ(pUnit->Kill(), 0);
    EXPECT_EQ(pForm->m_nLossTally, nTally);
    EXPECT_EQ(pForm->GetLivingUnitCount(), 2);
    EXPECT_EQ(PlayerA()->GetKilledCount(eType), 1);
    EXPECT_FLOAT_EQ(PlayerB()->GetKillScore(), 11.0f);
}

TEST_F(UnitDamageTest, KillerScoresAndRoutedFormsAreNoLossOfTheirPlayer)
{
    CForm* pVictims = MakeForm(PlayerA(), 2, 30, 20, 0);
    CForm* pKillers = MakeForm(PlayerB(), 1);
    CUnit* pKiller = pKillers->GetUnit(0);

    // Overkill from a killer of the other side: its player scores, however deep the wound.
    EXPECT_EQ(pVictims->GetUnit(0)->Sebez(45, SEBZES_MELEE, pKiller, false), -15);
    EXPECT_FLOAT_EQ(PlayerB()->GetKillScore(), 20.0f);
    EXPECT_EQ(PlayerA()->GetKilledCount(pVictims->GetUnit(0)->m_Properties.m_eType), 1);

    // A routed form still loses the soldier, but its player does not count him.
    pVictims->SetState(CForm::STATE_ROUTED);
    pVictims->GetUnit(1)->Sebez(30, SEBZES_MISSILE, pKiller, false);
    EXPECT_EQ(PlayerA()->GetKilledCount(pVictims->GetUnit(1)->m_Properties.m_eType), 1);
    EXPECT_EQ(PlayerA()->GetUnitsInFight(), 1);
    EXPECT_EQ(pVictims->GetLivingUnitCount(), 0);
    EXPECT_TRUE(pVictims->IsDead());
    EXPECT_FLOAT_EQ(PlayerB()->GetKillScore(), 40.0f);
}

TEST_F(UnitDamageTest, DeathWithoutKillerOrEnemyGivesNoPoints)
{
    CPlayer* pLoner = new CPlayer();
    m_pCore->AddPlayer(pLoner);
    CForm* pForm = MakeForm(pLoner, 1);
    pForm->GetUnit(0)->Kill();
    EXPECT_FALSE(pForm->GetUnit(0)->IsAlive());
    for (int i = 0; i < m_pCore->GetPlayerCount(); ++i)
        EXPECT_FLOAT_EQ(m_pCore->GetPlayer(i)->GetKillScore(), 0.0f);
}

TEST_F(UnitDamageTest, WoundKindsMarkTheFormAndItsTally)
{
    struct
    {
        DWORD dwFlags;
        bool bMelee;
        bool bMissile;
        bool bTallied;
    } cases[] = {
        {SEBZES_MELEE, true, false, true},     {SEBZES_MISSILE, false, true, true},
        {SEBZES_PHYSICS, false, true, true},   {SEBZES_TRAMPLE, true, false, false},
        {SEBZES_FALL, false, false, true},     {SEBZES_MELEE | SEBZES_MISSILE, true, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dwFlags);
        CForm* pForm = MakeForm(PlayerA(), 2, 100);
        // A second passes, so a restarted clearing timer shows its full time again.
        m_pCore->GetTimeLog()->Refresh(1000);
        EXPECT_EQ(pForm->GetUnit(0)->Sebez(7, c.dwFlags, nullptr, false), 93);
        EXPECT_EQ(pForm->GetFlag(CForm::FLAG_MELEE_ATTACKED), c.bMelee);
        EXPECT_EQ(pForm->GetFlag(CForm::FLAG_MISSILE_ATTACKED), c.bMissile);
        DWORD nMeleeLeft = 0;
        DWORD nMissileLeft = 0;
        ASSERT_TRUE(m_pCore->GetTimeLog()->QueryRunTime(pForm->m_tMeleeFlag, nMeleeLeft));
        ASSERT_TRUE(m_pCore->GetTimeLog()->QueryRunTime(pForm->m_tMissileFlag, nMissileLeft));
        EXPECT_EQ(nMeleeLeft, c.bMelee ? 10000u : 9000u);
        EXPECT_EQ(nMissileLeft, c.bMissile ? 10000u : 9000u);
        EXPECT_EQ(pForm->m_nLossTally, c.bTallied ? 7 : 0);
    }
    // A negative wound heals.
    CForm* pForm = MakeForm(PlayerA(), 1, 100);
    EXPECT_EQ(pForm->GetUnit(0)->Sebez(-20, SEBZES_MELEE, nullptr, false), 120);
    // A blow far beyond the points left does not wrap around.
    EXPECT_EQ(pForm->GetUnit(0)->Sebez(2147483647, SEBZES_PHYSICS, nullptr, false), 120 - 2147483647);
    EXPECT_FALSE(pForm->GetUnit(0)->IsAlive());
}

TEST_F(UnitDamageTest, DerivedValuesAndWeaponChoice)
{
    CForm* pForm = MakeForm(PlayerA(), 1, 30, 10, 3);
    CUnit* pUnit = pForm->GetUnit(0);
    EXPECT_EQ(pUnit->GetKillValue(), 11); // 10 x 115 / 100, truncated

    SWeaponDesc* pSword = new SWeaponDesc(12, 1, 9, 1, 1.5f, 10, 0, 50, WEAPON_KIND_MELEE, 30);
    SWeaponDesc* pBow = new SWeaponDesc(8, 2, 2, 0, 3.0f, 900, 20, 60, WEAPON_KIND_BOW, 90);
    pUnit->SetWeapon(0, pSword);
    pUnit->SetWeapon(1, pBow);
    EXPECT_EQ(pUnit->GetCurrentWeapon(), pSword);
    EXPECT_EQ(pUnit->GetRangedWeapon(), pBow);
    pUnit->SetCurrentWeapon(2);
    EXPECT_EQ(pUnit->GetCurrentWeapon(), pSword);
    pUnit->SetCurrentWeapon(-1);
    EXPECT_EQ(pUnit->GetCurrentWeaponIndex(), 0);
    EXPECT_EQ(pUnit->GetDefence(), 9);
    EXPECT_EQ(pUnit->GetResistance(), 30);
    pUnit->SetCurrentWeapon(1);
    EXPECT_EQ(pUnit->GetResistance(), 80) << "capped";
    int nValue = 10;
    EXPECT_EQ(pUnit->GetDamagePartner(&nValue), nullptr);
    EXPECT_EQ(nValue, 10);
}

TEST_F(UnitDamageTest, PursuitTimersGiveUpInTurn)
{
    CForm* pForm = MakeForm(PlayerA(), 10);
    const float afExpected[10] = {4.0f, 4.2f, 3.6f, 3.4f, 3.2f, 3.0f, 2.8f, 2.6f, 2.4f, 2.2f};
    for (int i = 0; i < 10; ++i)
    {
        pForm->GetUnit(i)->ResetPursuitTimer();
        EXPECT_FLOAT_EQ(pForm->GetUnit(i)->GetPursuitTimer(), afExpected[i]) << i;
    }
    // A unit without a form counts the form as one unit.
    CUnit loose;
    loose.m_nUnitIndex = 1;
    loose.ResetPursuitTimer();
    EXPECT_FLOAT_EQ(loose.GetPursuitTimer(), 6.0f);
}

TEST_F(UnitDamageTest, AttackIdleIsFittedToTheTimeBeforeTheNextBlow)
{
    CForm* pForm = MakeForm(PlayerA(), 1);
    CUnit* pUnit = pForm->GetUnit(0);
    pUnit->SetRenderUnit(new CRenderUnitMachine());
    pUnit->SetWeapon(0, new SWeaponDesc(12, 1, 9, 1, 2.5f, 10, 0, 50, WEAPON_KIND_MELEE, 0));
    pForm->m_nVigour = pForm->m_nMaxVigour = 100;

    int nAnimation = ANIM_WALK;
    EXPECT_TRUE(pUnit->FilterAnimation(nAnimation, false));
    EXPECT_EQ(nAnimation, ANIM_WALK);
    pForm->SetState(CForm::STATE_FIGHTING);
    EXPECT_TRUE(pUnit->FilterAnimation(nAnimation, false));
    EXPECT_EQ(nAnimation, ANIM_ATTACK_WALK);

    nAnimation = ANIM_ATTACK_IDLE;
    EXPECT_TRUE(pUnit->FilterAnimation(nAnimation, false)) << "no enemy: the request goes on";
    pUnit->SetEnemy(new CUnitEnemy());
    // The interval enters in whole seconds: 2.5 s gives 2 s at full vigour.
    EXPECT_FLOAT_EQ(pUnit->GetAttackInterval(), 2.0f);
    EXPECT_FALSE(pUnit->FilterAnimation(nAnimation, false));
    EXPECT_EQ(pUnit->GetRenderUnit()->GetAnimationType(), ANIM_ATTACK_IDLE);
    // 2 s left: the 1100 ms animation plays at half speed.
    EXPECT_FLOAT_EQ(static_cast<CRenderUnitMachine*>(pUnit->GetRenderUnit())->GetAnimationSpeed(), 0.5f);
    EXPECT_FALSE(pUnit->FilterAnimation(nAnimation, false));

    // Tired soldiers strike more slowly: 3 percent more per 10 percent of vigour lost.
    pForm->m_nVigour = 45;
    EXPECT_FLOAT_EQ(pUnit->GetAttackInterval(), 2.3f);
}
