// The fight commander's part the driver stands on: the strengths of the AI's enemy and
// controlled forms, and which forms get within reach of a point in a time, shooting range
// counted when asked.

#include "system/ai/battleai/BattleAIFightCommander.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/QBException.h"
#include "tests/support/AIBattle.h"

#include <gtest/gtest.h>

namespace
{
class FightCommanderTest : public ::testing::Test
{
protected:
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
    EXPECT_EQ(Commander().GetOwnStrength(true, true), 0.0f); // nothing controlled yet
    m_pAI->SetControlledForms(m_pAI->GetOwnForms());
    EXPECT_EQ(Commander().GetOwnStrength(true, true), 400.0f);
    EXPECT_EQ(Commander().GetEnemyStrength(true, false), 100.0f);
    EXPECT_EQ(Commander().GetEnemyStrength(false, true), 200.0f);
    EXPECT_EQ(Commander().GetEnemyStrength(true, true), 300.0f);
}

TEST_F(FightCommanderTest, AFormReachesWhatItCoversInTheTimeAndShootersTheirRange)
{
    // Speed 30 on a reserve of 80: 10 s cover 600.
    CForm* pFoot = m_battle.AddForm(m_pHuman, VECTOR(1000.0f, 1000.0f, 0.0f));
    EXPECT_TRUE(Commander().CanFormReach(VECTOR(1000.0f, 1600.0f, 0.0f), pFoot, 10, false));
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
    ASSERT_GT(fShot, 600.0f);
    const VECTOR vAtShot(3000.0f, 1000.0f + fShot, 0.0f);
    EXPECT_TRUE(Commander().CanFormReach(vAtShot, pArchers, 10, true));
    EXPECT_FALSE(Commander().CanFormReach(vAtShot, pArchers, 10, false));
    EXPECT_FALSE(Commander().CanFormReach(VECTOR(3000.0f, 1001.0f + fShot, 0.0f), pArchers, 10, true));

    pFoot->m_nState = CForm::STATE_ROUTED;
    EXPECT_FALSE(Commander().CanFormReach(pFoot->GetPosition(), pFoot, 10, false));
    EXPECT_FALSE(Commander().CanFormReach(VECTOR(), nullptr, 10, false));
    CForm* pEmpty = m_pHuman->CreateForm();
    EXPECT_THROW(Commander().CanFormReach(VECTOR(), pEmpty, 10, true), SQBException);

    // Any enemy form of the AI: the archers (the routed foot no longer count).
    pEmpty->SetFlag(CForm::FLAG_HIDING_ALLOWED, false);
    m_pAI->RefreshFormLists();
    EXPECT_TRUE(Commander().AnyEnemyFormCanReach(vAtShot, 10, true));
    EXPECT_FALSE(Commander().AnyEnemyFormCanReach(vAtShot, 10, false));
}
} // namespace
