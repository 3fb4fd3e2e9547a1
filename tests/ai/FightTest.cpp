// A fight's life on a test battle: two AI forms meet two enemy forms, the fight begins, updates
// on its own interval of game time, takes in a third enemy that comes near and a second army
// that runs into the same enemies, and ends when its enemies are gone; its log lines come in
// that order. Also its strength queries and what it lets a pattern take away.

#include "system/ai/battleai/BattleAIFight.h"

#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/QBException.h"
#include "tests/support/AIBattle.h"
#include "tests/support/ArmyStepAI.h"
#include "tests/support/TestAISereg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class FightTest : public ::testing::Test
{
protected:
    CForm* Own(float x, float y) { return m_battle.AddForm(m_pComputer, VECTOR(x, y, 0.0f)); }
    CForm* Enemy(float x, float y) { return m_battle.AddForm(m_pHuman, VECTOR(x, y, 0.0f)); }
    // An idle army of the forms that starts a fight when it meets enemies.
    CTestAISereg* FightingArmy(const AArray<CForm*>& aForms)
    {
        auto* pArmy = m_pAI->AddSereg(std::make_unique<CTestAISereg>(m_pAI->GetNextSeregId(), m_pAI, aForms));
        pArmy->Reset();
        pArmy->m_bWantsFight = true;
        pArmy->m_bStartsFights = true;
        return pArmy;
    }
    CBattleAIFightCommander& Commander() { return *m_pAI->GetFightCommander(); }
    // Frames until the fight has updated once more (its interval is 5000 ms of game time) or
    // has ended.
    void RunUntilUpdated(int nId)
    {
        const CBattleAIFight* pFight = Commander().FindFight(nId);
        const DWORD dwLast = pFight ? pFight->GetLastUpdate() : 0;
        for (int i = 0; i < 200 && Commander().FindFight(nId) && Commander().FindFight(nId)->GetLastUpdate() == dwLast; ++i)
            m_battle.RunFrames(1);
    }

    CAIBattle m_battle;
    CPlayer* m_pHuman = m_battle.AddPlayer(false);
    CPlayer* m_pComputer = m_battle.AddPlayer(true);
    CArmyStepAI* m_pAI = [this] {
        auto* pAI = new CArmyStepAI(m_pComputer);
        m_pComputer->SetAI(pAI);
        return pAI;
    }();
};

TEST_F(FightTest, AFightBeginsWidensAndEndsWithItsLogLinesInOrder)
{
    AArray<CForm*> aOwn;
    aOwn.Add(Own(1000.0f, 1000.0f));
    aOwn.Add(Own(1300.0f, 1000.0f));
    CTestAISereg* pArmy = FightingArmy(aOwn);
    CForm* pEnemyA = Enemy(1000.0f, 1800.0f);
    CForm* pEnemyB = Enemy(1300.0f, 1800.0f);
    // Far off, it keeps the enemy in the battle when the others fall.
    Enemy(5800.0f, 5800.0f);
    m_battle.RunFrames(12);
    ASSERT_EQ(pArmy->GetFightID(), 222);
    CBattleAIFight* pFight = Commander().FindFight(222);
    ASSERT_NE(pFight, nullptr);
    EXPECT_EQ(pFight->GetAIForms().GetCount(), 2);
    EXPECT_EQ(pFight->GetEnemyForms().GetCount(), 2);
    EXPECT_FALSE(pFight->IsRangePhase());
    EXPECT_EQ(pFight->GetUpdateInterval(), 5000);
    EXPECT_EQ(Commander().GetFightStatusText(222).Left(6), CString("melee "));
    // The centre of all four, the AI's and the enemy's.
    EXPECT_NEAR(pFight->GetCentre().x, 1150.0f, 5.0f);
    EXPECT_NEAR(pFight->GetCentre().y, 1400.0f, 5.0f);
    EXPECT_NEAR(pFight->GetAICentre().y, 1000.0f, 5.0f);
    EXPECT_NEAR(pFight->GetEnemyCentre().y, 1800.0f, 5.0f);

    // It updates once its interval has passed, and not a game millisecond before.
    const DWORD dwBegun = pFight->GetLastUpdate();
    RunUntilUpdated(222);
    EXPECT_GT(pFight->GetLastUpdate() - dwBegun, 5000u);
    EXPECT_LE(pFight->GetLastUpdate() - dwBegun, 5000u + CAIBattle::FRAME_MS);

    // A third enemy comes near the centre and joins at the next update.
    CForm* pEnemyC = Enemy(1600.0f, 1700.0f);
    RunUntilUpdated(222);
    EXPECT_EQ(pFight->GetEnemyForms().GetCount(), 3);
    EXPECT_TRUE(pFight->ContainsForm(pEnemyC));

    // A second army running into the same enemies widens the fight instead of starting one.
    AArray<CForm*> aSecond;
    aSecond.Add(Own(1800.0f, 1100.0f));
    aSecond.Add(Own(2100.0f, 1100.0f));
    CTestAISereg* pSecond = FightingArmy(aSecond);
    m_battle.RunFrames(12);
    EXPECT_EQ(pSecond->GetFightID(), 222);
    EXPECT_EQ(Commander().GetFights().size(), 1u);
    EXPECT_EQ(pFight->GetApproachingForms().GetCount(), 2);

    // The enemies fall; the fight is over at its next update and goes.
    for (CForm* pEnemy : {pEnemyA, pEnemyB, pEnemyC})
    {
        pEnemy->m_nLivingUnits = 0;
        pEnemy->SetDead(true);
    }
    RunUntilUpdated(222);
    EXPECT_TRUE(Commander().GetFights().empty());
    EXPECT_TRUE(Commander().IsFightOver(222));
    EXPECT_EQ(Commander().GetFightStatusText(222), CString("deleted"));
    for (CForm* pForm : aOwn)
    {
        EXPECT_TRUE(pForm->GetFlag14()) << pForm->GetIndex(); // fire at will again
        EXPECT_FALSE(pForm->GetFlag16()) << pForm->GetIndex();
    }

    const std::string sLog = m_battle.Log();
    const char* const aLines[] = {
        "Fight 222 begun with AI forms [ 0 1 ] and enemy forms [ 0 1 ]",
        "Fight 222: Melee fight begun ",
        "Fight 222: Updating orders ",
        "Fight 222: Enemy form( 3 ) has joined the fight ",
        "Fight 222: AI form( 2 ) has joined the fight",
        "Fight 222: AI form( 3 ) has joined the fight",
        "Fight 222 has broadened",
        "Fight 222: Updating orders ",
        "Fight 222 is over",
    };
    size_t nAt = 0;
    for (const char* pszLine : aLines)
    {
        const size_t nFound = sLog.find(pszLine, nAt);
        ASSERT_NE(nFound, std::string::npos) << pszLine << "\n" << sLog.substr(sLog.size() > 5000 ? sLog.size() - 5000 : 0);
        nAt = nFound + 1;
    }
}

TEST_F(FightTest, ApproachingFormsJoinWhenInReachAndAreDroppedWhenAnotherFightHasThem)
{
    CForm* pEnemy = Enemy(1000.0f, 1500.0f);
    Enemy(5800.0f, 5800.0f);
    m_pAI->RefreshFormLists();
    AArray<CForm*> aEnemies;
    aEnemies.Add(pEnemy);
    // A fight of approaching forms only: not over, and without an AI centre yet.
    CBattleAIFight fight(m_pAI, 700, AArray<CForm*>(), aEnemies);
    CForm* pNear = Own(1000.0f, 2500.0f);
    CForm* pFar = Own(5000.0f, 300.0f);
    CForm* pTaken = Own(5300.0f, 300.0f);
    AArray<CForm*> aApproaching;
    for (CForm* pForm : {pNear, pFar, pTaken})
        aApproaching.Add(pForm);
    fight.AddAIForms(aApproaching);
    fight.AddAIForms(aApproaching); // already approaching: nothing more
    EXPECT_EQ(fight.GetApproachingForms().GetCount(), 3);
    EXPECT_FALSE(fight.IsOver());
    EXPECT_EQ(fight.GetAICentre(), VECTOR());
    EXPECT_FALSE(fight.ContainsForm(pNear)); // approaching forms are not in the fight yet

    // Another fight takes one of them as its own AI form.
    AArray<CForm*> aOther;
    aOther.Add(pTaken);
    AArray<CForm*> aOtherEnemies;
    aOtherEnemies.Add(Enemy(5500.0f, 800.0f));
    m_pAI->RefreshFormLists();
    const int nOther = Commander().StartFight(m_pAI->AddSereg(std::make_unique<CTestAISereg>(90, m_pAI, aOther)), &aOtherEnemies);
    ASSERT_GE(nOther, 0);

    // The fight's first update: the near form can reach the enemy and joins; the far one stands
    // and is sent again; the taken one is dropped.
    pFar->m_nState = CForm::STATE_STANDING;
    m_battle.Core().GetTimeLog()->Refresh(5001);
    m_battle.Core().GetCommandQueue().Clear();
    ASSERT_TRUE(fight.Update());
    EXPECT_FALSE(fight.Update()); // within the interval
    ASSERT_EQ(fight.GetAIForms().GetCount(), 1);
    EXPECT_EQ(fight.GetAIForms()[0], pNear);
    ASSERT_EQ(fight.GetApproachingForms().GetCount(), 1);
    EXPECT_EQ(fight.GetApproachingForms()[0], pFar);
    // The centres are taken before the arrivals join: the joined form counts from the next one.
    EXPECT_EQ(fight.GetAICentre(), VECTOR());
    const std::string sLog = m_battle.Log();
    CString sLine;
    sLine.Format("Fight 700: AI form( %d ) is within fighting distance ", pNear->GetIndex());
    EXPECT_NE(sLog.find(sLine.GetString()), std::string::npos);
    sLine.Format("Form %d has stopped moving unexpectedly, repeating command", pFar->GetIndex());
    EXPECT_NE(sLog.find(sLine.GetString()), std::string::npos);
    EXPECT_GE(m_battle.Core().GetCommandQueue().GetCount(), 1);
    m_battle.Core().GetTimeLog()->Refresh(5001);
    ASSERT_TRUE(fight.Update());
    EXPECT_NEAR(fight.GetAICentre().y, pNear->GetPosition().y, 1.0f);

    // The end gives the approaching form its own settings back too.
    pFar->SetFlag14(false);
    pFar->SetFlag16(true);
    pFar->SetEngageRadius(2500);
    fight.End();
    EXPECT_TRUE(pFar->GetFlag14());
    EXPECT_FALSE(pFar->GetFlag16());
    EXPECT_EQ(pFar->GetEngageRadius(), pFar->GetBaseEngageRadius());
    EXPECT_TRUE(fight.IsOver());
}

TEST_F(FightTest, ARangeFightBeginsOnlyWithEnoughArcheryAndNoArcherySuperiorityOfTheEnemy)
{
    const struct
    {
        const char* pszCase;
        bool bRangeFights;
        int nOwnBows;   // the archery strength of the AI's archers (ten soldiers)
        int nEnemyBows; // and of the enemy's, 0 for none
        bool bRange;
    } cases[] = {
        {"range fights switched off", false, 110, 0, false},
        {"archery above 500", true, 110, 0, true},
        {"archery of exactly 500", true, 100, 0, false},
        {"the enemy shoots 400 more and 1.25 times as much", true, 110, 200, false},
        {"the enemy shoots less than 400 more", true, 110, 180, true},
    };
    float x = 500.0f;
    for (const auto& c : cases)
    {
        m_pAI->SetRangeFightEnabled(c.bRangeFights);
        AArray<CForm*> aOwn;
        aOwn.Add(Own(x, 1000.0f));
        CAIBattle::GiveBows(aOwn[0], c.nOwnBows);
        AArray<CForm*> aEnemies;
        aEnemies.Add(Enemy(x, 1500.0f));
        if (c.nEnemyBows > 0)
            CAIBattle::GiveBows(aEnemies[0], c.nEnemyBows);
        x += 1000.0f;
        const int nId = 800 + static_cast<int>(x);
        CBattleAIFight fight(m_pAI, nId, aOwn, aEnemies);
        EXPECT_EQ(fight.IsRangePhase(), c.bRange) << c.pszCase;
        CString sLine;
        sLine.Format("Fight %d: %s fight begun ", nId, c.bRange ? "Range" : "Melee");
        EXPECT_NE(m_battle.Log().find(sLine.GetString()), std::string::npos) << c.pszCase;
        EXPECT_EQ(fight.GetStatusText().Left(5), CString(c.bRange ? "range" : "melee")) << c.pszCase;
    }
}

TEST_F(FightTest, StrengthQueriesAndReleases)
{
    AArray<CForm*> aOwn;
    aOwn.Add(Own(1000.0f, 1000.0f));
    aOwn.Add(Own(1300.0f, 1000.0f));
    AArray<CForm*> aEnemies;
    aEnemies.Add(Enemy(1000.0f, 1500.0f));
    m_pAI->RefreshFormLists();
    CBattleAIFight fight(m_pAI, 500, aOwn, aEnemies);
    // Ten soldiers of strength 10 each side's form: 100 a form.
    EXPECT_FLOAT_EQ(fight.GetStrengthRatio(), 2.0f);
    EXPECT_TRUE(fight.HasMeleeSuperiority());
    EXPECT_FALSE(fight.EnemyHasArcherySuperiority());
    EXPECT_FALSE(fight.IsOver());
    EXPECT_EQ(fight.GetUnitCount(), 30);
    EXPECT_EQ(fight.GetFightRange(), 2500.0f);

    // Letting one form go leaves 100 against 100: below the margin of 1.5.
    AArray<CForm*> aOne;
    aOne.Add(aOwn[0]);
    EXPECT_FALSE(fight.ReleaseForms(aOne));
    EXPECT_EQ(fight.GetAIForms().GetCount(), 2);
    // Without enemy strength only the forms' own business counts.
    aEnemies[0]->SetDead(true);
    aOwn[1]->SetFlag(10, true);
    AArray<CForm*> aBusy;
    aBusy.Add(aOwn[1]);
    EXPECT_FALSE(fight.ReleaseForms(aBusy));
    EXPECT_TRUE(fight.ReleaseForms(aOne));
    EXPECT_EQ(fight.GetAIForms().GetCount(), 1);
    EXPECT_THROW(fight.ContainsForm(nullptr), SQBException);
}

TEST_F(FightTest, TheLastStandTestAgreesWithItsTwoSumsForEveryMakeOfTheFight)
{
    std::vector<CForm*> aOwn = {Own(1000.0f, 1000.0f), Own(1300.0f, 1000.0f), Own(1600.0f, 1000.0f)};
    std::vector<CForm*> aEnemy = {Enemy(1000.0f, 1500.0f), Enemy(1300.0f, 1500.0f), Enemy(1600.0f, 1500.0f)};
    // A form of no side of the fight's whole: its value is its own.
    CPlayer* pThird = m_battle.AddPlayer(false);
    CForm* pStranger = m_battle.AddForm(pThird, VECTOR(3000.0f, 3000.0f, 0.0f));
    m_pAI->RefreshFormLists();
    int nRank = 0;
    for (CForm* pForm : {aOwn[0], aOwn[1], aOwn[2], aEnemy[0], aEnemy[1], aEnemy[2], pStranger})
        for (CUnit* pUnit : pForm->m_Units)
        {
            pUnit->m_Properties.m_nExperienceValue = 7 + 3 * (nRank % 5);
            pUnit->m_Properties.m_nRank = static_cast<UINT>(nRank++ % 4);
        }
    const auto list = [](std::initializer_list<CForm*> forms)
    {
        AArray<CForm*> a;
        for (CForm* pForm : forms)
            a.Add(pForm);
        return a;
    };
    const struct
    {
        const char* pszName;
        AArray<CForm*> aAI;
        AArray<CForm*> aEnemies;
        AArray<CForm*> aApproaching;
    } cases[] = {
        {"everyone", list({aOwn[0], aOwn[1], aOwn[2]}), list({aEnemy[0], aEnemy[1], aEnemy[2]}), list({})},
        {"one each", list({aOwn[0]}), list({aEnemy[0]}), list({})},
        {"one approaching", list({aOwn[0]}), list({aEnemy[0], aEnemy[1]}), list({aOwn[2]})},
        {"a form twice", list({aOwn[0], aOwn[1]}), list({aEnemy[1]}), list({aOwn[1]})},
        {"a stranger", list({aOwn[1]}), list({aEnemy[2], pStranger}), list({})},
        {"a gap", list({aOwn[0], nullptr}), list({aEnemy[0], aEnemy[1]}), list({nullptr})},
    };
    int nTrue = 0;
    int nFalse = 0;
    for (const int nStage : {0, 1, 2})
    {
        if (nStage == 1)
        {
            // Fallen soldiers keep their value; a dead form has none.
            aEnemy[1]->m_Units[0]->SetDeadFlag();
            aOwn[2]->SetDead(true);
        }
        if (nStage == 2)
            for (CForm* pForm : aEnemy)
                pForm->SetDead(true);
        for (const auto& c : cases)
        {
            CBattleAIFight fight(m_pAI, 500);
            fight.SetAIForms(c.aAI);
            fight.SetEnemyForms(c.aEnemies);
            fight.SetApproachingForms(c.aApproaching);
            const bool bPlain = fight.IsArmageddonOf(fight.GetAllUnitValue());
            EXPECT_EQ(fight.IsArmageddon(), bPlain) << c.pszName << ", stage " << nStage;
            (bPlain ? nTrue : nFalse)++;
        }
    }
    EXPECT_GT(nTrue, 0);
    EXPECT_GT(nFalse, 0);
}

TEST_F(FightTest, TheFightRangeGrowsWithTheSoldiersInTheFight)
{
    const struct
    {
        int nSoldiers;
        float fRange;
    } cases[] = {{199, 2500.0f}, {200, 2750.0f}, {499, 2750.0f}, {500, 3000.0f}};
    float y = 500.0f;
    for (const auto& c : cases)
    {
        // One enemy soldier, the rest in AI forms of at most 100.
        AArray<CForm*> aOwn;
        for (int n = c.nSoldiers - 1; n > 0; n -= 100)
        {
            SAIFormSpec spec;
            spec.nSoldiers = n < 100 ? n : 100;
            aOwn.Add(m_battle.AddForm(m_pComputer, VECTOR(500.0f + 400.0f * static_cast<float>(aOwn.GetCount()), y, 0.0f), spec));
        }
        SAIFormSpec one;
        one.nSoldiers = 1;
        AArray<CForm*> aEnemies;
        aEnemies.Add(m_battle.AddForm(m_pHuman, VECTOR(1000.0f, y + 300.0f, 0.0f), one));
        y += 800.0f;
        CBattleAIFight fight(m_pAI, 600, aOwn, aEnemies);
        ASSERT_EQ(fight.GetUnitCount(), c.nSoldiers);
        EXPECT_EQ(fight.GetFightRange(), c.fRange) << c.nSoldiers;
    }
}
} // namespace
