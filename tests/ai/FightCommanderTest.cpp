// The fight commander's part the driver stands on: the strengths of the AI's enemy and
// controlled forms, and which forms get within reach of a point in a time, shooting range
// counted when asked.

#include "system/ai/battleai/BattleAIFightCommander.h"

#include "system/ai/armies/VLTamadoSereg.h"
#include "system/ai/battleai/BattleAIFight.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/QBException.h"
#include "system/foundation/time/TimeLog.h"
#include "tests/support/AIBattle.h"
#include "tests/support/TestAISereg.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Checks the fight commander of a computer player's AI in a battle against one human player. Forms
// enter through the battle, a refresh of the AI's lists makes them known, and the commander is
// then asked for strengths, reach or fights. Skipping the refresh would leave it working from old
// lists. The fixture derived from this one adds armies and follows fights from start through
// widening and joining to removal. Each test gets its own battle, so fight ids begin at 222 again.
class FightCommanderTest : public ::testing::Test
{
protected:
    // Members are initialised in declaration order: the battle must exist before it can add
    // players, and the computer player before it can be given an AI.
    CAIBattle m_battle;
    CPlayer* m_pHuman = m_battle.AddPlayer(false);
    CPlayer* m_pComputer = m_battle.AddPlayer(true);
    CLevel0AI* m_pAI = m_battle.GiveAI(m_pComputer);
    CBattleAIFightCommander& Commander() { return *m_pAI->GetFightCommander(); }
};

TEST_F(FightCommanderTest, StrengthsAreTheControlledAndTheEnemyForms)
{
    SAIFormSpec strong;
    strong.nStrength = 30;
    m_battle.AddForm(m_pComputer, VECTOR(1000.0f, 1000.0f, 0.0f), strong);
    m_battle.AddForm(m_pComputer, VECTOR(2000.0f, 1000.0f, 0.0f));
    CForm* pArchers = m_battle.AddForm(m_pHuman, VECTOR(1000.0f, 5000.0f, 0.0f));
    CAIBattle::GiveBows(pArchers, 40);
    m_pAI->RefreshFormLists();
    // Refreshing the lists does not put forms under the AI's control, so its own strength stays 0
    // until SetControlledForms is called.
    EXPECT_EQ(Commander().GetOwnStrength(true, true), 0.0f); // nothing controlled yet
    m_pAI->SetControlledForms(m_pAI->GetOwnForms());
    // A default form counts 100, so the form of strength 30 brings the other 300.
    EXPECT_EQ(Commander().GetOwnStrength(true, true), 400.0f);
    // The two flags select separate parts of the strength that add up: 100 for the first alone,
    // 200 for the second, 300 for both.
    EXPECT_EQ(Commander().GetEnemyStrength(true, false), 100.0f);
    EXPECT_EQ(Commander().GetEnemyStrength(false, true), 200.0f);
    EXPECT_EQ(Commander().GetEnemyStrength(true, true), 300.0f);
}

TEST_F(FightCommanderTest, AFormReachesWhatItCoversInTheTimeAndShootersTheirRange)
{
    // Speed 30 on a reserve of 80: 10 s cover 600.
    CForm* pFoot = m_battle.AddForm(m_pHuman, VECTOR(1000.0f, 1000.0f, 0.0f));
    EXPECT_TRUE(Commander().CanFormReach(VECTOR(1000.0f, 1600.0f, 0.0f), pFoot, 10, false));
    // The limit is inclusive: 600 units away is reached in 10 s, 601 is not.
    EXPECT_FALSE(Commander().CanFormReach(VECTOR(1000.0f, 1601.0f, 0.0f), pFoot, 10, false));
    // Not a shooting form: the shooting range changes nothing.
    EXPECT_FALSE(Commander().CanFormReach(VECTOR(1000.0f, 1601.0f, 0.0f), pFoot, 10, true));

    SAIFormSpec shooters;
    shooters.nCategory = 16;
    shooters.nUnitClass = 2;
    CForm* pArchers = m_battle.AddForm(m_pHuman, VECTOR(3000.0f, 1000.0f, 0.0f), shooters);
    CAIBattle::GiveBows(pArchers, 10);
    const float fShot = pArchers->GetMissileRange() +
                        gpConstArray->GetFloat(BATTLEAI_REACHABLE_DISTANCE_MODIFIER_FOR_SHOOTING_RANGE);
    // The shot must carry farther than 10 s of walking; otherwise the archers could reach the
    // point on foot and the check without shooting range would prove nothing.
    ASSERT_GT(fShot, 600.0f);
    const VECTOR vAtShot(3000.0f, 1000.0f + fShot, 0.0f);
    EXPECT_TRUE(Commander().CanFormReach(vAtShot, pArchers, 10, true));
    EXPECT_FALSE(Commander().CanFormReach(vAtShot, pArchers, 10, false));
    // Walking and shooting are not added together: one unit beyond the shot is out of reach, even
    // though the archers have 10 s to move.
    EXPECT_FALSE(Commander().CanFormReach(VECTOR(3000.0f, 1001.0f + fShot, 0.0f), pArchers, 10, true));

    // A routed form reaches nothing, not even the spot it stands on.
    pFoot->m_nState = CForm::STATE_ROUTED;
    EXPECT_FALSE(Commander().CanFormReach(pFoot->GetPosition(), pFoot, 10, false));
    EXPECT_FALSE(Commander().CanFormReach(VECTOR(), nullptr, 10, false));
    // A missing form is answered with false, but a form fresh from CreateForm, which never got the
    // set-up of AddForm, raises an exception.
    CForm* pEmpty = m_pHuman->CreateForm();
    EXPECT_THROW(Commander().CanFormReach(VECTOR(), pEmpty, 10, true), SQBException);

    // Any enemy form of the AI: the archers (the routed foot no longer count).
    pEmpty->SetFlag(CForm::FLAG_HIDING_ALLOWED, false);
    m_pAI->RefreshFormLists();
    EXPECT_TRUE(Commander().AnyEnemyFormCanReach(vAtShot, 10, true));
    EXPECT_FALSE(Commander().AnyEnemyFormCanReach(vAtShot, 10, false));
}
} // namespace

// The commander's fights: ids from 222, the searches over them, starting, widening and joining,
// and their removal once over.
namespace
{
// Adds short ways to place forms and build armies from them. A test lists the enemies itself or
// lets the army find them, then follows the fight by the id StartFight returns.
class FightCommanderFightsTest : public FightCommanderTest
{
protected:
    CForm* Own(float x, float y) { return m_battle.AddForm(m_pComputer, VECTOR(x, y, 0.0f)); }
    CForm* Enemy(float x, float y) { return m_battle.AddForm(m_pHuman, VECTOR(x, y, 0.0f)); }
    // Builds an army around one new computer form. The returned reference stays valid while more
    // armies are added, because the vector moves only the owning pointers, not the armies.
    CTestAISereg& Army(float x, float y)
    {
        AArray<CForm*> aForms;
        aForms.Add(Own(x, y));
        m_aArmies.push_back(std::make_unique<CTestAISereg>(m_pAI->GetNextSeregId(), m_pAI, aForms));
        return *m_aArmies.back();
    }
    static AArray<CForm*> List(std::initializer_list<CForm*> forms)
    {
        AArray<CForm*> aForms;
        for (CForm* pForm : forms)
            aForms.Add(pForm);
        return aForms;
    }

    // Owns the armies for the length of a test. As a member of the derived fixture it is destroyed
    // before the battle whose AI the armies point to.
    std::vector<std::unique_ptr<CTestAISereg>> m_aArmies;
};

TEST_F(FightCommanderFightsTest, FightsAreFoundByPlaceAndFormLowerIdsFirst)
{
    // Two fights with centres at (1000, 1200) and (4600, 1200), too far apart to share enemies.
    CForm* pEnemyA = Enemy(1000.0f, 1400.0f);
    CForm* pEnemyB = Enemy(4600.0f, 1400.0f);
    m_pAI->RefreshFormLists();
    const AArray<CForm*> aA = List({pEnemyA});
    const AArray<CForm*> aB = List({pEnemyB});
    EXPECT_EQ(Commander().StartFight(&Army(1000.0f, 1000.0f), &aA), 222);
    EXPECT_EQ(Commander().StartFight(&Army(4600.0f, 1000.0f), &aB), 223);
    EXPECT_EQ(Commander().GetNextFightId(), 224);

    // The point at x 2800 is 1800 from both centres, so the tie goes to 222; at 2801 the distances
    // are 1801 and 1799, so 223 wins. From 5900 the nearer centre is 1300 away, outside a radius
    // of 1000, while from 4000 it is 600 away, inside 700.
    const struct
    {
        float x;
        float fRadius;
        int nId;
    } nearest[] = {{2800.0f, 0.0f, 222},   // equally far: the lower id
                   {2801.0f, 0.0f, 223},   {5900.0f, 0.0f, 223}, // no radius: however far
                   {5900.0f, 1000.0f, -1}, {4000.0f, 700.0f, 223}};
    for (const auto& c : nearest)
        EXPECT_EQ(Commander().FindNearestFight(VECTOR(c.x, 1200.0f, 0.0f), c.fRadius), c.nId) << c.x << " " << c.fRadius;
    EXPECT_EQ(Commander().FindFightInRange(VECTOR(2800.0f, 1200.0f, 0.0f)), 222);
    EXPECT_EQ(Commander().FindFightInRange(VECTOR(5900.0f, 5900.0f, 0.0f)), -1);
    EXPECT_EQ(Commander().FindFightOfForm(pEnemyB), 223);
    EXPECT_EQ(Commander().FindFightOfForm(Enemy(5000.0f, 5000.0f)), -1);
    EXPECT_THROW(Commander().FindFightOfForm(nullptr), SQBException);
    // Counts both sides: the army's form and the enemy form together.
    EXPECT_EQ(Commander().GetFightUnitCount(222), 20);
    EXPECT_THROW(Commander().GetFightUnitCount(224), SQBException);
    // Id 224 has not been given out yet. Asking for its units or dooming it throws, whereas the
    // status queries below treat it as a fight already gone.
    EXPECT_THROW(Commander().SetFightDoomed(224), SQBException);
    EXPECT_FALSE(Commander().IsFightOver(222));
    EXPECT_TRUE(Commander().IsFightOver(224));
    EXPECT_EQ(Commander().GetFightStatusText(224), CString("deleted"));
    // Even strengths with a caution of 2 leave both fights in need.
    m_pAI->UpdateCaution();
    EXPECT_EQ(Commander().GetFightsNeedingSupport().GetCount(), m_pAI->GetCaution() > 1.0f ? 2 : 0);
    EXPECT_THROW(Commander().StartFight(nullptr), SQBException);
}

TEST_F(FightCommanderFightsTest, EnemiesMostlyFightingElsewhereWidenThatFightUnlessItIsIgnored)
{
    // Two enemies in the first fight; the others each far from every fight and from each other.
    CForm* pE1 = Enemy(1000.0f, 1400.0f);
    CForm* pE2 = Enemy(1300.0f, 1400.0f);
    CForm* pE3 = Enemy(5500.0f, 1000.0f);
    CForm* pE4 = Enemy(1000.0f, 5500.0f);
    CForm* pE5 = Enemy(5500.0f, 5500.0f);
    m_pAI->RefreshFormLists();
    const AArray<CForm*> aFirst = List({pE1, pE2});
    ASSERT_EQ(Commander().StartFight(&Army(1000.0f, 1000.0f), &aFirst), 222);

    // The rows build on each other, since they share one commander. In the first, two of three
    // enemies fight in 222, so that fight takes in the third. In the second, one of two is no
    // majority, so 223 begins. The third starts nothing and uses up no id, which is why the fourth
    // gets 224.
    const struct
    {
        const char* pszCase;
        AArray<CForm*> aEnemies;
        bool bIgnores;
        float x, y; // where the army stands: by its enemies
        int nResult;
    } cases[] = {
        {"two fighting, one free: widened", List({pE1, pE2, pE3}), false, 1200.0f, 800.0f, 222},
        {"one fighting, one free: a new fight", List({pE1, pE4}), false, 1000.0f, 5200.0f, 223},
        {"the widened fight ignored, none free", List({pE1, pE2}), true, 1500.0f, 800.0f, -1},
        {"the widened fight ignored, one free", List({pE1, pE2, pE5}), true, 5500.0f, 5200.0f, 224},
    };
    for (const auto& c : cases)
    {
        CTestAISereg& army = Army(c.x, c.y);
        if (c.bIgnores)
            army.IgnoreFight(222);
        EXPECT_EQ(Commander().StartFight(&army, &c.aEnemies), c.nResult) << c.pszCase;
    }
    EXPECT_TRUE(Commander().FindFight(222)->ContainsForm(pE3));
    EXPECT_TRUE(Commander().FindFight(223)->ContainsForm(pE4));
    // A new fight takes just the free enemies from the list; the one already fighting stays in
    // 222.
    EXPECT_FALSE(Commander().FindFight(223)->ContainsForm(pE1));
    EXPECT_TRUE(Commander().FindFight(224)->ContainsForm(pE5));
    EXPECT_NE(m_battle.Log().find("Fight 222 has broadened"), std::string::npos);
    // An army whose enemies are none starts nothing.
    const AArray<CForm*> aNone;
    EXPECT_EQ(Commander().StartFight(&Army(5000.0f, 300.0f), &aNone), -1);
}

TEST_F(FightCommanderFightsTest, AnArmyFindsItsEnemiesItselfAndBringsItsSupporters)
{
    CTestAISereg& army = Army(1000.0f, 1000.0f);
    CTestAISereg& nearSupporter = Army(1500.0f, 1000.0f);
    CTestAISereg& farSupporter = Army(4000.0f, 1000.0f);
    // The armies' positions are brought up to date before the fight starts, as near and far
    // supporters are told apart by where they stand.
    for (CTestAISereg* pArmy : {&army, &nearSupporter, &farSupporter})
        pArmy->UpdatePosition();
    nearSupporter.SetSupportedSereg(&army);
    farSupporter.SetSupportedSereg(&army);
    CForm* pEnemy = Enemy(1000.0f, 1600.0f);
    Enemy(5800.0f, 5800.0f); // out of every reach
    m_pAI->SetControlledForms(m_pComputer->GetForms());
    m_pAI->RefreshAfterLoad();
    // Without a list, the army looks for enemies itself: it finds the one 600 units away and
    // leaves out the one nearly 6800 away.
    const int nId = Commander().StartFight(&army);
    ASSERT_EQ(nId, 222);
    const CBattleAIFight* pFight = Commander().FindFight(nId);
    ASSERT_EQ(pFight->GetEnemyForms().GetCount(), 1);
    EXPECT_EQ(pFight->GetEnemyForms()[0], pEnemy);
    // The near supporter fights from the start, the far one approaches; both are told.
    EXPECT_EQ(pFight->GetAIForms().GetCount(), 2);
    EXPECT_EQ(pFight->GetApproachingForms().GetCount(), 1);
    EXPECT_EQ(nearSupporter.GetFightID(), 222);
    EXPECT_EQ(farSupporter.GetFightID(), 222);

    // Another army sent into the fight approaches it.
    CTestAISereg& late = Army(2000.0f, 2000.0f);
    Commander().JoinArmyToFight(nId, &late);
    EXPECT_EQ(late.GetFightID(), nId);
    EXPECT_EQ(pFight->GetApproachingForms().GetCount(), 2);
    // An attacking army sent into it marches on the fight's centre.
    CVLTamadoSereg attacker(m_pAI->GetNextSeregId(), m_pAI, List({Own(3000.0f, 1000.0f)}));
    Commander().JoinArmyToFight(nId, &attacker);
    EXPECT_EQ(attacker.GetFightID(), nId);
    ASSERT_NE(attacker.GetTargetCellOf(), nullptr);
    // Compared by cell, because the army's target is held as a cell of the battle net and not as
    // the exact centre.
    EXPECT_EQ(attacker.GetTargetCellOf(), gpCore->GetBattleNet()->GetCellAt(pFight->GetCentre().x, pFight->GetCentre().y));
    EXPECT_EQ(pFight->GetApproachingForms().GetCount(), 3);
    EXPECT_THROW(Commander().JoinArmyToFight(nId + 10, &late), SQBException);
    EXPECT_THROW(Commander().JoinArmyToFight(nId, nullptr), SQBException);
}

TEST_F(FightCommanderFightsTest, AFightThatIsOverGoesOnlyWhenItsOwnIntervalHasPassed)
{
    CForm* pEnemy = Enemy(1000.0f, 1400.0f);
    m_pAI->RefreshFormLists();
    const AArray<CForm*> aEnemies = List({pEnemy});
    ASSERT_EQ(Commander().StartFight(&Army(1000.0f, 1000.0f), &aEnemies), 222);
    // With its only enemy dead the fight is over, but it stays listed until its next update falls
    // due.
    pEnemy->SetDead(true);
    CTimeLog& clock = *m_battle.Core().GetTimeLog();
    // Exactly 5000 elapsed is not enough; the one more added below makes the update due and the
    // fight is removed.
    clock.Refresh(5000);
    Commander().UpdateFights();
    EXPECT_EQ(Commander().GetFights().size(), 1u); // over, but not yet updated
    clock.Refresh(1);
    Commander().UpdateFights();
    EXPECT_TRUE(Commander().GetFights().empty());
    // Ids are never handed out again.
    const AArray<CForm*> aAgain = List({Enemy(3000.0f, 1400.0f)});
    m_pAI->RefreshFormLists();
    EXPECT_EQ(Commander().StartFight(&Army(3000.0f, 1000.0f), &aAgain), 223);
}

TEST_F(FightCommanderFightsTest, TheRoleTableIsTheAttackersAgainstTheTargetsRoles)
{
    // The first index runs from 0 to 5 and the second from 0 to 7, so (0, 7) is valid while (6, 0)
    // and (0, 8) throw.
    EXPECT_EQ(Commander().GetTableValue(0, 7), 8.0f);
    EXPECT_EQ(Commander().GetTableValue(4, 0), 5.0f);
    EXPECT_EQ(Commander().GetTableValue(5, 6), 4.0f);
    EXPECT_THROW(Commander().GetTableValue(6, 0), SQBException);
    EXPECT_THROW(Commander().GetTableValue(0, 8), SQBException);
    EXPECT_THROW(Commander().GetTableValue(-1, 0), SQBException);
}
} // namespace
