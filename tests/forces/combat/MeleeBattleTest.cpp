// Two forms of 60 soldiers meet and fight until one is gone: targets within the limits,
// blows at the interval, experience, the dead dropped from the grid, and the same battle run
// twice gives the same positions and hit points bit for bit, and the same battle save.

#include "tests/support/MeleeBattle.h"

#include "system/forces/units/UnitEnemy.h"
#include "tests/support/HashLog.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int MOST_FRAMES = 6000;

struct SRun
{
    std::vector<std::uint64_t> aHashes;
    int nFrames = 0;
    int nSurvivors[2] = {};
};

SRun RunBattle(bool bCheck)
{
    CMeleeBattle battle(1, 60, 10, 40.0f);
    SRun run;
    int nMostAttackers = 0;
    while (!battle.IsOver() && battle.Frame() < MOST_FRAMES)
    {
        battle.Step();
        if (battle.Frame() % 50 == 0)
        {
            run.aHashes.push_back(battle.Hash());
            std::uint64_t nSaveHash = 0;
            EXPECT_TRUE(battle.Core().GetStateHash(nSaveHash));
            run.aHashes.push_back(nSaveHash);
            LogStateHash(battle.Frame(), run.aHashes.end()[-2], "soldiers");
            LogStateHash(battle.Frame(), nSaveHash);
        }
        if (!bCheck)
            continue;
        int nLiving = 0;
        for (int f = 0; f < 2; ++f)
            for (int i = 0; i < battle.Form(f)->GetUnitCount(); ++i)
            {
                CUnit* pUnit = battle.Form(f)->GetUnit(i);
                if (!pUnit->IsAlive())
                    continue;
                ++nLiving;
                int nOwnAttackers = 0;
                for (CUnit* pAttacker : pUnit->GetAttackers())
                    nOwnAttackers += pAttacker && pAttacker->IsAlive();
                nMostAttackers = std::max(nMostAttackers, nOwnAttackers);
                if (CUnitEnemy* pEnemy = pUnit->GetEnemy(); pEnemy && pEnemy->GetUnit())
                {
                    EXPECT_NE(pEnemy->GetUnit()->GetForm(), pUnit->GetForm());
                }
            }
        // The dead leave the placement grid at the next step.
        battle.Core().UpdatePlacementGrid();
        EXPECT_EQ(battle.Core().GetPlacementChecker()->GetEntryCount(), nLiving) << "frame " << battle.Frame();
    }
    run.nFrames = battle.Frame();
    for (int f = 0; f < 2; ++f)
        run.nSurvivors[f] = battle.Form(f)->GetLivingUnitCount();
    if (bCheck)
    {
        // No soldier has more attackers than a form of 60 allows (6, and 20 more once its own
        // form is down to five).
        EXPECT_LE(nMostAttackers, 27);
        int nXP = 0;
        for (int f = 0; f < 2; ++f)
        {
            EXPECT_GT(battle.Form(f)->m_nLossCounter, 0) << f;
            for (int i = 0; i < battle.Form(f)->GetUnitCount(); ++i)
                nXP += battle.Form(f)->GetUnit(i)->GetBattleXP();
        }
        EXPECT_GT(nXP, 0);
    }
    return run;
}

TEST(MeleeBattleTest, TwoFormsFightUntilOneIsGoneTheSameWayTwice)
{
    CTempDir dir;
    const SRun first = RunBattle(true);
    ASSERT_LT(first.nFrames, MOST_FRAMES) << "the fight did not end";
    EXPECT_TRUE(first.nSurvivors[0] == 0 || first.nSurvivors[1] == 0);
    // Blows come at the interval: a fight of 60 against 60 takes more than a few seconds.
    EXPECT_GT(first.nFrames, 200);

    const SRun second = RunBattle(false);
    EXPECT_EQ(second.nFrames, first.nFrames);
    ASSERT_EQ(second.aHashes.size(), first.aHashes.size());
    for (size_t i = 0; i < first.aHashes.size(); ++i)
        EXPECT_EQ(second.aHashes[i], first.aHashes[i]) << "frame " << (i / 2 + 1) * 50 << (i % 2 ? " (save)" : "");
}
} // namespace

// Saved in the thick of the fight, with blows under way and soldiers pushing past each other,
// loaded into a fresh battle and continued, it goes on exactly as the battle that was never
// saved: the same soldiers, hit points and battle save at every step.
TEST(MeleeBattle, SavedMidFightAndLoadedItGoesOnAsTheUninterruptedBattle)
{
    constexpr int SAVE_FRAME = 300;
    constexpr int LAST_FRAME = 500;
    std::vector<BYTE> aSave;
    std::vector<std::uint64_t> aUninterrupted;
    {
        // 48 soldiers: a formation the load accepts holds no more.
        CMeleeBattle battle(1, 48, 8, 40.0f);
        aUninterrupted = battle.StepOnTo(LAST_FRAME, SAVE_FRAME, [&](int nFrame) {
            if (nFrame == SAVE_FRAME)
                aSave = battle.Save();
        });
        // The save was taken while the soldiers fought.
        ASSERT_LT(battle.GetLivingCount(0) + battle.GetLivingCount(1), 96);
    }
    ASSERT_FALSE(aSave.empty());

    CMeleeBattle loaded(1, 48, 8, 40.0f);
    ASSERT_TRUE(loaded.Load(aSave, SAVE_FRAME));
    EXPECT_EQ(loaded.StepOnTo(LAST_FRAME), aUninterrupted);
}
