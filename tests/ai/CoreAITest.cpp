// The core and the battle AI: a level set-up gives each computer player with an AI entry its
// AI, the level start deploys the ones whose entry asks for it into their side's zone array,
// and every game step steps the AIs while the AI switch is on and the battle core is current.

#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/tactics/BattleAITacticBase.h"

#include "system/core/Core.h"
#include "system/core/LevelData.h"
#include "system/forces/players/Player.h"
#include "system/gamedata/MapData.h"
#include "system/gamedata/UnitTemplates.h"
#include "tests/support/AIBattle.h"

#include <gtest/gtest.h>

namespace
{
class CoreAITest : public ::testing::Test
{
protected:
    static SPlayerMapData Entry(bool bComputer, int nAI, bool bDeploy, int nY)
    {
        SPlayerMapData entry;
        entry.m_bComputer = bComputer;
        entry.m_nAIID = nAI;
        entry.m_bAIDeploy = bDeploy;
        SFormMapData form;
        form.m_nUnitNumber = 8;
        form.m_pUnitProperties.Reset(new CEgysegtulajdonsag(*GetUnitTypeProperties(13)));
        form.m_nPositionX = 3000;
        form.m_nPositionY = nY;
        form.m_bHumanHasControl = bComputer;
        entry.m_aForms.Add(form);
        entry.m_aEnemies.Add(bComputer ? 0 : 1);
        return entry;
    }
    CLevel0AI* AI(int nPlayer) { return CAIBattle::AIOf(m_battle.Core().GetPlayer(nPlayer)); }
    void StartLevel(std::initializer_list<SPlayerMapData> entries)
    {
        CMapData setup;
        for (const SPlayerMapData& entry : entries)
            setup.m_aPlayers.Add(entry);
        ASSERT_TRUE(m_battle.Core().InitLevel(SLevelData(), &setup, 0));
    }

    CAIBattle m_battle;
};

TEST_F(CoreAITest, EveryComputerPlayerWithAnAIEntryGetsItsAI)
{
    StartLevel({Entry(false, -1, false, 1000), Entry(true, 0, false, 5000), Entry(true, -1, false, 3000)});
    ASSERT_EQ(m_battle.Core().GetPlayerCount(), 3);
    EXPECT_EQ(m_battle.Core().GetPlayer(0)->GetAI(), nullptr);
    ASSERT_NE(AI(1), nullptr);
    EXPECT_EQ(AI(1)->GetPlayer(), m_battle.Core().GetPlayer(1));
    EXPECT_EQ(m_battle.Core().GetPlayer(2)->GetAI(), nullptr);
    // Not asked to deploy: untouched until its steps.
    EXPECT_EQ(AI(1)->GetStateInfo(0), CString("No AI error"));
    EXPECT_EQ(AI(1)->GetDeployZoneArray(), 0);
}

TEST_F(CoreAITest, TheLevelStartDeploysTheAIsThatAskIntoTheirSidesZones)
{
    StartLevel({Entry(false, -1, false, 1000), Entry(true, 0, true, 5000)});
    ASSERT_NE(AI(1), nullptr);
    // A computer side deploys in single player with mode 1, the human side with 0.
    EXPECT_EQ(AI(1)->GetDeployZoneArray(), 1);
    EXPECT_EQ(m_battle.Core().GetPlayer(1)->GetSide(), 1u);
    EXPECT_EQ(m_battle.Core().GetPlayer(0)->GetSide(), 0u);
    ASSERT_EQ(AI(1)->GetControlledForms().GetCount(), 1);
    // Deployment reached its tactic, which has no victory location to deploy on.
    EXPECT_EQ(AI(1)->GetStateInfo(0), CString("ERROR! No VL defined!"));
}

TEST_F(CoreAITest, TwoComputersWithoutAHumanDeployOnTheSidesOfTheirPlaces)
{
    StartLevel({Entry(true, 0, true, 1000), Entry(true, 0, true, 5000)});
    for (int p = 0; p < 2; ++p)
    {
        ASSERT_NE(AI(p), nullptr) << p;
        EXPECT_EQ(AI(p)->GetDeployZoneArray(), p);
        EXPECT_EQ(m_battle.Core().GetPlayer(p)->GetSide(), static_cast<ULONG>(p));
    }
}

TEST_F(CoreAITest, TheGameStepStepsTheAIWhileTheSwitchIsOn)
{
    StartLevel({Entry(false, -1, false, 1000), Entry(true, 0, false, 5000)});
    CLevel0AI* pAI = AI(1);
    ASSERT_NE(pAI, nullptr);
    m_battle.Core().SetAIEnabled(false);
    m_battle.RunFrames(5);
    EXPECT_EQ(pAI->GetStateInfo(0), CString("No AI error"));
    EXPECT_EQ(pAI->GetEnemyFormCount(), 0);

    m_battle.Core().SetAIEnabled(true);
    m_battle.RunFrames(1); // its first step does nothing but look
    EXPECT_EQ(pAI->GetEnemyFormCount(), 1);
    EXPECT_EQ(pAI->GetControlledForms().GetCount(), 0);
    m_battle.RunFrames(1); // its second fetches its forms and chooses a tactic
    EXPECT_EQ(pAI->GetControlledForms().GetCount(), 1);
    EXPECT_EQ(pAI->GetStateInfo(0), CString("No AI error"));
    ASSERT_NE(pAI->GetTactic(), nullptr);
    EXPECT_EQ(pAI->GetTactic()->GetName(), CString("Altalanos"));
}
} // namespace
