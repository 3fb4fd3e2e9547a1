// The AI army's per-step update: the throttle on game time (and its longer interval while the
// army retreats, and nothing while the game is paused), the retreat machine from request to its
// three ends, and the idle army's fight check.

#include "system/ai/armies/AISeregBase.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/foundation/time/TimeLog.h"
#include "tests/support/AIBattle.h"
#include "tests/support/ArmyStepAI.h"
#include "tests/support/TestAISereg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class AISeregUpdateTest : public ::testing::Test
{
protected:
    CForm* Own(float x, float y) { return m_battle.AddForm(m_pComputer, VECTOR(x, y, 0.0f)); }
    CForm* Enemy(float x, float y) { return m_battle.AddForm(m_pHuman, VECTOR(x, y, 0.0f)); }
    std::unique_ptr<CTestAISereg> Army(const AArray<CForm*>& aForms)
    {
        m_pAI->RefreshFormLists();
        return std::make_unique<CTestAISereg>(m_pAI->GetNextSeregId(), m_pAI, aForms);
    }
    // Game time passes past the longest interval, then the army updates.
    void Think(CTestAISereg& army)
    {
        m_clock.Refresh(5001);
        army.Update();
    }
    std::string Log() const { return m_battle.Log(); }
    size_t Count(const std::string& sText) const { return m_battle.CountInLog(sText); }
    CString Line(const CTestAISereg& army, const char* pszText) const
    {
        CString sLine;
        sLine.Format("Sereg %d %s", army.GetID(), pszText);
        return sLine;
    }
    bool Logged(const CTestAISereg& army, const char* pszText) const
    {
        return Log().find(Line(army, pszText).GetString()) != std::string::npos;
    }
    SRetreatTarget TargetAt(float x, float y)
    {
        SRetreatTarget target;
        target.eKind = static_cast<EAI_RETREAT_TARGET>(0);
        target.sName = "the rear";
        target.pCell = m_battle.Net().GetCell(VECTOR(x, y, 0.0f));
        return target;
    }

    CAIBattle m_battle;
    CPlayer* m_pHuman = m_battle.AddPlayer(false);
    CPlayer* m_pComputer = m_battle.AddPlayer(true);
    CLevel0AI* m_pAI = m_battle.GiveAI(m_pComputer);
    CTimeLog& m_clock = *m_battle.Core().GetTimeLog();
};

TEST_F(AISeregUpdateTest, AnArmyThinksOnceItsIntervalOfGameTimeHasPassedAndNotBefore)
{
    auto* pAI = new CArmyStepAI(m_pComputer);
    m_pComputer->SetAI(pAI);
    Enemy(5000.0f, 5000.0f);
    AArray<CForm*> aForms;
    aForms.Add(Own(1000.0f, 1000.0f));
    auto* pArmy = pAI->AddSereg(std::make_unique<CTestAISereg>(pAI->GetNextSeregId(), pAI, aForms));
    std::vector<DWORD> aThoughts;
    pArmy->m_step = [&](CTestAISereg&) { aThoughts.push_back(m_clock.GetGameTime()); };

    // Frames of a quarter of the interval: exactly the interval since the last is not enough.
    for (int i = 0; i < 8; ++i)
        m_battle.Core().RunOneFrame(125);
    ASSERT_FALSE(aThoughts.empty());
    const DWORD dwFirst = aThoughts.front();
    aThoughts.clear();
    while (m_clock.GetGameTime() < dwFirst + 500)
        m_battle.Core().RunOneFrame(1);
    EXPECT_TRUE(aThoughts.empty()) << m_clock.GetGameTime();
    m_battle.Core().RunOneFrame(1);
    ASSERT_EQ(aThoughts.size(), 1u);
    EXPECT_EQ(aThoughts[0], dwFirst + 501);

    // A paused game's clock stands, so the army thinks nothing however many frames run.
    aThoughts.clear();
    m_battle.Core().SetGameState(CCore::GS_PAUSED);
    const DWORD dwPaused = m_clock.GetGameTime();
    for (int i = 0; i < 100; ++i)
        m_battle.Core().RunOneFrame(CAIBattle::FRAME_MS);
    EXPECT_EQ(m_clock.GetGameTime(), dwPaused);
    EXPECT_TRUE(aThoughts.empty());
    m_battle.Core().SetGameState(CCore::GS_RUNNING);
    m_battle.RunFrames(20);
    EXPECT_FALSE(aThoughts.empty());
}

TEST_F(AISeregUpdateTest, ARetreatingArmyThinksOnTheLongerInterval)
{
    Enemy(1000.0f, 1500.0f);
    AArray<CForm*> aForms;
    aForms.Add(Own(1000.0f, 1000.0f));
    auto pArmy = Army(aForms);
    pArmy->SetRetreatTarget(TargetAt(1000.0f, 4000.0f));
    pArmy->RequestRetreat();
    m_clock.Refresh(501);
    pArmy->Update();
    ASSERT_TRUE(pArmy->IsRetreating());
    const DWORD dwStarted = pArmy->GetLastUpdate();
    EXPECT_EQ(dwStarted, m_clock.GetGameTime());
    m_clock.Refresh(5000);
    pArmy->Update();
    EXPECT_EQ(pArmy->GetLastUpdate(), dwStarted); // ten refresh times are not yet enough
    m_clock.Refresh(1);
    pArmy->Update();
    EXPECT_EQ(pArmy->GetLastUpdate(), dwStarted + 5001);
}

TEST_F(AISeregUpdateTest, ARequestedRetreatStartsOnlyWithATarget)
{
    Enemy(1000.0f, 1500.0f);
    AArray<CForm*> aForms;
    aForms.Add(Own(1000.0f, 1000.0f));
    auto pArmy = Army(aForms);

    // No target kind: the request waits and the kind's own step runs.
    pArmy->RequestRetreat();
    Think(*pArmy);
    EXPECT_TRUE(pArmy->IsRetreatRequested());
    EXPECT_FALSE(pArmy->IsRetreating());
    EXPECT_EQ(pArmy->m_nSteps, 1);

    pArmy->SetRetreatTarget(TargetAt(1000.0f, 4000.0f));
    Think(*pArmy);
    EXPECT_FALSE(pArmy->IsRetreatRequested());
    EXPECT_TRUE(pArmy->IsRetreating());
    EXPECT_FALSE(pArmy->IsIdle());
    EXPECT_FALSE(pArmy->GetRetreatTargetCopy().bPending);
    EXPECT_EQ(pArmy->GetTargetCell(false), pArmy->GetRetreatTargetCopy().pCell);
    EXPECT_EQ(pArmy->m_nSteps, 1);
    EXPECT_EQ(Count(Line(*pArmy, "called MoveToPos command").GetString()), 1u);

    // A new target handed while retreating is sent once, on the next update only.
    pArmy->SetRetreatTarget(TargetAt(2000.0f, 4000.0f));
    Think(*pArmy);
    Think(*pArmy);
    EXPECT_EQ(Count(Line(*pArmy, "called MoveToPos command").GetString()), 2u);
    EXPECT_TRUE(pArmy->IsRetreating());
    EXPECT_EQ(pArmy->m_nSteps, 1);

    // Made brave, it stops at once and goes on with its own step.
    pArmy->ForceBeBrave();
    Think(*pArmy);
    EXPECT_FALSE(pArmy->IsRetreating());
    EXPECT_EQ(pArmy->m_nSteps, 2);
    EXPECT_EQ(pArmy->GetFormCount(), 1);
}

// One battle per case: the ends of a retreat.
TEST(AISeregRetreat, ARetreatEndsInAFightWhenTheEnemyIsLostOrAtItsTarget)
{
    const struct
    {
        const char* pszCase;
        float fEnemyY;      // where the enemy stands (the army stands at y 1000)
        float fTargetY;     // the retreat target
        int nEnemyStrength;
        int nFight; // a fight the army is in, -1 none
        const char* pszLine;
        bool bIdle;
        int nImportance; // the retreat's 10 until the army is reset
    } cases[] = {
        {"in a fight", 1500.0f, 4000.0f, 10, 300, "stops retreating, it rather fights", false, 10},
        {"far from every enemy", 5900.0f, 4000.0f, 10, -1, "has shaked down enemy", true, 3},
        // Arrived, it stays on watch while the enemy near still outweighs it.
        {"at the target, a stronger enemy near", 1500.0f, 1000.0f, 100, -1, "has reached retreat target", false, 10},
        {"at the target, a weaker enemy near", 1500.0f, 1000.0f, 1, -1, "has reached retreat target", true, 10},
    };
    for (const auto& c : cases)
    {
        CAIBattle battle;
        CPlayer* pHuman = battle.AddPlayer(false);
        CPlayer* pComputer = battle.AddPlayer(true);
        CLevel0AI* pAI = battle.GiveAI(pComputer);
        CTimeLog& clock = *battle.Core().GetTimeLog();
        SAIFormSpec enemy;
        enemy.nStrength = c.nEnemyStrength;
        battle.AddForm(pHuman, VECTOR(1000.0f, c.fEnemyY, 0.0f), enemy);
        AArray<CForm*> aForms;
        aForms.Add(battle.AddForm(pComputer, VECTOR(1000.0f, 1000.0f, 0.0f)));
        pAI->SetControlledForms(aForms);
        pAI->RefreshAfterLoad();
        CTestAISereg army(pAI->GetNextSeregId(), pAI, aForms);
        SRetreatTarget target;
        target.eKind = static_cast<EAI_RETREAT_TARGET>(0);
        target.pCell = battle.Net().GetCell(VECTOR(1000.0f, c.fTargetY, 0.0f));
        army.SetRetreatTarget(target);
        army.RequestRetreat();
        clock.Refresh(501);
        army.Update();
        ASSERT_TRUE(army.IsRetreating()) << c.pszCase;
        if (c.nFight >= 0)
            army.JoinFight(c.nFight);
        clock.Refresh(5001);
        army.Update();
        EXPECT_FALSE(army.IsRetreating()) << c.pszCase;
        CString sLine;
        sLine.Format("Sereg %d %s", army.GetID(), c.pszLine);
        EXPECT_NE(battle.Log().find(sLine.GetString()), std::string::npos) << c.pszCase;
        EXPECT_EQ(army.IsIdle(), c.bIdle) << c.pszCase;
        EXPECT_EQ(army.GetImportance(), c.nImportance) << c.pszCase;
        EXPECT_EQ(army.m_nSteps, 0) << c.pszCase;
    }
}

TEST_F(AISeregUpdateTest, AnIdleFreeArmyOnlyChecksForAFightAndADeletedOneDoesNothing)
{
    Enemy(1000.0f, 5000.0f);
    AArray<CForm*> aForms;
    aForms.Add(Own(1000.0f, 1000.0f));
    auto pArmy = Army(aForms);
    pArmy->Reset();
    Think(*pArmy);
    EXPECT_EQ(pArmy->m_nFightChecks, 1);
    EXPECT_EQ(pArmy->m_nFights, 0);
    pArmy->m_bWantsFight = true;
    Think(*pArmy);
    EXPECT_EQ(pArmy->m_nFights, 1);
    EXPECT_EQ(pArmy->m_nSteps, 0);

    // In a fight the idle army runs its own step instead.
    pArmy->JoinFight(222);
    Think(*pArmy);
    EXPECT_EQ(pArmy->m_nSteps, 1);

    pArmy->MarkForDeletion();
    const DWORD dwLast = pArmy->GetLastUpdate();
    Think(*pArmy);
    EXPECT_EQ(pArmy->GetLastUpdate(), dwLast);
    EXPECT_EQ(pArmy->m_nSteps, 1);
}
} // namespace
