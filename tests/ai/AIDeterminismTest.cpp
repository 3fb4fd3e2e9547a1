// A battle of AI armies and their fights is deterministic: run twice from one seed it gives the
// same state every 100 frames, and recorded and played back it gives the same states again,
// although the AI makes its CArmy at once outside the command queue when it regroups: it thinks
// on game time, so it regroups at the same moment in the replay.

#include "system/ai/armies/AISeregBase.h"

#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/core/Core.h"
#include "system/core/commands/ReplayIO.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "tests/support/AIBattle.h"
#include "tests/support/ArmyStepAI.h"
#include "tests/support/TestAISereg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace
{
constexpr int FRAMES = 1000;

// The same battle every time: two AI armies of two forms, the first regrouping into a CArmy
// when it first thinks, against three enemy forms. An army out of a fight attacks toward the
// nearest enemy and starts a fight once an enemy can reach it.
class CAIArmiesBattle
{
public:
    CAIArmiesBattle()
    {
        CPlayer* pHuman = m_battle.AddPlayer(false);
        CPlayer* pComputer = m_battle.AddPlayer(true);
        m_pAI = new CArmyStepAI(pComputer);
        pComputer->SetAI(m_pAI);
        for (float x : {1000.0f, 2000.0f, 3000.0f})
            m_battle.AddForm(pHuman, VECTOR(x, 4500.0f, 0.0f));
        for (float x : {1000.0f, 1400.0f, 2600.0f, 3000.0f})
            m_battle.AddForm(pComputer, VECTOR(x, 1000.0f, 0.0f));
        for (int nArmy = 0; nArmy < 2; ++nArmy)
        {
            auto* pArmy = m_pAI->AddSereg(std::make_unique<CTestAISereg>(m_pAI->GetNextSeregId(), m_pAI));
            for (int i = 0; i < 2; ++i)
                pArmy->AddForm(pComputer->GetForm(2 * nArmy + i));
            pArmy->m_step = [nArmy, this](CTestAISereg& army) { Step(army, nArmy == 0); };
        }
    }

    CAIBattle& Battle() { return m_battle; }
    bool Regrouped() const { return m_bRegrouped; }

    std::map<int, std::uint64_t> Run(int nFrames)
    {
        std::map<int, std::uint64_t> hashes;
        for (int nFrame = 1; nFrame <= nFrames; ++nFrame)
        {
            m_battle.RunFrames(1);
            if (nFrame % 100 == 0)
                hashes[nFrame] = m_battle.StateHash();
        }
        return hashes;
    }

private:
    void Step(CTestAISereg& army, bool bRegroups)
    {
        if (bRegroups && !army.GetArmy())
        {
            army.Regroup(true);
            m_bRegrouped = army.GetArmy() != nullptr;
        }
        if (army.GetFightID() >= 0)
            return;
        if (army.IsEnemyNear(army.GetArriveTime(), true))
        {
            army.JoinFight(m_pAI->GetFightCommander()->StartFight(&army));
            return;
        }
        if (MovementVertex* pCell = army.GetNearestEnemyFormCell())
            army.AttackToPos(pCell, true, true);
    }

    CAIBattle m_battle;
    CArmyStepAI* m_pAI = nullptr;
    bool m_bRegrouped = false;
};

TEST(AIDeterminism, ABattleOfAIArmiesRunTwiceFromOneSeedGivesTheSameStates)
{
    std::map<int, std::uint64_t> first;
    {
        CAIArmiesBattle battle;
        first = battle.Run(FRAMES);
        EXPECT_TRUE(battle.Regrouped());
        // The armies met the enemy and fought.
        EXPECT_NE(battle.Battle().Log().find("Fight 222 begun"), std::string::npos);
    }
    ASSERT_EQ(first.size(), static_cast<size_t>(FRAMES / 100));
    EXPECT_NE(first.at(100), first.at(FRAMES)); // the battle went on
    CAIArmiesBattle again;
    EXPECT_EQ(again.Run(FRAMES), first);
}

// The replay flags are the process's; a test leaves them as it found them.
class CReplayFlagsScope
{
public:
    explicit CReplayFlagsScope(BYTE nFlags) { gReplayFlags = nFlags; }
    ~CReplayFlagsScope() { gReplayFlags = 0; }
    CReplayFlagsScope(const CReplayFlagsScope&) = delete;
    CReplayFlagsScope& operator=(const CReplayFlagsScope&) = delete;
};

TEST(AIDeterminism, ABattleWithARegroupRecordedAndPlayedBackGivesTheSameStates)
{
    std::map<int, std::uint64_t> recorded;
    CReplayIO recording;
    {
        const CReplayFlagsScope record(REPLAY_RECORD_SYSTEM);
        CAIArmiesBattle battle;
        recorded = battle.Run(FRAMES);
        ASSERT_TRUE(battle.Regrouped());
        for (int i = 0; i < battle.Battle().Core().GetSystemReplay().GetCount(); ++i)
            recording.Add(battle.Battle().Core().GetSystemReplay().GetAt(i));
    }
    // The AI's orders are the game step's own: the replay makes them again, so none is recorded.
    EXPECT_EQ(recording.GetCount(), 0);
    const CReplayFlagsScope play(REPLAY_PLAY_SYSTEM);
    CAIArmiesBattle replay;
    replay.Battle().Core().SetReplayItems(recording, {}, {});
    EXPECT_EQ(replay.Run(FRAMES), recorded);
    EXPECT_TRUE(replay.Regrouped());
}
} // namespace
