// An AI army's body may be deleted by a replayed order of the computer player between two of
// the AI's steps: the AI army finds itself without a body and goes on with its loose forms.

#include "system/ai/battleai/Level0AI.h"
#include "system/core/Core.h"
#include "system/core/commands/CommandItem.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "tests/support/AIBattle.h"
#include "tests/support/TestAISereg.h"

#include <gtest/gtest.h>

#include <memory>

TEST(AIHeldArmy, ABodyDeletedByAReplayedOrderIsNotTouchedAgain)
{
    CAIBattle battle;
    battle.AddPlayer(false);
    CPlayer* pComputer = battle.AddPlayer(true);
    CLevel0AI* pAI = battle.GiveAI(pComputer);
    AArray<CForm*> aForms;
    for (int i = 0; i < 3; ++i)
        aForms.Add(battle.AddForm(pComputer, VECTOR(1000.0f + 300.0f * static_cast<float>(i), 4000.0f, 0.0f)));
    CTestAISereg sereg(pAI->GetNextSeregId(), pAI, aForms);
    sereg.Regroup(false);
    CArmy* pBody = sereg.GetArmy();
    ASSERT_NE(pBody, nullptr);
    const int nBody = pBody->GetId();
    // The level's own AI stays out of it, so that only the test's army holds the forms.
    battle.Core().SetAIEnabled(false);

    CCommandItem item;
    item.cmdType = CT_SEREGDESTROY;
    item.pPlayer = pComputer;
    item.pSourceArmy = pBody;
    ASSERT_TRUE(battle.Core()._AddCommandToQueue(item, battle.Core().GetFrameCounter(), true, "replay", 1, false));
    battle.RunFrames(5);
    ASSERT_EQ(pComputer->FindArmyById(nBody), nullptr);

    EXPECT_EQ(sereg.GetArmy(), nullptr);
    EXPECT_LE(sereg.GetFormCount(), 3);
    sereg.Regroup(false);
    sereg.Update();
    battle.RunFrames(5);
    EXPECT_EQ(pComputer->FindArmyById(nBody), nullptr);
}
